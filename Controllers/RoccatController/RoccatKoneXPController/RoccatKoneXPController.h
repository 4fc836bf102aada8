/*
 * Pairs a plain data structure for the stored lighting report with the controller that transfers
 * it. A default-constructed structure is already a complete mode that can be edited and passed to
 * SendMode, or it can be filled by GetMode first.
 */
#pragma once

#include "Controllers/RoccatController/RoccatHid.h"

#include <array>

// The protocol's image of report 6 (174 bytes).
struct RoccatKoneXPModeData
{
    static constexpr int LEDS = 20;

    // Goes to bytes 2 to 6, after the report number and length.
    std::array<uint8_t, 5>   header    = {0x00, 0x06, 0x06, 0x1F, 0x01};
    // Sent as ten 16-bit numbers, low byte first, in bytes 7 to 26.
    std::array<uint16_t, 10> values    = {8, 16, 24, 32, 64, 8, 16, 24, 32, 64};
    uint8_t                  flag      = 0;
    std::array<uint8_t, 2>   pre       = {0x00, 0x03};
    uint8_t                  effect    = 0x01;
    uint8_t                  speed     = 0x00;
    uint8_t                  brightness = 0xFF;
    std::array<uint8_t, 3>   post      = {0x0F, 0x00, 0x00};
    std::array<uint8_t, LEDS> lead     = {};
    std::array<uint8_t, LEDS> level    = {};
    std::array<rgb_color, LEDS> colors = {};
    std::array<uint8_t, LEDS> trail    = {};
    // Bytes 156 to 171; the eight elements not listed are zero.
    std::array<uint8_t, 16>  trailing  = {0x01, 0x64, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x80};

    RoccatKoneXPModeData();
};

class RoccatKoneXPController : public RoccatHidController
{
public:
    // There is no wait before the first poll, so the sleeps add up to at most 99 times 200 ms, or
    // 19.8 seconds.
    static constexpr int READY_POLLS   = 100;
    static constexpr int READY_WAIT_MS = 200;

    RoccatKoneXPController(hid_device* handle, const char* path, std::string name);

    std::string GetFirmwareVersion();
    uint8_t     GetActiveProfile();
    void        SetProfileToRead(uint8_t profile);
    void        WaitUntilReady();
    // False (data left at the defaults) when the read fails or is short.
    bool        GetMode(RoccatKoneXPModeData& data);
    void        SendMode(const RoccatKoneXPModeData& data);
    void        EnableDirect(bool on);
    void        SendDirect(const std::vector<rgb_color>& colors);

private:
    void LogFailure(const char* what);
};
