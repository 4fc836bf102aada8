/*
 * Picks the directory for the program's settings from three sources in order: a given path, a
 * "config" folder beside the executable, and the user's configuration directory.
 * CurrentEnvironment gathers the facts from the process, and the choosing code works only on that
 * structure and the file system.
 */
#include "ConfigDirectory.h"

#include <cstdlib>
#include <pwd.h>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace ConfigDirectory
{
namespace
{
std::string Variable(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string PasswdHome()
{
    long           size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf may answer -1 when there is no fixed limit, so that case and sizes of 1 MiB or more
    // use 16384 bytes.
    std::vector<char> buffer(size > 0 && size < (1L << 20) ? static_cast<size_t>(size) : 16384);
    passwd         entry{};
    passwd*        result = nullptr;
    if(getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) != 0 || !result || !result->pw_dir)
    {
        return std::string();
    }
    return result->pw_dir;
}
}

Environment CurrentEnvironment()
{
    Environment     env;
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if(!ec && exe.is_absolute())
    {
        env.executable_directory = exe.parent_path();
    }
    env.xdg_config_home = Variable("XDG_CONFIG_HOME");
    env.home            = Variable("HOME");
    // An empty HOME is treated like an unset one.
    if(env.home.empty())
    {
        env.home = PasswdHome();
    }
    return env;
}

std::filesystem::path UserDirectory(const Environment& env)
{
    // A relative XDG_CONFIG_HOME is invalid and ignored.
    if(!env.xdg_config_home.empty() && std::filesystem::path(env.xdg_config_home).is_absolute())
    {
        return std::filesystem::path(env.xdg_config_home) / APPLICATION_DIRECTORY;
    }
    if(!env.home.empty())
    {
        return std::filesystem::path(env.home) / ".config" / APPLICATION_DIRECTORY;
    }
    return std::filesystem::path(".") / "config";
}

bool IsWritableDirectory(const std::filesystem::path& directory)
{
    if(access(directory.c_str(), W_OK | X_OK) != 0)
    {
        return false;
    }
    // Root passes access() on read-only mounts and the like; only a real file tells.
    std::string probe = (directory / ".write-test-XXXXXX").string();
    // mkstemp replaces the six X with the name it picked, which is why the string must be writable
    // and how unlink below finds the right file.
    int         fd    = mkstemp(probe.data());
    if(fd < 0)
    {
        return false;
    }
    close(fd);
    unlink(probe.c_str());
    return true;
}

Choice Choose(const std::filesystem::path& given, const Environment& env)
{
    if(!given.empty())
    {
        return {given, false};
    }
    if(!env.executable_directory.empty())
    {
        std::filesystem::path beside = env.executable_directory / "config";
        std::error_code       ec;
        std::filesystem::file_status status = std::filesystem::status(beside, ec);
        bool exists    = std::filesystem::exists(status);
        bool directory = std::filesystem::is_directory(status);
        // An existing folder is probed itself; if it is absent, its parent is probed, since the
        // folder would be created there. A plain file named config rules the place out.
        if((!exists || directory) && IsWritableDirectory(directory ? beside : env.executable_directory))
        {
            return {beside, true};
        }
    }
    return {UserDirectory(env), false};
}
}
