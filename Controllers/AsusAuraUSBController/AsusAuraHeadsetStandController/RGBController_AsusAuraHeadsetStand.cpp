/*
 * Presents a headset stand as an RGB device with a fixed mode list, an underglow zone and a logo
 * zone. The constructor reads the identity strings and the version from the stand, then sets up
 * modes and zones. Later updates turn the active mode into either a direct frame of all LEDs or
 * one effect report, and a save repeats that update before the save command.
 */
#include "RGBController_AsusAuraHeadsetStand.h"

#include "RGBControllerHelpers.h"

namespace
{
enum StandMode : int32_t
{
    // These values are the mode bytes of the effect report, except that Direct goes out through
    // SendDirect instead.
    STAND_DIRECT         = 0x00,
    STAND_STATIC         = 0x01,
    STAND_BREATHING      = 0x02,
    STAND_FLASHING       = 0x03,
    STAND_SPECTRUM_CYCLE = 0x04,
    STAND_RAINBOW_WAVE   = 0x05,
};

constexpr uint32_t UNDERGLOW_LEDS = 17;

constexpr uint32_t COLOR_EFFECT = MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_MODE_SPECIFIC_COLOR | MODE_FLAG_MANUAL_SAVE;
constexpr uint32_t CYCLE_EFFECT = MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_MANUAL_SAVE;

const ModeSpec MODES[] = {
    {"Direct", STAND_DIRECT, MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED},
    {"Static", STAND_STATIC, COLOR_EFFECT, MODE_COLORS_MODE_SPECIFIC},
    {"Breathing", STAND_BREATHING, COLOR_EFFECT | MODE_FLAG_HAS_SPEED, MODE_COLORS_MODE_SPECIFIC},
    {"Flashing", STAND_FLASHING, COLOR_EFFECT, MODE_COLORS_MODE_SPECIFIC},
    {"Spectrum Cycle", STAND_SPECTRUM_CYCLE, CYCLE_EFFECT, MODE_COLORS_NONE},
    {"Rainbow Wave", STAND_RAINBOW_WAVE, CYCLE_EFFECT, MODE_COLORS_NONE},
};

// The stand takes brightness 0-4 as it is, no scaling.
const ModeRanges RANGES = {.speed = {0, 255, 127}, .brightness = {0, 4, 4}};
}

RGBController_AuraHeadsetStand::RGBController_AuraHeadsetStand(AuraHeadsetStandController* controller_ptr)
    : controller(controller_ptr)
{
    name        = controller->GetDeviceName();
    vendor      = "ASUS";
    type        = DEVICE_TYPE_HEADSET_STAND;
    description = "ASUS Aura Headset Stand Device";
    version     = controller->GetVersion();
    location    = controller->GetDeviceLocation();
    serial      = controller->GetSerialString();

    AppendModes(modes, MODES, RANGES);

    // The 17 underglow LEDs and the logo add up to the controller's LED_COUNT of 18, so a full
    // colour list is sent without padding.
    SetupFixedZones(*this, {{"Underglow", ZONE_TYPE_LINEAR, NumberedLEDs("Underglow LED ", UNDERGLOW_LEDS, 0)},
                            {"Logo", ZONE_TYPE_SINGLE, {{"Logo LED", 0}}}});
}

RGBController_AuraHeadsetStand::~RGBController_AuraHeadsetStand()
{
    // Shutdown() comes first so that an update still under way finds the controller alive; the
    // reset then frees it.
    Shutdown();
    controller.reset();
}

void RGBController_AuraHeadsetStand::DeviceUpdateLEDs()
{
    controller->SendDirect(colors);
}

void RGBController_AuraHeadsetStand::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    // Without an active mode nothing is sent, and the stand keeps what it shows.
    if(!m)
    {
        return;
    }
    const auto value      = static_cast<uint8_t>(m->value);
    const auto brightness = static_cast<uint8_t>(m->brightness);
    switch(m->value)
    {
    case STAND_DIRECT:
        controller->SendDirect(colors);
        break;
    case STAND_STATIC:
    case STAND_BREATHING:
    case STAND_FLASHING:
    {
        rgb_color c     = ModeColorOrBlack(*m, 0);
        // Only Breathing runs at a speed.
        uint8_t   speed = m->value == STAND_BREATHING ? static_cast<uint8_t>(m->speed) : 0;
        controller->SendUpdate(value, static_cast<uint8_t>(RGBGetRValue(c)), static_cast<uint8_t>(RGBGetGValue(c)),
                               static_cast<uint8_t>(RGBGetBValue(c)), speed, brightness);
        break;
    }
    case STAND_SPECTRUM_CYCLE:
    case STAND_RAINBOW_WAVE:
        // These two effects take no colour from the user, so black fills the colour bytes.
        controller->SendUpdate(value, 0, 0, 0, static_cast<uint8_t>(m->speed), brightness);
        break;
    default:
        break;
    }
}

void RGBController_AuraHeadsetStand::DeviceSaveMode()
{
    // The stand gets the current settings right before the save command, even when the mode was
    // not applied earlier.
    DeviceUpdateMode();
    controller->SaveMode();
}
