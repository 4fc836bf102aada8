/*
 * Presents the keyboard as an RGB controller, translating its modes and colours into calls on the
 * CougarKeyboardController it owns. Colour updates go out as key frames whatever the active mode,
 * while effects go through DeviceUpdateMode as a single report. Saving replays that same mode
 * report between a begin and an end command, with pauses between the steps.
 */
#include "RGBController_CougarKeyboard.h"

#include "Clock.h"
#include "CougarTables.h"
#include "HsvColor.h"
#include "RGBControllerHelpers.h"

#include <chrono>

namespace
{
// Equals the mode byte the key frames carry, 0x0B.
constexpr int32_t DIRECT_VALUE = 11;
constexpr int32_t WAVE_VALUE   = 4;

constexpr auto SAVE_SHORT_PAUSE  = std::chrono::milliseconds(10);
constexpr auto SAVE_SELECT_PAUSE = std::chrono::milliseconds(150);
constexpr uint8_t SAVE_BEGIN     = 2;
constexpr uint8_t SAVE_END       = 3;

// Direction code by mode_direction: Left, Right, Up, Down, Horizontal, Vertical.
constexpr uint8_t DIRECTION_CODES[] = {4, 0, 6, 2, 11, 12};

constexpr uint32_t SAVE     = MODE_FLAG_MANUAL_SAVE;
constexpr uint32_t BRIGHT   = MODE_FLAG_HAS_BRIGHTNESS;
constexpr uint32_t SPEED    = MODE_FLAG_HAS_SPEED;
constexpr uint32_t COLORS   = MODE_FLAG_HAS_MODE_SPECIFIC_COLOR;
constexpr uint32_t RANDOM   = MODE_FLAG_HAS_RANDOM_COLOR;
constexpr uint32_t EFFECT   = SAVE | RANDOM | COLORS | BRIGHT | SPEED;
constexpr uint32_t LR_UD    = MODE_FLAG_HAS_DIRECTION_LR | MODE_FLAG_HAS_DIRECTION_UD;

// The second column is sent unchanged as the mode byte, so it must agree with the numbers SetMode
// switches on. Direct is the exception: DeviceUpdateMode returns before sending it.
constexpr ModeSpec MODES[] = {
    {"Direct", DIRECT_VALUE, MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED},
    {"Static", 0, SAVE | COLORS | BRIGHT, MODE_COLORS_MODE_SPECIFIC},
    {"Breathing", 1, EFFECT, MODE_COLORS_MODE_SPECIFIC},
    {"Spectrum Cycle", 2, SAVE | BRIGHT | SPEED, MODE_COLORS_NONE},
    {"Reactive", 3, EFFECT, MODE_COLORS_MODE_SPECIFIC},
    {"Wave", WAVE_VALUE, EFFECT | LR_UD, MODE_COLORS_MODE_SPECIFIC},
    {"Ripple", 5, EFFECT, MODE_COLORS_MODE_SPECIFIC},
    {"Star", 6, EFFECT, MODE_COLORS_MODE_SPECIFIC},
    {"Scan", 7, EFFECT | LR_UD | MODE_FLAG_HAS_DIRECTION_HV, MODE_COLORS_MODE_SPECIFIC},
    {"Rhythm", 8, EFFECT, MODE_COLORS_MODE_SPECIFIC},
    {"Rain", 9, EFFECT, MODE_COLORS_MODE_SPECIFIC},
    {"Snake", 10, EFFECT, MODE_COLORS_MODE_SPECIFIC},
    {"Off", 12, 0, MODE_COLORS_NONE},
};
// The speed range runs downward: 10 is the slowest.
constexpr ModeRanges RANGES = {{10, 1, 5}, {0, 100, 100}};

rgb_color WithValue(HsvColor hsv, uint8_t value)
{
    // hsv is a copy, so the caller can derive several shades from one base.
    hsv.value = value;
    return HsvToColor(hsv);
}

// One colour fading to a quarter of its value and back, at five positions.
std::vector<rgb_color> WaveColors(rgb_color c)
{
    const HsvColor hsv  = ColorToHsv(c);
    // A colour of value 200 gives the sequence 200, 100, 25, 100, 200. The ends return c itself,
    // with no round trip through HSV.
    const uint8_t  half = hsv.value >> 1;
    const rgb_color c1  = WithValue(hsv, half);
    const rgb_color c2  = WithValue(hsv, static_cast<uint8_t>(half >> 2));
    return {c, c1, c2, c1, c};
}
}

RGBController_CougarKeyboard::RGBController_CougarKeyboard(CougarKeyboardController* controller_ptr)
    : controller(controller_ptr)
{
    name        = controller->GetDeviceName();
    vendor      = "Cougar";
    type        = DEVICE_TYPE_KEYBOARD;
    description = "Cougar Keyboard Device";
    serial      = controller->GetSerialString();
    location    = controller->GetDeviceLocation();

    AppendModes(modes, MODES, RANGES);

    std::vector<led> keys = KeyLEDs(std::span<const CougarKey>(COUGAR_700K_EVO_KEYS),
                                    [](const CougarKey& k) { return k.name; }, true);
    SetupKeyboardMatrixZone(*this, std::move(keys), COUGAR_700K_EVO_ROWS, COUGAR_700K_EVO_COLUMNS,
                            COUGAR_700K_EVO_MATRIX);
}

RGBController_CougarKeyboard::~RGBController_CougarKeyboard()
{
    // Runs while the overrides and the controller still exist; the controller member is destroyed
    // right after this body.
    Shutdown();
}

void RGBController_CougarKeyboard::DeviceUpdateLEDs()
{
    controller->SetLEDs(colors);
}

void RGBController_CougarKeyboard::DeviceUpdateZoneLEDs(uint32_t zone_idx)
{
    // SetLEDs pairs entry i with key i, so the list passed has to begin at the first key.
    controller->SetLEDs(ZoneColors(*this, zone_idx));
}

void RGBController_CougarKeyboard::DeviceUpdateSingleLED(uint32_t)
{
    // SetLEDs takes no start index, so one changed key means sending the whole list.
    DeviceUpdateLEDs();
}

void RGBController_CougarKeyboard::DeviceUpdateMode()
{
    const mode* active = ActiveModeOf(*this);
    // Direct needs no mode report, since each key frame names the mode itself.
    if(!active || active->value == DIRECT_VALUE)
    {
        return;
    }
    // A copy, so replacing it for Wave leaves the colours stored in the mode untouched.
    std::vector<rgb_color> list = active->colors;
    if(active->value == WAVE_VALUE && active->color_mode == MODE_COLORS_MODE_SPECIFIC)
    {
        // Only the first chosen colour shapes the wave; an empty list counts as black. With random
        // colours the stored list is passed on as it is.
        list = WaveColors(list.empty() ? 0 : list[0]);
    }
    // The bound check keeps an unlisted direction from reading past the table; it falls back to
    // the code for Left.
    const uint8_t direction = active->direction < std::size(DIRECTION_CODES) ? DIRECTION_CODES[active->direction]
                                                                              : DIRECTION_CODES[0];
    controller->SetMode(static_cast<uint8_t>(active->value), static_cast<uint8_t>(active->speed),
                        static_cast<uint8_t>(active->brightness), direction, list,
                        active->color_mode == MODE_COLORS_RANDOM);
}

void RGBController_CougarKeyboard::DeviceSaveMode()
{
    // The order matters: begin, select, mode report, end. The pauses block the caller for at least
    // 170 ms in all.
    controller->SendCommand12(SAVE_BEGIN);
    Clock::SleepFor(SAVE_SHORT_PAUSE);
    controller->SendCommand14(1, 0);
    Clock::SleepFor(SAVE_SELECT_PAUSE);
    // Sends nothing when Direct is active, although the commands around it still go out; Direct
    // and Off do not carry the manual-save flag.
    DeviceUpdateMode();
    Clock::SleepFor(SAVE_SHORT_PAUSE);
    controller->SendCommand12(SAVE_END);
}
