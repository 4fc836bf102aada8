/*
 * Presents the keyboard as five single-LED zones and turns each colour update into one call that
 * carries all five areas. Zone, single-LED and mode updates end in the same full send, so the
 * order of AREAS, the order of `colors` and the argument order of SetColors must agree.
 */
#include "RGBController_SteelSeriesOldApex.h"

#include "RGBControllerHelpers.h"

#include <array>

namespace
{
constexpr int32_t DIRECT_VALUE = 8;
// In the order the report carries them.
const char* const AREAS[] = {"QWERTY", "TenKey", "FunctionKeys", "MXKeys", "Logo"};
constexpr std::size_t AREA_COUNT = std::size(AREAS);
}

RGBController_SteelSeriesOldApex::RGBController_SteelSeriesOldApex(SteelSeriesOldApexController* controller_ptr)
    : controller(controller_ptr)
{
    name        = controller->GetDeviceName();
    vendor      = "SteelSeries";
    type        = DEVICE_TYPE_KEYBOARD;
    description = "SteelSeries Old Apex Device";
    location    = controller->GetLocation();
    serial      = controller->GetSerial();

    modes.push_back(MakeDirectMode(DIRECT_VALUE));

    std::vector<FixedZoneSpec> specs;
    for(const char* area : AREAS)
    {
        led l;
        l.name = area;
        specs.push_back({area, ZONE_TYPE_LINEAR, {l}});
    }
    SetupFixedZones(*this, specs);
}

RGBController_SteelSeriesOldApex::~RGBController_SteelSeriesOldApex()
{
    // Shutdown runs while the protocol object still exists, because the update methods use it
    // without a null check.
    Shutdown();
    controller.reset();
}

void RGBController_SteelSeriesOldApex::DeviceUpdateLEDs()
{
    const mode*    m          = ActiveModeOf(*this);
    const uint32_t mode_value = m ? static_cast<uint32_t>(m->value) & 0xFF : 0;

    // Areas without a colour stay zero, which sends both black and mode 0 for them.
    std::array<uint32_t, AREA_COUNT> words{};
    // With mode value 8, a colour of 0x00332211 becomes the word 0x08332211: red 0x11, green 0x22,
    // blue 0x33 and the mode on top.
    for(std::size_t i = 0; i < AREA_COUNT && i < colors.size(); i++)
    {
        // rgb_color already holds red, green, blue from the low byte up.
        words[i] = (colors[i] & 0x00FFFFFF) | mode_value << 24;
    }
    controller->SetColors(words[0], words[1], words[2], words[3], words[4]);
}
