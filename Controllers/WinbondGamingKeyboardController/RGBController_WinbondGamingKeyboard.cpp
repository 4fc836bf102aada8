/*
 * Presents a Winbond keyboard as an RGBController: a mode table, a key matrix and, on some boards,
 * a logo LED. The constructor copies identity, size and layout from the controller, which must
 * have finished its detection by then. Each LED value packs the report and slot of its key, and
 * the controller's SetLEDs unpacks it again. Updates of a zone or a single LED resend the whole
 * keyboard.
 */
#include "RGBController_WinbondGamingKeyboard.h"

#include "Controllers/Common/KeyboardMatrixZone.h"
#include "Controllers/Common/WinbondKeySlots.h"
#include "KeyboardLayoutManager/KeyboardLayoutManager.h"
#include "RGBControllerHelpers.h"

#include <array>
#include <vector>

namespace
{
using Ctrl = WinbondGamingKeyboardController;

constexpr ModeRanges RANGES = {.speed = {0, 4, 2, true}, .brightness = {0, 4, 1, true}};

// Shared by the animated modes; Wave, Snake and Aurora add the directions they accept.
constexpr uint32_t EFFECT_FLAGS = MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_MODE_SPECIFIC_COLOR
                                | MODE_FLAG_HAS_RANDOM_COLOR | MODE_FLAG_AUTOMATIC_SAVE;

// Effects take no colour (random) up to two; they start on red and black.
constexpr ModeSpec MODES[] = {
    {"Custom", Ctrl::MODE_CUSTOM, MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_PER_LED_COLOR | MODE_FLAG_AUTOMATIC_SAVE,
     MODE_COLORS_PER_LED},
    {"Static", Ctrl::MODE_STATIC,
     MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_MODE_SPECIFIC_COLOR | MODE_FLAG_AUTOMATIC_SAVE,
     MODE_COLORS_MODE_SPECIFIC},
    {"Neon", Ctrl::MODE_NEON, EFFECT_FLAGS, MODE_COLORS_RANDOM, MODE_DIRECTION_LEFT, 2, 2, 0},
    {"Breathing", Ctrl::MODE_BREATHING, EFFECT_FLAGS, MODE_COLORS_RANDOM, MODE_DIRECTION_LEFT, 2, 2, 0},
    {"Wave", Ctrl::MODE_WAVE, EFFECT_FLAGS | MODE_FLAG_HAS_DIRECTION_LR | MODE_FLAG_HAS_DIRECTION_UD
                                  | MODE_FLAG_HAS_DIRECTION_HV,
     MODE_COLORS_RANDOM, MODE_DIRECTION_RIGHT, 2, 2, 0},
    {"Snake", Ctrl::MODE_SNAKE, EFFECT_FLAGS | MODE_FLAG_HAS_DIRECTION_UD, MODE_COLORS_RANDOM, MODE_DIRECTION_DOWN, 2,
     2, 0},
    {"Aurora (on keypress)", Ctrl::MODE_AURORA, EFFECT_FLAGS | MODE_FLAG_HAS_DIRECTION_HV, MODE_COLORS_RANDOM,
     MODE_DIRECTION_HORIZONTAL, 2, 2, 0},
    {"Ripple (on keypress)", Ctrl::MODE_RIPPLE, EFFECT_FLAGS, MODE_COLORS_RANDOM, MODE_DIRECTION_LEFT, 2, 2, 0},
    {"Reactive (on keypress)", Ctrl::MODE_REACTIVE, EFFECT_FLAGS, MODE_COLORS_RANDOM, MODE_DIRECTION_LEFT, 2, 2, 0},
};

constexpr rgb_color WHITE = 0xFFFFFF;
// Red is the low byte of an rgb_color, so 0x0000FF is red and not blue.
constexpr rgb_color RED   = 0x0000FF;

// Hator boards wire the ANSI backslash one slot on.
constexpr WinbondSlotOverride HATOR_SLOTS[] = {{"Key: \\ (ANSI)", 3, 4}};

// Report 4, slot 7 gives 0x10000 + 1024 + 7 = 0x10407. The flag keeps report 0, slot 0 from
// becoming 0, a value SetLEDs skips.
constexpr uint32_t KeyValue(uint8_t report, uint8_t slot)
{
    return Ctrl::KEY_VALUE_FLAG + 256u * report + slot;
}

keyboard_led Edit(uint8_t row, uint8_t col, const char* key, uint8_t report, uint8_t slot, uint32_t opcode)
{
    return {0, row, col, KeyValue(report, slot), key, "", opcode};
}

layout_values ValueSet(int size, const std::string& vendor)
{
    layout_values values;
    // Compares with the exact vendor text that DetectModel sets. The span only refers to
    // HATOR_SLOTS, which has static storage and so outlives it.
    const std::span<const WinbondSlotOverride> overrides =
        vendor == "Hator" ? std::span<const WinbondSlotOverride>(HATOR_SLOTS) : std::span<const WinbondSlotOverride>{};
    for(const WinbondKeySlot& s : WinbondKeySlots(size, overrides))
    {
        values.key_values.push_back(KeyValue(s.report, s.slot));
    }

    // Changes for ISO boards. Slot 17, used for the extra backslash, is the last of the 18 slots
    // in a full report.
    std::vector<keyboard_led> iso = {
        Edit(3, 12, "Key: #", 4, 7, KEYBOARD_OPCODE_SWAP_KEY),
        Edit(4, 1, "Key: \\ (ISO)", 4, 17, KEYBOARD_OPCODE_SWAP_KEY),
    };
    std::vector<keyboard_led> jis = {Edit(1, 13, "Key: ¥", 1, 17, KEYBOARD_OPCODE_INSERT_KEY)};
    std::vector<keyboard_led> ansi;
    // On smaller boards ansi stays empty, and iso and jis keep only their regional keys.
    if(size == KEYBOARD_SIZE_FULL)
    {
        // Media keys right of Pause/Break on the full-size boards.
        ansi = {
            Edit(0, 17, "Key: Media Volume +", 1, 0, KEYBOARD_OPCODE_INSERT_KEY),
            Edit(0, 18, "Key: Media Volume -", 1, 1, KEYBOARD_OPCODE_INSERT_KEY),
            Edit(0, 19, "Key: Media Mute", 1, 2, KEYBOARD_OPCODE_INSERT_KEY),
            Edit(0, 20, "Key: Cylinder?!", 1, 3, KEYBOARD_OPCODE_INSERT_KEY),
        };
        // Each region has an overlay of its own, so the media keys have to be copied into ISO and
        // JIS as well.
        iso.insert(iso.end(), ansi.begin(), ansi.end());
        jis.insert(jis.end(), ansi.begin(), ansi.end());
    }
    // These three layouts are the ones the controller can report, whether from its default, the
    // model name or the version text.
    values.regional_overlay[KEYBOARD_LAYOUT_ANSI_QWERTY] = ansi;
    values.regional_overlay[KEYBOARD_LAYOUT_ISO_QWERTY]  = iso;
    values.regional_overlay[KEYBOARD_LAYOUT_JIS]         = jis;
    return values;
}
}

RGBController_WinbondGamingKeyboard::RGBController_WinbondGamingKeyboard(WinbondGamingKeyboardController* controller_ptr)
    : controller(controller_ptr)
{
    name        = controller->GetName();
    vendor      = controller->GetVendor();
    description = controller->GetFullName();
    location    = controller->GetLocation();
    serial      = controller->GetSerialString();
    version     = controller->GetVersion();
    type        = DEVICE_TYPE_KEYBOARD;

    AppendModes(modes, MODES, RANGES);
    // Depends on the table order: index 0 is Custom, which takes its colours from the LEDs, index
    // 1 is Static with one colour, and the effects follow with two. A row moved or inserted before
    // Neon needs these indices changed too.
    modes[1].colors = {WHITE};
    for(std::size_t i = 2; i < modes.size(); i++)
    {
        modes[i].colors = {RED, 0};
    }

    SetupZones();
}

RGBController_WinbondGamingKeyboard::~RGBController_WinbondGamingKeyboard()
{
    // Shutdown comes while the controller still exists, because the update methods dereference it.
    Shutdown();
    controller.reset();
}

void RGBController_WinbondGamingKeyboard::SetupZones()
{
    // Any size other than 60% or TKL becomes full size, so that ValueSet and the layout manager
    // work from the same known size.
    int size = controller->GetSize();
    if(size != KEYBOARD_SIZE_SIXTY && size != KEYBOARD_SIZE_TKL)
    {
        size = KEYBOARD_SIZE_FULL;
    }
    KeyboardLayoutManager layout(controller->GetLayout(), size, ValueSet(size, controller->GetVendor()));

    SetupLayoutMatrixZone(*this, layout, "Keyboard");

    // The logo LED goes after the keys the layout has already added, in a zone of one LED.
    if(controller->HasLogoLight())
    {
        zone logo;
        logo.name       = "Logo Light";
        logo.type       = ZONE_TYPE_SINGLE;
        logo.leds_min   = 1;
        logo.leds_max   = 1;
        logo.leds_count = 1;
        zones.push_back(logo);

        led logo_led;
        logo_led.name  = "Logo LEDs";
        // Bits 8-15 of this value are all set, which is how SetLEDs tells the logo from a key.
        logo_led.value = WinbondGamingKeyboardController::LOGO_VALUE;
        leds.push_back(logo_led);
        // Run again because leds has grown by one. SetLEDs stops at the shorter of colors and
        // leds, so without a colour entry the logo would stay at its default grey.
        SetupColors();
    }
}

void RGBController_WinbondGamingKeyboard::DeviceUpdateLEDs()
{
    const mode* active = ActiveModeOf(*this);
    // The brightness affects only the logo, and is 0 when no mode is active; the key reports carry
    // none.
    controller->SetLEDs(colors, leds, active ? active->brightness : 0);
}

void RGBController_WinbondGamingKeyboard::DeviceUpdateZoneLEDs(uint32_t /*zone_idx*/)
{
    // SetLEDs rebuilds all eight colour reports from the full lists, so there is no smaller write
    // for one zone.
    DeviceUpdateLEDs();
}

void RGBController_WinbondGamingKeyboard::DeviceUpdateSingleLED(uint32_t /*led_idx*/)
{
    DeviceUpdateLEDs();
}

void RGBController_WinbondGamingKeyboard::DeviceUpdateMode()
{
    const mode* active = ActiveModeOf(*this);
    // Without an active mode nothing is sent and the keyboard keeps what it shows.
    if(active)
    {
        controller->SetMode(*active);
    }
}
