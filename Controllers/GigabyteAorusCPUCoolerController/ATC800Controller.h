#pragma once

#include "Controllers/Common/HidReportDevice.h"
#include "RGBControllerTypes.h"

#include <array>
#include <cstdint>
#include <string>

// What one zone's effect is sent with.
struct ATC800ModeParams
{
    std::array<rgb_color, 8> colors      = {};
    uint8_t                  color_count = 0;
    uint8_t                  speed       = 0;
    uint8_t                  brightness  = 0;
};

// The AORUS ATC800 cooler's "Fan" and "Top" lighting: every change is a short
// run of 9-byte feature reports ending in a fixed trailer. Nothing is read back.
class ATC800Controller : public HidFamilyController
{
public:
    enum Zone : uint8_t
    {
        ZONE_FAN = 0,
        ZONE_TOP = 1,
    };

    enum Mode : uint8_t
    {
        MODE_OFF             = 0,
        MODE_CUSTOM          = 1,
        MODE_BREATHING       = 2,
        MODE_SPECTRUM_CYCLE  = 3,
        MODE_FLASHING        = 4,
        MODE_DOUBLE_FLASHING = 5,
        MODE_GRADIENT        = 6,
        MODE_COLOR_SHIFT     = 7,
        MODE_RAINBOW_WAVE    = 8,
        MODE_RADIATE         = 9,
        MODE_RAINBOW_LOOP    = 10,
        MODE_TRICOLOR        = 11,
    };

    // Single-colour report ids.
    enum SingleColor : uint8_t
    {
        SINGLE_BC = 0xBC,
        SINGLE_CD = 0xCD,
    };

    ATC800Controller(hid_device* handle, const char* path, std::string name);

    // One zone's effect; nothing for a mode above 11.
    void SendCoolerMode(uint8_t zone, uint8_t mode, const ATC800ModeParams& params);

    void SendPrefix();
    void SendModeHeader(uint8_t mode, uint8_t p3, uint8_t p4, uint8_t p5, uint8_t p6);
    // x 0..3 picks report B0..B3.
    void SendColorPair(uint8_t x, uint8_t mode, uint8_t r1, uint8_t g1, uint8_t b1, uint8_t r2, uint8_t g2, uint8_t b2);
    void SendSingleColor(uint8_t c, uint8_t r, uint8_t g, uint8_t b);
    void SendTrailer();

private:
    void SendPair(uint8_t x, uint8_t mode, rgb_color first, rgb_color second);
    // B0..B3 each with the same colour in both halves.
    void SendFourPairs(uint8_t mode, rgb_color color);
    // B0..B3 with c0..c7.
    void SendEightColors(uint8_t mode, const ATC800ModeParams& params);
    void Send(const std::array<uint8_t, 9>& report);
};
