/*
 * Checks the motherboard detector's controller: its name from the board's DMI data, its two fan
 * zones and the feature reports of its updates. `DetectBoard` creates it on a fake HID device,
 * while `FakeSysfs` supplies the board name and so has to exist before detection. `BothZones`
 * builds the four reports expected of an update, two for each zone from `Zone`. All tested updates
 * send both zones, even those asked for one LED or zone.
 */
#include "FakeHidapi.h"
#include "FakeSysfs.h"
#include "HIDFamilyTraffic.h"
#include "HidTraffic.h"
#include "HidTrafficWaits.h"
#include "IdentityRow.h"
#include "LogRecorder.h"
#include "ModeRows.h"
#include "ZoneRows.h"

#include "Controllers/LenovoControllers/LenovoDetect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
const char* const PATH = "/dev/hidraw5";
// The serial goes in as a wide string and must come back as plain "LNV-0815".
const FakeHid::VirtualDevice BOARD = HidRecord(PATH, 0x17EF, 0xC955, 0, 0xFF89, 0xCC, L"LNV-0815");

// The pair of reports for one zone: the seven bytes at 1-7, then after the
// 0x28 0x06 framing at 33-39 (bytes 3-32 zero).
std::vector<std::string> Zone(const std::string& fields)
{
    // The same seven bytes go out twice. In the second report 0xcc, 0x28 and 0x06 fill bytes 0 to
    // 2 and thirty zeros bytes 3 to 32, so the fields start at byte 33.
    return {"feature cc " + fields + " /64", "feature cc 28 06" + RepeatBytes(30, "00") + " " + fields + " /64"};
}

// Both zones, CPU fan (0x12) first; `mode` is value, speed and brightness.
std::vector<std::string> BothZones(const std::string& mode, const std::string& cpu_rgb, const std::string& rear_rgb)
{
    std::vector<std::string> out;
    for(const std::vector<std::string>& z : {Zone("12 " + mode + " " + cpu_rgb), Zone("11 " + mode + " " + rear_rgb)})
    {
        for(const std::string& line : z)
        {
            // A black zone's fields 12 01 01 04 00 00 00 end in zeros, which the recorded line
            // leaves out, so the expected line is cut to 04 as well.
            out.push_back(TrimTrailingZeroBytes(line));
        }
    }
    return out;
}

std::unique_ptr<RGBController> DetectBoard(bool open_fails = false)
{
    return DetectOnFake(DetectLenovoMotherboardControllers, BOARD, "Lenovo", open_fails);
}
}

TEST(LenovoMotherboardTest, NamedAfterTheBoardWithTwoFanZonesAndSevenModes)
{
    // The blank after "3717" is dropped, but without a board name the blank after "Lenovo" stays.
    struct Case
    {
        const char* board;    // null: no board_name
        const char* name;
    } cases[] = {
        {"3717 ", "Lenovo 3717"},
        {nullptr, "Lenovo "},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Created anew for each case, so no board name carries over from the one before.
        FakeSysfs sysfs;
        if(c.board)
        {
            sysfs.SetDmi("board_name", c.board);
        }
        std::unique_ptr<RGBController> dev = DetectBoard();
        ASSERT_NE(dev, nullptr);
        ExpectIdentity(*dev, {c.name, "Lenovo", c.name, "", "LNV-0815", "HID: /dev/hidraw5", DEVICE_TYPE_MOTHERBOARD});
        EXPECT_TRUE(HidTraffic(PATH).empty());
    }

    FakeSysfs                      sysfs;
    std::unique_ptr<RGBController> dev = DetectBoard();
    ASSERT_NE(dev, nullptr);
    // Values have gaps: Specter is mode 4 with value 6, Rainbow wave mode 5 with value 9. The
    // setters below take the position, the reports carry the value.
    const ModeRow modes[] = {
        {"Static", 1, 0x230, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 1},
        {"Sparkle", 2, 0x231, 0, 0, 0, MODE_COLORS_PER_LED, 0, 1, 4, 1},
        {"Breathing", 3, 0x231, 0, 0, 0, MODE_COLORS_PER_LED, 0, 1, 4, 1},
        {"Wave", 4, 0x231, 0, 0, 0, MODE_COLORS_NONE, 0, 1, 4, 1},
        {"Specter", 6, 0x231, 0, 0, 0, MODE_COLORS_PER_LED, 0, 1, 4, 1},
        {"Rainbow wave", 9, 0x231, 0, 0, 0, MODE_COLORS_NONE, 0, 1, 4, 1},
        {"Random", 10, 0x231, 0, 0, 0, MODE_COLORS_NONE, 0, 1, 4, 1},
    };
    ExpectModeRows(dev->modes, modes);
    for(const mode& m : dev->modes)
    {
        EXPECT_EQ(m.brightness_min, 1u);
        EXPECT_EQ(m.brightness_max, 4u);
        EXPECT_EQ(m.brightness, 4u);
    }
    const ZoneRow zones[] = {
        {"CPU FAN Zone", ZONE_TYPE_SINGLE, 1, 1, 1, 0},
        {"Rear FAN Zone", ZONE_TYPE_SINGLE, 1, 1, 1, 0},
    };
    ExpectZoneRows(dev->zones, zones);
    ASSERT_EQ(dev->leds.size(), 2u);
    EXPECT_EQ(dev->leds[0].name, "LED 1");
    // The LED's value is the zone byte that opens the seven fields.
    EXPECT_EQ(dev->leds[0].value, 0x12u);
    EXPECT_EQ(dev->leds[1].name, "LED 2");
    EXPECT_EQ(dev->leds[1].value, 0x11u);
    EXPECT_EQ(dev->colors, (std::vector<rgb_color>{0, 0}));
}

TEST(LenovoMotherboardTest, FailedSendsAreIgnoredAndNotLogged)
{
    FakeSysfs                      sysfs;
    std::unique_ptr<RGBController> dev = DetectBoard();
    ASSERT_NE(dev, nullptr);
    LogRecorder log;
    log.Clear();
    // Clearing comes before the failure is armed, so the record holds just this update.
    FakeHid::ClearReports();
    FakeHid::FailNext(PATH, FakeHid::Report::Feature);
    dev->UpdateLEDs();
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    // All four reports are expected: the failed one does not stop those after it.
    EXPECT_EQ(HidTraffic(PATH), BothZones("01 01 04", "00 00 00", "00 00 00"));
    EXPECT_EQ(log.CountAll(), 0u);
}

TEST(LenovoMotherboardTest, NoDeviceWhenTheOpenFails)
{
    FakeSysfs sysfs;
    EXPECT_EQ(DetectBoard(true), nullptr);
}

TEST(LenovoMotherboardTest, EveryUpdateSendsBothZones)
{
    FakeSysfs sysfs;
    sysfs.SetDmi("board_name", "3717");
    const std::vector<std::string> static_black = BothZones("01 01 04", "00 00 00", "00 00 00");
    const TrafficCase              cases[] = {
        {"nothing during detection", nullptr, {}},
        {"an LED update in Static", [](RGBController& d) { d.UpdateLEDs(); }, static_black},
        {"Breathing: speed is byte 3, brightness byte 4",
         [](RGBController& d) {
             // The first argument is the mode's position, 2 for Breathing. The fields become 12 03
             // 04 01 ff 00 00 for the CPU fan.
             d.SetModeSpeed(2, 4);
             d.SetModeBrightness(2, 1);
             d.SetColor(0, ToRGBColor(0xFF, 0x00, 0x00));
             SelectMode(d, 2);
         },
         BothZones("03 04 01", "ff 00 00", "00 00 00")},
        {"one LED sends both zones", [](RGBController& d) { d.UpdateSingleLED(1); }, static_black},
        {"one zone sends both zones", [](RGBController& d) { d.UpdateZoneLEDs(0); }, static_black},
        {"Static takes only speed 0 from the user",
         [](RGBController& d) {
             // Speed 3 is refused and 0 accepted, which replaces the start value 1: the fields
             // change from 01 01 04 to 01 00 04.
             d.SetModeSpeed(0, 3);
             d.SetModeSpeed(0, 0);
             d.UpdateLEDs();
         },
         BothZones("01 00 04", "00 00 00", "00 00 00")},
        {"Rainbow wave still carries the LED colours",
         [](RGBController& d) {
             d.SetColor(1, ToRGBColor(0x01, 0x02, 0x03));
             SelectMode(d, 5);
         },
         BothZones("09 01 04", "00 00 00", "01 02 03")},
    };
    ExpectTrafficTable(DetectLenovoMotherboardControllers, BOARD, "Lenovo", cases);
}
