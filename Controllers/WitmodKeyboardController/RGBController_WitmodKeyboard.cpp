/*
 * Presents a Witmod keyboard as an RGBController with one key matrix zone. The constructor expands
 * a compact table into modes and gives each key the position of its green byte in the controller's
 * colour image. That value is the whole contract with SetLEDs, which uses it directly as an index.
 * Mode changes go to the controller as they are, and LED updates of any scope send the full image.
 */
#include "RGBController_WitmodKeyboard.h"

#include "Controllers/Common/KeyboardMatrixZone.h"
#include "Controllers/Common/WinbondKeySlots.h"
#include "KeyboardLayoutManager/KeyboardLayoutManager.h"
#include "RGBControllerHelpers.h"

namespace
{
using Ctrl = WitmodKeyboardController;

// A table row holds only what differs between modes; MakeWitmodMode derives ranges, defaults and
// colour counts from the flags.
struct ModeRow
{
    const char* name;
    int32_t     value;
    uint32_t    flags;    // brightness is added to every mode
};

constexpr uint32_t SPEED = MODE_FLAG_HAS_SPEED;
constexpr uint32_t LR    = MODE_FLAG_HAS_DIRECTION_LR;
constexpr uint32_t UD    = MODE_FLAG_HAS_DIRECTION_UD;
constexpr uint32_t HV    = MODE_FLAG_HAS_DIRECTION_HV;
constexpr uint32_t COLOR = MODE_FLAG_HAS_MODE_SPECIFIC_COLOR | MODE_FLAG_HAS_RANDOM_COLOR;

constexpr ModeRow MODES[] = {
    {"Static", Ctrl::MODE_STATIC, MODE_FLAG_HAS_MODE_SPECIFIC_COLOR},
    {"Direct", Ctrl::MODE_DIRECT, MODE_FLAG_HAS_PER_LED_COLOR},
    {"Wave", Ctrl::MODE_WAVE, SPEED | LR | UD | HV | COLOR},
    {"Breathing", Ctrl::MODE_BREATHING, SPEED | COLOR},
    {"Radar", Ctrl::MODE_RADAR, SPEED | LR | COLOR},
    {"Star (Interactive)", Ctrl::MODE_STAR, SPEED | COLOR},
    {"Line (Interactive)", Ctrl::MODE_LINE, SPEED | HV | COLOR},
    {"Ripple (Interactive)", Ctrl::MODE_RIPPLE, SPEED | COLOR},
    {"Stars", Ctrl::MODE_STARS, SPEED | COLOR},
    {"Cross (Interactive)", Ctrl::MODE_CROSS, SPEED | COLOR},
    {"Horizontal bars (Interactive)", Ctrl::MODE_BARS, UD | COLOR},
    {"Ripple random", Ctrl::MODE_RIPPLE_RAND, SPEED | COLOR},
    {"Running line", Ctrl::MODE_RUNNING_LINE, SPEED | LR | COLOR},
    {"Fireworks (Interactive)", Ctrl::MODE_FIREWORKS, SPEED | COLOR},
};

constexpr uint32_t  BRIGHTNESS_MAX = 4;
constexpr uint32_t  SPEED_MAX      = 4;
constexpr uint32_t  SPEED_DEFAULT  = 2;
constexpr rgb_color WHITE          = 0xFFFFFF;

// Sets colors_max as well as the colours, since the controller's SetMode reads it to decide how
// many colours to send.
mode MakeWitmodMode(const ModeRow& row)
{
    mode m;
    m.name           = row.name;
    m.value          = row.value;
    m.flags          = row.flags | MODE_FLAG_HAS_BRIGHTNESS;
    m.brightness_min = 0;
    m.brightness_max = BRIGHTNESS_MAX;
    m.brightness     = BRIGHTNESS_MAX;
    // Static, Direct and Horizontal bars have no speed flag, so their speed fields are left alone.
    if(m.flags & MODE_FLAG_HAS_SPEED)
    {
        m.speed_min = 0;
        m.speed_max = SPEED_MAX;
        m.speed     = SPEED_DEFAULT;
    }
    m.direction = MODE_DIRECTION_LEFT;
    // Static carries the same colour flag as the effects, so it is excluded by value here and
    // falls to the last branch with one colour. The effects get two, white and black, and Direct
    // takes the per-LED branch.
    if((m.flags & MODE_FLAG_HAS_MODE_SPECIFIC_COLOR) && m.value != Ctrl::MODE_STATIC)
    {
        m.color_mode = MODE_COLORS_MODE_SPECIFIC;
        m.colors_min = 2;
        m.colors_max = 2;
        m.colors     = {WHITE, 0};
    }
    else if(m.flags & MODE_FLAG_HAS_PER_LED_COLOR)
    {
        m.color_mode = MODE_COLORS_PER_LED;
    }
    else
    {
        m.color_mode = MODE_COLORS_MODE_SPECIFIC;
        m.colors_min = 1;
        m.colors_max = 1;
        m.colors     = {WHITE};
    }
    return m;
}

// The green byte's place in the colour image.
constexpr uint32_t ImagePosition(uint8_t report, uint8_t slot)
{
    return 64u * report + 7 + 3u * slot;
}

// Where these boards differ from the controller's usual slots.
constexpr WinbondSlotOverride WITMOD_SLOTS[] = {
    {"Key: \\ (ANSI)", 3, 4},
    {"Key: Number Pad 0", 7, 2},
    {"Key: Number Pad .", 7, 4},
};
}

RGBController_WitmodKeyboard::RGBController_WitmodKeyboard(WitmodKeyboardController* controller_ptr)
    : controller(controller_ptr)
{
    name        = controller->GetName();
    vendor      = controller->GetVendor();
    type        = DEVICE_TYPE_KEYBOARD;
    description = "Witmod Keyboard Device";
    version     = controller->GetVersion();
    location    = controller->GetLocation();
    serial      = controller->GetSerialString();

    for(const ModeRow& row : MODES)
    {
        modes.push_back(MakeWitmodMode(row));
    }

    SetupZones();
}

RGBController_WitmodKeyboard::~RGBController_WitmodKeyboard()
{
    // Shutdown must finish before the controller goes, as the update methods call through it.
    Shutdown();
    controller.reset();
}

void RGBController_WitmodKeyboard::SetupZones()
{
    // The size was settled when the controller read the device info, before this object was built.
    const int size = controller->GetSize();
    layout_values values;
    for(const WinbondKeySlot& s : WinbondKeySlots(size, WITMOD_SLOTS))
    {
        values.key_values.push_back(ImagePosition(s.report, s.slot));
    }
    // The layout is fixed to ANSI and no regional overlays are supplied.
    KeyboardLayoutManager layout(KEYBOARD_LAYOUT_ANSI_QWERTY, size, values);
    SetupLayoutMatrixZone(*this, layout, "Keyboard");
}

void RGBController_WitmodKeyboard::DeviceUpdateLEDs()
{
    controller->SetLEDs(colors, leds);
}

void RGBController_WitmodKeyboard::DeviceUpdateZoneLEDs(uint32_t /*zone_idx*/)
{
    // The controller writes the keyboard as one image, so a zone or single-LED update costs as
    // much as a full one.
    DeviceUpdateLEDs();
}

void RGBController_WitmodKeyboard::DeviceUpdateSingleLED(uint32_t /*led_idx*/)
{
    DeviceUpdateLEDs();
}

void RGBController_WitmodKeyboard::DeviceUpdateMode()
{
    const mode* active = ActiveModeOf(*this);
    // With no active mode, no report is sent.
    if(active)
    {
        controller->SetMode(*active);
    }
}
