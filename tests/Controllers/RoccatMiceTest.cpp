/*
 * Drives a family of HID device detectors, mostly for mice, against a fake device and compares the
 * reports they write, the modes they expose and the settings they take over at start. Report
 * builds stored and expected images from offsets, and Feature and Output turn them into the text
 * that HidTraffic yields. Many of these devices work by read, modify, write: a test queues the
 * stored report, changes a mode and expects the bytes the mode does not own to come back, or
 * nothing to be written when the read fails. Replies must be queued before the call that reads
 * them, and the device must be idle before its traffic is compared.
 */
#include "AdapterHelpers.h"
#include "FakeClock.h"
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "HexBytes.h"
#include "LogRecorder.h"
#include "ModeRows.h"
#include "RoccatRegistrations.h"
#include "ZoneRows.h"

#include "Controllers/RoccatController/RoccatControllerDetect.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace
{
const char* const PATH = "/dev/hidraw70";

FakeHid::VirtualDevice Record(uint16_t pid)
{
    // Callers choose just the product id. The tests call detectors directly, so the id need not
    // belong to the detector at hand: OpenFailureGivesNothing uses one id for three of them.
    return HidRecord(PATH, 0x1E7D, pid, 0, 0xFF01, 0x0001);
}

// A report of `size` bytes with `bytes` set at their offsets; with `sum`
// the 16-bit additive checksum of all but the last two bytes goes there.
std::vector<uint8_t> Report(size_t size, const std::map<size_t, uint8_t>& bytes, bool sum = false)
{
    std::vector<uint8_t> r(size, 0);
    for(const auto& [at, value] : bytes)
    {
        // Offsets have to be below `size`, as nothing checks them here.
        r[at] = value;
    }
    if(sum)
    {
        unsigned total = 0;
        // Written as i + 2 < size because size - 2 would wrap around for a size below 2. The
        // checksum bytes themselves stay out of the sum.
        for(size_t i = 0; i + 2 < size; i++)
        {
            total += r[i];
        }
        // Low byte first: a sum of 022e hex is stored as 2e 02. A report with a checksum needs at
        // least two bytes.
        r[size - 2] = static_cast<uint8_t>(total & 0xFF);
        r[size - 1] = static_cast<uint8_t>((total >> 8) & 0xFF);
    }
    return r;
}

std::string Feature(const std::vector<uint8_t>& r)
{
    // The vector brings its own length; the overload taking text gets the size separately, so that
    // trailing zeros can be left out.
    return TrafficLine("feature", r, r.size());
}

std::string Feature(const std::string& hex, size_t size)
{
    return TrafficLine("feature", Bytes(hex), size);
}

std::string Output(const std::string& hex, size_t size)
{
    return TrafficLine("output", Bytes(hex), size);
}

// The two reports differ at offset 3 alone: 01 hands the LEDs to direct colours, 00 to the effect
// in the profile.
const std::string TO_DIRECT = Feature("0e 06 01 01 00 ff", 6);
const std::string TO_EFFECT = Feature("0e 06 01 00 00 ff", 6);

// The Burst's stored report 6, with a byte the effect does not own.
void QueueBurstStored()
{
    // Offset 1 holds 3F hex, the report's own 63 bytes. The 55 at offset 10 has to turn up again
    // in the written report, which proves that the write starts from this reply and not from a
    // blank buffer.
    FakeHid::QueueReplyForId(PATH, FakeHid::Report::GetFeature, 6, Report(63, {{0, 6}, {1, 0x3F}, {10, 0x55}}));
}

void SelectColored(RGBController& d, const char* mode, rgb_color c0, rgb_color c1)
{
    // Both colours are in place before the mode changes, so a report caused by either step finds
    // them. The device needs at least two LEDs.
    d.SetColor(0, c0);
    d.SetColor(1, c1);
    SelectMode(d, ModeIndexOrFail(d, mode));
}

const std::vector<HIDRegistration> ROWS = RoccatSingleInterfaceRows();

// One pass has to find the devices of all eleven detectors, so the fixture registers them
// together.
class RoccatMiceDetectionTest
    : public HIDFamilyDetectionTest<&DetectRoccatBurstCoreControllers, &DetectRoccatBurstProControllers,
                                    &DetectRoccatKoneProControllers, &DetectRoccatBurstProAirControllers,
                                    &DetectRoccatKoneProAirControllers, &DetectRoccatKoneXPControllers,
                                    &DetectRoccatKoneAimoControllers, &DetectRoccatKovaControllers,
                                    &DetectRoccatSenseAimoControllers, &DetectRoccatHordeAimoControllers,
                                    &DetectRoccatEloControllers>
{
};
}

TEST_F(RoccatMiceDetectionTest, RegistrationsAndOnePass)
{
    // One detector polls for readiness up to 100 times with 200 ms in between. With no replies
    // queued that is 99 pauses, or 19.8 seconds, which the fake clock keeps out of real time.
    FakeClock clock;
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, ROWS));
    std::vector<std::string> names = AddHIDDevicesFor(ROWS, 80);
    RunPass();
    std::vector<std::string> found = ControllerNames();
    // The order in which devices are found is not part of the check, so the names are sorted
    // before they are compared.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, names);
}

TEST(RoccatMiceTest, OpenFailureGivesNothing)
{
    // Three detectors with different start-up traffic stand for the family. With the open made to
    // fail, each has to return null before it sends or reads a report.
    for(FamilyDetect detect : {FamilyDetect(DetectRoccatKoneXPControllers), FamilyDetect(DetectRoccatKovaControllers),
                               FamilyDetect(DetectRoccatEloControllers)})
    {
        EXPECT_EQ(DetectOnFake(detect, Record(0x2C8B), "Roccat", true), nullptr);
        EXPECT_TRUE(FakeHid::Reports(PATH).empty());
    }
    FakeHid::Reset();
}

TEST(RoccatMiceTest, BurstAndKoneProIdentity)
{
    struct Case
    {
        FamilyDetect             detect;
        std::vector<std::string> leds;
        const char*              description;
        size_t                   static_colors;
        const char*              heartbeat;
        uint32_t                 speed;    // default of the animated modes
    } cases[] = {
        {DetectRoccatBurstCoreControllers, {"Scroll Wheel"}, "Roccat Burst Mouse Device", 1, "HeartBeat", 1},
        {DetectRoccatBurstProControllers, {"Scroll Wheel", "Logo"}, "Roccat Burst Mouse Device", 2, "HeartBeat", 1},
        {DetectRoccatKoneProControllers, {"Left Button", "Right Button"}, "Roccat Kone Pro Mouse Device", 2,
         "Heartbeat", 5},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.description);
        auto d = DetectOnFake(c.detect, Record(0x2DE6), "Roccat Test");
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(LEDNames(*d), c.leds);
        EXPECT_EQ(d->description, c.description);
        // Each coloured mode starts with `n` colours of its own, one per LED: 1 for the mouse with
        // just a scroll wheel and 2 for the others.
        const uint32_t      n = static_cast<uint32_t>(c.static_colors), SPEC = MODE_COLORS_MODE_SPECIFIC;
        // A BrightModeRow is a ModeRow followed by minimum, maximum and current brightness. Direct
        // has neither a speed nor a brightness range, so its numbers are all 0.
        const BrightModeRow modes[] = {
            {{"Direct", 0, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}, 0, 0, 0},
            {{"Static", 1, 0x250, 0, 0, n, SPEC, 0, 0, 0, 0}, 0, 255, 255},
            {{"Rainbow", 10, 0x211, 0, 0, 0, MODE_COLORS_NONE, 0, 1, 11, c.speed}, 0, 255, 255},
            {{c.heartbeat, 4, 0x251, 0, 0, n, SPEC, 0, 1, 11, c.speed}, 0, 255, 255},
            {{"Breathing", 3, 0x251, 0, 0, n, SPEC, 0, 1, 11, c.speed}, 0, 255, 255},
            {{"Blinking", 2, 0x251, 0, 0, n, SPEC, 0, 1, 11, c.speed}, 0, 255, 255},
        };
        ExpectModeRows(d->modes, modes);
        EXPECT_EQ(d->location, std::string("HID: ") + PATH);
    }
    FakeHid::Reset();
}

TEST(RoccatMiceTest, BurstTraffic)
{
    FakeClock        clock;
    // In the 63-byte report the effect is at offset 30, the speed at 31, the brightness at 32 and
    // the colour at 38 to 40. Static has no speed and sends ff there; Rainbow sends its value 10
    // and its default speed 1 and leaves the colour bytes as they were read. The report that
    // switches to the effect follows the profile, and it is left out as well when the profile
    // could not be read.
    const TrafficCase cases[] = {
        {"detection switches to direct colours", nullptr, {TO_DIRECT}},
        {"one colour in the direct report",
         [](RGBController& d) {
             d.SetAllColors(ToRGBColor(0x11, 0x22, 0x33));
             d.UpdateLEDs();
         },
         {Feature("0d 0b 11 22 33", 11)}},
        {"Static: speed byte 0xff and the mode colour",
         [](RGBController& d) {
             int idx = ModeIndexOrFail(d, "Static");
             d.SetModeColor(idx, 0, ToRGBColor(0x0A, 0x0B, 0x0C));
             // The reply has to be waiting before SelectMode, because the mode change begins by
             // reading report 6; without it this row would behave like the failed read further
             // down.
             QueueBurstStored();
             SelectMode(d, idx);
         },
         {Feature(Report(63, {{0, 6}, {1, 0x3F}, {3, 6}, {4, 6}, {5, 0x1F}, {10, 0x55}, {30, 1}, {31, 0xFF},
                              {32, 0xFF}, {34, 0xFF}, {36, 0x14}, {37, 0xFF}, {38, 0x0A}, {39, 0x0B}, {40, 0x0C}},
                         true)),
          TO_EFFECT}},
        {"Rainbow: the speed and no colour bytes",
         [](RGBController& d) {
             QueueBurstStored();
             SelectMode(d, ModeIndexOrFail(d, "Rainbow"));
         },
         {Feature(Report(63, {{0, 6}, {1, 0x3F}, {3, 6}, {4, 6}, {5, 0x1F}, {10, 0x55}, {30, 10}, {31, 1}, {32, 0xFF},
                              {34, 0xFF}},
                         true)),
          TO_EFFECT}},
        {"a failed read writes nothing", [](RGBController& d) { SelectMode(d, ModeIndexOrFail(d, "Rainbow")); }, {}},
        {"a short read writes nothing",
         [](RGBController& d) {
             // Four of 63 bytes: writing them back padded with zeros would wipe the rest of the
             // profile, so the change has to be dropped.
             FakeHid::QueueReplyForId(PATH, FakeHid::Report::GetFeature, 6, Bytes("06 3f 00 06"));
             SelectMode(d, ModeIndexOrFail(d, "Rainbow"));
         },
         {}},
    };
    ExpectTrafficTable(DetectRoccatBurstCoreControllers, Record(0x2DE6), "Roccat Burst Core", cases);
}

TEST(RoccatMiceTest, KoneProRewritesItsStoredReport)
{
    FakeClock            clock;
    // The odd values are markers. 77, 55 and 42 lie in bytes the effect does not own and must
    // survive, while the 99 at offset 41 lies in the second colour entry and must be overwritten.
    // Offset 1 is left at 0, so the 45 hex (69) written there comes from the controller.
    std::vector<uint8_t> stored = Report(69, {{0, 6}, {2, 0x77}, {10, 0x55}, {41, 0x99}, {60, 0x42}});
    // Colour entries are five bytes from offset 36: 14, ff, red, green, blue. The second LED's
    // entry starts at 41, and the 14 ff at 46 is a fixed third entry without a colour.
    struct Case
    {
        const char*              what;
        std::vector<uint8_t>     reply;    // empty: the read fails
        std::vector<std::string> traffic;
    } cases[] = {
        {"Static: both colour entries, bytes it does not own kept",
         stored,
         {Feature(Report(69, {{0, 6}, {1, 0x45}, {2, 0x77}, {3, 6}, {4, 6}, {5, 0x1F}, {10, 0x55}, {30, 1},
                              {31, 0xFF}, {32, 0xFF}, {36, 0x14}, {37, 0xFF}, {38, 0x01}, {39, 0x02}, {40, 0x03},
                              {41, 0x14}, {42, 0xFF}, {43, 0x04}, {44, 0x05}, {45, 0x06}, {46, 0x14}, {47, 0xFF},
                              {60, 0x42}},
                         true)),
          TO_EFFECT}},
        {"a failed read writes nothing", {}, {}},
        {"a short read writes nothing", std::vector<uint8_t>(stored.begin(), stored.begin() + 20), {}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto d = DetectOnFake(DetectRoccatKoneProControllers, Record(0x2C88), "Roccat Kone Pro");
        ASSERT_NE(d, nullptr);
        int idx = ModeIndexOrFail(*d, "Static");
        // The mode holds its own colours, so they are set on the mode and not on the LEDs. The
        // first goes to offsets 38 to 40, the second to 43 to 45.
        d->SetModeColor(idx, 0, ToRGBColor(1, 2, 3));
        d->SetModeColor(idx, 1, ToRGBColor(4, 5, 6));
        FakeHid::ClearReports();
        // An empty reply means that nothing is queued, which makes the read fail; queueing an
        // empty vector would be a different case.
        if(!c.reply.empty())
        {
            FakeHid::QueueReplyForId(PATH, FakeHid::Report::GetFeature, 6, c.reply);
        }
        SelectMode(*d, idx);
        ASSERT_TRUE(WaitForDeviceIdle(*d));
        EXPECT_EQ(HidTraffic(PATH), c.traffic);
        // The read asks for the report it writes back.
        for(const FakeHid::Report& r : FakeHid::Reports(PATH))
        {
            // HidTraffic lists the writes but not these requests, so the raw log is searched. A
            // request for another id would leave the controller changing the wrong report.
            if(r.kind == FakeHid::Report::GetFeature)
            {
                EXPECT_EQ(r.bytes.at(0), 6);
            }
        }
    }
    FakeHid::Reset();
}

TEST(RoccatMiceTest, KoneProRainbowKeepsTheFixedEntry)
{
    FakeClock clock;
    auto      d = DetectOnFake(DetectRoccatKoneProControllers, Record(0x2C88), "Roccat Kone Pro");
    ASSERT_NE(d, nullptr);
    FakeHid::ClearReports();
    // The reply is zero apart from its id, so each further byte expected below is one the
    // controller fills in. The colour entries at 36 to 45 stay zero because Rainbow has no
    // colours, yet the fixed entry at 46 is still written, and the speed is this model's default
    // of 5.
    FakeHid::QueueReplyForId(PATH, FakeHid::Report::GetFeature, 6, Report(69, {{0, 6}}));
    SelectMode(*d, ModeIndexOrFail(*d, "Rainbow"));
    ASSERT_TRUE(WaitForDeviceIdle(*d));
    EXPECT_EQ(HidTraffic(PATH),
              (std::vector<std::string>{Feature(Report(69, {{0, 6}, {1, 0x45}, {3, 6}, {4, 6}, {5, 0x1F}, {30, 10},
                                                            {31, 5}, {32, 0xFF}, {46, 0x14}, {47, 0xFF}},
                                                       true)),
                                        TO_EFFECT}));
    FakeHid::Reset();
}

TEST(RoccatMiceTest, BurstProAirTraffic)
{
    // The mode report ends in value, speed, brightness and 0f, so speed 7 and brightness 200 show
    // as 07 c8. The colour report has 14 hex in the same place as the mode report's second 06,
    // matching its 20 bytes of LED data: four entries of number, ff, red, green and blue.
    const TrafficCase cases[] = {
        {"detection sends nothing", nullptr, {}},
        {"Breathing, speed 7, brightness 200",
         [](RGBController& d) {
             int idx = ModeIndexOrFail(d, "Breathing");
             d.SetModeSpeed(idx, 7);
             d.SetModeBrightness(idx, 200);
             SelectMode(d, idx);
         },
         {Feature("06 01 4c 06 06 03 07 c8 0f", 30)}},
        {"LED numbers 1 to 4 with their colours",
         [](RGBController& d) {
             for(uint32_t i = 0; i < 4; i++)
             {
                 // Every channel of every LED gets a value of its own, so a swapped LED or channel
                 // changes the report.
                 d.SetColor(i, ToRGBColor(0x10 + i, 0x20 + i, 0x30 + i));
             }
             d.UpdateLEDs();
         },
         {Feature("06 01 4c 06 14 01 ff 10 20 30 02 ff 11 21 31 03 ff 12 22 32 04 ff 13 23 33", 30)}},
        {"Direct: value 1, speed 0 and the mode's brightness",
         [](RGBController& d) {
             // Leaving Direct first makes the later selection a real change of mode. The Blink
             // report is then dropped once the device is idle, so that it cannot mix with the one
             // under test.
             SelectMode(d, ModeIndexOrFail(d, "Blink"));
             ASSERT_TRUE(WaitForDeviceIdle(d));
             FakeHid::ClearReports();
             d.SetModeBrightness(0, 0x80);
             SelectMode(d, 0);
         },
         {Feature("06 01 4c 06 06 01 00 80 0f", 30)}},
    };
    ExpectTrafficTable(DetectRoccatBurstProAirControllers, Record(0x2CA6), "Roccat Burst Pro Air", cases);
}

TEST(RoccatMiceTest, BurstProAirIdentityModesAndZone)
{
    auto d = DetectOnFake(DetectRoccatBurstProAirControllers, Record(0x2CA6), "Roccat Burst Pro Air");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetName(), "Roccat Burst Pro Air");
    EXPECT_EQ(d->GetVendor(), "Roccat");
    EXPECT_EQ(d->GetDescription(), "Roccat Burst Pro Air Mouse Device");
    EXPECT_EQ(d->GetDeviceType(), DEVICE_TYPE_MOUSE);
    EXPECT_EQ(d->GetLocation(), std::string("HID: ") + PATH);
    // name, value, flags, colours min/max/at start, colour mode, direction, speed min/max/value
    const ModeRow modes[] = {
        {"Direct", 1, 0x30, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Blink", 2, 0x31, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 11, 0},
        {"Breathing", 3, 0x31, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 11, 0},
        {"Wave", 4, 0x31, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 11, 0},
    };
    ASSERT_NO_FATAL_FAILURE(ExpectModeRows(d->modes, modes));
    // These rows have no brightness columns. Here Direct has the full range too, unlike on the
    // other models, and the traffic test relies on it when it sends 80 hex.
    for(const mode& m : d->modes)
    {
        SCOPED_TRACE(m.name);
        EXPECT_EQ(m.brightness_min, 0u);
        EXPECT_EQ(m.brightness_max, 255u);
        EXPECT_EQ(m.brightness, 255u);
    }
    const ZoneRow zones[] = {{"Mouse", ZONE_TYPE_LINEAR, 4, 4, 4, 0}};
    ExpectZoneRows(d->zones, zones);
    EXPECT_EQ(LEDNames(*d), (std::vector<std::string>{"Scroll Wheel", "Logo", "Left button", "Right button"}));
    d.reset();
    FakeHid::Reset();
}

TEST(RoccatMiceTest, KoneProAirWaitsForItsStateWithATimeOut)
{
    FakeClock            clock;
    // The markers a0, a1 and a2 sit at the edges of what is carried over into `state`: offsets 10
    // and 28 of the answer move to 5 and 23, and offset 41, the last byte, moves to 24. The 26 hex
    // at offset 2 is what tells the answer from other input; the noise report in the first case
    // has 11 there.
    std::vector<uint8_t> answer = Report(42, {{0, 0x90}, {2, 0x26}, {10, 0xA0}, {28, 0xA1}, {41, 0xA2}});
    const std::string    REQUEST = Output("00 90 00 04 00 18 25 51 32", 9);
    std::vector<uint8_t> state   = Report(25, {{1, 0x10}, {2, 0x50}, {3, 0x14}, {5, 0xA0}, {23, 0xA1}, {24, 0xA2}});
    struct Case
    {
        const char*                       what;
        std::vector<std::vector<uint8_t>> reads;
        std::vector<std::string>          traffic;
        size_t                            timed_reads;
    } cases[] = {
        {"noise, then the answer: state block and effect",
         {Report(42, {{0, 0x90}, {2, 0x11}}), answer},
         {REQUEST, TrafficLine("output", state, 25), Output("00 10 50 0b 01 01 64 64 64 0b 01 02 03 04 05 06", 16)},
         2},
        {"no answer: the sequence stops after the request", {}, {REQUEST}, 1},
        {"a short answer is no answer", {std::vector<uint8_t>(answer.begin(), answer.begin() + 41)}, {REQUEST}, 2},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto d = DetectOnFake(DetectRoccatKoneProAirControllers, Record(0x2C8E), "Roccat Kone Pro Air");
        ASSERT_NE(d, nullptr);
        FakeHid::SetTimedReads(true);
        // The reads are queued before the first mode change, and they are still there for the LED
        // update because selecting a per-LED mode reads nothing.
        for(const auto& r : c.reads)
        {
            FakeHid::QueueReply(PATH, FakeHid::Report::Read, r);
        }
        SelectMode(*d, ModeIndexOrFail(*d, "Static"));
        ASSERT_TRUE(WaitForDeviceIdle(*d));
        EXPECT_TRUE(HidTraffic(PATH).empty()) << "a per-LED mode waits for the LED update";
        // Static is selected again, now with colours set, and UpdateLEDs then starts the sequence:
        // request the state, wait for the answer, send the state block, send the effect.
        SelectColored(*d, "Static", ToRGBColor(1, 2, 3), ToRGBColor(4, 5, 6));
        d->UpdateLEDs();
        ASSERT_TRUE(WaitForDeviceIdle(*d));
        EXPECT_EQ(HidTraffic(PATH), c.traffic);
        std::vector<int> timeouts = ReadTimeouts(PATH);
        // The count shows where the wait ended. Noise and answer take two reads and silence takes
        // one that times out. The 41-byte answer is one byte short, so it is passed over and a
        // second read times out.
        EXPECT_EQ(timeouts.size(), c.timed_reads);
        for(int t : timeouts)
        {
            // Every wait is bounded. A read without a timeout would hang for ever on a mouse that
            // is asleep or out of reach.
            EXPECT_EQ(t, 250);
        }
    }

    // Nothing is read at start: the modes keep their defaults.
    auto d = DetectOnFake(DetectRoccatKoneProAirControllers, Record(0x2C8E), "Roccat Kone Pro Air");
    ASSERT_NE(d, nullptr);
    const uint32_t      PER_LED = MODE_COLORS_PER_LED, NONE = MODE_COLORS_NONE;
    const BrightModeRow modes[] = {
        {{"Direct", 9, 0x20, 0, 0, 0, PER_LED, 0, 0, 0, 0}, 0, 0, 0},
        {{"Off", 0, 0x200, 0, 0, 0, NONE, 0, 0, 0, 0}, 0, 0, 0},
        {{"Static", 1, 0x230, 0, 0, 0, PER_LED, 0, 0, 0, 0}, 0, 100, 100},
        {{"Rainbow Wave", 6, 0x211, 0, 0, 0, NONE, 0, 1, 11, 5}, 0, 100, 100},
        {{"Heartbeat", 5, 0x231, 0, 0, 0, PER_LED, 0, 1, 11, 5}, 0, 100, 100},
        {{"Breathing", 2, 0x231, 0, 0, 0, PER_LED, 0, 1, 11, 5}, 0, 100, 100},
        {{"Flashing", 8, 0x231, 0, 0, 0, PER_LED, 0, 1, 11, 5}, 0, 100, 100},
        {{"Battery", 10, 0x200, 0, 0, 0, NONE, 0, 0, 0, 0}, 0, 0, 0},
    };
    ExpectModeRows(d->modes, modes);
    EXPECT_EQ(LEDNames(*d), (std::vector<std::string>{"Left Button", "Right Button"}));
    d.reset();
    FakeHid::Reset();
}

TEST(RoccatMiceTest, KoneProAirDirectAndOff)
{
    // Direct sends its colours in one report, without asking for the state first. Off has no
    // colours to wait for, so selecting it starts the request at once; with no answer queued the
    // sequence ends there, and the request is all that goes out.
    const TrafficCase cases[] = {
        {"Direct: speed 11, brightness 100",
         [](RGBController& d) {
             d.SetColor(0, ToRGBColor(1, 2, 3));
             d.SetColor(1, ToRGBColor(4, 5, 6));
             d.UpdateLEDs();
         },
         {Output("00 10 10 0b 00 09 64 64 64 0b 01 02 03 04 05 06", 16)}},
        {"Off goes out at once (no state answer here)",
         [](RGBController& d) { SelectMode(d, ModeIndexOrFail(d, "Off")); },
         {Output("00 90 00 04 00 18 25 51 32", 9)}},
    };
    FakeClock clock;
    ExpectTrafficTable(DetectRoccatKoneProAirControllers, Record(0x2C92), "Roccat Kone Pro Air (Wired)", cases);
}

namespace
{
std::vector<uint8_t> KoneXPStored(uint8_t effect)
{
    // The stored profile is 174 bytes, the ae hex at offset 1, with the effect at 30, the speed at
    // 31 and the brightness at 32. Offsets 7, 8 and 171 hold markers that a rewrite must keep,
    // while 27 and 163 hold values that it must change.
    std::map<size_t, uint8_t> b = {{0, 6}, {1, 0xAE}, {3, 6}, {7, 0x34}, {8, 0x12}, {27, 5}, {30, effect},
                                   {31, 4}, {32, 0x80}, {163, 0x81}, {171, 0x5A}};
    // Twenty LED entries of six bytes start at offset 36, so the last one ends at 155. Red equals
    // the LED's index, which lets a test tell the entries apart.
    for(size_t k = 0; k < 20; k++)
    {
        b[36 + 6 * k] = 0x33;    // lead: not read, default 0x14 sent
        b[37 + 6 * k] = 0x00;    // level: sent as 0xff
        b[38 + 6 * k] = static_cast<uint8_t>(k);
    }
    return Report(174, b);
}

void QueueKoneXPStartup(uint8_t effect)
{
    // These are the replies detection reads: report 9 for the version, 5, 4 for the readiness poll
    // and 6 for the profile. Report 4 answers 01 at once, so the poll ends without a pause.
    FakeHid::QueueReplyForId(PATH, FakeHid::Report::GetFeature, 9, Bytes("09 00 07 00 00 00 00 00 00"));
    FakeHid::QueueReplyForId(PATH, FakeHid::Report::GetFeature, 5, Bytes("05 00 02 00"));
    FakeHid::QueueReplyForId(PATH, FakeHid::Report::GetFeature, 4, Bytes("04 01 00 00"));
    FakeHid::QueueReplyForId(PATH, FakeHid::Report::GetFeature, 6, KoneXPStored(effect));
}
}

TEST(RoccatMiceTest, KoneXPStartsFromTheStoredEffect)
{
    FakeClock clock;
    // The fourth argument lets the open succeed, and the callback queues the replies before the
    // detector runs, which is when they are read.
    auto d = DetectOnFake(DetectRoccatKoneXPControllers, Record(0x2C8B), "Roccat Kone XP", false,
                          [] { QueueKoneXPStartup(7); });
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->version, "0.07");
    EXPECT_EQ(HidTraffic(PATH), std::vector<std::string>{Feature("04 02 80 ff", 4)});
    EXPECT_EQ(d->active_mode, 0) << "effect 7 is no mode";
    // The stored speed 4 and brightness 0x80 land on Direct, the mode it falls back to.
    const uint32_t      PER_LED = MODE_COLORS_PER_LED, NONE = MODE_COLORS_NONE;
    const BrightModeRow modes[] = {
        {{"Direct", 11, 0x20, 0, 0, 0, PER_LED, 0, 0, 0, 4}, 0, 0, 0x80},
        {{"Off", 0, 0x200, 0, 0, 0, NONE, 0, 0, 0, 0}, 0, 0, 0},
        {{"Static", 1, 0x230, 0, 0, 0, PER_LED, 0, 0, 0, 0}, 0, 255, 255},
        {{"Rainbow", 10, 0x211, 0, 0, 0, NONE, 0, 11, 1, 6}, 0, 255, 255},
        {{"Blinking", 2, 0x231, 0, 0, 0, PER_LED, 0, 11, 1, 6}, 0, 255, 255},
        {{"Breathing", 3, 0x231, 0, 0, 0, PER_LED, 0, 11, 1, 6}, 0, 255, 255},
        {{"Heartbeat", 4, 0x231, 0, 0, 0, PER_LED, 0, 11, 1, 6}, 0, 255, 255},
        {{"Photon FX", 5, 0x210, 0, 0, 0, NONE, 0, 0, 0, 0}, 0, 255, 255},
        {{"Default", 9, 0x210, 0, 0, 0, NONE, 0, 0, 0, 0}, 0, 255, 255},
    };
    ExpectModeRows(d->modes, modes);
    // The stored entry of LED 5 has red 5 and no green or blue, so this shows that the colours
    // were read from offset 38 + 6 x 5 = 68.
    EXPECT_EQ(d->colors[5], ToRGBColor(5, 0, 0));
    EXPECT_EQ(d->leds.size(), 20u);
    EXPECT_EQ(d->leds[18].name, "Scrollwheel LED");

    // A second detection with nothing queued: version and profile both fail to read, so the
    // controller has to fall back on its built-in defaults and still be usable.
    auto failed = DetectOnFake(DetectRoccatKoneXPControllers, Record(0x2C8B), "Roccat Kone XP");
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->version, "Unknown");
    EXPECT_EQ(failed->active_mode, ModeIndexOrFail(*failed, "Static")) << "the defaults hold effect 1";
    FakeHid::Reset();
}

TEST(RoccatMiceTest, KoneXPWritesBackWhatItRead)
{
    FakeClock clock;
    auto      d = DetectOnFake(DetectRoccatKoneXPControllers, Record(0x2C8B), "Roccat Kone XP", false,
                               [] { QueueKoneXPStartup(1); });
    ASSERT_NE(d, nullptr);
    d->SetAllColors(ToRGBColor(0x21, 0x22, 0x23));

    // Static (which took the stored speed at start-up): the read copy with
    // new effect, brightness and colours.
    std::map<size_t, uint8_t> want = {{0, 6}, {1, 0xAE}, {3, 6}, {7, 0x34}, {8, 0x12}, {27, 1}, {30, 1},
                                      {31, 4}, {32, 0x40}, {163, 0x01}, {171, 0x5A}};
    // Each entry is rewritten in full: the stored lead 33 becomes 14, the level 00 becomes ff, the
    // three colour bytes are replaced, and the sixth byte, 0 in the stored copy, becomes 64.
    for(size_t k = 0; k < 20; k++)
    {
        want[36 + 6 * k] = 0x14;
        want[37 + 6 * k] = 0xFF;
        want[38 + 6 * k] = 0x21;
        want[39 + 6 * k] = 0x22;
        want[40 + 6 * k] = 0x23;
        want[41 + 6 * k] = 0x64;
    }
    FakeHid::ClearReports();
    int idx = ModeIndexOrFail(*d, "Static");
    // A mode change reads the profile afresh, so it has to be queued again after start-up has used
    // the first copy. The two 04 01 replies serve the two readiness polls of the change.
    FakeHid::QueueReplyForId(PATH, FakeHid::Report::GetFeature, 6, KoneXPStored(1));
    FakeHid::QueueReplyForId(PATH, FakeHid::Report::GetFeature, 4, Bytes("04 01"));
    FakeHid::QueueReplyForId(PATH, FakeHid::Report::GetFeature, 4, Bytes("04 01"));
    // The brightness is set on the mode before it is selected, because selecting it is what writes
    // the report.
    d->SetModeBrightness(idx, 0x40);
    SelectMode(*d, idx);
    ASSERT_TRUE(WaitForDeviceIdle(*d));
    EXPECT_EQ(HidTraffic(PATH), (std::vector<std::string>{Feature(Report(174, want, true)), TO_EFFECT}));

    // A failed or short read writes nothing over the profile, and logs once.
    LogRecorder log;
    // The empty vector stands for a failed read and the four bytes for a short one.
    for(std::vector<uint8_t> reply : {std::vector<uint8_t>{}, Bytes("06 ae 00 06")})
    {
        FakeHid::ClearReports();
        if(!reply.empty())
        {
            FakeHid::QueueReplyForId(PATH, FakeHid::Report::GetFeature, 6, reply);
        }
        SelectMode(*d, ModeIndexOrFail(*d, "Rainbow"));
        ASSERT_TRUE(WaitForDeviceIdle(*d));
        EXPECT_TRUE(HidTraffic(PATH).empty());
        // Going back to Static makes the next round's Rainbow a change again. No reply is queued
        // for it either, so it fails to read as well.
        SelectMode(*d, idx);
        ASSERT_TRUE(WaitForDeviceIdle(*d));
    }
    // Several reads have failed by now, but the message must appear just once, so that a device
    // that stops answering does not fill the log.
    EXPECT_EQ(log.Count(LL_ERROR, "nothing written"), 1u);
    FakeHid::Reset();
}

TEST(RoccatMiceTest, KoneXPDirectAndReadinessPoll)
{
    FakeClock clock;
    auto      d = DetectOnFake(DetectRoccatKoneXPControllers, Record(0x2C8B), "Roccat Kone XP");
    ASSERT_NE(d, nullptr);
    // Detection's poll never saw ready: 100 reads, 99 pauses of 200 ms.
    std::vector<Clock::duration> sleeps = clock.Sleeps();
    // Pauses fall between reads, so 100 reads have 99 of them. The limit keeps detection from
    // waiting for ever on a mouse that never reports ready.
    EXPECT_EQ(sleeps.size(), 99u);
    EXPECT_TRUE(std::all_of(sleeps.begin(), sleeps.end(), [](Clock::duration s) { return s == 200ms; }));

    clock.ClearSleeps();
    FakeHid::ClearReports();
    FakeHid::QueueReplyForId(PATH, FakeHid::Report::GetFeature, 6, KoneXPStored(1));
    // The first poll reads 00, pauses and then reads 01; the second poll finds the next 01
    // straight away. That makes the single pause checked below.
    FakeHid::QueueReplyForId(PATH, FakeHid::Report::GetFeature, 4, Bytes("04 00"));
    FakeHid::QueueReplyForId(PATH, FakeHid::Report::GetFeature, 4, Bytes("04 01"));
    FakeHid::QueueReplyForId(PATH, FakeHid::Report::GetFeature, 4, Bytes("04 01"));
    d->SetAllColors(ToRGBColor(1, 2, 3));
    SelectMode(*d, ModeIndexOrFail(*d, "Direct"));
    ASSERT_TRUE(WaitForDeviceIdle(*d));
    EXPECT_EQ(clock.Sleeps().size(), 1u) << "ready on the second read, then at once";
    std::vector<std::string> t = HidTraffic(PATH);
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[1], TO_DIRECT);
    // Index 0 of the raw log is the read of report 6, so the written profile is at index 1.
    // HidTraffic leaves the read out, which is why the same write is t[0] there.
    std::vector<uint8_t> mode6 = FakeHid::Reports(PATH).at(1).bytes;
    // 11 is Direct's mode value: even direct colours need the profile to name that effect before
    // the switch report goes out.
    EXPECT_EQ(mode6.at(30), 11);
    EXPECT_EQ(mode6.at(32), 0xFF);

    FakeHid::ClearReports();
    d->UpdateLEDs();
    ASSERT_TRUE(WaitForDeviceIdle(*d));
    std::string direct = "0d 7a";
    for(int i = 0; i < 20; i++)
    {
        // Each of the 20 LEDs takes six bytes, the colour and three ff. With the two header bytes
        // that makes 122, the 7a hex at offset 1.
        direct += " 01 02 03 ff ff ff";
    }
    EXPECT_EQ(HidTraffic(PATH), std::vector<std::string>{Feature(direct, 122)});
    FakeHid::Reset();
}

TEST(RoccatMiceTest, KoneAimoSlots)
{
    const rgb_color   A = ToRGBColor(0xA1, 0xA2, 0xA3);
    const std::string HEAD_AND_DIRECT = Feature("0e 06 01 01 00 ff", 6);
    FakeClock clock;
    auto      d = DetectOnFake(DetectRoccatKoneAimoControllers, Record(0x2E27), "Roccat Kone Aimo");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(HidTraffic(PATH), std::vector<std::string>{HEAD_AND_DIRECT});
    std::vector<uint32_t> values;
    for(const led& l : d->leds)
    {
        values.push_back(l.value);
    }
    // A LED's value is the number of its zone. Zone 1 therefore covers LEDs 1 to 4 and zone 2 LEDs
    // 5 to 8, which are the slots used below.
    EXPECT_EQ(values, (std::vector<uint32_t>{0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 4}));

    FakeHid::ClearReports();
    d->SetAllZoneColors(2, A);
    d->UpdateZoneLEDs(2);
    ASSERT_TRUE(WaitForDeviceIdle(*d));
    std::map<size_t, uint8_t> slots = {{0, 0x0D}, {1, 0x2E}};
    // A slot is four bytes from offset 2 + 4 x index: red, green, blue and a zero. Eleven slots
    // and the two header bytes make 46, the 2e hex at offset 1.
    for(size_t s = 5; s < 9; s++)
    {
        slots[2 + 4 * s] = 0xA1;
        slots[3 + 4 * s] = 0xA2;
        slots[4 + 4 * s] = 0xA3;
    }
    EXPECT_EQ(HidTraffic(PATH), std::vector<std::string>{Feature(Report(46, slots))});

    // One LED of Strip left resends the whole zone.
    FakeHid::ClearReports();
    d->SetColor(3, ToRGBColor(0x01, 0x02, 0x03));
    d->UpdateSingleLED(3);
    ASSERT_TRUE(WaitForDeviceIdle(*d));
    // The map still holds the four slots of zone 2. The report covers the whole mouse, so the
    // colours sent earlier must appear again beside the new one or those LEDs would go dark.
    slots[2 + 4 * 3] = 0x01;
    slots[3 + 4 * 3] = 0x02;
    slots[4 + 4 * 3] = 0x03;
    EXPECT_EQ(HidTraffic(PATH), std::vector<std::string>{Feature(Report(46, slots))});
    FakeHid::Reset();
}

TEST(RoccatMiceTest, KovaReadModifyWrite)
{
    // The 66 at offset 5 is a marker that must survive the rewrite. Offset 14 is a set of bits of
    // which the effect owns some, and offset 16 is the effect number, which Off must leave alone.
    std::vector<uint8_t> stored = Report(28, {{0, 6}, {1, 0x1C}, {5, 0x66}, {14, 0x84}, {16, 0x07}});
    const rgb_color      WHEEL  = ToRGBColor(0x11, 0x12, 0x13);
    const rgb_color      STRIPE = ToRGBColor(0x21, 0x22, 0x23);
    // At offset 14 an effect sets bits 0, 1, 4 and 5: 84 or 33 is b7. Off sets bits 4 and 5 and
    // clears 0 and 1: 87 becomes b4. Offset 15 is 1 for random colours. Color Flow's own value is
    // 255, yet it is sent as effect 1 with random set.
    struct Case
    {
        const char*              what;
        const char*              mode;
        uint32_t                 color_mode;
        std::vector<uint8_t>     reply;
        std::vector<std::string> traffic;
    } cases[] = {
        {"Color Flow: effect 1, random 1, bits 0x33", "Color Flow", MODE_COLORS_RANDOM, stored,
         {Feature(Report(28, {{0, 6}, {1, 0x1C}, {5, 0x66}, {14, 0xB7}, {15, 1}, {16, 1}, {19, 0x21}, {20, 0x22},
                              {21, 0x23}, {23, 0x11}, {24, 0x12}, {25, 0x13}},
                         true))}},
        {"Off keeps byte 16, sets bits 4 and 5, clears 0 and 1", "Off", MODE_COLORS_NONE,
         Report(28, {{0, 6}, {14, 0x87}, {16, 0x07}}),
         {Feature(Report(28, {{0, 6}, {1, 0x1C}, {14, 0xB4}, {16, 0x07}, {19, 0x21}, {20, 0x22}, {21, 0x23},
                              {23, 0x11}, {24, 0x12}, {25, 0x13}},
                         true))}},
        {"Breathing with random colours", "Breathing", MODE_COLORS_RANDOM, stored,
         {Feature(Report(28, {{0, 6}, {1, 0x1C}, {5, 0x66}, {14, 0xB7}, {15, 1}, {16, 3}, {19, 0x21}, {20, 0x22},
                              {21, 0x23}, {23, 0x11}, {24, 0x12}, {25, 0x13}},
                         true))}},
        {"a failed read writes nothing", "Breathing", MODE_COLORS_PER_LED, {}, {}},
        {"a short read writes nothing", "Breathing", MODE_COLORS_PER_LED, Bytes("06 1c 00 00"), {}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto d = DetectOnFake(DetectRoccatKovaControllers, Record(0x2CEE), "Roccat Kova", false, [] {
            // The version byte 69 hex is 105, shown as 1.05.
            FakeHid::QueueReplyForId(PATH, FakeHid::Report::GetFeature, 9, Bytes("09 00 69 00 00 00 00 00"));
        });
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->version, "1.05");
        // The value gives the place of the LED's colour in report 6, one less than its first
        // offset: the wheel's 22 leads to 23 to 25 and the stripe's 18 to 19 to 21. The stripe is
        // LED 1 but comes first in the report.
        EXPECT_EQ(d->leds[0].value, 22u);
        int idx = ModeIndexOrFail(*d, c.mode);
        // The colour mode is set before the mode is selected, since it decides the random byte at
        // offset 15.
        d->SetModeColorMode(idx, c.color_mode);
        d->SetColor(0, WHEEL);
        d->SetColor(1, STRIPE);
        FakeHid::ClearReports();
        if(!c.reply.empty())
        {
            FakeHid::QueueReplyForId(PATH, FakeHid::Report::GetFeature, 6, c.reply);
        }
        SelectMode(*d, idx);
        ASSERT_TRUE(WaitForDeviceIdle(*d));
        EXPECT_EQ(HidTraffic(PATH), c.traffic);
    }
    // With no version reply the controller is still created, shows 0.00 and sends its one start-up
    // report.
    auto silent = DetectOnFake(DetectRoccatKovaControllers, Record(0x2CEE), "Roccat Kova");
    ASSERT_NE(silent, nullptr);
    EXPECT_EQ(silent->version, "0.00");
    const ModeRow modes[] = {
        {"Static", 1, 0x220, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Color Flow", 255, 0x201, 0, 0, 0, MODE_COLORS_RANDOM, 0, 1, 3, 0},
        {"Flashing", 2, 0x2A1, 0, 0, 0, MODE_COLORS_PER_LED, 0, 1, 3, 0},
        {"Breathing", 3, 0x2A1, 0, 0, 0, MODE_COLORS_PER_LED, 0, 1, 3, 0},
        {"Off", 0, 0x200, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
    };
    ExpectModeRows(silent->modes, modes);
    std::vector<std::string> leds;
    for(const led& l : silent->leds)
    {
        leds.push_back(l.name + " " + std::to_string(l.value));
    }
    EXPECT_EQ(leds, (std::vector<std::string>{"Wheel LED 22", "Stripe LED 18"}));
    EXPECT_EQ(HidTraffic(PATH), std::vector<std::string>{Feature("04 00 80", 3)});
    FakeHid::Reset();
}

TEST(RoccatMiceTest, SenseAimo)
{
    auto d = DetectOnFake(DetectRoccatSenseAimoControllers, Record(0x343A), "Roccat Sense Aimo Mid", false, [] {
        FakeHid::QueueReplyForId(PATH, FakeHid::Report::GetFeature, 1, Bytes("01 01 05 00 00"));
        // Report 2 holds two entries of eight bytes, at offsets 2 and 10: effect, speed,
        // brightness, a zero, three colour bytes and a last byte. Effect, speed and brightness
        // come from the first entry, while each entry supplies the colour of one LED.
        FakeHid::QueueReplyForId(PATH, FakeHid::Report::GetFeature, 2,
                                 Bytes("02 5a 09 03 40 00 11 12 13 00 00 00 00 00 21 22 23 00 00"));
    });
    ASSERT_NE(d, nullptr);
    // The leading space belongs to the text: the major version is padded, so 1 and 5 give " 1.05".
    EXPECT_EQ(d->version, " 1.05");
    EXPECT_EQ(d->active_mode, ModeIndexOrFail(*d, "Default"));
    // The stored effect (Default, speed 3, brightness 0x40) sets its mode's speed and brightness.
    const uint32_t      PER_LED = MODE_COLORS_PER_LED, NONE = MODE_COLORS_NONE;
    const BrightModeRow modes[] = {
        {{"Direct", 11, 0x20, 0, 0, 0, PER_LED, 0, 0, 0, 0}, 0, 0, 0},
        {{"Static", 1, 0x230, 0, 0, 0, PER_LED, 0, 0, 0, 0}, 0, 255, 255},
        {{"Rainbow", 10, 0x211, 0, 0, 0, NONE, 0, 255, 0, 7}, 0, 255, 255},
        {{"Breathing", 3, 0x231, 0, 0, 0, PER_LED, 0, 255, 0, 7}, 0, 255, 255},
        {{"Heartbeat", 4, 0x231, 0, 0, 0, PER_LED, 0, 255, 0, 7}, 0, 255, 255},
        {{"Default", 9, 0x210, 0, 0, 0, NONE, 0, 0, 0, 3}, 0, 255, 0x40},
    };
    ExpectModeRows(d->modes, modes);
    EXPECT_EQ(d->colors, (std::vector<rgb_color>{ToRGBColor(0x11, 0x12, 0x13), ToRGBColor(0x21, 0x22, 0x23)}));

    FakeHid::ClearReports();
    // Zeros fill the reply up to 19 bytes. The 5a at offset 1 has to come back in the written
    // report, while the colours there come from the controller, which took them over at start.
    FakeHid::QueueReplyForId(PATH, FakeHid::Report::GetFeature, 2, Bytes("02 5a", 19));
    int idx = ModeIndexOrFail(*d, "Breathing");
    // Speed 7 and brightness 128 (80 hex) appear in both entries of the written report, as the mat
    // runs one effect on both LEDs.
    d->SetModeSpeed(idx, 7);
    d->SetModeBrightness(idx, 128);
    SelectMode(*d, idx);
    ASSERT_TRUE(WaitForDeviceIdle(*d));
    EXPECT_EQ(HidTraffic(PATH),
              std::vector<std::string>{Feature("02 5a 03 07 80 00 11 12 13 ff 03 07 80 00 21 22 23 ff", 19)});

    FakeHid::ClearReports();
    // Selecting Direct also reads the stored report first, so this change needs a reply of its
    // own.
    FakeHid::QueueReplyForId(PATH, FakeHid::Report::GetFeature, 2, Bytes("02 5a", 19));
    SelectMode(*d, 0);
    d->UpdateLEDs();
    ASSERT_TRUE(WaitForDeviceIdle(*d));
    std::vector<std::string> t = HidTraffic(PATH);
    ASSERT_FALSE(t.empty());
    // The colour report has to be the last thing sent. It carries the colours read at start, each
    // followed by ff; what the mode change wrote before it is not checked here.
    EXPECT_EQ(t.back(), Feature("03 11 12 13 ff 21 22 23 ff", 9));

    // A failed or short read before a change writes nothing over the mat's
    // effect, and logs once.
    LogRecorder log;
    // The same two failures as in the profile test above: no reply at all, and one that stops
    // after three of 19 bytes.
    for(std::vector<uint8_t> reply : {std::vector<uint8_t>{}, Bytes("02 5a 03")})
    {
        FakeHid::ClearReports();
        if(!reply.empty())
        {
            FakeHid::QueueReplyForId(PATH, FakeHid::Report::GetFeature, 2, reply);
        }
        SelectMode(*d, idx);
        ASSERT_TRUE(WaitForDeviceIdle(*d));
        EXPECT_TRUE(HidTraffic(PATH).empty());
    }
    EXPECT_EQ(log.Count(LL_ERROR, "nothing written"), 1u);

    auto        failed = DetectOnFake(DetectRoccatSenseAimoControllers, Record(0x343A), "Roccat Sense Aimo Mid");
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->version, "Unknown");
    EXPECT_EQ(failed->active_mode, ModeIndexOrFail(*failed, "Static"));
    // The log recorder was set up before this detection, so it also catches the message about the
    // stored effect that could not be read. Static then serves as the fallback.
    EXPECT_GE(log.Count(LL_DEBUG, "[Roccat Sense Aimo]: Could not fetch mode. HIDAPI Error:"), 1u);
    FakeHid::Reset();
}

TEST(RoccatMiceTest, HordeAimoAndElo)
{
    // The report is 24 bytes (18 hex): four header bytes, six colours and a checksum with the low
    // byte first. In black the header alone adds up, 18 + 18 + ff + ff = 022e hex. The colours of
    // the last row add 026d, which gives 049b.
    const TrafficCase horde[] = {
        {"detection", nullptr, {Feature("13 08 01", 8)}},
        {"six black colours, checksum 0x022e",
         [](RGBController& d) { d.UpdateLEDs(); },
         {Feature("18 18 ff ff 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 2e 02", 24)}},
        {"each LED's channels in order, checksum 0x049b",
         [](RGBController& d) {
             for(uint32_t i = 0; i < 6; i++)
             {
                 // No two channels share a value, so the comparison also fixes the order of the
                 // LEDs and of red, green and blue, which the checksum alone would not show.
                 d.SetColor(i, ToRGBColor(0x10 + i, 0x20 + i, 0x30 + i));
             }
             d.UpdateLEDs();
         },
         {Feature("18 18 ff ff 10 20 30 11 21 31 12 22 32 13 23 33 14 24 34 15 25 35 9b 04", 24)}},
    };
    ExpectTrafficTable(DetectRoccatHordeAimoControllers, Record(0x303E), "Roccat Horde Aimo", horde);

    // Detection sends five 16-byte reports. The fourth has the same start, ff 04, as the colour
    // report in the second row but zeros at offsets 4 to 6, so the headset begins in black. Later
    // updates send the colour report alone, without repeating the start sequence.
    const TrafficCase elo[] = {
        {"detection leaves it black",
         nullptr,
         {Output("ff 01", 16), Output("ff 02", 16), Output("ff 03 00 01", 16), Output("ff 04", 16),
          Output("ff 01", 16)}},
        {"one colour",
         [](RGBController& d) {
             d.SetAllColors(ToRGBColor(0x12, 0x34, 0x56));
             d.UpdateLEDs();
         },
         {Output("ff 04 00 00 12 34 56", 16)}},
    };
    ExpectTrafficTable(DetectRoccatEloControllers, Record(0x3A34), "Roccat Elo 7.1", elo);
}
