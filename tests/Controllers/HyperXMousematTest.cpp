#include "DeviceIdle.h"
#include "FakeHidapi.h"
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "HexBytes.h"
#include "HidTraffic.h"
#include "HidTrafficWaits.h"
#include "ManualClock.h"
#include "ModeRows.h"

#include "Controllers/HyperXMousematController/HyperXMousematControllerDetect.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace
{
const char*       PATH  = "/dev/hidraw9";
const std::string START = "feature 00 04 f2 00 00 00 00 00 00 02 /65";

DetectedControllers Detect(hid_device_info* info, const std::string& name)
{
    return DetectHyperXMousematControllers(default_hidapi_wrapper, info, name);
}

struct MousematTest : ::testing::Test
{
    void TearDown() override
    {
        dev.reset();
        FakeHid::Reset();
    }

    void Make(uint16_t vid, uint16_t pid)
    {
        dev = DetectOnFake(Detect, {PATH, vid, pid}, "Mat");
        ASSERT_NE(dev, nullptr);
        ASSERT_TRUE(WaitForTraffic(PATH, START, 1));
        for(int i = 0; i < 2000 && FakeHid::Reports(PATH).size() < 3; i++)
        {
            std::this_thread::sleep_for(1ms);
        }
        ASSERT_TRUE(WaitForDeviceIdle(*dev));
        FakeHid::ClearReports();
    }

    ManualClock                    clock;
    std::unique_ptr<RGBController> dev;
};

// LED i shines 10+i, 20+i, 30+i: a distinct value in every channel of every LED.
rgb_color Distinct(unsigned i)
{
    return ToRGBColor(0x10 + i, 0x20 + i, 0x30 + i);
}

// A colour report of 16 slots: the first `lit` carry LEDs `first` onwards
// (Distinct), the rest black.
std::string Slots(unsigned lit, unsigned first = 0)
{
    std::string line = "feature 00 81";
    for(unsigned k = 0; k < 16; k++)
    {
        line += k < lit ? " " + Hex({static_cast<uint8_t>(0x10 + first + k), static_cast<uint8_t>(0x20 + first + k),
                                     static_cast<uint8_t>(0x30 + first + k)})
                        : " 00 00 00";
        if(k < 15)
        {
            line += " 81";
        }
    }
    return TrimTrailingZeroBytes(line + " /65");
}
}

TEST_F(MousematTest, ZonesAndFramesByModel)
{
    struct Case
    {
        uint16_t                 vid, pid;
        std::vector<std::string> zones;
        size_t                   leds;
        std::vector<std::string> frame;
    } cases[] = {
        {0x0951, 0x1741, {"Underglow"}, 2, {START, Slots(2), Slots(0)}},
        {0x0951, 0x1705, {"Underglow", "LED Strip"}, 20, {START, Slots(16), Slots(4, 16)}},
        {0x03F0, 0x0F8D, {"Underglow", "LED Strip"}, 20, {START, Slots(16), Slots(4, 16)}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.pid);
        Make(c.vid, c.pid);
        EXPECT_EQ(dev->description, "HyperX Mousemat Device");
        EXPECT_EQ(dev->type, DEVICE_TYPE_MOUSEMAT);
        std::vector<std::string> zones;
        for(const zone& z : dev->zones)
        {
            zones.push_back(z.name);
        }
        EXPECT_EQ(zones, c.zones);
        ASSERT_EQ(dev->leds.size(), c.leds);
        std::vector<std::string> names, expected;
        for(size_t i = 0; i < dev->leds.size(); i++)
        {
            names.push_back(dev->leds[i].name);
            expected.push_back(i < 15 ? "Underglow LED " + std::to_string(i + 1) : "LED Strip LED " + std::to_string(i - 14));
        }
        EXPECT_EQ(names, expected);
        for(const zone& z : dev->zones)
        {
            EXPECT_EQ(z.type, ZONE_TYPE_LINEAR);
            EXPECT_EQ(z.leds_min, z.leds_count);
            EXPECT_EQ(z.leds_max, z.leds_count);
        }
        const ModeRow direct[] = {{"Direct", 0xFFFF, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}};
        ExpectModeRows(dev->modes, direct);
        for(unsigned i = 0; i < c.leds; i++)
        {
            dev->SetColor(i, Distinct(i));
        }
        dev->UpdateLEDs();
        ASSERT_TRUE(WaitForDeviceIdle(*dev));
        EXPECT_EQ(HidTraffic(PATH), c.frame);
        dev.reset();
    }
}

TEST_F(MousematTest, KeepaliveFramesStartWithTheStartReport)
{
    Make(0x0951, 0x1705);
    clock.Advance(40ms);
    std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(HidTraffic(PATH).empty());
    clock.Advance(20ms);
    ASSERT_TRUE(WaitForTraffic(PATH, Slots(0), 1));
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    EXPECT_EQ(HidTraffic(PATH), (std::vector<std::string>{START, Slots(0), Slots(0)}));
    EXPECT_TRUE(SilentAfterDestruction(dev, clock, PATH, 100ms));
}

namespace
{
using MousematDetectionTest = HIDFamilyDetectionTest<&DetectHyperXMousematControllers>;
}

TEST_F(MousematDetectionTest, WrappedRegistrations)
{
    const HIDRegistration expected[] = {
        {"HyperX Pulsefire Mat RGB Mouse Pad XL", 0x0951, 0x1741, 1, 0xFF90, 0xFF00},
        {"HyperX Fury Ultra", 0x0951, 0x1705, 0},
        {"HyperX Pulsefire Mat", 0x03F0, 0x0F8D, 1, 0xFF90, 0xFF00},
    };
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(wrapped_records, expected));
}
