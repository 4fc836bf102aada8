#include "AtomicFile.h"

#include "FileLocks.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

const AtomicFileCalls SYSTEM_CALLS = {::fsync, ::rename};

std::atomic<const AtomicFileCalls*> installed_calls{&SYSTEM_CALLS};

const AtomicFileCalls& Calls()
{
    return *installed_calls.load();
}

// Links followed before a target counts as a loop.
constexpr int MAX_LINK_HOPS = 40;

class UniqueFd
{
public:
    explicit UniqueFd(int fd) : fd(fd) {}
    ~UniqueFd() { Close(); }
    UniqueFd(const UniqueFd&)            = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int  Get() const { return fd; }
    int  Release()
    {
        int kept = fd;
        fd       = -1;
        return kept;
    }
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
        Calls().fsync(fd.Get());
    }
}

// The temporary file starts 0600 (mkostemp); it takes the forced mode, else
// the bits of the file it replaces.
bool WriteTemp(int fd, const std::filesystem::path& path, std::string_view text, std::optional<mode_t> mode,
               std::string& error)
{
    struct stat target;
    if(!mode && ::stat(path.c_str(), &target) == 0)
    {
        mode = target.st_mode;
    }
    if(mode && ::fchmod(fd, *mode & 07777) != 0)
    {
        error = ErrnoText("fchmod");
        return false;
    }
    if(!WriteAll(fd, text))
    {
        error = ErrnoText("write");
        return false;
    }
    if(Calls().fsync(fd) != 0)
    {
        error = ErrnoText("fsync");
        return false;
    }
    return true;
}

const char* FileTypeName(mode_t mode)
{
    if(S_ISDIR(mode))
    {
        return "a directory";
    }
    if(S_ISCHR(mode))
    {
        return "a character device";
    }
    if(S_ISBLK(mode))
    {
        return "a block device";
    }
    if(S_ISFIFO(mode))
    {
        return "a FIFO";
    }
    if(S_ISSOCK(mode))
    {
        return "a socket";
    }
    return "of an unknown type";
}

bool SameDirectory(const std::filesystem::path& a, const std::filesystem::path& b)
{
    struct stat sa;
    struct stat sb;
    return ::stat(a.empty() ? "." : a.c_str(), &sa) == 0 && ::stat(b.empty() ? "." : b.c_str(), &sb) == 0
           && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// The file a save replaces: the path itself, or the end of its chain of links.
// Only a regular file is replaced, or a file not made yet: beside the path
// itself, or reached by links only when it lies in the directory of the first
// link. Anything else (a device, FIFO, directory, loop) blocks the save.
bool ResolveSaveTarget(const std::filesystem::path& requested, std::filesystem::path& path, std::string& error)
{
    path          = requested;
    bool followed = false;
    for(int hop = 0; hop < MAX_LINK_HOPS; hop++)
    {
        struct stat st;
        if(::lstat(path.c_str(), &st) != 0)
        {
            if(errno != ENOENT)
            {
                error = ErrnoText(("cannot examine " + path.string()).c_str());
                return false;
            }
            if(followed && !SameDirectory(path.parent_path(), requested.parent_path()))
            {
                error = requested.string() + " is a link to " + path.string()
                        + ", which does not exist outside the link's directory; not saved";
                return false;
            }
            return true;
        }
        if(S_ISREG(st.st_mode))
        {
            return true;
        }
        if(!S_ISLNK(st.st_mode))
        {
            error = followed ? requested.string() + " is a link to " + path.string() + ", " + FileTypeName(st.st_mode)
                                   + ", not a regular file; not saved"
                             : requested.string() + " is " + FileTypeName(st.st_mode) + ", not a regular file; not saved";
            return false;
        }
        std::error_code       ec;
        std::filesystem::path target = std::filesystem::read_symlink(path, ec);
        if(ec)
        {
            error = "cannot read link " + path.string() + ": " + ec.message();
            return false;
        }
        path     = target.is_absolute() ? target : path.parent_path() / target;
        followed = true;
    }
    error = "too many levels of symbolic links at " + requested.string() + "; not saved";
    return false;
}

// Temporary names tried before a save gives up when a sweep keeps taking them.
constexpr int MAX_TEMP_TRIES = 8;

// Makes a temporary file beside path and takes an exclusive lock on it, held
// until the last descriptor of it closes, so no sweep removes a live save.
int CreateLockedTemp(const std::filesystem::path& path, std::string& temp_name, std::string& error)
{
    for(int attempt = 0; attempt < MAX_TEMP_TRIES; attempt++)
    {
        temp_name = (path.parent_path() / (std::string(ATOMIC_TEMP_PREFIX) + "XXXXXX")).string();
        UniqueFd fd(::mkostemp(temp_name.data(), O_CLOEXEC));
        if(fd.Get() < 0)
        {
            error = ErrnoText("cannot create temporary file");
            return -1;
        }
        // A sweep that got there first holds the lock and removes the file. On
        // a file system without locks no sweep can lock it either.
        bool locked = LockFile(fd.Get(), LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
        if(locked && DescriptorIsNamed(fd.Get(), temp_name))
        {
            return fd.Release();
        }
    }
    error = "cannot create temporary file: each one was removed as it was made";
    return -1;
}

bool IsTemporaryName(const std::string& name)
{
    const std::size_t prefix = std::strlen(ATOMIC_TEMP_PREFIX);
    return name.size() == prefix + 6 && name.compare(0, prefix, ATOMIC_TEMP_PREFIX) == 0;
}

}

void SetAtomicFileCalls(const AtomicFileCalls* calls)
{
    installed_calls.store(calls ? calls : &SYSTEM_CALLS);
}

static bool WriteAtomically(const std::filesystem::path& requested, std::string_view text, std::optional<mode_t> mode,
                     std::string& error)
{
    if(requested.empty() || !requested.has_filename())
    {
        error = "no file name";
        return false;
    }
    std::filesystem::path path;
    if(!ResolveSaveTarget(requested, path, error))
    {
        return false;
    }

    std::string temp_name;
    UniqueFd    fd(CreateLockedTemp(path, temp_name, error));
    if(fd.Get() < 0)
    {
        return false;
    }
    // Holds the lock past the checked close, until the name is gone.
    UniqueFd lock(::fcntl(fd.Get(), F_DUPFD_CLOEXEC, 0));
    if(lock.Get() < 0)
    {
        error = ErrnoText("cannot keep the temporary file locked");
        ::unlink(temp_name.c_str());
        return false;
    }

    bool ok = WriteTemp(fd.Get(), path, text, mode, error);
    if(!fd.Close() && ok)
    {
        error = ErrnoText("close");
        ok    = false;
    }
    if(ok && Calls().rename(temp_name.c_str(), path.c_str()) != 0)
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

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view text, std::string& error)
{
    return WriteAtomically(path, text, std::nullopt, error);
}

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view text, std::string& error,
                         unsigned int mode)
{
    return WriteAtomically(path, text, static_cast<mode_t>(mode), error);
}

std::size_t RemoveStaleTemporaryFiles(const std::filesystem::path& dir)
{
    std::size_t                         removed = 0;
    std::error_code                     ec;
    std::filesystem::directory_iterator it(dir, ec);
    for(; !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
    {
        // A live save holds its file locked; only a crash's is free.
        std::string ignored;
        if(IsTemporaryName(it->path().filename().string())
           && RemoveUnlessLocked(it->path().string(), ignored) == LockedRemoval::Removed)
        {
            removed++;
        }
    }
    return removed;
}

namespace
{

std::filesystem::path BackupSlot(const std::filesystem::path& path, int slot)
{
    std::filesystem::path name = path;
    name += ".bak";
    if(slot > 0)
    {
        name += "." + std::to_string(slot);
    }
    return name;
}

// Whether a backup slot is free (false with error set when it holds what no
// save of ours left there).
bool SlotHoldsOurs(const std::filesystem::path& slot, bool& present, std::string& error)
{
    struct stat st;
    present = ::lstat(slot.c_str(), &st) == 0;
    if(!present && errno != ENOENT)
    {
        error = ErrnoText(("cannot examine " + slot.string()).c_str());
        return false;
    }
    if(present && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode))
    {
        error = slot.string() + " is " + FileTypeName(st.st_mode) + ", not a kept copy";
        return false;
    }
    return true;
}

}

bool KeepAsideWithBackups(const std::filesystem::path& path, std::filesystem::path& backup, std::string& error)
{
    // Every slot is checked before anything moves, so a failure leaves all as it was.
    bool present[KEPT_OLDER_BACKUPS + 1];
    for(int slot = 0; slot <= KEPT_OLDER_BACKUPS; slot++)
    {
        if(!SlotHoldsOurs(BackupSlot(path, slot), present[slot], error))
        {
            return false;
        }
    }
    if(present[KEPT_OLDER_BACKUPS] && ::unlink(BackupSlot(path, KEPT_OLDER_BACKUPS).c_str()) != 0)
    {
        error = ErrnoText(("cannot drop " + BackupSlot(path, KEPT_OLDER_BACKUPS).string()).c_str());
        return false;
    }
    for(int slot = KEPT_OLDER_BACKUPS - 1; slot >= 0; slot--)
    {
        if(present[slot] && ::rename(BackupSlot(path, slot).c_str(), BackupSlot(path, slot + 1).c_str()) != 0)
        {
            error = ErrnoText(("cannot move " + BackupSlot(path, slot).string()).c_str());
            return false;
        }
    }
    backup = BackupSlot(path, 0);
    if(::rename(path.c_str(), backup.c_str()) != 0)
    {
        error = ErrnoText(("cannot move " + path.string() + " to " + backup.string()).c_str());
        return false;
    }
    return true;
}

FileRead ReadRegularFile(const std::filesystem::path& path, std::uintmax_t max_bytes, std::string& text,
                         std::string& error)
{
    text.clear();
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if(fd.Get() < 0)
    {
        if(errno == ENOENT)
        {
            return FileRead::Missing;
        }
        error = ErrnoText("open");
        return FileRead::Failed;
    }
    struct stat st;
    if(::fstat(fd.Get(), &st) != 0)
    {
        error = ErrnoText("fstat");
        return FileRead::Failed;
    }
    if(!S_ISREG(st.st_mode))
    {
        error = "not a regular file";
        return FileRead::NotRegular;
    }
    if(st.st_size < 0 || static_cast<std::uintmax_t>(st.st_size) > max_bytes)
    {
        error = "larger than " + std::to_string(max_bytes) + " bytes";
        return FileRead::TooLarge;
    }

    // The size is a hint: a file that grows while it is read stops at the limit.
    text.resize(static_cast<std::size_t>(st.st_size));
    std::size_t used = 0;
    while(true)
    {
        if(used == text.size())
        {
            if(text.size() > max_bytes)
            {
                error = "larger than " + std::to_string(max_bytes) + " bytes";
                text.clear();
                return FileRead::TooLarge;
            }
            text.resize(text.size() + 4096);
        }
        ssize_t n = ::read(fd.Get(), text.data() + used, text.size() - used);
        if(n < 0 && errno == EINTR)
        {
            continue;
        }
        if(n < 0)
        {
            error = ErrnoText("read");
            text.clear();
            return FileRead::Failed;
        }
        if(n == 0)
        {
            break;
        }
        used += static_cast<std::size_t>(n);
    }
    text.resize(used);
    return FileRead::Read;
}
