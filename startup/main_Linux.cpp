#include "BuildInfo.h"
#include "DetectionManager.h"
#include "EntryRecords.h"
#include "PrivateDirectory.h"
#include "ResourceManager.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

// Minimal entry for now: settings, one detection pass, clean-up. The full
// entry with its run modes and command line replaces it.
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

    std::printf("Lumivex %s\n", LUMIVEX_VERSION_STRING);
    std::fflush(stdout);

    ResourceManagerOptions options;
    for(int i = 1; i + 1 < argc; i++)
    {
        if(std::strcmp(argv[i], "--config") == 0)
        {
            options.configuration_directory = argv[++i];
        }
    }

    // The process-wide instance; it lives until the process ends.
    ResourceManager* resources = new ResourceManager(std::move(options));
    resources->Initialize(false, true, false, false, false);
    resources->WaitForInitialization();
    resources->WaitForDetection();

    DetectionManager::Get()->Cleanup();
    return 0;
}
