/*
 * Walks the log once, looking one line ahead: Select recognises a pointer write, Data the transfer
 * right after it, and the two become one entry. No pointer is carried between lines, so a further
 * transfer without its own select stays as logged.
 */
#include "RegisterTraffic.h"

#include <cstdio>
#include <map>
#include <optional>

namespace
{
// "70 W word 00 20e0" -> address 0x70, register 0xE020.
std::optional<std::pair<std::string, std::string>> Select(const std::string& line)
{
    unsigned int address = 0, word = 0;
    char         end     = 0;
    // The trailing %c must find nothing: a failed select ends in " !", makes the result 3 and
    // stays a raw line.
    if(std::sscanf(line.c_str(), "%2x W word 00 %4x%c", &address, &word, &end) != 2)
    {
        return std::nullopt;
    }
    char reg[8];
    // The low byte of the logged word is the register's high byte, so it is printed first.
    std::snprintf(reg, sizeof(reg), "%02x%02x", word & 0xFF, (word >> 8) & 0xFF);
    return std::make_pair(line.substr(0, 2), std::string(reg));
}

// The data transfer after a select, as "=05", "=11 33 22" or "? 0e".
std::optional<std::string> Data(const std::string& line, const std::string& address)
{
    const std::string prefix = address + " ";
    // The prefix test comes first, so back() is not reached for an empty line.
    if(line.compare(0, prefix.size(), prefix) != 0 || line.back() == '!')
    {
        return std::nullopt;
    }
    const std::string rest = line.substr(prefix.size());
    if(rest.rfind("W byte_data 01 ", 0) == 0)
    {
        return "=" + rest.substr(15);
    }
    if(rest.rfind("W block 03 n=", 0) == 0)
    {
        // The search starts behind "n=": "n=3 11 22 33" yields the bytes after the space, and
        // "n=0" has no space and yields a bare "=".
        size_t data = rest.find(' ', 13);
        return "=" + (data == std::string::npos ? std::string() : rest.substr(data + 1));
    }
    if(rest.rfind("R byte_data 81 -> ", 0) == 0)
    {
        return "? " + rest.substr(18);
    }
    return std::nullopt;
}
}

std::vector<std::string> RegisterTraffic(const std::vector<std::string>& log)
{
    std::vector<std::string> out;
    for(size_t i = 0; i < log.size(); i++)
    {
        auto select = Select(log[i]);
        if(!select)
        {
            out.push_back(log[i]);
            continue;
        }
        const auto& [address, reg] = *select;
        auto data = i + 1 < log.size() ? Data(log[i + 1], address) : std::nullopt;
        if(!data)
        {
            out.push_back(address + " select " + reg);
            continue;
        }
        out.push_back(address + " " + reg + *data);
        // Skips the data line already merged into this entry.
        i++;
    }
    return out;
}
