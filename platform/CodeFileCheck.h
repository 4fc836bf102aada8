#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/types.h>

// Reads the status of a path, following links, like stat(2).
using PathStatFunction = std::function<int(const std::string& path, struct stat* out)>;

// stat(2) itself.
PathStatFunction SystemStat();

// Reads the status of an open descriptor, like fstat(2).
using DescriptorStatFunction = std::function<int(int fd, struct stat* out)>;

// fstat(2) itself.
DescriptorStatFunction SystemDescriptorStat();

// What the check asks of the system's users and groups.
class AccountDatabase
{
public:
    struct User
    {
        std::string name;
        gid_t       primary_group = 0;
    };
    struct Group
    {
        std::string              name;
        std::vector<std::string> members;
    };

    virtual ~AccountDatabase() = default;
    virtual std::optional<User>  UserById(uid_t uid) const   = 0;
    // The first entry of `gid`, as getgrgid gives it.
    virtual std::optional<Group> GroupById(gid_t gid) const  = 0;
    // Whether any entry of `gid` (a group may be listed more than once)
    // names a member other than `name`; true when the groups cannot all be read.
    virtual bool OtherMemberListed(gid_t gid, const std::string& name) const = 0;
    // Whether a user other than `uid` has `gid` as primary group; true when
    // the users cannot all be read.
    virtual bool OtherUserHasPrimaryGroup(gid_t gid, uid_t uid) const = 0;
};

// The system's own: getpwuid_r, getgrgid_r and the password list.
const AccountDatabase& SystemAccounts();

// Whether `gid` is the personal group of `owner`: the owner's primary group,
// named as the owner, with no member but the owner in any of its entries and
// nobody else's primary group. Writing by such a group is writing by the owner alone.
bool IsPersonalGroup(const AccountDatabase& accounts, uid_t owner, gid_t gid);

// Why the directory `dir` must not hold code, or empty when it may: it
// belongs to root or the effective user and is writable by nobody else.
std::string UnsafeCodeDirectoryReason(const std::filesystem::path& dir, const PathStatFunction& stat_function,
                                      const AccountDatabase& accounts = SystemAccounts());

// Why the library `path` must not be loaded, or empty when it may: the file
// (every link resolved) and every directory from `top` down to it, and down to
// where its links lead, must belong to root or the effective user and must not
// be writable by others, nor by a group other than the owner's personal one;
// links must stay under `top`, named `area` in the reason. A file outside
// `top` has only its own directory checked.
// `resolved` is the checked file with every link resolved.
std::string UnsafeCodeFileReason(const std::filesystem::path& path, const std::filesystem::path& top,
                                 const std::string& area, const PathStatFunction& stat_function,
                                 std::filesystem::path& resolved,
                                 const AccountDatabase& accounts = SystemAccounts());

// A file of code opened once, for checking and loading: loading it through
// LoadPath() loads the file that was checked, whatever happened to its name
// since. The descriptor is closed with the object.
class CheckedCodeFile
{
public:
    CheckedCodeFile() = default;
    ~CheckedCodeFile();
    CheckedCodeFile(const CheckedCodeFile&)            = delete;
    CheckedCodeFile& operator=(const CheckedCodeFile&) = delete;

    bool        IsOpen() const { return fd >= 0; }
    std::string LoadPath() const;
    // Leaves the descriptor open for the rest of the process. The loader
    // knows a library loaded through LoadPath() by that name: while the
    // library is loaded, the number must not name another file.
    void        KeepOpen() { fd = -1; }

private:
    friend std::string OpenCodeFile(const std::filesystem::path&, const std::filesystem::path&,
                                    const std::vector<std::filesystem::path>&, const DescriptorStatFunction&,
                                    const AccountDatabase&, CheckedCodeFile&);
    int fd = -1;
};

// Opens the file `relative` under the directory `top` (absolute, without
// links), walking down from the root by descriptor so that every status read
// is of the folder or file that is then used. Every folder above `top` must
// belong to root or the effective user and be writable by nobody else, unless
// it is root's and sticky (as /tmp is); `top`, every folder from it down to the
// file and to each of `folders` (relative to `top` too), and the file itself,
// must be safe as UnsafeCodeFileReason says. No link is followed anywhere.
// Why it must not be loaded, or empty with `out` open.
std::string OpenCodeFile(const std::filesystem::path& top, const std::filesystem::path& relative,
                         const std::vector<std::filesystem::path>& folders, const DescriptorStatFunction& stat_function,
                         const AccountDatabase& accounts, CheckedCodeFile& out);
