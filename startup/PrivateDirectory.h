#pragma once

#include <filesystem>
#include <optional>
#include <string>

// The per-user directory for the entry's own files (boot and crash records,
// the instance lock and its socket): never a shared name in /tmp.
//
// Order: $RUNTIME_DIRECTORY (systemd's RuntimeDirectory= for the service),
// then $XDG_RUNTIME_DIR/lumivex, then /tmp/lumivex-<uid>. The directory is
// created with mode 0700 and used only when it is a real directory (not a
// link) owned by this user and closed to group and others.
std::optional<std::filesystem::path> PrivateRuntimeDirectory(std::string& error);

// Creates `dir` (its parent must exist) with mode 0700 or checks an existing
// one as above. A directory of ours with a wider mode is narrowed to 0700.
bool EnsureOwnPrivateDirectory(const std::filesystem::path& dir, std::string& error);
