/*
 * Picks the per-user runtime directory and checks that it is private before handing it out.
 * PrivateRuntimeDirectory chooses one candidate from the environment, and
 * EnsureOwnPrivateDirectory creates or checks it; both give the reason for a failure through
 * error. The choice is final: a candidate that fails the check is not replaced by the next one.
 */
#include "PrivateDirectory.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

const char* PRIVATE_DIR_NAME = "lumivex";

// An unset, empty or relative value counts as absent, so the caller moves on to its next source.
std::string EnvPath(const char* name)
{
    const char* value = std::getenv(name);
    if(value == nullptr || value[0] != '/')
    {
        return {};
    }
    return value;
}

}

bool EnsureOwnPrivateDirectory(const std::filesystem::path& dir, std::string& error)
{
    // EEXIST is no failure yet: whatever already has the name is judged through the descriptor
    // below.
    if(::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
    {
        error = dir.string() + ": " + std::strerror(errno);
        return false;
    }

    // Open without following a link so the checks and the chmod apply to
    // the directory itself, not to something a link points at.
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if(fd < 0)
    {
        error = dir.string() + ": not a private directory (" + std::strerror(errno) + ")";
        return false;
    }
    // The checks read the open descriptor, so a rename of the path cannot swap the object between
    // them. Mode 0750 leaves 050 under the mask and is narrowed.
    struct stat st;
    bool        ok = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
    if(!ok)
    {
        error = dir.string() + ": not owned by this user";
    }
    else if((st.st_mode & 077) != 0 && ::fchmod(fd, 0700) != 0)
    {
        error = dir.string() + ": cannot restrict its mode";
        ok    = false;
    }
    ::close(fd);
    return ok;
}

std::optional<std::filesystem::path> PrivateRuntimeDirectory(std::string& error)
{
    std::filesystem::path dir;
    if(std::string service_dir = EnvPath("RUNTIME_DIRECTORY"); !service_dir.empty())
    {
        // systemd may list several directories separated by colons.
        dir = service_dir.substr(0, service_dir.find(':'));
    }
    else if(std::string runtime = EnvPath("XDG_RUNTIME_DIR"); !runtime.empty())
    {
        dir = std::filesystem::path(runtime) / PRIVATE_DIR_NAME;
    }
    else
    {
        dir = "/tmp/" + std::string(PRIVATE_DIR_NAME) + "-" + std::to_string(::geteuid());
    }

    if(!EnsureOwnPrivateDirectory(dir, error))
    {
        return std::nullopt;
    }
    return dir;
}
