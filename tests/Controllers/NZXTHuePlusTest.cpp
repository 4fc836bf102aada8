/*
 * Runs the Hue+ detector, its RGB adapter and the bare HuePlusController against scripted pseudo
 * serial ports and compares the bytes they write. Make scripts the answer to each channel query,
 * runs detection and keeps the adapter in dev; Written then puts one action between two idle waits
 * and returns the bytes it caused. The packet table goes past the adapter and drives a controller
 * on a port of its own. Pauses are recorded by a fake clock, so the tests compare them as plain
 * values. The last test looks at the detector's registration alone.
 */
#include "DeviceIdle.h"
#include "FakeClock.h"
#include "FakeSerialPort.h"
#include "FamilyDetection.h"
#include "HexBytes.h"
#include "HidTrafficWaits.h"
#include "ModeRows.h"

#include "Controllers/NZXTHuePlusController/NZXTHuePlusController.h"
#include "Controllers/NZXTHuePlusController/NZXTHuePlusControllerDetect.h"
#include "Controllers/NZXTHuePlusController/RGBController_HuePlus.h"
#include "serial/serial_port.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace
{
constexpr size_t PACKET_SIZE = 125;

// One 125-byte lighting packet: the five header bytes, then `leds` as hex.
std::string Packet(const std::string& header, const std::string& leds = "")
{
    // Bytes fills the packet up to PACKET_SIZE, so a test spells out only the leading bytes. The
    // two parts are joined as they are, which is why `leds` has to begin with a space.
    return Hex(Bytes(header + leds, PACKET_SIZE));
}

std::string Packets(const std::vector<std::string>& packets)
{
    std::string out;
    for(const std::string& p : packets)
    {
        out += (out.empty() ? "" : " ") + p;
    }
    return out;
}

// The query replies of both channels: accessory kind and count.
std::string QueryReply(uint8_t kind, uint8_t count)
{
    // The braces build the string byte by byte. A literal would end at its first zero byte and
    // give an empty reply. The kind is the fourth byte, the count the fifth.
    return std::string{'\x00', '\x00', '\x00', static_cast<char>(kind), static_cast<char>(count)};
}

const std::string QUERY_1 = "\x8d\x01";
const std::string QUERY_2 = "\x8d\x02";

class NZXTHuePlusTest : public ::testing::Test
{
protected:
    void TearDown() override { dev.reset(); }

    // A hub whose channels report these counts; its adapter in dev.
    void Make(const std::string& reply_1, const std::string& reply_2)
    {
        // A test may call Make repeatedly, so the previous adapter has to go before the port under
        // it is replaced.
        dev.reset();
        pty = std::make_unique<FakeSerialPty>();
        // Both replies have to be in place before detection, because the queries go out during the
        // Detect call.
        pty->ScriptReply(QUERY_1, reply_1);
        pty->ScriptReply(QUERY_2, reply_2);
        SerialDeviceInfo info{0x04D8, 0x00DF, pty->Path(), ""};
        DetectedControllers found = DetectNZXTHuePlusControllers(&info, "NZXT Hue+");
        ASSERT_EQ(found.size(), 1u);
        dev.reset(static_cast<RGBController_HuePlus*>(found[0]));
    }

    // What one action writes once the update thread is idle.
    std::string Written(const std::function<void()>& action, size_t packets)
    {
        // Packets still under way from an earlier action would otherwise land after the clear and
        // count as this one's.
        EXPECT_TRUE(WaitForDeviceIdle(*dev));
        pty->ClearWritten();
        action();
        EXPECT_TRUE(WaitForDeviceIdle(*dev));
        // With 0 packets there is no length to wait for: the idle wait has to do, and the caller
        // expects an empty string.
        if(packets > 0)
        {
            EXPECT_TRUE(pty->WaitForWritten(packets * PACKET_SIZE));
        }
        return HexOfString(pty->Written());
    }

    FakeClock                              clock;
    std::unique_ptr<FakeSerialPty>         pty;
    std::unique_ptr<RGBController_HuePlus> dev;
};
}

TEST_F(NZXTHuePlusTest, QueryGivesTheZones)
{
    Make(QueryReply(1, 5), QueryReply(1, 2));
    EXPECT_EQ(HexOfString(pty->Written()), "8d 01 8d 02");
    // One pause of 50 ms for each of the two queries.
    EXPECT_EQ(clock.Sleeps(), (std::vector<Clock::duration>{50ms, 50ms}));

    EXPECT_EQ(dev->GetName(), "NZXT Hue+");
    EXPECT_EQ(dev->GetVendor(), "NZXT");
    EXPECT_EQ(dev->GetDescription(), "NZXT Hue+ Device");
    EXPECT_EQ(dev->GetLocation(), "COM: " + pty->Path());
    EXPECT_EQ(dev->GetVersion(), "");
    ASSERT_EQ(dev->zones.size(), 2u);
    EXPECT_EQ(dev->zones[0].name, "NZXT Hue+ RGB Header 1");
    // An accessory of kind 1 stands for 8 LEDs: 5 * 8 = 40 here, 2 * 8 = 16 on the second channel.
    EXPECT_EQ(dev->zones[0].leds_count, 40u);
    EXPECT_EQ(dev->zones[1].leds_count, 16u);
    EXPECT_EQ(dev->zones[1].flags, 0x3Eu);
    EXPECT_EQ(dev->GetLEDName(40), "NZXT Hue+ RGB Header 2, LED 1");
    std::vector<uint32_t> expected(40, 0);
    expected.insert(expected.end(), 16, 1);
    EXPECT_EQ(dev->led_zone, expected);
    EXPECT_EQ(dev->leds[45].value, 0u);

    const uint32_t SPEC = MODE_COLORS_MODE_SPECIFIC;
    // Columns: name, value, flags, colours min-max, initial colours, colour mode, direction, speed
    // min-max-value. The value is the third packet byte, so Direct's 14 goes out as 0e.
    const ModeRow  rows[] = {
        {"Direct", 14, 0x420, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Fading", 1, 0x41, 1, 8, 2, SPEC, 0, 0, 4, 2},
        {"Rainbow Wave", 2, 0x03, 0, 0, 0, MODE_COLORS_NONE, 1, 0, 4, 2},
        {"Marquee", 3, 0x43, 1, 1, 1, SPEC, 1, 0, 4, 2},
        {"Cover Marquee", 4, 0x43, 1, 8, 2, SPEC, 1, 0, 4, 2},
        {"Alternating", 5, 0x43, 1, 2, 2, SPEC, 1, 0, 4, 2},
        {"Pulsing", 6, 0x41, 1, 8, 2, SPEC, 0, 0, 4, 2},
        {"Breathing", 7, 0x61, 1, 8, 2, SPEC, 0, 0, 4, 2},
        {"Alert", 8, 0x00, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Candlelight", 9, 0x40, 1, 1, 1, SPEC, 0, 0, 0, 0},
        {"Wings", 12, 0x41, 1, 1, 1, SPEC, 0, 0, 4, 2},
        {"Wave", 13, 0x21, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 4, 2},
    };
    ExpectModeRows(dev->modes, rows);
    // Each zone holds the effects without Direct.
    for(const zone& z : dev->zones)
    {
        // Without Direct the 11 remaining modes move down by one: Alert is mode 8 on the device
        // but mode 7 in a zone.
        ExpectModeRows(z.modes, std::span<const ModeRow>(rows).subspan(1));
    }
}

TEST_F(NZXTHuePlusTest, LEDCountsFromTheReply)
{
    // Kind 0 counts 10 LEDs per accessory, so 10 of them report 100 and the zone stops at 40. If
    // the stray 07 stayed in the line, the second reply would be read as 07 00 00 00 01, which is
    // kind 0 with count 1: 10 LEDs instead of 16.
    struct Case
    {
        const char* what;
        std::string reply_1, reply_2;
        uint32_t    leds_1, leds_2;
    } cases[] = {
        {"strips of 10 and no accessories", QueryReply(0, 4), QueryReply(3, 0), 40, 0},
        {"100 LEDs reported: a zone of 40", QueryReply(0, 10), QueryReply(1, 3), 40, 24},
        {"short reply and a silent channel", std::string(3, '\0'), "", 0, 0},
        {"a stray byte behind a reply is purged before the next query", QueryReply(1, 5) + "\x07", QueryReply(1, 2), 40, 16},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Make(c.reply_1, c.reply_2);
        EXPECT_EQ(dev->zones[0].leds_count, c.leds_1);
        EXPECT_EQ(dev->zones[1].leds_count, c.leds_2);
    }
}

TEST_F(NZXTHuePlusTest, PacketsAndTheirPause)
{
    // Channels are numbered from 0 in the calls and from 1 in the packet. The fifth byte is the
    // colour's index times 0x20 plus the speed: the second colour at speed 3 gives 0x23. Direction
    // `true` sets 0x10 in the fourth.
    const rgb_color c1 = ToRGBColor(1, 2, 3), c2 = ToRGBColor(4, 5, 6);
    struct Case
    {
        const char*                             what;
        std::function<void(HuePlusController&)> call;
        std::vector<std::string>                packets;
    } cases[] = {
        {"LEDs on the second channel: byte 1 is 02, green red blue per LED",
         [&](HuePlusController& h) {
             rgb_color v[] = {ToRGBColor(0x11, 0x22, 0x33), ToRGBColor(0x44, 0x55, 0x66), ToRGBColor(0x77, 0x88, 0x99)};
             h.SetChannelLEDs(1, v, 3);
         },
         {Packet("4b 02 0e 00 00", " 22 11 33 55 44 66 88 77 99")}},
        {"100 LEDs: 40 go out", [&](HuePlusController& h) { std::vector<rgb_color> v(100, c1); h.SetChannelLEDs(0, v.data(), 100); },
         {Packet("4b 01 0e 00 00", RepeatBytes(40, "02 01 03"))}},
        {"an effect with no colours", [&](HuePlusController& h) { h.SetChannelEffect(0, 8, 0, false, nullptr, 0); }, {Packet("4b 01 08 00 00")}},
        {"two colours: one packet of 40 LEDs each", [&](HuePlusController& h) { rgb_color v[] = {c1, c2}; h.SetChannelEffect(1, 1, 3, true, v, 2); },
         {Packet("4b 02 01 10 03", RepeatBytes(40, "02 01 03")), Packet("4b 02 01 10 23", RepeatBytes(40, "05 04 06"))}},
        {"more than 8 colours are the LEDs", [&](HuePlusController& h) { std::vector<rgb_color> v(9, c2); h.SetChannelEffect(0, 13, 2, false, v.data(), 9); },
         {Packet("4b 01 0d 00 02", RepeatBytes(9, "05 04 06"))}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FakeSerialPty line;
        // Channels without LEDs are enough here: the calls send what they are given, whatever the
        // hub reported.
        line.ScriptReply(QUERY_1, QueryReply(0, 0));
        line.ScriptReply(QUERY_2, QueryReply(0, 0));
        HuePlusController hub;
        hub.Initialize(line.Path());
        // Initialize has written the queries and slept after them; both records are emptied so
        // that only the call's own packets and 5 ms pauses remain.
        line.ClearWritten();
        clock.ClearSleeps();
        c.call(hub);
        ASSERT_TRUE(line.WaitForWritten(c.packets.size() * PACKET_SIZE));
        EXPECT_EQ(HexOfString(line.Written()), Packets(c.packets));
        EXPECT_EQ(clock.Sleeps(), std::vector<Clock::duration>(c.packets.size(), 5ms));
    }
}

TEST_F(NZXTHuePlusTest, DirectAndPerZoneEffects)
{
    Make(QueryReply(1, 5), QueryReply(1, 2));
    dev->SetAllColors(ToRGBColor(1, 2, 3));

    // Direct: one LED of the second zone sends that channel alone.
    EXPECT_EQ(Written([&] { dev->UpdateSingleLED(45); }, 1), Packet("4b 02 0e 00 00", RepeatBytes(16, "02 01 03")));
    // While the device is in Direct, a zone's own effect is not sent.
    EXPECT_EQ(Written([&] { dev->UpdateZoneMode(0); }, 0), "");

    // Fading on the device, Alert on the second zone only.
    dev->SetModeColor(1, 0, ToRGBColor(255, 0, 0));
    // Fading starts with two colours, and each takes a packet per channel. The second was never
    // set, so its packet is black. The 16-LED zone gets 40 copies as well.
    EXPECT_EQ(Written([&] { dev->SetActiveMode(1); }, 4),
              Packets({Packet("4b 01 01 10 02", RepeatBytes(40, "00 ff 00")), Packet("4b 01 01 10 22"),
                       Packet("4b 02 01 10 02", RepeatBytes(40, "00 ff 00")), Packet("4b 02 01 10 22")}));
    EXPECT_EQ(Written([&] { dev->SetZoneActiveMode(1, 7); }, 1), Packet("4b 02 08 10 00"));
    // Fading is still the device's mode, so a colour update has nothing to send.
    EXPECT_EQ(Written([&] { dev->UpdateLEDs(); }, 0), "");
}

TEST_F(NZXTHuePlusTest, ResizedZoneKeepsItsSize)
{
    Make(QueryReply(1, 5), QueryReply(1, 2));
    dev->ResizeZone(1, 8);
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    EXPECT_EQ(dev->leds.size(), 48u);
    std::vector<uint32_t> expected(40, 0);
    expected.insert(expected.end(), 8, 1);
    EXPECT_EQ(dev->led_zone, expected);

    // Shrinking the first zone must leave the second at its 8 LEDs, not at the 16 detected: 3 + 8
    // = 11.
    dev->ResizeZone(0, 3);
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    EXPECT_EQ(dev->zones[1].leds_count, 8u);
    EXPECT_EQ(dev->led_zone.size(), 11u);
    EXPECT_EQ(dev->zones[1].modes.size(), 11u);
}

using NZXTHuePlusDetection = SerialFamilyDetectionTest<&DetectNZXTHuePlusControllers>;

TEST_F(NZXTHuePlusDetection, Registration)
{
    // Stops the test here when the list is empty, as the lines below index into it.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].name, "NZXT Hue+");
    EXPECT_EQ(records[0].usb_vid, 0x04D8);
    EXPECT_EQ(records[0].usb_pid, 0x00DF);
    EXPECT_TRUE(records[0].default_enabled);
}
