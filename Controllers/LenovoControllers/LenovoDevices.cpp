// Zone records, the first-generation zone sets and the small LED tables of the
// logo, vent and light bar lights. Keyboard tables and maps are in
// LenovoDevicesKeyboards.cpp and LenovoDevicesMaps.cpp.

#include "LenovoDevices.h"

#include <cstddef>


const LenovoLed LegionGen7_8NeonLeds[10] = {
    {245, "Neon group 1"},
    {246, "Neon group 2"},
    {247, "Neon group 3"},
    {248, "Neon group 4"},
    {249, "Neon group 5"},
    {250, "Neon group 6"},
    {251, "Neon group 7"},
    {252, "Neon group 8"},
    {253, "Neon group 9"},
    {254, "Neon group 10"},
};

const LenovoLed LegionGen7_8Vent18Leds[18] = {
    {233, "Vent group 1"},
    {234, "Vent group 2"},
    {235, "Vent group 3"},
    {236, "Vent group 4"},
    {237, "Vent group 5"},
    {238, "Vent group 6"},
    {239, "Vent group 7"},
    {240, "Vent group 8"},
    {241, "Vent group 9"},
    {242, "Vent group 10"},
    {243, "Vent group 11"},
    {244, "Vent group 12"},
    {245, "Vent group 13"},
    {246, "Vent group 14"},
    {247, "Vent group 15"},
    {248, "Vent group 16"},
    {249, "Vent group 17"},
    {250, "Vent group 18"},
};

const LenovoLed LegionGen7_8Vent8Leds[8] = {
    {233, "Vent group 1"},
    {234, "Vent group 2"},
    {235, "Vent group 3"},
    {236, "Vent group 4"},
    {237, "Vent group 5"},
    {238, "Vent group 6"},
    {239, "Vent group 7"},
    {240, "Vent group 8"},
};

const LenovoLed LegionGen7_8LogoLeds[1] = {
    {221, "Logo"},
};

const LenovoLed LegionGen5_6LogoLeds[13] = {
    {1, "Logo Bottom Left"},
    {2, "Logo LED 2"},
    {3, "Logo LED 3"},
    {4, "Logo LED 4"},
    {5, "Logo LED Top Left"},
    {6, "Logo LED 6"},
    {7, "Logo LED 7"},
    {8, "Logo LED 8"},
    {9, "Logo LED Top Right"},
    {10, "Logo LED 10"},
    {11, "Logo LED 11"},
    {12, "Logo LED 12"},
    {13, "Logo Bottom Right"},
};

const LenovoLed LegionGen5_6VentLeds[106] = {
    {1, "Left Vent Front"},
    {2, "Left Vent LED 2"},
    {3, "Left Vent LED 3"},
    {4, "Left Vent LED 4"},
    {5, "Left Vent LED 5"},
    {6, "Left Vent LED 6"},
    {7, "Left Vent LED 7"},
    {8, "Left Vent LED 8"},
    {9, "Left Vent LED 9"},
    {10, "Left Vent LED 10"},
    {11, "Left Vent LED 11"},
    {12, "Left Vent LED 12"},
    {13, "Left Vent LED 13"},
    {14, "Left Vent LED 14"},
    {15, "Left Vent LED 15"},
    {16, "Left Vent LED 16"},
    {17, "Left Vent LED 17"},
    {18, "Left Vent LED 18"},
    {19, "Left Vent LED 19"},
    {20, "Left Vent LED 20"},
    {21, "Left Vent LED 21"},
    {22, "Left Vent LED 22"},
    {23, "Left Vent LED 23"},
    {24, "Left Vent LED 24"},
    {25, "Left Vent LED 25"},
    {26, "Left Vent LED 26"},
    {27, "Left Vent Back"},
    {28, "Right Vent Front"},
    {29, "Right Vent LED 2"},
    {30, "Right Vent LED 3"},
    {31, "Right Vent LED 4"},
    {32, "Right Vent LED 5"},
    {33, "Right Vent LED 6"},
    {34, "Right Vent LED 7"},
    {35, "Right Vent LED 8"},
    {36, "Right Vent LED 9"},
    {37, "Right Vent LED 10"},
    {38, "Right Vent LED 11"},
    {39, "Right Vent LED 12"},
    {40, "Right Vent LED 13"},
    {41, "Right Vent LED 14"},
    {42, "Right Vent LED 15"},
    {43, "Right Vent LED 16"},
    {44, "Right Vent LED 17"},
    {45, "Right Vent LED 18"},
    {46, "Right Vent LED 19"},
    {47, "Right Vent LED 20"},
    {48, "Right Vent LED 21"},
    {49, "Right Vent LED 22"},
    {50, "Right Vent LED 23"},
    {51, "Right Vent LED 24"},
    {52, "Right Vent LED 25"},
    {53, "Right Vent LED 26"},
    {54, "Right Vent Back"},
    {55, "Back Right Vent Left"},
    {56, "Back Right Vent 2"},
    {57, "Back Right Vent 3"},
    {58, "Back Right Vent 4"},
    {59, "Back Right Vent 5"},
    {60, "Back Right Vent 6"},
    {61, "Back Right Vent 7"},
    {62, "Back Right Vent 8"},
    {63, "Back Right Vent 10"},
    {64, "Back Right Vent 11"},
    {65, "Back Right Vent 12"},
    {66, "Back Right Vent 13"},
    {67, "Back Right Vent 14"},
    {68, "Back Right Vent 15"},
    {69, "Back Right Vent 16"},
    {70, "Back Right Vent 17"},
    {71, "Back Right Vent 18"},
    {72, "Back Right Vent 19"},
    {73, "Back Right Vent 20"},
    {74, "Back Right Vent 21"},
    {75, "Back Right Vent 22"},
    {76, "Back Right Vent 23"},
    {77, "Back Right Vent 24"},
    {78, "Back Right Vent 25"},
    {79, "Back Right Vent 26"},
    {80, "Back Right Vent Right"},
    {81, "Back Left Vent Right"},
    {82, "Back Left Vent 2"},
    {83, "Back Left Vent 3"},
    {84, "Back Left Vent 4"},
    {85, "Back Left Vent 5"},
    {86, "Back Left Vent 6"},
    {87, "Back Left Vent 7"},
    {88, "Back Left Vent 8"},
    {89, "Back Left Vent 10"},
    {90, "Back Left Vent 11"},
    {91, "Back Left Vent 12"},
    {92, "Back Left Vent 13"},
    {93, "Back Left Vent 14"},
    {94, "Back Left Vent 15"},
    {95, "Back Left Vent 16"},
    {96, "Back Left Vent 17"},
    {97, "Back Left Vent 18"},
    {98, "Back Left Vent 19"},
    {99, "Back Left Vent 20"},
    {100, "Back Left Vent 21"},
    {101, "Back Left Vent 22"},
    {102, "Back Left Vent 23"},
    {103, "Back Left Vent 24"},
    {104, "Back Left Vent 25"},
    {105, "Back Left Vent 26"},
    {106, "Back Left Vent Left"},
};

const LenovoLed LegionGen5_6NeonLeds[99] = {
    {1, "Neon LED 1 Top Left"},
    {2, "Neon LED 2"},
    {3, "Neon LED 3"},
    {4, "Neon LED 4"},
    {5, "Neon LED 5"},
    {6, "Neon LED 6"},
    {7, "Neon LED 7"},
    {8, "Neon LED 8"},
    {9, "Neon LED 9"},
    {10, "Neon LED 10"},
    {11, "Neon LED 11"},
    {12, "Neon LED 12"},
    {13, "Neon LED 13"},
    {14, "Neon LED 14"},
    {15, "Neon LED 15"},
    {16, "Neon LED 16"},
    {17, "Neon LED 17"},
    {18, "Neon LED 18"},
    {19, "Neon LED 19"},
    {20, "Neon LED 20"},
    {21, "Neon LED 21 Left Corner"},
    {22, "Neon LED 22 Left Corner"},
    {23, "Neon LED 23"},
    {24, "Neon LED 24"},
    {25, "Neon LED 25"},
    {26, "Neon LED 26"},
    {27, "Neon LED 27"},
    {28, "Neon LED 28"},
    {29, "Neon LED 29"},
    {30, "Neon LED 30"},
    {31, "Neon LED 31"},
    {32, "Neon LED 32"},
    {33, "Neon LED 33"},
    {34, "Neon LED 34"},
    {35, "Neon LED 35"},
    {36, "Neon LED 36"},
    {37, "Neon LED 37"},
    {38, "Neon LED 38"},
    {39, "Neon LED 39"},
    {40, "Neon LED 40"},
    {41, "Neon LED 41"},
    {42, "Neon LED 42"},
    {43, "Neon LED 43"},
    {44, "Neon LED 44"},
    {45, "Neon LED 45"},
    {46, "Neon LED 46"},
    {47, "Neon LED 47"},
    {48, "Neon LED 48"},
    {49, "Neon LED 49"},
    {50, "Neon LED 50"},
    {51, "Neon LED 51"},
    {52, "Neon LED 52"},
    {53, "Neon LED 53"},
    {54, "Neon LED 54"},
    {55, "Neon LED 55"},
    {56, "Neon LED 56"},
    {57, "Neon LED 57"},
    {58, "Neon LED 58"},
    {59, "Neon LED 59"},
    {60, "Neon LED 60"},
    {61, "Neon LED 61"},
    {62, "Neon LED 62"},
    {63, "Neon LED 63"},
    {64, "Neon LED 64"},
    {65, "Neon LED 65"},
    {66, "Neon LED 66"},
    {67, "Neon LED 67"},
    {68, "Neon LED 68"},
    {69, "Neon LED 69"},
    {70, "Neon LED 70"},
    {71, "Neon LED 71"},
    {72, "Neon LED 72"},
    {73, "Neon LED 73"},
    {74, "Neon LED 74"},
    {75, "Neon LED 75"},
    {76, "Neon LED 76"},
    {77, "Neon LED 77"},
    {78, "Neon LED 78 Right Corner"},
    {79, "Neon LED 79 Right Corner"},
    {80, "Neon LED 80"},
    {81, "Neon LED 81"},
    {82, "Neon LED 82"},
    {83, "Neon LED 83"},
    {84, "Neon LED 84"},
    {85, "Neon LED 85"},
    {86, "Neon LED 86"},
    {87, "Neon LED 87"},
    {88, "Neon LED 88"},
    {89, "Neon LED 89"},
    {90, "Neon LED 90"},
    {91, "Neon LED 91"},
    {92, "Neon LED 92"},
    {93, "Neon LED 93"},
    {94, "Neon LED 94"},
    {95, "Neon LED 95"},
    {96, "Neon LED 96"},
    {97, "Neon LED 97"},
    {98, "Neon LED 98"},
    {99, "Neon LED 99 Top Right"},
};

const LenovoLed LegionY740SingleLeds[4] = {
    {151, "Power button"},
    {153, "Vents"},
    {152, "USB ports"},
    {150, "Legion Y Logo"},
};

const LenovoLed LegionY750SingleLeds[3] = {
    {170, "Logo"},
    {173, "Vents"},
    {172, "Neon"},
};

namespace
{

// Keyboard record over a whole table, with its matrix map.
template <std::size_t LedCount>
LenovoZoneInfo KeyboardZone(uint8_t group, uint32_t height, uint32_t width, const uint32_t* matrix,
                            const LenovoLed (&leds)[LedCount])
{
    return {"Keyboard", ZONE_TYPE_MATRIX, group, height, width, matrix, leds, 0, uint32_t(LedCount - 1)};
}

} // namespace

const LenovoZoneInfo LegionGen5_6AnsiKeyboardZone = KeyboardZone(1, 13, 21, LegionGen5_6AnsiKeyboardMap, LegionGen5_6AnsiLeds);
const LenovoZoneInfo LegionGen5_6IsoKeyboardZone  = KeyboardZone(1, 13, 21, LegionGen5_6IsoKeyboardMap, LegionGen5_6IsoLeds);
const LenovoZoneInfo LegionGen5_6JisKeyboardZone  = KeyboardZone(1, 13, 21, LegionGen5_6JisKeyboardMap, LegionGen5_6JisLeds);

const LenovoZoneInfo LegionGen5_6LogoZone          = {"Logo", ZONE_TYPE_LINEAR, 2, 1, 13, nullptr, LegionGen5_6LogoLeds, 0, 12};
// The side vents hold 27 LEDs and the back vents 26; the widths are one less.
const LenovoZoneInfo LegionGen5_6LeftVentZone      = {"Left vent", ZONE_TYPE_LINEAR, 3, 1, 26, nullptr, LegionGen5_6VentLeds, 0, 26};
const LenovoZoneInfo LegionGen5_6RightVentZone     = {"Right vent", ZONE_TYPE_LINEAR, 3, 1, 26, nullptr, LegionGen5_6VentLeds, 27, 53};
const LenovoZoneInfo LegionGen5_6BackRightVentZone = {"Back Right vent", ZONE_TYPE_LINEAR, 3, 1, 25, nullptr, LegionGen5_6VentLeds, 54, 79};
const LenovoZoneInfo LegionGen5_6BackLeftVentZone  = {"Back Left vent", ZONE_TYPE_LINEAR, 3, 1, 25, nullptr, LegionGen5_6VentLeds, 80, 105};
const LenovoZoneInfo LegionGen5_6NeonZone          = {"Neon", ZONE_TYPE_LINEAR, 4, 1, 99, nullptr, LegionGen5_6NeonLeds, 0, 98};

const LenovoZoneInfo LegionY750LogoZone  = {"Logo", ZONE_TYPE_SINGLE, 1, 1, 1, nullptr, LegionY750SingleLeds, 0, 0};
const LenovoZoneInfo LegionY750VentsZone = {"Vents", ZONE_TYPE_SINGLE, 1, 1, 1, nullptr, LegionY750SingleLeds, 1, 1};
const LenovoZoneInfo LegionY750NeonZone  = {"Neon", ZONE_TYPE_SINGLE, 1, 1, 1, nullptr, LegionY750SingleLeds, 2, 2};

const LenovoZoneInfo LegionY740AnsiKeyboardZone           = KeyboardZone(1, 6, 19, LegionY740AnsiKeyboardMap, LegionY740AnsiLeds);
const LenovoZoneInfo LegionY740IsoKeyboardZone            = KeyboardZone(1, 6, 19, LegionY740IsoKeyboardMap, LegionY740IsoLeds);
const LenovoZoneInfo LegionY740TenkeylessAnsiKeyboardZone = KeyboardZone(1, 7, 16, LegionY740TenkeylessAnsiKeyboardMap, LegionY740TenkeylessAnsiLeds);
const LenovoZoneInfo LegionY740TenkeylessIsoKeyboardZone  = KeyboardZone(1, 7, 16, LegionY740TenkeylessIsoKeyboardMap, LegionY740TenkeylessIsoLeds);

// The single Y740 lights sit in the table out of zone order.
const LenovoZoneInfo LegionY740LogoZone        = {"Logo", ZONE_TYPE_SINGLE, 1, 1, 1, nullptr, LegionY740SingleLeds, 3, 3};
const LenovoZoneInfo LegionY740PowerButtonZone = {"Power Button", ZONE_TYPE_SINGLE, 1, 1, 1, nullptr, LegionY740SingleLeds, 0, 0};
const LenovoZoneInfo LegionY740VentsZone       = {"Vents", ZONE_TYPE_SINGLE, 1, 1, 1, nullptr, LegionY740SingleLeds, 1, 1};
const LenovoZoneInfo LegionY740UsbPortsZone    = {"USB Ports", ZONE_TYPE_SINGLE, 1, 1, 1, nullptr, LegionY740SingleLeds, 2, 2};

// Group 0: the Gen 7/8 keyboard's LED values are its LED ids.
const LenovoZoneInfo LegionGen7_8KeyboardZone = KeyboardZone(0, 7, 20, LegionGen7_8KeyboardMap, LegionGen7_8KeyboardLeds);
const LenovoZoneInfo LegionGen7_8LogoZone     = {"Logo", ZONE_TYPE_LINEAR, 5, 1, 1, nullptr, LegionGen7_8LogoLeds, 0, 0};
const LenovoZoneInfo LegionGen7_8Vent8Zone    = {"Vents", ZONE_TYPE_LINEAR, 3, 1, 8, nullptr, LegionGen7_8Vent8Leds, 0, 7};
const LenovoZoneInfo LegionGen7_8Vent18Zone   = {"Vents", ZONE_TYPE_LINEAR, 3, 1, 18, nullptr, LegionGen7_8Vent18Leds, 0, 17};
const LenovoZoneInfo LegionGen7_8NeonZone     = {"Neon", ZONE_TYPE_LINEAR, 1, 1, 10, nullptr, LegionGen7_8NeonLeds, 0, 9};

namespace
{

const LenovoZoneInfo* KeyboardByLayout(int32_t layout)
{
    switch(layout)
    {
    case LENOVO_LAYOUT_ISO:   return &LegionGen5_6IsoKeyboardZone;
    case LENOVO_LAYOUT_JAPAN: return &LegionGen5_6JisKeyboardZone;
    default:                  return &LegionGen5_6AnsiKeyboardZone;
    }
}

const LenovoZoneInfo* Y740Keyboard(int32_t layout, int32_t size)
{
    const bool iso = layout == LENOVO_LAYOUT_ISO;
    if(size == LENOVO_Y740_SIZE_15)
    {
        return iso ? &LegionY740TenkeylessIsoKeyboardZone : &LegionY740TenkeylessAnsiKeyboardZone;
    }
    return iso ? &LegionY740IsoKeyboardZone : &LegionY740AnsiKeyboardZone;
}

} // namespace

std::vector<const LenovoZoneInfo*> LenovoUSBZoneSet(uint16_t product_id, int32_t layout, int32_t size)
{
    switch(product_id)
    {
    case 0xC935:
        return {Y740Keyboard(layout, size), &LegionY740LogoZone, &LegionY740PowerButtonZone, &LegionY740VentsZone,
                &LegionY740UsbPortsZone};
    case 0xC956:
        return {KeyboardByLayout(layout), &LegionY750LogoZone, &LegionY750VentsZone, &LegionY750NeonZone};
    case 0xC957:
    case 0xC967:
        return {KeyboardByLayout(layout)};
    case 0xC968:
        return {KeyboardByLayout(layout), &LegionGen5_6LogoZone, &LegionGen5_6LeftVentZone, &LegionGen5_6RightVentZone,
                &LegionGen5_6BackRightVentZone, &LegionGen5_6BackLeftVentZone, &LegionGen5_6NeonZone};
    default:
        return {};
    }
}
