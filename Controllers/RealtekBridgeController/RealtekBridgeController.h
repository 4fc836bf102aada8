#pragma once

#include "RGBControllerTypes.h"
#include "Controllers/RealtekARGBController/RealtekHIDTunnel.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

// LEDs of the RTL9201, RTL9210 and RTL9220 storage bridges: one strip of up to
// 20 LEDs, per-LED frames or an uploaded table of colour frames per LED.
class RealtekBridgeController
{
public:
    static constexpr uint16_t USB_VID     = 0x0BDA;
    static constexpr uint16_t USAGE_PAGE  = 0xFF00;
    static constexpr uint16_t USAGE       = 0x0001;

    static constexpr int      MAX_LEDS    = 20;     // entries of the frame table
    static constexpr size_t   HEADER_SIZE = 64;
    static constexpr size_t   FRAME_SIZE  = 161;    // one table entry
    static constexpr size_t   FRAME_TABLE_SIZE = MAX_LEDS * FRAME_SIZE;
    static constexpr int      MAX_FRAMES  = 43;     // colour frames of one entry

    enum Effect : uint8_t
    {
        EFFECT_STATIC = 1,
        EFFECT_BLINK,
        EFFECT_BREATHING,
        EFFECT_SPECTRUM,
        EFFECT_SCROLL,
        EFFECT_RAINBOW_SCROLL,
        EFFECT_RUNNING_WATER,
        EFFECT_SLIDING,
        EFFECT_NEWTON_CRADLE,
        EFFECT_METEOR,
    };

    RealtekBridgeController(hid_device* dev, const hid_device_info& info);
    ~RealtekBridgeController();

    RealtekBridgeController(const RealtekBridgeController&)            = delete;
    RealtekBridgeController& operator=(const RealtekBridgeController&) = delete;

    uint8_t     Probe();
    std::string GetLocation();
    std::string GetManufacturer();
    std::string GetSerial();
    std::string GetDeviceName();
    std::string GetFirmwareVersion();

    // The header's count, bounded to the frame table (0-20).
    int         GetLEDCount();
    uint16_t    GetBrightnessWord();

    int         SetDirectControl(bool on);
    int         SetBrightness(uint16_t brightness_word);
    int         SetDirectColors(const std::vector<rgb_color>& colors, uint16_t brightness);
    int         SetMode(uint8_t effect, const std::vector<rgb_color>& colors, int32_t speed, uint16_t brightness);
    int         WriteFrameTable();

    std::vector<uint8_t> GetFrameTable();

private:
    int  SetDirectControlLocked(bool on);
    int  SetBrightnessLocked(uint16_t brightness_word);
    int  WriteFrameTableLocked();
    int  LEDCountLocked();
    // Fills the host table for one effect; false when the effect builds nothing.
    bool BuildEffect(uint8_t effect, rgb_color color, uint16_t period);

    uint8_t* Entry(int led) { return &frames[FRAME_SIZE * led]; }
    void     SetFrameColor(int led, int frame, rgb_color color);

    std::mutex                         lock;
    RealtekHIDTunnel                   tunnel;
    std::string                        path;
    std::wstring                       serial;
    std::wstring                       manufacturer;
    std::wstring                       product;
    std::array<uint8_t, HEADER_SIZE>   header{};
    std::vector<uint8_t>               frames;
    uint16_t                           last_direct_brightness = 0xFFFF;
    uint16_t                           last_mode_brightness   = 0xFFFF;
};

// Integer HSV to RGB (hue in degrees, saturation and value 0-255).
rgb_color RealtekBridgeHsvToRgb(uint32_t hue, uint8_t saturation, uint8_t value);
