#pragma once

// Replies of the Aura USB controllers at construction: the firmware text
// (EC 82) and the configuration table (EC B0).

#include "FakeHidapi.h"
#include "HexBytes.h"
#include "ModeRows.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

constexpr std::size_t AURA_REPORT_SIZE = 65;

// EC 02 and the text from byte 2 (16 bytes at most in the device's own).
inline std::vector<uint8_t> AuraFirmwareReply(const std::string& text, uint8_t code = 0x02)
{
    std::vector<uint8_t> reply(AURA_REPORT_SIZE, 0);
    reply[0] = 0xEC;
    reply[1] = code;
    for(std::size_t i = 0; i < text.size() && 2 + i < reply.size(); i++)
    {
        reply[2 + i] = static_cast<uint8_t>(text[i]);
    }
    return reply;
}

// EC 30 and the table from byte 4; `table` gives table bytes by index.
inline std::vector<uint8_t> AuraConfigReply(const std::map<std::size_t, uint8_t>& table, uint8_t code = 0x30)
{
    std::vector<uint8_t> reply(AURA_REPORT_SIZE, 0);
    reply[0] = 0xEC;
    reply[1] = code;
    for(const auto& [index, value] : table)
    {
        reply[4 + index] = value;
    }
    return reply;
}

// A table of `addressable` headers, `fixed` board LEDs and `headers` RGB headers.
inline std::map<std::size_t, uint8_t> AuraTable(uint8_t addressable, uint8_t fixed = 0, uint8_t headers = 0)
{
    return {{0x02, addressable}, {0x1B, fixed}, {0x1D, headers}};
}

// Both replies, each answering its own request.
inline void QueueAuraReplies(const std::string& path, const std::vector<uint8_t>& firmware,
                             const std::vector<uint8_t>& table)
{
    FakeHid::QueueReplyAfter(path, FakeHid::Report::Read, Bytes("ec 82"), firmware);
    FakeHid::QueueReplyAfter(path, FakeHid::Report::Read, Bytes("ec b0"), table);
}

// The mode table of the Aura coolers' pump heads (RGBController_AuraCooler):
// name, value, flags, colours min/max/at start, colour mode, direction, speed
// min/max/value.
inline const ModeRow AURA_COOLER_MODES[] = {
    {"Direct", 0xFF, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
    {"Static", 0x01, 0x40, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 0, 0},
    {"Breathing", 0x02, 0x41, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 4, 0, 2},
    {"Flashing", 0x03, 0x41, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 4, 0, 2},
    {"Spectrum", 0x04, 0x01, 0, 0, 0, MODE_COLORS_NONE, 0, 4, 0, 2},
    {"Rainbow", 0x05, 0x03, 0, 0, 0, MODE_COLORS_NONE, 0, 4, 0, 2},
    {"Flash and Dash", 0x0A, 0x03, 0, 0, 0, MODE_COLORS_NONE, 0, 4, 0, 2},
};

// The modes with a speed also carry brightness 0-255 at 255, though none offers it.
inline void ExpectAuraCoolerModes(const std::vector<mode>& modes)
{
    ExpectModeRows(modes, AURA_COOLER_MODES);
    for(const mode& m : modes)
    {
        SCOPED_TRACE(m.name);
        bool has_speed = m.flags & MODE_FLAG_HAS_SPEED;
        EXPECT_EQ(m.brightness_min, 0u);
        EXPECT_EQ(m.brightness_max, has_speed ? 255u : 0u);
        EXPECT_EQ(m.brightness, has_speed ? 255u : 0u);
    }
}
