#pragma once

// The lighting of the Legion laptops as data: LED tables (name and LED id of
// every key or light), zone records that cut zones out of them, the keyboard
// matrix maps, and the zone set of each first-generation product. Everything
// here is constant and read-only after start-up.

#include "RGBControllerTypes.h"

#include <cstdint>
#include <string>
#include <vector>

// One LED of a table: its number within its LED group on the wire, and its
// display name. Names repeat where a key has several LEDs.
struct LenovoLed
{
    uint8_t     led_id;
    std::string name;
};

// One zone: LED table entries first to last (inclusive), all in one LED group.
// height, width and matrix (row-major, MATRIX_NO_LED for an empty cell) are
// only meaningful for matrix zones; the others hold a null matrix.
struct LenovoZoneInfo
{
    std::string      name;
    zone_type        type;
    uint8_t          group;
    uint32_t         height;
    uint32_t         width;
    const uint32_t*  matrix;
    const LenovoLed* leds;
    uint32_t         first;
    uint32_t         last;
};

// Keyboard LED tables.
extern const LenovoLed LegionGen5_6AnsiLeds[145];
extern const LenovoLed LegionGen5_6IsoLeds[143];
extern const LenovoLed LegionGen5_6JisLeds[149];
extern const LenovoLed LegionGen7_8KeyboardLeds[101];
extern const LenovoLed LegionY740AnsiLeds[104];
extern const LenovoLed LegionY740IsoLeds[103];
extern const LenovoLed LegionY740TenkeylessAnsiLeds[90];
extern const LenovoLed LegionY740TenkeylessIsoLeds[89];

// Light bar, vent and logo tables of the seventh generation and later.
extern const LenovoLed LegionGen7_8NeonLeds[10];
extern const LenovoLed LegionGen7_8Vent18Leds[18];
extern const LenovoLed LegionGen7_8Vent8Leds[8];
extern const LenovoLed LegionGen7_8LogoLeds[1];

// Non-keyboard lights of the first generation.
extern const LenovoLed LegionGen5_6LogoLeds[13];
extern const LenovoLed LegionGen5_6VentLeds[106];
extern const LenovoLed LegionGen5_6NeonLeds[99];
extern const LenovoLed LegionY740SingleLeds[4];
extern const LenovoLed LegionY750SingleLeds[3];

// Matrix maps of the keyboard zones: each cell is an LED index within the zone.
extern const uint32_t LegionGen5_6AnsiKeyboardMap[13 * 21];
extern const uint32_t LegionGen5_6IsoKeyboardMap[13 * 21];
extern const uint32_t LegionGen5_6JisKeyboardMap[13 * 21];
extern const uint32_t LegionY740AnsiKeyboardMap[6 * 19];
extern const uint32_t LegionY740IsoKeyboardMap[6 * 19];
extern const uint32_t LegionY740TenkeylessAnsiKeyboardMap[7 * 16];
extern const uint32_t LegionY740TenkeylessIsoKeyboardMap[7 * 16];
extern const uint32_t LegionGen7_8KeyboardMap[7 * 20];

// Zone records.
extern const LenovoZoneInfo LegionGen5_6AnsiKeyboardZone;
extern const LenovoZoneInfo LegionGen5_6IsoKeyboardZone;
extern const LenovoZoneInfo LegionGen5_6JisKeyboardZone;
extern const LenovoZoneInfo LegionGen5_6LogoZone;
extern const LenovoZoneInfo LegionGen5_6LeftVentZone;
extern const LenovoZoneInfo LegionGen5_6RightVentZone;
extern const LenovoZoneInfo LegionGen5_6BackRightVentZone;
extern const LenovoZoneInfo LegionGen5_6BackLeftVentZone;
extern const LenovoZoneInfo LegionGen5_6NeonZone;
extern const LenovoZoneInfo LegionY750LogoZone;
extern const LenovoZoneInfo LegionY750VentsZone;
extern const LenovoZoneInfo LegionY750NeonZone;
extern const LenovoZoneInfo LegionY740AnsiKeyboardZone;
extern const LenovoZoneInfo LegionY740IsoKeyboardZone;
extern const LenovoZoneInfo LegionY740TenkeylessAnsiKeyboardZone;
extern const LenovoZoneInfo LegionY740TenkeylessIsoKeyboardZone;
extern const LenovoZoneInfo LegionY740LogoZone;
extern const LenovoZoneInfo LegionY740PowerButtonZone;
extern const LenovoZoneInfo LegionY740VentsZone;
extern const LenovoZoneInfo LegionY740UsbPortsZone;
extern const LenovoZoneInfo LegionGen7_8KeyboardZone;
extern const LenovoZoneInfo LegionGen7_8LogoZone;
extern const LenovoZoneInfo LegionGen7_8Vent8Zone;
extern const LenovoZoneInfo LegionGen7_8Vent18Zone;
extern const LenovoZoneInfo LegionGen7_8NeonZone;

// Keyboard layouts and Y740 sizes as the first-generation adapter detects them.
enum LenovoKeyboardLayout : int32_t
{
    LENOVO_LAYOUT_ISO   = 0,
    LENOVO_LAYOUT_ANSI  = 1,
    LENOVO_LAYOUT_JAPAN = 2,
};

enum LenovoY740Size : int32_t
{
    LENOVO_Y740_SIZE_17 = 0,
    LENOVO_Y740_SIZE_15 = 1,
};

// Zones of a first-generation laptop, in order, by product id, layout and,
// for the Y740, size (1 is the 15-inch model, anything else the 17-inch).
// Empty for a product without a set.
std::vector<const LenovoZoneInfo*> LenovoUSBZoneSet(uint16_t product_id, int32_t layout, int32_t size);
