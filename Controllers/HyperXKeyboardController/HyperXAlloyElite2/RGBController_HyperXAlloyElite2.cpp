#include "RGBController_HyperXAlloyElite2.h"

#include "Controllers/Common/KeyboardMatrixZone.h"
#include "Controllers/HyperXKeyboardController/HyperXKeyboardIdentity.h"
#include "RGBControllerHelpers.h"

#include <chrono>

namespace
{
constexpr int32_t  DIRECT_VALUE = 0xFFFF;
constexpr uint32_t ROWS         = 8;
constexpr uint32_t COLUMNS      = 22;
constexpr uint32_t STRIP_LEDS   = 18;
constexpr uint32_t _            = NO_KEY;

const char* const KEY_NAMES[110] = {
    "Key: Escape", "Key: `", "Key: Tab", "Key: Caps Lock", "Key: Left Shift", "Key: Left Control",
    "Key: \\ (ISO)", "Key: 1", "Key: Q", "Key: A", "Key: Z", "Key: Left Windows", "Key: F1", "Key: 2", "Key: W",
    "Key: S", "Key: X", "Key: Left Alt", "Key: F2", "Key: 3", "Key: E", "Key: D", "Key: C", "Key: F3", "Key: 4",
    "Key: R", "Key: F", "Key: V", "Key: F4", "Key: 5", "Key: T", "Key: G", "Key: B", "Key: Space", "Key: F5",
    "Key: 6", "Key: Y", "Key: H", "Key: N", "Key: F6", "Key: 7", "Key: U", "Key: J", "Key: M", "Key: F7", "Key: 8",
    "Key: I", "Key: K", "Key: ,", "Key: Right Alt", "Key: F8", "Key: 9", "Key: O", "Key: L", "Key: .", "Key: Menu",
    "Key: F9", "Key: 0", "Key: P", "Key: ;", "Key: /", "Key: Right Windows", "Key: F10", "Key: -", "Key: [",
    "Key: '", "Key: F11", "Key: =", "Key: ]", "Key: #", "Key: F12", "Key: Backspace", "Key: \\ (ANSI)",
    "Key: Enter", "Key: Right Shift", "Key: Right Control", "Key: Print Screen", "Key: Insert", "Key: Delete",
    "Key: Left Arrow", "Key: Scroll Lock", "Key: Home", "Key: End", "Key: Up Arrow", "Key: Down Arrow",
    "Key: Pause/Break", "Key: Page Up", "Key: Page Down", "Key: Right Arrow", "Key: Num Lock", "Key: Number Pad 7",
    "Key: Number Pad 4", "Key: Number Pad 1", "Key: Number Pad 0", "Key: Number Pad /", "Key: Number Pad 8",
    "Key: Number Pad 5", "Key: Number Pad 2", "Key: Media Mute", "Key: Number Pad *", "Key: Number Pad 9",
    "Key: Number Pad 6", "Key: Number Pad 3", "Key: Number Pad .", "Key: Media Previous", "Key: Number Pad -",
    "Key: Number Pad +", "Key: Media Play/Pause", "Key: Media Next", "Key: Number Pad Enter",
};

const uint32_t MATRIX[ROWS * COLUMNS] = {
    _,   _,   _,   _,   _,  _,   _,   _,   _,  _,   _,   _,   _,   _,   _,  _,   104, 107, 108, 98,  _,   _,
    110, 111, 112, 113, _,  114, 115, 116, _,  117, 118, 119, 120, _,   121, 122, 123, _,   124, 125, 126, 127,
    0,   12,  18,  23,  28, _,   34,  39,  44, 50,  56,  62,  66,  70,  _,  76,  80,  85,  _,   _,   _,   _,
    1,   7,   13,  19,  24, 29,  35,  40,  45, 51,  57,  63,  67,  71,  _,  77,  81,  86,  89,  94,  99,  105,
    2,   _,   8,   14,  20, 25,  30,  36,  41, 46,  52,  58,  64,  68,  72, 78,  82,  87,  90,  95,  100, 106,
    3,   _,   9,   15,  21, 26,  31,  37,  42, 47,  53,  59,  65,  69,  73, _,   _,   _,   91,  96,  101, _,
    4,   6,   _,   10,  16, 22,  27,  32,  38, 43,  48,  54,  60,  74,  _,  _,   83,  _,   92,  97,  102, 109,
    5,   11,  17,  _,   _,  _,   _,   33,  _,  _,   _,   49,  61,  55,  75, 79,  84,  88,  93,  _,   103, _,
};
}

RGBController_HyperXAlloyElite2::RGBController_HyperXAlloyElite2(HyperXAlloyElite2Controller* controller_ptr)
    : controller(controller_ptr), keepalive(*this, std::chrono::milliseconds(50), std::chrono::seconds(1))
{
    SetHyperXKeyboardIdentity(*this, *controller, "HyperX Alloy Elite 2 Keyboard Device");
    modes.push_back(MakeDirectMode(DIRECT_VALUE));

    std::vector<led> keys =
        KeyLEDs(std::span<const char* const>(KEY_NAMES), [](const char* n) { return std::string(n); }, false);
    const std::vector<led> strip = NumberedLEDs("RGB Strip ", STRIP_LEDS);
    keys.insert(keys.end(), strip.begin(), strip.end());
    SetupKeyboardMatrixZone(*this, keys, ROWS, COLUMNS, MATRIX);
    keepalive.Start();
}

RGBController_HyperXAlloyElite2::~RGBController_HyperXAlloyElite2()
{
    keepalive.Stop();
    Shutdown();
    controller.reset();
}

void RGBController_HyperXAlloyElite2::DeviceUpdateLEDs()
{
    keepalive.NoteUpload();
    if(active_mode == 0)
    {
        controller->SetLEDsDirect(colors);
    }
}
