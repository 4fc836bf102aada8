/*
 * Stores a list of network LED strips in the settings, runs detection on it, and checks both the
 * devices that come out and the exact bytes they send. Frames travel over real loopback UDP: a
 * test sets colours, calls Frame to send and wait, then reads the captured datagrams from an
 * UdpPeer. Time is replaced by a test clock, so the resend after a second of silence happens when
 * a test moves the clock. A peer has to be bound before a frame is sent, and a test waits for the
 * expected number of datagrams before it indexes into them.
 */
#include "DescriptorLimit.h"
#include "DetectionFixture.h"
#include "DeviceIdle.h"
#include "FakeClock.h"
#include "FamilyDetection.h"
#include "HexBytes.h"
#include "LoopbackPeer.h"
#include "ModeRows.h"
#include "PauseWatchClock.h"
#include "ZoneRows.h"

#include "Controllers/DDPController/DDPControllerDetect.h"
#include "Controllers/DDPController/RGBController_DDP.h"
#include "Controllers/DMXController/DMXControllerDetect.h"
#include "Controllers/E131Controller/E131ControllerDetect.h"
#include "RGBController.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using nlohmann::json;
using namespace std::chrono_literals;

namespace
{
// Detection hands out raw pointers; holding them here ties their lifetime to the test's scope.
typedef std::vector<std::unique_ptr<RGBController>> Devices;

class DDPTest : public DetectionFixture
{
protected:
    // Writes the section first because detection takes its entries from the settings, then takes
    // ownership of each controller returned. Calling it again replaces the section, so a test can
    // detect several times.
    Devices Detect(const json& section)
    {
        settings->SetSettings("DDPDevices", section);
        Devices devices;
        for(RGBController* device : DetectDDPControllers())
        {
            devices.emplace_back(device);
        }
        return devices;
    }

    // One device of `leds` LEDs at the peer.
    std::unique_ptr<RGBController> One(const UdpPeer& peer, uint32_t leds)
    {
        // The braces matter: the outer pair makes the object, the next pair after "devices" makes
        // the array, and the innermost group is its single entry. With one pair fewer, "devices"
        // would become an object, which is the "devices not an array" case below.
        Devices devices = Detect({{"devices", {{{"ip", peer.Address()}, {"port", peer.Port()}, {"num_leds", leds}}}}});
        // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns
        // a value. A wrong count is reported and an empty result gives null.
        EXPECT_EQ(devices.size(), 1u);
        return devices.empty() ? nullptr : std::move(devices[0]);
    }

    // Sends the current colours and blocks until the device has finished with them, so frames sent
    // in a row stay separate. The ASSERT leaves just this helper; the calling test carries on
    // after a timeout.
    static void Frame(RGBController& device)
    {
        device.UpdateLEDs();
        ASSERT_TRUE(WaitForDeviceIdle(device));
    }
};

// "name | location | zone:leds first-LED, ..." of a device.
std::string Summary(RGBController& device)
{
    // Looks up the first LED through the zone's start index, so a wrong index shows up as a wrong
    // LED name. It needs at least one LED in each zone, or the lookup would run past the list.
    std::string text = device.name + " | " + device.location + " |";
    for(const zone& z : device.zones)
    {
        text += " " + z.name + ":" + std::to_string(z.leds_count) + " " + device.leds[z.start_idx].name + ",";
    }
    return text;
}

std::string Header(const std::string& bytes)
{
    // Ten bytes come before the colour data. Byte 1 is the sequence number, bytes 4 to 7 the data
    // offset and bytes 8 and 9 the data length, high byte first: "05 a0" is 1440.
    return HexOfString(bytes.substr(0, 10));
}

std::vector<std::string> Headers(const UdpPeer& peer)
{
    std::vector<std::string> headers;
    for(const UdpPeer::Datagram& d : peer.Received())
    {
        // The total size follows the header, so a full chunk reads "/1450": 10 header bytes and
        // 1440 of data.
        headers.push_back(Header(d.bytes) + " /" + std::to_string(d.bytes.size()));
    }
    return headers;
}

// Rewrites a dotted address with hexadecimal parts, so that 127 becomes 0x7f. It names the same
// host in a longer text: four parts of four characters and three dots make 19.
std::string HexPartsOf(const std::string& dotted)
{
    unsigned int a = 0, b = 0, c = 0, d = 0;
    std::sscanf(dotted.c_str(), "%u.%u.%u.%u", &a, &b, &c, &d);
    char text[32];
    std::snprintf(text, sizeof(text), "0x%02x.0x%02x.0x%02x.0x%02x", a, b, c, d);
    return text;
}
}

// Looks up the registrations by function pointer, then checks the name and the default. The size
// is asserted first because the checks after it index the first record.
TEST(DDPE131DMXRegistration, PlainDetectorsEnabledByDefault)
{
    const std::pair<PlainDetectFunctionPointer, const char*> rows[] = {
        {DetectDDPControllers, "DDP"}, {DetectE131Controllers, "E1.31"}, {DetectDMXControllers, "DMX"}};
    for(const auto& [detect, name] : rows)
    {
        std::vector<PlainDetectorRecord> records = RegisteredPlainRecords({detect});
        ASSERT_EQ(records.size(), 1u) << name;
        EXPECT_EQ(records[0].name, name);
        EXPECT_TRUE(records[0].default_enabled);
    }
}

TEST_F(DDPTest, EntriesGroupByAddressAndPort)
{
    // With time standing still, no keep-alive period runs out during the test.
    ManualClock       clock;
    const std::string a = LoopbackAddress();
    const std::string b = LoopbackAddress();
    struct Case
    {
        const char*              what;
        json                     section;
        std::vector<std::string> expected;
    };
    // The nameless case shows that numbering follows the position in the list, skipped entries
    // included: the third and sixth entries become "DDP Device 3" and "DDP Device 6". Numbers are
    // converted, so 2.9 gives 2 LEDs, true gives 1 and 4049.0 is port 4049. In the last case P1
    // has no port and P1b names 4048, yet they share a device because 4048 is the default. Devices
    // come in the order in which their endpoints first appear.
    const Case cases[] = {
        {"no devices key", json::object(), {}},
        {"devices not an array", {{"devices", {{"ip", a}}}}, {}},
        {"one entry",
         {{"devices", {{{"name", "Desk"}, {"ip", a}, {"num_leds", 3}}}}},
         {"Desk | DDP: " + a + ":4048 | Desk:3 Desk LED 1,"}},
        {"nameless third entry, skipped entries, numbers of every kind",
         {{"devices",
           {{{"ip", a}, {"num_leds", 0}},
            "not an object",
            {{"ip", a}, {"num_leds", 2.9}, {"port", 4049}},
            {{"name", "NoAddress"}, {"num_leds", 5}},
            {{"name", "TooMany"}, {"ip", a}, {"num_leds", 2000000}, {"port", 4049}},
            {{"ip", a}, {"num_leds", true}, {"port", 4049.0}}}}},
         {"DDP Device Group (" + a + ") | DDP: " + a + ":4049 | DDP Device 3:2 DDP Device 3 LED 1, DDP Device 6:1 DDP Device 6 LED 1,"}},
        {"same address, two ports; another address",
         {{"devices",
           {{{"name", "P1"}, {"ip", a}, {"num_leds", 1}},
            {{"name", "Other"}, {"ip", b}, {"num_leds", 1}},
            {{"name", "P2"}, {"ip", a}, {"port", 4049}, {"num_leds", 1}},
            {{"name", "P1b"}, {"ip", a}, {"port", 4048}, {"num_leds", 4}}}}},
         {"DDP Device Group (" + a + ") | DDP: " + a + ":4048 | P1:1 P1 LED 1, P1b:4 P1b LED 1,",
          "Other | DDP: " + b + ":4048 | Other:1 Other LED 1,", "P2 | DDP: " + a + ":4049 | P2:1 P2 LED 1,"}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<std::string> got;
        // The list returned by Detect lives until the loop ends, so one case's devices are gone
        // before the next case detects.
        for(const std::unique_ptr<RGBController>& device : Detect(c.section))
        {
            got.push_back(Summary(*device));
            EXPECT_EQ(device->type, DEVICE_TYPE_LEDSTRIP);
            EXPECT_EQ(device->zones[0].flags, 0x3Cu);
        }
        EXPECT_EQ(got, c.expected);
    }
}

TEST_F(DDPTest, ModeZoneAndLEDsOfOneEntry)
{
    ManualClock clock;
    Devices     devices = Detect({{"devices", {{{"name", "Desk"}, {"ip", LoopbackAddress()}, {"num_leds", 3}}}}});
    ASSERT_EQ(devices.size(), 1u);
    const RGBController& desk    = *devices[0];
    const ModeRow        modes[] = {{"Direct", 0, 0x30, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}};
    ExpectModeRows(desk.modes, modes);
    // Full brightness is 100 here, the scale on which a setting of 50 halves the colours in
    // BrightnessScalesTheColours.
    ExpectModeBrightness(desk.modes, std::vector<BrightnessRow>{{0, 100, 100}});
    const ZoneRow zones[] = {{"Desk", ZONE_TYPE_LINEAR, 3, 3, 3, 0x3C}};
    ExpectZoneRows(desk.zones, zones);
    EXPECT_EQ(LEDNamesAndValues(desk.leds), (std::vector<std::pair<std::string, uint32_t>>{
                                                {"Desk LED 1", 0}, {"Desk LED 2", 0}, {"Desk LED 3", 0}}));
    EXPECT_EQ(desk.description, "Distributed Display Protocol Device");
    // Joined together, the three texts are empty just when all of them are.
    EXPECT_EQ(desk.vendor + desk.version + desk.serial, "");
}

TEST_F(DDPTest, NoSectionNoDevice)
{
    // Calls the detector directly, because the Detect helper would write a section.
    EXPECT_TRUE(DetectDDPControllers().empty());
}

TEST_F(DDPTest, FramesAreChunkedAndEachZoneStartsAtOffsetZero)
{
    ManualClock clock;
    // Bound to the default port, so that entries without a port reach this peer.
    UdpPeer     first(4048);
    UdpPeer     second(4049);
    ASSERT_BOUND(&first, &second);

    // 500 LEDs: 1440 + 60 data bytes.
    std::unique_ptr<RGBController> strip = One(first, 500);
    strip->SetAllColors(ToRGBColor(0x11, 0x22, 0x33));
    // The last LED gets its own colour to show where the data ends. The first chunk holds 480
    // LEDs, so LED 499 is number 19 of the second and starts at byte 10 + 19 * 3 = 67.
    strip->colors[499] = ToRGBColor(0xAA, 0xBB, 0xCC);
    Frame(*strip);
    ASSERT_TRUE(first.WaitForDatagrams(2));
    // The second header has offset 0x05a0, which is where the first chunk's 1440 bytes end, and
    // length 0x3c, the remaining 60. Both chunks carry sequence 00 because they belong to one
    // frame.
    EXPECT_EQ(Headers(first), (std::vector<std::string>{"41 00 01 01 00 00 00 00 05 a0 /1450",
                                                         "41 00 01 01 00 00 05 a0 00 3c /70"}));
    EXPECT_EQ(HexOfString(first.Received()[0].bytes.substr(10, 3)), "11 22 33");
    EXPECT_EQ(HexOfString(first.Received()[1].bytes.substr(67, 3)), "aa bb cc");
    // Retires the first device before another is made for the same endpoint. The peer keeps its
    // two datagrams, so the group's frame starts at index 2.
    strip.reset();

    // Two zones at one endpoint, one at another port: every zone from offset 0.
    Devices devices = Detect({{"devices",
                               {{{"ip", second.Address()}, {"port", 4049}, {"num_leds", 1}},
                                {{"ip", first.Address()}, {"num_leds", 2}},
                                {{"ip", first.Address()}, {"num_leds", 1}}}}});
    ASSERT_EQ(devices.size(), 2u);
    devices[0]->colors[0] = ToRGBColor(9, 8, 7);
    // The colour list runs across both zones: the first two belong to the two-LED zone and the
    // third to the other.
    devices[1]->colors    = {ToRGBColor(1, 2, 3), ToRGBColor(4, 5, 6), ToRGBColor(7, 8, 9)};
    Frame(*devices[0]);
    Frame(*devices[1]);
    ASSERT_TRUE(second.WaitForDatagrams(1));
    // Two datagrams from the strip above plus one for each zone of the group.
    ASSERT_TRUE(first.WaitForDatagrams(4));
    EXPECT_EQ(HexOfString(second.Received()[0].bytes), "41 00 01 01 00 00 00 00 00 03 09 08 07");
    EXPECT_EQ(HexOfString(first.Received()[2].bytes), "41 00 01 01 00 00 00 00 00 06 01 02 03 04 05 06");
    EXPECT_EQ(HexOfString(first.Received()[3].bytes), "41 00 01 01 00 00 00 00 00 03 07 08 09");
    // Both zones' datagrams leave from the one socket of the endpoint.
    EXPECT_EQ(first.Received()[2].from.port, first.Received()[3].from.port);
}

TEST_F(DDPTest, SequenceRunsZeroToFifteen)
{
    ManualClock                    clock;
    UdpPeer                        peer(4048);
    ASSERT_BOUND(&peer);
    std::unique_ptr<RGBController> strip = One(peer, 1);
    std::string                    sequence;
    // One LED fits one datagram, so 17 frames give 17 numbers: 00 to 0f, and one more to see the
    // wrap to 00.
    for(int frame = 0; frame < 17; frame++)
    {
        Frame(*strip);
    }
    ASSERT_TRUE(peer.WaitForDatagrams(17));
    for(const UdpPeer::Datagram& d : peer.Received())
    {
        sequence += HexOfString(d.bytes.substr(1, 1)) + " ";
    }
    EXPECT_EQ(sequence, "00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f 00 ");
}

TEST_F(DDPTest, LastFrameGoesOutAgainAfterASecondOfSilence)
{
    PauseWatchClock clock;
    UdpPeer         peer(4048);
    ASSERT_BOUND(&peer);
    // The settings page stores a keep-alive time too; the period stays a second.
    Devices devices = Detect({{"devices", {{{"ip", peer.Address()}, {"num_leds", 2}, {"keepalive_time", 200}}}}});
    ASSERT_EQ(devices.size(), 1u);
    RGBController* strip = devices[0].get();
    // The sending thread must be in its 100 ms pause before the clock moves, or the step could
    // pass before the thread starts to wait.
    ASSERT_TRUE(clock.WaitForPause(100ms));

    // Nothing before the first frame, however long.
    clock.Advance(5000ms);
    ASSERT_TRUE(clock.WaitForPause(100ms));
    // A datagram that should not exist cannot be waited for, so a short real pause gives a wrong
    // one time to arrive.
    std::this_thread::sleep_for(20ms);
    EXPECT_TRUE(peer.Received().empty());

    strip->SetAllColors(ToRGBColor(5, 6, 7));
    Frame(*strip);
    ASSERT_TRUE(peer.WaitForDatagrams(1));
    // Ten steps of 100 ms make up the second. The count is checked before each step, at 0 to 900
    // ms, and the tenth step brings the resend. In round 2, step 3 checks at 1200 ms.
    for(int resend = 1; resend <= 2; resend++)
    {
        for(int step = 1; step <= 10; step++)
        {
            EXPECT_EQ(peer.Received().size(), size_t(resend)) << "at " << (resend - 1) * 1000 + step * 100 - 100 << " ms";
            clock.Advance(100ms);
            ASSERT_TRUE(clock.WaitForPause(100ms));
        }
        ASSERT_TRUE(peer.WaitForDatagrams(resend + 1)) << "resend " << resend;
    }
    // The same data with the sequence number of the next frame.
    EXPECT_EQ(HexOfString(peer.Received()[0].bytes), "41 00 01 01 00 00 00 00 00 06 05 06 07 05 06 07");
    // Index 2 is the second resend, still numbered 01: resending does not use up a sequence
    // number.
    EXPECT_EQ(HexOfString(peer.Received()[2].bytes), "41 01 01 01 00 00 00 00 00 06 05 06 07 05 06 07");
}

TEST_F(DDPTest, BrightnessScalesTheColours)
{
    ManualClock                    clock;
    UdpPeer                        peer(4048);
    ASSERT_BOUND(&peer);
    std::unique_ptr<RGBController> strip = One(peer, 1);
    strip->modes[0].brightness           = 50;
    strip->colors[0]                     = ToRGBColor(255, 200, 1);
    Frame(*strip);
    ASSERT_TRUE(peer.WaitForDatagrams(1));
    // At 50 of 100 the products are rounded down: 255 gives 127 (7f), 200 gives 100 (64) and 1
    // gives 0.
    EXPECT_EQ(HexOfString(peer.Received()[0].bytes.substr(10)), "7f 64 00");
}

TEST_F(DDPTest, LongAddressTextIsLit)
{
    ManualClock       clock;
    UdpPeer           peer(4048);
    ASSERT_BOUND(&peer);
    const std::string address = HexPartsOf(peer.Address());
    // Dotted decimal text has at most 15 characters, so this address exceeds what a buffer for
    // that form holds.
    ASSERT_GE(address.size(), 16u);
    Devices devices = Detect({{"devices", {{{"ip", address}, {"num_leds", 1}}}}});
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0]->location, "DDP: " + address + ":4048");
    Frame(*devices[0]);
    EXPECT_TRUE(peer.WaitForDatagrams(1));
}

TEST_F(DDPTest, FramesAndKeepAliveNeverInterleave)
{
    // Every keep-alive wait runs out after a short real slice: resends come
    // while frames are still being sent.
    FakeClock                      clock;
    UdpPeer                        peer(4048);
    ASSERT_BOUND(&peer);
    std::unique_ptr<RGBController> strip = One(peer, 500);
    for(int frame = 0; frame < 40; frame++)
    {
        // The frame number is the value of each colour byte, which lets a chunk be matched to its
        // frame.
        strip->SetAllColors(ToRGBColor(frame, frame, frame));
        Frame(*strip);
        std::this_thread::sleep_for(std::chrono::milliseconds(frame % 4 * 10));
    }
    ASSERT_TRUE(peer.WaitForDatagrams(82));    // 40 frames and at least one resend
    std::vector<UdpPeer::Datagram> got = peer.Received();
    // Walks the datagrams in pairs, as 500 LEDs take two. A last one without its partner, from a
    // resend still arriving, is left out.
    for(size_t i = 0; i + 1 < got.size(); i += 2)
    {
        SCOPED_TRACE("datagram " + std::to_string(i));
        // Skips the first four header bytes, at three characters each, because the sequence
        // varies; offset and length remain.
        ASSERT_EQ(Header(got[i].bytes).substr(12), "00 00 00 00 05 a0");
        ASSERT_EQ(Header(got[i + 1].bytes).substr(12), "00 00 05 a0 00 3c");
        // Equal sequence and equal colour prove that both halves come from one send. A resend
        // slipping between them would break the pairing.
        EXPECT_EQ(got[i].bytes[1], got[i + 1].bytes[1]);
        EXPECT_EQ(got[i].bytes[10], got[i + 1].bytes[10]);
    }
}

// A receiver whose socket could not be made when the device was built (here no
// descriptor was free) lights once one can be made: the send path opens the
// endpoint again before every datagram for it.
TEST_F(DDPTest, EndpointWhoseSocketFailedToOpenIsTriedAgainAtEveryDatagram)
{
    ManualClock clock;
    UdpPeer     peer(4048);
    ASSERT_BOUND(&peer);
    DDPDevice entry;
    entry.name     = "Porch";
    entry.ip       = peer.Address();
    entry.num_leds = 1;
    {
        // The sanitizer's check of a device's type reads its memory through a
        // pipe, which needs descriptors: a device of the same type, made and
        // lit first, leaves that check answered.
        UdpPeer   other(4048);
        DDPDevice warm_entry = entry;
        warm_entry.ip        = other.Address();
        RGBController_DDP warm({warm_entry});
        Frame(warm);
    }
    std::unique_ptr<RGBController> strip;
    {
        // The lowest free descriptor is the limit: no socket can be made.
        const int lowest = ::dup(0);
        // dup returns the lowest free number, so the descriptors below it are all in use. Once it
        // is closed again, a limit of that value leaves none to hand out.
        ASSERT_GE(lowest, 0);
        ::close(lowest);
        DescriptorLimit none(static_cast<std::uint64_t>(lowest));
        ASSERT_TRUE(none.Applied());
        // Built while the limit holds, so the endpoint starts without a socket. The end of this
        // block lifts the limit before the second frame.
        strip = std::make_unique<RGBController_DDP>(std::vector<DDPDevice>{entry});
        strip->colors[0] = ToRGBColor(1, 2, 3);
        // Still none: this frame's datagram is lost.
        Frame(*strip);
    }
    strip->colors[0] = ToRGBColor(4, 5, 6);
    Frame(*strip);
    ASSERT_TRUE(peer.WaitForDatagrams(1));
    // The second frame's sequence: the first one never left.
    EXPECT_EQ(HexOfString(peer.Received()[0].bytes), "41 01 01 01 00 00 00 00 00 03 04 05 06");
}
