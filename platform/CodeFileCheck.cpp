/*
 * Decides whether code on disk may be loaded, by testing the type, owner and write permissions of
 * the file and the folders leading to it. Two routes end in the same status test:
 * UnsafeCodeFileReason works on path names through a stat function, while OpenCodeFile walks down
 * by descriptor and hands the opened file to a CheckedCodeFile. Both report a refusal as text and
 * acceptance as an empty string. Group-writable entries pass only once the account database has
 * shown the group to be the owner's alone, and account data that cannot be read counts against the
 * entry.
 */
#include "platform/CodeFileCheck.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include "OwnedDescriptor.h"

namespace fs = std::filesystem;

PathStatFunction SystemStat()
{
    return [](const std::string& path, struct stat* out) { return ::stat(path.c_str(), out); };
}

DescriptorStatFunction SystemDescriptorStat()
{
    return [](int fd, struct stat* out) { return ::fstat(fd, out); };
}

namespace
{
// One user or group record is never larger; a longer one counts as unreadable.
constexpr std::size_t ACCOUNT_RECORD_MAX_BYTES = 1 << 20;
// The password and group lists are cut here, and then count as unreadable.
constexpr std::size_t ACCOUNT_LIST_MAX_ENTRIES = 1 << 20;

// Calls read(buffer) with a buffer that grows while it answers ERANGE.
template <class Read>
int ReadAccountRecord(std::vector<char>& buffer, Read read)
{
    if(buffer.empty())
    {
        buffer.resize(16384);
    }
    int result = read(buffer);
    // Doubling from 16384 reaches the limit after six steps (16384 * 64 = 1048576). If the call
    // still answers ERANGE there, that value is returned, and the callers treat it as a failed
    // read.
    while(result == ERANGE && buffer.size() < ACCOUNT_RECORD_MAX_BYTES)
    {
        buffer.resize(buffer.size() * 2);
        result = read(buffer);
    }
    return result;
}

// Calls `visit` with each entry of a system list until it answers true; the
// result says whether one did, or whether the list could not be read whole.
// `next` reads one entry as getpwent_r and getgrent_r do.
template <class Entry, class Next, class Visit>
bool AnyListEntry(Next next, Visit visit)
{
    std::vector<char> buffer;
    int               result = 0;
    for(std::size_t i = 0; i < ACCOUNT_LIST_MAX_ENTRIES; i++)
    {
        Entry  entry{};
        Entry* found = nullptr;
        result       = ReadAccountRecord(buffer, [&](std::vector<char>& b) {
            return next(&entry, b.data(), b.size(), &found);
        });
        if(result != 0 || !found)
        {
            // ENOENT, or success without an entry, is the normal end of the list and means nobody
            // matched. Any other error means the rest was not seen, so the answer is true, which
            // makes IsPersonalGroup refuse the group.
            return result != 0 && result != ENOENT;
        }
        if(visit(*found))
        {
            return true;
        }
    }
    // Reached only when the limit cut the list short; the unseen entries might match, so this
    // counts as a match too.
    return true;
}

class SystemAccountDatabase : public AccountDatabase
{
public:
    std::optional<User> UserById(uid_t uid) const override
    {
        std::vector<char> buffer;
        passwd            entry{};
        passwd*           found  = nullptr;
        int               result = ReadAccountRecord(buffer, [&](std::vector<char>& b) {
            return getpwuid_r(uid, &entry, b.data(), b.size(), &found);
        });
        if(result != 0 || !found)
        {
            return std::nullopt;
        }
        // The name is copied here because the entry's pointers lead into `buffer`, which ends with
        // this call.
        return User{found->pw_name ? found->pw_name : "", found->pw_gid};
    }

    std::optional<Group> GroupById(gid_t gid) const override
    {
        std::vector<char> buffer;
        group             entry{};
        group*            found  = nullptr;
        int               result = ReadAccountRecord(buffer, [&](std::vector<char>& b) {
            return getgrgid_r(gid, &entry, b.data(), b.size(), &found);
        });
        if(result != 0 || !found)
        {
            return std::nullopt;
        }
        Group out{found->gr_name ? found->gr_name : "", {}};
        for(char** member = found->gr_mem; member && *member; member++)
        {
            out.members.emplace_back(*member);
        }
        return out;
    }

    bool OtherMemberListed(gid_t gid, const std::string& name) const override
    {
        // The list's position is process-wide.
        static std::mutex           list_lock;
        std::lock_guard<std::mutex> hold(list_lock);
        setgrent();
        bool other = AnyListEntry<group>(getgrent_r, [&](const group& entry) {
            if(entry.gr_gid != gid)
            {
                return false;
            }
            for(char** member = entry.gr_mem; member && *member; member++)
            {
                if(name != *member)
                {
                    return true;
                }
            }
            // No other member here, yet a later entry may carry the same gid, so the scan goes on.
            return false;
        });
        endgrent();
        return other;
    }

    bool OtherUserHasPrimaryGroup(gid_t gid, uid_t uid) const override
    {
        static std::mutex           list_lock;
        std::lock_guard<std::mutex> hold(list_lock);
        setpwent();
        bool other = AnyListEntry<passwd>(getpwent_r, [&](const passwd& entry) {
            return entry.pw_gid == gid && entry.pw_uid != uid;
        });
        endpwent();
        return other;
    }
};
}

const AccountDatabase& SystemAccounts()
{
    static const SystemAccountDatabase accounts;
    return accounts;
}

// Example: user `dev` with uid 1000 and primary group 1000, also called `dev`, passes while that
// group lists no members or only `dev` and is nobody else's primary group. If a second entry for
// gid 1000 lists `build`, OtherMemberListed answers true and the result is false.
bool IsPersonalGroup(const AccountDatabase& accounts, uid_t owner, gid_t gid)
{
    std::optional<AccountDatabase::User>  user  = accounts.UserById(owner);
    std::optional<AccountDatabase::Group> group = accounts.GroupById(gid);
    if(!user || !group || user->primary_group != gid || group->name != user->name)
    {
        return false;
    }
    bool others_listed = std::any_of(group->members.begin(), group->members.end(),
                                     [&](const std::string& member) { return member != user->name; });
    // The two full list scans come last and are skipped as soon as something cheaper has ruled the
    // group out.
    return !others_listed && !accounts.OtherMemberListed(gid, user->name) &&
           !accounts.OtherUserHasPrimaryGroup(gid, owner);
}

namespace
{
// Why a file or directory of status `st`, named `what`, must not hold code; empty when it may.
std::string UnsafeStatusReason(const struct stat& st, bool directory, const std::string& what,
                               const AccountDatabase& accounts)
{
    // The type is tested first, so a FIFO or device is refused here whoever owns it.
    if(directory ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode))
    {
        return what + (directory ? " is not a directory" : " is not a regular file");
    }
    if(st.st_uid != geteuid() && st.st_uid != 0)
    {
        return what + " belongs to another user";
    }
    // Mode 0775 passes only if the group is personal, 0777 never passes, and 0755 needs no account
    // lookup at all. The sticky bit makes no difference here, so a root-owned 1777 folder is
    // refused as a place for code.
    if((st.st_mode & S_IWOTH) || ((st.st_mode & S_IWGRP) && !IsPersonalGroup(accounts, st.st_uid, st.st_gid)))
    {
        return what + " is writable by group or others";
    }
    return "";
}

std::string EntryName(const fs::path& target, bool directory)
{
    return directory ? "the directory " + target.string() : std::string("the file");
}

// Why the file or directory `target` must not hold code; empty when it may.
std::string UnsafeEntryReason(const fs::path& target, bool directory, const PathStatFunction& stat_function,
                              const AccountDatabase& accounts)
{
    struct stat st;
    // Zeroed because the stat function is supplied by the caller: if it answers 0 without filling
    // the structure, mode 0 is neither directory nor regular file and the entry is refused.
    std::memset(&st, 0, sizeof(st));
    if(stat_function(target.string(), &st) != 0)
    {
        return "the status of " + EntryName(target, directory) + " cannot be read";
    }
    return UnsafeStatusReason(st, directory, EntryName(target, directory), accounts);
}
}

std::string UnsafeCodeDirectoryReason(const fs::path& dir, const PathStatFunction& stat_function,
                                      const AccountDatabase& accounts)
{
    return UnsafeEntryReason(dir, true, stat_function, accounts);
}

std::string UnsafeCodeFileReason(const fs::path& path, const fs::path& top, const std::string& area,
                                 const PathStatFunction& stat_function, fs::path& resolved,
                                 const AccountDatabase& accounts)
{
    auto check = [&](const fs::path& target, bool directory) {
        return UnsafeEntryReason(target, directory, stat_function, accounts);
    };
    // Every directory from `from` down to `parent`, which lies under it.
    auto check_chain = [&](const fs::path& from, const fs::path& parent) -> std::string {
        // Starts with `from` itself, then adds one part at a time: from /a to /a/b/c it checks /a,
        // /a/b and /a/b/c. When both are equal the relative path is ".", which is skipped, and
        // only `from` is checked.
        fs::path    current = from;
        std::string reason  = check(current, true);
        for(const fs::path& part : parent.lexically_relative(from))
        {
            if(!reason.empty())
            {
                break;
            }
            if(part != ".")
            {
                current /= part;
                reason = check(current, true);
            }
        }
        return reason;
    };
    auto inside = [](const fs::path& from, const fs::path& parent) {
        // Compares whole parts, not text: /ab relative to /a is ../ab and counts as outside,
        // though the strings share a prefix.
        fs::path rel = parent.lexically_relative(from);
        return !from.empty() && !rel.empty() && *rel.begin() != "..";
    };

    std::error_code ec;
    resolved = fs::canonical(path, ec);
    if(ec)
    {
        return "the file cannot be resolved";
    }
    std::string reason = check(resolved, false);
    if(!reason.empty())
    {
        return reason;
    }

    // Every directory from the top down to the file, where the link lies.
    fs::path root = top.lexically_normal();
    if(!root.has_filename())
    {
        root = root.parent_path();
    }
    fs::path parent = fs::absolute(path, ec).lexically_normal().parent_path();
    if(!inside(root, parent))
    {
        // Outside the top, the file's own folder takes its place, and the link test below then
        // uses that folder as its limit.
        root = parent;
    }
    reason = check_chain(root, parent);
    if(!reason.empty())
    {
        return reason;
    }

    // Through links, the file that is loaded lies under the top too, and so
    // does every directory on its way.
    fs::path real_root = fs::canonical(root, ec);
    if(ec)
    {
        return "the directory " + root.string() + " cannot be resolved";
    }
    // Equal parents mean the chain just checked already covers the resolved file. Otherwise both
    // sides are compared in resolved form: if /opt/app links to /data/app, a file resolved to
    // /data/app/lib/x.so lies inside /data/app, and its folders are walked from there.
    if(resolved.parent_path() != parent)
    {
        if(!inside(real_root, resolved.parent_path()))
        {
            return "the file links outside " + area;
        }
        reason = check_chain(real_root, resolved.parent_path());
    }
    return reason;
}

CheckedCodeFile::~CheckedCodeFile()
{
    if(fd >= 0)
    {
        ::close(fd);
    }
}

// For descriptor 7 this gives /proc/self/fd/7, which the kernel ties to the open file and not to
// its name. KeepOpen() clears the number, so the path has to be taken before that call.
std::string CheckedCodeFile::LoadPath() const
{
    return "/proc/self/fd/" + std::to_string(fd);
}

namespace
{
using Descriptor = OwnedDescriptor;

// Why a folder above the top must not lead to code: another user may change
// it, unless it is root's and sticky, where nobody renames what is not theirs.
std::string UnsafeAncestorReason(const struct stat& st, const std::string& what, const AccountDatabase& accounts)
{
    if(S_ISDIR(st.st_mode) && st.st_uid == 0 && (st.st_mode & S_ISVTX))
    {
        return "";
    }
    return UnsafeStatusReason(st, true, what, accounts);
}

// O_PATH gives a handle for fstat and openat without needing read permission on the folder. With
// O_DIRECTORY and O_NOFOLLOW together, a link in the last part fails instead of being followed.
constexpr int DIRECTORY_FLAGS = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Opens `name` in the folder `from` and checks it as the folder `path`; `above`
// says it lies above the top. Why not, or empty with `out` open.
std::string OpenFolder(int from, const std::string& name, const fs::path& path, bool above,
                       const DescriptorStatFunction& stat_function, const AccountDatabase& accounts, Descriptor& out)
{
    const std::string what = EntryName(path, true);
    // The status is read from the same descriptor that the next step opens from, so renaming the
    // folder in between cannot swap in one that was not checked.
    Descriptor        next(::openat(from, name.c_str(), DIRECTORY_FLAGS));
    if(next.Get() < 0)
    {
        return errno == ENOTDIR || errno == ELOOP ? what + " is not a directory" : what + " cannot be opened";
    }
    struct stat st;
    std::memset(&st, 0, sizeof(st));
    if(stat_function(next.Get(), &st) != 0)
    {
        return "the status of " + what + " cannot be read";
    }
    std::string reason = above ? UnsafeAncestorReason(st, what, accounts) : UnsafeStatusReason(st, true, what, accounts);
    if(reason.empty())
    {
        out = std::move(next);
    }
    return reason;
}

// Walks from the folder `from`, named `path`, down through `relative`; the
// last folder reached stays open in `out`.
std::string OpenFolderChain(int from, fs::path path, const fs::path& relative,
                            const DescriptorStatFunction& stat_function, const AccountDatabase& accounts,
                            Descriptor& out)
{
    // Works on a duplicate so that the caller keeps `from` for further walks. With an empty
    // `relative` the duplicate itself is the result.
    Descriptor current(::fcntl(from, F_DUPFD_CLOEXEC, 0));
    if(current.Get() < 0)
    {
        return "the directory " + path.string() + " cannot be opened";
    }
    for(const fs::path& part : relative)
    {
        if(part == "." || part.empty())
        {
            continue;
        }
        if(part == "..")
        {
            // A ".." is refused wherever it stands, so a/../b fails although it would end inside:
            // openat would climb through it.
            return "the file lies outside " + path.string();
        }
        path /= part;
        Descriptor  next;
        std::string reason = OpenFolder(current.Get(), part.string(), path, false, stat_function, accounts, next);
        if(!reason.empty())
        {
            return reason;
        }
        current = std::move(next);
    }
    out = std::move(current);
    return "";
}
}

std::string OpenCodeFile(const fs::path& top, const fs::path& relative, const std::vector<fs::path>& folders,
                         const DescriptorStatFunction& stat_function, const AccountDatabase& accounts,
                         CheckedCodeFile& out)
{
    if(!top.is_absolute() || !relative.has_filename())
    {
        return "the file cannot be resolved";
    }
    // From the root down to the top; the top itself is checked as code's folder.
    std::vector<fs::path> names;
    // For /opt/app the names are opt and app: / and /opt get the milder test for ancestors,
    // /opt/app the strict one. If the top is / itself, the list is empty and / gets the strict
    // test.
    for(const fs::path& part : top.lexically_normal().relative_path())
    {
        if(!part.empty())
        {
            names.push_back(part);
        }
    }
    fs::path    path = "/";
    Descriptor  current;
    std::string reason = OpenFolder(AT_FDCWD, "/", path, !names.empty(), stat_function, accounts, current);
    for(std::size_t i = 0; i < names.size() && reason.empty(); i++)
    {
        path /= names[i];
        Descriptor next;
        reason = OpenFolder(current.Get(), names[i].string(), path, i + 1 < names.size(), stat_function, accounts,
                            next);
        current = std::move(next);
    }
    if(!reason.empty())
    {
        return reason;
    }

    for(const fs::path& folder : folders)
    {
        Descriptor  ignored;
        std::string reason = OpenFolderChain(current.Get(), path, folder, stat_function, accounts, ignored);
        if(!reason.empty())
        {
            return reason;
        }
    }
    Descriptor parent;
    // A file directly in the top has an empty parent path, and `parent` is then a duplicate of the
    // top's descriptor.
    reason = OpenFolderChain(current.Get(), path, relative.parent_path(), stat_function, accounts, parent);
    if(!reason.empty())
    {
        return reason;
    }
    // Non-blocking: a planted FIFO does not hold the start.
    Descriptor file(::openat(parent.Get(), relative.filename().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if(file.Get() < 0)
    {
        return errno == ELOOP ? "the file is a link" : errno == ENOENT ? "no such file" : "the file cannot be opened";
    }
    struct stat st;
    std::memset(&st, 0, sizeof(st));
    if(stat_function(file.Get(), &st) != 0)
    {
        return "the status of the file cannot be read";
    }
    reason = UnsafeStatusReason(st, false, "the file", accounts);
    if(reason.empty())
    {
        // Ownership passes to `out` only after the last check has passed; a refusal leaves `out`
        // unchanged.
        out.fd = file.Release();
    }
    return reason;
}
