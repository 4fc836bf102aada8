/*
 * Presents the keyboard to the device model: the constructor builds modes, LEDs and zones, and the
 * update methods turn them into calls on EVGAKeyboardController. LED order is the shared key,
 * since the names, KEY_MATRIX, the zones and the controller's slot table use the same index. In
 * Direct the colours go out as a per-key frame; another mode is sent with its own colours, speed,
 * brightness and direction. last_mode_value remembers the previous mode so that leaving Direct
 * releases the keys.
 */
#include "RGBController_EVGAKeyboard.h"

#include "RGBControllerHelpers.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <ctime>

namespace
{
// Marks Direct in the mode list and is not sent to the keyboard: DeviceUpdateMode returns before
// SetMode for it.
constexpr uint8_t  VALUE_DIRECT   = 0xFF;
constexpr uint32_t KEYBOARD_LEDS  = 108;
constexpr uint32_t NO_LED         = 0xFFFFFFFF;
constexpr uint32_t MATRIX_HEIGHT  = 6;
constexpr uint32_t MATRIX_WIDTH   = 21;

// The products that get the side, feature and macro LEDs; both ids are also registered in
// EVGAUSBControllerDetect.cpp.
constexpr uint16_t Z20_PRODUCT_IDS[] = {0x260A, 0x2610};

constexpr uint32_t _ = NO_LED;
// LED index of each cell of the key matrix.
constexpr uint32_t KEY_MATRIX[MATRIX_HEIGHT * MATRIX_WIDTH] = {
    0,  _,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 104, 105, 106, 107,
    16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 87,  88,  89,  90,
    33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 99,  100, 101, 91,
    50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, _,  _,  _,  _,  96,  97,  98,  _,
    63, _,  64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, _,  _,  75, _,  93,  94,  95,  92,
    76, 77, 78, _,  _,  _,  79, _,  _,  _,  80, 81, 82, 83, 84, 85, 86, 102, _,  103, _,
};

// Listed by LED index. Entry 16, the key before 1, is the first cell of the second row of
// KEY_MATRIX and has slot 22 in EVGA_KEYBOARD_SLOTS.
const char* const KEY_NAMES[KEYBOARD_LEDS] = {
    "Key: Escape", "Key: F1", "Key: F2", "Key: F3", "Key: F4", "Key: F5", "Key: F6", "Key: F7", "Key: F8",
    "Key: F9", "Key: F10", "Key: F11", "Key: F12", "Key: Print Screen", "Key: Scroll Lock", "Key: Pause/Break",
    "Key: `", "Key: 1", "Key: 2", "Key: 3", "Key: 4", "Key: 5", "Key: 6", "Key: 7", "Key: 8", "Key: 9", "Key: 0",
    "Key: -", "Key: =", "Key: Backspace", "Key: Insert", "Key: Home", "Key: Page Up", "Key: Tab", "Key: Q",
    "Key: W", "Key: E", "Key: R", "Key: T", "Key: Y", "Key: U", "Key: I", "Key: O", "Key: P", "Key: [", "Key: ]",
    "Key: \\ (ANSI)", "Key: Delete", "Key: End", "Key: Page Down", "Key: Caps Lock", "Key: A", "Key: S", "Key: D",
    "Key: F", "Key: G", "Key: H", "Key: J", "Key: K", "Key: L", "Key: ;", "Key: '", "Key: Enter", "Key: Left Shift",
    "Key: Z", "Key: X", "Key: C", "Key: V", "Key: B", "Key: N", "Key: M", "Key: ,", "Key: .", "Key: /",
    "Key: Right Shift", "Key: Up Arrow", "Key: Left Control", "Key: Left Windows", "Key: Left Alt", "Key: Space",
    "Key: Right Alt", "Key: Right Fn", "Key: Menu", "Key: Right Control", "Key: Left Arrow", "Key: Down Arrow",
    "Key: Right Arrow", "Key: Num Lock", "Key: Number Pad /", "Key: Number Pad *", "Key: Number Pad -",
    "Key: Number Pad +", "Key: Number Pad Enter", "Key: Number Pad 1", "Key: Number Pad 2", "Key: Number Pad 3",
    "Key: Number Pad 4", "Key: Number Pad 5", "Key: Number Pad 6", "Key: Number Pad 7", "Key: Number Pad 8",
    "Key: Number Pad 9", "Key: Number Pad 0", "Key: Number Pad .", "Key: Media Previous", "Key: Media Play/Pause",
    "Key: Media Next", "Key: Media Mute",
};

const std::vector<rgb_color> LIST_A = {0xFF0000, 0xFF8C00, 0xFFFF00, 0x00FF00, 0x0000FF, 0x9400D3, 0xFF00FF};

constexpr ModeRange SLOW_SPEED = {100, 5, 50};
constexpr ModeRange WAVE_SPEED = {62, 5, 50};
// The reactive effects take a speed though their flags do not say so.
constexpr ModeRange REACTIVE_SPEED = {100, 5, 50, true};

// The last three modes share value 7 and differ in direction: Left, Right and Up become codes 0, 1
// and 2 in EVGAKeyboardDirectionCode. The value alone therefore does not identify a mode, and
// changing one of these directions selects another effect.
const SpeedModeSpec MODES[] = {
    {{"Direct", VALUE_DIRECT, MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED}, {}},
    {{"Static", 1, 0x150, MODE_COLORS_MODE_SPECIFIC, 0, 1, 1, 1}, {}},
    {{"Breathing", 2, 0x1D1, MODE_COLORS_MODE_SPECIFIC, 0, 2, 2, 1}, SLOW_SPEED},
    {{"Flashing", 3, 0x1D1, MODE_COLORS_MODE_SPECIFIC, 0, 7, 7, 2}, SLOW_SPEED},
    {{"Spiral", 4, 0x1D3, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_LEFT, 7, 7, 7}, SLOW_SPEED},
    {{"Rainbow Wave", 5, 0x1D7, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_LEFT, 7, 7, 3}, WAVE_SPEED},
    {{"Star Shining", 6, 0x111, MODE_COLORS_NONE}, SLOW_SPEED},
    {{"Typing Lighting", 7, 0x1D1, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_LEFT, 7, 7, 1}, SLOW_SPEED},
    {{"Reactive (Single Key)", 7, 0x1D0, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_RIGHT, 7, 7, 1}, REACTIVE_SPEED},
    {{"Reactive (3x3 Key)", 7, 0x1D0, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_UP, 7, 7, 1}, REACTIVE_SPEED},
};

// The effects that start with the seven-colour list rather than black;
// Direct (255) has no mode colours.
bool StartsWithListA(const mode& m)
{
    // True for values 4, 5 and 7. Star Shining (6) is left out because it takes no colours.
    return m.value >= 4 && m.value <= 7 && m.value != 6;
}

bool IsZ20(uint16_t product_id)
{
    return std::find(std::begin(Z20_PRODUCT_IDS), std::end(Z20_PRODUCT_IDS), product_id)
        != std::end(Z20_PRODUCT_IDS);
}

std::vector<led> KeyboardLEDs(bool z20)
{
    std::vector<led> out;
    for(uint32_t i = 0; i < KEYBOARD_LEDS; i++)
    {
        out.push_back({KEY_NAMES[i], i});
    }
    if(!z20)
    {
        return out;
    }
    for(uint32_t n = 1; n <= 9; n++)
    {
        out.push_back({"Key: Right LED " + std::to_string(n), 0});
    }
    for(uint32_t n = 1; n <= 9; n++)
    {
        out.push_back({"Key: Left LED " + std::to_string(n), 0});
    }
    out.push_back({"Key: Feature Button", 0});
    for(uint32_t n = 1; n <= 5; n++)
    {
        out.push_back({"Key: Macro " + std::to_string(n), 0});
    }
    // The 24 extra LEDs (9 + 9 + 1 + 5) get the values 108 to 131, which gives 132 in all, the
    // size of EVGA_KEYBOARD_SLOTS.
    for(uint32_t i = KEYBOARD_LEDS; i < out.size(); i++)
    {
        out[i].value = i;
    }
    return out;
}

std::vector<led> Slice(const std::vector<led>& all, std::size_t from, std::size_t count)
{
    return {all.begin() + static_cast<long>(from), all.begin() + static_cast<long>(from + count)};
}
}

RGBController_EVGAKeyboard::RGBController_EVGAKeyboard(EVGAKeyboardController* controller_ptr)
    : controller(controller_ptr)
{
    name        = controller->GetName();
    vendor      = "EVGA";
    type        = DEVICE_TYPE_KEYBOARD;
    description = "EVGA Keyboard Device";
    serial      = controller->GetSerial();
    location    = controller->GetLocation();

    // Seeds the std::rand calls in DeviceUpdateMode; without it each run would give the same
    // random colours.
    std::srand(static_cast<unsigned>(std::time(nullptr)));

    AppendModes(modes, MODES, {0, 255, 255});
    for(mode& m : modes)
    {
        if(StartsWithListA(m))
        {
            m.colors = LIST_A;
        }
    }

    const bool             z20  = IsZ20(controller->GetProductID());
    const std::vector<led> all  = KeyboardLEDs(z20);
    std::vector<FixedZoneSpec> specs = {{"Keyboard", ZONE_TYPE_MATRIX, Slice(all, 0, KEYBOARD_LEDS)}};
    if(z20)
    {
        // The zones follow the list without gaps: 108 to 116, 117 to 125, then 126 to 131.
        // SendColors pairs colour i with slot i, so the order matters.
        specs.push_back({"Right Side LEDs", ZONE_TYPE_MATRIX, Slice(all, 108, 9)});
        specs.push_back({"Left Side LEDs", ZONE_TYPE_MATRIX, Slice(all, 117, 9)});
        specs.push_back({"Macro Keys", ZONE_TYPE_MATRIX, Slice(all, 126, 6)});
    }
    SetupFixedZones(*this, specs);
    zones[0].matrix_map.Set(MATRIX_HEIGHT, MATRIX_WIDTH, KEY_MATRIX);
    for(std::size_t z = 1; z < zones.size(); z++)
    {
        std::vector<uint32_t> row(zones[z].leds_count);
        for(uint32_t i = 0; i < row.size(); i++)
        {
            // Cells count from the start of the zone, so the macro zone's single row is 0 to 5
            // although its LEDs are 126 to 131.
            row[i] = i;
        }
        zones[z].matrix_map.Set(1, zones[z].leds_count, row.data());
    }
}

RGBController_EVGAKeyboard::~RGBController_EVGAKeyboard()
{
    // Shutdown runs while the controller still exists, because the update methods use it.
    Shutdown();
    controller.reset();
}

// The per-key report carries every key, so every colour update sends the frame.
void RGBController_EVGAKeyboard::DeviceUpdateLEDs()
{
    controller->SendColors(colors);
}

void RGBController_EVGAKeyboard::DeviceUpdateZoneLEDs(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_EVGAKeyboard::DeviceUpdateSingleLED(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_EVGAKeyboard::DeviceUpdateMode()
{
    const mode* active = ActiveModeOf(*this);
    if(!active)
    {
        return;
    }
    const mode m = *active;
    // This looks at the previous mode, so it has to come before the assignment below.
    if(last_mode_value == VALUE_DIRECT)
    {
        controller->ReleaseDirect();
    }
    last_mode_value = static_cast<uint8_t>(m.value);
    // Direct needs no effect command; its colours go out through DeviceUpdateLEDs.
    if(last_mode_value == VALUE_DIRECT)
    {
        return;
    }

    std::vector<rgb_color> mode_colors = m.colors;
    if(m.color_mode == MODE_COLORS_RANDOM)
    {
        // Replaces the colours in the local copy alone, so the mode's stored colours are
        // unchanged. Values run from 0 to 0xFFFFFE.
        for(rgb_color& c : mode_colors)
        {
            c = static_cast<rgb_color>(std::rand() % 0xFFFFFF);
        }
    }
    // Reactive (3x3 Key) at speed 50, for example, passes value 7, speed 50 and direction code 2,
    // and the controller sends the speed as 500.
    controller->SetMode(last_mode_value, static_cast<uint16_t>(m.speed), static_cast<uint8_t>(m.brightness),
                        EVGAKeyboardDirectionCode(static_cast<uint32_t>(m.value), m.direction), mode_colors);
}

void RGBController_EVGAKeyboard::DeviceSaveMode()
{
    // The save report names no mode, so the effect to be kept must have been sent before.
    controller->SaveMode();
}
