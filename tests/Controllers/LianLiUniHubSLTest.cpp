#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "HidTrafficWaits.h"
#include "LogRecorder.h"
#include "LogManager.h"
#include "LianLiUniHubSLTestSupport.h"

#include "Controllers/LianLiUniHubSLController/LianLiUniHubSLController.h"
#include "Controllers/LianLiUniHubSLController/LianLiUniHubSLControllerDetect.h"
#include "Controllers/LianLiUniHubSLInfinityController/LianLiUniHubSLInfinityControllerDetect.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace
{
const char* PATH = "/dev/hidraw3";

FakeHid::VirtualDevice Hub(const std::wstring& product = L"UNI HUB-v1.8", uint16_t pid = 0xA100)
{
    return LianLiSLHub(PATH, pid, product, L"SL-0001");
}

std::unique_ptr<RGBController> DetectSL(const FakeHid::VirtualDevice& device = Hub())
{
    return DetectOnFake(DetectLianLiUniHubSLControllers, device, "Lian Li Uni Hub - SL");
}

// The activation report of a channel: channel << 4 plus its fan count.
std::string Activate(const std::string& byte)
{
    return "output e0 10 32" + (byte == "00" ? std::string() : " " + byte) + " /11";
}

const std::string RED_GREEN = " ff 00 00 00 00 ff";    // red, then green, each red-blue-green

class LianLiUniHubSLTest : public LianLiSLHubTest
{
};
}

TEST_F(LianLiUniHubSLTest, FirmwareGateAndVersionText)
{
    struct Case
    {
        const wchar_t* product;
        bool           found;
        const char*    version;
    } cases[] = {
        {L"UNI HUB-v1.8  ", true, "v1.8"},       // trailing blanks go
        {L"v1.8 ", true, "v1.8"},                // no '-': the whole text
        {L"UNI-HUB-v1.8", false, ""},            // only the first '-' splits
        {L"UNI HUB-V1.8", false, ""},            // case counts
        {L"UNI HUB-v1.80", false, ""},
        {L"UNI HUB-v1.7", false, ""},
        {L"   ", false, ""},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.product)));
        std::unique_ptr<RGBController> dev = DetectSL(Hub(c.product));
        ASSERT_EQ(dev != nullptr, c.found);
        if(dev)
        {
            EXPECT_EQ(dev->GetVersion(), c.version);
        }
        else
        {
            EXPECT_EQ(FakeHid::OpenHandles(PATH), 0) << "a refused hub is closed";
        }
        EXPECT_TRUE(HidTraffic(PATH).empty()) << "detection sends nothing";
    }
    EXPECT_EQ(DetectOnFake(DetectLianLiUniHubSLControllers, Hub(), "x", true), nullptr);
}

TEST_F(LianLiUniHubSLTest, IdentityModesAndZones)
{
    std::unique_ptr<RGBController> dev = DetectSL();
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(dev->GetName(), "Lian Li Uni Hub - SL");
    EXPECT_EQ(dev->GetVendor(), "Lian Li");
    EXPECT_EQ(dev->GetDescription(), "Lian Li Uni Hub - SL");
    EXPECT_EQ(dev->GetSerial(), "SL-0001");
    EXPECT_EQ(dev->GetLocation(), std::string("HID: ") + PATH);
    EXPECT_EQ(dev->GetDeviceType(), DEVICE_TYPE_COOLER);
    EXPECT_EQ(dev->active_mode, 0);

    struct Row
    {
        const char*            name;
        int32_t                value;
        uint32_t               flags;
        uint32_t               speed_max;
        std::vector<rgb_color> colors;
    } rows[] = {
        {"Custom", 1, 0x30, 0, {}},           {"Rainbow", 5, 0x13, 4, {}},
        {"Rainbow Morph", 4, 0x13, 4, {}},    {"Static", 1, 0x30, 0, {}},
        {"Breathing", 2, 0x31, 4, {}},        {"Color Cycle", 35, 0x53, 4, {0x0000FF, 0x00FF00, 0xFF0000}},
        {"Runway", 28, 0x51, 4, {0x0000FF, 0x00FF00}}, {"Runway Merged", 28, 0x51, 4, {0x0000FF, 0x00FF00}},
        {"Staggered", 24, 0x51, 4, {0x0000FF, 0x00FF00}}, {"Tide", 26, 0x51, 4, {0x0000FF, 0x00FF00}},
        {"Meteor", 36, 0x53, 4, {0x0000FF, 0x00FF00}}, {"Meteor Merged", 36, 0x53, 4, {0x0000FF, 0x00FF00}},
        {"Mixing", 30, 0x51, 4, {0x0000FF, 0x00FF00}}, {"Stack", 32, 0x53, 4, {0x0000FF}},
        {"Stack Multi Color", 33, 0x13, 4, {}}, {"Neon", 34, 0x11, 4, {}},
    };
    ASSERT_EQ(dev->modes.size(), std::size(rows));
    for(size_t i = 0; i < std::size(rows); i++)
    {
        const mode& m = dev->modes[i];
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(m.name, rows[i].name);
        EXPECT_EQ(m.value, rows[i].value);
        EXPECT_EQ(m.flags, rows[i].flags);
        EXPECT_EQ(m.speed_max, rows[i].speed_max);
        EXPECT_EQ(m.speed, 0u);
        EXPECT_EQ(m.brightness_max, 4u);
        EXPECT_EQ(m.brightness, 4u);
        EXPECT_EQ(m.colors, rows[i].colors);
        EXPECT_EQ(m.colors_min, rows[i].colors.size());
        EXPECT_EQ(m.colors_max, rows[i].colors.size());
    }
}

TEST_F(LianLiUniHubSLTest, ModeTraffic)
{
    const int RUNWAY = 6, RUNWAY_MERGED = 7, STATIC = 3, CUSTOM = 0;
    const TrafficCase cases[] = {
        {"merged: only channel 0 gets colours and mode; a fresh hub activates every channel with 0 fans",
         [&](RGBController& d) { d.SetActiveMode(RUNWAY_MERGED); },
         {Activate("00"), Activate("10"), Activate("20"), Activate("30"), "output e0 10 33 00 01 02 03 08 /11",
          "output e0 30" + RED_GREEN + " /194", "output e0 10 1c 02 /11"}},
        {"not merged: every channel",
         [&](RGBController& d) { d.SetActiveMode(RUNWAY); },
         {Activate("00"), Activate("10"), Activate("20"), Activate("30"), "output e0 10 34 /11",
          "output e0 30" + RED_GREEN + " /194", "output e0 10 1c 02 /11",
          "output e0 31" + RED_GREEN + " /194", "output e0 11 1c 02 /11",
          "output e0 32" + RED_GREEN + " /194", "output e0 12 1c 02 /11",
          "output e0 33" + RED_GREEN + " /194", "output e0 13 1c 02 /11"}},
        {"per-LED: zone LED k fills fan k; channel 2 of 3 LEDs activates with 0x23",
         [&](RGBController& d) {
             d.ResizeZone(2, 3);
             d.SetZoneLEDColor(2, 0, ToRGBColor(255, 0, 0));
             d.SetZoneLEDColor(2, 1, ToRGBColor(0, 255, 0));
             d.SetZoneLEDColor(2, 2, ToRGBColor(0, 0, 255));
             d.SetActiveMode(STATIC);
         },
         {Activate("00"), Activate("10"), Activate("23"), Activate("30"), "output e0 10 34 /11",
          "output e0 30 /194", "output e0 10 01 02 /11", "output e0 31 /194", "output e0 11 01 02 /11",
          "output e0 32" + RepeatBytes(16, "ff 00 00") + RepeatBytes(16, "00 00 ff") + RepeatBytes(15, "00 ff 00") + " 00 ff /194",
          "output e0 12 01 02 /11", "output e0 33 /194", "output e0 13 01 02 /11"}},
        {"per-LED colours go out on a merged channel too",
         [&](RGBController& d) {
             d.ResizeZone(1, 1);
             d.SetActiveMode(RUNWAY_MERGED);
             ASSERT_TRUE(WaitForDeviceIdle(d));
             d.SetCustomMode();
             FakeHid::ClearReports();
             d.SetZoneLEDColor(1, 0, ToRGBColor(0x10, 0x20, 0x30));
             d.UpdateZoneLEDs(1);
             d.UpdateZoneLEDs(2);    // Custom is per-LED too: the empty zone still goes out
         },
         {"output e0 31" + RepeatBytes(16, "10 30 20") + " /194", "output e0 11 01 02 /11", "output e0 32 /194",
          "output e0 12 01 02 /11"}},
        {"Custom sends nothing, nor a zone update before any other mode",
         [&](RGBController& d) {
             d.ResizeZone(0, 2);
             d.SetCustomMode();
             d.UpdateLEDs();
             d.UpdateZoneLEDs(0);
             d.UpdateSingleLED(0);
             d.SetActiveMode(CUSTOM);
         },
         {}},
    };
    ExpectTrafficTable(DetectLianLiUniHubSLControllers, Hub(), "Lian Li Uni Hub - SL", cases);
}

TEST_F(LianLiUniHubSLTest, SetCustomModeSignalsNothing)
{
    std::unique_ptr<RGBController> dev = DetectSL();
    ASSERT_NE(dev, nullptr);
    dev->SetActiveMode(5);
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    FakeHid::ClearReports();
    int events = 0;
    dev->RegisterUpdateCallback([](void* arg, unsigned int, RGBController*) { ++*static_cast<int*>(arg); }, &events);
    dev->SetCustomMode();
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    EXPECT_EQ(dev->GetActiveMode(), 0);
    EXPECT_EQ(events, 0);
    EXPECT_TRUE(HidTraffic(PATH).empty());
}

TEST_F(LianLiUniHubSLTest, MergedUpdateDebugLinesAndPauses)
{
    std::unique_ptr<RGBController> dev = DetectSL();
    ASSERT_NE(dev, nullptr);
    LogRecorder log;
    clock.ClearSleeps();
    dev->SetActiveMode(7);    // "Runway Merged"
    ASSERT_TRUE(WaitForDeviceIdle(*dev));

    const std::string zeros8 = "0000000000000000";
    std::vector<std::string> expected = {
        "[Lian Li Uni Hub - SL] SendActivate buffer: E01032" + zeros8,
        "[Lian Li Uni Hub - SL] SendActivate buffer: E0103210" + zeros8.substr(2),
        "[Lian Li Uni Hub - SL] SendActivate buffer: E0103220" + zeros8.substr(2),
        "[Lian Li Uni Hub - SL] SendActivate buffer: E0103230" + zeros8.substr(2),
        "[Lian Li Uni Hub - SL] SendMerge buffer: E0103300010203080000" + std::string(2, '0'),
        "[Lian Li Uni Hub - SL] SendColor buffer: E030FF00000000FF" + std::string(186 * 2, '0'),
        "[Lian Li Uni Hub - SL] SendMode buffer: E0101C02" + std::string(14, '0'),
    };
    EXPECT_EQ(log.Texts(LL_DEBUG, "[Lian Li Uni Hub - SL]"), expected);
    // The hub needs 5 ms after every report.
    EXPECT_EQ(clock.Sleeps(), std::vector<Clock::duration>(7, std::chrono::milliseconds(5)));
}

TEST_F(LianLiUniHubSLTest, ControllerCodesAndUnknownMode)
{
    FakeHid::AddDevice(Hub());
    LianLiUniHubSLController controller(hid_open_path(PATH), PATH);
    LogRecorder log;

    struct Case
    {
        const char* what;
        int32_t     value;
        uint32_t    speed, brightness, direction;
        std::string mode_report;
    } cases[] = {
        {"speed 2, brightness 3", 1, 2, 3, 0, "output e0 11 01 00 00 01 /11"},
        {"past the tables: both 0x00", 1, 5, 7, 0, "output e0 11 01 /11"},
        {"speed 4, brightness 0, direction right", 2, 4, 0, 1, "output e0 11 02 fe 01 08 /11"},
        {"direction 2 is not right", 2, 3, 1, 2, "output e0 11 02 ff 00 03 /11"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FakeHid::ClearReports();
        mode m;
        m.value      = c.value;
        m.speed      = c.speed;
        m.brightness = c.brightness;
        m.direction  = c.direction;
        controller.SendMode(1, m);
        EXPECT_EQ(HidTraffic(PATH), std::vector<std::string>{c.mode_report});
    }

    // An effect the hub table does not list: black colours, its code still sent.
    FakeHid::ClearReports();
    mode unknown;
    unknown.value          = 3;
    unknown.brightness     = 4;
    unknown.brightness_max = 4;
    unknown.colors         = {ToRGBColor(255, 255, 255)};
    zone z;
    controller.SendColor(0, z, unknown);
    EXPECT_EQ(HidTraffic(PATH), (std::vector<std::string>{"output e0 30 /194", "output e0 10 03 02 /11"}));
    EXPECT_EQ(log.Texts(LL_WARNING), std::vector<std::string>{"[Lian Li Uni Hub - SL] Unknown mode value: 3"});

    // Compact colours at half brightness, truncated; at most four are taken.
    FakeHid::ClearReports();
    mode compact;
    compact.value          = 35;
    compact.brightness     = 2;
    compact.brightness_max = 4;
    compact.colors = {ToRGBColor(255, 0, 0), ToRGBColor(0, 255, 0), ToRGBColor(0, 0, 3), ToRGBColor(1, 1, 1),
                      ToRGBColor(200, 200, 200)};
    controller.SendColor(0, z, compact);
    EXPECT_EQ(HidTraffic(PATH)[0], "output e0 30 7f 00 00 00 00 7f 00 01 /194");
}

/*---------------------------------------------------------*\
| Channel zones of the SL, SL Infinity and SL V2 adapters   |
\*---------------------------------------------------------*/
TEST_F(LianLiUniHubSLTest, ChannelZonesKeepWhatTheUserConfigured)
{
    struct Case
    {
        const char*     what;
        FamilyDetect    detect;
        uint16_t        pid;
        size_t          channels;
        uint32_t        leds_max;
    } cases[] = {
        {"SL", DetectLianLiUniHubSLControllers, 0xA100, 4, 4},
        {"SL Infinity", DetectLianLiUniHubSLInfinityControllers, 0xA102, 8, 96},
        {"SL V2", DetectLianLiUniHubSLV2Controllers, 0xA103, 4, 96},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<RGBController> dev = DetectOnFake(c.detect, Hub(L"UNI HUB-v1.8", c.pid), "hub");
        ASSERT_NE(dev, nullptr);
        ASSERT_EQ(dev->zones.size(), c.channels);
        for(size_t i = 0; i < c.channels; i++)
        {
            const zone& z = dev->zones[i];
            EXPECT_EQ(z.name, "Channel " + std::to_string(i + 1));
            EXPECT_EQ(z.type, ZONE_TYPE_LINEAR);
            EXPECT_EQ(z.leds_count, 0u);
            EXPECT_EQ(z.leds_min, 0u);
            EXPECT_EQ(z.leds_max, c.leds_max);
            EXPECT_EQ(z.flags, 0x3Eu);
        }
        EXPECT_TRUE(dev->leds.empty());

        // Channel 2 sized to 3: its LEDs carry the channel index.
        dev->ResizeZone(1, 3);
        ASSERT_EQ(dev->leds.size(), 3u);
        for(uint32_t i = 0; i < 3; i++)
        {
            EXPECT_EQ(dev->leds[i].name, "Channel 2, LED " + std::to_string(i + 1));
            EXPECT_EQ(dev->leds[i].value, 1u);
        }

        // A configured name, size and type on channel 1 live through a rebuild
        // that another channel's resize causes; LEDs follow the zone's name.
        zone configured = dev->GetZone(0);
        configured.display_name = "Front fans";
        configured.leds_count   = 2;
        configured.type         = ZONE_TYPE_MATRIX;
        configured.flags |= ZONE_FLAG_MANUALLY_CONFIGURED_NAME | ZONE_FLAG_MANUALLY_CONFIGURED_SIZE
                          | ZONE_FLAG_MANUALLY_CONFIGURED_TYPE;
        dev->ConfigureZone(0, configured);
        dev->zones[0].name = "Pump";    // as a profile may have named it
        dev->ResizeZone(c.channels - 1, 1);
        const zone& z0 = dev->zones[0];
        EXPECT_EQ(z0.name, "Pump");
        EXPECT_EQ(z0.display_name, "Front fans");
        EXPECT_EQ(z0.leds_count, 2u);
        EXPECT_EQ(z0.type, ZONE_TYPE_MATRIX);
        ASSERT_EQ(dev->leds.size(), 6u);
        EXPECT_EQ(dev->leds[0].name, "Pump, LED 1");
        EXPECT_EQ(dev->leds[0].value, 0u);
        EXPECT_EQ(dev->leds[2].name, "Channel 2, LED 1");
        EXPECT_EQ(dev->leds[5].name, "Channel " + std::to_string(c.channels) + ", LED 1");
        EXPECT_EQ(dev->leds[5].value, c.channels - 1);

        // A size past the channel's limit is held to it.
        dev->ResizeZone(1, static_cast<int>(c.leds_max) + 5);
        EXPECT_EQ(dev->zones[1].leds_count, c.leds_max);
    }
}

/*---------------------------------------------------------*\
| Registration and detection through the manager            |
\*---------------------------------------------------------*/
namespace
{
class LianLiUniHubSLDetectionTest : public HIDFamilyDetectionTest<&DetectLianLiUniHubSLControllers>
{
};

const HIDRegistration SL_REGISTRATIONS[] = {
    {"Lian Li Uni Hub - SL", 0x0CF2, 0xA100, 1, 0xFF72, 0xA1},
};
}

TEST_F(LianLiUniHubSLDetectionTest, OnlyFirmwareOnePointEightIsKept)
{
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, SL_REGISTRATIONS));
    FakeHid::VirtualDevice good = Hub(L"UNI HUB-v1.8");
    FakeHid::VirtualDevice old  = Hub(L"UNI HUB-v1.7");
    old.path                    = "/dev/hidraw4";
    FakeHid::AddDevice(good);
    FakeHid::AddDevice(old);
    RunPass();
    EXPECT_EQ(ControllerLocations(), std::vector<std::string>{std::string("HID: ") + PATH});
    EXPECT_EQ(FakeHid::OpenHandles("/dev/hidraw4"), 0);
}
