/*
 * Presents one memory module as an RGB device with a single linear zone, a Direct mode where the
 * protocol allows it, and the module's own effects. DeviceUpdateMode turns the active mode into an
 * effect command, while the LED updates all hand the full colour list to the controller. The mode
 * sent last decides which way those colours travel, so a mode change has to reach the controller
 * before the colours meant for it.
 */
#include "RGBController_CorsairDRAM.h"

#include "Clock.h"
#include "Controllers/Common/I2CHelpers.h"
#include "RGBControllerHelpers.h"

namespace
{
constexpr uint32_t AUTO_SAVE    = MODE_FLAG_AUTOMATIC_SAVE;
constexpr uint32_t SPEED_COLORS = MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_MODE_SPECIFIC_COLOR
                                | MODE_FLAG_HAS_RANDOM_COLOR | AUTO_SAVE;

// Two-colour effects take exactly two; no effect has the value 0x02.
const ModeSpec EFFECT_MODES[] = {
    {"Custom", 0x10, MODE_FLAG_HAS_PER_LED_COLOR | AUTO_SAVE, MODE_COLORS_PER_LED},
    {"Color Shift", 0x00, SPEED_COLORS, MODE_COLORS_MODE_SPECIFIC, 0, 2, 2, 2},
    {"Color Pulse", 0x01, SPEED_COLORS, MODE_COLORS_MODE_SPECIFIC, 0, 2, 2, 2},
    {"Rainbow Wave", 0x03, MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_DIRECTION_LR | MODE_FLAG_HAS_DIRECTION_UD | AUTO_SAVE,
     MODE_COLORS_NONE, MODE_DIRECTION_DOWN},
    {"Color Wave", 0x04, SPEED_COLORS | MODE_FLAG_HAS_DIRECTION_LR | MODE_FLAG_HAS_DIRECTION_UD,
     MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_DOWN, 2, 2, 2},
    {"Visor", 0x05, SPEED_COLORS | MODE_FLAG_HAS_DIRECTION_HV, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_VERTICAL, 2, 2, 2},
    {"Rain", 0x06, SPEED_COLORS | MODE_FLAG_HAS_DIRECTION_UD, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_DOWN, 2, 2, 2},
    {"Marquee", 0x07, MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_MODE_SPECIFIC_COLOR | AUTO_SAVE,
     MODE_COLORS_MODE_SPECIFIC},
    {"Rainbow", 0x08, MODE_FLAG_HAS_SPEED | AUTO_SAVE, MODE_COLORS_NONE},
    {"Sequential", 0x09, SPEED_COLORS | MODE_FLAG_HAS_DIRECTION_UD, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_DOWN},
};

const ModeRanges RANGES = {.speed = {0, 2, 0}, .brightness = {0, 255, 255}};

// The module settles on a new effect before it takes colours.
constexpr long long MODE_SETTLE_MS = 15;

// Horizontal shares its code with right and vertical with down. Any value not listed gives 0, the
// same as up.
uint8_t DirectionCode(uint32_t direction)
{
    switch(direction)
    {
    case MODE_DIRECTION_LEFT:       return 2;
    case MODE_DIRECTION_RIGHT:      return 3;
    case MODE_DIRECTION_UP:         return 0;
    case MODE_DIRECTION_DOWN:       return 1;
    case MODE_DIRECTION_HORIZONTAL: return 3;
    case MODE_DIRECTION_VERTICAL:   return 1;
    default:                        return 0;
    }
}
}

RGBController_CorsairDRAM::RGBController_CorsairDRAM(CorsairDRAMController* controller_ptr) : controller(controller_ptr)
{
    name        = controller->GetDeviceName();
    vendor      = "Corsair";
    type        = DEVICE_TYPE_DRAM;
    description = "Corsair DRAM RGB Device";
    location    = controller->GetDeviceLocation();
    version     = controller->GetDeviceVersion();

    // Direct goes in first, so the active mode 0 set below is Direct on protocol 4 and up. Older
    // modules start on the table's first entry, "Custom".
    if(controller->GetProtocolVersion() >= CorsairDRAMController::DIRECT_MIN_PROTOCOL)
    {
        modes.push_back(MakeDirectMode(CorsairDRAMController::DIRECT_MODE));
    }
    AppendModes(modes, EFFECT_MODES, RANGES);
    active_mode = 0;

    SetupZones();
}

RGBController_CorsairDRAM::~RGBController_CorsairDRAM()
{
    // The update methods use the controller, so it is freed only after Shutdown.
    Shutdown();
    controller.reset();
}

void RGBController_CorsairDRAM::SetupZones()
{
    const uint32_t count = controller->GetModelLedCount();
    SetupFixedZones(*this, {{"Corsair DRAM", ZONE_TYPE_LINEAR, NumberedLEDs("Corsair DRAM LED ", count, 0)}});
}

void RGBController_CorsairDRAM::DeviceUpdateLEDs()
{
    // The controller's frames carry every LED of the module, so zone and single-LED updates also
    // end here and send the full list.
    controller->SetLEDColors(colors);
}

void RGBController_CorsairDRAM::DeviceUpdateZoneLEDs(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_CorsairDRAM::DeviceUpdateSingleLED(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_CorsairDRAM::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        return;
    }
    // Colours the mode does not supply stay zero: both for random or colourless modes, the second
    // when the mode holds a single colour.
    uint8_t color1[3] = {};
    uint8_t color2[3] = {};
    if(m->color_mode == MODE_COLORS_MODE_SPECIFIC && !m->colors.empty())
    {
        PutRGB(color1, m->colors[0]);
        if(m->colors.size() == 2)
        {
            PutRGB(color2, m->colors[1]);
        }
    }
    // SetEffect sets the same flag again from the mode value, so that value has the last word.
    controller->SetDirect(m->name == "Direct");
    controller->SetEffect(static_cast<uint8_t>(m->value), static_cast<uint8_t>(m->speed), DirectionCode(m->direction),
                          m->color_mode == MODE_COLORS_RANDOM, static_cast<uint8_t>(m->brightness), color1[0],
                          color1[1], color1[2], color2[0], color2[1], color2[2]);
    Clock::SleepMs(MODE_SETTLE_MS);
}
