/*
 * Runs the Edifier Halo Pixelbar detector against a fake HID device and compares the reports
 * written to it byte for byte. Detection turns the one device into two adapters, ambient light and
 * screen, which share a single open handle. DetectBoth builds the pair, and PrimedTraffic gets
 * past the first silent updates before a test's own action runs. The fake HID state is shared
 * between tests, so each adapter pair is released before the closing reset.
 */
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "LogRecorder.h"
#include "ModeRows.h"

#include "Controllers/EdifierHaloController/EdifierHaloControllerDetect.h"

#include <gtest/gtest.h>

namespace
{
const FakeHid::VirtualDevice BAR{.path = "/dev/hidraw24", .vendor_id = 0x2D99, .product_id = 0xA106,
                                 .usage_page = 0xFF14, .usage = 0x0001, .interface_number = 4};
const char* const            NAME = "Edifier Halo Pixelbar";

// Owns both adapters. Both pointers are null when detection did not return exactly two
// controllers, so tests check one of them before going on.
struct Pair
{
    std::unique_ptr<RGBController> ambient;
    std::unique_ptr<RGBController> screen;
};

Pair DetectBoth()
{
    FakeHid::Reset();
    FakeHid::AddDevice(BAR);
    hid_device_info     info  = FakeHid::InfoOf(BAR);
    DetectedControllers found = DetectEdifierHaloPixelbar(&info, NAME);
    // EXPECT is used because the ASSERT macros need a function that returns void. The explicit
    // size check that follows keeps found[0] and found[1] in range.
    EXPECT_EQ(found.size(), 2u);
    if(found.size() != 2)
    {
        TakeSingleAdapter(found);
        return {};
    }
    // The order comes from the detector: index 0 is the ambient light, index 1 the screen.
    // Ownership of the raw pointers moves to the pair here.
    return {std::unique_ptr<RGBController>(found[0]), std::unique_ptr<RGBController>(found[1])};
}

// Runs an action after the first LED and mode updates were swallowed.
std::vector<std::string> PrimedTraffic(RGBController& d, const std::function<void(RGBController&)>& act)
{
    // Neither the first LED update nor the first mode update may write a report, and the empty
    // traffic check confirms it. Callers clear the reports after detection, so what is returned at
    // the end was caused by act alone. Each wait lets the update finish before the traffic is
    // read.
    d.UpdateLEDs();
    EXPECT_TRUE(WaitForDeviceIdle(d));
    d.UpdateMode();
    EXPECT_TRUE(WaitForDeviceIdle(d));
    EXPECT_EQ(HidTraffic(BAR.path), std::vector<std::string>{});
    act(d);
    EXPECT_TRUE(WaitForDeviceIdle(d));
    return HidTraffic(BAR.path);
}

class EdifierHaloDetectionTest : public HIDFamilyDetectionTest<&DetectEdifierHaloPixelbar>
{
};
}

TEST(EdifierHaloTest, ScreenReports)
{
    struct Case
    {
        const char*                         what;
        std::function<void(RGBController&)> act;
        std::string                         report;
    };
    // The last byte of each report is the low byte of the sum from aa onwards, leaving out the
    // leading 2e. For the colour case aa+ec+ef+00+04+03+10+20+30 is 2ec in hex, so ec is expected.
    // The 00 04 is the length of what lies between it and the checksum: 03 10 20 30.
    const Case cases[] = {
        {"colour", [](RGBController& d) {
             d.SetColor(0, ToRGBColor(0x10, 0x20, 0x30));
             d.UpdateLEDs();
         },
         "output 2e aa ec ef 00 04 03 10 20 30 ec /64"},
        {"Clock 11 is clock 10 on page 0", [](RGBController& d) { SelectMode(d, 10); },
         "output 2e aa ec ef 00 09 01 00 00 00 00 01 00 0a ff 99 /64"},
        {"Spectrum is theme 8", [](RGBController& d) { SelectMode(d, ModeIndexOrFail(d, "Spectrum")); },
         "output 2e aa ec ef 00 09 02 00 00 00 00 01 08 ff ff 97 /64"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Pair p = DetectBoth();
        ASSERT_NE(p.screen, nullptr);
        // PrimedTraffic expects an empty record before it acts, so reports left from detection
        // must go first.
        FakeHid::ClearReports();
        EXPECT_EQ(PrimedTraffic(*p.screen, c.act), std::vector<std::string>{c.report});
    }
    FakeHid::Reset();
}

TEST(EdifierHaloTest, AmbientCodes)
{
    struct Case
    {
        const char* what;
        int         mode;
        uint32_t    brightness;
        uint32_t    speed;
        std::string effect;
    };
    // Brightness steps 1, 2 and 3 are sent as 0x14, 0x28 and 0x3c, which is 20 per step, and 0 is
    // sent like 3. Speed 15 goes out as 0x0a, the top of the 1 to 10 range, and speed 0 as 1. The
    // second effect byte is the mode's value, one more than its index: index 2 gives 03.
    const Case cases[] = {
        {"Static sends speed code 1", 2, 3, 0, "13 03 01 02 03 3c 01 61"},
        {"brightness 1, speed 15", 0, 1, 15, "13 01 01 02 03 14 0a 40"},
        {"brightness 2, speed 5", 1, 2, 5, "13 02 01 02 03 28 05 50"},
        {"brightness 0", 1, 0, 10, "13 02 01 02 03 3c 0a 69"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Pair p = DetectBoth();
        ASSERT_NE(p.ambient, nullptr);
        FakeHid::ClearReports();
        const std::vector<std::string> traffic = PrimedTraffic(*p.ambient, [&](RGBController& d) {
            d.SetColor(0, ToRGBColor(1, 2, 3));
            d.modes[c.mode].brightness = c.brightness;
            d.modes[c.mode].speed      = c.speed;
            SelectMode(d, c.mode);
        });
        // One mode change writes two reports in this order. The first is the same for every case;
        // only the second carries mode, colour, brightness and speed.
        EXPECT_EQ(traffic, (std::vector<std::string>{"output 2e aa ec 6b 00 07 00 00 00 00 01 ff ff 07 /64",
                                                     "output 2e aa ec 6b 00 07 " + c.effect + " /64"}));
    }
    FakeHid::Reset();
}

TEST(EdifierHaloTest, SharedControllerClosesAfterBothAdapters)
{
    // Both orders of destruction are tried, since either adapter may outlive the other. The handle
    // must stay open for the survivor and close with it.
    for(bool screen_first : {true, false})
    {
        SCOPED_TRACE(screen_first ? "screen first" : "ambient first");
        Pair p = DetectBoth();
        ASSERT_NE(p.ambient, nullptr);
        std::unique_ptr<RGBController>& first  = screen_first ? p.screen : p.ambient;
        std::unique_ptr<RGBController>& second = screen_first ? p.ambient : p.screen;
        first.reset();
        EXPECT_EQ(FakeHid::OpenHandles(BAR.path), 1);
        second->SetColor(0, ToRGBColor(1, 1, 1));
        // The first LED update writes nothing, so a second one is needed to show that the survivor
        // can still send.
        second->UpdateLEDs();
        ASSERT_TRUE(WaitForDeviceIdle(*second));
        second->UpdateLEDs();
        ASSERT_TRUE(WaitForDeviceIdle(*second));
        EXPECT_FALSE(HidTraffic(BAR.path).empty());
        second.reset();
        EXPECT_EQ(FakeHid::OpenHandles(BAR.path), 0);
    }
    FakeHid::Reset();
}

TEST_F(EdifierHaloDetectionTest, RegistrationBuildsTwoDevices)
{
    // The numbers repeat those in BAR: vendor, product, interface, usage page and usage. One
    // registration row is expected to yield two named controllers.
    const HIDRegistration rows[] = {{NAME, 0x2D99, 0xA106, 4, 0xFF14, 0x0001}};
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));
    AddHIDDevicesFor(rows, 20);
    RunPass();
    EXPECT_EQ(ControllerNames(), (std::vector<std::string>{"Edifier Halo Pixelbar - Light Effects",
                                                           "Edifier Halo Pixelbar - Pixel Display"}));
}

TEST(EdifierHaloTest, FailedWriteIsLoggedAndDropped)
{
    struct Case
    {
        int         result;
        const char* line;
    };
    const Case cases[] = {
        {-1, "[EdifierHaloController] Failed to write HID packet (-1/64 bytes)"},
        {10, "[EdifierHaloController] Failed to write HID packet (10/64 bytes)"},
    };
    // Both -1 and a short count of 10 are failures, because a write must report all 64 bytes.
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.result);
        Pair p = DetectBoth();
        ASSERT_NE(p.screen, nullptr);
        LogRecorder log;
        FakeHid::ClearReports();
        // Each failed write is logged, the second as well as the first.
        FakeHid::FailNext(BAR.path, FakeHid::Report::Write, c.result, 2);
        // PrimedTraffic's own updates write nothing, so the two prepared failures are left for the
        // two updates made here. Waiting between them gives each its own write.
        PrimedTraffic(*p.screen, [](RGBController& d) {
            d.UpdateLEDs();
            ASSERT_TRUE(WaitForDeviceIdle(d));
            d.UpdateLEDs();
        });
        EXPECT_EQ(log.Count(LL_ERROR, c.line), 2u);
        // Locals are destroyed in reverse order, so log would go before p. Clearing p here closes
        // the adapters while the recorder still exists.
        p = {};
    }
    FakeHid::Reset();
}

TEST(EdifierHaloTest, ModeTables)
{
    Pair p = DetectBoth();
    ASSERT_NE(p.ambient, nullptr);
    // name, value, flags, colours min/max/at start, colour mode, direction, speed min/max/value
    const ModeRow ambient[] = {
        {"Breathing", 1, 0x231, 0, 0, 0, MODE_COLORS_PER_LED, 0, 1, 10, 10},
        {"Rainbow", 2, 0x211, 0, 0, 0, MODE_COLORS_NONE, 0, 1, 10, 10},
        {"Static", 3, 0x230, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Glittering and colorful", 4, 0x211, 0, 0, 0, MODE_COLORS_NONE, 0, 1, 10, 10},
        {"Light-flow", 5, 0x211, 0, 0, 0, MODE_COLORS_NONE, 0, 1, 10, 10},
        {"Dynamic Shadows", 6, 0x211, 0, 0, 0, MODE_COLORS_NONE, 0, 1, 10, 10},
    };
    ASSERT_NO_FATAL_FAILURE(ExpectModeRows(p.ambient->modes, ambient));
    for(const mode& m : p.ambient->modes)
    {
        SCOPED_TRACE(m.name);
        EXPECT_EQ(m.brightness_min, 1u);
        EXPECT_EQ(m.brightness_max, 3u);
        EXPECT_EQ(m.brightness, 3u);
    }
    // Index 2 is Static, whose mode value is 3.
    EXPECT_EQ(p.ambient->active_mode, 2);

    std::vector<ModeRow> screen;
    const char* const    clocks[] = {"Clock 1", "Clock 2", "Clock 3", "Clock 4",  "Clock 5", "Clock 6",
                                     "Clock 7", "Clock 8", "Clock 9", "Clock 10", "Clock 11"};
    // Clock values start at 0 while the names start at 1, so "Clock 11" has value 10, the 0a seen
    // in its report.
    for(int i = 0; i < 11; i++)
    {
        screen.push_back({clocks[i], i, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0});
    }
    const char* const themes[] = {"Gaming", "Work", "Study", "Cats", "Dogs", "Buzzwords", "Cyberpunk", "Spectrum"};
    // Theme values keep the theme number in the high byte, clear of the clock values 0 to 10.
    // Spectrum is 0x800, and its report carries 08.
    const int         values[] = {0x100, 0x200, 0x300, 0x400, 0x500, 0x600, 0x700, 0x800};
    for(int i = 0; i < 8; i++)
    {
        screen.push_back({themes[i], values[i], 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0});
    }
    ASSERT_NO_FATAL_FAILURE(ExpectModeRows(p.screen->modes, screen));
    EXPECT_EQ(p.screen->active_mode, 0);
    // Unlike in the loops, p would live until the end of the test, so it is released by hand
    // before the fake is reset.
    p = {};
    FakeHid::Reset();
}
