#include "AsusAuraUSBTestSupport.h"
#include "HIDFamilyTraffic.h"
#include "LogRecorder.h"
#include "ModeRows.h"

#include "Controllers/AsusAuraUSBController/AsusROGStrixLCController/AsusROGStrixLCControllerDetect.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
const FakeHid::VirtualDevice STRIX_LC = HidRecord("/dev/hidraw62", 0x0B05, 0x879E, -1, 0x00FF, 0x0001);
const char* const NAME = "ASUS ROG Strix LC";

// Firmware and table answered; the table's own channel counts change nothing.
const std::function<void()> ANSWERED = [] {
    QueueAuraReplies(STRIX_LC.path, AuraFirmwareReply("AURA-LC-0101"), AuraConfigReply(AuraTable(3, 8, 2)));
};

std::string Output(const std::string& hex)
{
    return TrimTrailingZeroBytes("output " + hex + " /65");
}

// Every case starts from a cooler whose detection traffic is cleared.
std::vector<std::string> Traffic(const std::function<void(RGBController&)>& act)
{
    std::unique_ptr<RGBController> d = DetectOnFake(DetectAsusROGStrixLCControllers, STRIX_LC, NAME, false, ANSWERED);
    EXPECT_NE(d, nullptr);
    if(!d)
    {
        return {};
    }
    FakeHid::ClearReports();
    act(*d);
    EXPECT_TRUE(WaitForDeviceIdle(*d));
    return HidTraffic(STRIX_LC.path);
}

void SelectAndWait(RGBController& d, const char* mode_name)
{
    SelectMode(d, ModeIndexOrFail(d, mode_name));
    ASSERT_TRUE(WaitForDeviceIdle(d));
}
}

TEST(AsusROGStrixLCTest, Traffic)
{
    const std::string four_blue =
        Output("ec 40 00 ff 04 00 00 ff 00 00 ff 00 00 ff 00 00 ff 77 10 f3");
    struct Case
    {
        const char*                         what;
        std::function<void(RGBController&)> act;
        std::vector<std::string>            traffic;
    } cases[] = {
        {"Static red once; unchanged again sends nothing",
         [](RGBController& d) {
             int idx = ModeIndexOrFail(d, "Static");
             d.SetModeColor(idx, 0, ToRGBColor(0xFF, 0, 0));
             SelectAndWait(d, "Static");
             SelectAndWait(d, "Static");
         },
         {Output("ec 3b 00 01 ff 00 00 00 00")}},
        {"Rainbow at speed 4 to the right",
         [](RGBController& d) {
             int idx = ModeIndexOrFail(d, "Rainbow");
             d.SetModeSpeed(idx, 4);
             d.SetModeDirection(idx, MODE_DIRECTION_RIGHT);
             SelectMode(d, idx);
         },
         {Output("ec 3b 00 05 00 00 00 01 04")}},
        {"Direct once, then four colours and the trailer",
         [](RGBController& d) {
             SelectAndWait(d, "Direct");
             SelectAndWait(d, "Direct");
             d.SetAllColors(ToRGBColor(0, 0, 0xFF));
             d.UpdateLEDs();
         },
         {Output("ec 3b 00 ff"), four_blue}},
        {"a single LED resends the zone; one past it sends nothing",
         [](RGBController& d) {
             d.SetAllColors(ToRGBColor(0, 0, 0xFF));
             d.UpdateSingleLED(2);
             d.UpdateSingleLED(4);
         },
         {four_blue}},
        {"brightness is never sent",
         [](RGBController& d) {
             int idx = ModeIndexOrFail(d, "Breathing");
             d.SetModeBrightness(idx, 10);
             SelectMode(d, idx);
         },
         {Output("ec 3b 00 02 00 00 00 00 02")}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Traffic(c.act), c.traffic);
    }
    FakeHid::Reset();
}

TEST(AsusROGStrixLCTest, IdentityZoneAndModes)
{
    std::unique_ptr<RGBController> d = DetectOnFake(DetectAsusROGStrixLCControllers, STRIX_LC, NAME, false, ANSWERED);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->name, NAME);
    EXPECT_EQ(d->vendor, "ASUS");
    EXPECT_EQ(d->type, DEVICE_TYPE_COOLER);
    EXPECT_EQ(d->description, "ASUS Liquid Cooler including 120mm, 140mm, 240mm, 280mm and 360mm radiators.");
    EXPECT_EQ(d->location, "HID: /dev/hidraw62");
    EXPECT_EQ(d->version, "");
    ASSERT_EQ(d->zones.size(), 1u);
    EXPECT_EQ(d->zones[0].name, "ASUS ROG Strix LC Zone 0");
    EXPECT_EQ(d->zones[0].type, ZONE_TYPE_LINEAR);
    EXPECT_EQ(d->zones[0].leds_max, 4u);
    ASSERT_EQ(d->leds.size(), 4u);
    EXPECT_EQ(d->leds[3].name, "ASUS ROG Strix LC Zone 0 LED 3");
    ExpectAuraCoolerModes(d->modes);
    d.reset();
    FakeHid::Reset();
}

TEST(AsusROGStrixLCTest, AFailedTableReadBuildsNothing)
{
    LogRecorder log;
    EXPECT_EQ(DetectOnFake(DetectAsusROGStrixLCControllers, STRIX_LC, NAME, false,
                           [] { FakeHid::QueueReply(STRIX_LC.path, FakeHid::Report::Read, AuraFirmwareReply("LC")); }),
              nullptr);
    EXPECT_EQ(FakeHid::OpenHandles(STRIX_LC.path), 0);
    EXPECT_TRUE(log.Has(LL_INFO, "[LC] Could not read config table, can not add device"));
    FakeHid::Reset();
}
