/*
 * Tests for the Corsair Void Pro headset driver against a fake HID layer and a clock moved by
 * hand. Detection turns a fake device record into an adapter, and each update is read back as the
 * list of reports it sent. Together the tests fix the protocol: control is claimed before the
 * colours, claimed again once a second has passed, and given back on destruction if it was ever
 * taken.
 */
#include "DeviceIdle.h"
#include "FakeHidapi.h"
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "HidTraffic.h"
#include "ManualClock.h"
#include "ModeRows.h"
#include "ZoneRows.h"

#include "Controllers/CorsairVoidController/CorsairVoidControllerDetect.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace
{
const std::string PATH    = "/dev/hidraw4";
// The number after the slash is the report's length, and bytes after the last one listed are left
// off: here two of three are shown.
const std::string TAKE    = "output c8 01 /3";
const std::string RELEASE = "output c8 /3";
// Left earcup red, right earcup blue.
const std::string RED_BLUE = "output cb 06 1c ff 16 00 17 00 1d 00 18 00 19 ff /20";
// A distinct value in every channel: left 11 22 33, right 44 55 66.
const std::string DISTINCT = "output cb 06 1c 11 16 22 17 33 1d 44 18 55 19 66 /20";

FakeHid::VirtualDevice Device()
{
    return HidRecord(PATH, 0x1B1C, 0x0A14, -1, 0xFFC5, 0x0001, L"VOID-9");
}

class CorsairVoidTest : public HIDFamilyDetectionTest<&DetectCorsairVoidControllers>
{
protected:
    void TearDown() override
    {
        // Destroying the adapter can still send the release report, so it has to happen while the
        // fake is in place.
        dev.reset();
        HIDFamilyDetectionTest::TearDown();
    }

    void Make()
    {
        dev = DetectOnFake(DetectCorsairVoidControllers, Device(), "Corsair Void Pro Wireless");
        ASSERT_NE(dev, nullptr);
    }

    std::vector<std::string> Update()
    {
        FakeHid::ClearReports();
        dev->UpdateLEDs();
        EXPECT_TRUE(WaitForDeviceIdle(*dev));
        return HidTraffic(PATH);
    }

    ManualClock                    clock;
    std::unique_ptr<RGBController> dev;
};
}

TEST_F(CorsairVoidTest, FourRegistrations)
{
    const HIDRegistration rows[] = {
        {"Corsair Void Pro USB", 0x1B1C, 0x0A17, -1, 0xFFC5, 0x0001},
        {"Corsair Void Pro USB", 0x1B1C, 0x0A1D, -1, 0xFFC5, 0x0001},
        {"Corsair Void Pro Wireless", 0x1B1C, 0x0A14, -1, 0xFFC5, 0x0001},
        {"Corsair Void Pro Wireless", 0x1B1C, 0x0A1A, -1, 0xFFC5, 0x0001},
    };
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));
    EXPECT_EQ(DetectOnFake(DetectCorsairVoidControllers, Device(), "Corsair Void Pro USB", true), nullptr);
}

TEST_F(CorsairVoidTest, IdentityAndEarcups)
{
    Make();
    EXPECT_EQ(dev->GetName(), "Corsair Void Pro Wireless");
    EXPECT_EQ(dev->GetVendor(), "Corsair");
    EXPECT_EQ(dev->GetDescription(), "Corsair Void Pro Headset Device");
    EXPECT_EQ(dev->GetDeviceType(), DEVICE_TYPE_HEADSET);
    EXPECT_EQ(dev->GetLocation(), "HID: /dev/hidraw4");
    EXPECT_EQ(dev->GetSerial(), "VOID-9");
    const ModeRow modes[] = {{"Direct", 0, 0x20, 0, 0, 0, 1, 0, 0, 0, 0}};
    ASSERT_NO_FATAL_FAILURE(ExpectModeRows(dev->modes, modes));
    const ZoneRow zones[] = {{"Left Earcup", ZONE_TYPE_SINGLE, 1, 1, 1, 0}, {"Right Earcup", ZONE_TYPE_SINGLE, 1, 1, 1, 0}};
    ExpectZoneRows(dev->zones, zones);
    EXPECT_EQ(LEDNamesAndValues(dev->leds),
              (std::vector<std::pair<std::string, uint32_t>>{{"Left Earcup", 0}, {"Right Earcup", 0}}));
    EXPECT_TRUE(HidTraffic(PATH).empty()) << "left alone until the first update";
}

TEST_F(CorsairVoidTest, EachChannelOfEachEarcupInItsSlot)
{
    Make();
    dev->SetColor(0, ToRGBColor(0x11, 0x22, 0x33));
    dev->SetColor(1, ToRGBColor(0x44, 0x55, 0x66));
    // Each colour byte follows its slot number: left red, green and blue use 1c, 16 and 17, the
    // right ones 1d, 18 and 19. RED_BLUE would not show 16 and 17 swapped, as both hold zero
    // there.
    EXPECT_EQ(Update(), (std::vector<std::string>{TAKE, DISTINCT}));
}

TEST_F(CorsairVoidTest, ControlIsClaimedFirstAndRenewedAfterASecond)
{
    Make();
    dev->SetColor(0, ToRGBColor(0xFF, 0, 0));
    dev->SetColor(1, ToRGBColor(0, 0, 0xFF));
    // The delays add up, and the second is counted from the last claim, not the last update: at 1
    // s the previous update is only 0.5 s old, yet control is renewed. The 0.999 s step checks the
    // near side of that limit.
    struct Step
    {
        const char*              what;
        Clock::duration          after;
        std::vector<std::string> traffic;
    } steps[] = {
        {"first update", 0s, {TAKE, RED_BLUE}},
        {"0.5 s", 500ms, {RED_BLUE}},
        {"1 s", 500ms, {TAKE, RED_BLUE}},
        {"1.5 s", 500ms, {RED_BLUE}},
        {"2 s", 500ms, {TAKE, RED_BLUE}},
        {"0.999 s later", 999ms, {RED_BLUE}},
        {"after a 3 s pause", 3s, {TAKE, RED_BLUE}},
    };
    for(const Step& s : steps)
    {
        SCOPED_TRACE(s.what);
        clock.Advance(s.after);
        EXPECT_EQ(Update(), s.traffic);
    }
    // The clock has not moved since the last claim, so neither call sends TAKE again. The traffic
    // is read without a wait, so both calls must send before they return.
    FakeHid::ClearReports();
    dev->UpdateZoneLEDs(1);
    dev->UpdateSingleLED(0);
    EXPECT_EQ(HidTraffic(PATH), (std::vector<std::string>{RED_BLUE, RED_BLUE})) << "zone and LED updates send both";
}

TEST_F(CorsairVoidTest, DestructionReleasesControlOnlyAfterAnUpdate)
{
    Make();
    // No update ran, so there is no claim to release, but the handle must still be closed.
    dev.reset();
    EXPECT_TRUE(HidTraffic(PATH).empty());
    EXPECT_EQ(FakeHid::OpenHandles(PATH), 0);

    Make();
    Update();
    // Drops the claim and colour reports, leaving the release as the only one to compare.
    FakeHid::ClearReports();
    dev.reset();
    EXPECT_EQ(HidTraffic(PATH), std::vector<std::string>{RELEASE});
    EXPECT_EQ(FakeHid::OpenHandles(PATH), 0);
}
