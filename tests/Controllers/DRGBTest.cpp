#include "AdapterHelpers.h"
#include "Backstop.h"
#include "DeviceIdle.h"
#include "FakeHidapi.h"
#include "HIDFamilyDetection.h"
#include "HexBytes.h"
#include "HidTraffic.h"
#include "HidTrafficWaits.h"
#include "ManualClock.h"
#include "ModeRows.h"
#include "ZoneRows.h"

#include "Controllers/DRGBController/DRGBControllerDetect.h"
#include "Controllers/DRGBController/RGBController_DRGB.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace
{
const char*       PATH      = "/dev/hidraw7";
const std::string KEEPALIVE = "output 00 65 /65";

size_t CountKeepalives()
{
    return CountTraffic(PATH, KEEPALIVE);
}

bool WaitForKeepalives(size_t n)
{
    return WaitForTraffic(PATH, KEEPALIVE, n);
}

// The traffic without keep-alive reports.
std::vector<std::string> Frames()
{
    return HidTrafficWithout(PATH, KEEPALIVE);
}

class DRGBTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        dev.reset();
        FakeHid::Reset();
    }

    void Make(uint16_t vid, uint16_t pid, const std::string& name = "DRGB Test")
    {
        dev.reset();
        FakeHid::Reset();
        FakeHid::VirtualDevice v{PATH, vid, pid};
        v.serial_number = L"DR-0042";
        FakeHid::AddDevice(v);
        hid_device_info info{};
        info.path                 = const_cast<char*>(PATH);
        info.vendor_id            = vid;
        info.product_id           = pid;
        DetectedControllers found = DetectDRGBControllers(&info, name);
        ASSERT_EQ(found.size(), 1u);
        dev.reset(static_cast<RGBController_DRGB*>(found[0]));
        ASSERT_TRUE(WaitForKeepalives(1));    // the first check comes at once
        FakeHid::ClearReports();
    }

    // Sizes zones (in order) and colours every LED `color`, then sends one frame.
    // With `distinct`, LED i is lit (3i+1, 3i+2, 3i+3) instead.
    std::vector<std::string> Frame(const std::vector<int>& sizes, rgb_color color = ToRGBColor(1, 2, 3),
                                   bool distinct = false)
    {
        for(size_t i = 0; i < sizes.size(); i++)
        {
            dev->ResizeZone(static_cast<int>(i), sizes[i]);
        }
        dev->SetAllColors(color);
        if(distinct)
        {
            SetDistinctColors(*dev);
        }
        FakeHid::ClearReports();
        dev->UpdateLEDs();
        EXPECT_TRUE(WaitForDeviceIdle(*dev));
        return Frames();
    }

    ManualClock                         clock;
    std::unique_ptr<RGBController_DRGB> dev;
};
}

TEST_F(DRGBTest, IdentityZonesAndChannelNames)
{
    Make(0x2023, 0x1211, "DeepRGB SIG CD");
    EXPECT_EQ(dev->GetName(), "DeepRGB SIG CD");
    EXPECT_EQ(dev->GetVendor(), "DRGB");
    EXPECT_EQ(dev->GetDescription(), "DRGB Controller Device");
    EXPECT_EQ(dev->GetVersion(), "v0.0.0.0");
    EXPECT_EQ(dev->GetSerial(), "DR-0042");
    EXPECT_EQ(dev->GetLocation(), "HID: /dev/hidraw7");
    EXPECT_EQ(dev->GetDeviceType(), DEVICE_TYPE_LEDSTRIP);
    const ModeRow modes[] = {{"Direct", 0xFFFF, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}};
    ExpectModeRows(dev->modes, modes);
    ExpectModeBrightness(dev->modes, std::vector<BrightnessRow>{{0, 0, 0}});

    // "<prefix><first>" to "<prefix><last>".
    auto run = [](const std::string& prefix, int first, int last) {
        std::vector<std::string> out;
        for(int n = first; n <= last; n++)
        {
            out.push_back(prefix + std::to_string(n));
        }
        return out;
    };
    auto join = [](std::initializer_list<std::vector<std::string>> parts) {
        std::vector<std::string> out;
        for(const std::vector<std::string>& p : parts)
        {
            out.insert(out.end(), p.begin(), p.end());
        }
        return out;
    };

    struct Case
    {
        uint16_t                 vid, pid;
        uint32_t                 leds_max;
        std::vector<std::string> names;    // every zone in order
    } cases[] = {
        {0x2023, 0x1211, 255, {"Strimer ATX1", "Channel C1", "Channel C2", "Strimer GPU1", "Channel D1", "Channel D2"}},
        {0x2023, 0x1410, 132, run("Channel ", 1, 10)},
        {0x2023, 0x1412, 60, run("Channel ", 1, 12)},
        {0x2023, 0x1614, 132, join({run("LCD ", 1, 4), {"LED 5", "LED 6"}, run("ARGB ", 1, 8)})},
        {0x2023, 0x1226, 255,
         join({run("Channel A", 1, 8), run("Channel B", 1, 8), run("Channel C", 1, 8), run("Channel D", 1, 6)})},
        {0x2486, 0x3229, 255,
         join({run("Channel A", 1, 8), run("Channel B", 1, 8), run("Channel C", 1, 6), run("Channel D", 1, 6),
               run("Channel E", 1, 4)})},
        {0x2486, 0x3636, 255,
         join({run("Channel A", 1, 8), run("Channel B", 1, 8), run("Channel C", 1, 6), run("Channel D", 1, 6),
               run("Channel E", 1, 8)})},
        {0x2486, 0x3204, 255, run("Channel A", 1, 4)},
        {0x2023, 0x1210, 255, join({run("Channel A", 1, 8), run("Channel B", 1, 8)})},
        // 512 LEDs per channel in the table, but a count goes out as one byte.
        {0x2486, 0x3208, 255, run("Channel A", 1, 8)},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.pid);
        Make(c.vid, c.pid);
        std::vector<std::string> names;
        for(const zone& z : dev->zones)
        {
            names.push_back(z.name);
            EXPECT_EQ(z.leds_count, 0u);
            EXPECT_EQ(z.leds_max, c.leds_max);
            EXPECT_EQ(z.flags, 0x3Eu);
            EXPECT_EQ(z.type, ZONE_TYPE_LINEAR);
        }
        EXPECT_EQ(names, c.names);
    }

    dev->ResizeZone(2, 3);
    EXPECT_EQ(LEDNamesAndValues(dev->leds), (std::vector<std::pair<std::string, uint32_t>>{
                                                {"Channel A3, LED 0", 0}, {"Channel A3, LED 1", 0}, {"Channel A3, LED 2", 0}}));
}

TEST_F(DRGBTest, BatchedFramesOfVersionsOneAndThree)
{
    struct Case
    {
        const char*              what;
        uint16_t                 pid;
        std::vector<int>         sizes;
        std::vector<std::string> reports;
        bool                     distinct = false;
    } cases[] = {
        {"v1, 21 LEDs: one data report, numbered as the last", 0x1407, {21},
         {"output 00 46 bb 00 15 /65", "output 00 a3" + RepeatBytes(21, "01 02 03") + " /65"}},
        {"v1, 22 LEDs", 0x1407, {22}, {"output 00 46 bb 00 16 /65", "output 00 47" + RepeatBytes(21, "01 02 03") + " /65", "output 00 a4 01 02 03 /65"}},
        {"v1, channels one after another, each LED in its own colour", 0x1407, {1, 0, 2},
         {"output 00 46 bb 00 01 00 00 00 02 /65", "output 00 a3 01 02 03 04 05 06 07 08 09 /65"}, true},
        {"v3, 42 LEDs", 0x1209, {42}, {"output 00 60 bb 00 2a /65", "output 00 64" + RepeatBytes(21, "01 02 03") + " /65", "output 00 c9" + RepeatBytes(21, "01 02 03") + " /65"}},
        {"no LEDs: the header alone", 0x1209, {}, {"output 00 60 bb /65"}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Make(0x2023, c.pid);
        EXPECT_EQ(Frame(c.sizes, ToRGBColor(1, 2, 3), c.distinct), c.reports);
    }
}

TEST_F(DRGBTest, VersionTwoSendsEachChannelOnItsOwn)
{
    Make(0x2023, 0x1208);
    std::vector<std::string> reports = Frame({0, 41});
    EXPECT_EQ(reports, (std::vector<std::string>{"output 00 01 03 01 bb" + RepeatBytes(20, "01 02 03") + " /65", "output 00 02 03 01 bb" + RepeatBytes(20, "01 02 03") + " /65",
                                                 "output 00 03 03 01 bb 01 02 03 /65"}));
    EXPECT_EQ(Frame({2, 1}, 0, true), (std::vector<std::string>{"output 00 01 01 00 bb 01 02 03 04 05 06 /65",
                                                                 "output 00 01 01 01 bb 07 08 09 /65"}));
}

TEST_F(DRGBTest, VersionFourLargeReports)
{
    Make(0x2486, 0x3204);
    // 316 LEDs fill one report exactly.
    std::vector<std::string> one = Frame({255, 61});
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].substr(0, 21), "output 00 64 64 01 3c");
    std::vector<uint8_t> report = FakeHid::LastWritten(PATH);
    ASSERT_EQ(report.size(), 1025u);
    EXPECT_EQ(Hex(std::vector<uint8_t>(report.begin() + 5, report.begin() + 14)), "00 ff 00 3d 00 00 00 00 00");
    EXPECT_EQ(Hex(std::vector<uint8_t>(report.begin() + 77, report.begin() + 80)), "01 02 03");
    EXPECT_EQ(Hex(std::vector<uint8_t>(report.end() - 3, report.end())), "01 02 03");

    // One more LED takes a second report carrying it alone.
    std::vector<std::string> two = Frame({255, 62});
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0].substr(0, 21), "output 00 64 65 01 3c");
    EXPECT_EQ(two[1], "output 00 65 65 00 01 01 02 03 /1025");

    // Exactly 256 LEDs: the count's high bit is set and its low byte is 0.
    std::vector<std::string> exact = Frame({255, 1});
    ASSERT_EQ(exact.size(), 1u);
    EXPECT_EQ(exact[0].substr(0, 33), "output 00 64 64 01 00 00 ff 00 01");

    // Each LED in its own colour, right after the 72-byte header.
    EXPECT_EQ(Frame({2, 1, 0, 0}, 0, true),
              std::vector<std::string>{"output 00 64 64 00 03 00 02 00 01" + RepeatBytes(68, "00") +
                                       " 01 02 03 04 05 06 07 08 09 /1025"});
}

TEST_F(DRGBTest, CountsAndFramesStayWithinTheirLimits)
{
    // A 512-LED model: a size past one byte is held to 255.
    Make(0x2486, 0x3608);
    dev->ResizeZone(0, 400);
    EXPECT_EQ(dev->zones[0].leds_count, 255u);

    // Version 1 stops at 1800 LEDs: channel 13 takes what is left, 14 and 15 nothing.
    Make(0x2023, 0x1416);
    std::vector<std::string> v1 = Frame(std::vector<int>(16, 132));
    ASSERT_EQ(v1.size(), 1u + 1800u / 21u + 1u);
    std::string header = "output 00 46 bb";
    for(int i = 0; i < 13; i++)
    {
        header += " 00 84";
    }
    EXPECT_EQ(v1[0], header + " 00 54 /65");

    // Version 4 stops at 8192 LEDs: 25 reports, channel 32 takes 32 LEDs.
    Make(0x2486, 0x3636);
    std::vector<std::string> v4 = Frame(std::vector<int>(36, 255));
    ASSERT_EQ(v4.size(), 25u);
    std::vector<FakeHid::Report> sent = FakeHid::Reports(PATH);
    const std::vector<uint8_t>*  first = nullptr;
    for(const FakeHid::Report& r : sent)
    {
        if(r.kind == FakeHid::Report::Write && r.bytes.size() == 1025)
        {
            first = &r.bytes;
            break;
        }
    }
    ASSERT_NE(first, nullptr);
    EXPECT_EQ((*first)[2], 99 + 25);
    EXPECT_EQ((*first)[5 + 2 * 31 + 1], 255);
    EXPECT_EQ((*first)[5 + 2 * 32 + 1], 32);
    EXPECT_EQ((*first)[5 + 2 * 33 + 1], 0);
    // 8192 = 316 + 23 x 340 + 56.
    EXPECT_EQ(v4[24].substr(0, 21), "output 00 7c 7c 00 38");
}

TEST_F(DRGBTest, KeepaliveOnlyWhileIdle)
{
    Make(0x2023, 0x1407);
    dev->ResizeZone(0, 1);

    // Frames less than 500 ms apart: no keep-alive.
    for(int i = 0; i < 6; i++)
    {
        clock.Advance(300ms);
        dev->UpdateLEDs();
        ASSERT_TRUE(WaitForDeviceIdle(*dev));
    }
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(CountKeepalives(), 0u);
    EXPECT_EQ(Frames().size(), 12u);

    // Idle for more than 500 ms: one keep-alive at the next check.
    clock.Advance(600ms);
    EXPECT_TRUE(WaitForKeepalives(1));
}

TEST_F(DRGBTest, AFailedFrameDoesNotCountAsSent)
{
    Make(0x2023, 0x1407);
    dev->ResizeZone(0, 1);
    FakeHid::ClearReports();
    clock.Advance(400ms);
    FakeHid::FailNext(PATH, FakeHid::Report::Write);
    dev->UpdateLEDs();
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    // The header failed, so no data report followed it.
    EXPECT_EQ(HidTraffic(PATH), (std::vector<std::string>{"output 00 46 bb 00 01 /65"}));

    // 700 ms after the last report that went out: the hub hears a keep-alive.
    clock.Advance(300ms);
    EXPECT_TRUE(WaitForKeepalives(1));
}

TEST(DRGBKeepaliveTest, NeverFallsInsideAFrame)
{
    // A clock that runs out every wait: the keep-alive thread checks all the time.
    FakeHid::Reset();
    FakeClock clock;
    FakeHid::AddDevice({PATH, 0x2023, 0x1407});
    hid_device_info info{};
    info.path                 = const_cast<char*>(PATH);
    info.product_id           = 0x1407;
    DetectedControllers found = DetectDRGBControllers(&info, "DeepRGB E8");
    ASSERT_EQ(found.size(), 1u);
    std::unique_ptr<RGBController> dev(found[0]);
    dev->ResizeZone(0, 60);
    dev->SetAllColors(ToRGBColor(1, 2, 3));
    for(int i = 0; i < 40; i++)
    {
        dev->UpdateLEDs();
        ASSERT_TRUE(WaitForDeviceIdle(*dev));
        std::this_thread::sleep_for(1ms);
    }
    // On a loaded machine the thread may not have had its turn yet.
    for(int i = 0; i < BACKSTOP_MS && CountKeepalives() == 0; i++)
    {
        std::this_thread::sleep_for(1ms);
    }
    bool inside = false;
    for(const std::string& r : HidTraffic(PATH))
    {
        if(r.rfind("00 46 bb", 0) == 0)
        {
            inside = true;
        }
        else if(r == KEEPALIVE)
        {
            EXPECT_FALSE(inside) << "keep-alive inside a frame";
        }
        else if(r.rfind("00 a5", 0) == 0)    // 71 + 2 + 92: the last of three data reports
        {
            inside = false;
        }
    }
    EXPECT_GT(CountKeepalives(), 0u);
    dev.reset();
    FakeHid::Reset();
}

/*---------------------------------------------------------*\
| Registrations through the detection manager               |
\*---------------------------------------------------------*/
namespace
{
class DRGBDetectionTest : public HIDFamilyDetectionTest<&DetectDRGBControllers>
{
};

const HIDRegistration REGISTRATIONS[] = {
    {"DeepRGB LED Controller", 0x2023, 0x1208}, {"DeepRGB SIG AB", 0x2023, 0x1210},
    {"DeepRGB SIG CD", 0x2023, 0x1211},         {"DeepRGB Strimer Controller", 0x2023, 0x1215},
    {"DeepRGB ULTRA", 0x2023, 0x1220},          {"NEEDMAX 10 ELITE", 0x2023, 0x1410},
    {"DeepRGB CORE V3", 0x2023, 0x1226},        {"DeepRGB E16", 0x2023, 0x1416},
    {"DeepRGB E8 F", 0x2023, 0x1408},           {"DeepRGB E8", 0x2023, 0x1407},
    {"DeepRGB LED", 0x2023, 0x1209},            {"DeepRGB Ultra V3", 0x2023, 0x1221},
    {"JPU ELITE", 0x2023, 0x1412},              {"YICO 14 LCD", 0x2023, 0x1614},
    {"Airgoo AG-DRGB04", 0x2486, 0x3204},       {"Airgoo AG-F8-DRGB08", 0x2486, 0x3F16},
    {"Airgoo AG-DRGB08", 0x2486, 0x3F08},       {"Airgoo AG-F12-DRGB16", 0x2486, 0x3F28},
    {"Airgoo AG-DRGB16", 0x2486, 0x3216},       {"DeepRGB C16 V5F", 0x2486, 0x3229},
    {"DeepRGB C16 V5", 0x2486, 0x3228},         {"DeepRGB CORE V4F", 0x2486, 0x3628},
    {"DeepRGB L8 V5", 0x2486, 0x3208},          {"DeepRGB LED V4", 0x2486, 0x3608},
    {"DeepRGB S16 V5F", 0x2486, 0x3232},        {"DeepRGB SIG V4F", 0x2486, 0x3636},
    {"DeepRGB U16 V5F", 0x2486, 0x3217},        {"DeepRGB U16 V5", 0x2486, 0x3215},
    {"DeepRGB ULTRA V4F", 0x2486, 0x3616},      {"YICO 16 ELITE", 0x2486, 0x1616},
    {"YICO 08 ELITE", 0x1368, 0x6079},          {"YICO 08 ELITE", 0x1368, 0x6078},
    {"YICO 8 ELITE", 0x1368, 0x6077},
};
}

TEST(DRGBModelTest, EveryProductHasItsModel)
{
    struct Model
    {
        uint16_t pid;
        unsigned channels, leds_per_channel, protocol;
    };
    const Model models[] = {
        {0x1208, 8, 256, 2}, {0x1210, 16, 256, 2}, {0x1211, 6, 256, 2}, {0x1215, 6, 256, 2},
        {0x1220, 16, 256, 2}, {0x1410, 10, 132, 1}, {0x1226, 30, 256, 3}, {0x1416, 16, 132, 1},
        {0x1408, 8, 132, 1}, {0x1407, 8, 132, 1}, {0x1209, 8, 256, 3}, {0x1221, 16, 256, 3},
        {0x1412, 12, 60, 1}, {0x1614, 14, 132, 1}, {0x3204, 4, 256, 4}, {0x3F16, 8, 256, 4},
        {0x3F08, 8, 256, 4}, {0x3F28, 16, 256, 4}, {0x3216, 16, 256, 4}, {0x3229, 32, 256, 4},
        {0x3228, 32, 256, 4}, {0x3628, 32, 256, 4}, {0x3208, 8, 512, 4}, {0x3608, 8, 512, 4},
        {0x3232, 32, 256, 4}, {0x3636, 36, 256, 4}, {0x3217, 16, 256, 4}, {0x3215, 16, 256, 4},
        {0x3616, 16, 256, 4}, {0x1616, 16, 256, 4}, {0x6079, 8, 132, 3}, {0x6078, 8, 256, 3},
        {0x6077, 8, 256, 3},
    };
    EXPECT_EQ(DRGB_MODEL_COUNT, std::size(models));
    for(const Model& m : models)
    {
        SCOPED_TRACE(testing::Message() << std::hex << m.pid);
        const DRGBModel* model = FindDRGBModel(m.pid);
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->channels, m.channels);
        EXPECT_EQ(model->leds_per_channel, m.leds_per_channel);
        EXPECT_EQ(model->protocol, m.protocol);
    }
}

TEST_F(DRGBDetectionTest, EveryRegisteredIdIsFound)
{
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, REGISTRATIONS));
    std::vector<std::string> expected = AddHIDDevicesFor(REGISTRATIONS, 10);
    FakeHid::AddDevice({"/dev/hidraw99", 0x2023, 0x1999});    // no registration
    RunPass();

    std::vector<std::string> found = ControllerNames();
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, expected);
    EXPECT_TRUE(FakeHid::Reports("/dev/hidraw99").empty());
}
