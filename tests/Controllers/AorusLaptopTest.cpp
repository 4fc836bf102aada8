/*
 * Checks detection, zones, mode tables and HID traffic of the keyboard and the lid backlight
 * devices of Gigabyte Aorus laptops against a fake HID layer. A test detects a device on a fixed
 * path, clears the reports recorded so far, acts on the device, waits until it is idle and then
 * compares what was sent. The key and mode tables are shared: key slots drive the custom upload
 * check, and the mode rows are filtered by device kind.
 */
#include "AdapterTables.h"
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "MatrixRows.h"
#include "ModeRows.h"

#include "Controllers/GigabyteAorusLaptopController/GigabyteAorusLaptopController.h"
#include "Controllers/GigabyteAorusLaptopController/GigabyteAorusLaptopControllerDetect.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Reports are looked up by this path, so the fake device and the checks have to use the same one.
const char* const PATH = "/dev/hidraw7";

// Keyboard and backlight records share vendor, interface, usage page and usage. The product id
// alone tells them apart.
FakeHid::VirtualDevice Laptop(uint16_t pid)
{
    return HidRecord(PATH, 0x0414, pid, 3, 0xFF01, 0x0001);
}

const FakeHid::VirtualDevice KEYBOARD  = Laptop(0x7A3F);
const FakeHid::VirtualDevice BACKLIGHT = Laptop(0x7A42);

// Replaces the mode's colour list with a single entry, the size that the table's colour minimum
// and maximum of 1 ask for. Nothing is sent until the mode is selected.
void Colour(RGBController& d, int mode_idx, rgb_color c)
{
    d.modes[mode_idx].colors = {c};
}

// Both detectors are bound to one fixture, so a single pass finds keyboards and backlights
// together.
class AorusLaptopDetectionTest
    : public HIDFamilyDetectionTest<&DetectGigabyteAorusLaptopBacklightControllers,
                                    &DetectGigabyteAorusLaptopKeyboardControllers>
{
};
}

TEST(AorusLaptopTest, ColourCodeMarksThePeakChannels)
{
    // The channels that share the highest value decide the code, not their strength: (255, 128, 0)
    // peaks in red alone and gives 1. Single peaks are 1, 2 and 4 for red, green and blue, but
    // ties are not their bitwise sum: red with green is 5, red with blue 6, green with blue 4. An
    // even grey is 7, while black, though also an even tie, is 1.
    const struct
    {
        rgb_color color;
        uint8_t   code;
    } cases[] = {
        {ToRGBColor(255, 128, 0), 0x01}, {ToRGBColor(0, 0, 0), 0x01},     {ToRGBColor(0, 0, 9), 0x04},
        {ToRGBColor(0, 9, 0), 0x02},     {ToRGBColor(0, 9, 9), 0x04},     {ToRGBColor(9, 0, 9), 0x06},
        {ToRGBColor(9, 9, 0), 0x05},     {ToRGBColor(200, 200, 200), 0x07},
    };
    for(const auto& c : cases)
    {
        EXPECT_EQ(AorusLaptopColorCode(c.color), c.code) << std::hex << c.color;
    }
}

TEST(AorusLaptopTest, KeyboardTraffic)
{
    // The last byte is 0xFF minus the sum of the bytes before it. Here 08 + 33 + 01 + 19 + 05 + 01
    // is 5b, and ff - 5b gives a4. 0x33 is 51, the value of the Custom mode, and 0x19 is the
    // default brightness 25.
    const std::string start  = "feature 00 08 00 33 01 19 05 01 a4 /9";
    const std::string step2  = "feature 00 92 00 00 00 00 00 00 6d /9";
    const std::string step3  = "feature 00 12 00 00 08 00 00 00 e5 /9";
    // Order is part of the check: two feature reports, one read, a third feature report, and then
    // the key buffer in eight output reports.
    std::vector<std::string> upload = {start, step2, "get 00 /9", step3};
    // Escape (key slot 11, the zone's first LED) in the first report: bytes 45..47 of the buffer.
    upload.push_back("output " + Hex(Bytes("00", 46)) + " 12 34 56 /65");
    // The other seven reports hold just zeros, which the text form leaves out, so only the length
    // of 65 remains: one report id and 64 data bytes.
    upload.insert(upload.end(), 7, "output /65");

    const TrafficCase cases[] = {
        {"Direct", [](RGBController& d) { d.SetColor(0, ToRGBColor(1, 2, 3)); SelectMode(d, 0); },
         {"feature 00 08 01 01 02 03 19 00 d7 /9"}},
        {"static orange", [](RGBController& d) { Colour(d, 1, ToRGBColor(255, 128, 0)); SelectMode(d, 1); },
         {"feature 00 08 00 01 00 19 01 01 db /9"}},
        {"static black goes out at brightness 0", [](RGBController& d) { SelectMode(d, 1); },
         {"feature 00 08 00 01 00 00 01 01 f4 /9"}},
        {"rainbow wave down", [](RGBController& d) {
             // Traced through the expected report: mode 03, default speed 04, brightness 19,
             // colour code 04 for blue, direction 04 for down. The sum with the leading 08 is 30,
             // so the last byte is cf.
             d.modes[3].direction = MODE_DIRECTION_DOWN;
             Colour(d, 3, ToRGBColor(0, 0, 255));
             SelectMode(d, 3);
         },
         {"feature 00 08 00 03 04 19 04 04 cf /9"}},
        {"custom upload", [](RGBController& d) {
             // LED 0 belongs to the single-LED "Keyboard" zone, so index 1 is the first key of the
             // layout, Escape.
             d.SetColor(1, ToRGBColor(0x12, 0x34, 0x56));
             SelectMode(d, 13);
         },
         upload},
    };
    // A new device is detected for each case, so colours and directions set in one do not carry
    // over to the next. The static black case needs this, as it relies on the mode's initial
    // colour.
    for(const TrafficCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<RGBController> d =
            DetectOnFake(DetectGigabyteAorusLaptopKeyboardControllers, KEYBOARD, "Gigabyte Aorus 17X Keyboard");
        ASSERT_NE(d, nullptr);
        ASSERT_EQ(d->modes.size(), 14u);
        EXPECT_EQ(d->modes[13].name, "Custom");
        // Drops whatever was recorded during detection, so the comparison covers the action alone.
        FakeHid::ClearReports();
        c.act(*d);
        // Reports may still be on their way when the action returns. Comparing before the device
        // is idle could see a partial exchange.
        ASSERT_TRUE(WaitForDeviceIdle(*d));
        EXPECT_EQ(HidExchange(PATH), c.traffic);
    }
}

namespace
{
// The key table: LED name and its slot in the custom key buffer.
struct Key
{
    const char* name;
    unsigned    code;
};
// The order is that of the LEDs: KEYS[i] is LED 1 + i of the device. Slots follow the keyboard's
// columns, going up by 6 from Escape 11 to F1 17 and down by 1 from Escape 11 to ` 10 and Tab 9. A
// slot takes four bytes, so the highest one, 119, ends at byte 479 of the 512-byte buffer.
const Key KEYS[101] = {
    {"Key: Escape", 11}, {"Key: F1", 17}, {"Key: F2", 23}, {"Key: F3", 29}, {"Key: F4", 35}, {"Key: F5", 41},
    {"Key: F6", 47}, {"Key: F7", 53}, {"Key: F8", 59}, {"Key: F9", 65}, {"Key: F10", 71}, {"Key: F11", 77},
    {"Key: F12", 83}, {"Key: Pause/Break", 89}, {"Key: Delete", 95}, {"Key: Home", 101}, {"Key: Page Up", 107},
    {"Key: Page Down", 113}, {"Key: End", 119}, {"Key: `", 10}, {"Key: 1", 16}, {"Key: 2", 22}, {"Key: 3", 28},
    {"Key: 4", 34}, {"Key: 5", 40}, {"Key: 6", 46}, {"Key: 7", 52}, {"Key: 8", 58}, {"Key: 9", 64}, {"Key: 0", 70},
    {"Key: -", 76}, {"Key: =", 82}, {"Key: Backspace", 94}, {"Key: Num Lock", 100}, {"Key: Number Pad /", 106},
    {"Key: Number Pad *", 112}, {"Key: Number Pad -", 118}, {"Key: Tab", 9}, {"Key: Q", 15}, {"Key: W", 21},
    {"Key: E", 27}, {"Key: R", 33}, {"Key: T", 39}, {"Key: Y", 45}, {"Key: U", 51}, {"Key: I", 57}, {"Key: O", 63},
    {"Key: P", 69}, {"Key: [", 75}, {"Key: ]", 81}, {"Key: \\", 87}, {"Key: Number Pad 7", 99},
    {"Key: Number Pad 8", 105}, {"Key: Number Pad 9", 111}, {"Key: Number Pad +", 116}, {"Key: Caps Lock", 8},
    {"Key: A", 14}, {"Key: S", 20}, {"Key: D", 26}, {"Key: F", 32}, {"Key: G", 38}, {"Key: H", 44}, {"Key: J", 50},
    {"Key: K", 56}, {"Key: L", 62}, {"Key: ;", 68}, {"Key: '", 74}, {"Key: Enter (ISO)", 92},
    {"Key: Number Pad 4", 98}, {"Key: Number Pad 5", 104}, {"Key: Number Pad 6", 110}, {"Key: Left Shift", 7},
    {"Key: Z", 19}, {"Key: X", 25}, {"Key: C", 31}, {"Key: V", 37}, {"Key: B", 43}, {"Key: N", 49}, {"Key: M", 55},
    {"Key: ,", 61}, {"Key: .", 67}, {"Key: /", 73}, {"Key: Right Shift", 85}, {"Key: Up Arrow", 91},
    {"Key: Number Pad 1", 97}, {"Key: Number Pad 2", 103}, {"Key: Number Pad 3", 109},
    {"Key: Number Pad Enter", 114}, {"Key: Left Control", 6}, {"Key: Left Fn", 12}, {"Key: Left Windows", 18},
    {"Key: Left Alt", 24}, {"Key: Space", 42}, {"Key: Right Alt", 60}, {"Key: Menu", 66}, {"Key: Right Control", 72},
    {"Key: Left Arrow", 84}, {"Key: Down Arrow", 90}, {"Key: Right Arrow", 96}, {"Key: Number Pad 0", 102},
    {"Key: Number Pad .", 108},
};
// Numbers count from the start of the layout zone, so they equal the index into KEYS, and a dot is
// a cell without an LED. In the last row, 92 is Space and stands alone among the gaps around it.
const char* const LAYOUT[6] = {
    "0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18",
    "19 20 21 22 23 24 25 26 27 28 29 30 31 . 32 33 34 35 36",
    "37 . 38 39 40 41 42 43 44 45 46 47 48 49 50 51 52 53 54",
    "55 . 56 57 58 59 60 61 62 63 64 65 66 . 67 68 69 70 .",
    "71 . 72 73 74 75 76 77 78 79 80 81 . 82 83 84 85 86 87",
    "88 89 90 91 . . . 92 . . 93 94 95 96 97 98 99 100 .",
};
// The mode table with the kinds that list each mode, in the table's order.
enum Kinds
{
    // The values are bits, so that one test with & accepts a row for its own kind and for
    // BOTH_KINDS, which is 1 | 2.
    KEYBOARD_KIND  = 1,
    BACKLIGHT_KIND = 2,
    BOTH_KINDS     = 3,
};
struct KindModeRow
{
    ModeRow row;
    int     kinds;
};
const uint32_t    MS          = MODE_COLORS_MODE_SPECIFIC;
// Row order is significant because the filtered rows are compared in sequence with the device's
// modes. It yields 14 keyboard modes with Custom at index 13, and 9 backlight modes with Curtain
// at 6 and Chase at 8, which other tests use as fixed indices. The second column is the code sent
// to the device, not an index.
const KindModeRow MODE_ROWS[] = {
    {{"Direct", 0, 0x30, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}, KEYBOARD_KIND},
    {{"Static", 1, 0x250, 1, 1, 1, MS, 0, 0, 0, 0}, BOTH_KINDS},
    {{"Breathing", 2, 0x251, 1, 1, 1, MS, 0, 1, 9, 4}, BOTH_KINDS},
    {{"Rainbow Wave", 3, 0x257, 1, 1, 1, MS, MODE_DIRECTION_LEFT, 1, 9, 4}, BOTH_KINDS},
    {{"Spectrum Cycle", 8, 0x251, 1, 1, 1, MS, 0, 1, 9, 4}, BOTH_KINDS},
    {{"Droplet", 10, 0x251, 1, 1, 1, MS, 0, 1, 9, 4}, BOTH_KINDS},
    {{"Spiral", 13, 0x253, 1, 1, 1, MS, MODE_DIRECTION_LEFT, 1, 9, 4}, BOTH_KINDS},
    {{"Curtain", 64, 0x250, 1, 1, 1, MS, 0, 0, 0, 0}, BACKLIGHT_KIND},
    {{"Comet", 65, 0x250, 1, 1, 1, MS, 0, 0, 0, 0}, BACKLIGHT_KIND},
    {{"Chase", 67, 0x250, 1, 1, 1, MS, 0, 0, 0, 0}, BACKLIGHT_KIND},
    {{"Reactive", 4, 0x250, 1, 1, 1, MS, 0, 0, 0, 0}, KEYBOARD_KIND},
    {{"Marquee", 5, 0x251, 1, 1, 1, MS, 0, 1, 9, 4}, KEYBOARD_KIND},
    {{"Circle Marquee", 11, 0x251, 1, 1, 1, MS, 0, 1, 9, 4}, KEYBOARD_KIND},
    {{"Rainbow Marquee", 9, 0x251, 1, 1, 1, MS, 0, 1, 9, 4}, KEYBOARD_KIND},
    {{"Ripple", 6, 0x251, 1, 1, 1, MS, 0, 1, 9, 4}, KEYBOARD_KIND},
    {{"Hedge", 12, 0x251, 1, 1, 1, MS, 0, 1, 9, 4}, KEYBOARD_KIND},
    {{"Custom", 51, 0x230, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}, KEYBOARD_KIND},
};

std::vector<ModeRow> ModeRowsOf(int kind)
{
    std::vector<ModeRow> out;
    for(const KindModeRow& r : MODE_ROWS)
    {
        if(r.kinds & kind)
        {
            out.push_back(r.row);
        }
    }
    return out;
}
}

TEST(AorusLaptopTest, KeyboardZones)
{
    std::unique_ptr<RGBController> d =
        DetectOnFake(DetectGigabyteAorusLaptopKeyboardControllers, KEYBOARD, "Gigabyte Aorus 17X Keyboard");
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->zones.size(), 2u);
    EXPECT_EQ(d->zones[0].name, "Keyboard");
    const zone& keys = d->zones[1];
    EXPECT_EQ(keys.name, "Keyboard layout");
    EXPECT_EQ(keys.leds_count, 101u);
    EXPECT_EQ(keys.type, ZONE_TYPE_MATRIX);
    ExpectMatrixRows(keys.matrix_map, LAYOUT, 19);
    // The 101 keys plus the one LED of the "Keyboard" zone, which comes first and shifts each key
    // by one.
    ASSERT_EQ(d->leds.size(), 102u);
    EXPECT_EQ(d->leds[0].name, "LED");
    for(size_t i = 0; i < 101; i++)
    {
        EXPECT_EQ(d->leds[1 + i].name, KEYS[i].name) << "LED " << i;
    }
    EXPECT_EQ(d->type, DEVICE_TYPE_LAPTOP);
    EXPECT_EQ(d->location, "HID: /dev/hidraw7");
}

TEST(AorusLaptopTest, ModeTablesOfBothKinds)
{
    struct Case
    {
        FamilyDetect                  detect;
        // A reference to one of the namespace-level records, which outlive the test.
        const FakeHid::VirtualDevice& device;
        int                           kind;
    };
    const Case cases[] = {
        {DetectGigabyteAorusLaptopKeyboardControllers, KEYBOARD, KEYBOARD_KIND},
        {DetectGigabyteAorusLaptopBacklightControllers, BACKLIGHT, BACKLIGHT_KIND},
    };
    for(const Case& c : cases)
    {
        std::unique_ptr<RGBController> d = DetectOnFake(c.detect, c.device, "Gigabyte Aorus 17X");
        ASSERT_NE(d, nullptr);
        ExpectModeRows(d->modes, ModeRowsOf(c.kind));
        // One range holds for each mode of both kinds. The default of 25 is the 19 seen in the
        // expected reports.
        ExpectBrightnessRanges(d->modes, 0, 50, 25);
    }
    // The device of each round is gone by now, as it lives inside the loop body, so the fake can
    // be reset.
    FakeHid::Reset();
}

// Every key's own colour in its own slot of the custom upload, as 00 R G B.
TEST(AorusLaptopTest, CustomUploadPutsEveryKeyInItsSlot)
{
    std::unique_ptr<RGBController> d =
        DetectOnFake(DetectGigabyteAorusLaptopKeyboardControllers, KEYBOARD, "Gigabyte Aorus 17X Keyboard");
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->colors.size(), 102u);
    for(size_t i = 0; i < 101; i++)
    {
        // The colours are written directly and nothing is sent yet. Red is the key index, so no
        // two keys share a colour and a swapped slot is noticed. Blue wraps past 255: key 54 gets
        // 54 + 202 = 256, which is 0.
        d->colors[1 + i] = ToRGBColor(static_cast<uint8_t>(i), static_cast<uint8_t>(i + 101),
                                      static_cast<uint8_t>(i + 202));
    }
    FakeHid::ClearReports();
    SelectMode(*d, ModeIndexOrFail(*d, "Custom"));
    ASSERT_TRUE(WaitForDeviceIdle(*d));
    std::vector<uint8_t> buffer;
    for(const FakeHid::Report& r : FakeHid::Reports(PATH))
    {
        // Feature reports and the read that come before the upload are passed over; the key
        // colours travel in the output reports.
        if(r.kind == FakeHid::Report::Write)
        {
            ASSERT_EQ(r.bytes.size(), 65u);
            // The first byte of each report is its id and not part of the buffer. Eight reports of
            // 64 remaining bytes give the 512 checked below.
            buffer.insert(buffer.end(), r.bytes.begin() + 1, r.bytes.end());
        }
    }
    ASSERT_EQ(buffer.size(), 512u);
    std::vector<uint8_t> want(512, 0);
    for(size_t i = 0; i < 101; i++)
    {
        // Byte 0 of a slot stays zero and the colour follows it. Escape in slot 11 starts at byte
        // 44, so its red, green and blue are at 45, 46 and 47 with the values 0, 101 and 202.
        // Slots without a key must stay zero as well.
        want[4 * KEYS[i].code + 1] = static_cast<uint8_t>(i);
        want[4 * KEYS[i].code + 2] = static_cast<uint8_t>(i + 101);
        want[4 * KEYS[i].code + 3] = static_cast<uint8_t>(i + 202);
    }
    EXPECT_EQ(Hex(buffer), Hex(want));
    // The device is released before the fake layer it was opened on is reset.
    d.reset();
    FakeHid::Reset();
}

TEST(AorusLaptopTest, BacklightHasOnlyEffects)
{
    std::unique_ptr<RGBController> d =
        DetectOnFake(DetectGigabyteAorusLaptopBacklightControllers, BACKLIGHT, "Gigabyte Aorus 17X Backlight");
    ASSERT_NE(d, nullptr);
    // ModeIndex() gives -1 for a name that is not listed. The backlight has neither of the two
    // per-LED modes.
    EXPECT_EQ(ModeIndex(*d, "Direct"), -1);
    EXPECT_EQ(ModeIndex(*d, "Custom"), -1);
    EXPECT_EQ(d->modes.size(), 9u);
    EXPECT_EQ(d->modes[6].name, "Curtain");
    ASSERT_EQ(d->zones.size(), 1u);
    EXPECT_EQ(d->zones[0].name, "Backlight");

    FakeHid::ClearReports();
    // Without a per-LED mode there is nowhere to send an LED colour, so neither form of update may
    // produce a report.
    d->SetColor(0, 0x0000FF);
    d->UpdateLEDs();
    d->UpdateSingleLED(0);
    ASSERT_TRUE(WaitForDeviceIdle(*d));
    EXPECT_TRUE(FakeHid::Reports(PATH).empty());

    // Index 8 is Chase, whose code 67 is the 43 in the report. Green gives colour code 02, and the
    // speed stays 00 because the mode has none. The sum 08 + 43 + 19 + 02 + 01 is 67, so the last
    // byte is 98.
    Colour(*d, 8, ToRGBColor(0, 255, 0));
    SelectMode(*d, 8);
    ASSERT_TRUE(WaitForDeviceIdle(*d));
    EXPECT_EQ(HidExchange(PATH), std::vector<std::string>{"feature 00 08 00 43 00 19 02 01 98 /9"});
}

TEST_F(AorusLaptopDetectionTest, RegistrationsFindBothDevicesOfBothModels)
{
    const HIDRegistration rows[] = {
        {"Gigabyte Aorus 15BKF Backlight", 0x0414, 0x7A44, 3, 0xFF01, 0x0001},
        {"Gigabyte Aorus 15BKF Keyboard", 0x0414, 0x7A43, 3, 0xFF01, 0x0001},
        {"Gigabyte Aorus 17X Backlight", 0x0414, 0x7A42, 3, 0xFF01, 0x0001},
        {"Gigabyte Aorus 17X Keyboard", 0x0414, 0x7A3F, 3, 0xFF01, 0x0001},
    };
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));
    // The fake devices have to exist before the pass runs. The names returned here are the ones
    // expected from it, so a registration that finds nothing, or a device claimed twice, changes
    // the list.
    const std::vector<std::string> expected = AddHIDDevicesFor(rows, 10);
    RunPass();
    EXPECT_EQ(ControllerNames(), expected);
}
