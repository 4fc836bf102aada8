#include "LenovoHexBytes.h"

std::string FormatHexBytes(const std::vector<uint8_t>& bytes)
{
    static const char DIGITS[] = "0123456789abcdef";
    std::string       text;
    text.reserve(bytes.size() * 3);
    for(uint8_t b : bytes)
    {
        if(!text.empty())
        {
            text += ' ';
        }
        text += DIGITS[b >> 4];
        text += DIGITS[b & 0x0F];
    }
    return text;
}
