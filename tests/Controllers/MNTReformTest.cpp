/*
 * Checks the MNT Reform and Pocket Reform keyboards on a fake HID device, from detection to the
 * reports sent. Both take six row reports and differ in columns, 14 against 12, so the layout and
 * traffic tests run one body over both. Each position of the six rows has an LED with a colour and
 * a place in the reports, even where it has no key name or matrix cell. The updates tried here
 * resend all six rows, whether one LED or the whole keyboard was asked for.
 */
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "HexBytes.h"
#include "MatrixRows.h"
#include "ModeRows.h"

#include "Controllers/MNTReformController/MNTKeyboardControllerDetect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
const FakeHid::VirtualDevice REFORM = HidRecord("/dev/hidraw21", 0x1209, 0x6D02, 0, 0x0001, 0x06);
const FakeHid::VirtualDevice POCKET = HidRecord("/dev/hidraw22", 0x1209, 0x6D06, 0, 0x0001, 0x06);

// The two rows differ only in name and product id, so the product id alone tells the keyboards
// apart. The names expected after detection follow this order.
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
        // Five fixed bytes and the row number make up the six-byte header that the length below
        // counts.
        std::string line = "output 78 58 52 47 42 0" + std::to_string(row);
        for(int c = 0; c < columns; c++)
        {
            // LEDs are numbered row by row: row 1, column 2 is LED 16 with 14 columns and LED 14
            // with 12.
            line += " " + led_bytes(row * columns + c);
        }
        // Three bytes per LED plus the header give 48 bytes for 14 columns and 42 for 12. Neither
        // colour pattern used here ends a row in zero, so trimming leaves these lines whole.
        out.push_back(TrimTrailingZeroBytes(line + " /" + std::to_string(columns * 3 + 6)));
    }
    return out;
}

// The index goes unused; the parameter lets RowReports call this the same way as the numbered
// lambda.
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
        // The highest index is 83, so it fits the one red byte and gives each LED its own value.
        // LEDs sent in the wrong place would therefore change the expected text.
        for(uint32_t i = 0; i < d.colors.size(); i++)
        {
            d.colors[i] = ToRGBColor(i, 0x10, 0x20);
        }
        d.UpdateLEDs();
    };
    // Bytes in the order sent, blue, green, red: LED 13 becomes 20 10 0d.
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
        // The first case has no action, so its reports come from detection itself. The third
        // expects white again after the second changed the colours, which holds only if each case
        // starts with a newly detected controller.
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
        // Cells are written as row * columns + column, and 0xFFFFFFFF marks one without an LED.
        // Cell and LED numbers part ways in the Pocket's last row: cell 5 * 12 + 7 is 67 but holds
        // LED 69, because LEDs 69 and 70 sit in columns 7 and 8.
        std::vector<std::pair<uint32_t, uint32_t>>    cells;    // cell index, LED
        // Names in LED order, with an empty string for each unnamed position; leaving one out
        // would shift the names after it.
        std::vector<std::string>                      all_names;
        // One string per matrix row, with a dot for a cell that has no LED.
        std::vector<const char*>                      grid;
    } cases[] = {
        {REFORM, "MNT Reform Keyboard", 14,
         {{0, "Key: Escape"}, {41, "Key: \\ (ANSI)"}, {55, ""}, {73, "Key: Space"}, {75, "Key: Space"}, {80, "Key: Right Arrow"}, {83, ""}},
         {{0, 0}, {3 * 14 + 12, 54}, {3 * 14 + 13, 0xFFFFFFFF}, {5 * 14 + 10, 80}, {5 * 14 + 11, 0xFFFFFFFF}},
         {"Key: Escape", "Key: F1", "Key: F2", "Key: F3", "Key: F4", "Key: F5", "Key: F6", "Key: F7", "Key: F8",
          "Key: F9", "Key: F10", "Key: F11", "Key: F12", "Key: Power", "Key: `", "Key: 1", "Key: 2", "Key: 3", "Key: 4",
          "Key: 5", "Key: 6", "Key: 7", "Key: 8", "Key: 9", "Key: 0", "Key: -", "Key: =", "Key: Backspace", "Key: Tab",
          "Key: Q", "Key: W", "Key: E", "Key: R", "Key: T", "Key: Y", "Key: U", "Key: I", "Key: O", "Key: P", "Key: [",
          "Key: ]", "Key: \\ (ANSI)", "Key: Left Control", "Key: A", "Key: S", "Key: D", "Key: F", "Key: G", "Key: H",
          "Key: J", "Key: K", "Key: L", "Key: ;", "Key: '", "Key: Enter", "", "Key: Left Shift", "Key: Delete",
          "Key: Z", "Key: X", "Key: C", "Key: V", "Key: B", "Key: N", "Key: M", "Key: ,", "Key: .", "Key: /",
          "Key: Up Arrow", "Key: Right Shift", "Key: Left Fn", "Key: Left Windows", "Key: Left Alt", "Key: Space",
          "Key: Space", "Key: Space", "Key: Right Alt", "Key: Right Control", "Key: Left Arrow", "Key: Down Arrow",
          "Key: Right Arrow", "", "", ""},
         {"0 1 2 3 4 5 6 7 8 9 10 11 12 13", "14 15 16 17 18 19 20 21 22 23 24 25 26 27",
          "28 29 30 31 32 33 34 35 36 37 38 39 40 41", "42 43 44 45 46 47 48 49 50 51 52 53 54 .",
          "56 57 58 59 60 61 62 63 64 65 66 67 68 69", "70 71 72 73 74 75 76 77 78 79 80 . . ."}},
        {POCKET, "MNT Pocket Reform Keyboard", 12,
         {{51, "Key: \\"}, {60, ""}, {63, "Key: Left Button"}, {64, "Key: Scroll Mode"}, {69, "Key: Middle Button"}, {71, ""}},
         {{4 * 12 + 11, 59}, {5 * 12 + 0, 0xFFFFFFFF}, {5 * 12 + 3, 63}, {5 * 12 + 7, 69}, {5 * 12 + 8, 70},
          {5 * 12 + 9, 0xFFFFFFFF}},
         {"Key: Escape", "Key: 1", "Key: 2", "Key: 3", "Key: 4", "Key: 5", "Key: 6", "Key: 7", "Key: 8", "Key: 9",
          "Key: 0", "Key: Backspace", "Key: Tab", "Key: Q", "Key: W", "Key: E", "Key: R", "Key: T", "Key: Y", "Key: U",
          "Key: I", "Key: O", "Key: P", "Key: ;", "Key: Left Control", "Key: A", "Key: S", "Key: D", "Key: F", "Key: G",
          "Key: H", "Key: J", "Key: K", "Key: L", "Key: '", "Key: Enter", "Key: Left Shift", "Key: Z", "Key: X",
          "Key: C", "Key: V", "Key: B", "Key: N", "Key: M", "Key: ,", "Key: .", "Key: Up Arrow", "Key: Right Alt",
          "Key: Left Fn", "Key: Left Windows", "Key: Left Alt", "Key: \\", "Key: =", "Key: Space", "Key: Space",
          "Key: -", "Key: /", "Key: Left Arrow", "Key: Down Arrow", "Key: Right Arrow", "", "", "", "Key: Left Button",
          "Key: Scroll Mode", "", "", "", "", "Key: Middle Button", "Key: Right Button", ""},
         {"0 1 2 3 4 5 6 7 8 9 10 11", "12 13 14 15 16 17 18 19 20 21 22 23", "24 25 26 27 28 29 30 31 32 33 34 35",
          "36 37 38 39 40 41 42 43 44 45 46 47", "48 49 50 51 52 53 54 55 56 57 58 59", ". . . 63 64 . . 69 70 . . ."}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The name passed in differs from the one expected below, so the controller's name must
        // not come from this argument.
        std::unique_ptr<RGBController> dev = DetectOnFake(DetectMNTKeyboardControllers, c.device, "ignored");
        ASSERT_NE(dev, nullptr);
        EXPECT_EQ(dev->GetName(), c.name);
        EXPECT_EQ(dev->GetDescription(), c.name);
        EXPECT_EQ(dev->GetVendor(), "MNT Research");
        EXPECT_EQ(dev->GetLocation(), c.device.path);
        EXPECT_EQ(dev->GetSerial(), "");
        EXPECT_EQ(dev->GetDeviceType(), DEVICE_TYPE_KEYBOARD);
        ExpectDirectModeOnly(dev->modes);
        ASSERT_EQ(dev->zones.size(), 1u);
        const zone& z = dev->zones[0];
        EXPECT_EQ(z.name, "");
        EXPECT_EQ(z.type, ZONE_TYPE_MATRIX);
        // 84 LEDs for the Reform and 72 for the Pocket, unnamed positions included.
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
        std::vector<std::string> names;
        for(const led& l : dev->leds)
        {
            names.push_back(l.name);
        }
        EXPECT_EQ(names, c.all_names);
        ExpectMatrixRows(z.matrix_map, c.grid, c.columns);
    }
    // Each controller is destroyed at the end of its loop pass, so none is left when the fake is
    // cleared.
    FakeHid::Reset();
}

TEST_F(MNTReformDetectionTest, RegistrationsFindBothKeyboardsAtTheirBarePaths)
{
    // A wrong table stops the test here, before devices are made from the same rows.
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, MNT_ROWS));
    EXPECT_EQ(AddHIDDevicesFor(MNT_ROWS, 30),
              (std::vector<std::string>{"MNT Pocket Reform Keyboard", "MNT Reform Keyboard"}));
    RunPass();
    EXPECT_EQ(ControllerNames(), (std::vector<std::string>{"MNT Pocket Reform Keyboard", "MNT Reform Keyboard"}));
    for(const std::string& location : ControllerLocations())
    {
        // With a start of 0, rfind can match only at the front, so a prefixed location such as
        // "HID: /dev/hidraw30" gives npos and fails.
        EXPECT_EQ(location.rfind("/dev/hidraw", 0), 0u) << location;
    }
}

TEST(MNTReformTest, NoDeviceWhenTheKeyboardCannotBeOpened)
{
    // The last argument makes opening the device fail, and the detector must then return no
    // controller.
    EXPECT_EQ(DetectOnFake(DetectMNTKeyboardControllers, REFORM, "MNT Reform Keyboard", true), nullptr);
    // The empty log shows that the white rows normally sent on detection did not go out either.
    EXPECT_TRUE(HidTraffic(REFORM.path).empty());
    FakeHid::Reset();
}
