/*
 * Two device classes turn the active mode and colours into MSIMonitorController calls. Their
 * constructors fill the mode list from a table, then the identity and a single "Rear" zone. On the
 * 9-LED side an LED update and a mode update differ only in a trailing flag, while on the 24-LED
 * side each update goes through SendActiveMode and only the save flag differs.
 */
#include "RGBController_MSIMonitor.h"

#include "RGBControllerHelpers.h"

#include <algorithm>

namespace
{
constexpr uint32_t SPD = MODE_FLAG_HAS_SPEED;
constexpr uint32_t BRI = MODE_FLAG_HAS_BRIGHTNESS;
constexpr uint32_t PLC = MODE_FLAG_HAS_PER_LED_COLOR;
constexpr uint32_t MSC = MODE_FLAG_HAS_MODE_SPECIFIC_COLOR;
constexpr uint32_t RND = MODE_FLAG_HAS_RANDOM_COLOR;
constexpr uint32_t MAN = MODE_FLAG_MANUAL_SAVE;
constexpr uint32_t AUT = MODE_FLAG_AUTOMATIC_SAVE;

// "Direct" and "Static" share value 1, so the value alone cannot tell them apart. "Direct" has to
// stay at index 0, because DeviceUpdateLEDs tests the index.
const ModeSpec MODES_9[] = {
    {"Direct", 1, PLC, MODE_COLORS_PER_LED},
    {"Static", 1, PLC, MODE_COLORS_PER_LED},
    {"Breathing", 2, PLC, MODE_COLORS_PER_LED},
    {"Flashing", 3, PLC, MODE_COLORS_PER_LED},
    {"Lightning", 5, PLC, MODE_COLORS_PER_LED},
    {"Marquee", 6, AUT, MODE_COLORS_NONE},
    {"Meteor", 8, AUT, MODE_COLORS_NONE},
    {"Rainbow", 26, AUT, MODE_COLORS_NONE},
    {"Random", 31, AUT, MODE_COLORS_RANDOM},
    {"Off", 0, AUT, MODE_COLORS_NONE},
};

// The 24-LED protocol's effects with colours, and those that cycle their own.
constexpr uint32_t EFFECT = MAN | RND | MSC | BRI | SPD;    // 0x1D1
constexpr uint32_t CYCLE  = MAN | BRI | SPD;                 // 0x111

ModeSpec Colored(const char* name, int32_t value, uint32_t count)
{
    return {name, value, EFFECT, MODE_COLORS_MODE_SPECIFIC, 0, count, count, count};
}

ModeSpec Cycling(const char* name, int32_t value)
{
    return {name, value, CYCLE, MODE_COLORS_NONE};
}

// "Direct" and "Static" share value 1 here too. SendActiveMode separates them by colour mode: the
// first sends each LED's own colour, the second one colour for all LEDs.
const ModeSpec MODES_72[] = {
    {"Direct", 1, MAN | PLC | BRI, MODE_COLORS_PER_LED},
    {"Static", 1, MAN | MSC | BRI, MODE_COLORS_MODE_SPECIFIC},
    Colored("Breathing", 2, 1),
    Colored("Flashing", 3, 2),
    Colored("Double Flashing", 4, 2),
    Colored("Lightning", 5, 1),
    Colored("Scanner", 6, 1),
    Colored("Meteor", 7, 1),
    Colored("Water Drop", 8, 1),
    Cycling("Rainbow", 9),
    Colored("Color Ring", 15, 1),
    Colored("Planetary", 16, 1),
    Colored("Double Meteor", 17, 1),
    Colored("Energy", 18, 1),
    Colored("Blink", 19, 1),
    Colored("Clock", 20, 1),
    Colored("Color Pulse", 21, 1),
    Colored("Color Shift", 22, 2),
    Colored("Color Wave", 23, 2),
    Colored("Marquee", 24, 1),
    Cycling("Spectrum Cycle", 25),
    Cycling("Rainbow Wave", 26),
    Colored("Visor", 27, 1),
    Cycling("JRainbow", 28),
    Cycling("Rainbow Flashing", 29),
    Cycling("Rainbow Double Flashing", 30),
    Cycling("Rainbow Line", 33),
    {"Off", 0, MAN, MODE_COLORS_NONE},
};

// Both ranges fit in a byte, which the casts in SendActiveMode rely on.
const ModeRanges RANGES_72 = {.speed = {0, 2, 1}, .brightness = {0, 100, 100}};

void IdentifyMonitor(RGBController& device, MSIMonitorController& controller, uint32_t led_count)
{
    device.name        = controller.GetDeviceName();
    device.vendor      = "MSI";
    device.type        = DEVICE_TYPE_MONITOR;
    device.description = "MSI Monitor (Gaming Controller)";
    device.location    = controller.GetDeviceLocation();
    device.serial      = controller.GetSerialString();
    SetupFixedZones(device, {{"Rear", ZONE_TYPE_LINEAR, NumberedLEDs("LED ", led_count)}});
}
}

RGBController_MSIMonitor::RGBController_MSIMonitor(MSIMonitorController* controller_ptr) : controller(controller_ptr)
{
    AppendModes(modes, MODES_9, {});
    IdentifyMonitor(*this, *controller, static_cast<uint32_t>(MSIMonitorController::LEDS_9));
}

// Shutdown runs while the controller still exists, since the device updates call through that
// pointer.
RGBController_MSIMonitor::~RGBController_MSIMonitor()
{
    Shutdown();
    controller.reset();
}

// Without an active mode the value sent is 0, the same as "Off".
void RGBController_MSIMonitor::Send(uint8_t trailing_flag)
{
    const mode* active = ActiveModeOf(*this);
    controller->SetLEDs9(active ? static_cast<uint8_t>(active->value) : 0, colors, trailing_flag);
}

// Only an LED update in "Direct" (mode index 0) sends the flag clear.
void RGBController_MSIMonitor::DeviceUpdateLEDs()
{
    Send(active_mode != 0 ? 1 : 0);
}

// A change of mode sends the flag set even when the new mode is "Direct"; the next LED update then
// sends it clear.
void RGBController_MSIMonitor::DeviceUpdateMode()
{
    Send(1);
}

RGBController_MSIMonitor72::RGBController_MSIMonitor72(MSIMonitorController* controller_ptr, uint32_t led_count,
                                                       bool reverse, bool mirror)
    : controller(controller_ptr), led_count(led_count), reverse(reverse), mirror(mirror)
{
    AppendModes(modes, MODES_72, RANGES_72);
    IdentifyMonitor(*this, *controller, led_count);
}

RGBController_MSIMonitor72::~RGBController_MSIMonitor72()
{
    Shutdown();
    controller.reset();
}

// Builds the whole frame from the active mode. Modes without colours of their own choice send an
// empty list, black for both colours and has_colors false.
void RGBController_MSIMonitor72::SendActiveMode(bool save)
{
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        // Unlike the 9-LED class, nothing is sent when there is no active mode.
        return;
    }
    std::vector<rgb_color> sent;
    rgb_color              color1     = 0;
    rgb_color              color2     = 0;
    bool                   has_colors = false;
    if(m->color_mode == MODE_COLORS_PER_LED)
    {
        sent       = colors;
        color1     = colors.empty() ? 0 : colors[0];
        has_colors = true;
    }
    else if(m->color_mode == MODE_COLORS_MODE_SPECIFIC)
    {
        color1     = ModeColorOrBlack(*m, 0);
        color2     = ModeColorOrBlack(*m, 1);
        // One colour is repeated for each LED, so the LED area agrees with color1.
        sent.assign(led_count, color1);
        has_colors = true;
    }
    // With 12 LEDs, the colour of LED 0 moves to position 11. color1 was taken before this step
    // and stays the colour of LED 0.
    if(reverse)
    {
        std::reverse(sent.begin(), sent.end());
    }
    controller->SetMode72(static_cast<uint8_t>(m->value), static_cast<uint8_t>(m->speed),
                          static_cast<uint8_t>(m->brightness), color1, color2, has_colors, save, sent, mirror);
}

// The mode and the colours travel in the same call, so a colour change resends the mode as well.
void RGBController_MSIMonitor72::DeviceUpdateLEDs()
{
    DeviceUpdateMode();
}

void RGBController_MSIMonitor72::DeviceUpdateMode()
{
    SendActiveMode(false);
}

// Sends the same frame as a mode update, but with the save flag set.
void RGBController_MSIMonitor72::DeviceSaveMode()
{
    SendActiveMode(true);
}
