/*
 * Presents an ASUS Aura keyboard as a list of modes, a list of LEDs and a matrix zone, and turns
 * later colour and mode changes into calls on the keyboard controller. The product id and the
 * per-key capability decide which modes exist and how their settings are encoded. Modes are filled
 * in before the zones, because zone setup ends by sending the active mode. Each LED's value
 * carries its key code, which the colour updates later use as the address. The Claymore has its
 * own mode table and its own command sequence.
 */
#include "RGBController_AsusAuraKeyboard.h"

#include "AsusAuraKeyboardLayouts.h"
#include "Controllers/Common/ColorBytes.h"
#include "Controllers/Common/KeyboardMatrixZone.h"
#include "RGBControllerHelpers.h"

#include <algorithm>
#include <iterator>

namespace
{
// Marks direct mode on the host side only: both update paths return before this value could reach
// SetMode.
constexpr int32_t  DIRECT_VALUE = 0x0F;
constexpr uint16_t CLAYMORE_PID = 0x184D;
constexpr uint16_t K1_PID       = 0x1945;

// Mode values.
constexpr int32_t STATIC = 0x00, BREATHING = 0x01, CYCLE = 0x02, REACTIVE = 0x03, WAVE = 0x04, RIPPLE = 0x05,
                  STARRY = 0x06, QUICKSAND = 0x07, CURRENT = 0x08, RAIN_DROP = 0x09;

// Brightness steps 0-4 go out as 0-100.
constexpr uint32_t BRIGHTNESS_STEP = 25;

constexpr uint16_t FAST_RANGE_PIDS[] = {0x1899, 0x18F8, 0x190C, 0x193C, 0x193E, 0x1951, 0x1954, 0x19F6, 0x19F8, 0x19FC,
                                        0x19FE, 0x1A05, 0x1A83, 0x1A85, 0x1AAE, 0x1AB3, 0x1AB5, 0x1B12, 0x1B78};

// Picks the speed range by product id. Except for K1_PID the first bound is the larger one, so the
// scale runs downwards. An id that is in neither test gets 15 to 0, starting at 8.
ModeRange SpeedRangeOf(uint16_t pid)
{
    if(pid == K1_PID)
    {
        return {0, 2, 1};
    }
    if(std::find(std::begin(FAST_RANGE_PIDS), std::end(FAST_RANGE_PIDS), pid) != std::end(FAST_RANGE_PIDS))
    {
        return {255, 0, 30};
    }
    return {15, 0, 8};
}

constexpr uint32_t SAVE     = MODE_FLAG_MANUAL_SAVE;
constexpr uint32_t BRIGHT   = MODE_FLAG_HAS_BRIGHTNESS;
constexpr uint32_t SPEED    = MODE_FLAG_HAS_SPEED;
constexpr uint32_t SPECIFIC = MODE_FLAG_HAS_MODE_SPECIFIC_COLOR;
constexpr uint32_t RANDOM   = MODE_FLAG_HAS_RANDOM_COLOR;
constexpr uint32_t LR       = MODE_FLAG_HAS_DIRECTION_LR;
constexpr uint32_t UD       = MODE_FLAG_HAS_DIRECTION_UD;
constexpr uint32_t HV       = MODE_FLAG_HAS_DIRECTION_HV;
// Used by the Claymore table alone, matching UpdateClaymoreMode, which saves after every effect
// change.
constexpr uint32_t AUTO     = MODE_FLAG_AUTOMATIC_SAVE;

// Boards without per-key lighting get direct mode plus the four shared effects. Their Breathing
// lacks the random colour option, and their Rainbow Wave has five colours instead of seven and no
// up/down direction.
void AppendCommonModes(std::vector<mode>& modes, uint16_t pid, bool per_key)
{
    const ModeRanges r = {SpeedRangeOf(pid), {0, 4, 4}};
    modes.push_back(MakeDirectMode(DIRECT_VALUE));
    const ModeSpec shared[] = {
        {"Static", STATIC, SAVE | SPECIFIC | BRIGHT, MODE_COLORS_MODE_SPECIFIC},
        {"Breathing", BREATHING, SAVE | SPECIFIC | BRIGHT | SPEED | (per_key ? RANDOM : 0), MODE_COLORS_MODE_SPECIFIC,
         0, 2},
        {"Spectrum Cycle", CYCLE, SAVE | BRIGHT | SPEED, MODE_COLORS_NONE},
        per_key ? ModeSpec{"Rainbow Wave", WAVE, SAVE | SPECIFIC | BRIGHT | SPEED | LR | UD | HV,
                           MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_LEFT, 7, 7}
                : ModeSpec{"Rainbow Wave", WAVE, SAVE | SPECIFIC | BRIGHT | SPEED | LR | HV, MODE_COLORS_MODE_SPECIFIC,
                           MODE_DIRECTION_LEFT, 5, 5, 5},
    };
    AppendModes(modes, shared, r);
    if(!per_key)
    {
        return;
    }
    constexpr uint32_t EFFECT     = SAVE | SPECIFIC | RANDOM | BRIGHT | SPEED;
    const ModeSpec     per_keys[] = {
        {"Reactive", REACTIVE, EFFECT, MODE_COLORS_MODE_SPECIFIC, 0, 2},
        {"Ripple", RIPPLE, EFFECT, MODE_COLORS_MODE_SPECIFIC, 0, 8, 7},
        {"Starry Night", STARRY, EFFECT, MODE_COLORS_MODE_SPECIFIC, 0, 3},
        {"Quicksand", QUICKSAND, EFFECT | UD, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_DOWN, 6, 6, 6},
        {"Current", CURRENT, EFFECT, MODE_COLORS_MODE_SPECIFIC, 0, 3},
        {"Rain Drop", RAIN_DROP, EFFECT, MODE_COLORS_MODE_SPECIFIC, 0, 3},
    };
    AppendModes(modes, per_keys, r);
}

void AppendClaymoreModes(std::vector<mode>& modes)
{
    auto speed = [](uint32_t value) { return ModeRange{254, 0, value}; };
    modes.push_back(MakeDirectMode(DIRECT_VALUE));
    // Rainbow Wave and Color Wave share the value WAVE. Only their colour mode separates them, and
    // UpdateClaymoreMode relies on that to choose the colour flag.
    const SpeedModeSpec rows[] = {
        {{"Static", STATIC, AUTO | SPECIFIC, MODE_COLORS_MODE_SPECIFIC}, {}},
        {{"Breathing", BREATHING, AUTO | SPECIFIC | SPEED, MODE_COLORS_MODE_SPECIFIC, 0, 2, 2}, speed(107)},
        {{"Spectrum Cycle", CYCLE, AUTO | SPEED, MODE_COLORS_NONE}, speed(121)},
        {{"Reactive", REACTIVE, AUTO | SPECIFIC | RANDOM | SPEED, MODE_COLORS_MODE_SPECIFIC, 0, 2, 2}, speed(56)},
        {{"Rainbow Wave", WAVE, AUTO | UD | LR | SPEED, MODE_COLORS_NONE, MODE_DIRECTION_LEFT}, speed(50)},
        {{"Color Wave", WAVE, AUTO | SPECIFIC | UD | LR | SPEED, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_LEFT, 2, 2},
         speed(50)},
        {{"Ripple", RIPPLE, AUTO | SPECIFIC | RANDOM | SPEED, MODE_COLORS_MODE_SPECIFIC, 0, 2, 2}, speed(108)},
        {{"Starry Night", STARRY, AUTO | SPECIFIC | RANDOM | SPEED, MODE_COLORS_MODE_SPECIFIC, 0, 2, 2}, speed(54)},
        {{"Quicksand", QUICKSAND, AUTO | SPECIFIC | RANDOM | SPEED, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_DOWN, 6,
          6, 6},
         speed(103)},
    };
    AppendModes(modes, rows);
}

// Direction bytes by mode_direction Left, Right, Up, Down, Horizontal, Vertical.
constexpr uint8_t DIRECTION_BYTES[]          = {4, 0, 6, 2, 8, 1};
// Left and Right are swapped compared with the table above. There are no entries for Horizontal
// and Vertical, so DirectionByte gives 0 for them.
constexpr uint8_t CLAYMORE_DIRECTION_BYTES[] = {0, 4, 6, 2};

uint8_t DirectionByte(const uint8_t* table, std::size_t size, uint32_t direction)
{
    return direction < size ? table[direction] : 0;
}
}

// The pid is read through the raw argument, so it does not depend on the order in which the
// members are initialised.
RGBController_AuraKeyboard::RGBController_AuraKeyboard(AuraKeyboardController* controller_ptr)
    : controller(controller_ptr), pid(controller_ptr->GetProductID())
{
    name        = controller->GetDeviceName();
    vendor      = "ASUS";
    type        = DEVICE_TYPE_KEYBOARD;
    description = "ASUS Aura Keyboard Device";
    version     = controller->GetVersion();
    location    = controller->GetDeviceLocation();
    serial      = controller->GetSerialString();

    if(pid == CLAYMORE_PID)
    {
        AppendClaymoreModes(modes);
    }
    else
    {
        AppendCommonModes(modes, pid, controller->IsPerKey());
    }

    SetupZones();
}

RGBController_AuraKeyboard::~RGBController_AuraKeyboard()
{
    // Runs while the controller still exists, since the device methods use it without a null
    // check.
    Shutdown();
    controller.reset();
}

void RGBController_AuraKeyboard::SetupZones()
{
    const int numpad = pid == CLAYMORE_PID ? controller->GetNumpadLocation() : 0;
    const AuraKeyboardLayoutMap& table  = AuraKeyboardLayoutsFor(pid, numpad);
    // For example, a reported 211 selects code 11 if the table has it and otherwise falls back to
    // 4, because 211 / 100 is 2. An empty record leaves the keyboard with no LEDs.
    const AuraKeyboardLayout&    layout = AuraKeyboardLayoutChoice(table, controller->GetLayout());

    std::vector<led> key_leds;
    key_leds.reserve(layout.keys.size());
    for(const AuraKeyboardKey& key : layout.keys)
    {
        led l;
        l.name  = key.name;
        l.value = key.code;
        key_leds.push_back(l);
    }
    SetupKeyboardMatrixZone(*this, std::move(key_leds), layout.rows, layout.columns, layout.cells);

    // Needs the modes to be in place already. In direct mode this sends nothing, except on the
    // Claymore, which is switched to direct control here.
    DeviceUpdateMode();
}

// Pairs each LED's key code with its colour and sends them all in one call. The loop stops at the
// shorter of the two lists.
void RGBController_AuraKeyboard::DeviceUpdateLEDs()
{
    std::vector<std::pair<uint32_t, rgb_color>> entries;
    entries.reserve(colors.size());
    for(std::size_t i = 0; i < colors.size() && i < leds.size(); i++)
    {
        entries.emplace_back(leds[i].value, colors[i]);
    }
    controller->SetDirectColors(std::move(entries));
}

// The zone index is ignored and the whole keyboard is sent.
void RGBController_AuraKeyboard::DeviceUpdateZoneLEDs(uint32_t /*zone_idx*/)
{
    DeviceUpdateLEDs();
}

void RGBController_AuraKeyboard::DeviceUpdateSingleLED(uint32_t led_idx)
{
    // Without per-key lighting a single change is sent as a full update.
    if(!controller->IsPerKey())
    {
        DeviceUpdateLEDs();
        return;
    }
    if(led_idx >= leds.size() || led_idx >= colors.size())
    {
        return;
    }
    const rgb_color c = colors[led_idx];
    // The mask loses nothing, because the values were filled from one-byte key codes.
    controller->SetSingleLED(static_cast<uint8_t>(leds[led_idx].value & 0xFF), RedByte(c), GreenByte(c),
                             BlueByte(c));
}

void RGBController_AuraKeyboard::DeviceUpdateMode()
{
    const mode* active = ActiveModeOf(*this);
    if(!active)
    {
        return;
    }
    const mode& m = *active;
    if(pid == CLAYMORE_PID)
    {
        UpdateClaymoreMode(m);
        return;
    }
    if(m.value == DIRECT_VALUE)
    {
        return;
    }
    // Step 3 goes out as 75. The result fits a byte only while the step stays within the mode's
    // range of 0 to 4.
    const uint8_t brightness = static_cast<uint8_t>(m.brightness * BRIGHTNESS_STEP);
    const uint8_t speed      = static_cast<uint8_t>(m.speed & 0xFF);

    uint8_t color_flag = m.color_mode == MODE_COLORS_RANDOM ? 1 : 0;
    const bool two_colour_kind = m.value == BREATHING || m.value == REACTIVE || m.value == STARRY ||
                                 m.value == CURRENT || m.value == RAIN_DROP;
    // Refines the flag for effects that can use two colours. On per-key boards a black second
    // colour counts as unset: red with black gives 0x00, red with blue gives 0x10. Random colours
    // keep the 1 set above.
    if(two_colour_kind)
    {
        if(!controller->IsPerKey() && m.colors.size() >= 2)
        {
            color_flag = 1;
        }
        else if(m.color_mode == MODE_COLORS_MODE_SPECIFIC)
        {
            color_flag = m.colors.size() >= 2 && m.colors[1] == 0 ? 0x00 : 0x10;
        }
    }

    uint8_t direction = 0;
    if(m.value == WAVE || m.value == QUICKSAND)
    {
        direction = DirectionByte(DIRECTION_BYTES, std::size(DIRECTION_BYTES), m.direction);
    }
    controller->SetMode(static_cast<uint8_t>(m.value), m.colors, direction, color_flag, speed, brightness);
}

// Every change starts with control mode 1. Direct mode then moves to 3 and stays there, while an
// effect is set, applied and saved before control mode 0 ends the sequence.
void RGBController_AuraKeyboard::UpdateClaymoreMode(const mode& m)
{
    controller->SetControlMode(1);
    if(m.value == DIRECT_VALUE)
    {
        controller->SetControlMode(3);
        return;
    }
    uint8_t color_flag = m.color_mode == MODE_COLORS_RANDOM ? 1 : 0;
    uint8_t direction  = 0;
    if(m.value == WAVE)
    {
        if(m.color_mode == MODE_COLORS_MODE_SPECIFIC)
        {
            color_flag = 2;
        }
        direction = DirectionByte(CLAYMORE_DIRECTION_BYTES, std::size(CLAYMORE_DIRECTION_BYTES), m.direction);
    }
    const uint8_t value = static_cast<uint8_t>(m.value);
    // Brightness is passed as 0, as no Claymore mode offers it.
    controller->SetMode(value, m.colors, direction, color_flag, static_cast<uint8_t>(m.speed & 0xFF), 0);
    controller->ApplyMode(value);
    controller->SaveMode();
    controller->SetControlMode(0);
}

void RGBController_AuraKeyboard::DeviceSaveMode()
{
    // Nothing is left to do here, because UpdateClaymoreMode has already saved the effect.
    if(pid == CLAYMORE_PID)
    {
        return;
    }
    // Sends the current settings again first, so that the save follows them.
    DeviceUpdateMode();
    controller->SaveMode();
}
