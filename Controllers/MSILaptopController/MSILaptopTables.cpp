#include "MSILaptopDevices.h"

#include "dmiinfo/dmiinfo.h"

#include <array>
#include <string>

namespace
{
constexpr uint32_t NA = 0xFFFFFFFF;

// Codes are the keys' USB keyboard usage ids, but for Right Windows (0xE4,
// not 0xE7) and Right Fn, which has none.
const msi_laptop_led KEYS[] = {
    {"Key: A", 0x04},
    {"Key: B", 0x05},
    {"Key: C", 0x06},
    {"Key: D", 0x07},
    {"Key: E", 0x08},
    {"Key: F", 0x09},
    {"Key: G", 0x0A},
    {"Key: H", 0x0B},
    {"Key: I", 0x0C},
    {"Key: J", 0x0D},
    {"Key: K", 0x0E},
    {"Key: L", 0x0F},
    {"Key: M", 0x10},
    {"Key: N", 0x11},
    {"Key: O", 0x12},
    {"Key: P", 0x13},
    {"Key: Q", 0x14},
    {"Key: R", 0x15},
    {"Key: S", 0x16},
    {"Key: T", 0x17},
    {"Key: U", 0x18},
    {"Key: V", 0x19},
    {"Key: W", 0x1A},
    {"Key: X", 0x1B},
    {"Key: Y", 0x1C},
    {"Key: Z", 0x1D},
    {"Key: 1", 0x1E},
    {"Key: 2", 0x1F},
    {"Key: 3", 0x20},
    {"Key: 4", 0x21},
    {"Key: 5", 0x22},
    {"Key: 6", 0x23},
    {"Key: 7", 0x24},
    {"Key: 8", 0x25},
    {"Key: 9", 0x26},
    {"Key: 0", 0x27},
    {"Key: Escape", 0x29},
    {"Key: Tab", 0x2B},
    {"Key: Space", 0x2C},
    {"Key: -", 0x2D},
    {"Key: =", 0x2E},
    {"Key: [", 0x2F},
    {"Key: ]", 0x30},
    {"Key: ;", 0x33},
    {"Key: '", 0x34},
    {"Key: `", 0x35},
    {"Key: ,", 0x36},
    {"Key: .", 0x37},
    {"Key: /", 0x38},
    {"Key: Caps Lock", 0x39},
    {"Key: F1", 0x3A},
    {"Key: F2", 0x3B},
    {"Key: F3", 0x3C},
    {"Key: F4", 0x3D},
    {"Key: F5", 0x3E},
    {"Key: F6", 0x3F},
    {"Key: F7", 0x40},
    {"Key: F8", 0x41},
    {"Key: F9", 0x42},
    {"Key: F10", 0x43},
    {"Key: F11", 0x44},
    {"Key: F12", 0x45},
    {"Key: Print Screen", 0x46},
    {"Key: Scroll Lock", 0x47},
    {"Key: Insert", 0x49},
    {"Home/Page Up", 0x4B},
    {"Key: Delete", 0x4C},
    {"Key: Page Down", 0x4E},
    {"Key: Right Arrow", 0x4F},
    {"Key: Left Arrow", 0x50},
    {"Key: Down Arrow", 0x51},
    {"Key: Up Arrow", 0x52},
    {"Key: Num Lock", 0x53},
    {"Key: Number Pad /", 0x54},
    {"Key: Number Pad *", 0x55},
    {"Key: Number Pad -", 0x56},
    {"Key: Number Pad +", 0x57},
    {"Key: Number Pad Enter", 0x58},
    {"Key: Number Pad 1", 0x59},
    {"Key: Number Pad 2", 0x5A},
    {"Key: Number Pad 3", 0x5B},
    {"Key: Number Pad 4", 0x5C},
    {"Key: Number Pad 5", 0x5D},
    {"Key: Number Pad 6", 0x5E},
    {"Key: Number Pad 7", 0x5F},
    {"Key: Number Pad 8", 0x60},
    {"Key: Number Pad 9", 0x61},
    {"Key: Number Pad 0", 0x62},
    {"Key: Number Pad .", 0x63},
    {"Key: Power", 0x66},
    {"Key: Left Control", 0xE0},
    {"Key: Left Shift", 0xE1},
    {"Key: Left Alt", 0xE2},
    {"Key: Left Windows", 0xE3},
    {"Key: Right Windows", 0xE4},
    {"Key: Right Fn", 0xF0},
    {"Key: Enter", 0x28},
    {"Key: Backspace", 0x2A},
    {"Key: \\", 0x31},
    {"Key: \\ (ISO)", 0x64},
    {"Key: Right Shift", 0xE5},
    {"Key: Right Alt", 0xE6},
};

constexpr uint32_t MATRIX_HEIGHT = 6;
constexpr uint32_t MATRIX_WIDTH  = 23;

// The ISO key (99) has an LED but no cell.
const uint32_t MATRIX[MATRIX_HEIGHT * MATRIX_WIDTH] = {
    36, NA, 50, 51, 52, 53, NA, 54, 55, 56, 57, NA, 58, 59, 60, 61, 62, 63, NA, NA, NA, NA, 89,
    45, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 39, 40, 97, NA, 64, 65, NA, 72, 73, 74, 75, NA,
    37, 16, 22, 4, 17, 19, 24, 20, 8, 14, 15, 41, 42, 98, NA, 66, 67, NA, 84, 85, 86, 76, NA,
    49, 0, 18, 3, 5, 6, 7, 9, 10, 11, 43, 44, 96, NA, NA, NA, NA, NA, 81, 82, 83, NA, NA,
    91, 25, 23, 2, 21, 1, 13, 12, 46, 47, 48, 100, NA, NA, NA, NA, 71, NA, 78, 79, 80, 77, NA,
    90, 93, 92, NA, NA, NA, 38, NA, NA, NA, 101, 94, 95, NA, 69, 70, 68, NA, 87, NA, 88, NA, NA,
};

// Three bar LEDs, then the logo.
const msi_laptop_led LIGHTBAR_A[] = {
    {"Lightbar 1", 0},
    {"Lightbar 2", 1},
    {"Lightbar 3", 2},
    {"Logo", 3},
};

constexpr uint32_t LIGHTBAR_B_BAR_LEDS = 52;

// The logo, then 52 bar LEDs whose code is their number.
const std::array<msi_laptop_led, LIGHTBAR_B_BAR_LEDS + 1>& LightbarB()
{
    static const std::array<std::string, LIGHTBAR_B_BAR_LEDS + 1> names = [] {
        std::array<std::string, LIGHTBAR_B_BAR_LEDS + 1> n;
        n[0] = "Logo";
        for(uint32_t i = 1; i <= LIGHTBAR_B_BAR_LEDS; i++)
        {
            n[i] = "Lightbar " + std::to_string(i);
        }
        return n;
    }();
    static const std::array<msi_laptop_led, LIGHTBAR_B_BAR_LEDS + 1> leds = [] {
        std::array<msi_laptop_led, LIGHTBAR_B_BAR_LEDS + 1> l{};
        for(uint32_t i = 0; i <= LIGHTBAR_B_BAR_LEDS; i++)
        {
            l[i] = {names[i].c_str(), static_cast<uint8_t>(i)};
        }
        return l;
    }();
    return leds;
}

const char* const MSI = "Micro-Star International Co., Ltd.";

msi_laptop_device Row(const char* model, const msi_laptop_led* lightbar, uint32_t lightbar_count)
{
    return {MSI, model, KEYS, static_cast<uint32_t>(std::size(KEYS)), MATRIX_HEIGHT, MATRIX_WIDTH, MATRIX,
            lightbar, lightbar_count, lightbar_count - 1};
}
}

std::span<const msi_laptop_device> MSILaptopDeviceList()
{
    static const msi_laptop_device list[] = {
        Row("Raider A18 HX A9WJG", LIGHTBAR_A, static_cast<uint32_t>(std::size(LIGHTBAR_A))),
        Row("Raider A18 HX A7VHG", LIGHTBAR_A, static_cast<uint32_t>(std::size(LIGHTBAR_A))),
        Row("Raider 18 HX AI A2XWIG", LIGHTBAR_A, static_cast<uint32_t>(std::size(LIGHTBAR_A))),
        Row("Raider GE68HX 13VF", LightbarB().data(), static_cast<uint32_t>(LightbarB().size())),
    };
    return list;
}

const msi_laptop_device* FindMSILaptopDevice()
{
    const std::string manufacturer = DMIInfo::ReadExactManufacturer();
    const std::string model        = DMIInfo::ReadExactProductName();
    for(const msi_laptop_device& row : MSILaptopDeviceList())
    {
        if(manufacturer == row.manufacturer && model == row.model)
        {
            return &row;
        }
    }
    return nullptr;
}
