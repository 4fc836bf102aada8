#include "platform/CodeFileCheck.h"

#include <cstring>
#include <system_error>

#include <unistd.h>

namespace fs = std::filesystem;

PathStatFunction SystemStat()
{
    return [](const std::string& path, struct stat* out) { return ::stat(path.c_str(), out); };
}

std::string UnsafeCodeFileReason(const fs::path& path, const fs::path& top, const std::string& area,
                                 const PathStatFunction& stat_function, fs::path& resolved)
{
    const uid_t self  = geteuid();
    auto        check = [&](const fs::path& target, bool directory) -> std::string {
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
        if(st.st_uid != self && st.st_uid != 0)
        {
            return what + " belongs to another user";
        }
        if(st.st_mode & (S_IWGRP | S_IWOTH))
        {
            return what + " is writable by group or others";
        }
        return "";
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
