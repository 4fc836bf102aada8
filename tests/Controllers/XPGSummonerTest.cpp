#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "HexBytes.h"
#include "ModeRows.h"

#include "Controllers/XPGSummonerController/XPGSummonerControllerDetect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace
{
const FakeHid::VirtualDevice KEYBOARD = HidRecord("/dev/hidraw9", 0x125F, 0x9418, 2, 0xFF01, 0x01);
const char* const            NAME     = "XPG Summoner Gaming Keyboard";

// The keys in LED order: name, row, column and image slot.
const struct
{
    const char* name;
    uint32_t    row, column, slot;
} KEYS[] = {
    {"Key: Escape", 0, 0, 11}, {"Key: F1", 0, 2, 22}, {"Key: F2", 0, 3, 30}, {"Key: F3", 0, 4, 25},
    {"Key: F4", 0, 5, 27}, {"Key: F5", 0, 6, 7}, {"Key: F6", 0, 7, 51}, {"Key: F7", 0, 8, 57},
    {"Key: F8", 0, 9, 62}, {"Key: F9", 0, 10, 86}, {"Key: F10", 0, 11, 87}, {"Key: F11", 0, 12, 83},
    {"Key: F12", 0, 13, 85}, {"Key: Print Screen", 0, 14, 79}, {"Key: Scroll Lock", 0, 15, 72}, {"Key: Pause/Break", 0, 16, 0},
    {"Key: `", 1, 0, 14}, {"Key: 1", 1, 1, 15}, {"Key: 2", 1, 2, 23}, {"Key: 3", 1, 3, 31},
    {"Key: 4", 1, 4, 39}, {"Key: 5", 1, 5, 38}, {"Key: 6", 1, 6, 46}, {"Key: 7", 1, 7, 47},
    {"Key: 8", 1, 8, 55}, {"Key: 9", 1, 9, 63}, {"Key: 0", 1, 10, 71}, {"Key: -", 1, 11, 70},
    {"Key: =", 1, 12, 54}, {"Key: Backspace", 1, 13, 81}, {"Key: Insert", 1, 14, 102}, {"Key: Home", 1, 15, 118},
    {"Key: Page Up", 1, 16, 110}, {"Key: Num Lock", 1, 17, 92}, {"Key: Number Pad /", 1, 18, 100}, {"Key: Number Pad *", 1, 19, 108},
    {"Key: Number Pad -", 1, 20, 109}, {"Key: Tab", 2, 0, 9}, {"Key: Q", 2, 1, 8}, {"Key: W", 2, 2, 16},
    {"Key: E", 2, 3, 24}, {"Key: R", 2, 4, 32}, {"Key: T", 2, 5, 33}, {"Key: Y", 2, 6, 41},
    {"Key: U", 2, 7, 40}, {"Key: I", 2, 8, 48}, {"Key: O", 2, 9, 56}, {"Key: P", 2, 10, 64},
    {"Key: [", 2, 11, 65}, {"Key: ]", 2, 12, 49}, {"Key: \\ (ANSI)", 2, 13, 82}, {"Key: Delete", 2, 14, 94},
    {"Key: End", 2, 15, 119}, {"Key: Page Down", 2, 16, 111}, {"Key: Number Pad 7", 2, 17, 88}, {"Key: Number Pad 8", 2, 18, 96},
    {"Key: Number Pad 9", 2, 19, 104}, {"Key: Number Pad +", 2, 20, 112}, {"Key: Caps Lock", 3, 0, 17}, {"Key: A", 3, 1, 10},
    {"Key: S", 3, 2, 18}, {"Key: D", 3, 3, 26}, {"Key: F", 3, 4, 34}, {"Key: G", 3, 5, 35},
    {"Key: H", 3, 6, 43}, {"Key: J", 3, 7, 42}, {"Key: K", 3, 8, 50}, {"Key: L", 3, 9, 58},
    {"Key: ;", 3, 10, 66}, {"Key: '", 3, 11, 67}, {"Key: Enter (ISO)", 3, 13, 84}, {"Key: Number Pad 4", 3, 17, 89},
    {"Key: Number Pad 5", 3, 18, 97}, {"Key: Number Pad 6", 3, 19, 105}, {"Key: Left Shift", 4, 0, 121}, {"Key: Z", 4, 2, 12},
    {"Key: X", 4, 3, 20}, {"Key: C", 4, 4, 28}, {"Key: V", 4, 5, 36}, {"Key: B", 4, 6, 37},
    {"Key: N", 4, 7, 45}, {"Key: M", 4, 8, 44}, {"Key: ,", 4, 9, 52}, {"Key: .", 4, 10, 60},
    {"Key: /", 4, 11, 69}, {"Key: Right Shift", 4, 12, 122}, {"Key: Up Arrow", 4, 15, 115}, {"Key: Number Pad 1", 4, 17, 90},
    {"Key: Number Pad 2", 4, 18, 98}, {"Key: Number Pad 3", 4, 19, 106}, {"Key: Number Pad Enter", 4, 20, 114}, {"Key: Left Control", 5, 0, 6},
    {"Key: Left Windows", 5, 1, 124}, {"Key: Left Alt", 5, 2, 75}, {"Key: Space", 5, 6, 91}, {"Key: Right Alt", 5, 10, 77},
    {"Key: Right Fn", 5, 11, 125}, {"Key: Menu", 5, 12, 61}, {"Key: Right Control", 5, 13, 4}, {"Key: Left Arrow", 5, 14, 117},
    {"Key: Down Arrow", 5, 15, 93}, {"Key: Right Arrow", 5, 16, 101}, {"Key: Number Pad 0", 5, 17, 99}, {"Key: Number Pad .", 5, 19, 107},
};

// The two colour reports an update sends, whole.
std::vector<std::vector<uint8_t>> UpdateReports(RGBController& d, const std::function<void(RGBController&)>& act)
{
    FakeHid::ClearReports();
    act(d);
    EXPECT_TRUE(WaitForDeviceIdle(d));
    return OutputReports(KEYBOARD.path);
}

class XPGSummonerDetectionTest : public HIDFamilyDetectionTest<&DetectXPGSummonerControllers>
{
};
}

TEST(XPGSummonerTest, SlotImageReports)
{
    std::unique_ptr<RGBController> d = DetectOnFake(DetectXPGSummonerControllers, KEYBOARD, NAME);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(HidTraffic(KEYBOARD.path), std::vector<std::string>{"output 07 ea /265"});

    struct Case
    {
        const char*                         what;
        std::function<void(RGBController&)> act;
        size_t                              report;
        size_t                              offset;
        std::string                         slot;
    };
    const auto set = [](uint32_t led, rgb_color c, std::function<void(RGBController&)> update) {
        return [=](RGBController& dev) {
            dev.SetAllColors(0);
            dev.SetColor(led, c);
            update(dev);
        };
    };
    const auto leds   = [](RGBController& dev) { dev.UpdateLEDs(); };
    const auto single = [](RGBController& dev) { dev.UpdateSingleLED(0); };
    const auto mode0  = [](RGBController& dev) { SelectMode(dev, 0); };
    const rgb_color red = ToRGBColor(0xFF, 0, 0);
    const Case cases[] = {
        {"Escape, slot 11", set(0, red, leds), 0, 50, "64 ff 00 00"},
        {"Pause/Break, slot 0", set(15, red, leds), 0, 6, "64 ff 00 00"},
        {"P, slot 64, opens report 1", set(47, red, leds), 1, 6, "64 ff 00 00"},
        {"Right Fn, slot 125", set(96, red, leds), 1, 250, "64 ff 00 00"},
        {"a black key is still lit", set(15, red, leds), 0, 50, "64 00 00 00"},
        {"an unused slot stays zero", set(15, red, leds), 0, 10, "00 00 00 00"},
        {"a mode update sends the image", set(0, ToRGBColor(0x12, 0x34, 0x56), mode0), 0, 50, "64 12 34 56"},
        {"a single-LED update sends it whole", set(96, ToRGBColor(0x12, 0x34, 0x56), single), 1, 250, "64 12 34 56"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::vector<std::vector<uint8_t>> reports = UpdateReports(*d, c.act);
        ASSERT_EQ(reports.size(), 2u);
        for(size_t i = 0; i < 2; i++)
        {
            ASSERT_EQ(reports[i].size(), 265u);
            EXPECT_EQ(Hex(reports[i].data(), 6), i == 0 ? "07 a3 08 00 00 00" : "07 a3 08 00 01 00");
        }
        EXPECT_EQ(Hex(&reports[c.report][c.offset], 4), c.slot);
    }
    d.reset();
    FakeHid::Reset();
}

TEST(XPGSummonerTest, AllKeysLightEveryListedSlot)
{
    std::unique_ptr<RGBController> d = DetectOnFake(DetectXPGSummonerControllers, KEYBOARD, NAME);
    ASSERT_NE(d, nullptr);
    FakeHid::ClearReports();
    d->SetAllColors(ToRGBColor(0xFF, 0, 0));
    d->UpdateLEDs();
    ASSERT_TRUE(WaitForDeviceIdle(*d));
    const std::vector<std::vector<uint8_t>> reports = OutputReports(KEYBOARD.path);
    ASSERT_EQ(reports.size(), 2u);
    std::vector<uint8_t> image(reports[0].begin() + 6, reports[0].begin() + 262);
    image.insert(image.end(), reports[1].begin() + 6, reports[1].begin() + 254);
    const std::set<size_t> unused = {1, 2, 3, 5, 13, 19, 21, 29, 53, 59, 68, 73, 74, 76, 78, 80, 95, 103, 113, 116, 120, 123};
    for(size_t s = 0; s < 126; s++)
    {
        SCOPED_TRACE(s);
        EXPECT_EQ(Hex(&image[s * 4], 4), unused.count(s) ? "00 00 00 00" : "64 ff 00 00");
    }
    EXPECT_TRUE(std::all_of(reports[1].begin() + 254, reports[1].end(), [](uint8_t b) { return b == 0; }));

    // LED i red i, green 0x80 + i, blue 0xFF - i, each in its own slot.
    std::vector<uint8_t> expected(504, 0);
    for(uint32_t i = 0; i < std::size(KEYS); i++)
    {
        d->SetColor(i, ToRGBColor(i, 0x80 + i, 0xFF - i));
        const std::vector<uint8_t> slot = {0x64, static_cast<uint8_t>(i), static_cast<uint8_t>(0x80 + i),
                                           static_cast<uint8_t>(0xFF - i)};
        std::copy(slot.begin(), slot.end(), expected.begin() + 4 * KEYS[i].slot);
    }
    const std::vector<std::vector<uint8_t>> own = UpdateReports(*d, [](RGBController& dev) { dev.UpdateLEDs(); });
    ASSERT_EQ(own.size(), 2u);
    std::vector<uint8_t> sent(own[0].begin() + 6, own[0].begin() + 262);
    sent.insert(sent.end(), own[1].begin() + 6, own[1].begin() + 254);
    EXPECT_EQ(Hex(sent), Hex(expected));
    d.reset();
    FakeHid::Reset();
}

TEST(XPGSummonerTest, AdapterAndLayout)
{
    std::unique_ptr<RGBController> d = DetectOnFake(DetectXPGSummonerControllers, KEYBOARD, NAME);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->name, NAME);
    EXPECT_EQ(d->vendor, "XPG");
    EXPECT_EQ(d->location, "HID: /dev/hidraw9");
    const ModeRow modes[] = {{"Direct", 1, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}};
    ASSERT_NO_FATAL_FAILURE(ExpectModeRows(d->modes, modes));
    ASSERT_EQ(d->zones.size(), 1u);
    const zone& z = d->zones[0];
    EXPECT_EQ(z.leds_count, 104u);
    ASSERT_EQ(z.matrix_map.height, 6u);
    ASSERT_EQ(z.matrix_map.width, 21u);
    EXPECT_EQ(z.matrix_map.map[3 * 21 + 13], 70u);
    EXPECT_EQ(z.matrix_map.map[3 * 21 + 12], 0xFFFFFFFFu);
    EXPECT_EQ(d->leds.at(70).name, "Key: Enter (ISO)");
    EXPECT_EQ(d->leds.at(70).value, 84u);
    EXPECT_EQ(d->leds.at(0).name, "Key: Escape");
    EXPECT_EQ(d->leds.at(103).name, "Key: Number Pad .");
    std::vector<uint32_t> matrix(6 * 21, 0xFFFFFFFF);
    ASSERT_EQ(d->leds.size(), std::size(KEYS));
    for(uint32_t i = 0; i < std::size(KEYS); i++)
    {
        matrix[KEYS[i].row * 21 + KEYS[i].column] = i;
        EXPECT_EQ(d->leds[i].name, KEYS[i].name) << i;
        EXPECT_EQ(d->leds[i].value, KEYS[i].slot) << KEYS[i].name;
    }
    EXPECT_EQ(z.matrix_map.map, matrix);
    d.reset();
    EXPECT_EQ(DetectOnFake(DetectXPGSummonerControllers, KEYBOARD, NAME, true), nullptr);
    FakeHid::Reset();
}

TEST_F(XPGSummonerDetectionTest, RegistrationFindsTheKeyboard)
{
    const HIDRegistration rows[] = {{NAME, 0x125F, 0x9418, 2, 0xFF01, 0x01}};
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));
    EXPECT_EQ(AddHIDDevicesFor(rows, 10), std::vector<std::string>{NAME});
    RunPass();
    ASSERT_EQ(ControllerNames(), std::vector<std::string>{NAME});
}
