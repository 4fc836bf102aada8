/*
 * Holds the keyboard's key tables and builds the single-channel key reports from them. One key
 * index links everything: position i in the byte table, in the names and in the colour list, and
 * the value i in the matrix, mean the same key. Changing the order of one table therefore means
 * changing the others. The strip and media LEDs come after the 106 keys and are not handled here.
 */
#include "HyperXAlloyEliteTables.h"

#include "Controllers/Common/KeyboardMatrixZone.h"

#include <algorithm>

namespace
{
// Short alias that keeps the empty cells of the matrix readable.
constexpr uint32_t _ = NO_KEY;

constexpr std::size_t FIRST_KEY_BYTE = 8;
constexpr std::size_t LAST_KEY_BYTE  = 149;

// Bytes in the key range that carry no key.
constexpr std::array<uint8_t, 36> SKIPPED_BYTES = {31,  37,  53,  54,  61,  64,  66,  67,  70,  71,  80,  82,
                                                   83,  86,  87,  93,  96,  98,  99,  102, 103, 109, 112, 113,
                                                   114, 115, 118, 119, 128, 130, 131, 134, 135, 144, 146, 147};

// Numbers the bytes from 8 to 149 in rising order, leaving out the skipped ones. Keys 0 to 22 get
// bytes 8 to 30; byte 31 is skipped, so key 23 gets byte 32, and key 105 ends at byte 149.
constexpr std::array<uint8_t, ALLOY_ELITE_KEYS> KeyBytes()
{
    std::array<uint8_t, ALLOY_ELITE_KEYS> out{};
    std::size_t                           k = 0;
    for(std::size_t b = FIRST_KEY_BYTE; b <= LAST_KEY_BYTE && k < out.size(); b++)
    {
        if(std::find(SKIPPED_BYTES.begin(), SKIPPED_BYTES.end(), b) == SKIPPED_BYTES.end())
        {
            out[k++] = static_cast<uint8_t>(b);
        }
    }
    return out;
}

// 142 bytes in the range less 36 skipped ones leave 106 keys. With too few, the last entries would
// stay 0 and their colours would overwrite the report ID. The count holds only if the skipped
// bytes are distinct and inside the range.
static_assert(LAST_KEY_BYTE - FIRST_KEY_BYTE + 1 - SKIPPED_BYTES.size() == ALLOY_ELITE_KEYS);
}

const std::array<uint8_t, ALLOY_ELITE_KEYS> ALLOY_ELITE_KEY_BYTES = KeyBytes();

const char* const ALLOY_ELITE_KEY_NAMES[ALLOY_ELITE_KEYS] = {
    "Key: Escape", "Key: `", "Key: Tab", "Key: Caps Lock", "Key: Left Shift", "Key: Left Control", "Key: F12",
    "Key: =", "Key: F9", "Key: 9", "Key: O", "Key: L", "Key: ,", "Key: Menu", "Key: Enter (ISO)", "Key: Left Arrow",
    "Key: F1", "Key: 1", "Key: Q", "Key: A", "Key: \\ (ISO)", "Key: Left Windows", "Key: Print Screen", "Key: F10",
    "Key: 0", "Key: P", "Key: ;", "Key: .", "Key: Enter", "Key: Down Arrow", "Key: F2", "Key: 2", "Key: W",
    "Key: S", "Key: Z", "Key: Left Alt", "Key: Scroll Lock", "Key: Backspace", "Key: F11", "Key: -", "Key: [",
    "Key: '", "Key: /", "Key: Right Arrow", "Key: F3", "Key: 3", "Key: E", "Key: D", "Key: X", "Key: Pause/Break",
    "Key: Delete", "Key: Number Pad 7", "Key: Num Lock", "Key: Number Pad 6", "Key: F4", "Key: 4", "Key: R",
    "Key: F", "Key: C", "Key: Space", "Key: Insert", "Key: End", "Key: Number Pad 8", "Key: Number Pad /",
    "Key: Number Pad 1", "Key: F5", "Key: 5", "Key: T", "Key: G", "Key: V", "Key: Home", "Key: Page Down",
    "Key: Number Pad 9", "Key: Number Pad *", "Key: Number Pad 2", "Key: F6", "Key: 6", "Key: Y", "Key: H",
    "Key: B", "Key: Page Up", "Key: Right Shift", "Key: Number Pad -", "Key: Number Pad 3", "Key: F7", "Key: 7",
    "Key: U", "Key: J", "Key: N", "Key: Right Alt", "Key: ]", "Key: Right Control", "Key: Number Pad 4",
    "Key: Number Pad +", "Key: Number Pad 0", "Key: F8", "Key: 8", "Key: I", "Key: K", "Key: M",
    "Key: Right Windows", "Key: \\ (ANSI)", "Key: Up Arrow", "Key: Number Pad 5", "Key: Number Pad Enter",
    "Key: Number Pad .",
};

// Row by row, 23 cells to a row, each holding a key index or no key. The third cell of the first
// row is 16, which is F1 in the names.
const uint32_t ALLOY_ELITE_MATRIX[ALLOY_ELITE_MATRIX_ROWS * ALLOY_ELITE_MATRIX_COLS] = {
    0, _,  16, 30, 44, 54, _,  65, 75, 84, 95, _,  8,   23,  38, 6,  22, 36, 49, _,  _,   _,  _,
    1, 17, 31, 45, 55, 66, 76, 85, 96, 9,  24, _,  39,  7,   37, _,  60, 70, 80, 52, 63,  73, 82,
    2, _,  18, 32, 46, 56, _,  67, 77, 86, 97, 10, 25,  40,  90, 101, 50, 61, 71, 51, 62, 72, 93,
    3, _,  19, 33, 47, 57, _,  68, 78, 87, 98, 11, 26,  41,  28, 14, _,  _,  _,  92, 103, 53, _,
    4, 20, 34, 48, 58, 69, _,  79, _,  88, 99, 12, 27,  42,  81, _,  _,  102, _, 64, 74,  83, 104,
    5, 21, 35, _,  _,  _,  _,  59, _,  _,  _,  _,  89, 100, 13, 91, 15, 29, 43, 94, _,   105, _,
};

std::vector<led> AlloyEliteKeyLEDs()
{
    return KeyLEDs(std::span<const char* const>(ALLOY_ELITE_KEY_NAMES), [](const char* n) { return std::string(n); },
                   false);
}

std::array<uint8_t, ALLOY_ELITE_REPORT_SIZE> AlloyEliteKeyPlaneReport(const std::array<uint8_t, 4>& head,
                                                                      const std::vector<rgb_color>& colors,
                                                                      AlloyElitePlane plane)
{
    std::array<uint8_t, ALLOY_ELITE_REPORT_SIZE> report{};
    std::copy(head.begin(), head.end(), report.begin());
    // Colours beyond the keys are ignored, so the full 128-entry list can be passed; with a
    // shorter list the remaining key bytes keep their zero.
    const std::size_t keys = std::min(colors.size(), ALLOY_ELITE_KEYS);
    for(std::size_t i = 0; i < keys; i++)
    {
        const rgb_color c = colors[i];
        // One call extracts one channel, so a full key update takes three calls with the same
        // colours.
        uint32_t        v = plane == AlloyElitePlane::Red     ? RGBGetRValue(c)
                          : plane == AlloyElitePlane::Green ? RGBGetGValue(c)
                                                            : RGBGetBValue(c);
        // Key 16 lies at byte 24 in all three planes: for the colour 255, 128, 0 that byte is 255
        // in the red report, 128 in the green and 0 in the blue. Key bytes start at 8, clear of
        // the four head bytes.
        report[ALLOY_ELITE_KEY_BYTES[i]] = static_cast<uint8_t>(v);
    }
    return report;
}
