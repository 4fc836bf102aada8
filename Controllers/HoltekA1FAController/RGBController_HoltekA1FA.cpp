/*
 * Presents the mousemat as one zone with one LED and answers every kind of update with one full
 * report. The zone and single-LED hooks forward to DeviceUpdateLEDs, which sends the active mode,
 * its speed and colors[0]. DeviceUpdateMode first carries the colour list between Static and
 * Breathing, using previous_mode, and then sends the same way.
 */
#include "RGBController_HoltekA1FA.h"

#include "RGBControllerHelpers.h"

#include <algorithm>

namespace
{
constexpr uint8_t  BYTE3_VALUE   = 0x20;    // meaning unknown; the mat always gets it
constexpr uint32_t COLOR_SLOTS   = 7;
// Modes below this index (Static, Breathing) share their colour list.
constexpr int      COLOR_MODES   = 2;

const ModeSpec MODES[] = {
    {"Static", 0, MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED},
    {"Breathing", 1, MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_PER_LED_COLOR | MODE_FLAG_HAS_RANDOM_COLOR,
     MODE_COLORS_PER_LED},
    {"Neon", 2, MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_BRIGHTNESS, MODE_COLORS_NONE},
    {"Rainbow", 3, MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_BRIGHTNESS, MODE_COLORS_NONE},
};
const ModeRanges RANGES = {.speed = {0, 5, 3}};
}

RGBController_HoltekA1FA::RGBController_HoltekA1FA(HoltekA1FAController* controller_ptr) : controller(controller_ptr)
{
    name        = controller->GetDeviceName();
    vendor      = "Holtek";
    type        = DEVICE_TYPE_MOUSEMAT;
    description = "Holtek Mousemat Device";
    location    = controller->GetDeviceLocation();
    serial      = controller->GetSerialString();

    AppendModes(modes, MODES, RANGES);
    // Indexing from 0 relies on MODES listing Static and Breathing first. The lists get their full
    // seven entries here because the carry-over in DeviceUpdateMode overwrites elements and does
    // not grow the vector.
    for(int i = 0; i < COLOR_MODES; i++)
    {
        modes[i].colors_min = 1;
        modes[i].colors_max = COLOR_SLOTS;
        modes[i].colors.assign(COLOR_SLOTS, 0);
    }

    SetupFixedZones(*this, {{"Mousemat", ZONE_TYPE_SINGLE, {{"Mousemat", 0}}}});
}

RGBController_HoltekA1FA::~RGBController_HoltekA1FA()
{
    // Must come before the reset: the update hooks use controller without a null check, so none
    // may run once it is gone.
    Shutdown();
    controller.reset();
}

void RGBController_HoltekA1FA::DeviceUpdateLEDs()
{
    const mode* m = ActiveModeOf(*this);
    // The report needs both a valid mode and colors[0], so without either nothing is sent.
    if(!m || colors.empty())
    {
        return;
    }
    controller->SendData(static_cast<uint8_t>(m->value), BYTE3_VALUE, static_cast<uint8_t>(m->speed),
                         m->color_mode == MODE_COLORS_RANDOM, static_cast<uint8_t>(RGBGetRValue(colors[0])),
                         static_cast<uint8_t>(RGBGetGValue(colors[0])), static_cast<uint8_t>(RGBGetBValue(colors[0])));
}

void RGBController_HoltekA1FA::DeviceUpdateZoneLEDs(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_HoltekA1FA::DeviceUpdateSingleLED(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_HoltekA1FA::DeviceUpdateMode()
{
    // Static and Breathing carry their colours over to each other; only a
    // valid mode becomes the one to carry from.
    if(ActiveModeOf(*this))
    {
        // Only a direct switch copies. Going Static, Neon, Breathing leaves previous_mode at 2 by
        // the last step, so Breathing keeps its own list.
        if(active_mode < COLOR_MODES && previous_mode >= 0 && previous_mode < COLOR_MODES)
        {
            mode&       to   = modes[static_cast<std::size_t>(active_mode)];
            const mode& from = modes[static_cast<std::size_t>(previous_mode)];
            // The smallest of the three limits wins, which keeps the copy inside both vectors:
            // seven entries normally, one if the source list holds one.
            std::size_t n    = std::min<std::size_t>({to.colors_max, to.colors.size(), from.colors.size()});
            std::copy_n(from.colors.begin(), n, to.colors.begin());
        }
        previous_mode = active_mode;
    }
    DeviceUpdateLEDs();
}
