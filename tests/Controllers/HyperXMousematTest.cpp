#include "DeviceIdle.h"
#include "FakeHidapi.h"
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "HexBytes.h"
#include "HidTraffic.h"
#include "HidTrafficWaits.h"
#include "ManualClock.h"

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

// A colour report of 16 slots: `lit` of them 11 22 33, the rest black.
std::string Slots(unsigned lit)
{
    std::string line = "feature 00 81";
    for(unsigned k = 0; k < 16; k++)
    {
        line += k < lit ? " 11 22 33" : " 00 00 00";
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
        {0x0951, 0x1705, {"Underglow", "LED Strip"}, 20, {START, Slots(16), Slots(4)}},
        {0x03F0, 0x0F8D, {"Underglow", "LED Strip"}, 20, {START, Slots(16), Slots(4)}},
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
        EXPECT_EQ(dev->leds[0].name, "Underglow LED 1");
        dev->SetAllColors(ToRGBColor(0x11, 0x22, 0x33));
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
