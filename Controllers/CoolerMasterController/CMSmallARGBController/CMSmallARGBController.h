#pragma once

#include "Controllers/CoolerMasterController/CMHidReport.h"
#include "RGBControllerTypes.h"

#include <cstdint>
#include <string>

// The Cooler Master Small ARGB hub: one addressable header. It remembers the
// effect it last read from the hub or sent to it.
class CMSmallARGBController : public CMHid::Hub
{
public:
    // The direct code selects per-LED frames; the pass-through code hands the
    // header to the board's own ARGB signal.
    static constexpr uint8_t DIRECT_CODE       = 0xFE;
    static constexpr uint8_t PASS_THROUGH_CODE = 0xFF;
    // The firmware id the hub carries in its serial number string.
    static constexpr const char* SUPPORTED_FIRMWARE_ID = "A202104052336";
    static constexpr const char* UNSUPPORTED_VERSION   = "Unsupported";

    // Takes ownership of the handle and reads the hub's effect.
    CMSmallARGBController(hid_device* dev_handle, const char* path);

    // "0012" for the one supported firmware id, else UNSUPPORTED_VERSION.
    std::string GetFirmwareVersion();

    uint8_t GetMode() const { return mode; }
    uint8_t GetSpeed() const { return speed; }
    uint8_t GetLedRed() const { return red; }
    uint8_t GetLedGreen() const { return green; }
    uint8_t GetLedBlue() const { return blue; }
    uint8_t GetBrightness() const { return brightness; }
    bool    GetRandomColours() const { return random; }

    void SetLedCount(uint8_t port, uint32_t count);
    // Colours of `count` LEDs in a chain of reports; nothing for 0 LEDs.
    void SetLedsDirect(const rgb_color* colors, uint32_t count);
    void SetMode(uint8_t code, uint8_t speed, uint8_t brightness, rgb_color colour, bool random);

private:
    void ReadStatus();

    uint8_t         mode       = 0;
    uint8_t         speed      = 2;
    uint8_t         red        = 0;
    uint8_t         green      = 0;
    uint8_t         blue       = 0;
    uint8_t         brightness = 0;
    bool            random     = false;
};
