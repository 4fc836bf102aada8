#include "Controllers/LenovoControllers/LenovoDevices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace
{

using Table = std::span<const LenovoLed>;

struct NamedTable
{
    const char* name;
    Table       leds;
};

#define LENOVO_TABLE(t) NamedTable{#t, Table(t)}

const NamedTable KEYBOARD_TABLES[] = {
    LENOVO_TABLE(LegionGen5_6AnsiLeds),         LENOVO_TABLE(LegionGen5_6IsoLeds),
    LENOVO_TABLE(LegionGen5_6JisLeds),          LENOVO_TABLE(LegionGen7_8KeyboardLeds),
    LENOVO_TABLE(LegionY740AnsiLeds),           LENOVO_TABLE(LegionY740IsoLeds),
    LENOVO_TABLE(LegionY740TenkeylessAnsiLeds), LENOVO_TABLE(LegionY740TenkeylessIsoLeds),
};

std::vector<int> IdsNamed(Table leds, const std::string& name)
{
    std::vector<int> ids;
    for(const LenovoLed& led : leds)
    {
        if(led.name == name)
        {
            ids.push_back(led.led_id);
        }
    }
    return ids;
}

// LED values as the laptop adapters build them: group in bits 8-15, id below.
std::vector<unsigned> ZoneValues(const LenovoZoneInfo& zone)
{
    std::vector<unsigned> values;
    for(uint32_t i = zone.first; i <= zone.last; i++)
    {
        values.push_back((unsigned(zone.group) << 8) | zone.leds[i].led_id);
    }
    return values;
}

std::vector<unsigned> Range(unsigned from, unsigned to)
{
    std::vector<unsigned> values;
    for(unsigned v = from; v <= to; v++)
    {
        values.push_back(v);
    }
    return values;
}

uint32_t LedCount(const LenovoZoneInfo& zone)
{
    return zone.last - zone.first + 1;
}

uint32_t Cell(const LenovoZoneInfo& zone, uint32_t row, uint32_t col)
{
    return zone.matrix[row * zone.width + col];
}

} // namespace

// Sizes, id ranges and unique ids of all seventeen tables; an entry left
// out of a definition shows as an empty name or a repeated id.
TEST(LenovoTables, SizesIdRangesAndUniqueIds)
{
    struct Case
    {
        NamedTable table;
        size_t     entries;
        int        min_id;
        int        max_id;
    };
    const Case cases[] = {
        {LENOVO_TABLE(LegionGen5_6AnsiLeds), 145, 1, 168},
        {LENOVO_TABLE(LegionGen5_6IsoLeds), 143, 1, 168},
        {LENOVO_TABLE(LegionGen5_6JisLeds), 149, 1, 168},
        {LENOVO_TABLE(LegionGen7_8KeyboardLeds), 101, 1, 167},
        {LENOVO_TABLE(LegionY740AnsiLeds), 104, 1, 147},
        {LENOVO_TABLE(LegionY740IsoLeds), 103, 1, 148},
        {LENOVO_TABLE(LegionY740TenkeylessAnsiLeds), 90, 1, 198},
        {LENOVO_TABLE(LegionY740TenkeylessIsoLeds), 89, 1, 198},
        {LENOVO_TABLE(LegionGen7_8NeonLeds), 10, 245, 254},
        {LENOVO_TABLE(LegionGen7_8Vent18Leds), 18, 233, 250},
        {LENOVO_TABLE(LegionGen7_8Vent8Leds), 8, 233, 240},
        {LENOVO_TABLE(LegionGen7_8LogoLeds), 1, 221, 221},
        {LENOVO_TABLE(LegionGen5_6LogoLeds), 13, 1, 13},
        {LENOVO_TABLE(LegionGen5_6VentLeds), 106, 1, 106},
        {LENOVO_TABLE(LegionGen5_6NeonLeds), 99, 1, 99},
        {LENOVO_TABLE(LegionY740SingleLeds), 4, 0x96, 0x99},
        {LENOVO_TABLE(LegionY750SingleLeds), 3, 0xAA, 0xAD},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.table.name);
        Table leds = c.table.leds;
        ASSERT_EQ(leds.size(), c.entries);
        std::set<int> ids;
        for(const LenovoLed& led : leds)
        {
            EXPECT_FALSE(led.name.empty());
            ids.insert(led.led_id);
        }
        EXPECT_EQ(ids.size(), leds.size()) << "repeated LED id";
        EXPECT_EQ(*ids.begin(), c.min_id);
        EXPECT_EQ(*ids.rbegin(), c.max_id);
    }
}

TEST(LenovoTables, KeyboardNamesCarryTheKeyPrefixExceptRecord)
{
    for(const NamedTable& t : KEYBOARD_TABLES)
    {
        SCOPED_TRACE(t.name);
        for(const LenovoLed& led : t.leds)
        {
            if(led.name != "Record")
            {
                EXPECT_EQ(led.name.rfind("Key: ", 0), 0u) << led.name;
            }
        }
    }
}

// Entries by position, as both descriptions of the tables give them.
TEST(LenovoTables, EntriesAtTheirPositions)
{
    struct Case
    {
        NamedTable  table;
        size_t      index;
        int         id;
        const char* name;
    };
    const Case cases[] = {
        {LENOVO_TABLE(LegionGen5_6AnsiLeds), 0, 1, "Key: Escape"},
        {LENOVO_TABLE(LegionGen5_6AnsiLeds), 50, 56, "Key: Backspace"},
        {LENOVO_TABLE(LegionGen5_6AnsiLeds), 51, 57, "Key: Backspace"},
        {LENOVO_TABLE(LegionGen5_6AnsiLeds), 52, 58, "Key: Backspace"},
        {LENOVO_TABLE(LegionGen5_6AnsiLeds), 92, 99, "Key: \\ (ANSI)"},
        {LENOVO_TABLE(LegionGen5_6AnsiLeds), 144, 168, "Key: Number Pad Enter"},
        {LENOVO_TABLE(LegionGen5_6IsoLeds), 20, 22, "Key: \xC2\xAC"},
        {LENOVO_TABLE(LegionGen5_6IsoLeds), 23, 25, "Key: \xC2\xA3"},
        {LENOVO_TABLE(LegionGen5_6IsoLeds), 86, 119, "Key: ~"},
        {LENOVO_TABLE(LegionGen5_6IsoLeds), 96, 129, "Key: \\ (ISO)"},
        {LENOVO_TABLE(LegionGen5_6IsoLeds), 142, 168, "Key: Number Pad Enter"},
        {LENOVO_TABLE(LegionGen5_6JisLeds), 20, 22, "Key: \xE5\x8D\x8A\xE8\xA7\x92/\xE5\x85\xA8\xE8\xA7\x92"},
        {LENOVO_TABLE(LegionGen5_6JisLeds), 30, 32, "Key: wo"},
        {LENOVO_TABLE(LegionGen5_6JisLeds), 38, 43, "Key: kanji"},
        {LENOVO_TABLE(LegionGen5_6JisLeds), 51, 56, "Key: \xC2\xA5"},
        {LENOVO_TABLE(LegionGen5_6JisLeds), 93, 99, "Key: Enter (ISO)"},
        {LENOVO_TABLE(LegionGen5_6JisLeds), 132, 152, "Key: \xE7\x84\xA1\xE5\xA4\x89\xE6\x8F\x9B"},
        {LENOVO_TABLE(LegionGen5_6JisLeds), 136, 154, "Key: \xE3\x81\x8B\xE3\x81\xAA"},
        {LENOVO_TABLE(LegionGen5_6JisLeds), 148, 168, "Key: Number Pad Enter"},
        {LENOVO_TABLE(LegionGen7_8KeyboardLeds), 0, 1, "Key: Escape"},
        {LENOVO_TABLE(LegionGen7_8KeyboardLeds), 20, 22, "Key: `"},
        {LENOVO_TABLE(LegionGen7_8KeyboardLeds), 66, 95, "Key: '"},
        {LENOVO_TABLE(LegionGen7_8KeyboardLeds), 98, 156, "Key: Left Arrow"},
        {LENOVO_TABLE(LegionGen7_8KeyboardLeds), 100, 161, "Key: Right Arrow"},
        {LENOVO_TABLE(LegionY740AnsiLeds), 13, 125, "Key: Delete"},
        {LENOVO_TABLE(LegionY740AnsiLeds), 68, 43, "Key: Enter"},
        {LENOVO_TABLE(LegionY740AnsiLeds), 99, 134, "Record"},
        {LENOVO_TABLE(LegionY740AnsiLeds), 103, 89, "Key: Right Arrow"},
        {LENOVO_TABLE(LegionY740IsoLeds), 13, 125, "Key: Delete"},
        {LENOVO_TABLE(LegionY740IsoLeds), 68, 43, "Key: #"},
        {LENOVO_TABLE(LegionY740IsoLeds), 98, 134, "Record"},
        {LENOVO_TABLE(LegionY740TenkeylessAnsiLeds), 13, 76, "Key: Delete"},
        {LENOVO_TABLE(LegionY740TenkeylessAnsiLeds), 84, 193, "Key: Vantage"},
        {LENOVO_TABLE(LegionY740TenkeylessAnsiLeds), 89, 198, "Key: Kb Brightness Down"},
        {LENOVO_TABLE(LegionY740TenkeylessIsoLeds), 13, 125, "Key: Delete"},
        {LENOVO_TABLE(LegionY740TenkeylessIsoLeds), 56, 43, "Key: #"},
        {LENOVO_TABLE(LegionY740TenkeylessIsoLeds), 83, 193, "Key: Vantage"},
        {LENOVO_TABLE(LegionGen5_6LogoLeds), 4, 5, "Logo LED Top Left"},
        {LENOVO_TABLE(LegionGen5_6LogoLeds), 12, 13, "Logo Bottom Right"},
        {LENOVO_TABLE(LegionGen5_6VentLeds), 26, 27, "Left Vent Back"},
        {LENOVO_TABLE(LegionGen5_6VentLeds), 28, 29, "Right Vent LED 2"},
        {LENOVO_TABLE(LegionGen5_6VentLeds), 61, 62, "Back Right Vent 8"},
        {LENOVO_TABLE(LegionGen5_6VentLeds), 62, 63, "Back Right Vent 10"},
        {LENOVO_TABLE(LegionGen5_6VentLeds), 88, 89, "Back Left Vent 10"},
        {LENOVO_TABLE(LegionGen5_6VentLeds), 105, 106, "Back Left Vent Left"},
        {LENOVO_TABLE(LegionGen5_6NeonLeds), 0, 1, "Neon LED 1 Top Left"},
        {LENOVO_TABLE(LegionGen5_6NeonLeds), 2, 3, "Neon LED 3"},
        {LENOVO_TABLE(LegionGen5_6NeonLeds), 21, 22, "Neon LED 22 Left Corner"},
        {LENOVO_TABLE(LegionGen5_6NeonLeds), 78, 79, "Neon LED 79 Right Corner"},
        {LENOVO_TABLE(LegionGen5_6NeonLeds), 98, 99, "Neon LED 99 Top Right"},
        {LENOVO_TABLE(LegionY740SingleLeds), 3, 0x96, "Legion Y Logo"},
        {LENOVO_TABLE(LegionY750SingleLeds), 1, 0xAD, "Vents"},
        {LENOVO_TABLE(LegionGen7_8NeonLeds), 9, 254, "Neon group 10"},
        {LENOVO_TABLE(LegionGen7_8Vent18Leds), 17, 250, "Vent group 18"},
        {LENOVO_TABLE(LegionGen7_8Vent8Leds), 0, 233, "Vent group 1"},
        {LENOVO_TABLE(LegionGen7_8LogoLeds), 0, 221, "Logo"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.table.name) + " entry " + std::to_string(c.index));
        ASSERT_LT(c.index, c.table.leds.size());
        EXPECT_EQ(c.table.leds[c.index].led_id, c.id);
        EXPECT_EQ(c.table.leds[c.index].name, c.name);
    }
}

// Keys lit by several LEDs, and names whose id differs between tables.
TEST(LenovoTables, LedIdsOfANameInATable)
{
    struct Case
    {
        NamedTable       table;
        const char*      name;
        std::vector<int> ids;
    };
    const Case cases[] = {
        {LENOVO_TABLE(LegionGen5_6AnsiLeds), "Key: Backspace", {56, 57, 58}},
        {LENOVO_TABLE(LegionGen5_6AnsiLeds), "Key: Caps Lock", {85, 86, 87}},
        {LENOVO_TABLE(LegionGen5_6AnsiLeds), "Key: Enter", {119, 120}},
        {LENOVO_TABLE(LegionGen5_6AnsiLeds), "Key: Left Shift", {106, 107}},
        {LENOVO_TABLE(LegionGen5_6AnsiLeds), "Key: Right Shift", {141, 162}},
        {LENOVO_TABLE(LegionGen5_6AnsiLeds), "Key: Space", {152, 153}},
        {LENOVO_TABLE(LegionGen5_6AnsiLeds), "Key: Number Pad +", {103, 104}},
        {LENOVO_TABLE(LegionGen5_6AnsiLeds), "Key: Num Lock", {38, 59}},
        {LENOVO_TABLE(LegionGen5_6IsoLeds), "Key: Backspace", {58}},
        {LENOVO_TABLE(LegionGen5_6IsoLeds), "Key: Left Shift", {106}},
        {LENOVO_TABLE(LegionGen5_6IsoLeds), "Key: Num Lock", {38, 59}},
        {LENOVO_TABLE(LegionGen5_6JisLeds), "Key: Backspace", {37, 58}},
        {LENOVO_TABLE(LegionGen5_6JisLeds), "Key: Space", {133, 134}},
        {LENOVO_TABLE(LegionGen5_6JisLeds), "Key: Num Lock", {38, 59}},
        {LENOVO_TABLE(LegionGen7_8KeyboardLeds), "Key: Backspace", {56}},
        {LENOVO_TABLE(LegionY740AnsiLeds), "Key: Delete", {125}},
        {LENOVO_TABLE(LegionY740IsoLeds), "Key: Delete", {125}},
        {LENOVO_TABLE(LegionY740TenkeylessAnsiLeds), "Key: Delete", {76}},
        {LENOVO_TABLE(LegionY740TenkeylessIsoLeds), "Key: Delete", {125}},
        {LENOVO_TABLE(LegionY740AnsiLeds), "Key: Right Control", {129}},
        {LENOVO_TABLE(LegionY740IsoLeds), "Key: Right Control", {129}},
        {LENOVO_TABLE(LegionY740TenkeylessAnsiLeds), "Key: Right Control", {64}},
        {LENOVO_TABLE(LegionY740TenkeylessIsoLeds), "Key: Right Control", {64}},
        {LENOVO_TABLE(LegionY740AnsiLeds), "Key: Print Screen", {64, 146}},
        {LENOVO_TABLE(LegionY740IsoLeds), "Key: Print Screen", {64, 146}},
        {LENOVO_TABLE(LegionY740AnsiLeds), "Key: Num Lock", {90, 147}},
        {LENOVO_TABLE(LegionY740IsoLeds), "Key: Num Lock", {90, 147}},
        {LENOVO_TABLE(LegionY740AnsiLeds), "Key: Enter", {43, 143}},
        {LENOVO_TABLE(LegionY740IsoLeds), "Key: #", {43}},
        {LENOVO_TABLE(LegionY740IsoLeds), "Key: Enter", {}},
        {LENOVO_TABLE(LegionY740TenkeylessIsoLeds), "Record", {}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.table.name) + " " + c.name);
        EXPECT_EQ(IdsNamed(c.table.leds, c.name), c.ids);
    }
}

// Name, type, group and LED range of every record; a matrix only on the
// matrix records.
TEST(LenovoTables, ZoneRecords)
{
    struct Case
    {
        const char*           label;
        const LenovoZoneInfo& zone;
        const char*           name;
        zone_type             type;
        int                   group;
        const LenovoLed*      leds;
        uint32_t              first;
        uint32_t              last;
    };
    const Case cases[] = {
        {"Gen5_6 ANSI", LegionGen5_6AnsiKeyboardZone, "Keyboard", ZONE_TYPE_MATRIX, 1, LegionGen5_6AnsiLeds, 0, 144},
        {"Gen5_6 ISO", LegionGen5_6IsoKeyboardZone, "Keyboard", ZONE_TYPE_MATRIX, 1, LegionGen5_6IsoLeds, 0, 142},
        {"Gen5_6 JIS", LegionGen5_6JisKeyboardZone, "Keyboard", ZONE_TYPE_MATRIX, 1, LegionGen5_6JisLeds, 0, 148},
        {"Gen5_6 logo", LegionGen5_6LogoZone, "Logo", ZONE_TYPE_LINEAR, 2, LegionGen5_6LogoLeds, 0, 12},
        {"Gen5_6 left vent", LegionGen5_6LeftVentZone, "Left vent", ZONE_TYPE_LINEAR, 3, LegionGen5_6VentLeds, 0, 26},
        {"Gen5_6 right vent", LegionGen5_6RightVentZone, "Right vent", ZONE_TYPE_LINEAR, 3, LegionGen5_6VentLeds, 27, 53},
        {"Gen5_6 back right", LegionGen5_6BackRightVentZone, "Back Right vent", ZONE_TYPE_LINEAR, 3, LegionGen5_6VentLeds, 54, 79},
        {"Gen5_6 back left", LegionGen5_6BackLeftVentZone, "Back Left vent", ZONE_TYPE_LINEAR, 3, LegionGen5_6VentLeds, 80, 105},
        {"Gen5_6 neon", LegionGen5_6NeonZone, "Neon", ZONE_TYPE_LINEAR, 4, LegionGen5_6NeonLeds, 0, 98},
        {"Y750 logo", LegionY750LogoZone, "Logo", ZONE_TYPE_SINGLE, 1, LegionY750SingleLeds, 0, 0},
        {"Y750 vents", LegionY750VentsZone, "Vents", ZONE_TYPE_SINGLE, 1, LegionY750SingleLeds, 1, 1},
        {"Y750 neon", LegionY750NeonZone, "Neon", ZONE_TYPE_SINGLE, 1, LegionY750SingleLeds, 2, 2},
        {"Y740 ANSI", LegionY740AnsiKeyboardZone, "Keyboard", ZONE_TYPE_MATRIX, 1, LegionY740AnsiLeds, 0, 103},
        {"Y740 ISO", LegionY740IsoKeyboardZone, "Keyboard", ZONE_TYPE_MATRIX, 1, LegionY740IsoLeds, 0, 102},
        {"Y740 TKL ANSI", LegionY740TenkeylessAnsiKeyboardZone, "Keyboard", ZONE_TYPE_MATRIX, 1, LegionY740TenkeylessAnsiLeds, 0, 89},
        {"Y740 TKL ISO", LegionY740TenkeylessIsoKeyboardZone, "Keyboard", ZONE_TYPE_MATRIX, 1, LegionY740TenkeylessIsoLeds, 0, 88},
        {"Y740 logo", LegionY740LogoZone, "Logo", ZONE_TYPE_SINGLE, 1, LegionY740SingleLeds, 3, 3},
        {"Y740 power", LegionY740PowerButtonZone, "Power Button", ZONE_TYPE_SINGLE, 1, LegionY740SingleLeds, 0, 0},
        {"Y740 vents", LegionY740VentsZone, "Vents", ZONE_TYPE_SINGLE, 1, LegionY740SingleLeds, 1, 1},
        {"Y740 USB", LegionY740UsbPortsZone, "USB Ports", ZONE_TYPE_SINGLE, 1, LegionY740SingleLeds, 2, 2},
        {"Gen7_8 keyboard", LegionGen7_8KeyboardZone, "Keyboard", ZONE_TYPE_MATRIX, 0, LegionGen7_8KeyboardLeds, 0, 100},
        {"Gen7_8 logo", LegionGen7_8LogoZone, "Logo", ZONE_TYPE_LINEAR, 5, LegionGen7_8LogoLeds, 0, 0},
        {"Gen7_8 vent 8", LegionGen7_8Vent8Zone, "Vents", ZONE_TYPE_LINEAR, 3, LegionGen7_8Vent8Leds, 0, 7},
        {"Gen7_8 vent 18", LegionGen7_8Vent18Zone, "Vents", ZONE_TYPE_LINEAR, 3, LegionGen7_8Vent18Leds, 0, 17},
        {"Gen7_8 neon", LegionGen7_8NeonZone, "Neon", ZONE_TYPE_LINEAR, 1, LegionGen7_8NeonLeds, 0, 9},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.zone.name, c.name);
        EXPECT_EQ(c.zone.type, c.type);
        EXPECT_EQ(c.zone.group, c.group);
        EXPECT_EQ(c.zone.leds, c.leds);
        EXPECT_EQ(c.zone.first, c.first);
        EXPECT_EQ(c.zone.last, c.last);
        EXPECT_EQ(c.zone.matrix != nullptr, c.type == ZONE_TYPE_MATRIX);
        if(c.type != ZONE_TYPE_MATRIX)
        {
            EXPECT_EQ(c.zone.height, 1u);
        }
    }
    // The side vents hold 27 LEDs over a width of 26, the back vents 26 over 25.
    EXPECT_EQ(LegionGen5_6LeftVentZone.width, 26u);
    EXPECT_EQ(LedCount(LegionGen5_6LeftVentZone), 27u);
    EXPECT_EQ(LegionGen5_6BackLeftVentZone.width, 25u);
    EXPECT_EQ(LedCount(LegionGen5_6BackLeftVentZone), 26u);
}

TEST(LenovoTables, LedValuesOfZones)
{
    // The four vents of the Legion 7 Gen 6 share one table, each entry once.
    std::vector<unsigned> vents;
    for(const LenovoZoneInfo* zone : {&LegionGen5_6LeftVentZone, &LegionGen5_6RightVentZone,
                                      &LegionGen5_6BackRightVentZone, &LegionGen5_6BackLeftVentZone})
    {
        std::vector<unsigned> values = ZoneValues(*zone);
        vents.insert(vents.end(), values.begin(), values.end());
    }
    EXPECT_EQ(vents, Range(0x0301, 0x036A));

    EXPECT_EQ(ZoneValues(LegionGen5_6LogoZone), Range(0x0201, 0x020D));
    EXPECT_EQ(ZoneValues(LegionGen5_6NeonZone), Range(0x0401, 0x0463));
    EXPECT_EQ(ZoneValues(LegionY750LogoZone), std::vector<unsigned>{0x01AA});
    EXPECT_EQ(ZoneValues(LegionY750VentsZone), std::vector<unsigned>{0x01AD});
    EXPECT_EQ(ZoneValues(LegionY750NeonZone), std::vector<unsigned>{0x01AC});
    EXPECT_EQ(ZoneValues(LegionY740LogoZone), std::vector<unsigned>{0x0196});
    EXPECT_EQ(ZoneValues(LegionY740PowerButtonZone), std::vector<unsigned>{0x0197});
    EXPECT_EQ(ZoneValues(LegionY740VentsZone), std::vector<unsigned>{0x0199});
    EXPECT_EQ(ZoneValues(LegionY740UsbPortsZone), std::vector<unsigned>{0x0198});
    EXPECT_EQ(ZoneValues(LegionGen7_8NeonZone), Range(0x01F5, 0x01FE));
    EXPECT_EQ(ZoneValues(LegionGen7_8LogoZone), std::vector<unsigned>{0x05DD});
    EXPECT_EQ(ZoneValues(LegionGen7_8Vent18Zone), Range(0x03E9, 0x03FA));

    // Group 0: the Gen 7/8 keyboard's values are its LED ids.
    std::vector<unsigned> ids;
    for(const LenovoLed& led : LegionGen7_8KeyboardLeds)
    {
        ids.push_back(led.led_id);
    }
    EXPECT_EQ(ZoneValues(LegionGen7_8KeyboardZone), ids);
}

// Every keyboard record covers its whole table, its map has height x width
// cells, and each LED of the zone sits in exactly one cell.
TEST(LenovoTables, EveryMatrixPlacesEachLedOnce)
{
    struct Case
    {
        const char*           label;
        const LenovoZoneInfo& zone;
        size_t                table_size;
        size_t                map_size;
        uint32_t              height;
        uint32_t              width;
    };
    const Case cases[] = {
        {"Gen5_6 ANSI", LegionGen5_6AnsiKeyboardZone, std::size(LegionGen5_6AnsiLeds), std::size(LegionGen5_6AnsiKeyboardMap), 13, 21},
        {"Gen5_6 ISO", LegionGen5_6IsoKeyboardZone, std::size(LegionGen5_6IsoLeds), std::size(LegionGen5_6IsoKeyboardMap), 13, 21},
        {"Gen5_6 JIS", LegionGen5_6JisKeyboardZone, std::size(LegionGen5_6JisLeds), std::size(LegionGen5_6JisKeyboardMap), 13, 21},
        {"Y740 ANSI", LegionY740AnsiKeyboardZone, std::size(LegionY740AnsiLeds), std::size(LegionY740AnsiKeyboardMap), 6, 19},
        {"Y740 ISO", LegionY740IsoKeyboardZone, std::size(LegionY740IsoLeds), std::size(LegionY740IsoKeyboardMap), 6, 19},
        {"Y740 TKL ANSI", LegionY740TenkeylessAnsiKeyboardZone, std::size(LegionY740TenkeylessAnsiLeds), std::size(LegionY740TenkeylessAnsiKeyboardMap), 7, 16},
        {"Y740 TKL ISO", LegionY740TenkeylessIsoKeyboardZone, std::size(LegionY740TenkeylessIsoLeds), std::size(LegionY740TenkeylessIsoKeyboardMap), 7, 16},
        {"Gen7_8", LegionGen7_8KeyboardZone, std::size(LegionGen7_8KeyboardLeds), std::size(LegionGen7_8KeyboardMap), 7, 20},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.zone.height, c.height);
        EXPECT_EQ(c.zone.width, c.width);
        ASSERT_EQ(c.map_size, size_t(c.height) * c.width);
        EXPECT_EQ(c.zone.first, 0u);
        EXPECT_EQ(LedCount(c.zone), c.table_size);
        std::vector<int> seen(c.table_size, 0);
        for(size_t i = 0; i < c.map_size; i++)
        {
            uint32_t cell = c.zone.matrix[i];
            if(cell == MATRIX_NO_LED)
            {
                continue;
            }
            ASSERT_LT(cell, c.table_size) << "cell " << i;
            seen[cell]++;
        }
        for(size_t led = 0; led < seen.size(); led++)
        {
            EXPECT_EQ(seen[led], 1) << "LED " << led;
        }
    }
}

// A few cells where the maps differ, row and column counted from 0.
TEST(LenovoTables, MatrixCells)
{
    struct Case
    {
        const char*           label;
        const LenovoZoneInfo& zone;
        uint32_t              row;
        uint32_t              col;
        uint32_t              led;
    };
    const Case cases[] = {
        {"Gen5_6 ANSI, Backspace", LegionGen5_6AnsiKeyboardZone, 1, 16, 52},
        {"Gen5_6 ANSI", LegionGen5_6AnsiKeyboardZone, 12, 14, 138},
        {"Gen5_6 ISO, empty", LegionGen5_6IsoKeyboardZone, 1, 16, MATRIX_NO_LED},
        {"Gen5_6 ISO, \\ (ISO)", LegionGen5_6IsoKeyboardZone, 8, 2, 96},
        {"Gen5_6 JIS", LegionGen5_6JisKeyboardZone, 3, 14, 68},
        {"Gen5_6 JIS", LegionGen5_6JisKeyboardZone, 4, 13, 67},
        {"Y740 ANSI", LegionY740AnsiKeyboardZone, 4, 15, 89},
        {"Y740 ANSI, first Enter", LegionY740AnsiKeyboardZone, 3, 13, 68},
        {"Y740 ISO, #", LegionY740IsoKeyboardZone, 3, 13, 68},
        {"Y740 ISO, empty", LegionY740IsoKeyboardZone, 3, 14, MATRIX_NO_LED},
        {"Y740 TKL ANSI", LegionY740TenkeylessAnsiKeyboardZone, 0, 0, 84},
        {"Y740 TKL ISO", LegionY740TenkeylessIsoKeyboardZone, 6, 14, 82},
        {"Gen7_8", LegionGen7_8KeyboardZone, 6, 15, 100},
        {"Gen7_8", LegionGen7_8KeyboardZone, 5, 16, 95},
        {"Gen7_8, empty", LegionGen7_8KeyboardZone, 5, 15, MATRIX_NO_LED},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Cell(c.zone, c.row, c.col), c.led);
    }
    // The ISO "#" key shares its cell and LED id with the ANSI first Enter.
    EXPECT_EQ(LegionY740IsoLeds[68].led_id, LegionY740AnsiLeds[68].led_id);
}

TEST(LenovoTables, ZoneSetsByProductLayoutAndSize)
{
    struct Case
    {
        const char*                        label;
        uint16_t                           product_id;
        int32_t                            layout;
        int32_t                            size;
        std::vector<const LenovoZoneInfo*> zones;
        uint32_t                           leds;
    };
    const std::vector<const LenovoZoneInfo*> y740_singles = {&LegionY740LogoZone, &LegionY740PowerButtonZone,
                                                             &LegionY740VentsZone, &LegionY740UsbPortsZone};
    auto y740 = [&y740_singles](const LenovoZoneInfo* keyboard) {
        std::vector<const LenovoZoneInfo*> zones = {keyboard};
        zones.insert(zones.end(), y740_singles.begin(), y740_singles.end());
        return zones;
    };
    auto gen6 = [](const LenovoZoneInfo* keyboard) {
        return std::vector<const LenovoZoneInfo*>{keyboard, &LegionGen5_6LogoZone, &LegionGen5_6LeftVentZone,
                                                  &LegionGen5_6RightVentZone, &LegionGen5_6BackRightVentZone,
                                                  &LegionGen5_6BackLeftVentZone, &LegionGen5_6NeonZone};
    };
    const Case cases[] = {
        {"Y740 15 ISO", 0xC935, LENOVO_LAYOUT_ISO, 1, y740(&LegionY740TenkeylessIsoKeyboardZone), 93},
        {"Y740 15 ANSI", 0xC935, LENOVO_LAYOUT_ANSI, 1, y740(&LegionY740TenkeylessAnsiKeyboardZone), 94},
        {"Y740 15 JAPAN", 0xC935, LENOVO_LAYOUT_JAPAN, 1, y740(&LegionY740TenkeylessAnsiKeyboardZone), 94},
        {"Y740 17 ISO", 0xC935, LENOVO_LAYOUT_ISO, 0, y740(&LegionY740IsoKeyboardZone), 107},
        {"Y740 other size ISO", 0xC935, LENOVO_LAYOUT_ISO, 2, y740(&LegionY740IsoKeyboardZone), 107},
        {"Y740 17 ANSI", 0xC935, LENOVO_LAYOUT_ANSI, 0, y740(&LegionY740AnsiKeyboardZone), 108},
        {"Y740 17 JAPAN", 0xC935, LENOVO_LAYOUT_JAPAN, 0, y740(&LegionY740AnsiKeyboardZone), 108},
        {"Y750 JAPAN", 0xC956, LENOVO_LAYOUT_JAPAN, 0,
         {&LegionGen5_6JisKeyboardZone, &LegionY750LogoZone, &LegionY750VentsZone, &LegionY750NeonZone}, 152},
        {"Y750S ISO", 0xC957, LENOVO_LAYOUT_ISO, 0, {&LegionGen5_6IsoKeyboardZone}, 143},
        {"Y760S unknown layout", 0xC967, 7, 0, {&LegionGen5_6AnsiKeyboardZone}, 145},
        {"Y760 ANSI", 0xC968, LENOVO_LAYOUT_ANSI, 0, gen6(&LegionGen5_6AnsiKeyboardZone), 363},
        {"Y760 JAPAN", 0xC968, LENOVO_LAYOUT_JAPAN, 0, gen6(&LegionGen5_6JisKeyboardZone), 367},
        {"Y760 ISO", 0xC968, LENOVO_LAYOUT_ISO, 0, gen6(&LegionGen5_6IsoKeyboardZone), 361},
        {"Gen 7 product", 0xC978, LENOVO_LAYOUT_ANSI, 0, {}, 0},
        {"unknown product", 0x0000, LENOVO_LAYOUT_ANSI, 0, {}, 0},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        std::vector<const LenovoZoneInfo*> zones = LenovoUSBZoneSet(c.product_id, c.layout, c.size);
        EXPECT_EQ(zones, c.zones);
        uint32_t leds = 0;
        for(const LenovoZoneInfo* zone : zones)
        {
            leds += LedCount(*zone);
        }
        EXPECT_EQ(leds, c.leds);
    }
}
