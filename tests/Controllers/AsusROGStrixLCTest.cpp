/*
 * Runs detection of the cooler against a fake HID device and checks what the resulting controller
 * writes, how it describes itself and when it is refused. The queued firmware and table replies
 * let construction succeed; the detection reports are then dropped, an action runs, and the
 * reports it caused are compared as text once the device is idle. The fake's queues and reports
 * are shared between tests, so each test resets them at its end.
 */
#include "AsusAuraUSBTestSupport.h"
#include "HIDFamilyTraffic.h"
#include "LogRecorder.h"
#include "ModeRows.h"
#include "ZoneRows.h"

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

// Trims the expected text down to its last non-zero byte, so "ec 3b 00 01 11 22 33 00 00" compares
// as "ec 3b 00 01 11 22 33", still marked as a 65-byte report.
std::string Output(const std::string& hex)
{
    return TrimTrailingZeroBytes("output " + hex + " /65");
}

// Every case starts from a cooler whose detection traffic is cleared.
std::vector<std::string> Traffic(const std::function<void(RGBController&)>& act)
{
    std::unique_ptr<RGBController> d = DetectOnFake(DetectAsusROGStrixLCControllers, STRIX_LC, NAME, false, ANSWERED);
    EXPECT_NE(d, nullptr);
    // ASSERT_NE cannot be used in a function that returns a value, so a failed detection is
    // recorded above and an empty list returned here.
    if(!d)
    {
        return {};
    }
    FakeHid::ClearReports();
    act(*d);
    EXPECT_TRUE(WaitForDeviceIdle(*d));
    return HidTraffic(STRIX_LC.path);
}

// Waits after the selection so that two in a row reach the device one by one; otherwise a missing
// second report would not show that the repeat was suppressed.
void SelectAndWait(RGBController& d, const char* mode_name)
{
    SelectMode(d, ModeIndexOrFail(d, mode_name));
    ASSERT_TRUE(WaitForDeviceIdle(d));
}
}

TEST(AsusROGStrixLCTest, Traffic)
{
    // LED k coloured (3k + 1, 3k + 2, 3k + 3): red, green, blue from byte 5, then the trailer.
    const std::string four = Output("ec 40 00 ff 04 01 02 03 04 05 06 07 08 09 0a 0b 0c 77 10 f3");
    struct Case
    {
        const char*                         what;
        std::function<void(RGBController&)> act;
        std::vector<std::string>            traffic;
    } cases[] = {
        {"Static once; unchanged again sends nothing",
         [](RGBController& d) {
             int idx = ModeIndexOrFail(d, "Static");
             d.SetModeColor(idx, 0, ToRGBColor(0x11, 0x22, 0x33));
             SelectAndWait(d, "Static");
             SelectAndWait(d, "Static");
         },
         {Output("ec 3b 00 01 11 22 33 00 00")}},
        {"Rainbow at speed 4 to the right",
         [](RGBController& d) {
             // The right-hand direction arrives as 01 in byte 7 and the speed as 04 in byte 8,
             // after three zero colour bytes.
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
             SetDistinctColors(d);
             d.UpdateLEDs();
         },
         {Output("ec 3b 00 ff"), four}},
        {"a single LED resends the zone; one past it sends nothing",
         [](RGBController& d) {
             // The zone has LEDs 0 to 3, so index 2 resends all four colours and index 4 is the
             // first one refused.
             SetDistinctColors(d);
             d.UpdateSingleLED(2);
             d.UpdateSingleLED(4);
         },
         {four}},
        {"brightness is never sent",
         [](RGBController& d) {
             // The brightness of 10 would show up as 0a; the report ends in 02 instead, the mode's
             // starting speed.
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
    // The version stays empty although the firmware request was answered with a text.
    EXPECT_EQ(d->version, "");
    const ZoneRow zones[] = {{"ASUS ROG Strix LC Zone 0", ZONE_TYPE_LINEAR, 4, 4, 4, 0}};
    ExpectZoneRows(d->zones, zones);
    const std::vector<std::pair<std::string, uint32_t>> leds = {
        {"ASUS ROG Strix LC Zone 0 LED 0", 0},
        {"ASUS ROG Strix LC Zone 0 LED 1", 1},
        {"ASUS ROG Strix LC Zone 0 LED 2", 2},
        {"ASUS ROG Strix LC Zone 0 LED 3", 3},
    };
    EXPECT_EQ(LEDNamesAndValues(d->leds), leds);
    ExpectAuraCoolerModes(d->modes);
    // The controller still holds a handle on the fake device, so it is destroyed before the fake
    // is reset.
    d.reset();
    FakeHid::Reset();
}

TEST(AsusROGStrixLCTest, AFailedTableReadBuildsNothing)
{
    LogRecorder log;
    // Only the firmware text is queued, so the table read gets no reply. The refusal must also
    // close the handle, and the text "LC" comes back as the prefix of the log line.
    EXPECT_EQ(DetectOnFake(DetectAsusROGStrixLCControllers, STRIX_LC, NAME, false,
                           [] { FakeHid::QueueReply(STRIX_LC.path, FakeHid::Report::Read, AuraFirmwareReply("LC")); }),
              nullptr);
    EXPECT_EQ(FakeHid::OpenHandles(STRIX_LC.path), 0);
    EXPECT_TRUE(log.Has(LL_INFO, "[LC] Could not read config table, can not add device"));
    FakeHid::Reset();
}
