#pragma once

// The wired Rival 3 (short reports, four hardware effects) and the Rival 5
// (64-byte feature reports, ten LEDs sent together).

#include "Controllers/SteelSeriesController/SteelSeriesMouseController.h"
#include "RGBControllerTypes.h"

#include <array>

class SteelSeriesRival3Controller : public SteelSeriesMouseController
{
public:
    SteelSeriesRival3Controller(hid_device* handle, steelseries_type model, const char* path, std::string name);

    steelseries_mouse GetMouseInfo() override;
    // The 2-byte answer read with a time-out; empty from a silent mouse.
    std::string       GetFirmwareVersion() override;
    void              SetLightEffect(uint8_t effect) override;
    void              SetColor(uint8_t zone, uint8_t red, uint8_t green, uint8_t blue, uint8_t brightness) override;
};

class SteelSeriesRival5Controller : public SteelSeriesMouseController
{
public:
    static constexpr std::size_t LED_COUNT = 10;

    SteelSeriesRival5Controller(hid_device* handle, steelseries_type model, const char* path, std::string name);

    void              Save() override;
    steelseries_mouse GetMouseInfo() override;
    std::string       GetFirmwareVersion() override;
    void              SetLightEffect(uint8_t effect) override;
    // Only stores the colour; SetColors sends them.
    void              SetColor(uint8_t zone, uint8_t red, uint8_t green, uint8_t blue, uint8_t brightness) override;

    void SetBrightness(uint8_t value);
    // The first LED_COUNT colours; further ones are not sent.
    void SetColors(const std::vector<rgb_color>& colors);
    void SetRainbow(bool enable);
    void SetReactive(bool enable, uint8_t red, uint8_t green, uint8_t blue);

private:
    std::array<std::array<uint8_t, 3>, LED_COUNT> color_buffer{};
    uint8_t                                       last_brightness = 0xFF;
};
