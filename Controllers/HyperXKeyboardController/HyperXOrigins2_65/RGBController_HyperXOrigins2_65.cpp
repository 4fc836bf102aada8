/*
 * Presents the keyboard as a 5 by 15 matrix with a single "Direct" mode. The name list fixes the
 * order in which colours are sent, and the matrix only says where each index is drawn. Every LED
 * update sends the whole colour list, and the keep-alive repeats the update when the last one
 * grows old.
 */
#include "RGBController_HyperXOrigins2_65.h"

#include "Controllers/Common/KeyboardMatrixZone.h"
#include "RGBControllerHelpers.h"

#include <chrono>

namespace
{
constexpr int32_t  DIRECT_VALUE = 0xFFFF;
constexpr uint32_t ROWS         = 5;
constexpr uint32_t COLUMNS      = 15;
constexpr uint32_t _            = NO_KEY;

const char* const ZONE_NAME = "Keyboard";

// The index of a name is its colour's place in the packets, so entries must not be removed or
// reordered. The empty name at 28, for example, keeps "Key: Home" at 29.
const char* const KEY_NAMES[74] = {
    "Key: Escape", "Key: 1", "Key: 2", "Key: 3", "Key: 4", "Key: 5", "Key: 6", "Key: 7", "Key: 8", "Key: 9",
    "Key: 0", "Key: -", "Key: =", "Key: Backspace", "Key: Delete",
    "Key: Tab", "Key: Q", "Key: W", "Key: E", "Key: R", "Key: T", "Key: Y", "Key: U", "Key: I", "Key: O",
    "Key: P", "Key: [", "Key: ]", "", "Key: Home",
    "Key: Caps Lock", "Key: A", "Key: S", "Key: D", "Key: F", "Key: G", "Key: H", "Key: J", "Key: K", "Key: L",
    "Key: ;", "Key: '", "Key: #", "Key: Enter (ISO)", "Key: Page Up",
    "Key: Left Shift", "Key: Z", "Key: X", "Key: C", "Key: V", "Key: B", "Key: N", "Key: M", "Key: ,", "Key: .",
    "Key: /", "Key: Right Shift", "Key: Up Arrow", "", "Key: Page Down",
    "Key: Left Control", "Key: \\ (ISO)", "Key: Left Windows", "Key: Left Alt", "", "Left Space", "Key: Space",
    "Right Space", "", "Key: Right Alt", "Key: Right Fn", "Key: Left Arrow", "Key: Down Arrow", "Key: Right Arrow",
};

// Cells hold indexes into KEY_NAMES. They need not run in order: 61, the ISO backslash, is listed
// with the bottom row but drawn right after Left Shift.
const uint32_t MATRIX[ROWS * COLUMNS] = {
    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14,
    15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, _,  29,
    30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44,
    45, 61, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 59,
    60, 62, 63, 65, _,  _,  66, _,  _,  68, 69, 70, 71, 72, 73,
};
}

RGBController_HyperXOrigins2_65::RGBController_HyperXOrigins2_65(HyperXOrigins2_65Controller* controller_ptr)
    : controller(controller_ptr), keepalive(*this, std::chrono::milliseconds(10), std::chrono::milliseconds(50), 0,
                                            [this] { UpdateLEDs(); })
{
    name     = controller->GetDeviceName();
    vendor   = "HyperX";
    type     = DEVICE_TYPE_KEYBOARD;
    location = controller->GetDeviceLocation();
    serial   = controller->GetSerialString();
    modes.push_back(MakeDirectMode(DIRECT_VALUE));

    std::vector<led> keys;
    for(const char* key : KEY_NAMES)
    {
        // The value stays 0 because colours are sent by position, not by key code.
        keys.push_back({key, 0});
    }
    SetupKeyboardMatrixZone(*this, keys, ROWS, COLUMNS, MATRIX);
    // The zone exists only after the setup call above.
    zones[0].name = ZONE_NAME;
    keepalive.Start();
}

RGBController_HyperXOrigins2_65::~RGBController_HyperXOrigins2_65()
{
    // The callback reaches the controller through UpdateLEDs, so its thread has to end before the
    // reset.
    keepalive.Stop();
    Shutdown();
    controller.reset();
}

void RGBController_HyperXOrigins2_65::DeviceUpdateLEDs()
{
    // Noted before sending, so the age of an upload counts from its start.
    keepalive.NoteUpload();
    controller->SendColors(colors);
}
