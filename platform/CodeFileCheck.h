#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include <sys/stat.h>

// Reads the status of a path, following links, like stat(2).
using PathStatFunction = std::function<int(const std::string& path, struct stat* out)>;

// stat(2) itself.
PathStatFunction SystemStat();

// Why the library `path` must not be loaded, or empty when it may: the file
// (every link resolved) and every directory from `top` down to it, and down to
// where its links lead, must belong to root or the effective user and must not
// be writable by group or others; links must stay under `top`, named `area` in
// the reason. A file outside `top` has only its own directory checked.
// `resolved` is the checked file with every link resolved.
std::string UnsafeCodeFileReason(const std::filesystem::path& path, const std::filesystem::path& top,
                                 const std::string& area, const PathStatFunction& stat_function,
                                 std::filesystem::path& resolved);
