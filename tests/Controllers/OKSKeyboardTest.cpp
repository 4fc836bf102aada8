/*
 * Runs the keyboard controller against a fake HID device and a fake clock, so that both the bytes
 * sent and the pauses between them can be compared exactly. The serial number selects a 21-column
 * or a 17-column layout, and the tests follow that choice from LED names and matrix map through to
 * the colour reports, which use 21-column cell numbers for both. Detection itself sends one mode
 * packet, so tests of later traffic clear the recorded reports and sleeps first. The last two
 * tests cover the splitting of long data and the registration.
 */
#include "FakeClock.h"
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "IdentityRow.h"
#include "ModeRows.h"
#include "ZoneRows.h"

#include "Controllers/OKSController/OKSKeyboardController.h"
#include "Controllers/OKSController/OKSKeyboardControllerDetect.h"

#include <gtest/gtest.h>

namespace
{
using namespace std::chrono_literals;

const char* NAME = "OKS Optical Axis RGB";
const char* PATH = "/dev/hidraw35";

FakeHid::VirtualDevice Keyboard(const wchar_t* serial)
{
    FakeHid::VirtualDevice v{PATH, 0x1C4F, 0xEE88};
    // Matches the interface number in the registration that RegistrationFindsTheKeyboard checks.
    v.interface_number = 1;
    v.serial_number    = serial;
    return v;
}

// The packet expected from detection. After ae come brightness, three zeros, mode value, speed and
// direction, so this one selects mode 0 with brightness 0, speed 2 and direction 1.
const std::string INITIAL_MODE = "output 04 5c 09 15 ae 00 00 00 00 00 02 01 ff ff /65";

// The nine colour reports of an all-black frame, but for `packet1`, the
// entries of cells 14 to 27.
std::vector<std::string> BlackFrameBut(const std::string& packet1)
{
    std::vector<std::string> out;
    // Nine packets of 14 cells make 126, the 6 by 21 grid. Packet p starts at cell 14 * p, so the
    // last one covers cells 112 to 125.
    for(int p = 0; p < 9; p++)
    {
        std::string line = "output 04 5c 3a 17 e1";
        if(p == 1)
        {
            line += " " + packet1;
        }
        else
        {
            for(int k = 0; k < 14; k++)
            {
                // Each entry is a cell number followed by its red, green and blue bytes. The
                // number is sent even for a black cell, so a frame always names the whole grid.
                line += " " + Hex({static_cast<uint8_t>(14 * p + k)}) + " 00 00 00";
            }
        }
        // Header, 14 four-byte entries and the two ff bytes come to 63 bytes; the other two of the
        // 65 are zero and do not appear in the text.
        out.push_back(line + " ff ff /65");
    }
    return out;
}

// Cell 16 (LED 16 either way) and cell 21: LED 21 of the full-size layout,
// LED 17 of the compact one, whose columns 17 to 20 are never lit.
const std::string CELLS_16_AND_21 = "0e 00 00 00 0f 00 00 00 10 aa bb cc 11 00 00 00 12 00 00 00 13 00 00 00 14 00 00 "
                                    "00 15 11 22 33 16 00 00 00 17 00 00 00 18 00 00 00 19 00 00 00 1a 00 00 00 1b 00 "
                                    "00 00";

void LightCells16And21(RGBController& d)
{
    // Taken from the device so that one helper serves both layouts: the LED that starts row 1 is
    // 21 on the full-size keyboard and 17 on the compact one. Both must end up at cell 21, since a
    // cell is row * 21 + column.
    const uint32_t width = d.zones[0].matrix_map.width;
    for(uint32_t i = 0; i < d.GetLEDCount(); i++)
    {
        // Every other LED has to be black, because the expected frame lists all 126 cells.
        d.SetColor(i, 0);
    }
    d.SetColor(16, ToRGBColor(0xAA, 0xBB, 0xCC));
    d.SetColor(width, ToRGBColor(0x11, 0x22, 0x33));    // row 1, column 0
}

// The full-size key grid, row by row; "" where a cell has no key.
const char* const KEY_GRID[6][21] = {
        {"Key: Escape", "", "Key: F1", "Key: F2", "Key: F3", "Key: F4", "Key: F5", "Key: F6", "Key: F7", "Key: F8", "Key: F9", "Key: F10", "Key: F11", "Key: F12", "Key: Print Screen", "Key: Scroll Lock", "Key: Pause/Break", "", "", "", ""},
        {"Key: `", "Key: 1", "Key: 2", "Key: 3", "Key: 4", "Key: 5", "Key: 6", "Key: 7", "Key: 8", "Key: 9", "Key: 0", "Key: -", "Key: =", "Key: Backspace", "Key: Insert", "Key: Home", "Key: Page Up", "Key: Num Lock", "Key: Number Pad /", "Key: Number Pad *", "Key: Number Pad -"},
        {"Key: Tab", "Key: Q", "Key: W", "Key: E", "Key: R", "Key: T", "Key: Y", "Key: U", "Key: I", "Key: O", "Key: P", "Key: [", "Key: ]", "Key: \\ (ANSI)", "Key: Delete", "Key: End", "Key: Page Down", "Key: Number Pad 7", "Key: Number Pad 8", "Key: Number Pad 9", "Key: Number Pad +"},
        {"Key: Caps Lock", "Key: A", "Key: S", "Key: D", "Key: F", "Key: G", "Key: H", "Key: J", "Key: K", "Key: L", "Key: ;", "Key: '", "", "Key: Enter", "", "", "", "Key: Number Pad 4", "Key: Number Pad 5", "Key: Number Pad 6", ""},
        {"Key: Left Shift", "", "Key: Z", "Key: X", "Key: C", "Key: V", "Key: B", "Key: N", "Key: M", "Key: ,", "Key: .", "Key: /", "", "Key: Right Shift", "", "Key: Up Arrow", "", "Key: Number Pad 1", "Key: Number Pad 2", "Key: Number Pad 3", "Key: Number Pad Enter"},
        {"Key: Left Control", "Key: Left Windows", "Key: Left Alt", "", "", "", "Key: Space", "", "", "", "Key: Right Alt", "Key: Right Fn", "Key: Menu", "Key: Right Control", "Key: Left Arrow", "Key: Down Arrow", "Key: Right Arrow", "Key: Number Pad 0", "", "Key: Number Pad .", ""},
};

class OKSKeyboardDetectionTest : public HIDFamilyDetectionTest<&DetectOKSKeyboardControllers>
{
};
}

// Checks that a serial beginning with B gives the 17-column layout in these cases, while one
// beginning with A, or an empty one, gives 21 columns. Names, matrix map and start-up traffic are
// compared for each.
TEST(OKSKeyboardTest, SerialChoosesTheLayout)
{
    struct Case
    {
        const wchar_t* serial;
        const char*    serial_text;
        uint32_t       width;
        uint32_t       leds;
        // LED 17 tells the layouts apart: it is row 1, column 0 when rows are 17 wide, but the
        // empty column 17 of row 0 when they are 21 wide.
        const char*    led17;
    };
    const Case cases[] = {
        {L"B7102", "B7102", 17, 102, "Key: `"},
        {L"A7126", "A7126", 21, 126, ""},
        {L"", "", 21, 126, ""},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.leds);
        // A new clock for each case keeps the sleeps of one detection from being counted in the
        // next. Declared before the device, it also outlives it.
        FakeClock                      clock;
        std::unique_ptr<RGBController> dev = DetectOnFake(DetectOKSKeyboardControllers, Keyboard(c.serial), NAME);
        ASSERT_NE(dev, nullptr);
        ExpectIdentity(*dev, {NAME, "OKS", "OKS Keyboard Device", "", c.serial_text,
                              "HID: /dev/hidraw35", DEVICE_TYPE_KEYBOARD});
        // Positions without a key still count as LEDs, so the total is 6 rows times the width: 102
        // or 126.
        const ZoneRow zones[] = {{"Keyboard", ZONE_TYPE_MATRIX, c.leds, c.leds, c.leds, 0}};
        ASSERT_NO_FATAL_FAILURE(ExpectZoneRows(dev->zones, zones));
        const zone& z = dev->zones[0];
        ASSERT_EQ(dev->GetLEDCount(), c.leds);
        EXPECT_EQ(z.matrix_map.height, 6u);
        // This and the LED count are asserted, not just expected, because the indexes below are
        // computed from the width and would miss their cells if it were wrong.
        ASSERT_EQ(z.matrix_map.width, c.width);
        EXPECT_EQ(dev->GetLEDName(17), c.led17);
        // LED numbers run row by row with gaps included, so row 1, column 13 is width + 13: LED 30
        // on the compact layout and 34 on the full-size one.
        EXPECT_EQ(dev->GetLEDName(c.width + 13), "Key: Backspace");
        EXPECT_EQ(dev->GetLEDName(5 * c.width + 16), "Key: Right Arrow");
        EXPECT_EQ(z.matrix_map.map[1], 0xFFFFFFFFu);    // no key right of Escape
        EXPECT_EQ(z.matrix_map.map[3 * c.width + 13], 3 * c.width + 13);    // Enter
        EXPECT_EQ(dev->GetLEDName(3 * c.width + 12), "");
        if(c.width == 21)
        {
            // Row 4, column 20 exists only in the full-size layout; 4 * 21 + 20 is 104.
            EXPECT_EQ(z.matrix_map.map[4 * 21 + 20], 104u);
            EXPECT_EQ(dev->GetLEDName(104), "Key: Number Pad Enter");
        }
        // Every LED name and matrix cell: the grid's first `width` columns.
        std::vector<std::string> names, expected_names;
        std::vector<uint32_t>    expected_map;
        for(uint32_t r = 0; r < 6; r++)
        {
            // Stopping at the width drops the number pad columns, 17 to 20, for the compact
            // layout.
            for(uint32_t col = 0; col < c.width; col++)
            {
                const std::string key = KEY_GRID[r][col];
                expected_names.push_back(key);
                // A gap is marked 0xFFFFFFFF in the map but still uses up its number, so the key
                // after it is not renumbered. F1 is therefore LED 2, not 1.
                expected_map.push_back(key.empty() ? 0xFFFFFFFFu : r * c.width + col);
            }
        }
        for(uint32_t i = 0; i < dev->GetLEDCount(); i++)
        {
            names.push_back(dev->GetLEDName(i));
        }
        EXPECT_EQ(names, expected_names);
        EXPECT_EQ(z.matrix_map.map, expected_map);
        // Detection sends the mode packet once and no colour frame, with a single pause of 2 ms.
        EXPECT_EQ(HidTraffic(PATH), std::vector<std::string>{INITIAL_MODE});
        EXPECT_EQ(clock.Sleeps(), std::vector<Clock::duration>{2ms});
        dev.reset();
    }
    FakeHid::Reset();
}

// Checks the six modes, whose values equal their positions in the list. Direct differs from the
// user modes in its direction and in the last column of its row.
TEST(OKSKeyboardTest, ModeTable)
{
    std::unique_ptr<RGBController> dev = DetectOnFake(DetectOKSKeyboardControllers, Keyboard(L""), NAME);
    ASSERT_NE(dev, nullptr);
    const uint32_t flags   = MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_PER_LED_COLOR;
    const ModeRow  modes[] = {
        {"Direct", 0, flags, 0, 0, 0, MODE_COLORS_PER_LED, MODE_DIRECTION_RIGHT, 6, 0, 2},
        {"User mode1", 1, flags, 0, 0, 0, MODE_COLORS_PER_LED, MODE_DIRECTION_LEFT, 6, 0, 0},
        {"User mode2", 2, flags, 0, 0, 0, MODE_COLORS_PER_LED, MODE_DIRECTION_LEFT, 6, 0, 0},
        {"User mode3", 3, flags, 0, 0, 0, MODE_COLORS_PER_LED, MODE_DIRECTION_LEFT, 6, 0, 0},
        {"User mode4", 4, flags, 0, 0, 0, MODE_COLORS_PER_LED, MODE_DIRECTION_LEFT, 6, 0, 0},
        {"User mode5", 5, flags, 0, 0, 0, MODE_COLORS_PER_LED, MODE_DIRECTION_LEFT, 6, 0, 0},
    };
    ExpectModeRows(dev->modes, modes);
    // All modes share the brightness range 0 to 5 and start at 2.
    for(const mode& m : dev->modes)
    {
        EXPECT_EQ(m.brightness_min, 0u);
        EXPECT_EQ(m.brightness_max, 5u);
        EXPECT_EQ(m.brightness, 2u);
    }
    dev.reset();
    FakeHid::Reset();
}

TEST(OKSKeyboardTest, FramesAndModePackets)
{
    // Fills in the mode's fields before selecting it, since the packet is built from them; a field
    // changed afterwards would be missing from the expected traffic.
    auto set_mode = [](RGBController& d, int idx, uint32_t brightness, uint32_t speed, uint32_t direction) {
        d.modes[idx].brightness = brightness;
        d.modes[idx].speed      = speed;
        d.modes[idx].direction  = direction;
        SelectMode(d, idx);
    };
    struct Case
    {
        const char*                         what;
        const wchar_t*                      serial;
        std::function<void(RGBController&)> act;
        std::vector<std::string>            traffic;
        std::vector<Clock::duration>        sleeps;
    };
    // A frame is nine reports but just one 5 ms pause, whichever update call starts it, while a
    // mode packet has a 2 ms pause. In the last case brightness 0x102, speed 0x1FF and direction
    // 0x203 go out as 02, ff and 03, so values beyond a mode's range are cut to a byte and not
    // clamped.
    const Case cases[] = {
        {"full-size frame", L"A1",
         [](RGBController& d) { LightCells16And21(d); d.UpdateLEDs(); }, BlackFrameBut(CELLS_16_AND_21), {5ms}},
        {"compact frame: LED 17 goes to cell 21", L"B1",
         [](RGBController& d) { LightCells16And21(d); d.UpdateLEDs(); }, BlackFrameBut(CELLS_16_AND_21), {5ms}},
        {"a zone update sends the whole frame", L"B1",
         [](RGBController& d) { LightCells16And21(d); d.UpdateZoneLEDs(0); }, BlackFrameBut(CELLS_16_AND_21), {5ms}},
        {"a single-LED update sends the whole frame", L"A1",
         [](RGBController& d) { LightCells16And21(d); d.UpdateSingleLED(16); }, BlackFrameBut(CELLS_16_AND_21),
         {5ms}},
        {"mode packet", L"A1", [&](RGBController& d) { set_mode(d, 3, 4, 5, MODE_DIRECTION_RIGHT); },
         {"output 04 5c 09 15 ae 04 00 00 00 03 05 01 ff ff /65"}, {2ms}},
        {"fields above 255 go as their low byte", L"A1",
         [&](RGBController& d) { set_mode(d, 5, 0x102, 0x1FF, 0x203); },
         {"output 04 5c 09 15 ae 02 00 00 00 05 ff 03 ff ff /65"}, {2ms}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FakeClock                      clock;
        std::unique_ptr<RGBController> dev = DetectOnFake(DetectOKSKeyboardControllers, Keyboard(c.serial), NAME);
        ASSERT_NE(dev, nullptr);
        // Drops the mode packet and the pause left by detection, so that only the action's own
        // traffic and sleeps are compared.
        FakeHid::ClearReports();
        clock.ClearSleeps();
        c.act(*dev);
        // The update may still be running when the action returns, so the traffic is read only
        // once the device is idle.
        ASSERT_TRUE(WaitForDeviceIdle(*dev));
        EXPECT_EQ(HidTraffic(PATH), c.traffic);
        EXPECT_EQ(clock.Sleeps(), c.sleeps);
        dev.reset();
    }
    FakeHid::Reset();
}

// Longer data goes out 64 bytes at a time, each report followed by its pause.
TEST(OKSKeyboardTest, SendDataSplitsIntoReports)
{
    FakeClock clock;
    FakeHid::Reset();
    FakeHid::AddDevice(Keyboard(L""));
    // Built directly on an open handle, without a device object on top, so that SendData can be
    // given a length of the test's choosing.
    OKSKeyboardController controller(hid_open_path(PATH), PATH, NAME);
    FakeHid::ClearReports();
    clock.ClearSleeps();
    // 130 bytes fill two reports and leave two bytes for a third. The marks at 63 and 64 sit on
    // either side of the first split.
    std::vector<uint8_t> data(130, 0x01);
    data[63] = 0xA0;
    data[64] = 0xB0;
    controller.SendData(data);
    const std::vector<std::vector<uint8_t>> reports = OutputReports(PATH);
    ASSERT_EQ(reports.size(), 3u);
    for(const std::vector<uint8_t>& r : reports)
    {
        // One report id byte plus 64 data bytes. The id shifts the data by one, so data[63] is
        // byte 64 of the first report and data[64] is byte 1 of the second.
        ASSERT_EQ(r.size(), 65u);
        EXPECT_EQ(r[0], 0x04);
    }
    EXPECT_EQ(reports[0][64], 0xA0);
    EXPECT_EQ(reports[1][1], 0xB0);
    // The last two data bytes are followed by zero padding up to the full report size.
    EXPECT_EQ(Hex({reports[2].begin() + 1, reports[2].begin() + 4}), "01 01 00");
    EXPECT_EQ(clock.Sleeps(), std::vector<Clock::duration>(3, 2ms));
    FakeHid::Reset();
}

TEST_F(OKSKeyboardDetectionTest, RegistrationFindsTheKeyboard)
{
    const HIDRegistration rows[] = {{NAME, 0x1C4F, 0xEE88, 1}};
    // A fatal failure in the helper ends the test here, before the same rows are used to add
    // devices and run detection.
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));
    EXPECT_EQ(AddHIDDevicesFor(rows, 10), std::vector<std::string>{NAME});
    RunPass();
    EXPECT_EQ(ControllerNames(), std::vector<std::string>{NAME});
}
