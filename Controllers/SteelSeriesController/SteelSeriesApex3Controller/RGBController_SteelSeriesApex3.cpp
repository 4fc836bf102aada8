/*
 * Presents a keyboard's protocol object as an RGB device with a Direct mode and, where supported,
 * a Rainbow Wave mode. The constructor asks the controller for its identity, brightness limit,
 * features and LED count, and builds the modes and the single zone from the answers. Colour and
 * mode updates both end in one SetColors call carrying colours, mode value and brightness.
 */
#include "RGBController_SteelSeriesApex3.h"

#include "RGBControllerHelpers.h"

#include <algorithm>

namespace
{
constexpr int32_t DIRECT_VALUE       = 0;
constexpr int32_t RAINBOW_WAVE_VALUE = 1;

uint8_t ByteOf(uint32_t value)
{
    // Clamps instead of letting the cast wrap: 300 becomes 255, not 44.
    return static_cast<uint8_t>(std::min<uint32_t>(value, 0xFF));
}
}

RGBController_SteelSeriesApex3::RGBController_SteelSeriesApex3(SteelSeriesApex3Controller* controller_ptr)
    : controller(controller_ptr)
{
    name        = controller->GetDeviceName();
    vendor      = "SteelSeries";
    type        = DEVICE_TYPE_KEYBOARD;
    description = "SteelSeries Apex 3 Device";
    location    = controller->GetLocation();
    serial      = controller->GetSerial();

    const uint32_t max = controller->GetMaxBrightness();

    mode direct           = MakeDirectMode(DIRECT_VALUE);
    direct.flags          |= MODE_FLAG_HAS_BRIGHTNESS;
    if(controller->SupportsSave())
    {
        direct.flags |= MODE_FLAG_MANUAL_SAVE;
    }
    // The range comes from the keyboard, and the mode starts at its top.
    direct.brightness_max = max;
    direct.brightness     = max;
    modes.push_back(direct);

    if(controller->SupportsRainbowWave())
    {
        mode wave;
        wave.name           = "Rainbow Wave";
        wave.value          = RAINBOW_WAVE_VALUE;
        wave.flags          = MODE_FLAG_HAS_BRIGHTNESS;
        wave.brightness_max = max;
        wave.brightness     = max;
        wave.color_mode     = MODE_COLORS_NONE;
        modes.push_back(wave);
    }

    SetupFixedZones(*this, {{"Keyboard", ZONE_TYPE_LINEAR, NumberedLEDs("LED ", controller->GetLEDCount(), 0)}});
}

RGBController_SteelSeriesApex3::~RGBController_SteelSeriesApex3()
{
    // Updates must have stopped before the controller they use is destroyed.
    Shutdown();
    controller.reset();
}

void RGBController_SteelSeriesApex3::DeviceUpdateLEDs()
{
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        return;
    }
    controller->SetColors(colors, ByteOf(static_cast<uint32_t>(m->value)), ByteOf(m->brightness));
}

void RGBController_SteelSeriesApex3::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        return;
    }
    if(m->color_mode == MODE_COLORS_PER_LED)
    {
        DeviceUpdateLEDs();
        return;
    }
    // Rainbow Wave is given no colours, so the list is empty and the mode value 1 selects the
    // effect.
    controller->SetColors(m->colors, ByteOf(static_cast<uint32_t>(m->value)), ByteOf(m->brightness));
}

void RGBController_SteelSeriesApex3::DeviceSaveMode()
{
    controller->Save();
}
