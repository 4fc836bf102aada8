#include "RGBController_MSIOptix.h"

#include "RGBControllerHelpers.h"

#include <algorithm>

namespace
{
constexpr uint32_t SPD = MODE_FLAG_HAS_SPEED;
constexpr uint32_t BRI = MODE_FLAG_HAS_BRIGHTNESS;
constexpr uint32_t MSC = MODE_FLAG_HAS_MODE_SPECIFIC_COLOR;
constexpr uint32_t PLC = MODE_FLAG_HAS_PER_LED_COLOR;

// One mode colour, fixed in number.
ModeSpec OneColor(const char* name, int32_t value, uint32_t flags)
{
    return {name, value, flags, MODE_COLORS_MODE_SPECIFIC, 0, 1, 1, 1};
}

ModeSpec NoColor(const char* name, int32_t value)
{
    return {name, value, BRI | SPD, MODE_COLORS_NONE};
}

const ModeSpec MODES[] = {
    {"Direct", 1, BRI | PLC, MODE_COLORS_PER_LED},
    OneColor("Static", 1, MSC | BRI),
    {"Off", 0, 0, MODE_COLORS_NONE},
    NoColor("Rainbow", 15),
    OneColor("Meteor", 7, MSC | BRI | SPD),
    OneColor("Stack", 8, MSC | BRI | SPD),
    // Stores one colour although no colour can be chosen.
    {"Breathing", 2, PLC | BRI | SPD, MODE_COLORS_PER_LED, 0, 0, 1, 0, true},
    OneColor("Flashing", 3, MSC | BRI | SPD),
    OneColor("Double Flashing", 4, MSC | BRI | SPD),
    OneColor("Lightning", 5, MSC | BRI | SPD),
    NoColor("Planetary", 16),
    NoColor("Double_Meteor", 17),
    OneColor("Energy", 18, MSC | BRI | SPD),
    NoColor("Blink", 19),
    NoColor("Clock", 20),
    NoColor("Color Pulse", 21),
    NoColor("Color Shift", 22),
    NoColor("Color Wave", 23),
    OneColor("Marquee", 24, MSC | BRI | SPD),
    NoColor("Rainbow Wave", 26),
    NoColor("Visor", 27),
};

const ModeRanges RANGES = {.speed = {0, 2, 0}, .brightness = {0, 100, 100}};
}

RGBController_MSIOptix::RGBController_MSIOptix(MSIOptixController* controller_ptr) : controller(controller_ptr)
{
    name        = controller->GetDeviceName();
    vendor      = "MSI";
    type        = DEVICE_TYPE_LEDSTRIP;
    description = "MSI Optix USB Device";
    location    = controller->GetDeviceLocation();
    serial      = controller->GetSerialString();

    AppendModes(modes, MODES, RANGES);
    for(mode& m : modes)
    {
        std::fill(m.colors.begin(), m.colors.end(), ToRGBColor(0xFF, 0, 0));
    }
    SetupFixedZones(*this, {{"Backside", ZONE_TYPE_LINEAR,
                             NumberedLEDs("LED ", static_cast<uint32_t>(MSIOptixController::LED_COUNT), 0)}});
}

RGBController_MSIOptix::~RGBController_MSIOptix()
{
    Shutdown();
    controller.reset();
}

void RGBController_MSIOptix::DeviceUpdateZoneLEDs(uint32_t)
{
    const mode* active = ActiveModeOf(*this);
    controller->SetDirect(colors, active ? static_cast<uint8_t>(active->brightness) : 0);
}

void RGBController_MSIOptix::DeviceUpdateLEDs()
{
    DeviceUpdateZoneLEDs(0);
}

void RGBController_MSIOptix::DeviceUpdateSingleLED(uint32_t led_idx)
{
    DeviceUpdateZoneLEDs(led_idx);
}

void RGBController_MSIOptix::DeviceUpdateMode()
{
    const mode* active = ActiveModeOf(*this);
    if(!active)
    {
        return;
    }
    const std::vector<rgb_color>& sent = (active->flags & MODE_FLAG_HAS_PER_LED_COLOR) ? colors : active->colors;
    controller->SetMode(sent, static_cast<uint8_t>(active->brightness), static_cast<uint8_t>(active->speed),
                        static_cast<uint8_t>(active->value), active->flags);
}
