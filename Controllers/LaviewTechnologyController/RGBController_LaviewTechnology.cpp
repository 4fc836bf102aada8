/*
 * Exposes the mouse as a single LED with nine modes. LED, zone and mode updates all lead to
 * DeviceUpdateMode, which gathers the active mode's settings and a colour, if that mode has one,
 * and sends them in one SetMode call.
 */
#include "RGBController_LaviewTechnology.h"

#include "RGBControllerHelpers.h"

namespace
{
constexpr uint32_t EFFECT_FLAGS   = MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_BRIGHTNESS;
// Position of the Breathing row in MODES, not its mode number, which is 4; reordering the table
// means changing this.
constexpr uint32_t BREATHING_IDX  = 5;

const ModeSpec MODES[] = {
    {"Custom", 1, MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED},
    {"Flashing", 2, EFFECT_FLAGS, MODE_COLORS_NONE},
    {"Chase", 17, EFFECT_FLAGS, MODE_COLORS_NONE},
    {"Wave", 20, EFFECT_FLAGS, MODE_COLORS_NONE},
    {"Spectrum Cycle", 6, EFFECT_FLAGS, MODE_COLORS_NONE},
    {"Breathing", 4, EFFECT_FLAGS | MODE_FLAG_HAS_MODE_SPECIFIC_COLOR, MODE_COLORS_MODE_SPECIFIC},
    {"Spectrum Breathing", 21, EFFECT_FLAGS, MODE_COLORS_NONE},
    {"Rainbow Wave", 16, EFFECT_FLAGS, MODE_COLORS_NONE},
    {"Off", 0, MODE_FLAG_AUTOMATIC_SAVE, MODE_COLORS_NONE},
};
const ModeRanges RANGES = {.speed = {1, 100, 50}, .brightness = {0, 100, 50}};
}

RGBController_LaviewTechnology::RGBController_LaviewTechnology(LaviewTechnologyController* controller_ptr)
    : controller(controller_ptr)
{
    name        = controller->GetName();
    vendor      = controller->GetManufacturer();
    type        = DEVICE_TYPE_MOUSE;
    description = "Glorious Device";
    location    = controller->GetLocation();
    serial      = controller->GetSerial();
    version     = controller->GetFirmwareVersion();

    AppendModes(modes, MODES, RANGES);
    // Needs the modes appended above; gives Breathing red as its starting colour.
    modes[BREATHING_IDX].colors = {ToRGBColor(0xFF, 0, 0)};

    SetupFixedZones(*this, {{"Mouse", ZONE_TYPE_SINGLE, {{"LED", 0}}}});
}

RGBController_LaviewTechnology::~RGBController_LaviewTechnology()
{
    // Runs while the controller still exists, ahead of the reset.
    Shutdown();
    controller.reset();
}

// The mouse takes its whole state in one report.
void RGBController_LaviewTechnology::DeviceUpdateLEDs()
{
    DeviceUpdateMode();
}

void RGBController_LaviewTechnology::DeviceUpdateZoneLEDs(uint32_t)
{
    DeviceUpdateMode();
}

void RGBController_LaviewTechnology::DeviceUpdateSingleLED(uint32_t)
{
    DeviceUpdateMode();
}

void RGBController_LaviewTechnology::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    // Without an active mode there are no settings to send, so the mouse keeps its state.
    if(!m)
    {
        return;
    }
    // Custom takes the LED's colour and Breathing the mode's own; for the rest this stays empty
    // and SetMode sends the palette. Red Breathing at brightness 50 puts 4 at offset 16, FF 00 00
    // from 17 and 50 at 56.
    std::optional<rgb_color> color;
    if(m->color_mode == MODE_COLORS_PER_LED && !colors.empty())
    {
        color = colors[0];
    }
    else if(m->color_mode == MODE_COLORS_MODE_SPECIFIC && !m->colors.empty())
    {
        color = m->colors[0];
    }
    controller->SetMode(static_cast<uint8_t>(m->value & 0xFF), static_cast<uint8_t>(m->brightness & 0xFF),
                        static_cast<uint8_t>(m->speed & 0xFF), color);
}
