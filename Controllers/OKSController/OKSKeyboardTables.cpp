#include "OKSKeyboardTables.h"

// clang-format off
const char* const OKS_KEY_NAMES[OKS_GRID_ROWS][OKS_GRID_COLUMNS] = {
    {"Key: Escape", nullptr, "Key: F1", "Key: F2", "Key: F3", "Key: F4", "Key: F5", "Key: F6", "Key: F7",
     "Key: F8", "Key: F9", "Key: F10", "Key: F11", "Key: F12", "Key: Print Screen", "Key: Scroll Lock",
     "Key: Pause/Break", nullptr, nullptr, nullptr, nullptr},
    {"Key: `", "Key: 1", "Key: 2", "Key: 3", "Key: 4", "Key: 5", "Key: 6", "Key: 7", "Key: 8", "Key: 9",
     "Key: 0", "Key: -", "Key: =", "Key: Backspace", "Key: Insert", "Key: Home", "Key: Page Up",
     "Key: Num Lock", "Key: Number Pad /", "Key: Number Pad *", "Key: Number Pad -"},
    {"Key: Tab", "Key: Q", "Key: W", "Key: E", "Key: R", "Key: T", "Key: Y", "Key: U", "Key: I", "Key: O",
     "Key: P", "Key: [", "Key: ]", "Key: \\ (ANSI)", "Key: Delete", "Key: End", "Key: Page Down",
     "Key: Number Pad 7", "Key: Number Pad 8", "Key: Number Pad 9", "Key: Number Pad +"},
    {"Key: Caps Lock", "Key: A", "Key: S", "Key: D", "Key: F", "Key: G", "Key: H", "Key: J", "Key: K", "Key: L",
     "Key: ;", "Key: '", nullptr, "Key: Enter", nullptr, nullptr, nullptr,
     "Key: Number Pad 4", "Key: Number Pad 5", "Key: Number Pad 6", nullptr},
    {"Key: Left Shift", nullptr, "Key: Z", "Key: X", "Key: C", "Key: V", "Key: B", "Key: N", "Key: M", "Key: ,",
     "Key: .", "Key: /", nullptr, "Key: Right Shift", nullptr, "Key: Up Arrow", nullptr,
     "Key: Number Pad 1", "Key: Number Pad 2", "Key: Number Pad 3", "Key: Number Pad Enter"},
    {"Key: Left Control", "Key: Left Windows", "Key: Left Alt", nullptr, nullptr, nullptr, "Key: Space", nullptr,
     nullptr, nullptr, "Key: Right Alt", "Key: Right Fn", "Key: Menu", "Key: Right Control", "Key: Left Arrow",
     "Key: Down Arrow", "Key: Right Arrow", "Key: Number Pad 0", nullptr, "Key: Number Pad .", nullptr},
};
// clang-format on
