/*
 * Checks the driver for three Fnatic keyboards by the output reports it sends to a fake HID
 * device. In the 65-byte reports a header holds command, payload length and chunk offset, and the
 * payload starts at byte 8 by repeating the command; the Streak65 gets a 64-byte form of its own.
 * A frame of key colours is cut into several chunks, while an effect is one report followed by
 * APPLY and CLOSE. A thread of the driver sends keepalives in Direct mode, so the tests replace
 * the clock and move time by hand.
 */
#include "AdapterTables.h"
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "HidTrafficWaits.h"
#include "ManualClock.h"
#include "MatrixRows.h"
#include "ModeRows.h"
#include "PauseWatchClock.h"
#include "ZoneRows.h"

#include "Controllers/FnaticStreakController/FnaticStreakControllerDetect.h"

#include <gtest/gtest.h>

#include <span>
#include <thread>

using namespace std::chrono_literals;

namespace
{
FakeHid::VirtualDevice Keyboard(uint16_t pid)
{
    // The release number is read digit by digit: 0x0123 has to appear as version "01.23".
    return {.path = "/dev/hidraw40", .vendor_id = 0x2F0E, .product_id = pid, .release_number = 0x0123,
            .interface_number = 1};
}

const std::string KEEPALIVE = "output 00 07 01 00 00 00 00 00 07 /65";
const std::string APPLY     = "output 00 13 01 00 00 00 00 00 13 /65";
// Byte 2 is the payload length: two here, for the bytes 04 01, and one in the two reports above.
const std::string CLOSE     = "output 00 04 02 00 00 00 00 00 04 01 /65";

// The chunk offsets (bytes 5-7) of the per-key frame's reports.
std::vector<size_t> ChunkOffsets(const std::string& path)
{
    std::vector<size_t> out;
    for(const FakeHid::Report& r : FakeHid::Reports(path))
    {
        // The length is checked before the command byte, so the fixed indices used here lie within
        // the report. Keepalives and effects have other command bytes and drop out.
        if(r.kind == FakeHid::Report::Write && r.bytes.size() == 65 && r.bytes[1] == 0x0F)
        {
            // The offset is three bytes, low first: 56 01 00 is 0x156 = 342, the last chunk of a
            // Streak frame.
            out.push_back(r.bytes[5] | (r.bytes[6] << 8) | (r.bytes[7] << 16));
        }
    }
    return out;
}

std::vector<uint8_t> LastReport(const std::string& path)
{
    return FakeHid::LastWritten(path);
}

// Gives TEST_F a suite of this family's own; the behaviour comes from the base, which is tied to
// the detector.
class FnaticStreakDetectionTest : public HIDFamilyDetectionTest<&DetectFnaticStreakKeyboard>
{
};
}

TEST(FnaticStreakTest, PerKeyFrames)
{
    struct Case
    {
        const char*         name;
        uint16_t            pid;
        size_t              leds;
        std::vector<size_t> offsets;
        uint8_t             size_low;
    };
    // The payload is two command bytes and three per LED: 2 + 124 * 3 = 374 and 2 + 106 * 3 = 320.
    // A report carries 65 - 8 = 57 of them, which makes seven chunks for the Streak and six for
    // the miniStreak.
    const Case cases[] = {
        {"Fnatic Streak", 0x0101, 124, {0, 57, 114, 171, 228, 285, 342}, 374 & 0xFF},
        {"Fnatic miniStreak", 0x0102, 106, {0, 57, 114, 171, 228, 285}, 320 & 0xFF},
    };
    ManualClock clock;
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const FakeHid::VirtualDevice   kb = Keyboard(c.pid);
        std::unique_ptr<RGBController> d  = DetectOnFake(DetectFnaticStreakKeyboard, kb, c.name);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->GetVersion(), "01.23");
        ASSERT_EQ(d->colors.size(), c.leds);
        d->colors[1]        = ToRGBColor(255, 10, 200);    // "Key: Escape", slot 1
        // Brightness is applied to the colour before sending: at 50 percent 255, 10 and 200 become
        // 127, 5 and 100, the 7f 05 64 expected below.
        d->modes[0].brightness = 50;
        d->UpdateLEDs();
        ASSERT_TRUE(WaitForDeviceIdle(*d));
        EXPECT_EQ(ChunkOffsets(kb.path), c.offsets);
        const std::vector<FakeHid::Report> reports = FakeHid::Reports(kb.path);
        ASSERT_FALSE(reports.empty());
        // Only the low byte of the length is compared: 374 gives 0x76 and 320 gives 0x40. This
        // relies on the first recorded report being the chunk at offset 0.
        EXPECT_EQ(reports[0].bytes[2], c.size_low);
        // Slot 1 sits at payload bytes 5-7, after 0F 03 and slot 0.
        EXPECT_EQ(Hex(std::vector<uint8_t>(reports[0].bytes.begin() + 8, reports[0].bytes.begin() + 16)),
                  "0f 03 00 00 00 7f 05 64");
    }
    FakeHid::Reset();
}

namespace
{
// The Streak's key names and matrix as the keyboard's table gives them.
const char* const STREAK_NAMES[124] = {
    "Key: Fn Lock", "Key: Escape", "Key: `", "Key: Tab", "Key: Caps Lock", "Key: Left Shift", "Key: Left Control",
    "Key: F1", "Key: 1", "Key: Q", "Key: A", "Key: \\ (ISO)", "Key: Left Windows", "Key: F2", "Key: 2", "Key: W",
    "Key: S", "Key: Z", "Key: Left Alt", "Key: F3", "Key: 3", "Key: E", "Key: D", "Key: X", "", "Key: F4",
    "Key: 4", "Key: R", "Key: F", "Key: C", "", "Key: F5", "Key: 5", "Key: T", "Key: G", "Key: V", "Key: Space",
    "Key: F6", "Key: 6", "Key: Y", "Key: H", "Key: B", "", "Key: F7", "Key: 7", "Key: U", "Key: J", "Key: N", "",
    "Key: F8", "Key: 8", "Key: I", "Key: K", "Key: M", "", "Key: F9", "Key: 9", "Key: O", "Key: L", "Key: ,",
    "Key: Right Alt", "Key: 0", "Key: -", "Key: P", "Key: ;", "Key: .", "Key: /", "Key: F10", "Key: =", "Key: [",
    "Key: '", "", "Key: Right Fn", "Key: F11", "", "Key: ]", "Key: #", "Key: Right Shift", "Key: Menu",
    "Key: F12", "Key: Backspace", "Key: \\ (ANSI)", "Key: Enter", "Key: Right Control", "Key: Left Arrow",
    "Key: Down Arrow", "Key: Right Arrow", "Key: Up Arrow", "Key: Delete", "Key: Insert", "Key: Print Screen",
    "Key: Mute Mic", "Key: Mute Speaker", "Key: Scroll Lock", "Key: Home", "Key: End", "Key: Page Down",
    "Key: Gaming Mode", "Key: Pause/Break", "Key: Page Up", "Key: Num Lock", "Key: Number Pad 7",
    "Key: Number Pad 4", "Key: Number Pad 1", "Key: Number Pad 0", "Key: Number Pad 2", "Key: Number Pad 5",
    "Key: Number Pad 8", "Key: Number Pad /", "Key: Number Pad *", "Key: Number Pad 9", "Key: Number Pad 6",
    "Key: Number Pad 3", "Key: Number Pad .", "Key: Number Pad Enter", "Key: Number Pad +", "Key: Number Pad -",
    "", "Key: Volume Knob", "", "Key: Signature Plate", "", "", "",
};
// The numbers are LED indices into STREAK_NAMES, and a dot is a place without an LED. Row 0 begins
// 1 0 7, that is Escape, Fn Lock and F1. The indices mostly run down the columns, so neighbours in
// a row lie several slots apart.
const char* const STREAK_MATRIX[6] = {
    "1 0 7 13 19 25 31 37 43 49 120 55 67 73 79 90 93 98 91 97 92 118",
    "2 8 14 20 26 32 38 44 50 56 61 62 68 . 80 89 94 99 100 108 109 116",
    "3 9 15 21 27 33 39 45 51 57 63 69 75 . 81 88 95 96 101 107 110 115",
    "4 . 10 16 22 28 34 40 46 52 58 64 70 76 82 . . . 102 106 111 .",
    "5 11 17 23 29 35 41 47 53 59 65 66 . 77 . . 87 . 103 105 112 114",
    "6 12 18 . . . 36 . . . 60 72 . 78 83 84 85 86 104 . 113 .",
};
// The miniStreak takes the first 18 columns, with the signature plate in row 0.
const char* const MINI_MATRIX[6] = {
    "1 0 7 13 19 25 31 37 43 49 103 55 67 73 79 90 93 98", STREAK_MATRIX[1], STREAK_MATRIX[2], STREAK_MATRIX[3],
    STREAK_MATRIX[4], STREAK_MATRIX[5],
};
}

TEST(FnaticStreakTest, ModesZoneAndNamesOfEachKeyboard)
{
    // The list order is not the order of the effect values: Spectrum Cycle stands at index 6 with
    // value 13, Rainbow Gradient at index 7 with value 12. The Effects test selects by index.
    const ModeRow modes[] = {
        {"Direct", 0xFFFF, 0x30, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Pulse", 6, 0xD1, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 100, 50},
        {"Wave", 7, 0xD7, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_RIGHT, 0, 100, 50},
        {"Reactive", 9, 0xD1, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 100, 50},
        {"Reactive Ripple", 10, 0xD1, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 100, 50},
        {"Rain", 11, 0xD7, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_DOWN, 0, 100, 50},
        {"Spectrum Cycle", 13, 0x91, 0, 0, 0, MODE_COLORS_RANDOM, 0, 0, 100, 50},
        {"Rainbow Gradient", 12, 0x10, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
    };
    struct Case
    {
        const char*                  name;
        uint16_t                     pid;
        uint32_t                     leds;
        uint32_t                     columns;
        std::span<const char* const> matrix;
    };
    const Case cases[] = {
        {"Fnatic Streak", 0x0101, 124, 22, STREAK_MATRIX},
        {"Fnatic Streak65", 0x0105, 124, 22, STREAK_MATRIX},
        {"Fnatic miniStreak", 0x0102, 106, 18, MINI_MATRIX},
    };
    ManualClock clock;
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::unique_ptr<RGBController> d = DetectOnFake(DetectFnaticStreakKeyboard, Keyboard(c.pid), c.name);
        ASSERT_NE(d, nullptr);
        ExpectModeRows(d->modes, modes);
        ExpectBrightnessRanges(d->modes, 0, 100, 100);
        const ZoneRow zones[] = {{"Keyboard", ZONE_TYPE_MATRIX, c.leds, c.leds, c.leds, 0}};
        ExpectZoneRows(d->zones, zones);
        ExpectMatrixRows(d->zones[0].matrix_map, c.matrix, c.columns);
        // The smaller keyboard shares the start of the name table, so its 106 names are a prefix
        // that is then corrected.
        std::vector<std::string> names(STREAK_NAMES, STREAK_NAMES + c.leds);
        // The LED count picks out the miniStreak, the one case with 106.
        if(c.leds == 106)
        {
            // These slots carry names on the Streak, such as Mute Mic at 91 and Num Lock at 100,
            // but have none on the miniStreak. Slot 103 is Number Pad 1 there and the signature
            // plate here.
            for(size_t i : {91, 92, 97, 100, 101, 102, 104, 105})
            {
                names[i] = "";
            }
            names[103] = "Key: Signature Plate";
        }
        ExpectLEDNames(d->leds, names, true);
    }
    FakeHid::Reset();
}

TEST(FnaticStreakTest, Streak65SendsOnlyTheFirstKey)
{
    ManualClock                    clock;
    const FakeHid::VirtualDevice   kb = Keyboard(0x0105);
    std::unique_ptr<RGBController> d  = DetectOnFake(DetectFnaticStreakKeyboard, kb, "Fnatic Streak65");
    ASSERT_NE(d, nullptr);
    d->colors[0] = ToRGBColor(1, 2, 3);
    // The second colour is set so that its absence can be seen: 04 05 06 must not appear in the
    // traffic.
    d->colors[1] = ToRGBColor(4, 5, 6);
    d->UpdateLEDs();
    ASSERT_TRUE(WaitForDeviceIdle(*d));
    // This model gets a single 64-byte report that begins with 0f, without the leading zero of the
    // others. Its length byte 0x15 is 21: two command bytes, sixteen of ff and the three of the
    // first key.
    EXPECT_EQ(HidTraffic(kb.path),
              std::vector<std::string>{"output 0f 15 00 00 00 00 00 0f 03" + RepeatBytes(16, "ff") + " 01 02 03 /64"});
    FakeHid::Reset();
}

TEST(FnaticStreakTest, Effects)
{
    auto effect = [](int mode_idx, std::function<void(mode&)> set) {
        // Index and edit are copied into the returned function, which runs later, once the table
        // has built a device.
        return [=](RGBController& d) {
            set(d.modes[mode_idx]);
            // The edit comes before the selection, so the one report sent for the mode already
            // carries the new values.
            SelectMode(d, mode_idx);
        };
    };
    // After 05 01 02 comes the effect value. Pulse scales 255 and 100 by half to 7f and 32, and
    // its last 32 is the speed, 50. In Wave and Rain the byte behind the speed is the direction,
    // 02 for left and 04 for up. The two rainbow effects carry 06 as the number of colour stops,
    // each a colour and a position: 00, 14, 28, 3c, 50 and 64 are 0 to 100 in steps of 20.
    // Brightness 0 blackens the colours but leaves the positions.
    const TrafficCase cases[] = {
        {"Pulse at half brightness", effect(1, [](mode& m) {
             m.colors[0]  = ToRGBColor(255, 0, 100);
             m.brightness = 50;
         }),
         {"output 00 05 09 00 00 00 00 00 05 01 02 06 00 7f 00 32 32 /65", APPLY, CLOSE}},
        {"Wave left", effect(2, [](mode& m) { m.direction = MODE_DIRECTION_LEFT; }),
         {"output 00 05 0a 00 00 00 00 00 05 01 02 07 00 00 00 00 32 02 /65", APPLY, CLOSE}},
        {"Rain maps random 1 to 2", effect(5, [](mode& m) {
             m.colors.clear();
             m.direction = MODE_DIRECTION_UP;
         }),
         {"output 00 05 0a 00 00 00 00 00 05 01 02 0b 02 00 00 00 32 04 /65", APPLY, CLOSE}},
        {"Reactive", effect(3, [](mode&) {}),
         {"output 00 05 0a 00 00 00 00 00 05 01 02 09 00 00 00 00 32 01 /65", APPLY, CLOSE}},
        {"Rainbow Gradient at brightness 100", effect(7, [](mode&) {}),
         {"output 00 05 2d 00 00 00 00 00 05 01 02 0c 06 ff 00 00 00 ff ff 00 14 00 ff 00 28 00 ff ff 3c 00 00 ff 50 "
          "ff 00 ff 64 /65",
          APPLY, CLOSE}},
        {"Spectrum Cycle", effect(6, [](mode& m) { m.brightness = 0; }),
         {"output 00 05 2f 00 00 00 00 00 05 01 02 0d 01 06 00 00 00 00 00 00 00 14 00 00 00 28 00 00 00 3c 00 00 00 50 "
          "00 00 00 64 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 32 /65",
          APPLY, CLOSE}},
        {"Direct sends nothing by itself", effect(0, [](mode&) {}), {}},
    };
    ManualClock clock;
    ExpectTrafficTable(DetectFnaticStreakKeyboard, Keyboard(0x0101), "Fnatic Streak", cases);
}

TEST(FnaticStreakTest, KeepaliveWhileDirectIsIdle)
{
    PauseWatchClock                clock;
    const FakeHid::VirtualDevice   kb = Keyboard(0x0101);
    std::unique_ptr<RGBController> d  = DetectOnFake(DetectFnaticStreakKeyboard, kb, "Fnatic Streak");
    ASSERT_NE(d, nullptr);
    // Each step waits for the thread's pause, so its checks fall at 100, 200, ... ms.
    for(int step = 0; step < 5; step++)
    {
        // Time moves on only when the thread is seen waiting; an earlier step could pass before
        // its next check had begun.
        ASSERT_TRUE(clock.WaitForPause(100ms));
        clock.Advance(100ms);
    }
    ASSERT_TRUE(clock.WaitForPause(100ms));
    // The clock stands at exactly 500 ms. The keepalive needs more than that, so the check at 500
    // sends nothing yet.
    EXPECT_EQ(CountTraffic(kb.path, KEEPALIVE), 0u) << "not past 500 ms yet";
    for(size_t n = 1; n <= 3; n++)
    {
        // The checks at 600, 700 and 800 ms send one ping each, so past the limit the pings follow
        // at 100 ms steps.
        clock.Advance(100ms);
        ASSERT_TRUE(WaitForTraffic(kb.path, KEEPALIVE, n));
        ASSERT_TRUE(clock.WaitForPause(100ms));
    }

    // A frame's chunks stay together while pings fall due.
    FakeHid::ClearReports();
    // The clock moves right after the update is requested, so a ping can fall due while the chunks
    // are being sent.
    d->UpdateLEDs();
    clock.Advance(100ms);
    ASSERT_TRUE(WaitForDeviceIdle(*d));
    std::vector<std::string> t = HidTraffic(kb.path);
    auto first = std::find_if(t.begin(), t.end(), [](const std::string& l) { return l.rfind("output 00 0f", 0) == 0; });
    // A Streak frame has seven chunks. This stops the test if fewer reports follow the first,
    // because the count below reads seven entries from there.
    ASSERT_LE(first + 7, t.end());
    // Seven matches in seven neighbouring entries mean that no ping came between the chunks.
    EXPECT_EQ(std::count_if(first, first + 7, [](const std::string& l) { return l.rfind("output 00 0f", 0) == 0; }), 7);

    // Any other mode gets no ping.
    SelectMode(*d, 7);
    ASSERT_TRUE(WaitForDeviceIdle(*d));
    // Real time, so that a ping already under way can still land before the reports are cleared.
    std::this_thread::sleep_for(10ms);
    FakeHid::ClearReports();
    // Ten steps make 1000 ms, twice the idle limit. The short real sleep in each step gives the
    // thread a chance to run its check.
    for(int step = 0; step < 10; step++)
    {
        clock.Advance(100ms);
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_EQ(CountTraffic(kb.path, KEEPALIVE), 0u);
    d.reset();
    FakeHid::Reset();
}

TEST_F(FnaticStreakDetectionTest, Registrations)
{
    const HIDRegistration rows[] = {{"Fnatic miniStreak", 0x2F0E, 0x0102, 1},
                                    {"Fnatic Streak65", 0x2F0E, 0x0105, 1},
                                    {"Fnatic Streak", 0x2F0E, 0x0101, 1}};
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));
    AddHIDDevicesFor(rows, 40);
    RunPass();
    // The three models differ by product id alone, and each has to get its own name, in the order
    // of the rows.
    EXPECT_EQ(ControllerNames(), (std::vector<std::string>{"Fnatic miniStreak", "Fnatic Streak65", "Fnatic Streak"}));
}
