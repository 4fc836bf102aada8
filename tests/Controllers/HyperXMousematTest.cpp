/*
 * Runs the HyperX mousemat adapter against a fake HID device and compares the reports it sends
 * with expected text lines. Both traffic tests begin with Make, which detects a mat, lets the
 * adapter's own first frame pass and clears the record, so that later traffic comes from the
 * test's own steps. A frame is the START report and then two colour reports, which Slots builds
 * from the colours of ColourOf. Resend times run on a ManualClock, while the sending itself is
 * awaited in real time.
 */
#include "Backstop.h"
#include "DeviceIdle.h"
#include "FakeHidapi.h"
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "HexBytes.h"
#include "HidTraffic.h"
#include "HidTrafficWaits.h"
#include "ManualClock.h"
#include "AdapterTables.h"
#include "ModeRows.h"
#include "ZoneRows.h"

#include "Controllers/HyperXMousematController/HyperXMousematControllerDetect.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace
{
const char*       PATH  = "/dev/hidraw9";
const std::string START = "feature 00 04 f2 00 00 00 00 00 00 02 /65";

// The mousemat detector wants a HID wrapper as its first argument; passing the default one here
// leaves the two-argument form that DetectOnFake is given.
DetectedControllers Detect(hid_device_info* info, const std::string& name)
{
    return DetectHyperXMousematControllers(default_hidapi_wrapper, info, name);
}

struct MousematTest : ::testing::Test
{
    void TearDown() override
    {
        // The adapter goes first, since it can still send keep-alive frames to the fake device
        // until it is destroyed.
        dev.reset();
        FakeHid::Reset();
    }

    // Detects a mat and leaves it idle with an empty report record. An adapter still held in dev
    // is replaced only after the new one has been detected, so a test that calls this repeatedly
    // resets dev in between.
    void Make(uint16_t vid, uint16_t pid)
    {
        dev = DetectOnFake(Detect, {PATH, vid, pid}, "Mat");
        ASSERT_NE(dev, nullptr);
        ASSERT_TRUE(WaitForTraffic(PATH, START, 1));
        // START is only the first of three reports. Waiting for the other two, for at most
        // BACKSTOP_MS rounds, keeps a late colour report from arriving after ClearReports and
        // being counted as the test's own.
        for(int i = 0; i < BACKSTOP_MS && FakeHid::Reports(PATH).size() < 3; i++)
        {
            std::this_thread::sleep_for(1ms);
        }
        ASSERT_TRUE(WaitForDeviceIdle(*dev));
        FakeHid::ClearReports();
    }

    ManualClock                    clock;
    std::unique_ptr<RGBController> dev;
};

// Device LED i is coloured 10+i, 40+i, 80+i (hex): every LED and channel differs.
rgb_color ColourOf(unsigned i)
{
    return ToRGBColor(static_cast<uint8_t>(0x10 + i), static_cast<uint8_t>(0x40 + i), static_cast<uint8_t>(0x80 + i));
}

// A colour report of 16 slots: `lit` of them carrying LEDs `first`, first + 1,
// ... as ColourOf gives them, the rest black.
std::string Slots(unsigned lit, unsigned first = 0)
{
    // The leading 00 and 16 slots of four bytes (81, red, green, blue) add up to the 65 bytes.
    // Slots(4, 16) begins with LED 16 as 20 50 90, and its last lit slot is LED 19 as 23 53 93.
    std::string line = "feature 00 81";
    for(unsigned k = 0; k < 16; k++)
    {
        const unsigned i = first + k;
        const rgb_color c = ColourOf(i);
        line += k < lit ? " " + Hex(std::vector<uint8_t>{static_cast<uint8_t>(RGBGetRValue(c)),
                                                         static_cast<uint8_t>(RGBGetGValue(c)),
                                                         static_cast<uint8_t>(RGBGetBValue(c))})
                        : " 00 00 00";
        // The first 81 is already in the line, so each slot adds the marker of the next one and
        // the last slot adds none.
        if(k < 15)
        {
            line += " 81";
        }
    }
    // Black slots at the end vanish from the text while /65 still states the full length: Slots(0)
    // stops at its sixteenth 81.
    return TrimTrailingZeroBytes(line + " /65");
}
}

TEST_F(MousematTest, ZonesAndFramesByModel)
{
    const ZoneRow            xl_zones[] = {{"Underglow", ZONE_TYPE_LINEAR, 2, 2, 2, 0}};
    const ZoneRow            zones[]    = {{"Underglow", ZONE_TYPE_LINEAR, 15, 15, 15, 0},
                                           {"LED Strip", ZONE_TYPE_LINEAR, 5, 5, 5, 0}};
    std::vector<std::string> names;
    for(int i = 1; i <= 15; i++)
    {
        names.push_back("Underglow LED " + std::to_string(i));
    }
    for(int i = 1; i <= 5; i++)
    {
        names.push_back("LED Strip LED " + std::to_string(i));
    }
    // The spans refer to the two arrays above, which must outlive the loop. The mats with 20 LEDs
    // fill 16 slots and then 4; the XL lights 2 and still gets a second, wholly black report.
    struct Case
    {
        uint16_t                 vid, pid;
        std::span<const ZoneRow> zones;
        std::vector<std::string> leds;
        std::vector<std::string> frame;
    } cases[] = {
        {0x0951, 0x1741, xl_zones, {"Underglow LED 1", "Underglow LED 2"}, {START, Slots(2), Slots(0)}},
        {0x0951, 0x1705, zones, names, {START, Slots(16), Slots(4, 16)}},
        {0x03F0, 0x0F8D, zones, names, {START, Slots(16), Slots(4, 16)}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.pid);
        Make(c.vid, c.pid);
        EXPECT_EQ(dev->description, "HyperX Mousemat Device");
        EXPECT_EQ(dev->type, DEVICE_TYPE_MOUSEMAT);
        const ModeRow modes[] = {{"Direct", 0xFFFF, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}};
        ExpectModeRows(dev->modes, modes);
        ExpectBrightnessRanges(dev->modes, 0, 0, 0, true);
        ExpectZoneRows(dev->zones, c.zones);
        std::vector<std::string> leds;
        for(const led& l : dev->leds)
        {
            leds.push_back(l.name);
            EXPECT_EQ(l.value, 0u);
        }
        EXPECT_EQ(leds, c.leds);
        for(unsigned i = 0; i < dev->colors.size(); i++)
        {
            dev->SetColor(static_cast<int>(i), ColourOf(i));
        }
        dev->UpdateLEDs();
        ASSERT_TRUE(WaitForDeviceIdle(*dev));
        EXPECT_EQ(HidTraffic(PATH), c.frame);
        // Without this the next Make would detect its mat while the present adapter is still alive
        // and sending.
        dev.reset();
    }
}

TEST_F(MousematTest, KeepaliveFramesStartWithTheStartReport)
{
    Make(0x0951, 0x1705);
    // 40 ms on the manual clock is short of the resend threshold, and 40 + 20 = 60 ms is past it.
    // The real 10 ms sleep gives an early frame the time to show up.
    clock.Advance(40ms);
    std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(HidTraffic(PATH).empty());
    clock.Advance(20ms);
    ASSERT_TRUE(WaitForTraffic(PATH, Slots(0), 1));
    // No colour was set, so both colour reports are the same black line. The wait above can end at
    // the first of them; the second has to be in before the whole list is compared.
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
    // The detector takes a HID wrapper, so its rows are looked up in wrapped_records and not in
    // records.
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(wrapped_records, expected));
}
