/*
 * Reads and writes small attribute files and turns their text into strictly checked values. The
 * readers share one bounded read, then trim the text and, for numbers, parse it digit by digit;
 * doubtful input gives nothing instead of a partial value. The root path is the only shared state
 * and is guarded by a mutex. Only Path applies it, so the other functions take their path as
 * given, and a changed root affects only paths built afterwards.
 */
#include "platform/Sysfs.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <mutex>

#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Sysfs
{
namespace
{
std::mutex  root_mutex;
std::string root_path = "/sys";
}

std::string Root()
{
    std::lock_guard<std::mutex> lock(root_mutex);
    // The copy is made while the lock is held, so a later SetRoot can't change the string the
    // caller got.
    return root_path;
}

void SetRoot(const std::string& root)
{
    std::lock_guard<std::mutex> lock(root_mutex);
    root_path = root.empty() ? "/sys" : root;
}

std::string Path(const std::string& relative)
{
    return Root() + "/" + relative;
}

namespace
{
// The whole attribute, or nothing when it cannot be read or is over the bound.
std::optional<std::string> ReadWhole(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if(!file)
    {
        return std::nullopt;
    }
    // One byte more than the bound is asked for, to tell a full file from an oversized one: 4096
    // bytes are accepted, while a longer file yields 4097 and is refused.
    std::string text(MAX_ATTRIBUTE_BYTES + 1, '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    // Reaching the end early sets the eof and fail bits, which is normal for a short file. Only
    // the bad bit means a read error.
    if(file.bad())
    {
        return std::nullopt;
    }
    std::size_t got = static_cast<std::size_t>(file.gcount());
    if(got > MAX_ATTRIBUTE_BYTES)
    {
        return std::nullopt;
    }
    text.resize(got);
    return text;
}
}

std::optional<std::string> ReadAttribute(const std::string& path)
{
    std::optional<std::string> text = ReadWhole(path);
    // An attribute of nothing but blanks ends as an empty string, which still counts as read.
    while(text && !text->empty()
          && (text->back() == '\n' || text->back() == ' ' || text->back() == '\t' || text->back() == '\r'))
    {
        text->pop_back();
    }
    return text;
}

std::optional<std::string> ReadAttributeLine(const std::string& path)
{
    std::optional<std::string> text = ReadWhole(path);
    if(text && !text->empty() && text->back() == '\n')
    {
        text->pop_back();
    }
    return text;
}

std::optional<unsigned int> ReadHexAttribute(const std::string& path, unsigned int max_digits)
{
    std::optional<std::string> text = ReadAttribute(path);
    if(!text)
    {
        return std::nullopt;
    }
    std::string digits = *text;
    // A bare "0x" is too short to lose its prefix, so its 'x' is refused as a digit below.
    if(digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
    {
        digits.erase(0, 2);
    }
    // The prefix is not counted but leading zeros are: with a limit of 4, "0x001f" passes and
    // "0001f" does not. Callers keep the limit within the digits an unsigned int can hold, as
    // higher ones would be shifted out.
    if(digits.empty() || digits.size() > max_digits)
    {
        return std::nullopt;
    }
    unsigned int value = 0;
    for(char c : digits)
    {
        int nibble;
        if(c >= '0' && c <= '9')      nibble = c - '0';
        else if(c >= 'a' && c <= 'f') nibble = c - 'a' + 10;
        else if(c >= 'A' && c <= 'F') nibble = c - 'A' + 10;
        else                          return std::nullopt;
        // Each digit moves the earlier ones up four bits: "1f" gives 1, then 16 | 15 = 31.
        value = (value << 4) | static_cast<unsigned int>(nibble);
    }
    return value;
}

std::optional<unsigned int> ReadDecimalAttribute(const std::string& path, unsigned int max_value)
{
    std::optional<std::string> text = ReadAttribute(path);
    if(!text || text->empty())
    {
        return std::nullopt;
    }
    unsigned long long value = 0;
    for(char c : *text)
    {
        if(c < '0' || c > '9')
        {
            return std::nullopt;
        }
        value = value * 10 + static_cast<unsigned int>(c - '0');
        // Checking after every digit keeps the wide value from overflowing however long the text
        // is. With a maximum of 255, "256" goes 2, 25, 256 and is refused.
        if(value > max_value)
        {
            return std::nullopt;
        }
    }
    return static_cast<unsigned int>(value);
}

bool WriteAttribute(const std::string& path, const std::string& text)
{
    // O_NOFOLLOW refuses a link only as the last part of the path; links among its directories are
    // still followed. O_NONBLOCK keeps the open from waiting on a FIFO.
    int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if(fd < 0)
    {
        return false;
    }
    struct stat st;
    // The type is asked of the open descriptor, not the path, so the file checked is the one
    // written.
    bool        ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if(ok)
    {
        ssize_t written = -1;
        // An interrupted write is tried again, a few times at most.
        for(int attempt = 0; attempt < 4; attempt++)
        {
            written = ::write(fd, text.data(), text.size());
            if(written >= 0 || errno != EINTR)
            {
                break;
            }
        }
        // A short write counts as failure and the rest is not sent, since sysfs would take a
        // second write as a new value.
        ok = written == static_cast<ssize_t>(text.size());
    }
    ::close(fd);
    return ok;
}

std::vector<std::string> ListDirectory(const std::string& path)
{
    std::vector<std::string> names;
    DIR* dir = opendir(path.c_str());
    if(dir == nullptr)
    {
        return names;
    }
    // The limit applies before sorting, so a larger directory yields whichever names readdir
    // returned first.
    while(names.size() < MAX_DIR_ENTRIES)
    {
        dirent* entry = readdir(dir);
        if(entry == nullptr)
        {
            break;
        }
        std::string name = entry->d_name;
        if(name != "." && name != "..")
        {
            names.push_back(name);
        }
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

bool Exists(const std::string& path)
{
    // stat follows links, so a link whose target is gone doesn't exist here.
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}
}
