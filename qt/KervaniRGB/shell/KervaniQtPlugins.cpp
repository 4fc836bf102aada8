#include "KervaniQtPlugins.h"

#include "DisplayRefusal.h"

#include <QCoreApplication>
#include <QLibraryInfo>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace
{
constexpr const char* PLUGIN_PATH_VARIABLE = "QT_PLUGIN_PATH";

// The user's value, put back once the application object exists.
std::optional<std::string> saved_plugin_path;

// Making the application object works out the library paths anew, now with
// the program's folder, and keeps of the paths set before it only what was
// taken away from those it had worked out then. So the program's folder is
// among those, through the environment, and taken away: Qt never looks there,
// not even for the platform the object loads.
int& BeforeApplication(int& argc)
{
    const char* user  = std::getenv(PLUGIN_PATH_VARIABLE);
    saved_plugin_path = user ? std::optional<std::string>(user) : std::nullopt;
    std::error_code       error;
    std::filesystem::path program = std::filesystem::canonical("/proc/self/exe", error).parent_path();
    if(!error)
    {
        ::setenv(PLUGIN_PATH_VARIABLE, program.c_str(), 1);
    }
    UseOnlyQtOwnPluginFolders();
    return argc;
}
}

QStringList QtOwnPluginFolders()
{
    return {QLibraryInfo::path(QLibraryInfo::PluginsPath)};
}

void UseOnlyQtOwnPluginFolders()
{
    QCoreApplication::setLibraryPaths(QtOwnPluginFolders());
}

KervaniApplication::KervaniApplication(int& argc, char** argv) : QApplication(BeforeApplication(argc), argv)
{
    if(saved_plugin_path)
    {
        ::setenv(PLUGIN_PATH_VARIABLE, saved_plugin_path->c_str(), 1);
    }
    else
    {
        ::unsetenv(PLUGIN_PATH_VARIABLE);
    }
    UseOnlyQtOwnPluginFolders();
    ClearDisplayRefusal();
}
