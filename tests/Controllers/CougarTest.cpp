/*
 * Tests for two Cougar drivers, a keyboard and a mouse, run against a fake HID layer that records
 * the reports sent. The keyboard tests cover its key table and matrix, the splitting of colours
 * into frames, the mode reports and the save sequence, with pauses read from a fake clock. The
 * mouse is driven by register writes in feature reports, which a helper turns into short text for
 * comparison. Tests that build an adapter directly have no fixture, so they keep an order by hand:
 * detect, act, wait for idle, compare, destroy the adapter, reset the fake.
 */
#include "AdapterHelpers.h"
#include "FakeClock.h"
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "IdentityRow.h"
#include "MatrixRows.h"
#include "ModeRows.h"
#include "ZoneRows.h"

#include "Controllers/CougarController/CougarControllerDetect.h"
#include "Controllers/CougarController/CougarKeyboardController.h"
#include "Controllers/CougarController/CougarRevengerSTController.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace
{
using namespace std::chrono_literals;

const char* KEYBOARD_PATH = "/dev/hidraw20";
const char* MOUSE_PATH    = "/dev/hidraw21";

const FakeHid::VirtualDevice KEYBOARD = [] {
    FakeHid::VirtualDevice v{KEYBOARD_PATH, 0x060B, 0x7010};
    v.interface_number = 3;
    v.serial_number    = L"EVO-1";
    return v;
}();
const FakeHid::VirtualDevice MOUSE = [] {
    FakeHid::VirtualDevice v{MOUSE_PATH, 0x12CF, 0x0412};
    v.serial_number = L"ST-2";
    return v;
}();

const char* KEYBOARD_NAME = "Cougar 700K EVO Gaming Keyboard";
const char* MOUSE_NAME    = "Cougar Revenger ST";

// The keyboard's keys in LED order with their frame key codes, and its
// matrix, as the keyboard's table gives them.
struct Key
{
    const char* name;
    // Sent as the first byte of a frame entry. Zero is a real code, Escape's, so it cannot be read
    // as an empty entry.
    uint8_t     code;
};
// The position in this array is the LED number used by the matrix and the frame tests, so moving a
// row shifts them all. Codes do not follow that order: Insert is LED 34 with code 128, while Home,
// the next LED, has code 24.
const Key KEYS[113] = {
    {"Key: Escape", 0}, {"Key: F1", 9}, {"Key: F2", 18}, {"Key: F3", 27}, {"Key: F4", 36}, {"Key: F5", 45},
    {"Key: F6", 54}, {"Key: F7", 63}, {"Key: F8", 72}, {"Key: F9", 81}, {"Key: F10", 90}, {"Key: F11", 99},
    {"Key: F12", 108}, {"Key: Print Screen", 117}, {"Key: Scroll Lock", 126}, {"Key: Pause/Break", 15},
    {"Key: Media Play/Pause", 135}, {"Key: Media Volume -", 140}, {"Key: Media Volume +", 141},
    {"Key: Media Mute", 142}, {"Key: `", 1}, {"Key: 1", 10}, {"Key: 2", 19}, {"Key: 3", 28}, {"Key: 4", 37},
    {"Key: 5", 46}, {"Key: 6", 55}, {"Key: 7", 64}, {"Key: 8", 73}, {"Key: 9", 82}, {"Key: 0", 91}, {"Key: -", 100},
    {"Key: =", 109}, {"Key: Backspace", 127}, {"Key: Insert", 128}, {"Key: Home", 24}, {"Key: Page Up", 33},
    {"Key: Num Lock", 42}, {"Key: Number Pad /", 51}, {"Key: Number Pad *", 60}, {"Key: Number Pad -", 69},
    {"Key: Tab", 2}, {"Key: Q", 11}, {"Key: W", 20}, {"Key: E", 29}, {"Key: R", 38}, {"Key: T", 47}, {"Key: Y", 56},
    {"Key: U", 65}, {"Key: I", 74}, {"Key: O", 83}, {"Key: P", 92}, {"Key: [", 101}, {"Key: ]", 110},
    {"Key: \\ (ANSI)", 119}, {"Key: Delete", 129}, {"Key: End", 78}, {"Key: Page Down", 87},
    {"Key: Number Pad 7", 96}, {"Key: Number Pad 8", 105}, {"Key: Number Pad 9", 16}, {"Key: Number Pad +", 25},
    {"Key: Caps Lock", 3}, {"Key: A", 12}, {"Key: S", 21}, {"Key: D", 30}, {"Key: F", 39}, {"Key: G", 48},
    {"Key: H", 57}, {"Key: J", 66}, {"Key: K", 75}, {"Key: L", 84}, {"Key: ;", 93}, {"Key: '", 102},
    {"Key: Enter", 120}, {"Key: Number Pad 4", 34}, {"Key: Number Pad 5", 43}, {"Key: Number Pad 6", 52},
    {"Key: Left Shift", 4}, {"Key: Z", 22}, {"Key: X", 31}, {"Key: C", 40}, {"Key: V", 49}, {"Key: B", 58},
    {"Key: N", 67}, {"Key: M", 76}, {"Key: ,", 85}, {"Key: .", 94}, {"Key: /", 103}, {"Key: Right Shift", 121},
    {"Key: Up Arrow", 130}, {"Key: Number Pad 1", 70}, {"Key: Number Pad 2", 79}, {"Key: Number Pad 3", 88},
    {"Key: Number Pad Enter", 106}, {"Key: Left Control", 5}, {"Key: Left Windows", 14}, {"Key: Left Alt", 23},
    {"Key: Space", 50}, {"Key: Right Alt", 86}, {"Key: Right Windows", 95}, {"Key: Right Fn", 104},
    {"Key: Right Control", 113}, {"Key: Left Arrow", 122}, {"Key: Down Arrow", 131}, {"Key: Right Arrow", 132},
    {"Key: Number Pad 0", 133}, {"Key: Number Pad .", 97}, {"Key: G1", 147}, {"Key: G2", 148}, {"Key: G3", 149},
    {"Key: G4", 150}, {"Key: G5", 151},
};
// Each number is an index into KEYS and each dot a cell without a key. A row has 23 cells, the
// width passed to ExpectMatrixRows. The five G keys come last in KEYS, as 108 to 112, but fill the
// first column from the second row down.
const char* const KEY_MATRIX[6] = {
    ".   0  .   1  2  3  4  5  6  7  8  .  9  10  11  12  13  14  15  16  17  18  19",
    "108 20 21  22 23 24 25 26 27 28 29 30 31 32  33  .   34  35  36  37  38  39  40",
    "109 41 .   42 43 44 45 46 47 48 49 50 51 52  53  54  55  56  57  58  59  60  61",
    "110 62 .   63 64 65 66 67 68 69 70 71 72 73  .   74  .   .   .   75  76  77  .",
    "111 78 .   79 80 81 82 83 84 85 86 87 88 .   89  .   .   90  .   91  92  93  94",
    "112 95 96  97 .  .  .  98 .  .  .  99 100 .  101 102 103 104 105 106 .   107 .",
};

class CougarDetectionTest
    : public HIDFamilyDetectionTest<&DetectCougarKeyboardControllers, &DetectCougarRevengerSTControllers>
{
};

// Frame f's entry n: key code, red, green, blue.
std::vector<uint8_t> Entry(const std::vector<uint8_t>& frame, std::size_t n)
{
    // Nine header bytes come before fourteen entries of four bytes: entry 0 is bytes 9 to 12, and
    // entry 13 is bytes 61 to 64, the end of a 65-byte report. So n must stay below 14 and the
    // frame must have its full length.
    return {frame.begin() + 9 + 4 * n, frame.begin() + 13 + 4 * n};
}

std::vector<int> Markers(const std::vector<std::vector<uint8_t>>& frames)
{
    std::vector<int> out;
    for(const std::vector<uint8_t>& f : frames)
    {
        out.push_back(f[8]);
    }
    return out;
}

// The mouse's register writes as "address=value", commits as "commit".
std::vector<std::string> RegisterWrites(const std::string& path)
{
    std::vector<std::string> out;
    for(const FakeHid::Report& r : FakeHid::Reports(path))
    {
        // The length test covers the reads up to byte 6 below; output reports and shorter ones
        // stay out of the list.
        if(r.kind != FakeHid::Report::Feature || r.bytes.size() < 7)
        {
            continue;
        }
        // Byte 2 tells a commit from a register write, which carries 0x0f there in the start
        // sequence.
        if(r.bytes[2] == 0x03)
        {
            out.push_back("commit");
            continue;
        }
        char line[16];
        // The address is stored low byte first: bytes 77 01 followed by the value 01 give
        // "0177=01", seven characters plus the terminator.
        std::snprintf(line, sizeof(line), "%04x=%02x", r.bytes[4] | (r.bytes[5] << 8), r.bytes[6]);
        out.push_back(line);
    }
    return out;
}

// Keeps the writes in the order they were sent, whatever the order of the addresses, so expected
// lists must follow the sending order. An address written twice shows up twice, and "commit" drops
// out because it has no address.
std::vector<std::string> Only(const std::vector<std::string>& writes, const std::vector<std::string>& addresses)
{
    std::vector<std::string> out;
    for(const std::string& w : writes)
    {
        for(const std::string& a : addresses)
        {
            // Searching backwards from position 0 can match only at the very start, which makes
            // this a prefix test.
            if(w.rfind(a + "=", 0) == 0)
            {
                out.push_back(w);
            }
        }
    }
    return out;
}
}

TEST(CougarKeyboardTest, IdentityAndZone)
{
    std::unique_ptr<RGBController> dev = DetectOnFake(DetectCougarKeyboardControllers, KEYBOARD, KEYBOARD_NAME);
    ASSERT_NE(dev, nullptr);
    ExpectIdentity(*dev, {KEYBOARD_NAME, "Cougar", "Cougar Keyboard Device", "", "EVO-1", "HID: /dev/hidraw20",
                          DEVICE_TYPE_KEYBOARD});
    const ZoneRow zones[] = {{"Keyboard", ZONE_TYPE_MATRIX, 113, 113, 113, 0}};
    ExpectZoneRows(dev->zones, zones);
    ExpectMatrixRows(dev->zones[0].matrix_map, KEY_MATRIX, 23);
    std::vector<std::pair<std::string, uint32_t>> leds;
    for(uint32_t i = 0; i < 113; i++)
    {
        // An LED's value is its own index, not the key code from the table.
        leds.emplace_back(KEYS[i].name, i);
    }
    EXPECT_EQ(LEDNamesAndValues(dev->leds), leds);
    EXPECT_TRUE(HidTraffic(KEYBOARD_PATH).empty());
    // Speeds run downward, 10 the slowest.
    const ModeRow modes[] = {
        {"Direct", 11, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Static", 0, 0x150, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 0, 0},
        {"Breathing", 1, 0x1D1, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 10, 1, 5},
        {"Spectrum Cycle", 2, 0x111, 0, 0, 0, MODE_COLORS_NONE, 0, 10, 1, 5},
        {"Reactive", 3, 0x1D1, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 10, 1, 5},
        {"Wave", 4, 0x1D7, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 10, 1, 5},
        {"Ripple", 5, 0x1D1, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 10, 1, 5},
        {"Star", 6, 0x1D1, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 10, 1, 5},
        {"Scan", 7, 0x1DF, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 10, 1, 5},
        {"Rhythm", 8, 0x1D1, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 10, 1, 5},
        {"Rain", 9, 0x1D1, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 10, 1, 5},
        {"Snake", 10, 0x1D1, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 10, 1, 5},
        {"Off", 12, 0, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
    };
    ExpectModeRows(dev->modes, modes);
    std::vector<BrightnessRow> brightness(13, {0, 100, 100});
    brightness.front() = brightness.back() = {0, 0, 0};    // Direct and Off have none
    ExpectModeBrightness(dev->modes, brightness);
    // The adapter still holds a handle opened from the fake, so it goes before the reset.
    dev.reset();
    FakeHid::Reset();
}

TEST(CougarKeyboardTest, FullUpdateIsNineFramesWithStaleEntriesInTheLast)
{
    FakeClock                      clock;
    std::unique_ptr<RGBController> dev = DetectOnFake(DetectCougarKeyboardControllers, KEYBOARD, KEYBOARD_NAME);
    ASSERT_NE(dev, nullptr);
    SetDistinctColors(*dev);    // LED i: 3i+1, 3i+2, 3i+3
    dev->UpdateLEDs();
    ASSERT_TRUE(WaitForDeviceIdle(*dev));

    const std::vector<std::vector<uint8_t>> frames = OutputReports(KEYBOARD_PATH);
    // 113 LEDs at fourteen per frame fill eight frames and leave one LED for a ninth.
    ASSERT_EQ(frames.size(), 9u);
    EXPECT_EQ(Markers(frames), (std::vector<int>{1, 2, 2, 2, 2, 2, 2, 2, 3}));
    for(const std::vector<uint8_t>& f : frames)
    {
        ASSERT_EQ(f.size(), 65u);
        // The fourth byte, 0b, is Direct's value 11 from the mode list.
        EXPECT_EQ(Hex({f.begin(), f.begin() + 8}), "00 14 2c 0b 00 ff 64 00");    // Direct in every frame
    }
    EXPECT_EQ(Hex(Entry(frames[0], 0)), "00 01 02 03");    // Escape
    EXPECT_EQ(Hex(Entry(frames[0], 1)), "09 04 05 06");    // F1
    for(std::size_t led = 0; led < 112; led++)
    {
        // The colour numbers pass 255 from LED 85 on and wrap like bytes. LED 112, checked after
        // the loop, gets 337, 338 and 339, which wrap to 51, 52 and 53 hex.
        const auto v = static_cast<uint8_t>(3 * led);
        // LED 30, for example, is entry 2 of frame 2: 30 / 14 is 2 with 2 left over.
        EXPECT_EQ(Entry(frames[led / 14], led % 14),
                  (std::vector<uint8_t>{KEYS[led].code, static_cast<uint8_t>(v + 1), static_cast<uint8_t>(v + 2),
                                        static_cast<uint8_t>(v + 3)}))
            << "LED " << led;
    }
    // The last frame: G5 (code 151), then LEDs 99 to 111 again from the frame before.
    EXPECT_EQ(Hex(Entry(frames[8], 0)), "97 51 52 53");
    // Only entry 0 of the last frame is new. Frame 7 carries LEDs 98 to 111, so its entry n is LED
    // 98 + n; a driver that cleared the unused entries would fail here.
    for(std::size_t n = 1; n < 14; n++)
    {
        EXPECT_EQ(Entry(frames[8], n), Entry(frames[7], n)) << n;
        EXPECT_EQ(Entry(frames[8], n)[0], KEYS[98 + n].code) << n;
    }
    EXPECT_EQ(clock.Sleeps(), std::vector<Clock::duration>(9, 1ms));
    dev.reset();
    FakeHid::Reset();
}

TEST(CougarKeyboardTest, FrameMarkersFollowTheColourCount)
{
    struct Case
    {
        std::size_t      colors;
        std::vector<int> markers;
    };
    // Marker 3 goes to a frame that is not full, even if it is the first, as five colours show. A
    // full first frame gets 1 and full ones after it get 2. So 28 colours, exactly two frames, end
    // on a 2 with no 3 at all, and an empty list sends nothing.
    const Case cases[] = {{28, {1, 2}}, {15, {1, 3}}, {14, {1}}, {5, {3}}, {0, {}}};
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.colors);
        FakeClock clock;
        FakeHid::Reset();
        FakeHid::AddDevice(KEYBOARD);
        // The controller is used without its adapter, whose LED count is fixed at 113, so that
        // other counts can be tried.
        CougarKeyboardController controller(hid_open_path(KEYBOARD_PATH), KEYBOARD_PATH, KEYBOARD_NAME);
        controller.SetLEDs(std::vector<rgb_color>(c.colors, ToRGBColor(1, 2, 3)));
        EXPECT_EQ(Markers(OutputReports(KEYBOARD_PATH)), c.markers);
    }
    FakeHid::Reset();
}

TEST(CougarKeyboardTest, ModeReports)
{
    FakeClock clock;
    // Mode numbers in these calls are positions in the mode list, not the values sent: Wave is
    // position 5 but value 4. After 14 2c come the mode value, a zero, speed, brightness, the
    // colour choice (0 for a set colour, 2 for random, 1 in Spectrum Cycle) and the direction, 04
    // by default and 0c for vertical.
    const TrafficCase cases[] = {
        {"Direct sends no mode report", [](RGBController& d) { SelectMode(d, 0); }, {}},
        {"Static with its colour", [](RGBController& d) {
             d.SetModeColor(1, 0, ToRGBColor(1, 2, 3));
             SelectMode(d, 1);
         },
         {"output 00 14 2c 00 00 00 64 00 04 00 01 02 03 /65"}},
        {"Wave fades its one colour over five positions", [](RGBController& d) {
             // After the count of 05 come groups of a position and a colour. Positions 20 and 100
             // carry the full 00 c8 64, 40 and 80 half of it, and 60 an eighth: 200 / 8 is 25, or
             // 19 hex, and 100 / 8 is 12.5, cut to 12, or 0c.
             d.SetModeColor(5, 0, ToRGBColor(0, 200, 100));
             SelectMode(d, 5);
         },
         {"output 00 14 2c 04 00 05 64 00 04 02 05 14 00 c8 64 28 00 64 32 3c 00 19 0c 50 00 64 32 64 00 c8 64 /65"}},
        {"Wave in random colour sends its stored colour at 100", [](RGBController& d) {
             d.SetModeColor(5, 0, ToRGBColor(0x11, 0x22, 0x33));
             d.SetModeColorMode(5, MODE_COLORS_RANDOM);
             SelectMode(d, 5);
         },
         {"output 00 14 2c 04 00 05 64 02 04 02 01 64 11 22 33 /65"}},
        {"Spectrum Cycle", [](RGBController& d) { SelectMode(d, 3); }, {"output 00 14 2c 02 00 05 64 01 04 /65"}},
        {"Scan going vertical at speed 1, brightness 50", [](RGBController& d) {
             d.SetModeDirection(8, MODE_DIRECTION_VERTICAL);
             d.SetModeSpeed(8, 1);
             d.SetModeBrightness(8, 50);
             // Scan sends its colour behind a count of 01 and the position 64 hex; Static and
             // Rhythm send theirs without either.
             d.SetModeColor(8, 0, ToRGBColor(9, 8, 7));
             SelectMode(d, 8);
         },
         {"output 00 14 2c 07 00 01 32 00 0c 00 01 64 09 08 07 /65"}},
        {"Rhythm in random colour", [](RGBController& d) {
             d.SetModeColorMode(9, MODE_COLORS_RANDOM);
             d.SetModeColor(9, 0, ToRGBColor(4, 5, 6));
             SelectMode(d, 9);
         },
         {"output 00 14 2c 08 00 05 64 02 04 00 04 05 06 /65"}},
        {"Off is the bare report", [](RGBController& d) { SelectMode(d, 12); }, {"output 00 14 2c 0c 00 00 00 00 04 /65"}},
    };
    ExpectTrafficTable(DetectCougarKeyboardControllers, KEYBOARD, KEYBOARD_NAME, cases);
}

TEST(CougarKeyboardTest, SaveWrapsTheModeReport)
{
    FakeClock                      clock;
    std::unique_ptr<RGBController> dev = DetectOnFake(DetectCougarKeyboardControllers, KEYBOARD, KEYBOARD_NAME);
    ASSERT_NE(dev, nullptr);
    dev->SetModeColor(1, 0, ToRGBColor(1, 2, 3));
    SelectMode(*dev, 1);
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    // Selecting the mode sent a report of its own, which would otherwise be counted as part of the
    // save.
    FakeHid::ClearReports();
    clock.ClearSleeps();
    dev->SaveMode();
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    EXPECT_EQ(HidTraffic(KEYBOARD_PATH),
              (std::vector<std::string>{"output 00 12 02 /65", "output 00 14 00 00 00 01 /65",
                                        "output 00 14 2c 00 00 00 64 00 04 00 01 02 03 /65", "output 00 12 03 /65"}));
    // Three pauses for four reports, the long one being the second.
    EXPECT_EQ(clock.Sleeps(), (std::vector<Clock::duration>{10ms, 150ms, 10ms}));
    dev.reset();
    FakeHid::Reset();
}

TEST(CougarRevengerSTTest, IdentityZonesAndStart)
{
    std::unique_ptr<RGBController> dev = DetectOnFake(DetectCougarRevengerSTControllers, MOUSE, MOUSE_NAME);
    ASSERT_NE(dev, nullptr);
    ExpectIdentity(*dev, {MOUSE_NAME, "Cougar", "Cougar Revenger ST Device", "", "ST-2", "HID: /dev/hidraw21",
                          DEVICE_TYPE_MOUSE});
    const ZoneRow zones[] = {{"Bottom", ZONE_TYPE_LINEAR, 1, 1, 1, 0},
                             {"Mouse wheel", ZONE_TYPE_LINEAR, 1, 1, 1, 0},
                             {"Logo", ZONE_TYPE_LINEAR, 1, 1, 1, 0}};
    ExpectZoneRows(dev->zones, zones);
    EXPECT_EQ(LEDNamesAndValues(dev->leds),
              (std::vector<std::pair<std::string, uint32_t>>{{"LED 1", 0}, {"LED 2", 0}, {"LED 3", 0}}));
    const ModeRow modes[] = {
        {"Direct", 1, 0x30, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Off", 0, 0x10, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Breathing", 2, 0x51, 7, 7, 7, MODE_COLORS_MODE_SPECIFIC, 0, 15, 0, 0},
        {"Swift", 4, 0x51, 7, 7, 7, MODE_COLORS_MODE_SPECIFIC, 0, 47, 0, 0},
        {"Flow", 3, 0x53, 7, 7, 7, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_LEFT, 15, 0, 0},
    };
    ExpectModeRows(dev->modes, modes);
    const BrightnessRow brightness[] = {{0, 255, 255}, {0, 0, 0}, {0, 255, 255}, {0, 255, 255}, {0, 255, 255}};
    ExpectModeBrightness(dev->modes, brightness);
    // Every area to direct mode before the adapter exists.
    EXPECT_EQ(RegisterWrites(MOUSE_PATH), (std::vector<std::string>{"0177=01", "0055=01", "00e6=01"}));
    // Checks the header bytes that RegisterWrites ignores, and shows the address 0x0177 going out
    // as 77 01.
    EXPECT_EQ(HidTraffic(MOUSE_PATH)[0], "feature 00 c4 0f 00 77 01 01 /9");
    dev.reset();
    FakeHid::Reset();
}

TEST(CougarRevengerSTTest, RegisterTable)
{
    // Per mode number: mode, first colour, brightness and speed registers of the bottom, wheel and logo.
    const std::map<uint8_t, CougarRevengerSTRegisters> table = {
        {0, {{0x0177, 0x0055, 0x00E6}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
        {1, {{0x0177, 0x0055, 0x00E6}, {0x0179, 0x0057, 0x00E8}, {0x0178, 0x0056, 0x00E7}, {0x0100, 0, 0}}},
        {2, {{0x0177, 0x0055, 0x00E6}, {0x0185, 0x0063, 0x00F4}, {0x0184, 0x0062, 0x00F3}, {0x017C, 0x005A, 0x00EB}}},
        {4, {{0x0177, 0x0055, 0x00E6}, {0x01B0, 0x008E, 0x011F}, {0x01AF, 0x008D, 0x011E}, {0x01AD, 0x008B, 0x011C}}},
        {9, {{0x0177, 0, 0x00E6}, {0x01B0, 0, 0x011F}, {0x01AF, 0, 0x011E}, {0x01AD, 0, 0x011C}}},
        {11, {{0x0177, 0, 0x00E6}, {0x01B0, 0, 0x011F}, {0x01AF, 0, 0x011E}, {0x01AD, 0, 0x011C}}},
    };
    // Equal sizes and a count of one for each expected number together prove that both tables have
    // the same keys. Flow has value 3 in the mode list but no row 3 here: to the right it uses row
    // 11, where the wheel's registers are 0 because that effect leaves the wheel out.
    ASSERT_EQ(CougarRevengerSTRegisterTable.size(), table.size());
    for(const auto& [number, want] : table)
    {
        SCOPED_TRACE(static_cast<int>(number));
        ASSERT_EQ(CougarRevengerSTRegisterTable.count(number), 1u);
        const CougarRevengerSTRegisters& got = CougarRevengerSTRegisterTable.at(number);
        EXPECT_EQ(got.mode, want.mode);
        EXPECT_EQ(got.color, want.color);
        EXPECT_EQ(got.brightness, want.brightness);
        EXPECT_EQ(got.speed, want.speed);
    }
}

TEST(CougarRevengerSTTest, Traffic)
{
    struct Case
    {
        const char*                          what;
        std::function<void(RGBController&)>  act;
        std::vector<std::string>             addresses;    // empty: every write
        std::vector<std::string>             writes;
    };
    const Case cases[] = {
        {"a colour update is four writes per area and no commit", [](RGBController& d) {
             // In each area the three colour registers are written first and the brightness, which
             // sits just below them, last.
             d.SetColor(0, ToRGBColor(0x11, 0x22, 0x33));
             d.SetColor(1, ToRGBColor(0x44, 0x55, 0x66));
             d.SetColor(2, ToRGBColor(0x77, 0x88, 0x99));
             d.UpdateLEDs();
         },
         {},
         {"0179=11", "017a=22", "017b=33", "0178=ff", "0057=44", "0058=55", "0059=66", "0056=ff", "00e8=77",
          "00e9=88", "00ea=99", "00e7=ff"}},
        {"Breathing on the logo crosses into 0x01xx", [](RGBController& d) {
             // Each colour takes four registers: brightness, red, green, blue. Counting from 00f3,
             // colour index 3 has its brightness at 00ff and its red at 0100, so the carry into
             // the high address byte is tested. The seventh colour ends at 010e. Within the area,
             // the colours are sent before the brightnesses, not in address order.
             d.SetModeColor(2, 3, ToRGBColor(0xA1, 0xA2, 0xA3));
             d.SetModeBrightness(2, 0x80);
             SelectMode(d, 2);
         },
         {"00e6", "00f4", "00f5", "00f6", "00f3", "00f7", "00fb", "00ff", "0100", "0101", "0102", "0103", "0107",
          "010b", "010e"},
         {"00e6=02", "00f4=00", "00f5=00", "00f6=00", "0100=a1", "0101=a2", "0102=a3", "010e=00", "00f3=80",
          "00f7=80", "00fb=80", "00ff=80", "0103=80", "0107=80", "010b=80"}},
        {"Swift speed on the bottom is 3 x speed + 3", [](RGBController& d) {
             // 3 x 10 + 3 is 33, or 21 hex; the wheel and the logo take the speed unchanged, as
             // 0a.
             d.SetModeSpeed(3, 10);
             SelectMode(d, 3);
         },
         {"01ad", "008b", "011c"},
         {"01ad=21", "008b=0a", "011c=0a"}},
        {"Flow to the right switches the wheel off", [](RGBController& d) {
             // The wheel still gets a write, 0 to its mode register, so that it does not keep
             // running an earlier effect.
             d.SetModeDirection(4, MODE_DIRECTION_RIGHT);
             SelectMode(d, 4);
         },
         {"0177", "0055", "00e6"},
         {"0177=0b", "0055=00", "00e6=0b"}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<RGBController> dev = DetectOnFake(DetectCougarRevengerSTControllers, MOUSE, MOUSE_NAME);
        ASSERT_NE(dev, nullptr);
        // Removes the three direct-mode writes made at construction, which would otherwise lead
        // the list.
        FakeHid::ClearReports();
        c.act(*dev);
        ASSERT_TRUE(WaitForDeviceIdle(*dev));
        const std::vector<std::string> writes = RegisterWrites(MOUSE_PATH);
        EXPECT_EQ(c.addresses.empty() ? writes : Only(writes, c.addresses), c.writes);
        dev.reset();
    }
    FakeHid::Reset();
}

TEST(CougarRevengerSTTest, EffectColoursAreTwentyNineWritesAndACommitPerArea)
{
    struct Case
    {
        int         mode;
        uint32_t    direction;
        std::size_t reports;    // mode writes, 29 writes and a commit per area
        std::size_t commits;
    };
    // The 29 writes are seven colours of three bytes, seven brightnesses and one speed. Breathing
    // adds a mode write and a commit in each of three areas, 3 x 31 = 93. Flow to the right writes
    // three modes but colours only two areas, 3 + 2 x 30 = 63.
    const Case cases[] = {{2, MODE_DIRECTION_LEFT, 3 * 31, 3}, {4, MODE_DIRECTION_RIGHT, 3 + 2 * 30, 2}};
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        std::unique_ptr<RGBController> dev = DetectOnFake(DetectCougarRevengerSTControllers, MOUSE, MOUSE_NAME);
        ASSERT_NE(dev, nullptr);
        FakeHid::ClearReports();
        dev->SetModeDirection(c.mode, c.direction);
        SelectMode(*dev, c.mode);
        ASSERT_TRUE(WaitForDeviceIdle(*dev));
        const std::vector<std::string> writes = RegisterWrites(MOUSE_PATH);
        EXPECT_EQ(writes.size(), c.reports);
        EXPECT_EQ(std::count(writes.begin(), writes.end(), "commit"), static_cast<long>(c.commits));
        EXPECT_EQ(writes.back(), "commit");
        dev.reset();
    }
    FakeHid::Reset();
}

TEST_F(CougarDetectionTest, RegistrationsFindBothDevices)
{
    // These rows serve both as the expected registrations and as the devices to add, so the pass
    // has to find what the drivers registered.
    const HIDRegistration rows[] = {
        {KEYBOARD_NAME, 0x060B, 0x7010, 3, 0xFF00, 0x0001},
        {MOUSE_NAME, 0x12CF, 0x0412, 0, 0x0001, 0x0002},
    };
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));
    EXPECT_EQ(AddHIDDevicesFor(rows, 30), (std::vector<std::string>{KEYBOARD_NAME, MOUSE_NAME}));
    RunPass();
    EXPECT_EQ(ControllerNames(), (std::vector<std::string>{KEYBOARD_NAME, MOUSE_NAME}));
}

TEST(CougarTest, UnopenableDevicesGiveNothing)
{
    // The last argument makes opening the device fail, and detection must then return null instead
    // of an adapter without a handle.
    EXPECT_EQ(DetectOnFake(DetectCougarKeyboardControllers, KEYBOARD, KEYBOARD_NAME, true), nullptr);
    EXPECT_EQ(DetectOnFake(DetectCougarRevengerSTControllers, MOUSE, MOUSE_NAME, true), nullptr);
    FakeHid::Reset();
}
