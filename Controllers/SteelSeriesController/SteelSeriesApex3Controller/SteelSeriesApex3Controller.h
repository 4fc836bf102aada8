#pragma once

// The zone-lit Apex 3 keyboards. Every report is an output report with report
// id 0; the keyboards never answer.

#include "Controllers/Common/HidReportDevice.h"
#include "RGBControllerTypes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class SteelSeriesApex3Controller : public HidFamilyController
{
public:
    virtual ~SteelSeriesApex3Controller() = default;

    // One colour per zone; `mode` is the adapter's mode value (0 Direct,
    // 1 Rainbow Wave).
    virtual void    SetColors(std::vector<rgb_color> colors, uint8_t mode, uint8_t brightness) = 0;
    virtual void    Save()                                                                     = 0;
    virtual uint8_t GetLEDCount()                                                              = 0;
    virtual uint8_t GetMaxBrightness()                                                         = 0;
    virtual bool    SupportsRainbowWave()                                                      = 0;
    virtual bool    SupportsSave()                                                             = 0;

    std::string GetLocation() const { return dev.Location(); }
    std::string GetSerial() { return dev.SerialString(); }

protected:
    SteelSeriesApex3Controller(hid_device* handle, const char* path, std::string name)
        : HidFamilyController(handle, path, std::move(name), "SteelSeriesApex3")
    {
    }
};

// Apex 3 TKL: 8 zones, a hardware rainbow wave, brightness 0-16.
class SteelSeriesApex8ZoneController : public SteelSeriesApex3Controller
{
public:
    SteelSeriesApex8ZoneController(hid_device* handle, const char* path, std::string name)
        : SteelSeriesApex3Controller(handle, path, std::move(name))
    {
    }

    void    SetColors(std::vector<rgb_color> colors, uint8_t mode, uint8_t brightness) override;
    void    Save() override {}
    uint8_t GetLEDCount() override { return 8; }
    uint8_t GetMaxBrightness() override { return 16; }
    bool    SupportsRainbowWave() override { return true; }
    bool    SupportsSave() override { return false; }

private:
    // The brightness last sent; none before the first report.
    std::optional<uint8_t> last_brightness;
};

// Apex 3: 10 zones, brightness 0-100, colours saved to the keyboard.
class SteelSeriesApexTZoneController : public SteelSeriesApex3Controller
{
public:
    SteelSeriesApexTZoneController(hid_device* handle, const char* path, std::string name)
        : SteelSeriesApex3Controller(handle, path, std::move(name))
    {
    }

    void    SetColors(std::vector<rgb_color> colors, uint8_t mode, uint8_t brightness) override;
    void    Save() override;
    uint8_t GetLEDCount() override { return 10; }
    uint8_t GetMaxBrightness() override { return 100; }
    bool    SupportsRainbowWave() override { return false; }
    bool    SupportsSave() override { return true; }
};
