#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// Replaces a file in one step: the text goes to a temporary file in the same
// directory, which is flushed to disk and then renamed over the target, so a
// crash or a full disk never leaves a half-written file behind. An existing
// target keeps its permission bits. On failure the target is untouched, the
// temporary file is removed and error holds the reason.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view text, std::string& error);
