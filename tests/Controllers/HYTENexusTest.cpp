/*
 * Checks a serial lighting hub whose channels are filled by the accessories it reports. A
 * pseudo-terminal answers the start-up exchange of status, version and channel queries, and a
 * controllable clock stands in for real time, so both the start-up pauses and the periodic status
 * message can be tested without waiting. The accessory replies decide the zones and segments,
 * which in turn decide the length and contents of the colour frames. Scripts must be in place
 * before detection runs, because the exchange happens while the device is being created.
 */
#include "DeviceIdle.h"
#include "FakeSerialPort.h"
#include "FamilyDetection.h"
#include "HexBytes.h"
#include "HidTrafficWaits.h"
#include "ModeRows.h"
#include "PauseWatchClock.h"

#include "Controllers/HYTENexusController/HYTENexusController.h"
#include "Controllers/HYTENexusController/HYTENexusControllerDetect.h"
#include "serial/serial_port.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace
{
// The length argument keeps the trailing zero byte. That zero is also what separates the status
// request from the channel queries, which carry a one-based number in the same place.
const std::string STATUS("\xff\xcc\x01\x00", 4);
const std::string VERSION("\xff\xdd\x02\x00", 4);

std::string Query(int channel)
{
    // Channel 0 is asked for as 1 and channel 1 as 2.
    return std::string("\xff\xcc\x01", 3) + static_cast<char>(channel + 1);
}

std::string Raw(const std::vector<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// One accessory entry of a channel query reply.
struct Entry
{
    int     index;
    uint8_t type;
    uint8_t leds;
};

std::string QueryReply(const std::vector<Entry>& entries)
{
    // Room for 20 entries of 12 bytes, so an index runs from 0 to 19. Slots that are not filled
    // stay zero and count as empty.
    std::vector<uint8_t> reply(240, 0);
    for(const Entry& e : entries)
    {
        // For entry 3 the bytes set are 38, 39 and 41: a 1 for an occupied slot, the type and the
        // LED count.
        reply[12 * e.index + 2] = 1;
        reply[12 * e.index + 3] = e.type;
        reply[12 * e.index + 5] = e.leds;
    }
    return Raw(reply);
}

// A hub on a pseudo-terminal that answers its start-up exchanges; the clock
// moves only when a test says so.
class HYTENexusTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Ends the device while the clock and the terminal it works with still exist.
        dev.reset();
    }

    // queries: the reply of each queried channel, in order.
    void Make(uint16_t pid, const std::vector<std::string>& queries, const std::string& version = "")
    {
        // A test may call this several times. The old device has to go before its terminal is
        // replaced on the next line.
        dev.reset();
        pty = std::make_unique<FakeSerialPty>();
        pty->ScriptReply(STATUS, std::string(14, '\0'));
        // Without a version argument the hub answers with seven zero bytes.
        pty->ScriptReply(VERSION, version.empty() ? std::string(7, '\0') : version);
        for(size_t i = 0; i < queries.size(); i++)
        {
            // The position in the list is the channel number, so a reply cannot be given for
            // channel 1 without one for channel 0.
            pty->ScriptReply(Query(static_cast<int>(i)), queries[i]);
        }
        SerialDeviceInfo info{0x3402, pid, pty->Path(), ""};
        DetectedControllers found = DetectHYTENexusControllers(&info, "HYTE Nexus");
        ASSERT_EQ(found.size(), 1u);
        dev.reset(found[0]);
        // Returns once a thread is pausing on the clock. Without this a test could advance the
        // clock before anything is there to notice it.
        ASSERT_TRUE(clock.WaitForPause(1s));
    }

    void MakeNP50(const std::vector<Entry>& channel_0, const std::vector<Entry>& channel_1 = {})
    {
        // This model queries three channels. The third is given an empty reply, so tests vary the
        // first two.
        Make(HYTENexusController::PID_NEXUS_NP50, {QueryReply(channel_0), QueryReply(channel_1), QueryReply({})});
    }

    // What an action writes once the update thread is idle.
    std::string Written(const std::function<void()>& action, size_t bytes)
    {
        // Waits for earlier work to finish before the clear, so that its bytes are not counted as
        // part of the action.
        EXPECT_TRUE(WaitForDeviceIdle(*dev));
        pty->ClearWritten();
        action();
        EXPECT_TRUE(WaitForDeviceIdle(*dev));
        EXPECT_TRUE(pty->WaitForWritten(bytes));
        return HexOfString(pty->Written());
    }

    std::vector<std::string> SegmentTexts(uint32_t zone_idx)
    {
        std::vector<std::string> out;
        for(const segment& s : dev->zones[zone_idx].segments)
        {
            // Gives text such as "LS30 220+20": name, start within the zone and LED count.
            out.push_back(s.name + " " + std::to_string(s.start_idx) + "+" + std::to_string(s.leds_count));
        }
        return out;
    }

    // Members are destroyed in reverse order, so the device goes first, then the terminal, and the
    // clock last.
    PauseWatchClock                clock;
    std::unique_ptr<FakeSerialPty> pty;
    std::unique_ptr<RGBController> dev;
};
}

TEST_F(HYTENexusTest, ThiccQ60WithNothingAttached)
{
    Make(HYTENexusController::PID_THICC_Q60, {QueryReply({}), QueryReply({})}, Raw(Bytes("00 01 02 01 02 0a 03")));
    EXPECT_EQ(HexOfString(pty->Written()), "ff cc 01 00 ff dd 02 00 ff cc 01 01 ff cc 01 02");
    // One 50 ms pause for each of the four commands in the line above.
    EXPECT_EQ(clock.Sleeps(), std::vector<Clock::duration>(4, 50ms));

    EXPECT_EQ(dev->GetName(), "HYTE Nexus");
    EXPECT_EQ(dev->GetVendor(), "HYTE");
    EXPECT_EQ(dev->GetDescription(), "HYTE Nexus Device");
    EXPECT_EQ(dev->GetDeviceType(), DEVICE_TYPE_LEDSTRIP);
    EXPECT_EQ(dev->GetLocation(), pty->Path());
    // The version parts are printed in decimal, so the byte 0a appears as 10. The last byte of the
    // reply, 03, is the hardware number.
    EXPECT_EQ(dev->GetVersion(), "FW: 1.2.10, HW: 3");
    EXPECT_EQ(dev->GetSerial(), "");
    const ModeRow modes[] = {{"Direct", 0, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}};
    ExpectModeRows(dev->modes, modes);

    ASSERT_EQ(dev->zones.size(), 4u);
    // The first two channels depend on accessories and are empty here. The other two have a fixed
    // size, which gives 46 LEDs in total.
    const uint32_t counts[] = {0, 0, 42, 4};
    for(uint32_t a = 0; a < 4; a++)
    {
        EXPECT_EQ(dev->zones[a].name, "Channel " + std::to_string(a));
        EXPECT_EQ(dev->zones[a].leds_count, counts[a]);
        EXPECT_EQ(dev->zones[a].leds_min, counts[a]);
        EXPECT_EQ(dev->zones[a].leds_max, counts[a]);
    }
    const zone& panel = dev->zones[2];
    EXPECT_EQ(panel.type, ZONE_TYPE_MATRIX);
    EXPECT_EQ(panel.matrix_map.height, 9u);
    EXPECT_EQ(panel.matrix_map.width, 5u);
    const uint32_t N = 0xFFFFFFFF;
    // The chain starts at the top right and runs down that column (0-8), up the next (9-17), down
    // the middle (18-23), up the fourth (24-32) and down the left edge (33-41). The middle column
    // begins in the fourth row, so 45 cells less three gaps hold the 42 LEDs.
    EXPECT_EQ(panel.matrix_map.map, (std::vector<uint32_t>{33, 32, N,  17, 0, 34, 31, N,  16, 1, 35, 30, N,  15, 2,
                                                           36, 29, 18, 14, 3, 37, 28, 19, 13, 4, 38, 27, 20, 12, 5,
                                                           39, 26, 21, 11, 6, 40, 25, 22, 10, 7, 41, 24, 23, 9,  8}));
    EXPECT_EQ(dev->zones[3].type, ZONE_TYPE_LINEAR);
    EXPECT_EQ(SegmentTexts(3), std::vector<std::string>{"Logo 0+4"});
    // With channels 0 and 1 empty, the first LED of the device belongs to channel 2. Index 45 is
    // the last one, and its value is its position within the channel.
    EXPECT_EQ(dev->GetLEDName(0), "Channel 2 LED 0");
    EXPECT_EQ(dev->GetLEDName(45), "Channel 3 LED 3");
    EXPECT_EQ(dev->leds[45].value, 3u);

    std::vector<std::string> type_names;
    // Runs one past either end of the table: types 0 and 8 must give an empty name instead of
    // reading outside it.
    for(uint32_t type = 0; type <= 8; type++)
    {
        type_names.push_back(HYTENexusController::GetDeviceTypeName(type));
    }
    EXPECT_EQ(type_names,
              (std::vector<std::string>{"", "LS10", "LS30", "FP12", "FP12 Duo", "FP12 Trio", "LN4060", "LN70", ""}));
}

TEST_F(HYTENexusTest, ColourFrames)
{
    Make(HYTENexusController::PID_THICC_Q60, {QueryReply({}), QueryReply({})});
    dev->SetAllColors(ToRGBColor(0x11, 0x22, 0x33));
    // The logo's four LEDs, each with its own value in every channel.
    for(uint32_t i = 0; i < 4; i++)
    {
        // The logo follows the 42 panel LEDs, so its first LED has index 42. Distinct values show
        // any mix-up of LEDs or channels.
        dev->SetColor(42 + i, ToRGBColor(0x41 + 0x10 * i, 0x42 + 0x10 * i, 0x43 + 0x10 * i));
    }

    // Channel 3 of the Q60 goes out padded to 90 bytes; setting one LED sends its whole channel.
    const std::string logo =
        "ff ee 01 04 00 04 00 42 41 43 52 51 53 62 61 63 72 71 73" + RepeatBytes(90 - 19, "00");
    // A frame has seven header bytes, with the one-based channel in the fourth and the LED count
    // in the sixth, then green, red and blue for each LED. Four LEDs use 7 + 12 = 19 bytes, which
    // leaves 71 zeros up to 90.
    EXPECT_EQ(Written([&] { dev->UpdateSingleLED(44); }, 90), logo);
    // Two empty channels of 7 bytes, the panel with 7 + 42 * 3 = 133 and the padded logo with 90
    // make 237. Empty channels still send their header.
    EXPECT_EQ(Written([&] { dev->UpdateLEDs(); }, 237),
              "ff ee 01 01 00 00 00 ff ee 01 02 00 00 00 ff ee 01 03 00 2a 00" + RepeatBytes(42, "22 11 33") + " "
                  + logo);

    // Channel 2 of the NP50 always fills 750 bytes.
    MakeNP50({{0, 4, 24}});
    dev->SetAllColors(ToRGBColor(1, 2, 3));
    // Channel 0 holds six logo LEDs and the 24 reported ones, so the count is 30 (0x1e) and the
    // frame 7 + 90 = 97 bytes.
    EXPECT_EQ(Written([&] { dev->UpdateZoneLEDs(0); }, 97), "ff ee 01 01 00 1e 00" + RepeatBytes(30, "02 01 03"));
    EXPECT_EQ(Written([&] { dev->UpdateZoneLEDs(2); }, 750), "ff ee 01 03 00 00 00" + RepeatBytes(743, "00"));
}

// A peer configuring the fixed 42-LED panel to 247 LEDs still gets only the panel's own colours sent.
TEST_F(HYTENexusTest, ConfiguredSizeOfAFixedZoneStaysInItsColours)
{
    Make(HYTENexusController::PID_THICC_Q60, {QueryReply({}), QueryReply({})});
    dev->SetAllColors(ToRGBColor(0x11, 0x22, 0x33));
    // Changes a copy of the zone and submits it, as a size request from outside would, with the
    // flag that marks the size as set by hand.
    zone request       = dev->GetZone(2);
    request.leds_count = 247;
    request.flags |= ZONE_FLAG_MANUALLY_CONFIGURED_SIZE;
    dev->ConfigureZone(2, request);
    // The count must stay 42 (0x2a) and the frame 133 bytes. The device has just 46 colours, so
    // 247 taken from the panel's start would run past their end.
    EXPECT_EQ(Written([&] { dev->UpdateZoneLEDs(2); }, 133), "ff ee 01 03 00 2a 00" + RepeatBytes(42, "22 11 33"));
}

TEST_F(HYTENexusTest, AccessoriesMakeTheSegments)
{
    struct Case
    {
        const char*              what;
        std::vector<Entry>       entries;    // on channel 1 of an NP50
        uint32_t                 leds;
        std::vector<std::string> segments;
    } cases[] = {
        {"two accessories in entry order", {{0, 1, 10}, {1, 7, 6}}, 16, {"LS10 0+10", "LN70 10+6"}},
        {"an entry of no LEDs gets no segment", {{0, 0x03, 8}, {1, 0x05, 0}, {2, 0x06, 4}}, 12, {"FP12 0+8", "LN4060 8+4"}},
        {"a type outside the table has no name", {{0, 0x09, 3}}, 3, {" 0+3"}},
        {"a gap between entries hides none of them", {{0, 2, 20}, {3, 3, 8}, {7, 4, 16}}, 44,
         {"LS30 0+20", "FP12 20+8", "FP12 Duo 28+16"}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Builds a new device for each case, since accessories are read only during start-up.
        MakeNP50({}, c.entries);
        EXPECT_EQ(dev->zones[1].leds_count, c.leds);
        // Segments start where the previous one ended, whatever the entry index: 20, 8 and 16 LEDs
        // in entries 0, 3 and 7 start at 0, 20 and 28.
        EXPECT_EQ(SegmentTexts(1), c.segments);
    }

    // The logo comes first on channel 0.
    MakeNP50({{0, 4, 24}});
    EXPECT_EQ(dev->zones[0].leds_count, 30u);
    // The six built-in LEDs push the reported accessory to start at 6, where on channel 1 it would
    // start at 0.
    EXPECT_EQ(SegmentTexts(0), (std::vector<std::string>{"Logo 0+6", "FP12 Duo 6+24"}));
}

TEST_F(HYTENexusTest, ChannelPastOneFrameIsHeldToIt)
{
    // Nineteen strips of 20 LEDs: 380, of which one frame carries 247.
    std::vector<Entry> strips;
    for(int i = 0; i < 19; i++)
    {
        strips.push_back({i, 2, 20});
    }
    MakeNP50({}, strips);
    // 7 + 247 * 3 = 748 is the largest frame that fits 750 bytes; one more LED would need 751.
    EXPECT_EQ(dev->zones[1].leds_count, 247u);
    EXPECT_EQ(dev->zones[1].leds_max, 247u);
    const std::vector<std::string> segments = SegmentTexts(1);
    // Twelve full strips cover 240 LEDs and the thirteenth is cut to the remaining seven. The
    // other six strips get no segment.
    ASSERT_EQ(segments.size(), 13u);
    EXPECT_EQ(segments[11], "LS30 220+20");
    EXPECT_EQ(segments[12], "LS30 240+7");

    dev->SetAllColors(ToRGBColor(1, 2, 3));
    EXPECT_EQ(Written([&] { dev->UpdateZoneLEDs(1); }, 748), "ff ee 01 02 00 f7 00" + RepeatBytes(247, "02 01 03"));
}

TEST_F(HYTENexusTest, KeepAliveEveryThreeSecondsWhateverTheFrames)
{
    Make(HYTENexusController::PID_THICC_Q60, {QueryReply({}), QueryReply({})});
    // Start-up has used up the first status reply, so the two later status requests each get one
    // of their own.
    pty->ScriptReply(STATUS, std::string(14, '\0'));
    pty->ScriptReply(STATUS, std::string(14, '\0'));
    pty->ClearWritten();

    // 1 s and 2 s after start: not yet due, and a colour frame changes nothing.
    for(int tick = 1; tick <= 2; tick++)
    {
        clock.Advance(1s);
        ASSERT_TRUE(clock.WaitForPause(1s));
        // The channel is empty, so this writes a bare 7-byte header. Two of them make the 14 bytes
        // checked below, with no status in between.
        dev->UpdateZoneLEDs(0);
        ASSERT_TRUE(WaitForDeviceIdle(*dev));
    }
    ASSERT_TRUE(pty->WaitForWritten(14));
    EXPECT_EQ(HexOfString(pty->Written()), "ff ee 01 01 00 00 00 ff ee 01 01 00 00 00");

    // More than 2.5 s: the status goes out, then again three ticks later.
    for(int round = 1; round <= 2; round++)
    {
        pty->ClearWritten();
        // The status falls due on the first of these ticks, about 3 s after start, and the next
        // two must stay silent. The second round then begins at about 6 s. An exact match proves
        // one status per round.
        for(int tick = 0; tick < 3; tick++)
        {
            clock.Advance(1s);
            // Lets the loop finish its turn and pause again before the next step, so that no tick
            // is merged with another.
            ASSERT_TRUE(clock.WaitForPause(1s));
        }
        ASSERT_TRUE(pty->WaitForWritten(4));
        EXPECT_EQ(HexOfString(pty->Written()), "ff cc 01 00") << round;
    }
}

TEST_F(HYTENexusTest, PortThatDoesNotOpenStillGivesTheFixedLEDs)
{
    // Make is not used here, so no terminal exists and only dev needs to be released afterwards.
    SerialDeviceInfo info{0x3402, HYTENexusController::PID_NEXUS_NP50, "/nonexistent/ttyHYTE", ""};
    DetectedControllers found = DetectHYTENexusControllers(&info, "HYTE Nexus Portal NP50");
    ASSERT_EQ(found.size(), 1u);
    dev.reset(found[0]);
    // With no version reply to read, the numbers stay at zero.
    EXPECT_EQ(dev->GetVersion(), "FW: 0.0.0, HW: 0");
    ASSERT_EQ(dev->zones.size(), 3u);
    EXPECT_EQ(dev->zones[0].leds_count, 6u);
    EXPECT_EQ(dev->zones[1].leds_count, 0u);
    dev->UpdateLEDs();
    // Colour updates must still run to completion without a port, or this wait would report
    // failure.
    EXPECT_TRUE(WaitForDeviceIdle(*dev));
}

using HYTENexusDetection = SerialFamilyDetectionTest<&DetectHYTENexusControllers>;

TEST_F(HYTENexusDetection, Registrations)
{
    // Checked before the loop and the indexing below, which need both records to exist.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].name, "HYTE Nexus Portal NP50");
    EXPECT_EQ(records[0].usb_pid, 0x0901);
    EXPECT_EQ(records[1].name, "HYTE THICC Q60");
    EXPECT_EQ(records[1].usb_pid, 0x0400);
    for(const SerialDetectorRecord& r : records)
    {
        EXPECT_EQ(r.usb_vid, 0x3402);
        EXPECT_TRUE(r.default_enabled);
    }
}
