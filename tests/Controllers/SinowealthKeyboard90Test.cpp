/*
 * Checks the 8-byte feature reports of the Sinowealth 90 keyboard, along with its modes, key names
 * and matrix. A test acts on the adapter, waits until the device is idle and compares the traffic
 * the fake recorded. Selecting an effect sends a start report and a mode report, whereas a colour
 * update sends those two, one report per key and a closing report. The key table in LED order and
 * the colours set up beforehand together determine the bytes expected for a key.
 */
#include "DeviceIdle.h"
#include "FakeClock.h"
#include "FakeHidapi.h"
#include "HexBytes.h"
#include "HidTraffic.h"
#include "IdentityRow.h"
#include "LogRecorder.h"
#include "ModeRows.h"

#include "Controllers/SinowealthController/SinowealthKeyboard90Controller/RGBController_SinowealthKeyboard90.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
const char* PATH = "/dev/hidraw51";

// Goes out ahead of the mode report, both on a mode change and at the start of a colour upload.
// The number after the slash is the report length; zero bytes at the end of a report are not
// printed.
const std::string MODE_START = "feature 0a 03 01 /8";
const std::string KEYS_END   = "feature 0a 0c 01 89 /8";

// Every key in LED order: its name and the key code its colour report carries.
const struct
{
    const char* name;
    uint8_t     code;
} KEYS[] = {
    {"Key: Escape", 0x01}, {"Key: F1", 0x03}, {"Key: F2", 0x04}, {"Key: F3", 0x05}, {"Key: F4", 0x06}, {"Key: F5", 0x07}, {"Key: F6", 0x08}, {"Key: F7", 0x09}, {"Key: F8", 0x0A}, {"Key: F9", 0x0B}, {"Key: F10", 0x0C}, {"Key: F11", 0x0D}, {"Key: F12", 0x0F}, {"Key: Print Screen", 0x10}, {"Key: Scroll Lock", 0x11}, {"Key: Pause/Break", 0x12},
    {"Key: `", 0x18}, {"Key: 1", 0x19}, {"Key: 2", 0x1A}, {"Key: 3", 0x1B}, {"Key: 4", 0x1C}, {"Key: 5", 0x1D}, {"Key: 6", 0x1E}, {"Key: 7", 0x1F}, {"Key: 8", 0x20}, {"Key: 9", 0x21}, {"Key: 0", 0x22}, {"Key: -", 0x23}, {"Key: =", 0x24}, {"Key: Backspace", 0x26}, {"Key: Insert", 0x27}, {"Key: Home", 0x28}, {"Key: Page Up", 0x29}, {"Key: Num Lock", 0x2A}, {"Key: Number Pad /", 0x2B}, {"Key: Number Pad *", 0x2C}, {"Key: Number Pad -", 0x2D},
    {"Key: Tab", 0x2F}, {"Key: Q", 0x30}, {"Key: W", 0x31}, {"Key: E", 0x32}, {"Key: R", 0x33}, {"Key: T", 0x34}, {"Key: Y", 0x35}, {"Key: U", 0x36}, {"Key: I", 0x37}, {"Key: O", 0x38}, {"Key: P", 0x39}, {"Key: [", 0x3A}, {"Key: ]", 0x3B}, {"Key: Delete", 0x3E}, {"Key: End", 0x3F}, {"Key: Page Down", 0x40}, {"Key: Number Pad 7", 0x41}, {"Key: Number Pad 8", 0x42}, {"Key: Number Pad 9", 0x43},
    {"Key: Caps Lock", 0x46}, {"Key: A", 0x47}, {"Key: S", 0x48}, {"Key: D", 0x49}, {"Key: F", 0x4A}, {"Key: G", 0x4B}, {"Key: H", 0x4C}, {"Key: J", 0x4D}, {"Key: K", 0x4E}, {"Key: L", 0x4F}, {"Key: ;", 0x50}, {"Key: '", 0x51}, {"Key: \\ (ANSI)", 0x52}, {"Key: Enter", 0x54}, {"Key: Number Pad 4", 0x58}, {"Key: Number Pad 5", 0x59}, {"Key: Number Pad 6", 0x5A}, {"Key: Number Pad +", 0x44},
    {"Key: Left Shift", 0x5D}, {"Key: Z", 0x5F}, {"Key: X", 0x60}, {"Key: C", 0x61}, {"Key: V", 0x62}, {"Key: B", 0x63}, {"Key: N", 0x64}, {"Key: M", 0x65}, {"Key: ,", 0x66}, {"Key: .", 0x67}, {"Key: /", 0x68}, {"Key: Right Shift", 0x6B}, {"Key: Up Arrow", 0x6D}, {"Key: Number Pad 1", 0x6F}, {"Key: Number Pad 2", 0x70}, {"Key: Number Pad 3", 0x71},
    {"Key: Left Control", 0x74}, {"Key: Left Windows", 0x75}, {"Key: Left Alt", 0x76}, {"Key: Space", 0x79}, {"Key: Right Alt", 0x7C}, {"Key: Right Fn", 0x7D}, {"Key: Menu", 0x7E}, {"Key: Right Control", 0x80}, {"Key: Left Arrow", 0x83}, {"Key: Down Arrow", 0x84}, {"Key: Right Arrow", 0x85}, {"Key: Number Pad 0", 0x86}, {"Key: Number Pad .", 0x88}, {"Key: Number Pad Enter", 0x72},
};

struct Keyboard90Test : ::testing::Test
{
    void SetUp() override
    {
        FakeHid::Reset();
        FakeHid::AddDevice({PATH, 0x258A, 0x0090, L"TH300"});
        // The adapter gets a controller on the fake's open handle. Colours are written to `colors`
        // alone here, so they reach the keyboard when a test triggers an update.
        dev = std::make_unique<RGBController_SinowealthKeyboard90>(
            new SinowealthKeyboard90Controller(hid_open_path(PATH), PATH, 0x0090, "Genesis Thor 300"));
        for(size_t i = 0; i < dev->colors.size(); i++)
        {
            // Every channel of every LED different: red i, green 0x80 + i, blue 0xFF - i.
            dev->colors[i] = ToRGBColor(static_cast<uint8_t>(i), static_cast<uint8_t>(0x80 + i), static_cast<uint8_t>(0xFF - i));
        }
    }
    void TearDown() override
    {
        dev.reset();
        FakeHid::Reset();
    }

    std::vector<std::string> After(const std::function<void(RGBController&)>& act)
    {
        // Clears first, so that the result holds just what `act` caused, and waits for idle
        // because reports can still be going out after `act` returns.
        FakeHid::ClearReports();
        act(*dev);
        EXPECT_TRUE(WaitForDeviceIdle(*dev));
        return HidTraffic(PATH);
    }

    int Index(const std::string& name)
    {
        // Modes are looked up by name because a value does not identify one: Static and Off both
        // have 16.
        for(size_t i = 0; i < dev->modes.size(); i++)
        {
            if(dev->modes[i].name == name)
            {
                return static_cast<int>(i);
            }
        }
        // Records a failure yet returns a valid index, so the caller can go on without reading
        // outside `modes`.
        ADD_FAILURE() << name;
        return 0;
    }

    // Declared before `dev`, so it is destroyed after the device.
    FakeClock                                           clock;
    std::unique_ptr<RGBController_SinowealthKeyboard90> dev;
};
}

TEST_F(Keyboard90Test, IdentityModesAndKeys)
{
    ExpectIdentity(*dev, {"Genesis Thor 300", "Sinowealth", "Generic Sinowealth Keyboard", "", "TH300",
                          std::string("HID: ") + PATH, DEVICE_TYPE_KEYBOARD});
    const uint32_t RANDOM = MODE_COLORS_RANDOM;
    const uint32_t NONE   = MODE_COLORS_NONE;
    // The 19 effects come in two kinds: 0x2D1 rows start with random colours and have 1, 1, 1 in
    // the middle columns, while 0x211 rows have no colour mode and zeros there. Off repeats
    // Static's value 16, because it is sent as Static at brightness 0.
    const ModeRow rows[] = {
        {"Breathing", 1, 0x2D1, 1, 1, 1, RANDOM, 0, 0, 4, 2},
        {"CCW Rotation", 9, 0x211, 0, 0, 0, NONE, 0, 0, 4, 2},
        {"CW Rotation", 6, 0x211, 0, 0, 0, NONE, 0, 0, 4, 2},
        {"Flowers Blossom", 3, 0x211, 0, 0, 0, NONE, 0, 0, 4, 2},
        {"Neon", 13, 0x2D1, 1, 1, 1, RANDOM, 0, 0, 4, 2},
        {"Prismo", 0, 0x211, 0, 0, 0, NONE, 0, 0, 4, 2},
        {"Rainbow Wave", 4, 0x211, 0, 0, 0, NONE, 0, 0, 4, 2},
        {"Raindrops", 17, 0x2D1, 1, 1, 1, RANDOM, 0, 0, 4, 2},
        {"Reactive", 8, 0x211, 0, 0, 0, NONE, 0, 0, 4, 2},
        {"Single Key Reactive", 15, 0x2D1, 1, 1, 1, RANDOM, 0, 0, 4, 2},
        {"Snake", 10, 0x2D1, 1, 1, 1, RANDOM, 0, 0, 4, 2},
        {"Stars Twinkling", 14, 0x2D1, 1, 1, 1, RANDOM, 0, 0, 4, 2},
        {"Static", 16, 0x2D1, 1, 1, 1, RANDOM, 0, 0, 4, 2},
        {"Tornado", 12, 0x2D1, 1, 1, 1, RANDOM, 0, 0, 4, 2},
        {"Wave 1", 2, 0x2D1, 1, 1, 1, RANDOM, 0, 0, 4, 2},
        {"Wave 2", 5, 0x211, 0, 0, 0, NONE, 0, 0, 4, 2},
        {"Wave 3", 7, 0x2D1, 1, 1, 1, RANDOM, 0, 0, 4, 2},
        {"Wave 4", 11, 0x2D1, 1, 1, 1, RANDOM, 0, 0, 4, 2},
        {"Wave 5", 18, 0x211, 0, 0, 0, NONE, 0, 0, 4, 2},
        {"Custom", 19, 0x230, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Off", 16, 0x200, 0, 0, 0, NONE, 0, 0, 0, 0},
    };
    ASSERT_NO_FATAL_FAILURE(ExpectModeRows(dev->modes, rows));
    // Nineteen effects and Custom range from 0 to 4 and start at 4. Off has no range, which gives
    // 21 entries to match the mode rows.
    std::vector<BrightnessRow> brightness(19, {0, 4, 4});
    brightness.push_back({0, 4, 4});
    brightness.push_back({0, 0, 0});
    ExpectModeBrightness(dev->modes, brightness);
    // Index 20 is Off, the last row, so the keyboard starts out in that mode.
    EXPECT_EQ(dev->GetActiveMode(), 20);

    ASSERT_EQ(dev->zones.size(), 1u);
    const zone& z = dev->zones[0];
    EXPECT_EQ(z.name, "Keyboard");
    EXPECT_EQ(z.type, ZONE_TYPE_MATRIX);
    EXPECT_EQ(z.leds_count, 104u);
    ASSERT_EQ(z.matrix_map.height, 6u);
    ASSERT_EQ(z.matrix_map.width, 23u);
    const uint32_t __ = 0xFFFFFFFF;
    // Six rows of 23 cells hold LED indices, and `__` marks a cell without a key. Number Pad +,
    // LED 73, ends the fourth row, and Number Pad Enter, LED 103, ends the last.
    const std::vector<uint32_t> matrix = {
        0,  __, 1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, __, 13, 14,  15,  __, __,  __, __,  __,
        16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, __, 30, 31,  32,  __, 33,  34, 35,  36,
        37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, __, __, 50, 51,  52,  __, 53,  54, 55,  __,
        56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, __, __, __,  __,  __, 70,  71, 72,  73,
        74, __, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84, __, 85, __, __, 86,  __,  __, 87,  88, 89,  __,
        90, 91, 92, __, __, __, 93, __, __, __, 94, 95, 96, 97, __, 98, 99, 100, __, 101, __, 102, 103,
    };
    EXPECT_EQ(z.matrix_map.map, matrix);

    // Stops the test on a size mismatch, since the loop indexes both lists by the same i.
    ASSERT_EQ(dev->leds.size(), std::size(KEYS));
    for(size_t i = 0; i < std::size(KEYS); i++)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(dev->leds[i].name, KEYS[i].name);
        // The LED's value is its key code, not its index: Print Screen is LED 13 and has 0x10.
        EXPECT_EQ(dev->leds[i].value, KEYS[i].code);
    }
}

TEST_F(Keyboard90Test, ModeReportsAndColourCodes)
{
    // A mode report reads 0a 0a, then mode value, brightness, speed and colour code. "0a 0a 10 04
    // 02 02" is Static (16) at brightness 4, speed 2, code 2 for blue. Colours are written with
    // blue in the high byte, so 0xFF0000 is blue and 0x0000FF is red.
    struct Case
    {
        const char*              what;
        const char*              mode;
        uint32_t                 color_mode;
        rgb_color                color;
        std::vector<std::string> traffic;
    } cases[] = {
        {"off: static at brightness 0", "Off", 0, 0, {MODE_START, "feature 0a 0a 10 00 00 07 /8"}},
        {"blue only", "Static", MODE_COLORS_MODE_SPECIFIC, 0xFF0000, {MODE_START, "feature 0a 0a 10 04 02 02 /8"}},
        {"red only", "Static", MODE_COLORS_MODE_SPECIFIC, 0x0000FF, {MODE_START, "feature 0a 0a 10 04 02 /8"}},
        {"grey: all three share a bit", "Static", MODE_COLORS_MODE_SPECIFIC, 0x808080,
         {MODE_START, "feature 0a 0a 10 04 02 06 /8"}},
        {"red and green share a bit", "Neon", MODE_COLORS_MODE_SPECIFIC, 0x00C0C0,
         {MODE_START, "feature 0a 0a 0d 04 02 03 /8"}},
        {"red and blue share a bit", "Neon", MODE_COLORS_MODE_SPECIFIC, 0x010001,
         {MODE_START, "feature 0a 0a 0d 04 02 04 /8"}},
        {"green and blue share a bit", "Neon", MODE_COLORS_MODE_SPECIFIC, 0x202000,
         {MODE_START, "feature 0a 0a 0d 04 02 05 /8"}},
        {"no two bytes share a bit: the first lit channel", "Static", MODE_COLORS_MODE_SPECIFIC, 0x804020,
         {MODE_START, "feature 0a 0a 10 04 02 /8"}},
        {"green alone", "Static", MODE_COLORS_MODE_SPECIFIC, 0x00FF00, {MODE_START, "feature 0a 0a 10 04 02 01 /8"}},
        {"black", "Static", MODE_COLORS_MODE_SPECIFIC, 0, {MODE_START, "feature 0a 0a 10 04 02 07 /8"}},
        {"random colours", "Static", MODE_COLORS_RANDOM, 0x0000FF, {MODE_START, "feature 0a 0a 10 04 02 07 /8"}},
        {"custom waits for the colours", "Custom", MODE_COLORS_PER_LED, 0, {}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(After([&](RGBController& d) {
                      int   index = Index(c.mode);
                      mode& m     = d.modes[index];
                      // The same device serves all the cases, so colour mode and colour are set
                      // again before the mode is selected.
                      m.color_mode = c.color_mode;
                      // Off and Custom have no mode colours, so there is no entry 0 to write.
                      if(!m.colors.empty())
                      {
                          m.colors[0] = c.color;
                      }
                      d.SetActiveMode(index);
                  }),
                  c.traffic);
    }
}

TEST_F(Keyboard90Test, ColourUploadIsOneReportPerKey)
{
    // The mode line is what differs between the cases; the key reports that follow it are the
    // same.
    struct Case
    {
        const char*              what;
        const char*              mode;
        uint32_t                 brightness, speed;
        std::string              mode_line;
    } cases[] = {
        {"custom", "Custom", 4, 0, "feature 0a 0a 13 04 02 07 /8"},
        {"another mode: its brightness, speed 2 and code 7", "Neon", 3, 0, "feature 0a 0a 0d 03 02 07 /8"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        int index = Index(c.mode);
        dev->modes[index].brightness = c.brightness;
        // Speed is 0 in both cases, yet the expected mode line has 02 there: the upload does not
        // use the mode's own speed, while brightness 3 does come through for Neon.
        dev->modes[index].speed      = c.speed;
        // The traffic of the mode change is discarded here, so the count below covers the colour
        // update alone.
        After([&](RGBController& d) { d.SetActiveMode(index); });
        std::vector<std::string> traffic = After([](RGBController& d) { d.UpdateLEDs(); });
        // One start report, one mode report, 104 keys and one closing report make 107. Key i is
        // therefore at index 2 + i and the closing report at 106.
        ASSERT_EQ(traffic.size(), 107u);
        EXPECT_EQ(traffic[0], MODE_START);
        EXPECT_EQ(traffic[1], c.mode_line);
        EXPECT_EQ(traffic[2], "feature 0a 0c 01 01 00 80 ff /8");      // Escape
        EXPECT_EQ(traffic[2 + 13], "feature 0a 0c 01 10 0d 8d f2 /8"); // Print Screen
        EXPECT_EQ(traffic[2 + 103], "feature 0a 0c 01 72 67 e7 98 /8"); // Number Pad Enter
        for(size_t i = 0; i < std::size(KEYS); i++)
        {
            // Seven of the eight bytes are listed; the last is zero and not printed. Blue is 0xFF
            // - i, no lower than 0x98 for i = 103, so no key line gets shorter because its colour
            // ends in zero.
            const std::vector<uint8_t> key = {0x0A, 0x0C, 0x01, KEYS[i].code, static_cast<uint8_t>(i),
                                              static_cast<uint8_t>(0x80 + i), static_cast<uint8_t>(0xFF - i)};
            EXPECT_EQ(traffic[2 + i], "feature " + Hex(key) + " /8") << KEYS[i].name;
        }
        EXPECT_EQ(traffic[106], KEYS_END);
    }
}

TEST_F(Keyboard90Test, ZoneAndSingleKeyUpdatesSendTheWholeUpload)
{
    // Even a single key, here the last LED, sends all 107 reports, beginning with Escape's colour.
    const std::function<void(RGBController&)> updates[] = {
        [](RGBController& d) { d.UpdateZoneLEDs(0); },
        [](RGBController& d) { d.UpdateSingleLED(103); },
    };
    for(const auto& update : updates)
    {
        std::vector<std::string> traffic = After(update);
        ASSERT_EQ(traffic.size(), 107u);
        EXPECT_EQ(traffic[2], "feature 0a 0c 01 01 00 80 ff /8");
        EXPECT_EQ(traffic.back(), KEYS_END);
    }
}

TEST_F(Keyboard90Test, AFailedReportIsDroppedWithoutALogLine)
{
    LogRecorder log;
    // The two failures hit the start report and the mode report, the first two sent.
    FakeHid::FailNext(PATH, FakeHid::Report::Feature, -1, 2);
    std::vector<std::string> traffic = After([](RGBController& d) { d.UpdateLEDs(); });
    // Refused reports are recorded too, so 107 entries mean that nothing was repeated and that the
    // upload went on to its closing report.
    EXPECT_EQ(traffic.size(), 107u);
    EXPECT_EQ(traffic.back(), KEYS_END);
    EXPECT_EQ(CountAtAnyLevel(log, "SinowealthKeyboard90"), 0u);
}
