#pragma once

// The per-key Apex keyboards (Apex 5, 7, 9, Pro and their TKL, mini and
// wireless kinds). Three protocol generations: 0 the original one, 1 the 2023
// wired one, 2 the 2023 wireless and Gen 3 one (also generation-1 keyboards
// on firmware 1.19.7 or later).

#include "SteelSeriesApexBaseController.h"

class SteelSeriesApexController : public SteelSeriesApexBaseController
{
public:
    SteelSeriesApexController(hid_device* handle, steelseries_type type, const char* path, uint16_t pid,
                              std::string name);
    // Hands the lighting back to the keyboard, then closes it.
    ~SteelSeriesApexController() override;

    std::string GetSerial() override;
    void        SetMode(uint8_t mode, std::vector<rgb_color> colors) override;
    void        SetLEDsDirect(std::vector<rgb_color> colors) override;
    bool        SupportsBrightness() override { return brightness_supported; }
    uint8_t     GetBrightness() override { return brightness; }
    void        SetBrightness(uint8_t level) override;

    int      GetGeneration() const { return generation; }
    uint32_t GetReportLength() const { return report_length; }

protected:
    int ProtocolGeneration() const override { return generation; }

private:
    void SelectProtocol();
    void SelectOnboardMode();
    void QueryBrightness();

    int      generation = 0;
    uint16_t pid;
    uint8_t  onboard_command = 0x3B;
    uint32_t report_length   = 643;
    bool     brightness_supported = false;
    uint8_t  brightness           = MAX_BRIGHTNESS;
};
