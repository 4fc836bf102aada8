/*
 * Runs the Hue 1 detector, adapter and controller against a fake HID bus and compares what they
 * send with expected report strings. Most tests queue a status reply, let the family's detection
 * function build the adapter from it, and then read either the adapter's fields or the recorded
 * traffic. The bus is shared by all tests, so the adapter is destroyed before the bus is reset.
 * Adapter calls send in the background, so a test waits for the device to be idle before it reads
 * the traffic. One test calls the controller directly and needs no such wait.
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
#include "LogRecorder.h"
#include "ModeRows.h"

#include "Controllers/NZXTHue1Controller/NZXTHue1ControllerDetect.h"
#include "Controllers/NZXTHue1Controller/RGBController_NZXTHue1.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{
const char* const            PATH = "/dev/hidraw21";
// The path and serial come back in the identity checks: the location is the path behind "HID: ",
// the serial is HUE1-7.
const FakeHid::VirtualDevice HUB{PATH, 0x1E71, 0x1714, L"HUE1-7"};
const char* const            NAME = "NZXT Smart Device V1";

// A 21-byte status reply: firmware major and minor, accessory kind code and count.
std::vector<uint8_t> Status(uint8_t major, uint8_t minor, uint8_t kind, uint8_t count)
{
    // Bytes that are not set stay zero. Four strips on firmware 1.13 are Status(1, 13, 0x00, 4):
    // byte 11 is 1, byte 14 is 13, byte 16 is 0 and byte 17 is 4.
    std::vector<uint8_t> reply(21, 0);
    reply[11] = major;
    reply[14] = minor;
    reply[16] = kind;
    reply[17] = count;
    return reply;
}

// The hub on a cleared fake bus, answering the second status request with
// `reply` (nothing: a silent hub), detected through the family's function;
// `timed`: reads wait out their time-out on the clock helper.
std::unique_ptr<RGBController> DetectHub(const std::optional<std::vector<uint8_t>>& reply, bool timed = false)
{
    // The callback prepares the bus for the detection, so the reply is already arranged when the
    // controller asks for its status.
    return DetectOnFake(DetectNZXTHue1Controllers, HUB, NAME, false, [&] {
        FakeHid::SetTimedReads(timed);
        if(reply)
        {
            // The reply is tied to the 01 5d request, not merely queued, so the hub has to send
            // that request to get its status.
            FakeHid::QueueReplyAfter(PATH, FakeHid::Report::Read, Bytes("01 5d"), *reply);
        }
    });
}

// The first report has room for 20 LEDs, so a larger count is cut here and the rest is left to the
// continuation. RepeatBytes puts a space before each group, which is why none follows the header.
// The number after the slash is the report length.
std::string Lighting(const std::string& head, unsigned leds, const std::string& grb)
{
    return "output 02 4b " + head + RepeatBytes(std::min(leds, 20u), grb) + " /65";
}

std::string Continuation(unsigned leds, const std::string& grb)
{
    // The count is unsigned, so without the test 10 - 20 would wrap round to a huge number. For 30
    // LEDs the continuation holds 10, for 20 or fewer it holds none.
    return "output 03" + RepeatBytes(leds > 20 ? leds - 20 : 0, grb) + " /65";
}

// The two reports that carry `leds` LEDs of one colour after the header bytes.
std::vector<std::string> Pair(const std::string& head, unsigned leds = 0, const std::string& grb = "")
{
    return {Lighting(head, leds, grb), Continuation(leds, grb)};
}

// Flattens the pairs in the order given, which is the order the reports must go out in when one
// action sends several.
std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> out;
    for(const auto& p : parts)
    {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

struct Hue1Case
{
    const char*                         what;
    uint8_t                             strips;    // accessories of kind 0, 10 LEDs each
    // An empty function means that the traffic of the detection itself is compared.
    std::function<void(RGBController&)> act;
    std::vector<std::string>            traffic;
};

// Selecting a mode also sends it, so this one call is the whole action of several traffic cases.
void SelectNamed(RGBController& d, const std::string& mode)
{
    d.SetActiveMode(ModeIndexOrFail(d, mode));
}
}

// Follows the status bytes into the adapter: version text, LED count and segments. The zone's
// limit stays at 40 LEDs even when nothing is attached.
TEST(NZXTHue1Test, StatusReplyGivesIdentityLEDsAndSegments)
{
    // Kind 0 counts 10 LEDs per accessory and the other kinds listed count 8, so four strips give
    // 40 and two fans 16. Ten strips would be 100 and 255 fans 2040; both end at 40, and the
    // segments stop there too.
    struct Case
    {
        const char*              what;
        std::vector<uint8_t>     reply;
        std::string              version;
        uint32_t                 leds;
        std::string              segment_name;
        std::vector<uint32_t>    segment_starts;
    } cases[] = {
        {"four strips", Status(1, 13, 0x00, 4), "1.13", 40, "Hue+ Strip", {0, 10, 20, 30}},
        {"five fans", Status(2, 0, 0x08, 5), "2.0", 40, "Aer RGB Fan", {0, 8, 16, 24, 32}},
        {"two fans", Status(2, 0, 0x0F, 2), "2.0", 16, "Aer RGB Fan", {0, 8}},
        {"a kind code of 16 and up: 8 LEDs each, no segments", Status(3, 1, 0x10, 3), "3.1", 24, "", {}},
        {"nothing attached", Status(1, 2, 0x00, 0), "1.2", 0, "", {}},
        {"100 LEDs announced: a zone of 40", Status(1, 2, 0x00, 10), "1.2", 40, "Hue+ Strip", {0, 10, 20, 30}},
        {"255 fans announced: a zone of 40", Status(255, 255, 0x08, 255), "255.255", 40, "Aer RGB Fan", {0, 8, 16, 24, 32}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<RGBController> dev = DetectHub(c.reply);
        ASSERT_NE(dev, nullptr);
        EXPECT_EQ(dev->GetName(), NAME);
        EXPECT_EQ(dev->GetVendor(), "NZXT");
        EXPECT_EQ(dev->GetDescription(), "NZXT Hue 1 Device");
        EXPECT_EQ(dev->GetDeviceType(), DEVICE_TYPE_LEDSTRIP);
        EXPECT_EQ(dev->GetVersion(), c.version);
        EXPECT_EQ(dev->GetLocation(), "HID: /dev/hidraw21");
        EXPECT_EQ(dev->GetSerial(), "HUE1-7");

        ASSERT_EQ(dev->zones.size(), 1u);
        const zone& z = dev->zones[0];
        EXPECT_EQ(z.name, "Hue 1 Channel");
        EXPECT_EQ(z.type, ZONE_TYPE_LINEAR);
        EXPECT_EQ(z.leds_count, c.leds);
        EXPECT_EQ(z.leds_min, 0u);
        EXPECT_EQ(z.leds_max, 40u);
        EXPECT_EQ(z.flags, 0u);
        EXPECT_EQ(dev->leds.size(), c.leds);
        EXPECT_EQ(dev->colors.size(), c.leds);
        // With no LEDs there is no name to ask for, and c.leds - 1 would wrap round to the largest
        // index.
        if(c.leds > 0)
        {
            EXPECT_EQ(dev->GetLEDName(0), "Hue 1 Channel, LED 1");
            EXPECT_EQ(dev->GetLEDName(c.leds - 1), "Hue 1 Channel, LED " + std::to_string(c.leds));
        }
        // Collecting the starts and comparing them as one list also checks the number of segments.
        // The rows without segments skip the loop and compare two empty lists.
        std::vector<uint32_t> starts;
        for(const segment& s : z.segments)
        {
            EXPECT_EQ(s.name, c.segment_name);
            starts.push_back(s.start_idx);
        }
        EXPECT_EQ(starts, c.segment_starts);
        dev.reset();
    }
    FakeHid::Reset();
}

// Calls the segment function alone, with an accessory type and an LED count. Only full accessories
// count: 25 LEDs in tens give starts 0 and 10, and 7 LEDs in eights give none. Type 2 has no
// segments whatever the count.
TEST(NZXTHue1Test, SegmentsCoverWholeAccessoriesOnly)
{
    struct Case
    {
        uint32_t              type, leds;
        std::vector<uint32_t> starts;
        uint32_t              size;
    } cases[] = {
        {0, 25, {0, 10}, 10},    // LEDs 21 to 25 lie in no segment
        {1, 40, {0, 8, 16, 24, 32}, 8},
        {1, 7, {}, 8},
        {0, 0, {}, 10},
        {2, 40, {}, 0},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.leds));
        std::vector<uint32_t> starts;
        for(const segment& s : NZXTHue1Segments(c.type, c.leds))
        {
            starts.push_back(s.start_idx);
            // Checked only where segments exist, so the size in the rows with an empty start list
            // is never compared.
            EXPECT_EQ(s.leds_count, c.size);
            EXPECT_EQ(s.type, ZONE_TYPE_LINEAR);
            EXPECT_EQ(s.flags, 0u);
        }
        EXPECT_EQ(starts, c.starts);
    }
}

TEST(NZXTHue1Test, LEDCountPastOneReportPairIsCappedWithAWarning)
{
    // The recorder has to exist before the detection, because the warning is written while the
    // adapter is being built. The message carries the announced 10 x 10 = 100 LEDs, not the 40
    // that are kept.
    LogRecorder                    log;
    std::unique_ptr<RGBController> dev = DetectHub(Status(1, 0, 0x00, 10));
    ASSERT_NE(dev, nullptr);
    EXPECT_TRUE(log.Has(LL_WARNING, "reports 100 LEDs"));
    dev.reset();
    FakeHid::Reset();
}

// Each row builds a fresh hub, runs one action and compares all the reports it caused, in order.
TEST(NZXTHue1Test, Traffic)
{
    const rgb_color c1 = ToRGBColor(0x11, 0x22, 0x33);    // green, red, blue: 22 11 33
    const rgb_color c2 = ToRGBColor(0x44, 0x55, 0x66);
    const rgb_color c3 = ToRGBColor(0x77, 0x88, 0x99);
    // The expected strings end at the last byte that is not zero. Black LEDs therefore leave only
    // the header, as in the Fading row at its defaults, and the row for an empty channel spells
    // out its two reports because even the zero header bytes drop off.
    const Hue1Case  cases[] = {
        {"detection asks for the status", 4, nullptr, {"output 01 5c /65", "output 01 5d /65"}},
        {"Direct on 30 LEDs: 20 in the first report, 10 in the continuation", 3,
         [&](RGBController& d) {
             d.SetAllColors(c1);
             d.UpdateLEDs();
         },
         Pair("00 00 00", 30, "22 11 33")},
        {"selecting Direct sends the LED colours", 4,
         [&](RGBController& d) {
             d.SetAllColors(c1);
             SelectNamed(d, "Direct");
         },
         Pair("00 00 00", 40, "22 11 33")},
        {"one zone or one LED sends the whole channel", 1,
         [&](RGBController& d) {
             d.SetAllColors(c1);
             d.UpdateZoneLEDs(0);
             // The expected list holds one pair for each call, so the first update must be
             // finished before the second is asked for. A failure here leaves only this function,
             // not the test.
             ASSERT_TRUE(WaitForDeviceIdle(d));
             d.UpdateSingleLED(3);
         },
         Join({Pair("00 00 00", 10, "22 11 33"), Pair("00 00 00", 10, "22 11 33")})},
        {"an empty channel: an LED frame without colours", 0, [](RGBController& d) { d.UpdateLEDs(); },
         {"output 02 4b /65", "output 03 /65"}},
        {"Fading with three colours: one pair per colour, index in bits 5-7", 4,
         [&](RGBController& d) {
             // The third header byte is the colour index shifted left by five, plus the speed. At
             // the default speed 2, indexes 0, 1 and 2 give 02, 22 and 42. The colours are set
             // before the mode is selected, so that the selection sends them all.
             int idx = ModeIndexOrFail(d, "Fading");
             d.SetModeColorsCount(idx, 3);
             d.SetModeColor(idx, 0, c1);
             d.SetModeColor(idx, 1, c2);
             d.SetModeColor(idx, 2, c3);
             d.SetActiveMode(idx);
         },
         Join({Pair("01 10 02", 40, "22 11 33"), Pair("01 10 22", 40, "55 44 66"), Pair("01 10 42", 40, "88 77 99")})},
        {"Fading at its two black defaults", 4, [](RGBController& d) { SelectNamed(d, "Fading"); },
         Join({Pair("01 10 02"), Pair("01 10 22")})},
        {"Alert: mode 8, no colours, no speed", 4, [](RGBController& d) { SelectNamed(d, "Alert"); }, Pair("08 10")},
        {"Rainbow Wave to the right: direction clear", 4, [](RGBController& d) { SelectNamed(d, "Rainbow Wave"); },
         Pair("02 00 02")},
        {"Rainbow Wave to the left at speed 4", 4,
         [](RGBController& d) {
             // Against the row above, left turns the second header byte from 00 to 10, and the
             // speed 4 shows up in the third.
             int idx = ModeIndexOrFail(d, "Rainbow Wave");
             d.SetModeDirection(idx, MODE_DIRECTION_LEFT);
             d.SetModeSpeed(idx, 4);
             d.SetActiveMode(idx);
         },
         Pair("02 10 04")},
        {"Wave goes out as mode 13 without the LED colours", 4,
         [&](RGBController& d) {
             // Wave is a per-LED mode like Direct, so the LEDs are coloured first to prove that
             // these colours stay out of its reports.
             d.SetAllColors(c1);
             SelectNamed(d, "Wave");
         },
         Pair("0d 10 02")},
        {"Marquee with its one colour", 4,
         [&](RGBController& d) {
             int idx = ModeIndexOrFail(d, "Marquee");
             d.SetModeColor(idx, 0, c2);
             d.SetActiveMode(idx);
         },
         Pair("03 00 02", 40, "55 44 66")},
    };
    for(const Hue1Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<RGBController> dev = DetectHub(Status(1, 0, 0x00, c.strips));
        ASSERT_NE(dev, nullptr);
        // Clearing drops the two status requests of the detection, so that only the reports of the
        // action are left to compare.
        if(c.act)
        {
            FakeHid::ClearReports();
            c.act(*dev);
            ASSERT_TRUE(WaitForDeviceIdle(*dev));
        }
        EXPECT_EQ(HidTraffic(PATH), c.traffic);
        dev.reset();
    }
    FakeHid::Reset();
}

// Uses the controller without an adapter, because the adapter's zone is already limited to 40 LEDs
// and could not pass in larger counts.
TEST(NZXTHue1Test, ControllerNeverSendsMoreThanFortyColours)
{
    FakeHid::Reset();
    FakeHid::AddDevice(HUB);
    NZXTHue1Controller hub(hid_open_path(PATH), PATH, NAME);
    std::vector<rgb_color> many(50, ToRGBColor(1, 2, 3));
    // The colour index has three bits, so eight colours fit as slots 0 to 7 and the last header
    // byte at speed 1 is e1. Nine no longer fit and are taken as one colour per LED. SendPacket
    // gets bytes already in wire order, so 1, 2, 3 goes out unchanged, and three bytes make one
    // LED although 30 are asked for.
    struct Case
    {
        const char*                 what;
        std::function<void()>       act;
        std::vector<std::string>    traffic;
    } cases[] = {
        {"50 LEDs: 40 go out", [&] { hub.SetLEDs(many.data(), 50); }, Pair("00 00 00", 40, "02 01 03")},
        {"eight colours go out as eight colour slots", [&] { hub.SetEffect(4, 1, false, many.data(), 8); },
         Join({Pair("04 00 01", 40, "02 01 03"), Pair("04 00 21", 40, "02 01 03"), Pair("04 00 41", 40, "02 01 03"),
               Pair("04 00 61", 40, "02 01 03"), Pair("04 00 81", 40, "02 01 03"), Pair("04 00 a1", 40, "02 01 03"),
               Pair("04 00 c1", 40, "02 01 03"), Pair("04 00 e1", 40, "02 01 03")})},
        {"nine colours are the LEDs themselves, index 0", [&] { hub.SetEffect(4, 1, false, many.data(), 9); },
         Pair("04 00 01", 9, "02 01 03")},
        {"50 colours: 40 go out as LEDs", [&] { hub.SetEffect(4, 1, true, many.data(), 50); },
         Pair("04 10 01", 40, "02 01 03")},
        {"a count past the colours given sends what there is", [&] { hub.SendPacket(0, false, 0, 0, 30, {1, 2, 3}); },
         Pair("00 00 00", 1, "01 02 03")},
    };
    // All rows share one controller, so the reports are cleared each time; the first clearing also
    // removes anything its construction sent.
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FakeHid::ClearReports();
        c.act();
        EXPECT_EQ(HidTraffic(PATH), c.traffic);
    }
    FakeHid::Reset();
}

TEST(NZXTHue1Test, StatusWaitIsBounded)
{
    // Timed reads move this clock instead of really waiting, so it must be in place before the hub
    // is detected.
    FakeClock clock;

    // A silent hub: one read time-out, then a hub with nothing attached.
    {
        std::unique_ptr<RGBController> dev = DetectHub(std::nullopt, true);
        ASSERT_NE(dev, nullptr);
        EXPECT_EQ(dev->GetVersion(), "");
        EXPECT_EQ(dev->zones[0].leds_count, 0u);
        EXPECT_EQ(dev->zones[0].segments.size(), 0u);
        EXPECT_GE(clock.ElapsedMs(), 1000);
        // The elapsed time alone would allow several reads; this list proves that one read of 1000
        // ms ended the wait.
        EXPECT_EQ(ReadTimeouts(PATH), std::vector<int>{1000});
        dev.reset();
    }

    // Short replies are passed over, but not for ever.
    std::vector<std::vector<uint8_t>> twelve_short(12, Bytes("01 02 03"));
    // Thirteen replies are queued and ten are read, so two short ones and this status are left
    // over. The version therefore stays empty although a good reply was waiting.
    twelve_short.push_back(Status(1, 7, 0x00, 2));
    struct Case
    {
        const char*                       what;
        std::vector<std::vector<uint8_t>> replies;
        std::string                       version;
        uint32_t                          leds;
        size_t                            left;    // replies not read
    } cases[] = {
        {"one short reply ahead of the status", {Bytes("01 02 03"), Status(1, 7, 0x00, 2)}, "1.7", 20, 0},
        {"ten short replies end the wait", twelve_short, "", 0, 3},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // These replies are queued at once and do not hang on a request, so the controller meets
        // them in exactly this order.
        std::unique_ptr<RGBController> dev = DetectOnFake(DetectNZXTHue1Controllers, HUB, NAME, false, [&] {
            for(const std::vector<uint8_t>& r : c.replies)
            {
                FakeHid::QueueReply(PATH, FakeHid::Report::Read, r);
            }
        });
        ASSERT_NE(dev, nullptr);
        EXPECT_EQ(dev->GetVersion(), c.version);
        EXPECT_EQ(dev->zones[0].leds_count, c.leds);
        EXPECT_EQ(FakeHid::PendingReplies(PATH), c.left);
        dev.reset();
    }
    FakeHid::Reset();
}

// The mode values are the numbers sent in the first header byte, so they must keep their gap:
// Candlelight is 9 and Wings is 12.
TEST(NZXTHue1Test, ModeTable)
{
    std::unique_ptr<RGBController> dev = DetectHub(Status(1, 0, 0x00, 4));
    ASSERT_NE(dev, nullptr);
    // name, value, flags, colours min-max, initial colours, colour mode, direction, speed min-max-value
    const ModeRow rows[] = {
        {"Direct", 0, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Fading", 1, 0x41, 1, 8, 2, MODE_COLORS_MODE_SPECIFIC, 0, 0, 4, 2},
        {"Rainbow Wave", 2, 0x03, 0, 0, 0, MODE_COLORS_NONE, 1, 0, 4, 2},
        {"Marquee", 3, 0x43, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 1, 0, 4, 2},
        {"Cover Marquee", 4, 0x43, 1, 8, 2, MODE_COLORS_MODE_SPECIFIC, 1, 0, 4, 2},
        {"Alternating", 5, 0x43, 1, 2, 2, MODE_COLORS_MODE_SPECIFIC, 1, 0, 4, 2},
        {"Pulsing", 6, 0x41, 1, 8, 2, MODE_COLORS_MODE_SPECIFIC, 0, 0, 4, 2},
        {"Breathing", 7, 0x61, 1, 8, 2, MODE_COLORS_MODE_SPECIFIC, 0, 0, 4, 2},
        {"Alert", 8, 0x00, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Candlelight", 9, 0x40, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 0, 0},
        {"Wings", 12, 0x41, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 4, 2},
        {"Wave", 13, 0x21, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 4, 2},
    };
    ExpectModeRows(dev->modes, rows);
    // The adapter starts in the first row, Direct.
    EXPECT_EQ(dev->active_mode, 0);
    dev.reset();
    FakeHid::Reset();
}

namespace
{
// The template takes the address of the detection function, and the empty class only gives the
// fixture a name for TEST_F.
class NZXTHue1DetectionTest : public HIDFamilyDetectionTest<&DetectNZXTHue1Controllers>
{
};
}

TEST_F(NZXTHue1DetectionTest, RegistrationAndFailedOpen)
{
    const HIDRegistration rows[] = {{"NZXT Smart Device V1", 0x1E71, 0x1714}};
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));
    EXPECT_EQ(AddHIDDevicesFor(rows, 10), std::vector<std::string>{"NZXT Smart Device V1"});
    RunPass();
    EXPECT_EQ(ControllerNames(), std::vector<std::string>{"NZXT Smart Device V1"});

    // Created after the normal pass, so that it holds only what the failed open writes.
    LogRecorder log;
    FakeHid::AddDevice(HUB);
    // The hub is on the bus but cannot be opened. The detector must then return no adapter, send
    // nothing and leave the path out of its warnings.
    FakeHid::FailOpen(PATH);
    hid_device_info info = FakeHid::InfoOf(HUB);
    EXPECT_TRUE(DetectNZXTHue1Controllers(&info, NAME).empty());
    EXPECT_TRUE(FakeHid::Reports(PATH).empty());
    EXPECT_FALSE(log.Has(LL_WARNING, PATH));
}
