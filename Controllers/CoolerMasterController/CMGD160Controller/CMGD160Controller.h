#pragma once

#include "Controllers/CoolerMasterController/CMHidReport.h"
#include "RGBControllerTypes.h"

#include <cstdint>
#include <string>
#include <vector>

// The GD160 desk: two LED sections of up to 96 LEDs, each sent its own copy
// of every effect and colour report. Nothing is read back.
class CMGD160Controller : public CMHid::Hub
{
public:
    static constexpr std::size_t SECTION_LEDS = 96;

    // Sends the three initialisation reports.
    CMGD160Controller(hid_device* dev_handle, const hid_device_info& info, std::string name);

    // The serial number string, at most 128 characters.
    std::string GetSerialString();

    void SetDirectMode(uint8_t state);
    // `colour` points to red, green and blue.
    void SetMode(uint8_t code, uint8_t speed, uint8_t brightness, const uint8_t* colour);
    // The first 192 colours, section 1's first.
    void SetLedsDirect(const std::vector<rgb_color>& colours, uint8_t command, uint8_t flag, uint8_t brightness,
                       uint8_t state);

private:
    uint8_t direct_state = 0;
};
