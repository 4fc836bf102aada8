#include "DeviceIdle.h"
#include "FakeClock.h"
#include "FakeHidapi.h"
#include "HIDFamilyDetection.h"
#include "HexBytes.h"
#include "HidTraffic.h"
#include "HidTrafficWaits.h"
#include "ModeRows.h"

#include "Controllers/NollieController/NollieControllerDetect.h"
#include "Controllers/NollieController/RGBController_Nollie.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace
{
const char* PATH = "/dev/hidraw8";

class NollieTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        dev.reset();
        FakeHid::Reset();
    }

    void Make(uint16_t vid, uint16_t pid, const std::string& name = "Nollie Test")
    {
        dev.reset();
        FakeHid::Reset();
        FakeHid::VirtualDevice v{PATH, vid, pid};
        v.serial_number = L"NL123";
        FakeHid::AddDevice(v);
        hid_device_info info{};
        info.path                 = const_cast<char*>(PATH);
        info.vendor_id            = vid;
        info.product_id           = pid;
        DetectedControllers found = DetectNollieControllers(&info, name);
        ASSERT_EQ(found.size(), 1u);
        dev.reset(static_cast<RGBController_Nollie*>(found[0]));
        EXPECT_TRUE(HidTraffic(PATH).empty());    // nothing is sent at start
    }

    std::vector<std::string> Update()
    {
        dev->SetAllColors(ToRGBColor(0x11, 0x22, 0x33));
        FakeHid::ClearReports();
        clock.ClearSleeps();
        dev->UpdateLEDs();
        EXPECT_TRUE(WaitForDeviceIdle(*dev));
        return HidTraffic(PATH);
    }

    FakeClock                             clock;
    std::unique_ptr<RGBController_Nollie> dev;
};
}

TEST_F(NollieTest, IdentityModeAndZones)
{
    Make(0x3061, 0x4714, "Nollie 32CH");
    EXPECT_EQ(dev->GetName(), "Nollie 32CH");
    EXPECT_EQ(dev->GetVendor(), "Nollie");
    EXPECT_EQ(dev->GetDescription(), "Nollie Controller Device");
    EXPECT_EQ(dev->GetSerial(), "NL123");
    EXPECT_EQ(dev->GetVersion(), "");
    EXPECT_EQ(dev->GetLocation(), "HID: /dev/hidraw8");
    EXPECT_EQ(dev->GetDeviceType(), DEVICE_TYPE_LEDSTRIP);
    const ModeRow modes[] = {{"Direct", 0xFFFF, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}};
    ExpectModeRows(dev->modes, modes);

    std::vector<std::string> expected;
    for(int i = 1; i <= 16; i++) expected.push_back("Channel " + std::to_string(i));
    for(int i = 1; i <= 6; i++) expected.push_back("Channel ATX " + std::to_string(i));
    for(int i = 1; i <= 6; i++) expected.push_back("Channel GPU " + std::to_string(i));
    for(int i = 1; i <= 4; i++) expected.push_back("Channel EXT " + std::to_string(i));
    std::vector<std::string> names;
    for(const zone& z : dev->zones)
    {
        names.push_back(z.name);
        EXPECT_EQ(z.leds_max, 256u);
        EXPECT_EQ(z.leds_count, 0u);
        EXPECT_EQ(z.flags, 0x3Eu);
    }
    EXPECT_EQ(names, expected);

    dev->ResizeZone(1, 300);    // past the channel's limit
    EXPECT_EQ(dev->zones[1].leds_count, 256u);
    EXPECT_EQ(dev->GetLEDName(0), "Channel 2, LED 0");
}

TEST_F(NollieTest, LargeReportsGoOutInChannelOrderWithTheBankEnds)
{
    struct Case
    {
        const char*                  what;
        uint16_t                     vid, pid;
        std::vector<std::pair<int, int>> sizes;    // zone, LEDs
        std::vector<std::string>     reports;
        size_t                       pauses;
    } cases[] = {
        {"32CH: zone 0 is channel 5, zones 6 and 13 are 15 and 31", 0x3061, 0x4714, {{0, 10}},
         {"output 00 05 00 00 0a" + RepeatBytes(10, "22 11 33") + " /1025", "output 00 0f 01 /1025", "output 00 1f 02 /1025"}, 2},
        {"16CH (map A): no channel 15, zone 12 is 31", 0x3061, 0x4716, {{4, 1}, {0, 2}},
         {"output 00 13 00 00 02 22 11 33 22 11 33 /1025", "output 00 18 00 00 01 22 11 33 /1025", "output 00 1f 02 /1025"}, 1},
        {"16_OS2 (map B): zone 12 is 15", 0x16D5, 0x4716, {{3, 1}},
         {"output 00 00 00 00 01 22 11 33 /1025", "output 00 0f 01 /1025"}, 1},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Make(c.vid, c.pid);
        for(const auto& [zone_idx, size] : c.sizes)
        {
            dev->ResizeZone(zone_idx, size);
        }
        EXPECT_EQ(Update(), c.reports);
        std::vector<Clock::duration> sleeps = clock.Sleeps();
        EXPECT_EQ(std::count(sleeps.begin(), sleeps.end(), Clock::duration(8ms)), static_cast<long>(c.pauses));
    }
}

TEST_F(NollieTest, SmallReports)
{
    // 8CH channel 3, 50 LEDs: packets 18-20 of 21, 21 and 8 LEDs, green first, then the frame end.
    Make(0x16D2, 0x1F01);
    dev->ResizeZone(3, 50);
    EXPECT_EQ(Update(), (std::vector<std::string>{"output 00 12" + RepeatBytes(21, "22 11 33") + " /65",
                                                 "output 00 13" + RepeatBytes(21, "22 11 33") + " /65",
                                                 "output 00 14" + RepeatBytes(8, "22 11 33") + " /65", "output 00 ff /65"}));

    // 28 L1: stride 25, red first.
    Make(0x16D2, 0x1617);
    dev->ResizeZone(7, 1);
    EXPECT_EQ(Update(), (std::vector<std::string>{"output 00 af 11 22 33 /65", "output 00 ff /65"}));

    // Nothing sized: the frame end alone.
    Make(0x16D2, 0x1616);
    EXPECT_EQ(Update(), (std::vector<std::string>{"output 00 ff /65"}));

    // A zone update sends that channel without the frame end.
    Make(0x16D2, 0x1F01);
    dev->ResizeZone(0, 2);
    dev->ResizeZone(5, 1);
    dev->SetAllColors(ToRGBColor(1, 2, 3));
    FakeHid::ClearReports();
    dev->UpdateSingleLED(2);    // the LED of the last-sized zone
    EXPECT_EQ(HidTraffic(PATH), (std::vector<std::string>{"output 00 1e 02 01 03 /65"}));
    FakeHid::ClearReports();
    dev->UpdateSingleLED(3);    // no such LED
    dev->UpdateZoneLEDs(9);     // no such zone
    EXPECT_TRUE(HidTraffic(PATH).empty());
}

// Every model with one LED on each channel, LED z of its own colour: the zone
// count and size, the channel each zone goes to, the report kind, the packet
// stride and the colour order, from one update per model.
TEST_F(NollieTest, WholeModelTable)
{
    const std::vector<uint32_t> IDENTITY = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                                            16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31};
    const std::vector<uint32_t> MAP_32  = {5,  4,  3,  2,  1,  0,  15, 14, 26, 27, 28, 29, 30, 31, 8,  9,
                                           19, 18, 17, 16, 7,  6,  25, 24, 23, 22, 21, 20, 13, 12, 11, 10};
    const std::vector<uint32_t> MAP_16A = {19, 18, 17, 16, 24, 25, 26, 27, 20, 21, 22, 23, 31, 30, 29, 28};
    const std::vector<uint32_t> MAP_16B = {3, 2, 1, 0, 8, 9, 10, 11, 4, 5, 6, 7, 15, 14, 13, 12};
    constexpr int LARGE = 0;    // 1025-byte reports, green red blue
    struct Row
    {
        uint16_t                     vid, pid;
        uint32_t                     channels, leds;
        const std::vector<uint32_t>& map;
        int                          stride;
        bool                         grb;
    };
    const Row rows[] = {
        {0x3061, 0x4716, 16, 256, MAP_16A, LARGE, true},  {0x16D2, 0x1F11, 1, 630, IDENTITY, 30, true},
        {0x16D2, 0x1616, 1, 42, IDENTITY, 2, false},      {0x16D2, 0x1617, 8, 525, IDENTITY, 25, false},
        {0x16D2, 0x1618, 8, 525, IDENTITY, 25, false},    {0x3061, 0x4714, 32, 256, MAP_32, LARGE, true},
        {0x16D2, 0x1F01, 8, 126, IDENTITY, 6, true},      {0x16D5, 0x2A16, 16, 256, MAP_16B, LARGE, true},
        {0x16D5, 0x4716, 16, 256, MAP_16B, LARGE, true},  {0x16D5, 0x2A01, 1, 630, IDENTITY, 30, true},
        {0x16D5, 0x1F11, 1, 630, IDENTITY, 30, true},     {0x16D5, 0x2A32, 32, 256, MAP_32, LARGE, true},
        {0x16D5, 0x4714, 32, 256, MAP_32, LARGE, true},   {0x16D5, 0x2A08, 8, 126, IDENTITY, 6, true},
        {0x16D5, 0x1F01, 8, 126, IDENTITY, 6, true},      {0x16D5, 0x2C08, 8, 126, IDENTITY, 6, true},
    };
    auto byte = [](uint32_t v) { return Hex(std::vector<uint8_t>{static_cast<uint8_t>(v)}); };
    for(const Row& r : rows)
    {
        SCOPED_TRACE(Hex(std::vector<uint8_t>{uint8_t(r.vid >> 8), uint8_t(r.vid), uint8_t(r.pid >> 8), uint8_t(r.pid)}));
        Make(r.vid, r.pid);
        ASSERT_EQ(dev->zones.size(), r.channels);
        std::vector<std::string> by_zone;    // what zone z sends
        for(uint32_t z = 0; z < r.channels; z++)
        {
            EXPECT_EQ(dev->zones[z].leds_max, r.leds);
            dev->ResizeZone(static_cast<int>(z), 1);
            const std::string red = byte(0x10 + z), green = byte(0x40 + z), blue = byte(0x70 + z);
            const std::string led = r.grb ? green + " " + red + " " + blue : red + " " + green + " " + blue;
            by_zone.push_back(r.stride == LARGE
                                  ? "output 00 " + byte(r.map[z]) + (r.map[z] == 15 ? " 01" : r.map[z] == 31 ? " 02" : " 00")
                                        + " 00 01 " + led + " /1025"
                                  : "output 00 " + byte(r.stride * z) + " " + led + " /65");
        }
        for(uint32_t z = 0; z < r.channels; z++)
        {
            dev->SetColor(z, ToRGBColor(0x10 + z, 0x40 + z, 0x70 + z));
        }
        std::vector<std::string> expected;
        if(r.stride == LARGE)
        {
            // Channel order, whatever the zone order.
            for(uint32_t c = 0; c < 32; c++)
            {
                for(uint32_t z = 0; z < r.channels; z++)
                {
                    if(r.map[z] == c)
                    {
                        expected.push_back(by_zone[z]);
                    }
                }
            }
        }
        else
        {
            expected = by_zone;
            expected.push_back("output 00 ff /65");
        }
        FakeHid::ClearReports();
        dev->UpdateLEDs();
        ASSERT_TRUE(WaitForDeviceIdle(*dev));
        EXPECT_EQ(HidTraffic(PATH), expected);
    }
}

TEST_F(NollieTest, ResizeReports)
{
    Make(0x3061, 0x4714);
    dev->ResizeZone(26, 21);
    dev->ResizeZone(26, 20);
    dev->ResizeZone(25, 5);    // not the option zone
    EXPECT_EQ(HidTraffic(PATH), (std::vector<std::string>{"output 00 80 /65", "output 00 80 01 /65"}));

    // The same product id under the other vendor has no option zone.
    Make(0x16D5, 0x4714);
    dev->ResizeZone(26, 5);
    EXPECT_TRUE(HidTraffic(PATH).empty());

    Make(0x16D2, 0x1F11);
    dev->ResizeZone(0, 300);
    EXPECT_EQ(HidTraffic(PATH), (std::vector<std::string>{"output 00 fe 03 2c 01 /65"}));
    FakeHid::ClearReports();
    dev->ResizeZone(0, 5000);    // held to the channel's 630
    EXPECT_EQ(HidTraffic(PATH), (std::vector<std::string>{"output 00 fe 03 76 02 /65"}));
}

TEST_F(NollieTest, AFailedReportEndsTheChannel)
{
    Make(0x16D2, 0x1F01);
    dev->ResizeZone(0, 30);
    dev->ResizeZone(1, 1);
    FakeHid::FailNext(PATH, FakeHid::Report::Write);
    std::vector<std::string> t = Update();
    // Channel 0's first packet failed: its second is not sent; channel 1 and the end still go.
    EXPECT_EQ(t, (std::vector<std::string>{"output 00 00" + RepeatBytes(21, "22 11 33") + " /65", "output 00 06 22 11 33 /65", "output 00 ff /65"}));
}

/*---------------------------------------------------------*\
| Registrations through the detection manager               |
\*---------------------------------------------------------*/
namespace
{
class NollieDetectionTest : public HIDFamilyDetectionTest<&DetectNollieControllers>
{
};

const HIDRegistration REGISTRATIONS[] = {
    {"Nollie 16CH", 0x3061, 0x4716, -1},    {"Nollie 1CH", 0x16D2, 0x1F11, -1},
    {"Nollie 28 12", 0x16D2, 0x1616, -1},   {"Nollie 28 L1", 0x16D2, 0x1617, -1},
    {"Nollie 28 L2", 0x16D2, 0x1618, -1},   {"Nollie 32CH", 0x3061, 0x4714, -1},
    {"Nollie 8CH", 0x16D2, 0x1F01, -1},     {"Nollie 16_OS2_1", 0x16D5, 0x2A16, 0},
    {"Nollie 16_OS2", 0x16D5, 0x4716, -1},  {"Nollie 1_OS2_1", 0x16D5, 0x2A01, 2},
    {"Nollie 1_OS2", 0x16D5, 0x1F11, -1},   {"Nollie 32_OS2_1", 0x16D5, 0x2A32, 0},
    {"Nollie 32_OS2", 0x16D5, 0x4714, -1},  {"Nollie 8_OS2_1", 0x16D5, 0x2A08, 2},
    {"Nollie 8_OS2", 0x16D5, 0x1F01, -1},   {"Prism8 8_OS2_1", 0x16D5, 0x2C08, 2},
};
}

TEST_F(NollieDetectionTest, EveryRegisteredIdIsFound)
{
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, REGISTRATIONS));
    std::vector<std::string> expected = AddHIDDevicesFor(REGISTRATIONS, 10, 1);
    // The right ids on an interface the registration does not name.
    FakeHid::VirtualDevice wrong{"/dev/hidraw98", 0x16D5, 0x2A16};
    wrong.interface_number = 1;
    FakeHid::AddDevice(wrong);
    FakeHid::AddDevice({"/dev/hidraw99", 0x16D2, 0x1F02});
    RunPass();

    std::vector<std::string> found = ControllerNames();
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, expected);
    EXPECT_EQ(FakeHid::OpenHandles("/dev/hidraw98"), 0);
}
