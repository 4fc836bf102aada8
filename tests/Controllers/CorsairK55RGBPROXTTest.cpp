/*
 * Tests the Corsair K55 RGB PRO XT keyboard adapter on a fake HID layer, from detection to the
 * bytes of colour frames and effect records. Writes and Frames read back what was sent, and
 * Reassemble joins the chunks of one write so it can be compared as a whole. The fixture's clock
 * moves only when a test advances it: Make brings a new adapter to a quiet state with its
 * keep-alive paused, and Intervals then steps the time. Select applies a mode and returns its
 * traffic. The last test uses a clock whose pauses end at once, to let resends and updates
 * collide.
 */
#include "Backstop.h"
#include "DeviceIdle.h"
#include "FakeClock.h"
#include "FakeHidapi.h"
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "HexBytes.h"
#include "HidTraffic.h"
#include "MatrixRows.h"
#include "ModeRows.h"
#include "ZoneRows.h"
#include "PauseWatchClock.h"

#include "Controllers/CorsairK55RGBPROXTController/CorsairK55RGBPROXTControllerDetect.h"
#include "Controllers/CorsairK55RGBPROXTController/RGBController_CorsairK55RGBPROXT.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace
{
const std::string PATH = "/dev/hidraw9";
const std::string NAME = "Corsair K55 RGB PRO XT";

// These three reports come first at construction and on each mode change, and they are all that
// selecting Direct sends. The text leaves out the zeros that end a report, and /65 is its full
// length.
const std::vector<std::string> SOFTWARE_MODE = {
    "output 00 08 01 03 00 02 /65",
    "output 00 08 02 5f /65",
    "output 00 08 0d 00 01 /65",
};

// The key ids every effect record ends with, in wire order.
const std::vector<uint8_t> KEY_IDS = Bytes(
    "70 6e 4e 4d 4c 65 6f 2c 4b 4a 49 48 47 46 45 05 19 06 1b 1d 64 6a 34 6b 6c 69 38 37 36 10 11 16 04 39 2f 13 12"
    " 0c 18 33 0f 0e 0d 0b 0a 09 07 27 7a 26 25 24 23 22 21 20 1c 17 15 08 1a 14 2b 2d 3f 3e 3d 3c 3b 3a 29 1f 1e 35"
    " 44 43 42 41 40 62 00 5b 5a 59 5e 5d 5c 88 87 86 85 84 83 63 53 4f 61 60 5f 58 57 56 55 54 2a 2e 28 32 30 51"
    " 50 52 6d");

FakeHid::VirtualDevice Device()
{
    return HidRecord(PATH, 0x1B1C, 0x1BA1, 1, 0xFF42, 0x0000, L"K55XT-01");
}

std::vector<std::vector<uint8_t>> Writes()
{
    return OutputReports(PATH);
}

bool StartsWith(const std::vector<uint8_t>& report, std::vector<uint8_t> prefix)
{
    // The size is compared first, so that a report shorter than the prefix is not read past its
    // end.
    return report.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), report.begin());
}

// Colour frames sent (frame write reports).
size_t Frames()
{
    size_t n = 0;
    for(const std::vector<uint8_t>& w : Writes())
    {
        // Adds 1 for each match. Continuations have 07 as their third byte and effect records 01
        // as their fourth, so a frame of seven reports counts once and an effect not at all.
        n += StartsWith(w, {0x00, 0x08, 0x06, 0x00});
    }
    return n;
}

// Real time, bounded: true once `n` whole frames have gone out.
bool WaitForFrames(size_t n)
{
    // The limit uses real time because the clock the adapter sees may be standing still.
    const auto give_up = std::chrono::steady_clock::now() + BACKSTOP;
    while(std::chrono::steady_clock::now() < give_up)
    {
        std::vector<std::vector<uint8_t>> w = Writes();
        // Counting first reports alone would succeed while the rest of the frame is still going
        // out. The seventh report from the end must therefore be a frame start, which means its
        // six continuations have been recorded too.
        if(Frames() >= n && !w.empty() && w.size() >= 7 && StartsWith(w[w.size() - 7], {0x00, 0x08, 0x06, 0x00}))
        {
            return true;
        }
        std::this_thread::sleep_for(1ms);
    }
    return false;
}

// The data of one chunked write (first report from `first`, continuations
// from byte 4), as many bytes as its length field says, from the reports
// starting at `at`.
std::vector<uint8_t> Reassemble(const std::vector<std::vector<uint8_t>>& w, size_t at, size_t first, size_t* reports)
{
    // The length is in bytes 4 to 7, low byte first: 9b 01 00 00 is 0x019B = 411 for a colour
    // frame, and 78 00 00 00 is 120 for a short effect record.
    const size_t length = w[at][4] | w[at][5] << 8 | w[at][6] << 16 | w[at][7] << 24;
    std::vector<uint8_t> data(w[at].begin() + static_cast<long>(first), w[at].end());
    size_t i = at + 1;
    // Stops when enough bytes are there, when the reports run out or when one is not a
    // continuation, so a missing chunk shows as too little data in the check below.
    for(; data.size() < length && i < w.size() && w[i][2] == 0x07; i++)
    {
        data.insert(data.end(), w[i].begin() + 4, w[i].end());
    }
    *reports = i - at;
    EXPECT_GE(data.size(), length);
    // The last report is filled up to its full size, so the surplus is cut. For a frame, 53 + 6 *
    // 61 = 419 bytes arrive and 411 are kept.
    data.resize(length);
    return data;
}

// An adapter on a clock only the test moves. Make() returns once the
// keep-alive's first look has sent its (black) frame and it sits in its
// pause, with the traffic cleared.
class CorsairK55RGBPROXTTest : public ::testing::Test
{
protected:
    // The adapter goes first, since its keep-alive may still use the fake that is reset
    // afterwards.
    void TearDown() override
    {
        if(dev)
        {
            EXPECT_TRUE(Delete());
        }
        FakeHid::Reset();
    }

    bool Delete()
    {
        // The keep-alive sits in a pause on a clock that does not move by itself, so the clock has
        // to be advanced while the adapter is being deleted.
        return DeleteWhileAdvancing(dev, clock, RGBController_CorsairK55RGBPROXT::KEEPALIVE_INTERVAL);
    }

    void Make()
    {
        // May be called repeatedly in one test. An earlier adapter is removed first, so that no
        // second keep-alive runs on the same clock.
        if(dev)
        {
            ASSERT_TRUE(Delete());
        }
        dev = DetectOnFake(DetectCorsairK55RGBPROXTControllers, Device(), NAME);
        ASSERT_NE(dev, nullptr);
        // The order matters: first the frame, then an idle device, then the pause. Clearing the
        // traffic any earlier could leave part of the first frame in the counts of a test.
        ASSERT_TRUE(WaitForFrames(1));
        ASSERT_TRUE(WaitForDeviceIdle(*dev));
        ASSERT_TRUE(clock.WaitForPause(RGBController_CorsairK55RGBPROXT::KEEPALIVE_INTERVAL));
        FakeHid::ClearReports();
    }

    // `n` keep-alive intervals pass; returns once the keep-alive sits in its
    // next pause and what it asked for has gone out.
    void Intervals(int n)
    {
        // Steps one interval at a time, so that the keep-alive makes a check at each one. A single
        // long jump would give it just one.
        for(int i = 0; i < n; i++)
        {
            clock.Advance(RGBController_CorsairK55RGBPROXT::KEEPALIVE_INTERVAL);
            ASSERT_TRUE(clock.WaitForPause(RGBController_CorsairK55RGBPROXT::KEEPALIVE_INTERVAL));
            ASSERT_TRUE(WaitForDeviceIdle(*dev));
        }
    }

    // Looks up the mode by name, lets `setup` change its settings, selects it and returns what was
    // written. The reports are cleared after the setup, so only the traffic of the selection comes
    // back.
    std::vector<std::string> Select(const std::string& mode_name,
                                    const std::function<void(RGBController&, uint32_t)>& setup = nullptr)
    {
        const int index = ModeIndexOrFail(*dev, mode_name);
        if(setup)
        {
            setup(*dev, static_cast<uint32_t>(index));
        }
        FakeHid::ClearReports();
        dev->SetActiveMode(index);
        EXPECT_TRUE(WaitForDeviceIdle(*dev));
        return HidTraffic(PATH);
    }

    // Declared before the adapter, so that it is destroyed after it.
    PauseWatchClock                clock;
    std::unique_ptr<RGBController> dev;
};
}

using CorsairK55RGBPROXTDetectTest = HIDFamilyDetectionTest<&DetectCorsairK55RGBPROXTControllers>;

namespace
{
// Every LED in index order: its name and the offset it takes in each plane.
struct KeyAt
{
    const char* name;
    // Counts from 0 within a plane of 137 bytes. The same offset is used in the red, green and
    // blue plane.
    size_t      offset;
};
// The position in this list is the LED index: "Key: A" is entry 18 and takes offset 0, "Key: G6"
// is entry 5 and takes offset 132. Offsets that no key has stay zero in a frame.
const KeyAt KEYS[] = {
        {"Key: G1", 127},
        {"Key: G2", 128},
        {"Key: G3", 129},
        {"Key: G4", 130},
        {"Key: G5", 131},
        {"Key: G6", 132},
        {"Key: Escape", 37},
        {"Key: `", 49},
        {"Key: Tab", 39},
        {"Key: Caps Lock", 53},
        {"Key: Left Shift", 102},
        {"Key: Left Control", 101},
        {"Key: 1", 26},
        {"Key: \\ (ISO)", 96},
        {"Key: Left Windows", 104},
        {"Key: F1", 54},
        {"Key: 2", 27},
        {"Key: Q", 16},
        {"Key: A", 0},
        {"Key: Z", 25},
        {"Key: Left Alt", 103},
        {"Key: F2", 55},
        {"Key: 3", 28},
        {"Key: W", 22},
        {"Key: S", 18},
        {"Key: X", 23},
        {"Key: F3", 56},
        {"Key: 4", 29},
        {"Key: E", 4},
        {"Key: D", 3},
        {"Key: C", 2},
        {"Key: F4", 57},
        {"Key: 5", 30},
        {"Key: R", 17},
        {"Key: F", 5},
        {"Key: V", 21},
        {"Key: 6", 31},
        {"Key: F5", 58},
        {"Key: 7", 32},
        {"Key: T", 19},
        {"Key: G", 6},
        {"Key: B", 1},
        {"Key: Space", 40},
        {"Key: F6", 59},
        {"Key: 8", 33},
        {"Key: Y", 24},
        {"Key: H", 7},
        {"Key: F7", 60},
        {"Key: 9", 34},
        {"Key: U", 20},
        {"Key: J", 9},
        {"Key: N", 13},
        {"Key: F8", 61},
        {"Key: 0", 35},
        {"Key: I", 8},
        {"Key: K", 10},
        {"Key: M", 12},
        {"Key: O", 14},
        {"Key: L", 11},
        {"Key: ,", 50},
        {"Key: F9", 62},
        {"Key: -", 41},
        {"Key: P", 15},
        {"Key: ;", 47},
        {"Key: .", 51},
        {"Key: Right Alt", 107},
        {"Key: F10", 63},
        {"Key: =", 42},
        {"Key: [", 43},
        {"Key: '", 48},
        {"Key: /", 52},
        {"Key: Right Fn", 118},
        {"Key: F11", 64},
        {"Key: Backspace", 38},
        {"Key: ]", 44},
        {"Key: #", 46},
        {"Key: Right Shift", 106},
        {"Key: Menu", 97},
        {"Key: F12", 65},
        {"Key: Enter", 36},
        {"Key: Right Control", 105},
        {"Key: Print Screen", 66},
        {"Key: Insert", 69},
        {"Key: Delete", 72},
        {"Key: Left Arrow", 76},
        {"Key: Scroll Lock", 67},
        {"Key: Home", 70},
        {"Key: End", 73},
        {"Key: Up Arrow", 78},
        {"Key: Down Arrow", 77},
        {"Key: Pause/Break", 68},
        {"Key: Page Up", 71},
        {"Key: Page Down", 74},
        {"Key: Right Arrow", 75},
        {"Key: Num Lock", 79},
        {"Key: Number Pad 7", 91},
        {"Key: Number Pad 4", 88},
        {"Key: Number Pad 1", 85},
        {"Key: Number Pad 0", 94},
        {"Key: Number Pad /", 80},
        {"Key: Number Pad 8", 92},
        {"Key: Number Pad 5", 89},
        {"Key: Number Pad 2", 86},
        {"Key: Number Pad *", 81},
        {"Key: Number Pad 9", 93},
        {"Key: Number Pad 6", 90},
        {"Key: Number Pad 3", 87},
        {"Key: Number Pad .", 95},
        {"Key: Number Pad -", 82},
        {"Key: Number Pad +", 83},
        {"Key: Number Pad Enter", 84},
};
}

TEST_F(CorsairK55RGBPROXTDetectTest, OneRegistrationNothingWhenTheOpenFails)
{
    const HIDRegistration rows[] = {{"Corsair K55 RGB PRO XT", 0x1B1C, 0x1BA1, 1, 0xFF42}};
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));
    // With the open made to fail, detection must give no adapter.
    EXPECT_EQ(DetectOnFake(DetectCorsairK55RGBPROXTControllers, Device(), NAME, true), nullptr);
}

// Checks what the adapter tells its users: identity strings, the modes with their limits, the key
// matrix and the LED names.
TEST_F(CorsairK55RGBPROXTTest, IdentityModesAndKeys)
{
    Make();
    EXPECT_EQ(dev->GetName(), NAME);
    EXPECT_EQ(dev->GetVendor(), "Corsair");
    EXPECT_EQ(dev->GetDescription(), "Corsair K55 RGB PRO XT Keyboard Device");
    EXPECT_EQ(dev->GetDeviceType(), DEVICE_TYPE_KEYBOARD);
    EXPECT_EQ(dev->GetVersion(), "");
    EXPECT_EQ(dev->GetLocation(), "HID: /dev/hidraw9");
    EXPECT_EQ(dev->GetSerial(), "K55XT-01");

    // The second column is the mode's value, which goes out low byte first at the start of an
    // effect record: 0x207E is sent as 7e 20. The last column is the starting speed, 4 for the
    // animated modes, and the two before it are its limits.
    const ModeRow rows[] = {
        {"Direct", 0xFFFF, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Static", 0x207E, 0x40, 0, 0, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 0, 0},
        {"ColorPulse", 0xAD4F, 0xC1, 0, 0, 2, MODE_COLORS_RANDOM, 0, 3, 5, 4},
        {"ColorShift", 0xA5FA, 0xC1, 0, 0, 2, MODE_COLORS_RANDOM, 0, 3, 5, 4},
        {"ColorWave", 0x7BFF, 0xC7, 0, 0, 2, MODE_COLORS_RANDOM, MODE_DIRECTION_RIGHT, 3, 5, 4},
        {"RainbowWave", 0xB94C, 0x07, 0, 0, 0, MODE_COLORS_NONE, MODE_DIRECTION_RIGHT, 3, 5, 4},
        {"Rain", 0xA07E, 0xC1, 0, 0, 2, MODE_COLORS_RANDOM, MODE_DIRECTION_DOWN, 3, 5, 4},
        {"Spiral", 0xAB87, 0x03, 0, 0, 0, MODE_COLORS_NONE, MODE_DIRECTION_RIGHT, 3, 5, 4},
        {"WaterColor", 0x0022, 0x01, 0, 0, 1, MODE_COLORS_NONE, 0, 3, 5, 4},
        {"TypeKey", 0xB1F9, 0xC1, 0, 0, 2, MODE_COLORS_RANDOM, 0, 3, 5, 4},
        {"TypeRipple", 0x09A2, 0xC1, 0, 0, 2, MODE_COLORS_RANDOM, 0, 3, 5, 4},
        {"Visor", 0x90C0, 0xC1, 0, 0, 2, MODE_COLORS_RANDOM, MODE_DIRECTION_RIGHT, 3, 5, 4},
    };
    // A copy, so that the entry changed below does not alter the adapter's own modes.
    std::vector<mode> modes = dev->modes;
    ASSERT_EQ(modes.size(), std::size(rows));
    ASSERT_EQ(modes[8].colors.size(), 1u);
    EXPECT_EQ(modes[8].colors[0], 0xFFFFFFu) << "WaterColor carries white";
    // The white is checked on its own just above and then cleared, so that this mode can go
    // through the same row comparison as the others.
    modes[8].colors[0] = 0;
    ExpectModeRows(modes, rows);

    ASSERT_EQ(dev->zones.size(), 1u);
    const zone& z = dev->zones[0];
    EXPECT_EQ(z.name, "Keyboard");
    EXPECT_EQ(z.type, ZONE_TYPE_MATRIX);
    EXPECT_EQ(z.leds_count, 111u);
    EXPECT_EQ(z.leds_min, 111u);
    EXPECT_EQ(z.leds_max, 111u);
    // Six rows of 24 columns holding LED indexes, with a dot where there is no key. The second
    // column of the first row is 6, which is Escape in KEYS.
    const char* const matrix[] = {
        "0 6 . 15 21 26 31 . 37 43 47 52 . 60 66 72 78 81 85 90 . . . .",
        "1 7 12 16 22 27 32 36 38 44 48 53 . 61 67 73 . 82 86 91 94 99 103 108",
        "2 8 . 17 23 28 33 . 39 45 49 54 57 62 68 74 79 83 87 92 95 100 104 109",
        "3 9 . 18 24 29 34 . 40 46 50 55 58 63 69 75 . . . . 96 101 105 .",
        "4 10 13 19 25 30 35 . 41 . 51 56 59 64 70 76 . . 88 . 97 102 106 110",
        "5 11 14 20 . . . . 42 . . . . 65 71 77 80 84 89 93 98 . 107 .",
    };
    ExpectMatrixRows(z.matrix_map, matrix, 24);
    std::vector<std::pair<std::string, uint32_t>> names;
    for(const KeyAt& k : KEYS)
    {
        names.emplace_back(k.name, 0);
    }
    // Compares names and order with KEYS, and the value of each LED with 0.
    EXPECT_EQ(LEDNamesAndValues(dev->leds), names);
}

// Gives the LEDs counting colours, so that a key written to another key's offset, or to the wrong
// plane, shows up in the frame.
TEST_F(CorsairK55RGBPROXTTest, EveryKeyWritesItsOwnPlaneOffset)
{
    Make();
    SetDistinctColors(*dev);
    FakeHid::ClearReports();
    dev->UpdateLEDs();
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    std::vector<std::vector<uint8_t>> w = Writes();
    ASSERT_EQ(w.size(), 7u);
    // Three planes of 137 bytes each, 411 in all. Starting from zero also checks the offsets
    // without a key.
    std::vector<uint8_t> expected(411, 0);
    for(size_t i = 0; i < std::size(KEYS); i++)
    {
        // LED i has the colour 3i+1, 3i+2, 3i+3, cut to a byte. LED 0 puts 1, 2 and 3 at 127, 264
        // and 401, and from LED 85 on the values wrap, starting with 0, 1, 2.
        expected[KEYS[i].offset]           = static_cast<uint8_t>(3 * i + 1);
        expected[137 + KEYS[i].offset]     = static_cast<uint8_t>(3 * i + 2);
        expected[2 * 137 + KEYS[i].offset] = static_cast<uint8_t>(3 * i + 3);
    }
    size_t reports = 0;
    EXPECT_EQ(Reassemble(w, 0, 12, &reports), expected);
    EXPECT_EQ(reports, 7u);
}

// Detects the adapter directly, because Make() clears the very traffic that is checked here.
TEST_F(CorsairK55RGBPROXTTest, ConstructionEntersSoftwareModeAndSendsAFirstFrame)
{
    dev = DetectOnFake(DetectCorsairK55RGBPROXTControllers, Device(), NAME);
    ASSERT_NE(dev, nullptr);
    ASSERT_TRUE(WaitForFrames(1));
    std::vector<std::string> traffic = HidTraffic(PATH);
    // Three reports for the software mode and seven for one frame.
    ASSERT_EQ(traffic.size(), 10u);
    EXPECT_EQ(std::vector<std::string>(traffic.begin(), traffic.begin() + 3), SOFTWARE_MODE);
    // The first frame is black, so only its command and the length 0x019B are left in the text
    // once the closing zeros are dropped.
    EXPECT_EQ(traffic[3], "output 00 08 06 00 9b 01 /65");
}

// Lights one key at a time and checks the report headers as well as the position of its three
// colour bytes.
TEST_F(CorsairK55RGBPROXTTest, FrameIsThreePlanesInSevenReports)
{
    struct Case
    {
        uint32_t led;
        size_t   position;
    } cases[] = {{18, 0}, {6, 37}, {5, 132}, {110, 84}, {13, 96}};
    Make();
    for(const Case& c : cases)
    {
        SCOPED_TRACE("LED " + std::to_string(c.led));
        // Clears the key lit by the case before, since the adapter is kept through the loop.
        dev->SetAllColors(0);
        dev->SetColor(c.led, ToRGBColor(0x11, 0x22, 0x33));
        FakeHid::ClearReports();
        dev->UpdateLEDs();
        ASSERT_TRUE(WaitForDeviceIdle(*dev));
        std::vector<std::vector<uint8_t>> w = Writes();
        ASSERT_EQ(w.size(), 7u);
        EXPECT_EQ(Hex(std::vector<uint8_t>(w[0].begin(), w[0].begin() + 12)), "00 08 06 00 9b 01 00 00 00 00 00 00");
        for(size_t i = 1; i < 7; i++)
        {
            EXPECT_EQ(Hex(std::vector<uint8_t>(w[i].begin(), w[i].begin() + 4)), "00 08 07 00");
        }
        // The first report carries 53 bytes and the next five 61 each, 358 together. The last one
        // brings the remaining 53, in bytes 4 to 56, and must be zero from 57 on.
        EXPECT_EQ(std::vector<uint8_t>(w[6].begin() + 57, w[6].end()), std::vector<uint8_t>(8, 0))
            << "8 bytes past the frame";
        size_t               reports = 0;
        std::vector<uint8_t> frame   = Reassemble(w, 0, 12, &reports);
        EXPECT_EQ(reports, 7u);
        std::vector<uint8_t> expected(411, 0);
        expected[c.position]           = 0x11;
        expected[137 + c.position]     = 0x22;
        expected[2 * 137 + c.position] = 0x33;
        EXPECT_EQ(frame, expected);
    }
}

// Selects effects with different settings and checks the order of the ten reports and the record
// inside them.
TEST_F(CorsairK55RGBPROXTTest, EffectRecords)
{
    // Returns a setup step that switches the mode to its own colours and then fills them in. The
    // list is captured by value because the step runs long after this call has returned.
    auto colours = [](std::vector<rgb_color> list) {
        return [list](RGBController& d, uint32_t m) {
            d.SetModeColorMode(m, MODE_COLORS_MODE_SPECIFIC);
            for(uint32_t i = 0; i < list.size(); i++)
            {
                d.SetModeColor(m, i, list[i]);
            }
        };
    };
    auto direction = [](uint32_t dir) { return [dir](RGBController& d, uint32_t m) { d.SetModeDirection(m, dir); }; };
    struct Case
    {
        const char*                                   mode;
        std::function<void(RGBController&, uint32_t)> setup;
        // The mode value comes first, low byte first, then a byte for the colour choice (01 for
        // own colours, 02 for random ones), the speed, the direction, a zero and the number of
        // colours. Each colour follows as ff, blue, green, red, so 11 22 33 is sent as ff 33 22
        // 11. Direction bytes depend on the mode: right is 04 for a wave and 06 for Spiral.
        std::string                                   head;    // the record before its key ids
    } cases[] = {
        {"ColorPulse", nullptr, "4f ad 02 04 00 00 00"},
        {"Static", colours({ToRGBColor(0x11, 0x22, 0x33)}), "7e 20 01 00 00 00 01 ff 33 22 11"},
        {"WaterColor", nullptr, "22 00 03 04 00 00 01 ff ff ff ff"},
        {"RainbowWave", nullptr, "4c b9 00 04 04 00 00"},
        {"ColorWave", direction(MODE_DIRECTION_UP), "ff 7b 02 04 02 00 00"},
        {"ColorWave", colours({ToRGBColor(1, 2, 3), ToRGBColor(4, 5, 6)}),
         "ff 7b 01 04 04 00 02 ff 03 02 01 ff 06 05 04"},
        {"Spiral", nullptr, "87 ab 00 04 06 00 00"},
        {"Spiral", direction(MODE_DIRECTION_LEFT), "87 ab 00 04 07 00 00"},
        {"Rain", nullptr, "7e a0 02 04 01 00 00"},
        {"Visor", direction(MODE_DIRECTION_LEFT), "c0 90 02 04 04 00 00"},    // it takes no direction
        {"TypeKey", [](RGBController& d, uint32_t m) { d.SetModeSpeed(m, 5); }, "f9 b1 02 05 00 00 00"},
        {"TypeRipple", nullptr, "a2 09 02 04 00 00 00"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.mode) + " " + c.head);
        // A new adapter for each case, because settings such as ColorWave's direction would
        // otherwise carry over to the next case of that mode.
        Make();
        std::vector<std::string>          traffic = Select(c.mode, c.setup);
        std::vector<std::vector<uint8_t>> w       = Writes();
        // Three reports enter software mode, two prepare the write, three carry the record, one
        // follows it and the last switches to hardware mode.
        ASSERT_EQ(w.size(), 10u);
        EXPECT_EQ(std::vector<std::string>(traffic.begin(), traffic.begin() + 3), SOFTWARE_MODE);
        EXPECT_EQ(traffic[3], "output 00 08 0d 01 61 6d /65");
        EXPECT_EQ(traffic[4], "output 00 08 09 01 /65");
        EXPECT_EQ(traffic[8], "output 00 08 05 01 01 /65");
        EXPECT_EQ(traffic[9], "output 00 00 01 03 00 01 /65") << "hardware mode";
        EXPECT_EQ(Hex(std::vector<uint8_t>(w[5].begin(), w[5].begin() + 4)), "00 08 06 01");
        size_t               reports = 0;
        std::vector<uint8_t> record  = Reassemble(w, 5, 8, &reports);
        // The first report has room for 57 bytes and the next for 61, 118 together. The shortest
        // record has 7 + 113 = 120 bytes, so a third is needed even there.
        EXPECT_EQ(reports, 3u);
        std::vector<uint8_t> expected = Bytes(c.head);
        expected.insert(expected.end(), KEY_IDS.begin(), KEY_IDS.end());
        EXPECT_EQ(Hex(record), Hex(expected));
    }
}

// Checks the exact cut between reports. After the 8 header bytes and a 7-byte record head, 50 of
// the 113 key ids fit in the first report, then 61, and 2 are left.
TEST_F(CorsairK55RGBPROXTTest, RandomColoursSplitTheKeyIdsFiftySixtyOneTwo)
{
    Make();
    std::vector<std::string> traffic = Select("ColorShift");
    ASSERT_EQ(traffic.size(), 10u);
    EXPECT_EQ(traffic[5], "output 00 08 06 01 78 00 00 00 fa a5 02 04 00 00 00 "
                              + Hex(std::vector<uint8_t>(KEY_IDS.begin(), KEY_IDS.begin() + 50)) + " /65");
    EXPECT_EQ(traffic[6], "output 00 08 07 01 " + Hex(std::vector<uint8_t>(KEY_IDS.begin() + 50, KEY_IDS.begin() + 111))
                              + " /65");
    EXPECT_EQ(traffic[7], "output 00 08 07 01 52 6d /65") << "key ids 111 and 112";
}

TEST_F(CorsairK55RGBPROXTTest, DirectSendsOnlyTheSoftwareModeReports)
{
    Make();
    // Leaves Direct first, so that the next selection is a real change of mode.
    Select("Rain");
    EXPECT_EQ(Select("Direct"), SOFTWARE_MODE);
}

// The keep-alive resends the frame after 50 s without a full LED update in
// "Direct"; zone and single-LED updates do not count.
TEST_F(CorsairK55RGBPROXTTest, KeepAliveAfterFiftySecondsIdleInDirect)
{
    auto leds   = [](RGBController& d) { d.UpdateLEDs(); };
    auto zone   = [](RGBController& d) { d.UpdateZoneLEDs(0); };
    auto single = [](RGBController& d) { d.UpdateSingleLED(5); };
    // Mode 1 is Static, an effect, whose reports are not counted as frames.
    auto stat   = [](RGBController& d) { d.SetActiveMode(1); };
    struct Case
    {
        const char*                         what;
        std::function<void(RGBController&)> act;    // after 10 intervals (30 s)
        // Intervals last 3 s, so 51 s is the first check past the limit of 50 s. An update sent at
        // 30 s adds a frame itself, which is why the zone and single LED cases start at 1. After a
        // full update the limit falls at 80 s and the resend at 81 s. Without one, the resend at
        // 51 s is followed by none before 101 s.
        size_t                              at_48s, at_51s, at_81s;    // frames sent by then
    } cases[] = {
        {"no update", nullptr, 0, 1, 1},
        {"zone update: no postponement", zone, 1, 2, 2},
        {"single LED update: no postponement", single, 1, 2, 2},
        {"full update: idle from 30 s", leds, 1, 1, 2},
        {"another mode: nothing", stat, 0, 0, 0},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Make();
        ASSERT_NO_FATAL_FAILURE(Intervals(10));
        if(c.act)
        {
            c.act(*dev);
            ASSERT_TRUE(WaitForDeviceIdle(*dev));
        }
        // Brings the time to 48 s, the last check before the limit.
        ASSERT_NO_FATAL_FAILURE(Intervals(6));
        EXPECT_EQ(Frames(), c.at_48s) << "48 s";
        ASSERT_NO_FATAL_FAILURE(Intervals(1));
        EXPECT_EQ(Frames(), c.at_51s) << "51 s";
        ASSERT_NO_FATAL_FAILURE(Intervals(10));
        EXPECT_EQ(Frames(), c.at_81s) << "81 s";
    }
}

// The resend goes through the update thread under the device mutex, never
// from the keep-alive's own thread.
TEST_F(CorsairK55RGBPROXTTest, KeepAliveWaitsForTheDeviceMutex)
{
    Make();
    {
        // Stands in for a hook that is still running. The block ends before the waits below,
        // because the resend can go out only after the mutex is released.
        std::lock_guard<std::mutex> hook_running(dev->device_mutex);
        // Seventeen intervals make 51 s, enough for one resend. Intervals() is not used because it
        // also waits for an idle device, which the held-back resend would prevent.
        for(int i = 0; i < 17; i++)
        {
            clock.Advance(RGBController_CorsairK55RGBPROXT::KEEPALIVE_INTERVAL);
            // The keep-alive must reach its next pause although the mutex is taken, which shows
            // that it only asks for the resend and does not wait for it.
            ASSERT_TRUE(clock.WaitForPause(RGBController_CorsairK55RGBPROXT::KEEPALIVE_INTERVAL));
        }
        // Real time for the update thread, so that a frame sent in spite of the mutex would be
        // seen.
        std::this_thread::sleep_for(20ms);
        EXPECT_EQ(Frames(), 0u) << "sent while another hook held the device";
    }
    ASSERT_TRUE(WaitForFrames(1));
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    // Seven reports are one frame: the waiting request is carried out once.
    EXPECT_EQ(Writes().size(), 7u);
}

// The keep-alive and the device model's updates together (run under the
// sanitizers): every frame goes out whole, never mixed with another.
TEST(CorsairK55RGBPROXTKeepAlive, ResendsAndUpdatesNeverInterleave)
{
    FakeClock clock;    // the keep-alive's pauses run out at once
    std::unique_ptr<RGBController> dev = DetectOnFake(DetectCorsairK55RGBPROXTControllers, Device(), NAME);
    ASSERT_NE(dev, nullptr);
    ASSERT_TRUE(WaitForFrames(1));
    FakeHid::ClearReports();
    // Each round sets a new colour and sends it with a zone or a single LED update. Neither kind
    // postpones the keep-alive, so resends keep falling in between. The LED index stays below 60
    // and so within the 111 keys.
    const int updates = 60;
    for(int i = 0; i < updates; i++)
    {
        dev->SetAllColors(ToRGBColor(i, 0, 0));
        if(i % 2 == 0)
        {
            dev->UpdateZoneLEDs(0);
        }
        else
        {
            dev->UpdateSingleLED(static_cast<uint32_t>(i));
        }
        // Leaves some real time in which resends can come between two updates.
        std::this_thread::sleep_for(3ms);
    }
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    // Deleted before the reports are read, so that the keep-alive has stopped and no frame is
    // still half sent.
    dev.reset();

    std::string ops;
    for(const std::vector<uint8_t>& w : Writes())
    {
        // Writes one letter per report, f for a frame start, c for a continuation and x for
        // anything else, so that a mixed-up order can be read directly in the failure message.
        ops += StartsWith(w, {0x00, 0x08, 0x06, 0x00}) ? 'f' : StartsWith(w, {0x00, 0x08, 0x07, 0x00}) ? 'c' : 'x';
    }
    // Whole frames only, so a cut-off frame or a stray report fails here before the frames are
    // looked at one by one.
    ASSERT_EQ(ops.size() % 7, 0u) << ops;
    for(size_t at = 0; at < ops.size(); at += 7)
    {
        // Two interleaved frames would show as a second f before the first has its six
        // continuations.
        ASSERT_EQ(ops.substr(at, 7), "fcccccc") << "frame " << at / 7 << " in " << ops;
    }
    // The updates account for at most 60 frames, so more than that proves the keep-alive took
    // part. Without this check the test could pass with nothing to collide.
    EXPECT_GT(ops.size() / 7, static_cast<size_t>(updates)) << "the keep-alive resent in between";
    FakeHid::Reset();
}
