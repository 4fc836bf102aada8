/*
 * Drives the card's lighting chip over I2C, one register byte at a time with a wait after each. A
 * zone's effect is written as a 16-byte block by SetZoneMode, and Apply then triggers it through a
 * separate register. The firmware text is read once, during construction, and is reduced to a
 * printable string or "Unknown".
 */
#include "ZotacBlackwellGPUController.h"

#include "Clock.h"
#include "LogManager.h"

#include <algorithm>

namespace
{
enum ZotacBlackwellRegister : uint8_t
{
    REG_APPLY      = 0x17,
    REG_ZONE_BLOCK = 0x20,    // 0x20-0x2F: one zone's effect
    REG_FIRMWARE   = 0xF0,
};

constexpr int       ZONE_BLOCK_BYTES       = 16;
constexpr uint8_t   FIRMWARE_BYTES         = 32;
constexpr long long REGISTER_WRITE_WAIT_MS = 3;    // the controller takes each byte this long
constexpr long long APPLY_WAIT_MS          = 10;

constexpr const char* UNKNOWN_FIRMWARE = "Unknown";

bool Printable(uint8_t c)
{
    return c >= 0x20 && c <= 0x7E;
}
}

// Keeps the text before the first zero byte, or the whole reply when there is none, and drops
// trailing 0xFF bytes and spaces. The bytes 'V', '1', 0xFF, ' ', 0 give "V1".
std::string ParseZotacBlackwellFirmware(std::span<const uint8_t> reply)
{
    auto end = std::find(reply.begin(), reply.end(), 0);
    while(end != reply.begin() && (*(end - 1) == 0xFF || *(end - 1) == ' '))
    {
        --end;
    }
    // An empty text, or one with an unprintable byte left inside it, is rejected as a whole rather
    // than shown in part.
    if(end == reply.begin() || !std::all_of(reply.begin(), end, Printable))
    {
        return UNKNOWN_FIRMWARE;
    }
    return std::string(reply.begin(), end);
}

ZotacBlackwellGPUController::ZotacBlackwellGPUController(i2c_smbus_interface* bus, uint8_t address, std::string name)
    : I2CCardChip(bus, address, std::move(name))
{
    ReadFirmwareVersion();
}

void ZotacBlackwellGPUController::ReadFirmwareVersion()
{
    // Set first, so that a failed or empty read leaves a usable text.
    firmware_version = UNKNOWN_FIRMWARE;
    uint8_t reply[FIRMWARE_BYTES] = {};
    int     received              = bus->read_i2c_block_data(address, REG_FIRMWARE, FIRMWARE_BYTES, reply);
    // The bus caps the count at the length asked for.
    if(received > 0)
    {
        firmware_version = ParseZotacBlackwellFirmware(std::span<const uint8_t>(reply, received));
    }
    LOG_INFO("[%s] Firmware version: %s", name.c_str(), firmware_version.c_str());
}

std::string ZotacBlackwellGPUController::GetFirmwareVersion() const
{
    return firmware_version;
}

// Fills registers 0x20 to 0x2F: zone in 0x21, mode in 0x22, first colour in 0x23 to 0x25, second
// in 0x26 to 0x28, then brightness, speed and direction in 0x29 to 0x2B. Apply must follow.
void ZotacBlackwellGPUController::SetZoneMode(uint8_t zone_idx, uint8_t mode, rgb_color color1, rgb_color color2,
                                              uint8_t brightness, uint8_t speed, bool direction_right)
{
    // 0x2C-0x2F stay 0; what they mean is not known.
    const uint8_t block[ZONE_BLOCK_BYTES] = {0x00,
                                             zone_idx,
                                             mode,
                                             static_cast<uint8_t>(RGBGetRValue(color1)),
                                             static_cast<uint8_t>(RGBGetGValue(color1)),
                                             static_cast<uint8_t>(RGBGetBValue(color1)),
                                             static_cast<uint8_t>(RGBGetRValue(color2)),
                                             static_cast<uint8_t>(RGBGetGValue(color2)),
                                             static_cast<uint8_t>(RGBGetBValue(color2)),
                                             brightness,
                                             speed,
                                             static_cast<uint8_t>(direction_right ? 1 : 0)};
    // All 16 bytes are written each time, so nothing from an earlier effect stays behind in the
    // block; the waits add up to 48 ms.
    for(int i = 0; i < ZONE_BLOCK_BYTES; i++)
    {
        WriteRegister(static_cast<uint8_t>(REG_ZONE_BLOCK + i), block[i]);
        Clock::SleepMs(REGISTER_WRITE_WAIT_MS);
    }
}

// Call it once the zone block is complete. It blocks for 10 ms, so the next zone's block does not
// start right behind the trigger.
void ZotacBlackwellGPUController::Apply()
{
    WriteRegister(REG_APPLY, 1);
    Clock::SleepMs(APPLY_WAIT_MS);
}
