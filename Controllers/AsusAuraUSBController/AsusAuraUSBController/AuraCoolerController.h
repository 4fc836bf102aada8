#pragma once

#include "AsusAuraUSBController.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

// The one effect of an Aura cooler's pump head, as its effect report carries it.
struct AuraCoolerEffect
{
    uint8_t   mode      = 0;
    uint8_t   speed     = 0;
    uint8_t   direction = 0;
    rgb_color color     = 0;
    bool operator==(const AuraCoolerEffect&) const = default;
};

// What the Aura coolers' pump heads share. The base's channel operations send
// nothing here: their adapter (RGBController_AuraCooler) calls the subclass's
// SetLEDsDirect and SetMode.
class AuraCoolerController : public AuraUSBController
{
public:
    // Throws as the base does when the configuration table cannot be read.
    using AuraUSBController::AuraUSBController;

    void SetChannelColors(uint8_t, const rgb_color*, uint32_t) override {}
    void SetChannelMode(uint8_t, uint8_t, uint8_t, uint8_t, uint8_t) override {}

protected:
    // Writes `report` unless `effect` is the one that went out last. One that
    // did not go out is sent again next time; nothing counts as sent before
    // the first.
    void SendEffect(const AuraCoolerEffect& effect, std::span<const uint8_t> report)
    {
        if(last_effect == effect)
        {
            return;
        }
        if(WriteReport(report) == static_cast<int>(REPORT_SIZE))
        {
            last_effect = effect;
        }
        else
        {
            last_effect.reset();
        }
    }

private:
    std::optional<AuraCoolerEffect> last_effect;
};
