/*
 * Checks the CRC, additive and XOR checksum functions against known results, using one table of
 * cases and a loop that runs each case's function on its data. The digits "123456789" are the
 * customary CRC check input, so those results can be compared with published values.
 */
#include "Controllers/Common/Checksum.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace
{
std::vector<uint8_t> Ascii(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}
}

TEST(ChecksumTest, StandardCheckValuesAndSmallCases)
{
    using Data = std::span<const uint8_t>;
    const std::vector<uint8_t> check = Ascii("123456789");
    // Adds up to 0x0201, so the 8-bit sum keeps 0x01 and the 16-bit sum keeps it all; under XOR
    // the two 0xFF bytes cancel and leave 0x03.
    const std::vector<uint8_t> carry = {0xFF, 0xFF, 0x03};
    const std::vector<uint8_t> none;

    struct Case
    {
        const char*                         what;
        // Wrapping each function in a lambda gives them one signature, widens the results to 32
        // bits and fixes the start value of Crc16.
        std::function<uint32_t(Data)>       sum;
        const std::vector<uint8_t>&         data;
        uint32_t                            expected;
    } cases[] = {
        {"CRC-8", [](Data d) { return Crc8(d); }, check, 0xF4},
        {"CRC-16/XMODEM", [](Data d) { return Crc16(d, 0x0000); }, check, 0x31C3},
        {"CRC-16/CCITT-FALSE", [](Data d) { return Crc16(d, 0xFFFF); }, check, 0x29B1},
        {"CRC-32", [](Data d) { return Crc32(d); }, check, 0xCBF43926},
        {"CRC-32 of nothing", [](Data d) { return Crc32(d); }, none, 0x00000000},
        {"CRC-16 of nothing keeps its start", [](Data d) { return Crc16(d, 0xFFFF); }, none, 0xFFFF},
        {"additive 8 of the digits", [](Data d) { return AdditiveChecksum8(d); }, check, 0xDD},
        {"additive 8 drops the carry", [](Data d) { return AdditiveChecksum8(d); }, carry, 0x01},
        {"additive 16 keeps it", [](Data d) { return AdditiveChecksum16(d); }, carry, 0x0201},
        {"XOR of the digits", [](Data d) { return XorChecksum(d); }, check, 0x31},
        {"XOR cancels pairs", [](Data d) { return XorChecksum(d); }, carry, 0x03},
        {"XOR of nothing", [](Data d) { return XorChecksum(d); }, none, 0x00},
    };
    for(const Case& c : cases)
    {
        EXPECT_EQ(c.sum(c.data), c.expected) << c.what;
    }
}
