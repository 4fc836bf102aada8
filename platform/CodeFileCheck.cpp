#include "platform/CodeFileCheck.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <system_error>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace fs = std::filesystem;

PathStatFunction SystemStat()
{
    return [](const std::string& path, struct stat* out) { return ::stat(path.c_str(), out); };
}

namespace
{
// One user or group record is never larger; a longer one counts as unreadable.
constexpr std::size_t ACCOUNT_RECORD_MAX_BYTES = 1 << 20;
// The password list read for primary groups is cut here, and then counts as unreadable.
constexpr std::size_t ACCOUNT_LIST_MAX_USERS = 1 << 20;

// Calls read(buffer) with a buffer that grows while it answers ERANGE.
template <class Read>
int ReadAccountRecord(std::vector<char>& buffer, Read read)
{
    if(buffer.empty())
    {
        buffer.resize(16384);
    }
    int result = read(buffer);
    while(result == ERANGE && buffer.size() < ACCOUNT_RECORD_MAX_BYTES)
    {
        buffer.resize(buffer.size() * 2);
        result = read(buffer);
    }
    return result;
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

    bool OtherUserHasPrimaryGroup(gid_t gid, uid_t uid) const override
    {
        // The list's position is process-wide.
        static std::mutex           list_lock;
        std::lock_guard<std::mutex> hold(list_lock);
        setpwent();
        std::vector<char> buffer;
        bool              other  = false;
        int               result = 0;
        for(std::size_t i = 0; i < ACCOUNT_LIST_MAX_USERS && !other; i++)
        {
            passwd  entry{};
            passwd* found = nullptr;
            result        = ReadAccountRecord(buffer, [&](std::vector<char>& b) {
                return getpwent_r(&entry, b.data(), b.size(), &found);
            });
            if(result != 0 || !found)
            {
                break;
            }
            other = found->pw_gid == gid && found->pw_uid != uid;
            if(i + 1 == ACCOUNT_LIST_MAX_USERS)
            {
                other = true;
            }
        }
        endpwent();
        return other || (result != 0 && result != ENOENT);
    }
};
}

const AccountDatabase& SystemAccounts()
{
    static const SystemAccountDatabase accounts;
    return accounts;
}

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
    return !others_listed && !accounts.OtherUserHasPrimaryGroup(gid, owner);
}

namespace
{
// Why the file or directory `target` must not hold code; empty when it may.
std::string UnsafeEntryReason(const fs::path& target, bool directory, const PathStatFunction& stat_function,
                              const AccountDatabase& accounts)
{
    struct stat st;
    std::memset(&st, 0, sizeof(st));
    const std::string what = directory ? "the directory " + target.string() : std::string("the file");
    if(stat_function(target.string(), &st) != 0)
    {
        return "the status of " + what + " cannot be read";
    }
    if(directory ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode))
    {
        return what + (directory ? " is not a directory" : " is not a regular file");
    }
    if(st.st_uid != geteuid() && st.st_uid != 0)
    {
        return what + " belongs to another user";
    }
    if((st.st_mode & S_IWOTH) || ((st.st_mode & S_IWGRP) && !IsPersonalGroup(accounts, st.st_uid, st.st_gid)))
    {
        return what + " is writable by group or others";
    }
    return "";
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
