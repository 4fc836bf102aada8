#pragma once

// VialRGB lighting of Vial-enabled QMK keyboards over VIA and Vial commands:
// 33-byte raw HID requests, 32-byte replies.

#include "RGBControllerTypes.h"

#include <hidapi/hidapi.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

using QMKLEDRecord = std::array<uint8_t, 6>;

// The hue byte of a colour as these keyboards take it: degrees x 256 / 360,
// truncated (a grey gives 0).
uint8_t QMKHueByte(int32_t degrees);

class QMKVialRGBController
{
public:
    static constexpr int REQUEST_SIZE = 33;
    static constexpr int REPLY_SIZE   = 32;
    static constexpr int TIMEOUT_MS   = 1000;
    // Effect ids end at 0xFFFF; a walk never takes more requests than that
    // many ids fill.
    static constexpr int MAX_EFFECT_REQUESTS = 0x10000 / 15 + 1;

    QMKVialRGBController(hid_device* dev, const std::string& path);
    ~QMKVialRGBController();
    QMKVialRGBController(const QMKVialRGBController&)            = delete;
    QMKVialRGBController& operator=(const QMKVialRGBController&) = delete;

    bool        IsRGBSupported() const { return rgb_supported; }
    std::string GetLocation() const { return "HID: " + location; }
    std::string GetName() const { return name; }
    std::string GetVendorString() const { return vendor; }
    std::string GetSerialString() const { return serial; }
    std::string GetVersionString() const;

    size_t       GetSupportedEffectCount() const { return effects.size(); }
    uint16_t     GetSupportedEffect(size_t i) const { return i < effects.size() ? effects[i] : 0; }
    uint16_t     GetLEDCount() const { return led_count; }
    uint16_t     GetKeycode(size_t i) const { return i < keycodes.size() ? keycodes[i] : 0; }
    QMKLEDRecord GetLEDInfo(size_t i) const { return i < led_info.size() ? led_info[i] : QMKLEDRecord{}; }

    // False (all zero) when the keyboard does not answer.
    bool GetMode(uint16_t& effect, uint8_t& speed, uint8_t& hue, uint8_t& saturation, uint8_t& value);
    void SetMode(uint16_t effect, uint8_t speed, uint8_t hue, uint8_t saturation, uint8_t value);
    void SetLEDs(uint16_t count, const rgb_color* colors);

private:
    // One request and its reply; false when no reply came (a time-out or an error).
    bool Exchange(std::initializer_list<uint8_t> request, uint8_t* reply);
    bool Identify();

    hid_device*               dev;
    std::array<uint8_t, 8>    uid{};
    std::vector<uint16_t>     keycodes;
    std::vector<QMKLEDRecord> led_info;
    std::string               location;
    std::string               name;
    uint16_t                  led_count = 0;
    std::string               serial;
    bool                      rgb_supported = false;
    std::vector<uint16_t>     effects;
    std::string               vendor;
    uint16_t                  via_version     = 0;
    uint32_t                  vial_version    = 0;
    uint16_t                  vialrgb_version = 0;
    uint8_t                   vial_flags      = 0;
};
