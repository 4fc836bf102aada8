#pragma once

// The Arctis Nova 3 headset: one hardware effect per ear cup, each sent as
// an effect report, an apply report and a save report.

#include "Controllers/SteelSeriesController/SteelSeriesHidReports.h"
#include "RGBControllerTypes.h"

class SteelSeriesArctisNova3Controller : public SteelSeriesHidController
{
public:
    SteelSeriesArctisNova3Controller(hid_device* handle, const char* path, std::string name);

    // `led` is 0 (right ear cup) or 1 (left).
    void SetOff(uint8_t led);
    void SetDirect(uint8_t led, rgb_color color);
    void SetBreathe(uint8_t led, rgb_color color, uint8_t speed);
    void SetColorShiftRainbow(uint8_t led, uint8_t speed);
    void SetColorShiftHeatOrange(uint8_t led, uint8_t speed);
    void SetColorShiftFrostBlue(uint8_t led, uint8_t speed);
    void Save(uint8_t led);

private:
    // The effect report, then apply and save.
    void SendEffect(uint8_t led, uint16_t period, std::array<uint8_t, 3> base,
                    std::span<const SteelSeriesColorStop> stops, bool direct = false);
    void SendApply(uint8_t led, uint8_t state);
};
