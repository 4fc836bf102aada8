/*
 * Checks the Kraken adapter and controller against a fake HID layer: what detection reads from the
 * cooler, which zones and modes it offers, and which reports each action sends. DetectCooler
 * optionally queues a status report and returns the adapter. Select builds an action that paints
 * the LEDs, prepares a mode and activates it, and the traffic table compares the result with texts
 * made by Report. One test calls SendUpdate directly to pin down byte order and report size. The
 * fake layer is shared state, so tests that fill it themselves reset it at the end.
 */
#include "AdapterHelpers.h"
#include "DeviceIdle.h"
#include "FakeClock.h"
#include "FakeHidapi.h"
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "HexBytes.h"
#include "HidTraffic.h"
#include "HidTrafficWaits.h"
#include "ModeRows.h"

#include "Controllers/NZXTKrakenController/NZXTKrakenControllerDetect.h"
#include "Controllers/NZXTKrakenController/RGBController_NZXTKraken.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{
const char* const            PATH = "/dev/hidraw31";
const FakeHid::VirtualDevice COOLER{PATH, 0x1E71, 0x170E, L"KRAKEN-9"};
const char* const            NAME = "NZXT Kraken X2";

const rgb_color LOGO = ToRGBColor(0x11, 0x22, 0x33);    // first on channels 0 and 1: 22 11 33
// Three different bytes per colour make a swapped channel visible: C1 is 88 77 99 on the logo and
// 77 88 99 on the ring.
const rgb_color C1   = ToRGBColor(0x77, 0x88, 0x99);
const rgb_color C2   = ToRGBColor(0xAA, 0xBB, 0xCC);
const rgb_color C3   = ToRGBColor(0x01, 0x02, 0x03);

// A 64-byte status report holding the four version bytes at 11 to 14; a
// shorter `size` cuts the report after the bytes are placed.
std::vector<uint8_t> StatusReport(const std::string& version_bytes, size_t size = 64)
{
    std::vector<uint8_t> report(64, 0);
    std::vector<uint8_t> v = Bytes(version_bytes);
    std::copy(v.begin(), v.end(), report.begin() + 11);
    // Cutting to 14 keeps bytes 0 to 13, so just the last version byte, at 14, is lost.
    report.resize(size);
    return report;
}

// `timed`: reads wait out their time-out on the clock helper.
std::unique_ptr<RGBController> DetectCooler(const std::optional<std::vector<uint8_t>>& status, bool timed = false)
{
    return DetectOnFake(DetectNZXTKrakenControllers, COOLER, NAME, false, [&] {
        FakeHid::SetTimedReads(timed);
        // Without a status nothing is queued, and the detector's read comes back empty.
        if(status)
        {
            FakeHid::QueueReply(PATH, FakeHid::Report::Read, *status);
        }
    });
}

// One lighting report: channel byte, mode, speed byte, then colour bytes.
std::string Report(const std::string& head, const std::string& colors = "")
{
    // The head holds three bytes. The first is the channel (0 both, 1 logo, 2 ring) plus 0x10 for
    // the direction, the second the mode, the third the colour's index times 0x20 plus the speed:
    // the third colour at speed 2 gives 0x42. Zeros at the end of a report are left out of the
    // text, so a ring that ends in green 00 ff 00 shows as 00 ff.
    return "output 02 4c " + head + (colors.empty() ? "" : " " + colors) + " /64";
}

// The logo shown as "Direct" ahead of a ring-only effect.
const std::string LOGO_DIRECT = Report("01 00 02", "22 11 33");

void PaintLogoAndRing(RGBController& d)
{
    d.SetColor(0, LOGO);
    // Ring LED i (1 to 8): red 0x40 + i, green 0x50 + i, blue 0x60 + i.
    for(uint32_t i = 1; i < 9; i++)
    {
        // A different colour for each LED shows up a ring sent in the wrong order or from the
        // wrong start.
        d.SetColor(i, ToRGBColor(0x40 + i, 0x50 + i, 0x60 + i));
    }
}

// Paints the LEDs and selects a mode with the given colours.
std::function<void(RGBController&)> Select(const std::string& name, std::vector<rgb_color> colors = {},
                                           std::function<void(RGBController&, int)> tweak = nullptr)
{
    // Captures by copy, because the returned function runs after the arguments of Select are gone.
    return [=](RGBController& d) {
        PaintLogoAndRing(d);
        int idx = ModeIndexOrFail(d, name);
        // An empty list leaves the mode's colours as they are, which suits modes that take none,
        // such as Spectrum Cycle.
        if(!colors.empty())
        {
            // The count comes first so that each index exists when its colour is set: Cover
            // Marquee starts with two colours, and one case gives it three.
            d.SetModeColorsCount(idx, colors.size());
            for(size_t i = 0; i < colors.size(); i++)
            {
                d.SetModeColor(idx, static_cast<uint32_t>(i), colors[i]);
            }
        }
        if(tweak)
        {
            tweak(d, idx);
        }
        // Activating comes last because it is the step that sends; colours, direction and speed
        // have to be final by then.
        d.SetActiveMode(idx);
    };
}
}

TEST(NZXTKrakenTest, FirmwareVersionFromTheStatusReport)
{
    // The version has three parts from four bytes: the first, the middle two as one number, and
    // the last. 01 01 02 03 gives 1, 0x0102 = 258 and 3. A cooler with no usable status is still
    // detected, with an empty version.
    struct Case
    {
        const char*                         what;
        std::optional<std::vector<uint8_t>> status;
        std::string                         version;
    } cases[] = {
        {"6.2.1", StatusReport("06 00 02 01"), "6.2.1"},
        {"the middle part is a big-endian word", StatusReport("01 01 02 03"), "1.258.3"},
        {"a report too short for the version", StatusReport("06 00 02 01", 14), ""},
        {"no report", std::nullopt, ""},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<RGBController> dev = DetectCooler(c.status);
        ASSERT_NE(dev, nullptr);
        EXPECT_EQ(dev->GetVersion(), c.version);
        EXPECT_EQ(dev->GetName(), NAME);
        EXPECT_EQ(dev->GetVendor(), "NZXT");
        EXPECT_EQ(dev->GetDescription(), "NZXT Kraken X42/X52/X62/X72/M22");
        EXPECT_EQ(dev->GetDeviceType(), DEVICE_TYPE_COOLER);
        EXPECT_EQ(dev->GetLocation(), "HID: /dev/hidraw31");
        EXPECT_EQ(dev->GetSerial(), "KRAKEN-9");
        EXPECT_TRUE(HidTraffic(PATH).empty());    // the status is read, not asked for
        dev.reset();
    }
    // The fake devices are cleared once the last adapter is gone, so that the next test starts
    // without them.
    FakeHid::Reset();
}

TEST(NZXTKrakenTest, SilentCoolerEndsTheStatusWait)
{
    // Set up before detection, so that the read's time-out passes on this clock and not in real
    // time.
    FakeClock                      clock;
    std::unique_ptr<RGBController> dev = DetectCooler(std::nullopt, true);
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(dev->GetVersion(), "");
    EXPECT_GE(clock.ElapsedMs(), 1000);
    // A single read with a time-out of 1000 ms: detection does not try again.
    EXPECT_EQ(ReadTimeouts(PATH), std::vector<int>{1000});
    dev.reset();
    FakeHid::Reset();
}

TEST(NZXTKrakenTest, ZonesAndModes)
{
    std::unique_ptr<RGBController> dev = DetectCooler(std::nullopt);
    ASSERT_NE(dev, nullptr);
    ASSERT_EQ(dev->zones.size(), 2u);
    EXPECT_EQ(dev->zones[0].name, "Logo");
    EXPECT_EQ(dev->zones[0].type, ZONE_TYPE_SINGLE);
    EXPECT_EQ(dev->zones[0].leds_count, 1u);
    EXPECT_EQ(dev->zones[1].name, "Ring");
    EXPECT_EQ(dev->zones[1].type, ZONE_TYPE_LINEAR);
    // Equal limits fix the ring at 8 LEDs.
    EXPECT_EQ(dev->zones[1].leds_min, 8u);
    EXPECT_EQ(dev->zones[1].leds_max, 8u);
    ASSERT_EQ(dev->leds.size(), 9u);
    EXPECT_EQ(dev->GetLEDName(0), "Logo LED");
    EXPECT_EQ(dev->GetLEDName(1), "Ring LED 1");
    EXPECT_EQ(dev->GetLEDName(8), "Ring LED 8");

    // name, value, flags, colours min-max, initial colours, colour mode, direction, speed min-max-value
    const ModeRow rows[] = {
        {"Direct", 0, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Fading", 1, 0x41, 2, 8, 2, MODE_COLORS_MODE_SPECIFIC, 0, 0, 4, 2},
        {"Spectrum Cycle", 2, 0x03, 0, 0, 0, MODE_COLORS_NONE, 1, 0, 4, 2},
        {"Marquee", 3, 0x43, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 1, 0, 4, 2},
        {"Cover Marquee", 4, 0x43, 1, 8, 2, MODE_COLORS_MODE_SPECIFIC, 1, 0, 4, 2},
        {"Alternating", 5, 0x43, 2, 2, 2, MODE_COLORS_MODE_SPECIFIC, 1, 0, 4, 2},
        {"Pulse", 7, 0x41, 1, 8, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 4, 2},
        {"Breathing", 6, 0x61, 1, 8, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 4, 2},
        {"Thai Chi", 8, 0x41, 2, 2, 2, MODE_COLORS_MODE_SPECIFIC, 0, 0, 4, 2},
        {"Water Cooler", 9, 0x01, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 4, 2},
        {"Loading", 10, 0x40, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 0, 0},
        {"Wings", 12, 0x41, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 4, 2},
    };
    // The rows are in list order, which is not the order of the values: Pulse (7) stands before
    // Breathing (6). That is why Select finds a mode by name and not by its value.
    ExpectModeRows(dev->modes, rows);
    dev.reset();
    FakeHid::Reset();
}

TEST(NZXTKrakenTest, Traffic)
{
    // The ring goes out red, green, blue.
    const std::string ring8 = "41 51 61 42 52 62 43 53 63 44 54 64 45 55 65 46 56 66 47 57 67 48 58 68";
    // Modes for the whole device go out on channel 0 with the logo's colour ahead of the ring's
    // eight. Ring-only modes use channel 2 and are preceded by the logo as Direct. Either way each
    // mode colour takes one report.
    const TrafficCase cases[] = {
        {"Direct: one report for logo and ring, logo green first", Select("Direct"),
         {Report("00 00 02", "22 11 33 " + ring8)}},
        {"Marquee: the logo as Direct first, then the ring", Select("Marquee", {C1}),
         {LOGO_DIRECT, Report("02 03 02", RepeatBytes(8, "77 88 99").substr(1))}},
        {"Fading with two colours: one frame each on both", Select("Fading", {C1, C2}),
         {Report("00 01 02", "88 77 99" + RepeatBytes(8, "77 88 99")), Report("00 01 22", "bb aa cc" + RepeatBytes(8, "aa bb cc"))}},
        {"Pulse runs on logo and ring together", Select("Pulse", {C1}),
         {Report("00 07 02", "88 77 99" + RepeatBytes(8, "77 88 99"))}},
        {"Cover Marquee with three colours: three ring frames", Select("Cover Marquee", {C1, C2, C3}),
         {LOGO_DIRECT, Report("02 04 02", RepeatBytes(8, "77 88 99").substr(1)),
          Report("02 04 22", RepeatBytes(8, "aa bb cc").substr(1)), Report("02 04 42", RepeatBytes(8, "01 02 03").substr(1))}},
        {"Spectrum Cycle to the right", Select("Spectrum Cycle"), {Report("00 02 02")}},
        {"Spectrum Cycle to the left at speed 4",
         Select("Spectrum Cycle", {}, [](RGBController& d, int idx) {
             // Left adds 0x10 to the channel byte, and speed 4 replaces the default 2, which turns
             // 00 02 02 into 10 02 04.
             d.SetModeDirection(idx, MODE_DIRECTION_LEFT);
             d.SetModeSpeed(idx, 4);
         }),
         {Report("10 02 04")}},
        {"Fading has no direction: the flag stays clear",
         Select("Fading", {C1, C2}, [](RGBController& d, int idx) { d.SetModeDirection(idx, MODE_DIRECTION_LEFT); }),
         {Report("00 01 02", "88 77 99" + RepeatBytes(8, "77 88 99")), Report("00 01 22", "bb aa cc" + RepeatBytes(8, "aa bb cc"))}},
        {"Loading has no speed: 2 goes out", Select("Loading", {C1}),
         {LOGO_DIRECT, Report("02 0a 02", RepeatBytes(8, "77 88 99").substr(1))}},
        {"Water Cooler: a ring frame without colours", Select("Water Cooler"), {LOGO_DIRECT, Report("02 09 02")}},
        {"one ring LED sends the ring",
         [](RGBController& d) {
             PaintLogoAndRing(d);
             // LED 0 is the logo, so 5 is the ring's fifth. The ring is sent whole, with all eight
             // colours.
             d.UpdateSingleLED(5);
         },
         {Report("02 00 02", ring8)}},
        {"the logo LED sends the logo",
         [](RGBController& d) {
             PaintLogoAndRing(d);
             d.UpdateSingleLED(0);
         },
         {LOGO_DIRECT}},
        {"the logo zone under a ring-only mode goes as Direct",
         [](RGBController& d) {
             Select("Wings", {C1})(d);
             // Selecting the mode sends reports of its own. They have to be out before the clear,
             // or they would count towards the zone update below.
             ASSERT_TRUE(WaitForDeviceIdle(d));
             FakeHid::ClearReports();
             d.UpdateZoneLEDs(0);
         },
         {LOGO_DIRECT}},
        {"the logo zone under a whole-device mode carries it with one LED per frame",
         [](RGBController& d) {
             // The logo was painted in another colour, but the report carries C2: under an effect
             // the mode's colour counts, not the LED's.
             Select("Breathing", {C2})(d);
             ASSERT_TRUE(WaitForDeviceIdle(d));
             FakeHid::ClearReports();
             d.UpdateZoneLEDs(0);
         },
         {Report("01 06 02", "bb aa cc")}},
        {"the ring zone", [](RGBController& d) {
             PaintLogoAndRing(d);
             d.UpdateZoneLEDs(1);
         },
         {Report("02 00 02", ring8)}},
        {"an LED or zone past the end sends nothing",
         [](RGBController& d) {
             // The first indices past the end: LEDs run from 0 to 8 and zones from 0 to 1.
             d.UpdateSingleLED(9);
             d.UpdateZoneLEDs(2);
         },
         {}},
    };
    ExpectTrafficTable(DetectNZXTKrakenControllers, COOLER, NAME, cases);
}

TEST(NZXTKrakenTest, ColourOrderAndReportRoom)
{
    FakeHid::Reset();
    FakeHid::AddDevice(COOLER);
    // Built directly on an opened handle, without the adapter, so that channel, colour set and
    // number of colours can be chosen freely.
    NZXTKrakenController cooler(hid_open_path(PATH), PATH, NAME);
    // Red is the lowest byte of an rgb_color, green the one above it.
    const rgb_color      red   = 0x0000FF;
    const rgb_color      green = 0x00FF00;
    // On channels 0 and 1 only the first colour is reordered. Red becomes 00 ff 00, and the green
    // after it stays 00 ff 00; reordered too, it would be ff 00 00. Of twelve colours nine go out,
    // as many as the logo and ring have LEDs: 27 bytes behind the five leading ones.
    struct Case
    {
        const char*            what;
        uint8_t                channel;
        bool                   direction;
        uint8_t                color_set;
        std::vector<rgb_color> colors;
        std::string            report;
    } cases[] = {
        {"logo: the first colour green, red, blue", 1, false, 0, {red, green}, Report("01 00 02", "00 ff 00 00 ff")},
        {"both: the same", 0, false, 0, {red, green}, Report("00 00 02", "00 ff 00 00 ff")},
        {"ring: red, green, blue throughout", 2, false, 0, {red, green}, Report("02 00 02", "ff 00 00 00 ff")},
        {"direction on the ring", 2, true, 0, {}, Report("12 00 02")},
        {"colour set 7", 0, false, 7, {}, Report("00 00 e2")},
        {"twelve colours: nine fit", 2, false, 0, std::vector<rgb_color>(12, C3),
         Report("02 00 02", RepeatBytes(9, "01 02 03").substr(1))},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FakeHid::ClearReports();
        // Mode 0 and speed 2 stay fixed, so colour set 7 gives 7 * 0x20 + 2 = 0xe2.
        cooler.SendUpdate(c.channel, 0, c.direction, 2, c.color_set, c.colors);
        EXPECT_EQ(HidTraffic(PATH), std::vector<std::string>{c.report});
    }
    FakeHid::Reset();
}

namespace
{
class NZXTKrakenDetectionTest : public HIDFamilyDetectionTest<&DetectNZXTKrakenControllers>
{
};
}

TEST_F(NZXTKrakenDetectionTest, RegistrationsAndFailedOpen)
{
    const HIDRegistration rows[] = {{"NZXT Kraken M2", 0x1E71, 0x1715}, {"NZXT Kraken X2", 0x1E71, 0x170E}};
    // A fatal failure inside the helper ends only the helper; the macro carries it over and stops
    // this test too.
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));
    std::vector<std::string> expected = AddHIDDevicesFor(rows, 10);
    RunPass();
    std::vector<std::string> found = ControllerNames();
    // Sorted because the comparison is about which controllers are found, not the order of
    // detection.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, expected);

    FakeHid::AddDevice(COOLER);
    // The device is listed but cannot be opened. Detection then has to return an empty list, not
    // an adapter without a handle.
    FakeHid::FailOpen(PATH);
    hid_device_info info = FakeHid::InfoOf(COOLER);
    EXPECT_TRUE(DetectNZXTKrakenControllers(&info, NAME).empty());
}
