#include "DetectionManager.h"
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
    IgnoreFileSizeSignal();
    if(records)
    {
        WriteBootRecord(*records, argc, argv);
    }

    int code = 0;
    if(StartedByServiceManager())
    {
        code = ServiceMain(argc, argv, RunApplication);
    }
    else
    {
        AttachParentConsole();
        code = RunApplication(argc, argv);
    }
    return EndProcess(code, DetectionManager::Get());
}
