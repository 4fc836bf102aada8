#include "RGBController_ZETBladeOptical.h"

#include "Clock.h"
#include "RGBControllerHelpers.h"

namespace
{
constexpr int      MODE_PAUSE_MS = 15;
constexpr uint32_t ROWS          = 6;
constexpr uint32_t COLS          = 22;
constexpr uint32_t NA            = MATRIX_NO_LED;

constexpr uint32_t SAVE     = MODE_FLAG_AUTOMATIC_SAVE;
constexpr uint32_t BRIGHT   = MODE_FLAG_HAS_BRIGHTNESS;
constexpr uint32_t SPEED    = MODE_FLAG_HAS_SPEED;
constexpr uint32_t EFFECT   = SAVE | BRIGHT | SPEED;
constexpr uint32_t COLOURED = EFFECT | MODE_FLAG_HAS_RANDOM_COLOR | MODE_FLAG_HAS_MODE_SPECIFIC_COLOR;

const SpeedModeSpec MODES[] = {
    {{"Custom", 0x1C, SAVE | MODE_FLAG_HAS_PER_LED_COLOR | BRIGHT, MODE_COLORS_PER_LED, 0, 0, 0, 0}, {0, 0, 0, true}},
    {{"Static", 0x02, SAVE | MODE_FLAG_HAS_MODE_SPECIFIC_COLOR | BRIGHT, MODE_COLORS_MODE_SPECIFIC}, {0, 0, 2, true}},
    {{"Breathing", 0x03, COLOURED, MODE_COLORS_RANDOM}, {0, 4, 2}},
    {{"Reactive", 0x04, COLOURED, MODE_COLORS_RANDOM}, {0, 4, 2}},
    {{"Reactive Raindrop", 0x05, COLOURED, MODE_COLORS_RANDOM}, {0, 4, 2}},
    {{"Reactive Ripple", 0x06, COLOURED, MODE_COLORS_RANDOM}, {0, 4, 2}},
    {{"Reactive Laser", 0x07, COLOURED, MODE_COLORS_RANDOM}, {0, 4, 2}},
    {{"Waves", 0x08, COLOURED, MODE_COLORS_RANDOM}, {0, 4, 2}},
    {{"Rain", 0x09, EFFECT, MODE_COLORS_NONE}, {0, 4, 2}},
    {{"Spectrum Cycle", 0x0A, EFFECT, MODE_COLORS_NONE}, {0, 4, 2}},
    {{"Rainbow Wave", 0x0B, EFFECT, MODE_COLORS_NONE}, {0, 4, 2}},
    {{"Rainbow Wave Center", 0x0D, EFFECT, MODE_COLORS_NONE}, {0, 4, 2}},
    {{"Rainbow Wave Cross", 0x0F, EFFECT, MODE_COLORS_NONE}, {0, 4, 2}},
    {{"Vortex", 0x0C, EFFECT, MODE_COLORS_NONE}, {0, 4, 2}},
    {{"Traffic", 0x0E, EFFECT, MODE_COLORS_NONE}, {0, 4, 2}},
    {{"Gradient", 0x15, EFFECT, MODE_COLORS_NONE}, {0, 4, 2}},
    {{"Off", 0x01, SAVE, MODE_COLORS_NONE}, {0, 0, 2, true}},
};

const char* const KEY_NAMES[] = {
    "Escape", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12", "Print Screen",
    "Scroll Lock", "Pause/Break", "`", "1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "-", "=", "Backspace",
    "Insert", "Home", "Page Up", "Num Lock", "Number Pad /", "Number Pad *", "Number Pad -", "Tab", "Q", "W", "E",
    "R", "T", "Y", "U", "I", "O", "P", "[", "]", "\\ (ANSI)", "Delete", "End", "Page Down", "Number Pad 7",
    "Number Pad 8", "Number Pad 9", "Number Pad +", "Caps Lock", "A", "S", "D", "F", "G", "H", "J", "K", "L", ";",
    "'", "Enter", "Number Pad 4", "Number Pad 5", "Number Pad 6", "Left Shift", "Z", "X", "C", "V", "B", "N", "M",
    ",", ".", "/", "Right Shift", "Up Arrow", "Number Pad 1", "Number Pad 2", "Number Pad 3", "Number Pad Enter",
    "Left Control", "Left Windows", "Left Alt", "Space", "Right Alt", "Right Fn", "Menu", "Right Control",
    "Left Arrow", "Down Arrow", "Right Arrow", "Number Pad 0", "Number Pad .",
};

const uint32_t MATRIX[ROWS * COLS] = {
    0,  NA, 1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, NA, 13, 14, 15, NA,  NA,  NA,  NA,
    16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, NA, 30, 31, 32, 33,  34,  35,  36,
    37, NA, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54,  55,  56,  57,
    58, NA, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, NA, NA, NA, NA, 71,  72,  73,  NA,
    74, NA, NA, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85, NA, NA, 86, NA, 87,  88,  89,  90,
    91, 92, 93, NA, NA, NA, NA, 94, NA, NA, NA, 95, 96, 97, 98, 99, 100, 101, 102, NA, 103, NA,
};

uint8_t Byte(uint32_t v)
{
    return static_cast<uint8_t>(v);
}
}

RGBController_ZETBladeOptical::RGBController_ZETBladeOptical(ZETBladeOpticalController* controller_ptr)
    : controller(controller_ptr)
{
    name        = controller->GetDeviceName();
    vendor      = "ZET";
    type        = DEVICE_TYPE_KEYBOARD;
    description = "ZET Blade Optical Keyboard Device";
    location    = controller->GetDeviceLocation();
    serial      = controller->GetSerialString();

    AppendModes(modes, MODES, {0, 4, 4, true});
    modes.back().brightness_max = 0;

    std::vector<led> keys;
    for(const char* key : KEY_NAMES)
    {
        led l;
        l.name  = std::string("Key: ") + key;
        l.value = 0;
        keys.push_back(l);
    }
    SetupFixedZones(*this, {{"Keyboard", ZONE_TYPE_MATRIX, keys}});
    zones[0].matrix_map.Set(ROWS, COLS, MATRIX);
    active_mode = 0;
}

RGBController_ZETBladeOptical::~RGBController_ZETBladeOptical()
{
    Shutdown();
    controller.reset();
}

void RGBController_ZETBladeOptical::DeviceUpdateLEDs()
{
    if(active_mode != 0 || modes.empty())
    {
        return;
    }
    controller->SetLEDColors(colors, Byte(modes[0].brightness));
}

void RGBController_ZETBladeOptical::DeviceUpdateZoneLEDs(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_ZETBladeOptical::DeviceUpdateSingleLED(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_ZETBladeOptical::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        return;
    }
    const bool no_color = m->color_mode == MODE_COLORS_NONE || m->color_mode == MODE_COLORS_RANDOM;
    rgb_color   c        = 0;
    if(m->color_mode == MODE_COLORS_MODE_SPECIFIC && !m->colors.empty())
    {
        c = m->colors[0];
    }
    controller->SetMode(Byte(m->value), Byte(m->speed), Byte(m->brightness), no_color, Byte(RGBGetRValue(c)),
                        Byte(RGBGetGValue(c)), Byte(RGBGetBValue(c)));
    Clock::SleepMs(MODE_PAUSE_MS);
}
