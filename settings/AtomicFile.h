#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

// Largest settings, profile or state file the program reads or writes.
constexpr std::uintmax_t MAX_CONFIG_FILE_BYTES = 64u * 1024u * 1024u;

// Replaces a file in one step: the text goes to a temporary file in the same
// directory, which is flushed to disk and then renamed over the target, so a
// crash or a full disk never leaves a half-written file behind. An existing
// target keeps its permission bits; a target that is a symbolic link stays a
// link and the file at the end of its chain is replaced, when that is a
// regular file or, not made yet, lies in the link's own directory. Any other
// end (a device, FIFO, directory, socket, a loop) blocks the save: nothing is
// written and error names the file. On failure the target is untouched, the
// temporary file is removed and error holds the reason. Every file the
// program saves goes through here.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view text, std::string& error);

// As above, but the file always ends up with permission bits `mode` (0600
// for a file holding secrets), whatever bits an existing target had.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view text, std::string& error,
                         unsigned int mode);

// Temporary files of replaces are named ATOMIC_TEMP_PREFIX plus six
// characters, so no loader of "*.json" files takes one. Removes those a crash
// left in dir (not its subdirectories) and returns how many. A save in
// progress, of this or another process, holds an exclusive flock on its
// temporary file until the file is renamed or removed; such a file stays.
inline constexpr const char* ATOMIC_TEMP_PREFIX = ".lumivex-save-";
std::size_t RemoveStaleTemporaryFiles(const std::filesystem::path& dir);

// Keeps a file that does not parse out of the way of the next save: it
// becomes path + ".bak", and the copies kept before move up one place to
// ".bak.1" ... ".bak.5"; the one past the last is dropped. A slot that holds
// anything but a regular file or a link stops the move before anything moved.
// backup receives the new ".bak" path; on failure error holds the reason.
inline constexpr int KEPT_OLDER_BACKUPS = 5;
bool KeepAsideWithBackups(const std::filesystem::path& path, std::filesystem::path& backup, std::string& error);

enum class FileRead
{
    Read,       // text holds the whole file
    Missing,    // nothing at the path
    NotRegular, // a directory, FIFO, device or socket: never opened for reading
    TooLarge,   // larger than the limit
    Failed,     // error holds the reason
};

// Reads a file of the configuration directory without blocking on what is not
// a regular file: it is opened non-blocking and checked on the open descriptor
// before a byte is read. Never throws.
FileRead ReadRegularFile(const std::filesystem::path& path, std::uintmax_t max_bytes, std::string& text,
                         std::string& error);

// The calls a replace makes, so tests can record their order; nullptr puts
// the system's back.
struct AtomicFileCalls
{
    int (*fsync)(int fd);
    int (*rename)(const char* from, const char* to);
};
void SetAtomicFileCalls(const AtomicFileCalls* calls);
