/*
 * Drives a keyboard through command reports in one of three control modes. The constructor reads
 * the firmware text, from which GetKeyboardLayout later picks the layout. GetModes offers the mode
 * table and fills effect_kinds, so it has to run before SetMode can tell the effects apart.
 * SetMode turns a mode into parameter bytes for SendEffect, while SetLeds uploads a colour frame
 * in pages. Both paths select the control mode they need first, so effects and per-key colours can
 * follow each other in either order.
 */
#include "CMKeyboardV1Controller.h"

#include "Controllers/Common/ColorBytes.h"
#include "LogManager.h"
#include "RGBControllerHelpers.h"

#include <algorithm>
#include <array>
#include <optional>

namespace
{
enum : uint8_t
{
    CONTROL_FIRMWARE = 0x00,
    CONTROL_EFFECT   = 0x01,
    CONTROL_DIRECT   = 0x02,
};

constexpr std::size_t FIRMWARE_FIRST_BYTE = 4;
// With the text starting at byte 4, 60 characters reach at most byte 63 of the reply.
constexpr std::size_t FIRMWARE_MAX_CHARS  = 60;

// Per-key colours: eight pages of sixteen slots; slots from 128 up are never sent.
constexpr std::size_t PAGE_COUNT     = 8;
constexpr std::size_t SLOTS_PER_PAGE = 16;

using namespace CMKeyboardModeFlags;

// The row's value is the effect byte sent to the keyboard, except for Direct. The kind is a
// separate numbering by which SetMode chooses the parameter bytes: Cross is sent as 6 whatever its
// kind constant is.
struct V1Mode
{
    CMKeyboardModeRow row;
    int               kind;
};

// Several speed minimums exceed their maximums: the keyboard takes them as they are.
const V1Mode MODES[] = {
    {{"Direct", CMKeyboardV1Controller::DIRECT_MODE_VALUE, PER_LED, 0, 0, 0, 0, MODE_COLORS_PER_LED},
     CM_KEYBOARD_EFFECT_DIRECT},
    {{"Static", 0, MODE_COLORS, 0, 0, 0, 1, MODE_COLORS_MODE_SPECIFIC}, CM_KEYBOARD_EFFECT_STATIC},
    {{"Breathing", 1, MODE_COLORS | SPEED, 70, 39, 54, 1, MODE_COLORS_MODE_SPECIFIC}, CM_KEYBOARD_EFFECT_BREATHING},
    {{"Spectrum Cycle", 2, SPEED, 150, 104, 127, 0, MODE_COLORS_NONE}, CM_KEYBOARD_EFFECT_CIRCLE_SPECTRUM},
    {{"Reactive", 3, MODE_COLORS | SPEED, 60, 47, 53, 2, MODE_COLORS_MODE_SPECIFIC},
     CM_KEYBOARD_EFFECT_REACTIVE_PUNCH},
    {{"Rainbow Wave", 4, MODE_COLORS | SPEED | LEFT_RIGHT | UP_DOWN, 72, 42, 41, 1, MODE_COLORS_MODE_SPECIFIC},
     CM_KEYBOARD_EFFECT_WAVE},
    {{"Ripple Effect", 5, RANDOM | MODE_COLORS | SPEED, 150, 98, 124, 2, MODE_COLORS_MODE_SPECIFIC},
     CM_KEYBOARD_EFFECT_RIPPLE},
    {{"Cross", 6, MODE_COLORS | SPEED, 42, 72, 57, 2, MODE_COLORS_MODE_SPECIFIC}, CM_KEYBOARD_EFFECT_CROSS},
    {{"Raindrops", 7, MODE_COLORS | SPEED, 64, 8, 36, 2, MODE_COLORS_MODE_SPECIFIC}, CM_KEYBOARD_EFFECT_RAINDROPS},
    {{"Starfield", 8, MODE_COLORS | SPEED, 70, 50, 60, 2, MODE_COLORS_MODE_SPECIFIC}, CM_KEYBOARD_EFFECT_STARS},
    {{"Snake", 9, SPEED, 72, 42, 57, 0, MODE_COLORS_NONE}, CM_KEYBOARD_EFFECT_SNAKE},
};

// Left, horizontal and unlisted directions share 0x00.
uint8_t WaveDirection(uint32_t direction)
{
    switch(direction)
    {
        case MODE_DIRECTION_RIGHT: return 0x04;
        case MODE_DIRECTION_UP:
        case MODE_DIRECTION_VERTICAL: return 0x06;
        case MODE_DIRECTION_DOWN: return 0x02;
        default: return 0x00;
    }
}

struct EffectParameters
{
    uint8_t p1, p2, p3;
};

// The three parameter bytes of an effect kind; none for a kind the keyboard
// has no effect report for.
std::optional<EffectParameters> ParametersOf(int kind, const mode& m)
{
    // The speeds in MODES go up to 150, so they fit in one byte; a value above 255 would lose its
    // upper bits.
    const uint8_t speed = static_cast<uint8_t>(m.speed);
    switch(kind)
    {
        case CM_KEYBOARD_EFFECT_STATIC: return EffectParameters{0x00, 0x00, 0x00};
        case CM_KEYBOARD_EFFECT_BREATHING:
        case CM_KEYBOARD_EFFECT_CROSS:
        case CM_KEYBOARD_EFFECT_SNAKE:
        case CM_KEYBOARD_EFFECT_REACTIVE_PUNCH:
        case CM_KEYBOARD_EFFECT_CIRCLE_SPECTRUM: return EffectParameters{speed, 0x00, 0xFF};
        case CM_KEYBOARD_EFFECT_WAVE: return EffectParameters{speed, WaveDirection(m.direction), 0xFF};
        case CM_KEYBOARD_EFFECT_RIPPLE:
            return EffectParameters{speed, static_cast<uint8_t>(m.color_mode == MODE_COLORS_RANDOM ? 0x80 : 0x00), 0xFF};
        // Raindrops takes its speed in the third byte; the other effects with a speed take it in
        // the first.
        case CM_KEYBOARD_EFFECT_RAINDROPS: return EffectParameters{0x6A, 0x00, speed};
        case CM_KEYBOARD_EFFECT_STARS: return EffectParameters{speed, 0x00, 0x10};
        default: return std::nullopt;
    }
}
}

CMKeyboardV1Controller::CMKeyboardV1Controller(hid_device* dev_handle, const hid_device_info& info,
                                               std::string name)
    : CMKeyboardAbstractController(dev_handle, info, std::move(name))
{
    // Stored once, because GetKeyboardLayout decides from this text without asking the keyboard
    // again.
    firmware_version = GetFirmwareVersion();
}

std::string CMKeyboardV1Controller::GetFirmwareVersion()
{
    // The keyboard is left under firmware control afterwards; SetLeds and SendEffect switch it
    // themselves before they send.
    SetControlMode(CONTROL_FIRMWARE);
    std::vector<uint8_t> reply = SendCommand({0x01, 0x02});

    std::string text;
    // Stops at a zero byte, at the character limit or at the end of the reply. A reply of four
    // bytes or fewer gives an empty text, which GetKeyboardLayout answers with the ANSI default.
    for(std::size_t i = FIRMWARE_FIRST_BYTE; i < reply.size() && text.size() < FIRMWARE_MAX_CHARS && reply[i] != 0; i++)
    {
        text.push_back(static_cast<char>(reply[i]));
    }
    LOG_VERBOSE("[%s] GetFirmwareVersion(): [%s]", device_name.c_str(), text.c_str());
    return text;
}

void CMKeyboardV1Controller::SetActiveEffect(uint8_t effect)
{
    CMKeyboardAbstractController::SetActiveEffect(effect);
}

void CMKeyboardV1Controller::GetModes(std::vector<mode>& modes)
{
    for(const V1Mode& m : MODES)
    {
        modes.push_back(MakeCMKeyboardMode(m.row, 0));
        // SetMode gets only a mode, which has no field for the kind, so the kind is kept here
        // under the mode's value.
        effect_kinds[m.row.value] = m.kind;
    }
}

int CMKeyboardV1Controller::GetKeyboardLayout()
{
    if(firmware_version.empty())
    {
        LOG_WARNING("[%s] GetKeyboardLayout() empty firmware string detected. Unable to detect firmware layout. "
                    "Assuming defaults.",
                    device_name.c_str());
        return KEYBOARD_LAYOUT_ANSI_QWERTY;
    }
    // Only the first character counts: a text starting with '2' means ISO, whatever follows.
    switch(firmware_version[0])
    {
        case '2': return KEYBOARD_LAYOUT_ISO_QWERTY;
        case '3': return KEYBOARD_LAYOUT_JIS;
        default: return KEYBOARD_LAYOUT_ANSI_QWERTY;
    }
}

void CMKeyboardV1Controller::SetLeds(std::vector<led> leds, std::vector<rgb_color> colors)
{
    SetDirectControl(true);
    const std::vector<rgb_color> frame = ColorFrame(leds, colors);

    // Held across all eight pages, so another upload that takes this mutex cannot mix its pages
    // into this frame.
    std::lock_guard<std::mutex> lock(led_mutex);
    for(std::size_t page = 0; page < PAGE_COUNT; page++)
    {
        // The page byte counts in twos: 0, 2, 4 up to 14.
        std::vector<uint8_t> command = {0xC0, 0x02, static_cast<uint8_t>(2 * page), 0x00};
        command.resize(command.size() + 3 * SLOTS_PER_PAGE);
        for(std::size_t slot = 0; slot < SLOTS_PER_PAGE; slot++)
        {
            // Page 3, slot 5 reads frame entry 53 and writes from command byte 19. The last entry
            // read is 7 * 16 + 15 = 127, so the frame needs at least 128 entries.
            PutRGB(command.data() + 4 + 3 * slot, frame[page * SLOTS_PER_PAGE + slot]);
        }
        SendCommand(command);
    }
}

// Sends no control mode of its own, so the keyboard stays in whichever one was selected last.
void CMKeyboardV1Controller::SetSingleLED(uint8_t index, rgb_color color)
{
    std::vector<uint8_t> command = {0xC0, 0x01, 0x01, 0x00, index, 0, 0, 0};
    PutRGB(command.data() + 5, color);
    SendCommand(command);
}

void CMKeyboardV1Controller::InitializeDirectMode()
{
    SetDirectControl(true);
}

void CMKeyboardV1Controller::SetDirectControl(bool on)
{
    // Switching direct control off returns to firmware control, not to effects; those need
    // SetEffectControl.
    SetControlMode(on ? CONTROL_DIRECT : CONTROL_FIRMWARE);
}

void CMKeyboardV1Controller::SetEffectControl()
{
    SetControlMode(CONTROL_EFFECT);
}

void CMKeyboardV1Controller::SetMode(mode m)
{
    auto      found = effect_kinds.find(m.value);
    const int kind  = found == effect_kinds.end() ? 0 : found->second;
    // The keyboard has no effect report for direct control: it only switches to it.
    if(kind == CM_KEYBOARD_EFFECT_DIRECT)
    {
        SetDirectControl(true);
        return;
    }
    std::optional<EffectParameters> p = ParametersOf(kind, m);
    if(!p)
    {
        // Nothing has been sent yet, so the keyboard keeps its current control mode and effect.
        return;
    }
    // The effect byte is the mode's value, not its kind. Both colour places are filled even for
    // effects such as Snake that offer no colours.
    SendEffect(static_cast<uint8_t>(m.value), p->p1, p->p2, p->p3, ModeColorOrBlack(m, 0), ModeColorOrBlack(m, 1));
}

void CMKeyboardV1Controller::SendEffect(uint8_t effect, uint8_t p1, uint8_t p2, uint8_t p3, rgb_color c1,
                                        rgb_color c2)
{
    // Effect control and the active effect are set before the parameters that belong to them.
    SetEffectControl();
    SetActiveEffect(effect);

    // Bytes 0-9 are the head, 10-12 the first colour and 13-15 the second; the rest stay 0xFF.
    // Breathing at speed 54 puts 0x01, 0x36, 0x00, 0xFF in bytes 4-7.
    std::vector<uint8_t> report(COMMAND_SIZE, 0xFF);
    const uint8_t        head[] = {0x51, 0x2C, 0x00, 0x00, effect, p1, p2, p3, 0xFF, 0xFF};
    std::copy(std::begin(head), std::end(head), report.begin());
    PutRGB(report.data() + 10, c1);
    PutRGB(report.data() + 13, c2);
    SendCommand(report);
}
