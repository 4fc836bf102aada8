#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "HexBytes.h"
#include "ModeRows.h"

#include "Controllers/MNTReformController/MNTKeyboardControllerDetect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
const FakeHid::VirtualDevice REFORM = HidRecord("/dev/hidraw21", 0x1209, 0x6D02, 0, 0x0001, 0x06);
const FakeHid::VirtualDevice POCKET = HidRecord("/dev/hidraw22", 0x1209, 0x6D06, 0, 0x0001, 0x06);

const HIDRegistration MNT_ROWS[] = {
    {"MNT Pocket Reform Keyboard", 0x1209, 0x6D06, 0, 0x0001, 0x06},
    {"MNT Reform Keyboard", 0x1209, 0x6D02, 0, 0x0001, 0x06},
};

// The six row reports of one keyboard, each row's LEDs as `led_bytes(index)`.
template <class LedBytes>
std::vector<std::string> RowReports(int columns, LedBytes led_bytes)
{
    std::vector<std::string> out;
    for(int row = 0; row < 6; row++)
    {
        std::string line = "output 78 58 52 47 42 0" + std::to_string(row);
        for(int c = 0; c < columns; c++)
        {
            line += " " + led_bytes(row * columns + c);
        }
        out.push_back(TrimTrailingZeroBytes(line + " /" + std::to_string(columns * 3 + 6)));
    }
    return out;
}

std::string White(int)
{
    return "ff ff ff";
}

class MNTReformDetectionTest : public HIDFamilyDetectionTest<&DetectMNTKeyboardControllers>
{
};
}

TEST(MNTReformTest, RowReportsInBlueGreenRedOrder)
{
    // LED i gets red i, green 0x10, blue 0x20.
    auto numbered = [](RGBController& d) {
        for(uint32_t i = 0; i < d.colors.size(); i++)
        {
            d.colors[i] = ToRGBColor(i, 0x10, 0x20);
        }
        d.UpdateLEDs();
    };
    auto numbered_bytes = [](int i) { return "20 10 " + Hex(std::vector<uint8_t>{static_cast<uint8_t>(i)}); };
    const struct
    {
        const FakeHid::VirtualDevice& device;
        const char*                   name;
        int                           columns;
    } keyboards[] = {{REFORM, "MNT Reform Keyboard", 14}, {POCKET, "MNT Pocket Reform Keyboard", 12}};
    for(const auto& k : keyboards)
    {
        SCOPED_TRACE(k.name);
        const TrafficCase cases[] = {
            {"detection lights every key white", nullptr, RowReports(k.columns, White)},
            {"an update sends all six rows", numbered, RowReports(k.columns, numbered_bytes)},
            {"a single key sends the whole keyboard", [](RGBController& d) { d.UpdateSingleLED(3); },
             RowReports(k.columns, White)},
        };
        ExpectTrafficTable(DetectMNTKeyboardControllers, k.device, k.name, cases);
    }
}

TEST(MNTReformTest, IdentityZoneAndUnnamedPositions)
{
    struct Case
    {
        const FakeHid::VirtualDevice& device;
        const char*                   name;
        uint32_t                      columns;
        std::vector<std::pair<uint32_t, std::string>> led_names;
        std::vector<std::pair<uint32_t, uint32_t>>    cells;    // cell index, LED
    } cases[] = {
        {REFORM, "MNT Reform Keyboard", 14,
         {{0, "Key: Escape"}, {41, "Key: \\ (ANSI)"}, {55, ""}, {73, "Key: Space"}, {75, "Key: Space"}, {80, "Key: Right Arrow"}, {83, ""}},
         {{0, 0}, {3 * 14 + 12, 54}, {3 * 14 + 13, 0xFFFFFFFF}, {5 * 14 + 10, 80}, {5 * 14 + 11, 0xFFFFFFFF}}},
        {POCKET, "MNT Pocket Reform Keyboard", 12,
         {{51, "Key: \\"}, {60, ""}, {63, "Key: Left Button"}, {64, "Key: Scroll Mode"}, {69, "Key: Middle Button"}, {71, ""}},
         {{4 * 12 + 11, 59}, {5 * 12 + 0, 0xFFFFFFFF}, {5 * 12 + 3, 63}, {5 * 12 + 7, 69}, {5 * 12 + 8, 70}, {5 * 12 + 9, 0xFFFFFFFF}}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::unique_ptr<RGBController> dev = DetectOnFake(DetectMNTKeyboardControllers, c.device, "ignored");
        ASSERT_NE(dev, nullptr);
        EXPECT_EQ(dev->GetName(), c.name);
        EXPECT_EQ(dev->GetDescription(), c.name);
        EXPECT_EQ(dev->GetVendor(), "MNT Research");
        EXPECT_EQ(dev->GetLocation(), c.device.path);
        EXPECT_EQ(dev->GetSerial(), "");
        EXPECT_EQ(dev->GetDeviceType(), DEVICE_TYPE_KEYBOARD);
        const ModeRow modes[] = {{"Direct", 0, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}};
        ExpectModeRows(dev->modes, modes);
        const BrightnessRow brightness[] = {{0, 0, 0}};
        ExpectModeBrightness(dev->modes, brightness);
        ASSERT_EQ(dev->zones.size(), 1u);
        const zone& z = dev->zones[0];
        EXPECT_EQ(z.name, "");
        EXPECT_EQ(z.type, ZONE_TYPE_MATRIX);
        EXPECT_EQ(z.leds_count, 6 * c.columns);
        EXPECT_EQ(z.leds_min, 0u);
        EXPECT_EQ(z.leds_max, 0u);
        EXPECT_EQ(z.matrix_map.height, 6u);
        EXPECT_EQ(z.matrix_map.width, c.columns);
        EXPECT_EQ(dev->colors.size(), 6 * c.columns);
        for(const auto& [i, name] : c.led_names)
        {
            EXPECT_EQ(dev->GetLEDName(i), name) << i;
        }
        for(const auto& [cell, led] : c.cells)
        {
            EXPECT_EQ(z.matrix_map.map[cell], led) << cell;
        }
    }
    FakeHid::Reset();
}

TEST_F(MNTReformDetectionTest, RegistrationsFindBothKeyboardsAtTheirBarePaths)
{
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, MNT_ROWS));
    EXPECT_EQ(AddHIDDevicesFor(MNT_ROWS, 30),
              (std::vector<std::string>{"MNT Pocket Reform Keyboard", "MNT Reform Keyboard"}));
    RunPass();
    EXPECT_EQ(ControllerNames(), (std::vector<std::string>{"MNT Pocket Reform Keyboard", "MNT Reform Keyboard"}));
    for(const std::string& location : ControllerLocations())
    {
        EXPECT_EQ(location.rfind("/dev/hidraw", 0), 0u) << location;
    }
}

TEST(MNTReformTest, NoDeviceWhenTheKeyboardCannotBeOpened)
{
    EXPECT_EQ(DetectOnFake(DetectMNTKeyboardControllers, REFORM, "MNT Reform Keyboard", true), nullptr);
    EXPECT_TRUE(HidTraffic(REFORM.path).empty());
    FakeHid::Reset();
}
