/*
 * Presents the TUF laptop keyboard as one zone with one LED and four modes. Every colour update,
 * whether for the device, a zone or an LED, ends in SendMode, which sends mode, colour and speed
 * in one call. Brightness travels separately, and only on a mode change.
 */
#include "RGBController_AsusTUFLaptopWMI.h"

#include "RGBControllerHelpers.h"

namespace
{
// Sent as the speed of a mode without one; it maps to the middle speed code.
constexpr uint8_t NO_SPEED = 235;

constexpr uint32_t STATIC_FLAGS = MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_PER_LED_COLOR | MODE_FLAG_MANUAL_SAVE;

// The number after each name is the mode value that SendMode passes on.
const ModeSpec MODES[] = {
    {"Static", 0, STATIC_FLAGS, MODE_COLORS_PER_LED},
    {"Breathing", 1, STATIC_FLAGS | MODE_FLAG_HAS_SPEED, MODE_COLORS_PER_LED},
    {"Color Cycle", 2, MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_MANUAL_SAVE, MODE_COLORS_NONE},
    {"Strobing", 10, STATIC_FLAGS, MODE_COLORS_PER_LED},
};

// Speeds run from 1 to 3 and brightness from 0 to 3, matching what the controller accepts.
const ModeRanges RANGES = {{1, 3, 2}, {0, 3, 3}};
}

RGBController_AsusTUFLaptopWMI::RGBController_AsusTUFLaptopWMI(AsusTUFLaptopController* controller_ptr)
    : controller(controller_ptr)
{
    name        = "ASUS TUF Laptop Keyboard";
    vendor      = "ASUS";
    type        = DEVICE_TYPE_LAPTOP;
    description = "WMI Device";
    location    = controller->Location();

    AppendModes(modes, MODES, RANGES);
    SetupFixedZones(*this, {{"Keyboard Backlight zone", ZONE_TYPE_SINGLE, {{"Keyboard Backlight LED", 0}}}});

    // The firmware keeps the level; read it once so the first mode change keeps it.
    mode& active = modes[active_mode];
    if(active.flags & MODE_FLAG_HAS_BRIGHTNESS)
    {
        active.brightness = controller->GetBrightness();
    }
}

RGBController_AsusTUFLaptopWMI::~RGBController_AsusTUFLaptopWMI()
{
    // Shutdown comes before the reset so that the controller still exists while it runs.
    Shutdown();
    controller.reset();
}

void RGBController_AsusTUFLaptopWMI::SendMode(bool save)
{
    const mode* m = ActiveModeOf(*this);
    // Without an active mode or a colour there is nothing to build the call from, so nothing is
    // sent.
    if(!m || colors.empty())
    {
        return;
    }
    // The single LED's colour stands for the whole keyboard. It is sent even for Color Cycle,
    // which takes no colour of its own.
    rgb_color c     = colors[0];
    uint8_t   speed = (m->flags & MODE_FLAG_HAS_SPEED) ? static_cast<uint8_t>(m->speed) : NO_SPEED;
    controller->SetMode(static_cast<uint8_t>(RGBGetRValue(c)), static_cast<uint8_t>(RGBGetGValue(c)),
                        static_cast<uint8_t>(RGBGetBValue(c)), static_cast<uint8_t>(m->value), speed, save);
}

void RGBController_AsusTUFLaptopWMI::DeviceUpdateLEDs()
{
    SendMode(false);
}

void RGBController_AsusTUFLaptopWMI::DeviceUpdateZoneLEDs(uint32_t)
{
    SendMode(false);
}

void RGBController_AsusTUFLaptopWMI::DeviceUpdateSingleLED(uint32_t)
{
    SendMode(false);
}

// Sends the brightness first and then the mode, without storing the mode in the firmware.
void RGBController_AsusTUFLaptopWMI::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    if(m && (m->flags & MODE_FLAG_HAS_BRIGHTNESS))
    {
        controller->SetBrightness(static_cast<uint8_t>(m->brightness));
    }
    SendMode(false);
}

// Sends the same call as an update but with the save flag set; the brightness is not sent again.
void RGBController_AsusTUFLaptopWMI::DeviceSaveMode()
{
    SendMode(true);
}
