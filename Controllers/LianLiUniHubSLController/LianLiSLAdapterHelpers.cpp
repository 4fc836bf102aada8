#include "LianLiSLAdapterHelpers.h"

#include <string>
#include <vector>

void SetupLianLiSLChannelZones(RGBController& device, uint32_t channels, uint32_t leds_max)
{
    std::vector<LinearZoneSpec> specs;
    for(uint32_t channel = 0; channel < channels; channel++)
    {
        specs.push_back({.name = "Channel " + std::to_string(channel + 1), .leds_max = leds_max, .led_value = channel});
    }
    SetupLinearZones(device, specs);
}
