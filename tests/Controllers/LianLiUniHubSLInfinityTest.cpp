#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "HidTrafficWaits.h"
#include "LianLiUniHubSLTestSupport.h"

#include "Controllers/LianLiUniHubSLInfinityController/LianLiUniHubSLInfinityController.h"
#include "Controllers/LianLiUniHubSLInfinityController/LianLiUniHubSLInfinityControllerDetect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
const char* PATH = "/dev/hidraw5";

constexpr uint16_t SL_INFINITY_PID = 0xA102;
constexpr uint16_t SL_V2_PID       = 0xA103;

const int CUSTOM = 0, STATIC = 1, RUNWAY = 7;

FakeHid::VirtualDevice Hub(uint16_t pid, const std::wstring& product = L"UNI HUB-SLINF-v1.0")
{
    return LianLiSLHub(PATH, pid, product, L"INF-77");
}

// Sizes the zones and colours every LED `color`.
void Fill(RGBController& d, const std::vector<int>& sizes, rgb_color color)
{
    for(size_t i = 0; i < sizes.size(); i++)
    {
        d.ResizeZone(static_cast<int>(i), sizes[i]);
    }
    d.SetAllColors(color);
}

class LianLiUniHubSLInfinityTest : public LianLiSLHubTest
{
};
}

TEST_F(LianLiUniHubSLInfinityTest, IdentityAndModes)
{
    struct Case
    {
        FamilyDetect detect;
        uint16_t     pid;
        const char*  description;
        uint32_t     custom_brightness;
    } cases[] = {
        {DetectLianLiUniHubSLInfinityControllers, SL_INFINITY_PID, "Lian Li Uni Hub - SL Infinity", 37},
        {DetectLianLiUniHubSLV2Controllers, SL_V2_PID, "Lian Li Uni Hub - SL V2", 50},
    };
    struct Row
    {
        const char* name;
        int32_t     value;
        uint32_t    flags;
        uint32_t    colors;
    } rows[] = {
        {"Custom", 1, 0x30, 0},         {"Static", 1, 0x50, 6},             {"Breathing", 2, 0x51, 6},
        {"Spectrum Cycle", 4, 0x11, 0}, {"Rainbow Wave", 5, 0x13, 0},       {"Staggered", 24, 0x51, 2},
        {"Tide", 26, 0x51, 2},          {"Runway", 28, 0x51, 2},            {"Mixing", 30, 0x51, 2},
        {"Stack", 32, 0x53, 1},         {"Stack Multi Color", 33, 0x13, 1}, {"Neon", 34, 0x11, 0},
        {"ColorCycle", 35, 0x53, 3},    {"Meteor", 36, 0x51, 2},            {"Voice", 38, 0x11, 0},
        {"Groove", 39, 0x53, 1},        {"Render", 40, 0x53, 4},            {"Tunnel", 41, 0x53, 4},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.description);
        std::unique_ptr<RGBController> dev = DetectOnFake(c.detect, Hub(c.pid), "Registered Name");
        ASSERT_NE(dev, nullptr);
        EXPECT_EQ(dev->GetName(), "Registered Name");
        EXPECT_EQ(dev->GetVendor(), "Lian Li");
        EXPECT_EQ(dev->GetDescription(), c.description);
        EXPECT_EQ(dev->GetSerial(), "INF-77");
        EXPECT_EQ(dev->GetLocation(), std::string("HID: ") + PATH);
        EXPECT_EQ(dev->GetDeviceType(), DEVICE_TYPE_COOLER);
        EXPECT_EQ(dev->active_mode, CUSTOM);
        ASSERT_EQ(dev->modes.size(), std::size(rows));
        for(size_t i = 0; i < std::size(rows); i++)
        {
            const mode& m = dev->modes[i];
            SCOPED_TRACE(rows[i].name);
            EXPECT_EQ(m.name, rows[i].name);
            EXPECT_EQ(m.value, rows[i].value);
            EXPECT_EQ(m.flags, rows[i].flags);
            EXPECT_EQ(m.colors_min, 0u);
            EXPECT_EQ(m.colors_max, rows[i].colors);
            EXPECT_EQ(m.colors, std::vector<rgb_color>(rows[i].colors, 0));
            bool speed = m.flags & MODE_FLAG_HAS_SPEED;
            EXPECT_EQ(m.speed_max, speed ? 4u : 0u);
            EXPECT_EQ(m.speed, speed ? 2u : 0u);
            EXPECT_EQ(m.brightness_max, i == 0 ? 50u : 4u);
            EXPECT_EQ(m.brightness, i == 0 ? c.custom_brightness : 4u);
        }
    }
}

TEST_F(LianLiUniHubSLInfinityTest, FirmwareVersionText)
{
    const std::pair<const wchar_t*, const char*> cases[] = {
        {L"UNI-HUB-SLINF-v1.05", "v1.0"},    // after the last '-', four characters
        {L"v2", "v2"},                      // no '-': the whole text
        {L"HUB-", ""},
    };
    for(const auto& [product, version] : cases)
    {
        std::unique_ptr<RGBController> dev =
            DetectOnFake(DetectLianLiUniHubSLInfinityControllers, Hub(SL_INFINITY_PID, product), "hub");
        ASSERT_NE(dev, nullptr);
        EXPECT_EQ(dev->GetVersion(), version);
    }
    EXPECT_EQ(DetectOnFake(DetectLianLiUniHubSLInfinityControllers, Hub(SL_INFINITY_PID), "hub", true), nullptr);
}

// The same actions on both hubs: the SL V2 sends the fan count, and 353-byte
// fan-count and effect reports, where the SL Infinity sends 0x04 and 65 bytes.
TEST_F(LianLiUniHubSLInfinityTest, AdapterTraffic)
{
    const std::string GREY_LIMITED   = "99 99 99";    // 200 each: 600 in all, cut to 460
    const std::string RUNWAY_PATTERN = RepeatBytes(5, "ff 00 00 00 00 ff 00 00 00 00 00 00") + " ff 00 00 00 00 ff";
    struct Case
    {
        const char*                         what;
        std::function<void(RGBController&)> act;
        std::vector<std::string>            sl_infinity;
        std::vector<std::string>            sl_v2;
    } cases[] = {
        {"Custom at full brightness: direct colours on channel 3, power-limited",
         [](RGBController& d) {
             d.modes[CUSTOM].brightness = 50;
             Fill(d, {0, 0, 0, 20}, ToRGBColor(200, 200, 200));
             d.UpdateZoneLEDs(3);
         },
         {"output e0 10 60 02 04 /65", "output e0 33" + RepeatBytes(20, GREY_LIMITED) + " /353", "output e0 13 01 02 /65"},
         {"output e0 10 60 32 /353", "output e0 33" + RepeatBytes(20, GREY_LIMITED) + " /353", "output e0 13 01 02 /353"}},
        {"Custom's default brightness scales the colours: white at 37 of 50, and at 50 of 50",
         [](RGBController& d) {
             Fill(d, {1}, ToRGBColor(255, 255, 255));
             d.UpdateLEDs();
         },
         {"output e0 10 60 01 04 /65", "output e0 30 71 71 71 /353", "output e0 10 01 02 /65"},
         {"output e0 10 60 01 /353", "output e0 30 99 99 99 /353", "output e0 10 01 02 /353"}},
        {"mode update: channel 1 of 32 LEDs goes out, the empty channel 2 ends the walk",
         [](RGBController& d) {
             Fill(d, {32, 0, 48}, 0);
             d.modes[RUNWAY].colors = {ToRGBColor(255, 0, 0), ToRGBColor(0, 255, 0)};
             d.SetActiveMode(RUNWAY);
         },
         {"output e0 10 60 01 04 /65", "output e0 30" + RUNWAY_PATTERN + " /353", "output e0 10 1c /65"},
         {"output e0 10 60 02 /353", "output e0 30" + RUNWAY_PATTERN + " /353", "output e0 10 1c /353"}},
        {"20 LEDs: one fan for the mode, all 20 colours for the LEDs",
         [](RGBController& d) {
             Fill(d, {20}, ToRGBColor(1, 2, 3));
             d.SetActiveMode(STATIC);
             ASSERT_TRUE(WaitForDeviceIdle(d));
             d.UpdateLEDs();
         },
         {"output e0 10 60 01 04 /65", "output e0 30 /353", "output e0 10 01 02 /65", "output e0 10 60 01 04 /65",
          "output e0 30" + RepeatBytes(20, "01 03 02") + " /353", "output e0 10 01 02 /65"},
         {"output e0 10 60 01 /353", "output e0 30 /353", "output e0 10 01 02 /353", "output e0 10 60 02 /353",
          "output e0 30" + RepeatBytes(20, "01 03 02") + " /353", "output e0 10 01 02 /353"}},
        {"a fresh hub: every zone is empty, so a mode update sends nothing",
         [](RGBController& d) { d.SetActiveMode(STATIC); },
         {},
         {}},
        {"SetCustomMode picks Custom, whose mode update sends nothing",
         [](RGBController& d) {
             Fill(d, {16}, 0);
             d.SetCustomMode();
             EXPECT_EQ(d.GetActiveMode(), CUSTOM);
         },
         {},
         {}},
    };

    for(bool v2 : {false, true})
    {
        SCOPED_TRACE(v2 ? "SL V2" : "SL Infinity");
        std::vector<TrafficCase> table;
        for(const Case& c : cases)
        {
            table.push_back({c.what, c.act, v2 ? c.sl_v2 : c.sl_infinity});
        }
        ExpectTrafficTable(v2 ? DetectLianLiUniHubSLV2Controllers : DetectLianLiUniHubSLInfinityControllers,
                           Hub(v2 ? SL_V2_PID : SL_INFINITY_PID), "hub", table);
    }
}

TEST_F(LianLiUniHubSLInfinityTest, ReportsStayInsideTheColourBlock)
{
    FakeHid::AddDevice(Hub(SL_V2_PID));
    LianLiUniHubSLV2Controller controller(hid_open_path(PATH), PATH, "hub");
    std::vector<rgb_color> many(200, ToRGBColor(1, 1, 1));
    mode six;
    six.value      = 1;
    six.brightness = 4;
    six.colors     = {ToRGBColor(1, 0, 0), ToRGBColor(2, 0, 0), ToRGBColor(3, 0, 0),
                      ToRGBColor(4, 0, 0), ToRGBColor(5, 0, 0), ToRGBColor(6, 0, 0)};
    std::string six_fans;
    for(int k = 1; k <= 6; k++)
    {
        six_fans += RepeatBytes(16, "0" + std::to_string(k) + " 00 00");
    }
    six_fans.resize(six_fans.size() - 6);    // the block's last zeros are not shown

    struct Case
    {
        const char*              what;
        std::function<void()>    act;
        std::vector<std::string> traffic;
    } cases[] = {
        {"200 LEDs given: 96 sent, six fans",
         [&] { controller.SetChannelLEDs(1, many.data(), 200, 1.0); },
         {"output e0 10 60 16 /353", "output e0 31" + RepeatBytes(96, "01 01 01") + " /353", "output e0 11 01 02 /353"}},
        {"six colours over six fans, 288 colour bytes",
         [&] { controller.SetChannelMode(0, six, 5); },
         {"output e0 10 60 06 /353", "output e0 30" + six_fans + " /353", "output e0 10 01 02 /353"}},
        {"a last fan past the sixth is held to six fans",
         [&] { controller.SetChannelMode(0, six, 40); },
         {"output e0 10 60 06 /353", "output e0 30" + six_fans + " /353", "output e0 10 01 02 /353"}},
        {"a last fan below zero sends no fan",
         [&] { controller.SetChannelMode(2, six, -1); },
         {"output e0 10 60 20 /353", "output e0 32 /353", "output e0 12 01 02 /353"}},
        {"no LEDs: nothing", [&] { controller.SetChannelLEDs(1, many.data(), 0, 1.0); }, {}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FakeHid::ClearReports();
        c.act();
        EXPECT_EQ(HidTraffic(PATH), c.traffic);
    }
}

TEST_F(LianLiUniHubSLInfinityTest, ModeColoursPowerLimitAndPauses)
{
    FakeHid::AddDevice(Hub(SL_INFINITY_PID));
    LianLiUniHubSLInfinityController controller(hid_open_path(PATH), PATH, "hub");

    struct Case
    {
        const char*            what;
        std::vector<rgb_color> colors;
        uint32_t               brightness;
        std::string            color_report;
        std::string            effect_report;
    } cases[] = {
        {"one red at brightness 2: every fourth of 24 LEDs at 127", {ToRGBColor(255, 0, 0)}, 2,
         "output e0 30" + RepeatBytes(5, "7f 00 00 00 00 00 00 00 00 00 00 00") + " 7f /353",
         "output e0 10 1c 00 00 02 /65"},
        {"grey 200 cut to 153, grey 128 kept, white cut to 153",
         {ToRGBColor(200, 200, 200), ToRGBColor(128, 128, 128), ToRGBColor(255, 255, 255), ToRGBColor(0, 255, 0)}, 4,
         "output e0 30" + RepeatBytes(6, "99 99 99 80 80 80 99 99 99 00 00 ff") + " /353", "output e0 10 1c /65"},
        {"no colours: a black block", {}, 4, "output e0 30 /353", "output e0 10 1c /65"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FakeHid::ClearReports();
        clock.ClearSleeps();
        mode m;
        m.value      = 28;
        m.speed      = 2;
        m.brightness = c.brightness;
        m.colors     = c.colors;
        controller.SetChannelMode(0, m, 1);
        EXPECT_EQ(HidTraffic(PATH), (std::vector<std::string>{"output e0 10 60 01 04 /65", c.color_report, c.effect_report}));
        // The hub needs 5 ms after every report.
        EXPECT_EQ(clock.Sleeps(), std::vector<Clock::duration>(3, std::chrono::milliseconds(5)));
    }
}

/*---------------------------------------------------------*\
| Registrations through the detection manager               |
\*---------------------------------------------------------*/
namespace
{
class LianLiUniHubSLInfinityDetectionTest
    : public HIDFamilyDetectionTest<&DetectLianLiUniHubSLInfinityControllers, &DetectLianLiUniHubSLV2Controllers>
{
};

const HIDRegistration REGISTRATIONS[] = {
    {"Lian Li Uni Hub - AL V2", 0x0CF2, 0xA104, 1, 0xFF72, 0xA1},
    {"Lian Li Uni Hub - SL Infinity", 0x0CF2, 0xA102, 1, 0xFF72, 0xA1},
    {"Lian Li Uni Hub - SL V2", 0x0CF2, 0xA103, 1, 0xFF72, 0xA1},
    {"Lian Li Uni Hub - SL V2 v0.5", 0x0CF2, 0xA105, 1, 0xFF72, 0xA1},
};
}

TEST_F(LianLiUniHubSLInfinityDetectionTest, EveryHubIsFoundAndALV2RunsOnTheSLV2Driver)
{
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, REGISTRATIONS));
    std::vector<std::string> expected = AddHIDDevicesFor(REGISTRATIONS, 10);
    RunPass();
    std::vector<std::string> found = ControllerNames();
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, expected);

    // The AL V2 hub (/dev/hidraw10) has the SL V2 adapter and speaks its 353-byte reports.
    std::vector<std::string> texts = ControllerTexts([](RGBController& c) {
        if(c.GetName() != "Lian Li Uni Hub - AL V2")
        {
            return std::string();
        }
        c.ResizeZone(0, 16);
        c.SetActiveMode(STATIC);
        EXPECT_TRUE(WaitForDeviceIdle(c));
        return c.GetDescription() + ", " + std::to_string(c.GetZoneCount()) + " zones";
    });
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Lian Li Uni Hub - SL V2, 4 zones"), texts.end());
    EXPECT_EQ(HidTraffic("/dev/hidraw10"),
              (std::vector<std::string>{"output e0 10 60 01 /353", "output e0 30 /353", "output e0 10 01 02 /353"}));
}
