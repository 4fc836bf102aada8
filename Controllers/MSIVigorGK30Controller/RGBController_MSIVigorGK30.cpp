#include "RGBController_MSIVigorGK30.h"

#include "RGBControllerHelpers.h"

namespace
{
constexpr uint32_t SAVE = MODE_FLAG_AUTOMATIC_SAVE;
constexpr uint32_t SPD  = MODE_FLAG_HAS_SPEED;
constexpr uint32_t BRI  = MODE_FLAG_HAS_BRIGHTNESS;
constexpr uint32_t DIR  = MODE_FLAG_HAS_DIRECTION_LR;
constexpr uint32_t MSC  = MODE_FLAG_HAS_MODE_SPECIFIC_COLOR;

// Mode-specific modes store one colour but let no colour be added or removed.
const ModeSpec MODES[] = {
    {"Custom", 0x70, SAVE | MODE_FLAG_HAS_PER_LED_COLOR | BRI, MODE_COLORS_PER_LED},
    {"Static", 0x10, SAVE | MSC | BRI, MODE_COLORS_MODE_SPECIFIC, 0, 0, 1, 0},
    {"Off", 0x00, SAVE, MODE_COLORS_NONE},
    {"Breathing", 0x20, SAVE | MODE_FLAG_HAS_RANDOM_COLOR | MSC | BRI | SPD, MODE_COLORS_MODE_SPECIFIC, 0, 0, 1, 0},
    {"Rainbow", 0x30, SAVE | BRI | DIR | SPD, MODE_COLORS_NONE, MODE_DIRECTION_LEFT},
    {"Meteor", 0x40, SAVE | BRI | DIR | SPD, MODE_COLORS_NONE, MODE_DIRECTION_LEFT},
    {"Ripple", 0x50, SAVE | BRI | SPD, MODE_COLORS_NONE},
    {"Dimming", 0x60, SAVE | MSC | BRI | SPD, MODE_COLORS_MODE_SPECIFIC, 0, 0, 1, 0},
};

const ModeRanges RANGES = {.speed = {1, 3, 1}, .brightness = {1, 3, 3}};
}

RGBController_MSIVigorGK30::RGBController_MSIVigorGK30(MSIVigorGK30Controller* controller_ptr)
    : controller(controller_ptr)
{
    name        = controller->GetDeviceName();
    vendor      = "MSI";
    type        = DEVICE_TYPE_KEYBOARD;
    description = "MSI VigorGK30 USB Device";
    location    = controller->GetDeviceLocation();
    serial      = controller->GetSerialString();

    AppendModes(modes, MODES, RANGES);
    SetupFixedZones(*this, {{"Keyboard", ZONE_TYPE_LINEAR,
                             NumberedLEDs("LED ", static_cast<uint32_t>(MSIVigorGK30Controller::LED_COUNT), 0)}});
}

RGBController_MSIVigorGK30::~RGBController_MSIVigorGK30()
{
    Shutdown();
    controller.reset();
}

// Every change sends the whole state.
void RGBController_MSIVigorGK30::DeviceUpdateSingleLED(uint32_t)
{
    const mode* active = ActiveModeOf(*this);
    if(!active)
    {
        return;
    }
    const std::vector<rgb_color>& sent = active->color_mode == MODE_COLORS_MODE_SPECIFIC ? active->colors : colors;
    controller->SetMode(sent, static_cast<uint8_t>(active->brightness), static_cast<uint8_t>(active->speed),
                        static_cast<uint8_t>(active->value), active->flags, active->color_mode,
                        static_cast<uint8_t>(active->direction));
}

void RGBController_MSIVigorGK30::DeviceUpdateLEDs()
{
    DeviceUpdateSingleLED(0);
}

void RGBController_MSIVigorGK30::DeviceUpdateZoneLEDs(uint32_t)
{
    DeviceUpdateSingleLED(0);
}

void RGBController_MSIVigorGK30::DeviceUpdateMode()
{
    DeviceUpdateLEDs();
}
