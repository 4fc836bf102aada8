/*
 * Checks the keyboard controller against a fake HID device: what detection builds and sends, how a
 * frame of colours is cut into output reports, and which USB products the detector is registered
 * for. Both keyboards share one key table, so the smaller one is held to the front part of what
 * the larger one must show. The fake HID layer is shared state: the first two tests destroy each
 * controller after comparing its recorded traffic and reset the layer at the end.
 */
#include "FakeClock.h"
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "IdentityRow.h"
#include "MatrixRows.h"
#include "ModeRows.h"

#include "Controllers/DuckyKeyboardController/DuckyKeyboardControllerDetect.h"

#include <gtest/gtest.h>

namespace
{
using namespace std::chrono_literals;

const char* PATH      = "/dev/hidraw26";
const char* FULL_NAME = "Ducky Shine 7/Ducky One 2 RGB";
const char* TKL_NAME  = "Ducky One 2 RGB TKL";

// Interface 1 is the one both keyboards are registered with further down, and the serial number
// must come back in the identity check.
FakeHid::VirtualDevice Keyboard(uint16_t pid)
{
    FakeHid::VirtualDevice v{PATH, 0x04D9, pid};
    v.interface_number = 1;
    v.serial_number    = L"DK-9";
    return v;
}

// Traffic text lists a report's bytes in hex without the trailing zeros, then its full length: END
// names six bytes of a 65-byte report.
const std::string START = "output 00 56 81 00 00 01 00 00 00 08 00 00 00 aa aa aa aa /65";
const std::string END   = "output 00 51 28 00 00 ff /65";

// The key names and the matrix as the keyboard's table gives them.
const char* const KEY_NAMES[132] = {
    "Key: Escape", "Key: `", "Key: Tab", "Key: Caps Lock",
    "Key: Left Shift", "Key: Left Control", "", "Key: 1",
    "Key: Q", "Key: A", "Key: \\ (ISO)", "Key: Left Windows",
    "Key: F1", "Key: 2", "Key: W", "Key: S",
    "Key: Z", "Key: Left Alt", "Key: F2", "Key: 3",
    "Key: E", "Key: D", "Key: X", "",
    "Key: F3", "Key: 4", "Key: R", "Key: F",
    "Key: C", "", "Key: F4", "Key: 5",
    "Key: T", "Key: G", "Key: V", "",
    "", "Key: 6", "Key: Y", "Key: H",
    "Key: B", "Key: Space", "Key: F5", "Key: 7",
    "Key: U", "Key: J", "Key: N", "",
    "Key: F6", "Key: 8", "Key: I", "Key: K",
    "Key: M", "", "Key: F7", "Key: 9",
    "Key: O", "Key: L", "Key: ,", "",
    "Key: F8", "Key: 0", "Key: P", "Key: ;",
    "Key: .", "Key: Right Alt", "Key: F9", "Key: -",
    "Key: [", "Key: '", "Key: /", "",
    "Key: F10", "Key: =", "Key: ]", "Key: #",
    "", "Key: Right Windows", "Key: F11", "",
    "", "", "Key: Right Shift", "Key: Right Fn",
    "Key: F12", "Key: Backspace", "Key: \\ (ANSI)", "Key: Enter",
    "", "Key: Right Control", "Key: Print Screen", "Key: Insert",
    "Key: Delete", "", "", "Key: Left Arrow",
    "Key: Scroll Lock", "Key: Home", "Key: End", "",
    "Key: Up Arrow", "Key: Down Arrow", "Key: Pause/Break", "Key: Page Up",
    "Key: Page Down", "", "", "Key: Right Arrow",
    "Key: Calculator", "Key: Num Lock", "Key: Number Pad 7", "Key: Number Pad 4",
    "Key: Number Pad 1", "Key: Number Pad 0", "Key: Media Mute", "Key: Number Pad /",
    "Key: Number Pad 8", "Key: Number Pad 5", "Key: Number Pad 2", "",
    "Key: Media Volume -", "Key: Number Pad *", "Key: Number Pad 9", "Key: Number Pad 6",
    "Key: Number Pad 3", "Key: Number Pad .", "Key: Media Volume +", "Key: Number Pad -",
    "Key: Number Pad +", "", "", "Key: Number Pad Enter",
};
// Cells hold LED indexes and a dot is a gap. Indexes run down the columns, six to a column, so 0-5
// fill the first and 12 heads the third. Cutting every row after 19 columns leaves 107 as the
// highest index, which is why the 108-LED keyboard can use the same rows. Some indexes, such as 6,
// have no cell but still count as LEDs.
const char* const KEY_MATRIX[6] = {
    "0 . 12 18 24 30 . 42 48 54 60 . 66 72 78 84 90 96 102 108 114 120 126",
    "1 7 13 19 25 31 37 43 49 55 61 . 67 73 85 . 91 97 103 109 115 121 127",
    "2 . 8 14 20 26 . 32 38 44 50 56 62 68 74 86 92 98 104 110 116 122 128",
    "3 . 9 15 21 27 . 33 39 45 51 57 63 69 75 87 . . . 111 117 123 .",
    "4 10 16 22 28 34 . 40 . 46 52 58 64 70 82 . . 100 . 112 118 124 131",
    "5 11 17 . . . . 41 . . . . 65 77 83 89 95 101 107 113 . 125 .",
};

// The template takes the detector to run, and the derived class gives the suite its name.
class DuckyDetectionTest : public HIDFamilyDetectionTest<&DetectDuckyKeyboardControllers>
{
};
}

TEST(DuckyKeyboardTest, IdentityZoneAndInitialisation)
{
    struct Case
    {
        uint16_t    pid;
        const char* name;
        uint32_t    leds;
        uint32_t    columns;
    };
    const Case cases[] = {{0x0348, FULL_NAME, 132, 23}, {0x0356, TKL_NAME, 108, 19}};
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The clock stands before detection so that the pause made there is recorded, and being
        // declared first it outlives the controller.
        FakeClock                      clock;
        std::unique_ptr<RGBController> dev = DetectOnFake(DetectDuckyKeyboardControllers, Keyboard(c.pid), c.name);
        ASSERT_NE(dev, nullptr);
        ExpectIdentity(*dev, {c.name, "Ducky", "Ducky Keyboard Device", "", "DK-9", "HID: /dev/hidraw26",
                              DEVICE_TYPE_KEYBOARD});
        const ModeRow modes[] = {{"Direct", 0xFFFF, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}};
        ExpectModeRows(dev->modes, modes);
        EXPECT_EQ(dev->active_mode, 0);
        ASSERT_EQ(dev->zones.size(), 1u);
        EXPECT_EQ(dev->zones[0].leds_count, c.leds);
        EXPECT_EQ(dev->zones[0].matrix_map.height, 6u);
        // A wrong width ends the test here, before the rows are compared column by column.
        ASSERT_EQ(dev->zones[0].matrix_map.width, c.columns);
        ExpectMatrixRows(dev->zones[0].matrix_map, KEY_MATRIX, c.columns);
        ASSERT_EQ(dev->leds.size(), c.leds);
        for(uint32_t i = 0; i < c.leds; i++)
        {
            EXPECT_EQ(dev->GetLEDName(i), KEY_NAMES[i]) << "LED " << i;
        }
        // Detection sends one report and pauses 2 ms after or before it. Any further write or
        // pause would make these exact lists differ.
        EXPECT_EQ(HidTraffic(PATH), std::vector<std::string>{"output 00 41 01 /65"});
        EXPECT_EQ(clock.Sleeps(), std::vector<Clock::duration>{2ms});
        dev.reset();
    }
    FakeHid::Reset();
}

TEST(DuckyKeyboardTest, ColourBlockInTenReports)
{
    struct Case
    {
        uint16_t    pid;
        // Data report 5 starts at block byte 280 and its payload at index 5. The 324 bytes of 108
        // LEDs leave 44 for it, so zeros start at index 49. The value 65 is the report's end,
        // which leaves nothing to check for 132 LEDs.
        std::size_t data5_zeros_from;    // first payload byte of data report 5 past the last LED
        bool        data6_has_colours;
    };
    // 132 LEDs fill block bytes 0-395; 108 LEDs 0-323.
    const Case cases[] = {{0x0348, 65, true}, {0x0356, 5 + 324 - 280, false}};
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.pid);
        FakeClock                      clock;
        std::unique_ptr<RGBController> dev = DetectOnFake(DetectDuckyKeyboardControllers, Keyboard(c.pid), "Ducky");
        ASSERT_NE(dev, nullptr);
        // Block byte j holds j (mod 256).
        for(uint32_t i = 0; i < dev->GetLEDCount(); i++)
        {
            dev->SetColor(i, ToRGBColor(3 * i, 3 * i + 1, 3 * i + 2));
        }
        // Detection has already sent a report and paused. Without clearing both records, the
        // counts of ten below would be off by one.
        FakeHid::ClearReports();
        clock.ClearSleeps();
        dev->UpdateLEDs();
        // The traffic is read after the device goes idle, so a half-sent frame is not compared.
        ASSERT_TRUE(WaitForDeviceIdle(*dev));

        const std::vector<std::string>          traffic = HidTraffic(PATH);
        const std::vector<std::vector<uint8_t>> reports = OutputReports(PATH);
        // One start report, eight data reports and one end report, with a 2 ms pause for each of
        // the ten.
        ASSERT_EQ(reports.size(), 10u);
        EXPECT_EQ(traffic.front(), START);
        EXPECT_EQ(traffic.back(), END);
        EXPECT_EQ(clock.Sleeps(), std::vector<Clock::duration>(10, 2ms));

        // Data report k is reports[1 + k], because the start report comes first. Data report 0 has
        // a longer header of 25 bytes, which leaves room for block bytes 0-39 at indexes 25-64.
        const std::vector<uint8_t>& data0 = reports[1];
        EXPECT_EQ(Hex({data0.begin(), data0.begin() + 25}),
                  "00 56 83 00 00 01 00 00 00 80 01 00 c1 00 00 00 00 ff ff ff ff 00 00 00 00");
        EXPECT_EQ(data0[25], 0);
        EXPECT_EQ(data0[26], 1);
        EXPECT_EQ(data0[64], 39);
        // Later data reports have a 5-byte header with k in its fourth byte, then 60 block bytes:
        // report k starts at 40 + 60 * (k - 1), so report 5 starts at 280.
        for(std::size_t k = 1; k < 8; k++)
        {
            EXPECT_EQ(Hex({reports[1 + k].begin(), reports[1 + k].begin() + 5}),
                      Hex({0x00, 0x56, 0x83, static_cast<uint8_t>(k), 0x00}));
        }
        EXPECT_EQ(reports[2][5], 40);    // data 1 goes on at block byte 40
        const std::vector<uint8_t>& data5 = reports[6];
        for(std::size_t at = c.data5_zeros_from; at < 65; at++)
        {
            EXPECT_EQ(data5[at], 0) << at;
        }
        const std::vector<uint8_t>& data6 = reports[7];    // block bytes 340-399
        EXPECT_EQ(data6[5], c.data6_has_colours ? (340 & 0xFF) : 0);
        // Index 60 is block byte 340 + 55 = 395, the blue of LED 131. The four bytes after it lie
        // past the last LED and must be zero.
        EXPECT_EQ(data6[60], c.data6_has_colours ? (395 & 0xFF) : 0);
        EXPECT_EQ(Hex({data6.begin() + 61, data6.end()}), "00 00 00 00");
        // Data report 7 would start at block byte 400, past the colours of both keyboards, yet it
        // is still sent, with nothing but its header set.
        EXPECT_EQ(traffic[8], "output 00 56 83 07 /65");
        dev.reset();
    }
    FakeHid::Reset();
}

TEST_F(DuckyDetectionTest, RegistrationsFindBothKeyboards)
{
    const HIDRegistration rows[] = {{TKL_NAME, 0x04D9, 0x0356, 1}, {FULL_NAME, 0x04D9, 0x0348, 1}};
    // A fatal failure inside the helper ends just the helper, so this macro is needed to stop the
    // test before detection runs on wrong records.
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));
    EXPECT_EQ(AddHIDDevicesFor(rows, 50), (std::vector<std::string>{TKL_NAME, FULL_NAME}));
    RunPass();
    EXPECT_EQ(ControllerNames(), (std::vector<std::string>{TKL_NAME, FULL_NAME}));
}
