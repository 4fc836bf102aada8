#include "AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

class UniqueFd
{
public:
    explicit UniqueFd(int fd) : fd(fd) {}
    ~UniqueFd() { Close(); }
    UniqueFd(const UniqueFd&)            = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int  Get() const { return fd; }
    bool Close()
    {
        if(fd < 0)
        {
            return true;
        }
        int rc = ::close(fd);
        fd     = -1;
        return rc == 0;
    }

private:
    int fd;
};

std::string ErrnoText(const char* what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

bool WriteAll(int fd, std::string_view text)
{
    const char* data = text.data();
    size_t      left = text.size();
    while(left > 0)
    {
        ssize_t n = ::write(fd, data, left);
        if(n < 0 && errno == EINTR)
        {
            continue;
        }
        if(n <= 0)
        {
            return false;
        }
        data += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// Makes the rename itself durable; a failure here does not undo the write.
void SyncDirectory(const std::filesystem::path& dir)
{
    UniqueFd fd(::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if(fd.Get() >= 0)
    {
        ::fsync(fd.Get());
    }
}

bool WriteTemp(int fd, const std::filesystem::path& path, std::string_view text, std::string& error)
{
    struct stat target;
    if(::stat(path.c_str(), &target) == 0 && ::fchmod(fd, target.st_mode & 07777) != 0)
    {
        error = ErrnoText("fchmod");
        return false;
    }
    if(!WriteAll(fd, text))
    {
        error = ErrnoText("write");
        return false;
    }
    if(::fsync(fd) != 0)
    {
        error = ErrnoText("fsync");
        return false;
    }
    return true;
}

}

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view text, std::string& error)
{
    if(path.empty() || !path.has_filename())
    {
        error = "no file name";
        return false;
    }

    std::string temp_name = path.string() + ".XXXXXX";
    UniqueFd    fd(::mkostemp(temp_name.data(), O_CLOEXEC));
    if(fd.Get() < 0)
    {
        error = ErrnoText("cannot create temporary file");
        return false;
    }

    bool ok = WriteTemp(fd.Get(), path, text, error);
    if(!fd.Close() && ok)
    {
        error = ErrnoText("close");
        ok    = false;
    }
    if(ok && ::rename(temp_name.c_str(), path.c_str()) != 0)
    {
        error = ErrnoText("rename");
        ok    = false;
    }
    if(!ok)
    {
        ::unlink(temp_name.c_str());
        return false;
    }

    SyncDirectory(path.parent_path());
    return true;
}
