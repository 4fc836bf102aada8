/*
 * Checks the lighting reports, version query, identity and registration of the CRYORIG H7 Quad
 * Lumi cooler on a fake HID device. Detection asks for the firmware version and reads replies that
 * a test queues beforehand; the device is built even if none arrives. The traffic cases then act
 * on the built device and compare the reports it writes. Updates may outlast the call that starts
 * them, so cases that depend on earlier reports wait for idle first.
 */
#include "FakeClock.h"
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "HexBytes.h"
#include "HidTrafficWaits.h"
#include "ModeRows.h"
#include "ZoneRows.h"

#include "Controllers/CryorigH7QuadLumiController/CryorigH7QuadLumiController.h"
#include "Controllers/CryorigH7QuadLumiController/CryorigH7QuadLumiControllerDetect.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
const std::string NAME = "CRYORIG H7 Quad Lumi";

// Built by a lambda because the serial number is set by name, after the leading fields are filled
// by position.
const FakeHid::VirtualDevice COOLER = [] {
    FakeHid::VirtualDevice v{"/dev/hidraw43", 0x1E71, 0x1712};
    v.serial_number = L"H7-0815";
    return v;
}();

// A lighting report: the header bytes, then `colours` (hex) at the channel's offset.
std::string Report(const std::string& header, int channel = 0, const std::string& colours = "")
{
    // Colours start at byte 5 for channel 0. A channel has 5 LEDs of 3 bytes, so channel 1 is
    // preceded by 15 zeros and its colours start at byte 20.
    return TrafficLine("output", Bytes("02 4c " + header + RepeatBytes(channel * 15, "00") + " " + colours), 65);
}

// Repeats one colour for a whole channel. The text is in green, red, blue order, so the colour
// 0x11, 0x22, 0x33 is passed as 22 11 33.
std::string FiveOf(const std::string& grb)
{
    return RepeatBytes(5, grb);
}

// A version reply of `size` bytes with bytes 13 and 14 set.
std::vector<uint8_t> VersionReply(uint8_t major, uint8_t minor, size_t size = 17)
{
    std::vector<uint8_t> reply(size, 0);
    // Shorter replies have no bytes 13 and 14 to set and stay all zero.
    if(size > 14)
    {
        reply[13] = major;
        reply[14] = minor;
    }
    return reply;
}

std::unique_ptr<RGBController> DetectWithReplies(const std::vector<std::vector<uint8_t>>& replies)
{
    return DetectWithReads(DetectCryorigH7QuadLumiControllers, COOLER, NAME, replies);
}

// Sets the device mode's speed and colours (their count too), then selects it.
std::function<void(RGBController&)> Select(const std::string& name, int speed, std::vector<rgb_color> colours = {})
{
    // Captures by value, because the returned function runs after the arguments have gone.
    return [=](RGBController& d) {
        const int m = ModeIndex(d, name);
        d.SetModeSpeed(m, speed);
        // Without colours the mode's own count is left alone, as for Rainbow Wave, which has none
        // to set. The count is changed before the colours are written, so each index exists by
        // then.
        if(!colours.empty())
        {
            d.SetModeColorsCount(m, colours.size());
        }
        for(size_t i = 0; i < colours.size(); i++)
        {
            d.SetModeColor(m, i, colours[i]);
        }
        // Selected last, so the reports already carry the new speed and colours.
        SelectMode(d, m);
    };
}

class CryorigH7QuadLumiDetectionTest : public HIDFamilyDetectionTest<&DetectCryorigH7QuadLumiControllers>
{
};
}

TEST(CryorigH7QuadLumiTest, DirectAndEffectReports)
{
    const rgb_color c0 = ToRGBColor(0x11, 0x22, 0x33), c1 = ToRGBColor(0x44, 0x55, 0x66);
    // The first header byte is 01 for the logo or 02 for the underglow, plus 0x10 when the effect
    // moves. The second is the mode. The third is the speed, plus 0x20 for the second colour:
    // Fading at speed 3 sends 03 and then 23.
    const TrafficCase cases[] = {
        {"detection asks for the version", nullptr, {"output 02 5c /65"}},
        {"Direct: each channel's colours green, red, blue at its offset", [](RGBController& d) {
             for(uint32_t i = 0; i < 5; i++)
             {
                 d.SetColor(i, ToRGBColor(i + 1, 0x10 + i, 0x20 + i));
                 d.SetColor(5 + i, ToRGBColor(0xA0 + i, 0xB0, 0xC0));
             }
             d.UpdateLEDs();
         },
         {Report("01 00 00", 0, "10 01 20 11 02 21 12 03 22 13 04 23 14 05 24"),
          Report("02 00 00", 1, "b0 a0 c0 b0 a1 c0 b0 a2 c0 b0 a3 c0 b0 a4 c0")}},
        {"Fading with two colours: one report per colour and zone", Select("Fading", 3, {c0, c1}),
         {Report("11 01 03", 0, FiveOf("22 11 33")), Report("11 01 23", 0, FiveOf("55 44 66")),
          Report("12 01 03", 1, FiveOf("22 11 33")), Report("12 01 23", 1, FiveOf("55 44 66"))}},
        {"Rainbow Wave to the right does not move", Select("Rainbow Wave", 2),
         {Report("01 02 02"), Report("02 02 02")}},
        {"Rainbow Wave to the left moves", [](RGBController& d) {
             // The direction is set before the mode is selected. It decides whether 0x10 is added,
             // so turning left gives 11 and 12 where turning right gives 01 and 02.
             d.SetModeDirection(ModeIndex(d, "Rainbow Wave"), MODE_DIRECTION_LEFT);
             Select("Rainbow Wave", 0)(d);
         },
         {Report("11 02 00"), Report("12 02 00")}},
        {"Pulsing goes out as 07", Select("Pulsing", 4, {c0}), {Report("11 07 04", 0, FiveOf("22 11 33")),
                                                                Report("12 07 04", 1, FiveOf("22 11 33"))}},
        {"Breathing goes out as 06", Select("Breathing", 1, {c1}), {Report("11 06 01", 0, FiveOf("55 44 66")),
                                                                    Report("12 06 01", 1, FiveOf("55 44 66"))}},
        {"with Direct active a zone mode sends nothing", [](RGBController& d) { d.UpdateZoneMode(0); }, {}},
        {"with an effect active LED updates send nothing", [](RGBController& d) {
             Select("Marquee", 2)(d);
             // Selecting the mode sends reports of its own. They must be out before the list is
             // cleared, or they would be taken for LED updates.
             ASSERT_TRUE(WaitForDeviceIdle(d));
             FakeHid::ClearReports();
             d.UpdateLEDs();
             d.UpdateSingleLED(7);
         },
         {}},
        {"a zone's own mode runs there while the other follows the device", [](RGBController& d) {
             Select("Rainbow Wave", 2)(d);
             ASSERT_TRUE(WaitForDeviceIdle(d));
             d.SetZoneModeColor(1, 5, 0, c0);
             d.SetZoneModeColor(1, 5, 1, c1);
             // A zone's mode list lacks Direct, so index 5 here is the device's mode 6. The change
             // sends the underglow's two reports. UpdateMode then sends one for the logo in the
             // device's mode and two more for the underglow: with the first two, seven in all.
             d.SetZoneActiveMode(1, 5);    // Pulsing
             d.UpdateMode();
         },
         {Report("01 02 02"), Report("02 02 02"), Report("12 07 02", 1, FiveOf("22 11 33")),
          Report("12 07 22", 1, FiveOf("55 44 66")), Report("01 02 02"), Report("12 07 02", 1, FiveOf("22 11 33")),
          Report("12 07 22", 1, FiveOf("55 44 66"))}},
    };
    ExpectTrafficTable(DetectCryorigH7QuadLumiControllers, COOLER, NAME, cases);
}

TEST(CryorigH7QuadLumiTest, VersionReadIsBounded)
{
    // Fills the allowed number of reads with replies of the wrong length and puts a good one
    // behind them. It is never reached, so the version stays empty.
    std::vector<std::vector<uint8_t>> too_many_wrong(CryorigH7QuadLumiController::MAX_VERSION_READS,
                                                     VersionReply(0, 0, 10));
    too_many_wrong.push_back(VersionReply(1, 7));
    struct Case
    {
        const char*                       what;
        std::vector<std::vector<uint8_t>> replies;
        std::string                       version;
    } cases[] = {
        {"a 17-byte reply", {VersionReply(1, 7)}, "1.7"},
        {"reports of another length are skipped", {VersionReply(0, 0, 10), VersionReply(0, 0, 65), VersionReply(2, 10)},
         "2.10"},
        {"no reply", {}, ""},
        {"a reply behind too many others is not awaited", too_many_wrong, ""},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<RGBController> dev = DetectWithReplies(c.replies);
        ASSERT_NE(dev, nullptr);
        EXPECT_EQ(dev->GetVersion(), c.version);
    }
    FakeHid::Reset();
}

TEST(CryorigH7QuadLumiTest, SilentCoolerIsStillBuilt)
{
    FakeClock clock;
    std::unique_ptr<RGBController> dev = DetectOnFake(DetectCryorigH7QuadLumiControllers, COOLER, NAME, false,
                                                      [] { FakeHid::SetTimedReads(); });
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(dev->GetVersion(), "");
    // The list holds a single timeout, so a silent cooler is waited for once and not again for
    // each read allowed.
    EXPECT_EQ(ReadTimeouts(COOLER.path), std::vector<int>{CryorigH7QuadLumiController::READ_TIMEOUT_MS});
    EXPECT_LE(clock.ElapsedMs(), CryorigH7QuadLumiController::READ_TIMEOUT_MS);
    // As the device was opened on the fake, it is released before the fake is reset.
    dev.reset();
    FakeHid::Reset();
}

TEST(CryorigH7QuadLumiTest, IdentityZonesAndModes)
{
    std::unique_ptr<RGBController> dev = DetectWithReplies({VersionReply(1, 2)});
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(dev->GetName(), NAME);
    EXPECT_EQ(dev->GetVendor(), "CRYORIG");
    EXPECT_EQ(dev->GetDescription(), "CRYORIG H7 Quad Lumi Device");
    EXPECT_EQ(dev->GetDeviceType(), DEVICE_TYPE_COOLER);
    EXPECT_EQ(dev->GetLocation(), "HID: /dev/hidraw43");
    EXPECT_EQ(dev->GetSerial(), "H7-0815");
    EXPECT_EQ(dev->GetVersion(), "1.2");

    const ZoneRow zones[] = {{"Logo", ZONE_TYPE_LINEAR, 5, 5, 5, 0}, {"Underglow", ZONE_TYPE_LINEAR, 5, 5, 5, 0}};
    ExpectZoneRows(dev->zones, zones);
    std::vector<std::pair<std::string, uint32_t>> leds;
    for(uint32_t z = 0; z < 2; z++)
    {
        for(int n = 1; n <= 5; n++)
        {
            // The second value is the zone's index, 0 for the logo and 1 for the underglow, while
            // the numbers in the names start again at 1 in each zone.
            leds.emplace_back(std::string(z == 0 ? "Logo" : "Underglow") + ", LED " + std::to_string(n), z);
        }
    }
    EXPECT_EQ(LEDNamesAndValues(dev->leds), leds);

    const uint32_t MS = MODE_COLORS_MODE_SPECIFIC, R = MODE_DIRECTION_RIGHT;
    // Pulsing is listed before Breathing although its value is higher, so a mode's position must
    // not be taken for the byte that is sent. The final 2 is the starting speed, seen as 02 in the
    // zone case above, which sets none.
    const ModeRow rows[] = {
        {"Direct", 0, 0x420, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Fading", 1, 0x41, 1, 8, 2, MS, 0, 0, 4, 2},
        {"Rainbow Wave", 2, 0x03, 0, 0, 0, MODE_COLORS_NONE, R, 0, 4, 2},
        {"Marquee", 3, 0x43, 1, 1, 1, MS, R, 0, 4, 2},
        {"Cover Marquee", 4, 0x43, 1, 8, 2, MS, R, 0, 4, 2},
        {"Alternating", 5, 0x43, 1, 2, 2, MS, R, 0, 4, 2},
        {"Pulsing", 7, 0x41, 1, 8, 2, MS, 0, 0, 4, 2},
        {"Breathing", 6, 0x61, 1, 8, 2, MS, 0, 0, 4, 2},
    };
    ExpectModeRows(dev->modes, rows);
    for(const zone& z : dev->zones)
    {
        // At -1 a zone has no mode of its own and follows the device.
        EXPECT_EQ(z.active_mode, -1);
        // Zones offer the same modes except Direct, hence the table from its second row on.
        ExpectModeRows(z.modes, std::span<const ModeRow>(rows).subspan(1));
    }
    dev.reset();
    FakeHid::Reset();
}

TEST_F(CryorigH7QuadLumiDetectionTest, RegistrationAndOpenFailure)
{
    const HIDRegistration rows[] = {{NAME.c_str(), 0x1E71, 0x1712}};
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));
    // The last argument makes opening the device fail; detection must then return nothing.
    EXPECT_EQ(DetectOnFake(DetectCryorigH7QuadLumiControllers, COOLER, NAME, true), nullptr);
}
