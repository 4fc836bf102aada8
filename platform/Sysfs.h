#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// Small reader for sysfs attributes. The root ("/sys" by default) can be moved
// so that tests run against a fake tree.
namespace Sysfs
{
// Largest attribute read in full; sysfs text attributes fit in one page.
constexpr std::size_t MAX_ATTRIBUTE_BYTES = 4096;
// Bound on directory listings, so a strange tree cannot make a scan run away.
constexpr std::size_t MAX_DIR_ENTRIES     = 4096;

std::string Root();
void        SetRoot(const std::string& root);   // empty restores "/sys"

// Root() + "/" + relative path.
std::string Path(const std::string& relative);

// Reads an attribute (absolute path), with trailing white space removed.
// Returns nothing when the file cannot be read or is larger than the bound.
std::optional<std::string> ReadAttribute(const std::string& path);
// The same with only the final newline removed: blanks the firmware put at
// the end stay, for callers that compare the text exactly.
std::optional<std::string> ReadAttributeLine(const std::string& path);

// Reads an attribute holding a hexadecimal number of at most `max_digits`
// digits (an optional "0x" prefix allowed).
std::optional<unsigned int> ReadHexAttribute(const std::string& path, unsigned int max_digits);

// Reads an attribute holding a decimal number no larger than `max_value`.
std::optional<unsigned int> ReadDecimalAttribute(const std::string& path, unsigned int max_value);

// Writes `text` to an attribute (absolute path) in one write, as sysfs wants
// it. A link or anything but a regular file is refused, and the open never
// blocks. True when all of it went out.
bool WriteAttribute(const std::string& path, const std::string& text);

// Names in a directory (no "." or ".."), sorted byte-wise, at most MAX_DIR_ENTRIES.
std::vector<std::string> ListDirectory(const std::string& path);

bool Exists(const std::string& path);
}
