#pragma once

#include <ctime>
#include <filesystem>
#include <string>

// Boot and crash records of the entry, appended to files in the private
// runtime directory (PrivateDirectory.h); never truncated or rotated.
inline constexpr const char* BOOT_RECORD_NAME  = "KervaniRGB-boot.log";
inline constexpr const char* CRASH_RECORD_NAME = "KervaniRGB-crash.txt";

// The header line with the local time and the argument count, then one line
// per argument as the entry received it.
std::string FormatBootRecord(const std::tm& local_time, int argc, const char* const argv[]);

// Appends a boot record to `dir`/KervaniRGB-boot.log (created 0600, links
// refused). False when the file cannot be opened or written.
bool WriteBootRecord(const std::filesystem::path& dir, int argc, const char* const argv[]);

// Opens `dir`/KervaniRGB-crash.txt ahead of time and installs a handler for
// SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGABRT that appends
// "time=<ms since boot> code=0x<signal> address=0x<pc> base=0x<image base>"
// and then lets the signal take its default action. An empty `dir` (no
// private directory) opens the file name relative to the current directory
// only when a crash comes, so a start without a crash leaves no file there.
// The handler is installed even when the file cannot be opened (it then only
// re-raises); returns whether the record file is open, or for an empty `dir`
// that it is opened at a crash.
bool InstallCrashHandler(const std::filesystem::path& dir);

// A write past the file-size limit (RLIMIT_FSIZE) fails with EFBIG and takes
// the save's error path, instead of ending the process with SIGXFSZ.
void IgnoreFileSizeSignal();

// Formats one crash line into `out` (at least CRASH_LINE_MAX bytes) using
// only async-signal-safe code; returns its length.
inline constexpr unsigned int CRASH_LINE_MAX = 128;
unsigned int FormatCrashLine(char* out, unsigned long long time_ms, unsigned long code,
                             unsigned long long address, unsigned long long base);
