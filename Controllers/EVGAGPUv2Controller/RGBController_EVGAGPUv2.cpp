/*
 * Exposes the card as one zone with one LED and five modes. The constructor builds the modes from
 * a table, then overlays what the card reports: mode, both colours, speed and brightness.
 * Afterwards, updates flow the other way, with the LED colour serving the per-LED mode and the
 * mode's own colour list serving breathing and flashing. Saving is a separate step.
 */
#include "RGBController_EVGAGPUv2.h"

#include "Controllers/Common/I2CHelpers.h"
#include "RGBControllerHelpers.h"

namespace
{
using Controller = EVGAGPUv2Controller;

// min is the slow or dim end and may be the larger number, as in the speed ranges 125 to 25. A
// default Range, all zeros, goes with modes that lack the setting.
struct Range
{
    uint32_t min   = 0;
    uint32_t max   = 0;
    uint32_t start = 0;
};

// One row of the mode table. colors_min and colors_max bound the mode's colour list, while
// color_slots is the number of entries it starts with.
struct EVGATuringMode
{
    const char* name;
    uint8_t     value;
    uint32_t    flags;
    Range       speed;
    Range       brightness;
    uint32_t    colors_min;
    uint32_t    colors_max;
    uint32_t    color_mode;
    uint32_t    color_slots;
};

constexpr Range    PERCENT     = {1, 100, 100};
constexpr uint32_t PULSE_FLAGS = MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_MODE_SPECIFIC_COLOR | MODE_FLAG_MANUAL_SAVE;

// The card's speed counts down: the first value is the slowest.
const EVGATuringMode EVGA_TURING_MODES[] = {
    {"Off", Controller::MODE_OFF, 0, {}, {}, 0, 0, MODE_COLORS_NONE, 0},
    {"Direct", Controller::MODE_STATIC,
     MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_PER_LED_COLOR | MODE_FLAG_MANUAL_SAVE, {}, PERCENT, 1, 1,
     MODE_COLORS_PER_LED, 0},
    {"Spectrum Cycle", Controller::MODE_SPECTRUM_CYCLE, MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_MANUAL_SAVE, {}, PERCENT,
     0, 0, MODE_COLORS_NONE, 0},
    {"Breathing", Controller::MODE_BREATHING, PULSE_FLAGS, {125, 25, 75}, PERCENT, 1, 2, MODE_COLORS_MODE_SPECIFIC, 1},
    {"Flashing", Controller::MODE_FLASHING, PULSE_FLAGS, {250, 50, 150}, PERCENT, 1, 2, MODE_COLORS_MODE_SPECIFIC, 1},
};

mode MakeTuringMode(const EVGATuringMode& row)
{
    mode m;
    m.name           = row.name;
    m.value          = row.value;
    m.flags          = row.flags;
    m.speed_min      = row.speed.min;
    m.speed_max      = row.speed.max;
    m.speed          = row.speed.start;
    m.brightness_min = row.brightness.min;
    m.brightness_max = row.brightness.max;
    m.brightness     = row.brightness.start;
    m.colors_min     = row.colors_min;
    m.colors_max     = row.colors_max;
    m.color_mode     = row.color_mode;
    // The slots start black; the constructor replaces them with the card's colours for breathing
    // and flashing.
    m.colors.assign(row.color_slots, 0);
    return m;
}
}

RGBController_EVGAGPUv2::RGBController_EVGAGPUv2(EVGAGPUv2Controller* controller_ptr)
    : I2CCardAdapter(controller_ptr, "EVGA", "EVGA Turing RGB GPU Device")
{
    for(const EVGATuringMode& row : EVGA_TURING_MODES)
    {
        modes.push_back(MakeTuringMode(row));
    }
    // Must precede the write to colors[0] below, which needs the LED to exist.
    SetupZones();

    active_mode = ModeIndexOfValue(modes, controller->GetMode(), 0);

    colors[0]         = controller->GetColorA();
    const rgb_color b = controller->GetColorB();
    for(mode& m : modes)
    {
        if(m.value != Controller::MODE_BREATHING && m.value != Controller::MODE_FLASHING)
        {
            continue;
        }
        m.colors.assign(1, colors[0]);
        // A black second colour counts as absent and leaves a one-entry list. DeviceUpdateMode
        // turns such a list back into b = 0, so the state survives a round trip.
        if(b != 0)
        {
            m.colors.push_back(b);
        }
    }

    // Only the active mode takes the card's speed and brightness; the others keep their starting
    // values from the table.
    modes[active_mode].speed      = controller->GetSpeed();
    modes[active_mode].brightness = controller->GetBrightness();
}

RGBController_EVGAGPUv2::~RGBController_EVGAGPUv2()
{
    Shutdown();
}

void RGBController_EVGAGPUv2::SetupZones()
{
    SetupFixedZones(*this, {{"GPU Zone", ZONE_TYPE_SINGLE, {{"GPU LED", 0}}}});
}

void RGBController_EVGAGPUv2::DeviceUpdateLEDs()
{
    const mode* active = ActiveModeOf(*this);
    if(active == nullptr || colors.empty())
    {
        return;
    }
    controller->SetColor(colors[0], 0, LowByte(static_cast<int>(active->brightness)));
}

void RGBController_EVGAGPUv2::DeviceUpdateMode()
{
    const mode* active = ActiveModeOf(*this);
    if(active == nullptr || colors.empty())
    {
        return;
    }
    // Default for modes without a colour list of their own: the LED colour and no second colour.
    rgb_color a = colors[0];
    rgb_color b = 0;
    if(active->color_mode == MODE_COLORS_MODE_SPECIFIC)
    {
        a = ModeColorOrBlack(*active, 0);
        // The second entry may be missing, since these modes accept one or two colours.
        b = active->colors.size() == 2 ? active->colors[1] : 0;
    }
    // Speed is passed unscaled and wider than a byte because the controller multiplies it by ten:
    // 250 goes out as 2500.
    controller->SetMode(LowByte(active->value), a, b, static_cast<uint16_t>(active->speed),
                        LowByte(static_cast<int>(active->brightness)));
}

void RGBController_EVGAGPUv2::DeviceSaveMode()
{
    controller->SaveSettings();
}
