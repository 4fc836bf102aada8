#include "LogRecorder.h"

#include "Controllers/CoolerMasterController/CMKeyboardController/CMKeyboardDevices.h"
#include "KeyboardLayoutManager.h"
#include "LogManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
struct BuiltLayout
{
    uint32_t keys;
    unsigned rows, columns;
};

BuiltLayout Build(const cm_keyboard_layout& layout, int code = KEYBOARD_LAYOUT_ANSI_QWERTY)
{
    KeyboardLayoutManager manager(code, layout.size, layout.layout_values);
    manager.ChangeKeys(layout);
    return {manager.GetKeyCount(), manager.GetRowCount(), manager.GetColumnCount()};
}

// Name and value of the first key of this name, or "" when there is none.
std::pair<std::string, uint32_t> KeyNamed(const cm_keyboard_layout& layout, const std::string& name)
{
    KeyboardLayoutManager manager(KEYBOARD_LAYOUT_ANSI_QWERTY, layout.size, layout.layout_values);
    manager.ChangeKeys(layout);
    for(uint32_t i = 0; i < manager.GetKeyCount(); i++)
    {
        if(manager.GetKeyNameAt(i) == name)
        {
            return {name, manager.GetKeyValueAt(i)};
        }
    }
    return {"", 0};
}

const cm_keyboard_layout& LayoutOf(uint16_t pid)
{
    std::optional<std::size_t> at = FindCMKeyboardDevice(pid);
    EXPECT_TRUE(at.has_value()) << pid;
    return *cm_keyboard_device_list[at.value_or(0)].layout;
}
}

TEST(CMKeyboardLayoutTest, EveryModelBuildsItsKeyMatrix)
{
    struct Case
    {
        uint16_t    pid;
        std::size_t values;
        BuiltLayout built;
        std::vector<std::pair<std::string, uint32_t>> keys;    // a few names and their codes
    } cases[] = {
        {0x003C, 89, {87, 6, 17}, {{"Key: Escape", 96}, {"Key: Right Arrow", 70}}},
        {0x003B, 106, {108, 6, 21}, {{"Key: Escape", 11}, {"Key: P4", 119}}},
        {0x0069, 106, {112, 6, 22}, {{"Key: M5", 0}, {"Key: Aim +", 160}}},
        {0x0159, 65, {101, 7, 17}, {{"Light: Top 1", 7}, {"Light: Bottom 16", 118}, {"Light: Right 5", 116}}},
        {0x0157, 65, {101, 7, 17}, {{"Light: Left 1", 0}}},
        {0x014B, 65, {101, 7, 17}, {{"Light: Bottom 2", 20}}},
        {0x0149, 65, {101, 7, 17}, {{"Light: Top 14", 98}}},
        {0x0089, 89, {87, 6, 17}, {{"Key: Escape", 9}}},
        {0x008D, 106, {104, 6, 21}, {{"Key: Escape", 0}}},
        {0x015D, 106, {104, 6, 21}, {{"Key: Escape", 9}}},
        {0x01AB, 106, {104, 6, 21}, {{"Key: Escape", 9}}},
        {0x008F, 89, {108, 7, 19}, {{"Light: Logo", 69}, {"Light: Right 4", 144}}},
        {0x0067, 106, {133, 7, 23}, {{"Key: Media Next", 161}, {"Light: Bottom 18", 160}}},
        {0x009F, 89, {87, 6, 17}, {{"Key: Escape", 6}}},
        {0x0147, 89, {87, 6, 17}, {{"Key: Escape", 7}}},
        {0x0145, 106, {107, 6, 21}, {{"Indicator: S", 132}}},
        {0x007F, 106, {104, 6, 21}, {{"Key: Escape", 0}}},
        {0x0047, 89, {87, 6, 17}, {{"Key: Escape", 96}}},
    };
    ASSERT_EQ(cm_keyboard_device_list.size(), std::size(cases));
    for(std::size_t i = 0; i < std::size(cases); i++)
    {
        const Case& c = cases[i];
        SCOPED_TRACE(c.pid);
        const cm_keyboard_device& entry = cm_keyboard_device_list[i];
        EXPECT_EQ(entry.product_id, c.pid);
        ASSERT_NE(entry.zone, nullptr);
        EXPECT_EQ(entry.zone->name, "Keyboard");
        EXPECT_EQ(entry.zone->type, ZONE_TYPE_MATRIX);
        ASSERT_NE(entry.layout, nullptr);
        EXPECT_EQ(entry.layout->layout_values.key_values.size(), c.values);
        BuiltLayout built = Build(*entry.layout);
        EXPECT_EQ(built.keys, c.built.keys);
        EXPECT_EQ(built.rows, c.built.rows);
        EXPECT_EQ(built.columns, c.built.columns);
        for(const auto& key : c.keys)
        {
            EXPECT_EQ(KeyNamed(*entry.layout, key.first), key);
        }
    }

    // The Pro L White is tenkeyless, like the Pro S.
    EXPECT_EQ(&LayoutOf(0x0047), &LayoutOf(0x003C));
    EXPECT_FALSE(FindCMKeyboardDevice(0x0999).has_value());
}

TEST(CMKeyboardLayoutTest, ABottomRowBeyondTheBaseLayoutIsRefused)
{
    for(uint16_t pid : {0x0159, 0x014B, 0x008F, 0x0067})
    {
        SCOPED_TRACE(pid);
        LogRecorder log;
        Build(LayoutOf(pid));
        EXPECT_EQ(log.Count(LL_DEBUG, "Inserting row 6 failed as rows currently ="), 1u);
        EXPECT_EQ(KeyNamed(LayoutOf(pid), "Light: Bottom 1").first, "");
        EXPECT_EQ(KeyNamed(LayoutOf(pid), "Light: Bottom 3").first, "Light: Bottom 3");
    }

    // The other bottom lights form the last row.
    KeyboardLayoutManager manager(KEYBOARD_LAYOUT_ANSI_QWERTY, LayoutOf(0x0159).size, LayoutOf(0x0159).layout_values);
    manager.ChangeKeys(LayoutOf(0x0159));
    EXPECT_EQ(manager.GetKeyNameAtPosition(manager.GetRowCount() - 1, 1), "Light: Bottom 2");
}

TEST(CMKeyboardLayoutTest, OnlyTheMK850HasACodeBeyondTheFrames)
{
    for(const cm_keyboard_device& entry : cm_keyboard_device_list)
    {
        SCOPED_TRACE(entry.product_id);
        uint32_t highest = 0;
        for(uint32_t v : entry.layout->layout_values.key_values)
        {
            highest = std::max(highest, v);
        }
        const bool first_generation = entry.product_id == 0x003B || entry.product_id == 0x003C || entry.product_id == 0x0047;
        EXPECT_LE(highest, entry.product_id == 0x0069 ? 254u : first_generation ? 127u : 189u);
    }
}
