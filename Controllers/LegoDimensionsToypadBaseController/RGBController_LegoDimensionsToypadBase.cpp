#include "RGBController_LegoDimensionsToypadBase.h"

#include "RGBControllerHelpers.h"

namespace
{
using Toypad = LegoDimensionsToypadBaseController;

// The base's effects address every pad at once.
constexpr uint8_t ALL_PADS = 0;

const ModeSpec MODES[] = {
    {"Direct", 0, MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED},
    {"Flash", Toypad::CMD_FLASH, MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_MODE_SPECIFIC_COLOR, MODE_COLORS_MODE_SPECIFIC},
    {"Fade", Toypad::CMD_FADE, MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_MODE_SPECIFIC_COLOR, MODE_COLORS_MODE_SPECIFIC},
};
const ModeRanges RANGES = {.speed = {0, 255, 127}};
}

RGBController_LegoDimensionsToypadBase::RGBController_LegoDimensionsToypadBase(Toypad* controller_ptr)
    : controller(controller_ptr)
{
    name        = controller->GetDeviceName();
    vendor      = "Logic3";
    type        = DEVICE_TYPE_LEDSTRIP;
    description = "Lego Dimensions Toypad Base";
    location    = controller->GetDeviceLocation();
    serial      = controller->GetSerialString();

    AppendModes(modes, MODES, RANGES);
    // Zone i is pad i + 1.
    SetupFixedZones(*this, {{"Center", ZONE_TYPE_LINEAR, {{"LED", 0}}},
                            {"Left", ZONE_TYPE_LINEAR, {{"LED", 0}}},
                            {"Right", ZONE_TYPE_LINEAR, {{"LED", 0}}}});
}

RGBController_LegoDimensionsToypadBase::~RGBController_LegoDimensionsToypadBase()
{
    Shutdown();
    controller.reset();
}

void RGBController_LegoDimensionsToypadBase::DeviceUpdateLEDs()
{
    for(uint32_t zone_idx = 0; zone_idx < zones.size(); zone_idx++)
    {
        DeviceUpdateZoneLEDs(zone_idx);
    }
}

void RGBController_LegoDimensionsToypadBase::DeviceUpdateZoneLEDs(uint32_t zone_idx)
{
    if(zone_idx >= zones.size() || !zones[zone_idx].colors)
    {
        return;
    }
    controller->SetPadColor(static_cast<uint8_t>(zone_idx + 1), zones[zone_idx].colors[0]);
}

// LED i is the one LED of zone i.
void RGBController_LegoDimensionsToypadBase::DeviceUpdateSingleLED(uint32_t led_idx)
{
    DeviceUpdateZoneLEDs(led_idx);
}

void RGBController_LegoDimensionsToypadBase::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    if(!m || m->color_mode != MODE_COLORS_MODE_SPECIFIC)
    {
        return;
    }
    controller->SetMode(ALL_PADS, static_cast<uint8_t>(m->value & 0xFF), static_cast<uint8_t>(m->speed & 0xFF),
                        m->colors.empty() ? ToRGBColor(0, 0, 0) : m->colors[0]);
}
