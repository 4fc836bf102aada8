/*
 * Checks an LED strip controller on a fake HID strip, from the range merger that compresses
 * colours up to the detected RGBController. The helpers at the top build the strip's replies and
 * the expected packets; OpenStrip makes the bare controller, while DetectOnFake with StripOf makes
 * the full adapter. Packets carry a running id that starts at 2, so the expected bytes depend on
 * how many packets went before. Tests on the adapter wait for the device to be idle before they
 * read its traffic. The fake HID layer is shared between tests and is reset around them.
 */
#include "FakeClock.h"
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "IdentityRow.h"
#include "LogRecorder.h"
#include "ModeRows.h"
#include "ZoneRows.h"

#include "Controllers/RobobloqLightStripController/RobobloqLightStripController.h"
#include "Controllers/RobobloqLightStripController/RobobloqLightStripControllerDetect.h"
#include "Controllers/RobobloqLightStripController/RobobloqRangeMerger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
const char* PATH = "/dev/hidraw21";
const char* NAME = "Robobloq Monitor Light Strip";

const FakeHid::VirtualDevice STRIP = [] {
    FakeHid::VirtualDevice v{PATH, 0x1A86, 0xFE07};
    v.usage_page = 0xFF00;
    v.usage      = 0x01;
    return v;
}();

const rgb_color COLOR = ToRGBColor(0x11, 0x22, 0x33);

// One 64-byte packet chunk as HidTraffic lists it: report id 0 first.
std::string Out(const std::string& packet)
{
    // The id byte and the 64-byte chunk make 65 bytes; a shorter packet is given without its zero
    // padding.
    return TrafficLine("output", Bytes("00 " + packet), 65);
}

std::vector<std::string> Outs(std::initializer_list<const char*> packets)
{
    std::vector<std::string> out;
    for(const char* p : packets)
    {
        out.push_back(Out(p));
    }
    return out;
}

// The device information reply to packet `id`, `length` bytes long.
std::vector<uint8_t> InfoReply(uint8_t id, uint8_t size, uint8_t leds, std::size_t length = 24)
{
    // The id sits at offset 3, so the length has to be at least 4. Below 24 bytes the other fields
    // stay zero, which gives the refused-command test a reply that matches its request but tells
    // nothing about the strip.
    std::vector<uint8_t> r(length, 0);
    r[3] = id;
    if(length >= 24)
    {
        r[8]  = size;
        r[11] = leds;
        const uint8_t uuid[] = {0xA0, 0x01, 0xB2, 0x03, 0xC4, 0x05, 0xD6, 0xFF};
        // The eight bytes fill offsets 12 to 19 and offset 20 stays zero. They are expected back
        // as the text a001b203c405d6ff, and the three version bytes after them as 1.12.3.
        std::copy(std::begin(uuid), std::end(uuid), r.begin() + 12);
        r[21] = 1;
        r[22] = 12;
        r[23] = 3;
    }
    return r;
}

// A strip answering every device information request.
FakeHid::Responder AnswerInfo(uint8_t size, uint8_t leds, std::size_t length = 24)
{
    // The return type is spelled out because neither braced return value would let the compiler
    // deduce it.
    return [=](const std::vector<uint8_t>& w) -> std::vector<std::vector<uint8_t>> {
        // Written reports start with the report id, so packet offsets shift by one: the packet id
        // is w[4] here but r[3] in the reply, which has no report id. The size test keeps w[5] in
        // range, and a packet other than an information request draws no reply.
        if(w.size() > 5 && w[1] == 0x52 && w[2] == 0x42 && w[5] == 0x82)
        {
            return {InfoReply(w[4], size, leds, length)};
        }
        return {};
    };
}

FamilyDetect StripOf(uint8_t size, uint8_t leds)
{
    return [=](hid_device_info* info, const std::string& name) {
        // The responder goes in just before the real detector runs, because the controller asks
        // for its device information while it is being built. Set any later, the strip would look
        // silent.
        FakeHid::SetResponder(PATH, AnswerInfo(size, leds));
        return DetectRobobloqLightStripControllers(info, name);
    };
}

// A controller on a fresh fake strip; `prepare` scripts the strip before it is built.
std::unique_ptr<RobobloqLightStripController> OpenStrip(const std::function<void()>& prepare)
{
    // The order matters: the reset drops earlier devices and replies, the strip has to exist
    // before it can be scripted or opened, and the script has to be in place before the
    // constructor sends its first request.
    FakeHid::Reset();
    FakeHid::AddDevice(STRIP);
    // An empty std::function would throw when called; a null `prepare` stands for a silent strip.
    if(prepare)
    {
        prepare();
    }
    // The controller takes over the open handle; StartUp checks that destroying the controller
    // leaves none open.
    return std::make_unique<RobobloqLightStripController>(hid_open_path(PATH), PATH, NAME);
}

std::unique_ptr<RobobloqLightStripController> OpenAnsweringStrip(uint8_t size, uint8_t leds)
{
    return OpenStrip([=] { FakeHid::SetResponder(PATH, AnswerInfo(size, leds)); });
}

std::vector<rgb_color> Repeat(std::size_t n, rgb_color c)
{
    return std::vector<rgb_color>(n, c);
}

std::vector<rgb_color> Concat(std::vector<rgb_color> a, const std::vector<rgb_color>& b)
{
    // `a` was taken by value, so the caller's vector stays as it was.
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<rgb_color> Gradient(std::size_t n)
{
    std::vector<rgb_color> out;
    for(std::size_t i = 0; i < n; i++)
    {
        // Neighbours differ in red and green by 4 each, so no two adjacent colours are equal. The
        // channels fit a byte for up to 64 colours: index 63 gives red 252 and green 3, while
        // index 64 would give 256.
        out.push_back(ToRGBColor(i * 4, 255 - i * 4, (i % 7) * 30));
    }
    return out;
}

const rgb_color RED = ToRGBColor(0xFF, 0, 0);

// What a strip that never answers sees while it is built: three no-ops after
// each device information request, then the start sequence.
std::vector<std::string> SilentStartTraffic()
{
    // Ids run from 02 to 0c, no-ops included, and the last byte is the low byte of the sum of
    // those before it: 52 + 42 + 06 + 02 + 82 is 11e hex, hence 1e. Adding or dropping a packet
    // changes the id and checksum of every one behind it. The no-op with id 0a opens the start
    // sequence and does not belong to the second request.
    return Outs({"52 42 06 02 82 1e", "52 42 07 03 93 00 31", "52 42 07 04 93 00 32", "52 42 07 05 93 00 33",
                 "52 42 06 06 82 22", "52 42 07 07 93 00 35", "52 42 07 08 93 00 36", "52 42 07 09 93 00 37",
                 "52 42 07 0a 93 00 38", "52 42 07 0b 87 f9 26", "52 42 07 0c 8a 32 63"});
}

class RobobloqDetectionTest : public HIDFamilyDetectionTest<&DetectRobobloqLightStripControllers>
{
};
}

TEST(RobobloqRangeMergerTest, MergesWherePictureChangesLeast)
{
    struct Case
    {
        const char*            what;
        std::vector<rgb_color> colors;
        int                    tuples;
        std::string            prefix;    // the first ranges
        std::size_t            ranges;
    };
    // A range is five bytes: first LED, red, green, blue, last LED, counted from 1. 36 equal LEDs
    // need two merges to fit 34 ranges, and both happen at the left end, giving LEDs 1 to 3.
    // Colours average when they merge: 0 and 10 give 5, 200 and 210 give 205 (cd hex), and 255
    // with 0 gives 127.5, rounded to 128 (80 hex).
    const Case cases[] = {
        {"35 LEDs, red then blue: the leftmost of the equal pairs merges", Concat(Repeat(20, RED), Repeat(15, 0xFF0000)),
         34, "01 ff 00 00 02 03 ff 00 00 03", 34},
        {"36 of one colour: the first range grows twice", Repeat(36, ToRGBColor(10, 20, 30)), 34,
         "01 0a 14 1e 03 04 0a 14 1e 04", 34},
        {"two ranges: the near colours pair up",
         {ToRGBColor(0, 0, 0), ToRGBColor(10, 0, 0), ToRGBColor(200, 0, 0), ToRGBColor(210, 0, 0)}, 2,
         "01 05 00 00 02 03 cd 00 00 04", 2},
        {"a half rounds away from zero", {RED, 0}, 1, "01 80 00 00 02", 1},
        {"fewer LEDs than ranges: one range each", {RED, COLOR}, 34, "01 ff 00 00 01 02 11 22 33 02", 2},
        {"no colours", {}, 34, "", 0},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> out = MergeRobobloqRanges(c.colors, c.tuples);
        // The size check carries the empty case alone, as an empty prefix matches any output.
        EXPECT_EQ(out.size(), c.ranges * 5);
        // substr clips at the end of the text, so an output that is too short fails the comparison
        // instead of throwing.
        EXPECT_EQ(Hex(out).substr(0, c.prefix.size()), c.prefix);
    }
}

TEST(RobobloqRangeMergerTest, RangesCoverTheStripInOrder)
{
    const std::vector<uint8_t> out = MergeRobobloqRanges(Gradient(60), 34);
    ASSERT_EQ(out.size(), 34u * 5);
    // `next` is the LED the coming range has to start with. Together with the check that a range
    // does not end before it starts, this rules out gaps and overlaps.
    int next = 1;
    for(std::size_t i = 0; i < out.size(); i += 5)
    {
        EXPECT_EQ(out[i], next) << "range " << i / 5;
        EXPECT_GE(out[i + 4], out[i]);
        next = out[i + 4] + 1;
    }
    // One past the last LED: the final range has to end at 60.
    EXPECT_EQ(next, 61);
}

TEST(RobobloqRangeMergerTest, NoTuplesGivesNothing)
{
    LogRecorder log;
    // Zero ranges cannot hold any colour, so the answer is an empty vector and a logged error,
    // even though there is a colour to place.
    EXPECT_TRUE(MergeRobobloqRanges({RED}, 0).empty());
    EXPECT_TRUE(log.Has(LL_ERROR, "[Robobloq] MergeRobobloqRanges called with tuple_count == 0"));
}

TEST(RobobloqLightStripTest, StartUp)
{
    struct Case
    {
        const char*              what;
        std::function<void()>    prepare;
        std::vector<std::string> traffic;
        std::vector<int>         read_timeouts;
        uint8_t                  leds;
    };
    // Five packets instead of the silent strip's eleven: both information requests are answered,
    // so the six no-ops fall away and the start sequence gets ids 04 to 06. The information is
    // asked for twice even when the first answer is good.
    const std::vector<std::string> answered = Outs({"52 42 06 02 82 1e", "52 42 06 03 82 1f", "52 42 07 04 93 00 32",
                                                    "52 42 07 05 87 f9 20", "52 42 07 06 8a 32 5d"});
    const Case cases[] = {
        {"an answering strip", [] { FakeHid::SetResponder(PATH, AnswerInfo(27, 60)); }, answered,
         {1000, 1000, 0, 0, 0}, 60},
        {"a reply to another packet is skipped without a no-op",
         [] {
             // The queued reply is read first. It claims 99 LEDs where the real answer says 60, so
             // accepting it would show in the LED count; skipping it costs one more 1000 ms read,
             // which is the third 1000 in the expected list.
             FakeHid::QueueReply(PATH, FakeHid::Report::Read, InfoReply(0x55, 27, 99));
             FakeHid::SetResponder(PATH, AnswerInfo(27, 60));
         },
         answered, {1000, 1000, 1000, 0, 0, 0}, 60},
        {"a silent strip: three no-ops per request, then the start sequence", nullptr,
         SilentStartTraffic(),
         {1000, 1000, 1000, 1000, 1000, 1000, 0, 0, 0}, 0},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The clock is set up before the strip, so that waits during start-up already go through
        // it, and it outlives the strip.
        FakeClock clock;
        auto      strip = OpenStrip(c.prepare);
        EXPECT_EQ(HidTraffic(PATH), c.traffic);
        // A timeout of 1000 is a wait for an information reply; a timeout of 0 is the drain that
        // goes with a start sequence packet. A silent strip costs three waits for each of its two
        // requests, and the no-ops sent between those waits do not drain.
        EXPECT_EQ(ReadTimeouts(PATH), c.read_timeouts);
        EXPECT_EQ(strip->GetLEDCount(), c.leds);
        strip.reset();
        // Destroying the controller has to close its HID handle.
        EXPECT_EQ(FakeHid::OpenHandles(PATH), 0);
    }
    FakeHid::Reset();
}

TEST(RobobloqLightStripTest, FloodOfForeignRepliesEnds)
{
    // Every packet draws 300 replies to some other packet: the waits and the
    // drains stop reading long before the flood ends, and the start goes on
    // as with a silent strip.
    FakeClock clock;
    auto      strip = OpenStrip([] {
        FakeHid::SetResponder(PATH, [](const std::vector<uint8_t>&) {
            // The id 55 matches no packet sent during start-up, which uses 02 to 0c. The replies
            // do claim 60 LEDs, so taking one for an answer would show in the LED count below.
            return std::vector<std::vector<uint8_t>>(300, InfoReply(0x55, 34, 60));
        });
    });
    EXPECT_EQ(HidTraffic(PATH), SilentStartTraffic());
    // Eleven packets draw 3300 replies, so a loop that read until the input was empty would go far
    // past this bound.
    EXPECT_LT(ReadTimeouts(PATH).size(), 1000u);
    EXPECT_EQ(strip->GetLEDCount(), 0);
    strip.reset();
    FakeHid::Reset();
}

TEST(RobobloqLightStripTest, DeviceInformation)
{
    FakeClock clock;
    auto      strip = OpenAnsweringStrip(34, 60);
    EXPECT_EQ(strip->GetSize(), 34);
    EXPECT_EQ(strip->GetLEDCount(), 60);
    // A 34-inch strip has 15 LEDs on each side; EdgeZones shows how that splits the strip.
    EXPECT_EQ(strip->GetSideLEDCount(), 15);
    EXPECT_EQ(strip->GetUUID(), "a001b203c405d6ff");
    EXPECT_EQ(strip->GetFirmwareVersion(), "1.12.3");
    EXPECT_EQ(strip->GetLocation(), PATH);
    strip.reset();
    FakeHid::Reset();
}

TEST(RobobloqLightStripTest, CommandBytes)
{
    FakeClock clock;
    auto      strip = OpenAnsweringStrip(27, 60);
    // Drops the start-up packets and their reads. The ids are not reset: start-up used 02 to 06,
    // so the first command below is 07.
    FakeHid::ClearReports();
    strip->SetEffect(3);
    // Static colour goes out as two ranges: LEDs 1 to 60 (3c hex) in the colour, then 61 to 254 in
    // black.
    strip->SetStatic(COLOR);
    // The index counts from 0 and the packet from 1, so LED 4 becomes the range 5 to 5.
    strip->SetLEDColor(4, COLOR);
    // Range data uses the long framing, with 53 43 in front and a two-byte length, high byte
    // first: 6 header bytes, 15 data bytes and the checksum are 22, sent as 00 16.
    strip->SendSyncScreen(MergeRobobloqRanges(Repeat(3, RED), 34));
    // Zero is raised to 1, the lowest brightness the strip is sent.
    strip->SetBrightness(0);
    // Speed is turned round on the way out, as 100 minus the value: 0 is sent as 100 (64 hex) and
    // 100 as 0.
    strip->SetSpeed(0);
    strip->SetSpeed(100);
    // The false argument leaves out the drain, so this packet adds no read to the timeouts checked
    // below.
    strip->SendPacket(std::vector<uint8_t>(59, 0x01), false);
    std::vector<std::string> expected =
              Outs({"52 42 08 07 85 02 03 2d", "52 42 10 08 86 01 11 22 33 3c 3d 00 00 00 fe 10",
                    "52 42 0b 09 86 05 11 22 33 05 9e",
                    "53 43 00 16 0a 80 01 ff 00 00 01 02 ff 00 00 02 03 ff 00 00 03 3f", "52 42 07 0b 87 01 2e",
                    "52 42 07 0c 8a 64 95", "52 42 07 0d 8a 00 32"});
    // The longest command fills the packet.
    std::string longest = "52 42 40 0e";
    // Four header bytes, 59 command bytes and the checksum make exactly 64, the 40 hex in the
    // length byte.
    for(int i = 0; i < 59; i++)
    {
        longest += " 01";
    }
    expected.push_back(Out(longest + " 1d"));
    EXPECT_EQ(HidTraffic(PATH), expected);
    // Effect, brightness and speed drain the strip's input; colours do not.
    EXPECT_EQ(ReadTimeouts(PATH), (std::vector<int>{0, 0, 0, 0}));
    strip.reset();
    FakeHid::Reset();
}

TEST(RobobloqLightStripTest, RefusedCommandsSendNothing)
{
    struct Case
    {
        const char*                                        what;
        std::size_t                                        info_length;
        std::function<void(RobobloqLightStripController&)> act;
        std::string                                        error;
    };
    // The limits are tight: 60 command bytes with 5 of framing would be 65, one more than a packet
    // holds, and 59 colours are one short of the 60 LEDs. After a 20-byte reply the LED count is
    // 0, so even one colour is refused.
    const Case cases[] = {
        {"a 60-byte command", 24, [](auto& s) { s.SendPacket(std::vector<uint8_t>(60, 0x86), false); },
         "[Robobloq] SendPacket: command size (60) is too large, rejecting"},
        {"range bytes not a multiple of 5", 24, [](auto& s) { s.SendSyncScreen(std::vector<uint8_t>(7, 1)); },
         "[Robobloq] SendSyncScreen: color_bytes size (7) is not a multiple of 5, rejecting"},
        {"fewer colours than LEDs", 24, [](auto& s) { s.SetCustom(Repeat(59, RED)); },
         "[Robobloq] SetCustom: Number of colors (59) does not match LED count (60), rejecting"},
        {"a 20-byte information reply leaves no LEDs", 20, [](auto& s) { s.SetCustom({RED}); },
         "[Robobloq] SetCustom: Number of colors (1) does not match LED count (0), rejecting"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FakeClock   clock;
        LogRecorder log;
        // Capturing the case by reference is fine because OpenStrip calls this before it returns,
        // and the responder keeps its own copies of the values.
        auto strip = OpenStrip([&] { FakeHid::SetResponder(PATH, AnswerInfo(27, 60, c.info_length)); });
        FakeHid::ClearReports();
        c.act(*strip);
        // A refusal has to come before anything is written, so no part of a command may show up.
        EXPECT_TRUE(HidTraffic(PATH).empty());
        EXPECT_TRUE(log.Has(LL_ERROR, c.error));
        strip.reset();
    }
    FakeHid::Reset();
}

TEST(RobobloqLightStripTest, ModesAndIdentity)
{
    FakeClock                      clock;
    std::unique_ptr<RGBController> dev = DetectOnFake(StripOf(34, 60), STRIP, NAME);
    ASSERT_NE(dev, nullptr);
    ExpectIdentity(*dev, {NAME, "Robobloq", "Robobloq Monitor Light Strip (34\")", "1.12.3", "a001b203c405d6ff", PATH,
                          DEVICE_TYPE_LEDSTRIP});
    // Values 0 to 6 are the effect numbers sent to the strip, as in 85 02 01 for Breathing.
    // Static, Direct and Off take values from FFFD hex up, which do not fit a byte and so cannot
    // be mistaken for an effect.
    const ModeRow rows[] = {
        {"Static", 0xFFFE, 0x50, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 0, 0},
        {"Direct", 0xFFFF, 0x30, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Rainbow Wave", 0, 0x11, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 100, 50},
        {"Breathing", 1, 0x11, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 100, 50},
        {"Twist", 2, 0x11, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 100, 50},
        {"Beat", 3, 0x11, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 100, 50},
        {"Twirl", 4, 0x11, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 100, 50},
        {"Lemon", 5, 0x11, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 100, 50},
        {"Electric", 6, 0x11, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 100, 50},
        {"Off", 0xFFFD, 0, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
    };
    ExpectModeRows(dev->modes, rows);
    for(const mode& m : dev->modes)
    {
        SCOPED_TRACE(m.name);
        // ModeRow has no brightness columns, so they are checked here. Off is the one mode without
        // brightness; the others start at 1, in line with the lowest value the controller sends.
        const bool dims = m.value != 0xFFFD;
        EXPECT_EQ(m.brightness_min, dims ? 1u : 0u);
        EXPECT_EQ(m.brightness_max, dims ? 255u : 0u);
        EXPECT_EQ(m.brightness, dims ? 255u : 0u);
    }
    EXPECT_EQ(dev->active_mode, 0);
    dev.reset();
    FakeHid::Reset();
}

TEST(RobobloqLightStripTest, EdgeZones)
{
    struct Case
    {
        const char*          what;
        FamilyDetect         detect;
        std::vector<ZoneRow> zones;
        std::string          description;
        bool                 warned;
    };
    // With 15 LEDs a side, the top gets the rest: 60 - 30 is 30 and 30 - 30 is 0. Fewer than 30
    // cannot fill both sides, so the strip becomes one zone and a warning is logged. At 27 inches,
    // or with no size known, one zone is the normal result and nothing is logged.
    const Case cases[] = {
        {"34 inches, 60 LEDs",
         StripOf(34, 60),
         {{"Right", ZONE_TYPE_LINEAR, 15, 15, 15, 0}, {"Top", ZONE_TYPE_LINEAR, 30, 30, 30, 0},
          {"Left", ZONE_TYPE_LINEAR, 15, 15, 15, 0}},
         "Robobloq Monitor Light Strip (34\")", false},
        {"34 inches, 30 LEDs: the sides alone",
         StripOf(34, 30),
         {{"Right", ZONE_TYPE_LINEAR, 15, 15, 15, 0}, {"Top", ZONE_TYPE_LINEAR, 0, 0, 0, 0},
          {"Left", ZONE_TYPE_LINEAR, 15, 15, 15, 0}},
         "Robobloq Monitor Light Strip (34\")", false},
        {"34 inches, 29 LEDs: too few for the sides, one zone",
         StripOf(34, 29),
         {{"Light Strip", ZONE_TYPE_LINEAR, 29, 29, 29, 0}},
         "Robobloq Monitor Light Strip (34\")", true},
        {"27 inches, 40 LEDs", StripOf(27, 40), {{"Light Strip", ZONE_TYPE_LINEAR, 40, 40, 40, 0}},
         "Robobloq Monitor Light Strip (27\")", false},
        {"no device information", DetectRobobloqLightStripControllers,
         {{"Light Strip", ZONE_TYPE_LINEAR, 0, 0, 0, 0}}, "Robobloq Monitor Light Strip (0\")", false},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FakeClock                      clock;
        LogRecorder                    log;
        std::unique_ptr<RGBController> dev = DetectOnFake(c.detect, STRIP, NAME);
        ASSERT_NE(dev, nullptr);
        ExpectZoneRows(dev->zones, c.zones);
        EXPECT_EQ(dev->GetDescription(), c.description);
        EXPECT_EQ(log.Count(LL_WARNING, "[Robobloq]"), c.warned ? 1u : 0u);
        std::size_t total = 0;
        for(const ZoneRow& z : c.zones)
        {
            total += z.leds_count;
        }
        // The LED and colour vectors both have to match the zones' sum, which also makes the
        // indexing in the loop below valid.
        ASSERT_EQ(dev->leds.size(), total);
        ASSERT_EQ(dev->colors.size(), total);
        // LEDs are numbered through the zones.
        for(std::size_t i = 0; i < total; i++)
        {
            EXPECT_EQ(dev->leds[i].name, "LED " + std::to_string(i + 1));
            EXPECT_EQ(dev->leds[i].value, i);
        }
        dev.reset();
    }
    FakeHid::Reset();
}

TEST(RobobloqLightStripTest, SilentStripHasNoIdentity)
{
    FakeClock                      clock;
    std::unique_ptr<RGBController> dev = DetectOnFake(DetectRobobloqLightStripControllers, STRIP, NAME);
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(dev->GetSerial(), "");
    EXPECT_EQ(dev->GetVersion(), "");
    dev.reset();
    FakeHid::Reset();
}

TEST(RobobloqLightStripTest, AdapterTraffic)
{
    // Sets the colours without sending them; the update call in the test is what may cause
    // traffic.
    auto colour_all = [](RGBController& d) {
        for(uint32_t i = 0; i < d.leds.size(); i++)
        {
            d.SetColor(i, COLOR);
        }
    };
    // Runs two actions in a row as one table action. The returned lambda holds copies of both,
    // since it runs after this call has ended.
    auto then = [](std::function<void(RGBController&)> first, std::function<void(RGBController&)> second) {
        return [=](RGBController& d) {
            first(d);
            // Without the wait, the second change could arrive before the first had been sent, and
            // the expected packets would no longer be certain. A failure here leaves just this
            // lambda, so `second` is not run.
            ASSERT_TRUE(WaitForDeviceIdle(d));
            second(d);
        };
    };
    // The strip remembers its running effect: changing Breathing's speed resends brightness and
    // speed but no 85 packet. Off sends 97 and paints the strip black, and it also clears that
    // memory, so Breathing after Off sends 85 again.
    const TrafficCase cases[] = {
        {"Static to Breathing, then only the speed changes",
         then(SelectNamedMode("Breathing"),
              [](RGBController& d) {
                  // Speed 80 goes out as 100 - 80 = 20, the 14 hex of the last packet.
                  d.SetModeSpeed(ModeIndex(d, "Breathing"), 80);
                  d.UpdateMode();
              }),
         Outs({"52 42 08 07 85 02 01 2b", "52 42 07 08 87 ff 29", "52 42 07 09 8a 32 60", "52 42 07 0a 87 ff 2b",
               "52 42 07 0b 8a 14 44"})},
        {"Breathing, Off, Breathing again sends the effect again",
         then(then(SelectNamedMode("Breathing"), SelectNamedMode("Off")), SelectNamedMode("Breathing")),
         Outs({"52 42 08 07 85 02 01 2b", "52 42 07 08 87 ff 29", "52 42 07 09 8a 32 60", "52 42 06 0a 97 3b",
               "52 42 10 0b 86 01 00 00 00 3c 3d 00 00 00 fe ad", "52 42 08 0c 85 02 01 30", "52 42 07 0d 87 ff 2e",
               "52 42 07 0e 8a 32 65"})},
        {"Static paints its colour, then the brightness",
         [](RGBController& d) {
             // The colour belongs to the mode and is set first, because selecting Static sends it.
             d.SetModeColor(0, 0, COLOR);
             SelectMode(d, 0);
         },
         Outs({"52 42 10 07 86 01 11 22 33 3c 3d 00 00 00 fe 0f", "52 42 07 08 87 ff 29"})},
        {"Direct sends only the brightness", SelectNamedMode("Direct"), Outs({"52 42 07 07 87 ff 28"})},
        {"a colour update outside Direct sends nothing",
         [&](RGBController& d) {
             // The controller starts in Static, so neither the full update nor the zone update may
             // send the LED colours.
             colour_all(d);
             d.UpdateLEDs();
             d.UpdateZoneLEDs(1);
         },
         {}},
        {"one LED goes out numbered from 1",
         [](RGBController& d) {
             d.SetColor(4, COLOR);
             d.UpdateSingleLED(4);
         },
         Outs({"52 42 0b 07 86 05 11 22 33 05 9c"})},
    };
    ExpectTrafficTable(StripOf(34, 60), STRIP, NAME, cases);
}

TEST(RobobloqLightStripTest, DirectColoursGoAsOneLongPacket)
{
    FakeClock                      clock;
    std::unique_ptr<RGBController> dev = DetectOnFake(StripOf(34, 60), STRIP, NAME);
    ASSERT_NE(dev, nullptr);
    // Direct has to be active for LED colours to be sent. Selecting it uses id 07 for the
    // brightness, so the long packet below has id 08.
    SelectMode(*dev, ModeIndex(*dev, "Direct"));
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    const std::vector<rgb_color> colors = Gradient(60);
    for(uint32_t i = 0; i < colors.size(); i++)
    {
        dev->SetColor(i, colors[i]);
    }
    // Both logs are emptied once the device is idle, so what follows belongs to the colour update
    // alone.
    FakeHid::ClearReports();
    clock.ClearSleeps();
    dev->UpdateLEDs();
    ASSERT_TRUE(WaitForDeviceIdle(*dev));

    // 34 ranges: 170 data bytes, 177 with the framing, three chunks.
    const std::vector<std::vector<uint8_t>> reports = OutputReports(PATH);
    ASSERT_EQ(reports.size(), 3u);
    // Report id 0, then the long framing: 00 b1 is 177, the length of the whole packet, 08 is the
    // id, 80 the command and 01 the first LED of the first range.
    EXPECT_EQ(Hex(std::vector<uint8_t>(reports[0].begin(), reports[0].begin() + 8)), "00 53 43 00 b1 08 80 01");
    std::vector<uint8_t> packet;
    for(const std::vector<uint8_t>& r : reports)
    {
        ASSERT_EQ(r.size(), 65u);
        EXPECT_EQ(r[0], 0);
        // Each report loses its id byte, which leaves 3 x 64 = 192 bytes with the packet in one
        // piece at the front.
        packet.insert(packet.end(), r.begin() + 1, r.end());
    }
    uint8_t sum = 0;
    // The checksum covers the 176 bytes in front of it, header included, and wraps at 256.
    for(std::size_t i = 0; i < 176; i++)
    {
        sum = static_cast<uint8_t>(sum + packet[i]);
    }
    EXPECT_EQ(packet[176], sum);
    EXPECT_EQ(std::vector<uint8_t>(packet.begin() + 6, packet.begin() + 176), MergeRobobloqRanges(colors, 34));
    // The last chunk is filled up with 15 zeros.
    EXPECT_EQ(std::count(packet.begin() + 177, packet.end(), 0), 192 - 177);
    // One pause of 1 ms per chunk, the last one included.
    EXPECT_EQ(clock.Sleeps(), std::vector<Clock::duration>(3, std::chrono::milliseconds(1)));

    // A zone update goes the same way: the whole strip.
    FakeHid::ClearReports();
    dev->UpdateZoneLEDs(0);
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    EXPECT_EQ(OutputReports(PATH).size(), 3u);
    dev.reset();
    FakeHid::Reset();
}

TEST(RobobloqLightStripTest, EmptyTopZoneOfThirtyLEDs)
{
    // 34 inches, 30 LEDs: "Top" holds no LED; painting and updating it is
    // harmless, and "Left" still owns LEDs 16 to 30.
    FakeClock                      clock;
    std::unique_ptr<RGBController> dev = DetectOnFake(StripOf(34, 30), STRIP, NAME);
    ASSERT_NE(dev, nullptr);
    SelectMode(*dev, ModeIndex(*dev, "Direct"));
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    // "Top" is empty, so this colour must not reach any LED. It differs from RED and black, so a
    // leak into a neighbouring zone would break the comparison at the end.
    dev->SetAllZoneColors(1, COLOR);
    dev->SetAllZoneColors(2, RED);
    FakeHid::ClearReports();
    dev->UpdateZoneLEDs(1);
    ASSERT_TRUE(WaitForDeviceIdle(*dev));

    // 30 single-LED ranges: 150 data bytes, 157 with the framing.
    const std::vector<std::vector<uint8_t>> reports = OutputReports(PATH);
    ASSERT_EQ(reports.size(), 3u);
    std::vector<uint8_t> packet;
    for(const std::vector<uint8_t>& r : reports)
    {
        packet.insert(packet.end(), r.begin() + 1, r.end());
    }
    // The ranges start behind the six header bytes. 30 LEDs fit the 34 ranges without merging: the
    // untouched "Right" stays black and "Left" is red.
    EXPECT_EQ(std::vector<uint8_t>(packet.begin() + 6, packet.begin() + 156),
              MergeRobobloqRanges(Concat(Repeat(15, 0), Repeat(15, RED)), 34));
    dev.reset();
    FakeHid::Reset();
}

TEST_F(RobobloqDetectionTest, RegistrationFindsTheStrip)
{
    const HIDRegistration rows[] = {{NAME, 0x1A86, 0xFE07, -1, 0xFF00, 0x01}};
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));
    EXPECT_EQ(AddHIDDevicesFor(rows, 21), std::vector<std::string>{NAME});
    RunPass();
    EXPECT_EQ(ControllerNames(), std::vector<std::string>{NAME});
}

TEST(RobobloqLightStripTest, UnopenedStripGivesNothing)
{
    // The last argument makes opening the strip fail. The detector has to return null instead of a
    // controller without a handle, and nothing may be sent.
    EXPECT_EQ(DetectOnFake(DetectRobobloqLightStripControllers, STRIP, NAME, true), nullptr);
    EXPECT_TRUE(HidTraffic(PATH).empty());
    FakeHid::Reset();
}
