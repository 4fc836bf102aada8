#include "EntryRecords.h"
#include "PrivateDirectory.h"
#include "RunApplication.h"
#include "ServiceMode.h"

#include <filesystem>
#include <optional>
#include <string>

int main(int argc, char* argv[])
{
    // The crash recorder goes in first so even a crash during start-up leaves a line.
    std::string                          error;
    std::optional<std::filesystem::path> records = PrivateRuntimeDirectory(error);
    InstallCrashHandler(records ? *records : std::filesystem::path());
    if(records)
    {
        WriteBootRecord(*records, argc, argv);
    }

    if(StartedByServiceManager())
    {
        return ServiceMain(argc, argv, RunApplication);
    }
    AttachParentConsole();
    return RunApplication(argc, argv);
}
