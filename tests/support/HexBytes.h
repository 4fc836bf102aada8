#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// Bytes written as hex in tests: Bytes("05 01 18") and back with Hex().
inline std::vector<uint8_t> Bytes(const std::string& hex)
{
    std::vector<uint8_t> out;
    const char*          p = hex.c_str();
    while(*p)
    {
        char* end = nullptr;
        long  v   = strtol(p, &end, 16);
        if(end == p)
        {
            p++;
            continue;
        }
        out.push_back(static_cast<uint8_t>(v));
        p = end;
    }
    return out;
}

// Bytes(hex) followed by zeros up to `size` (a fixed-length report).
inline std::vector<uint8_t> Bytes(const std::string& hex, size_t size)
{
    std::vector<uint8_t> out = Bytes(hex);
    out.resize(size, 0);
    return out;
}

inline std::string Hex(const uint8_t* data, size_t length)
{
    std::string out;
    char        buf[4];
    for(size_t i = 0; i < length; i++)
    {
        snprintf(buf, sizeof(buf), i ? " %02x" : "%02x", data[i]);
        out += buf;
    }
    return out;
}

inline std::string Hex(const std::vector<uint8_t>& bytes)
{
    return Hex(bytes.data(), bytes.size());
}

// Raw bytes held in a string (what a serial line recorded).
inline std::string HexOfString(const std::string& raw)
{
    return Hex(reinterpret_cast<const uint8_t*>(raw.data()), raw.size());
}

// A traffic listing line, "label hex /size": the zero bytes at the end of
// `bytes` are left out so the lines stay short.
inline std::string TrafficLine(const std::string& label, std::vector<uint8_t> bytes, size_t size)
{
    while(!bytes.empty() && bytes.back() == 0)
    {
        bytes.pop_back();
    }
    std::string hex = Hex(bytes);
    return label + (hex.empty() ? "" : " ") + hex + " /" + std::to_string(size);
}

// A traffic line as the listings give it: the zero bytes before the size
// dropped, so a golden line may spell out its black LEDs.
inline std::string TrimTrailingZeroBytes(std::string line)
{
    std::size_t size_at = line.rfind(" /");
    if(size_at == std::string::npos)
    {
        return line;
    }
    std::string size = line.substr(size_at);
    line.resize(size_at);
    while(line.size() >= 3 && line.compare(line.size() - 3, 3, " 00") == 0)
    {
        line.resize(line.size() - 3);
    }
    return line + size;
}
