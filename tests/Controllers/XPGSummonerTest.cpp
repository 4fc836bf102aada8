#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "HexBytes.h"

#include "Controllers/XPGSummonerController/XPGSummonerControllerDetect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace
{
const FakeHid::VirtualDevice KEYBOARD = HidRecord("/dev/hidraw9", 0x125F, 0x9418, 2, 0xFF01, 0x01);
const char* const            NAME     = "XPG Summoner Gaming Keyboard";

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
    ASSERT_EQ(d->modes.size(), 1u);
    EXPECT_EQ(d->modes[0].name, "Direct");
    EXPECT_EQ(d->modes[0].value, 1);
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
