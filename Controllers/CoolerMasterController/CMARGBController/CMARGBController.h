#pragma once

#include "Controllers/CoolerMasterController/CMHidReport.h"
#include "RGBControllerTypes.h"

#include <cstdint>
#include <string>

// The ARGB controller's five channels: four addressable headers (0-3) and the
// RGB header (4).
enum CMARGBChannel : uint8_t
{
    CM_ARGB_CHANNEL_HEADER_1   = 0,
    CM_ARGB_CHANNEL_HEADER_2   = 1,
    CM_ARGB_CHANNEL_HEADER_3   = 2,
    CM_ARGB_CHANNEL_HEADER_4   = 3,
    CM_ARGB_CHANNEL_RGB_HEADER = 4,
    CM_ARGB_CHANNEL_COUNT      = 5,
};

// Effect codes with a path of their own; every other code is a plain effect.
enum CMARGBEffectCode : uint8_t
{
    CM_ARGB_EFFECT_DIRECT      = 0xFE,
    CM_ARGB_EFFECT_PASSTHROUGH = 0xFF,
};

// The port byte that addresses each channel in the count, status and effect
// reports.
inline constexpr uint8_t CMARGBPortMask[CM_ARGB_CHANNEL_COUNT] = {0x01, 0x02, 0x04, 0x08, 0xFE};

// Cooler Master ARGB controller (2516:1011): 65-byte output reports, one
// status reply. Holds no lighting state: every report is built from its
// arguments.
class CMARGBController : public CMHid::Hub
{
public:
    static constexpr const char* UNSUPPORTED_FIRMWARE = "Unsupported";

    // Takes ownership of the handle; reads the manufacturer and product
    // strings and sends nothing.
    CMARGBController(hid_device* handle, const char* path);

    // The firmware version the serial string stands for, UNSUPPORTED_FIRMWARE
    // for any other (an empty one included).
    std::string GetFirmwareVersion();

    // Asks a channel for its effect. False, outputs untouched, when the
    // channel does not exist or the reply is missing or too short to hold
    // the fields.
    bool GetStatus(uint8_t channel, uint8_t& mode, uint8_t& speed, uint8_t& brightness, bool& random,
                   uint8_t& red, uint8_t& green, uint8_t& blue);
    void SetLedCount(uint8_t channel, uint8_t count);
    // One chain of reports carrying count colours; nothing for 0 LEDs.
    void SetLedsDirect(uint8_t channel, const rgb_color* colors, uint32_t count);
    void SetMode(uint8_t channel, uint8_t mode, uint8_t speed, uint8_t brightness, bool random, uint8_t red,
                 uint8_t green, uint8_t blue);
};

