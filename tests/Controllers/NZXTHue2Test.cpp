/*
 * Checks the Hue 2 detector, adapter and controller on a fake HID bus, from the handshake to the
 * reports of each effect. Building a device reads two replies in a fixed order, first the firmware
 * version and then the accessory list, and the list decides the LEDs and segments of each zone.
 * The fixture queues both replies, detects the device and keeps its adapter for the test. Actions
 * send from an update thread, so reports are read only once it is idle. Protocol details are
 * tested on the controller directly, and the last test covers every registered product.
 */
#include "AdapterHelpers.h"
#include "DeviceIdle.h"
#include "FakeHidapi.h"
#include "HIDFamilyDetection.h"
#include "HexBytes.h"
#include "HidTraffic.h"
#include "HidTrafficWaits.h"
#include "LogRecorder.h"
#include "ModeRows.h"

#include "Controllers/NZXTHue2Controller/NZXTHue2Controller.h"
#include "Controllers/NZXTHue2Controller/NZXTHue2ControllerDetect.h"
#include "Controllers/NZXTHue2Controller/RGBController_NZXTHue2.h"
#include "LogManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
const char* PATH = "/dev/hidraw3";

using Slots = std::vector<std::vector<uint8_t>>;    // accessory ids per channel

std::vector<uint8_t> HandshakeReply(uint8_t major, uint8_t minor, uint8_t patch)
{
    // The two leading bytes mark the reply and the rest is padded with zeros to 64. The version
    // sits in bytes 17 to 19, so 1, 12, 3 is later read as "1.12.3".
    std::vector<uint8_t> r = Bytes("11 01", 64);
    r[17] = major;
    r[18] = minor;
    r[19] = patch;
    return r;
}

std::vector<uint8_t> AccessoryReply(const Slots& slots)
{
    std::vector<uint8_t> r = Bytes("21 03", 64);
    for(size_t j = 0; j < slots.size(); j++)
    {
        for(size_t k = 0; k < slots[j].size(); k++)
        {
            // Each channel owns six slots from byte 15 on, so the first slot of channel 2 is byte
            // 15 + 12 = 27. A channel given more than six ids would run into the next one. Slots
            // that are not filled stay 0, which means empty.
            r[15 + 6 * j + k] = slots[j][k];
        }
    }
    return r;
}

// The three parts of a channel's LED frame, every LED showing `grb`.
std::vector<std::string> LEDFrame(const std::string& mask, unsigned leds, const std::string& grb = "02 01 03")
{
    // Traffic strings end at the last byte that is not zero, so an empty channel must be written
    // without the 00 that follows the mask.
    std::vector<std::string> out{leds == 0 ? "output 22 10 " + mask + " /64"
                                           : "output 22 10 " + mask + " 00" + RepeatBytes(std::min(leds, 20u), grb) + " /64"};
    // The second colour report exists only above 20 LEDs: 25 LEDs give 20 and 5, while exactly 20
    // give one report.
    if(leds > 20)
    {
        out.push_back("output 22 11 " + mask + " 00" + RepeatBytes(leds - 20, grb) + " /64");
    }
    // The apply report closes every frame, even an empty one. It is therefore the last element,
    // and tests can take it alone with back().
    out.push_back("output 22 a0 " + mask + " 00 01 00 00 28 00 00 80 00 32 00 00 01 /64");
    return out;
}

// Holds one adapter at a time. The bus is reset before and after each test, so no reply or report
// passes from one test to the next.
class NZXTHue2Test : public ::testing::Test
{
protected:
    void SetUp() override { FakeHid::Reset(); }
    void TearDown() override
    {
        // The adapter goes first, while the fake device it talks to still exists.
        dev.reset();
        FakeHid::Reset();
    }

    void AddDevice(uint16_t pid)
    {
        FakeHid::VirtualDevice v{PATH, 0x1E71, pid};
        v.serial_number = L"HUE2-77";
        FakeHid::AddDevice(v);
    }

    // A device that answers the handshake and lists `slots`; its adapter in dev.
    void Make(const Slots& slots, uint16_t pid = 0x2001, uint32_t channels = 3, bool elite = false)
    {
        // Lets a test call this again in a loop: the old adapter is gone before its bus is
        // cleared.
        dev.reset();
        FakeHid::Reset();
        AddDevice(pid);
        // The controller reads the handshake before the accessory list, so the replies are queued
        // in that order, and before Detect starts reading.
        FakeHid::QueueReply(PATH, FakeHid::Report::Read, HandshakeReply(1, 12, 3));
        FakeHid::QueueReply(PATH, FakeHid::Report::Read, AccessoryReply(slots));
        Detect(pid, channels, elite);
    }

    // Fills in only the path and the two ids, with the remaining fields zero. The queued replies
    // must be in place before the call.
    void Detect(uint16_t pid, uint32_t channels, bool elite = false)
    {
        hid_device_info info{};
        info.path       = const_cast<char*>(PATH);
        info.vendor_id  = 0x1E71;
        info.product_id = pid;
        DetectedControllers found = DetectNZXTHue2Controllers(&info, "NZXT Test Hub", channels, elite);
        // Ownership moves from the single detected adapter into dev, under its concrete type. A
        // null result stays null through the cast and is caught by the assertion, which ends this
        // function but not the test that called it.
        dev.reset(static_cast<RGBController_NZXTHue2*>(TakeSingleAdapter(found).release()));
        ASSERT_NE(dev, nullptr);
    }

    // The reports one action sends once the update thread is idle.
    std::vector<std::string> Traffic(const std::function<void()>& action)
    {
        // Waiting first lets earlier work finish, so that its reports fall to the clearing and are
        // not counted for this action. The second wait makes sure the action's own reports are
        // complete.
        EXPECT_TRUE(WaitForDeviceIdle(*dev));
        FakeHid::ClearReports();
        action();
        EXPECT_TRUE(WaitForDeviceIdle(*dev));
        return HidTraffic(PATH);
    }

    std::unique_ptr<RGBController_NZXTHue2> dev;
};
}

// Puts unrelated and short reports ahead of both replies and expects the controller to read past
// them without sending its two requests again.
TEST_F(NZXTHue2Test, HandshakeVersionAndAccessoryList)
{
    LogRecorder log;
    AddDevice(0x2001);
    // Status reports the hub sends on its own come before the replies.
    FakeHid::QueueReply(PATH, FakeHid::Report::Read, Bytes("67 02", 64));
    // Begins like a handshake reply but has only three bytes, so it cannot hold the version in
    // bytes 17 to 19 and must be passed over.
    FakeHid::QueueReply(PATH, FakeHid::Report::Read, Bytes("11 01 00"));
    FakeHid::QueueReply(PATH, FakeHid::Report::Read, HandshakeReply(1, 12, 3));
    FakeHid::QueueReply(PATH, FakeHid::Report::Read, Bytes("67 02", 64));
    // Channel 0 adds up to 10 + 10 + 18 = 38 LEDs, channel 1 is empty and channel 2 has 24.
    FakeHid::QueueReply(PATH, FakeHid::Report::Read, AccessoryReply({{0x01, 0x01, 0x13}, {}, {0x1E}}));
    Detect(0x2001, 3);

    EXPECT_EQ(HidTraffic(PATH), (std::vector<std::string>{"output 10 01 /64", "output 20 03 /64"}));
    EXPECT_EQ(dev->GetVersion(), "1.12.3");
    EXPECT_EQ(dev->GetName(), "NZXT Test Hub");
    EXPECT_EQ(dev->GetVendor(), "NZXT");
    EXPECT_EQ(dev->GetDescription(), "NZXT Hue 2 Device");
    EXPECT_EQ(dev->GetLocation(), "HID: /dev/hidraw3");
    EXPECT_EQ(dev->GetSerial(), "HUE2-77");
    EXPECT_EQ(dev->GetDeviceType(), DEVICE_TYPE_LEDSTRIP);

    ASSERT_EQ(dev->zones.size(), 3u);
    EXPECT_EQ(dev->zones[0].leds_count, 38u);
    EXPECT_EQ(dev->zones[1].leds_count, 0u);
    EXPECT_EQ(dev->zones[2].leds_count, 24u);
    // One line for each of the six slots of a channel, empty ones included, with the slot number
    // starting again at 0 for every channel: 18 lines in all.
    EXPECT_EQ(log.Texts(LL_DEBUG, "[NZXT Hue 2]"),
              (std::vector<std::string>{"[NZXT Hue 2] 0: Device ID: 01 LEDs: 10", "[NZXT Hue 2] 1: Device ID: 01 LEDs: 10",
                                        "[NZXT Hue 2] 2: Device ID: 13 LEDs: 18", "[NZXT Hue 2] 3: Device ID: 00 LEDs: 0",
                                        "[NZXT Hue 2] 4: Device ID: 00 LEDs: 0", "[NZXT Hue 2] 5: Device ID: 00 LEDs: 0",
                                        "[NZXT Hue 2] 0: Device ID: 00 LEDs: 0", "[NZXT Hue 2] 1: Device ID: 00 LEDs: 0",
                                        "[NZXT Hue 2] 2: Device ID: 00 LEDs: 0", "[NZXT Hue 2] 3: Device ID: 00 LEDs: 0",
                                        "[NZXT Hue 2] 4: Device ID: 00 LEDs: 0", "[NZXT Hue 2] 5: Device ID: 00 LEDs: 0",
                                        "[NZXT Hue 2] 0: Device ID: 1E LEDs: 24", "[NZXT Hue 2] 1: Device ID: 00 LEDs: 0",
                                        "[NZXT Hue 2] 2: Device ID: 00 LEDs: 0", "[NZXT Hue 2] 3: Device ID: 00 LEDs: 0",
                                        "[NZXT Hue 2] 4: Device ID: 00 LEDs: 0", "[NZXT Hue 2] 5: Device ID: 00 LEDs: 0"}));
    EXPECT_TRUE(log.Has(LL_TRACE, "[NZXTHue2Controller] NZXT Controller setup: /dev/hidraw3"));
}

TEST_F(NZXTHue2Test, SilentOrChatteringDeviceEndsAfterTheBound)
{
    // Forty status reports are more than the 20 + 10 = 30 reads allowed, so the queue does not run
    // dry and it is the read limit that ends both waits. A silent device ends each wait at its
    // first timed-out read.
    struct Case
    {
        const char* what;
        int         status_reports;    // queued before nothing
        int         handshake_reads;
        int         accessory_reads;
    } cases[] = {
        {"silent: one timed-out read ends the handshake and the accessory wait", 0, 1, 1},
        {"status reports only: the handshake gives up after 20 reads, the accessory wait after 10", 40, 20, 10},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        dev.reset();
        FakeHid::Reset();
        AddDevice(0x2001);
        for(int i = 0; i < c.status_reports; i++)
        {
            FakeHid::QueueReply(PATH, FakeHid::Report::Read, Bytes("67 02 01", 64));
        }
        Detect(0x2001, 4);
        // The bus records reads along with writes, so the reads are picked out by kind. Their
        // number shows when the controller gave up.
        std::vector<int> timeouts;
        for(const FakeHid::Report& r : FakeHid::Reports(PATH))
        {
            if(r.kind == FakeHid::Report::Read)
            {
                timeouts.push_back(r.timeout_ms);
            }
        }
        // Built as a list of equal time-outs, so one comparison checks both the number of reads
        // and that each waits 1000 ms. The device still gets its zones, without version or LEDs.
        EXPECT_EQ(timeouts, std::vector<int>(static_cast<size_t>(c.handshake_reads + c.accessory_reads), 1000));
        EXPECT_EQ(dev->GetVersion(), "");
        for(const zone& z : dev->zones)
        {
            EXPECT_EQ(z.leds_count, 0u);
        }
    }
}

TEST_F(NZXTHue2Test, DeviceThatDoesNotOpen)
{
    LogRecorder log;
    AddDevice(0x2001);
    FakeHid::FailOpen(PATH);
    // Serves only to build the info record for the detector; the device on the bus is the one
    // added above.
    FakeHid::VirtualDevice v{PATH, 0x1E71, 0x2001};
    hid_device_info        info = FakeHid::InfoOf(v);
    EXPECT_TRUE(DetectNZXTHue2Controllers(&info, "NZXT Hue 2", 4, false).empty());
    EXPECT_TRUE(log.Has(LL_DEBUG, "[NZXTHue2Controller] Failed to load device: /dev/hidraw3!"));
}

// Calls the controller directly to fix the bytes of each report. The channel goes out as a bit
// mask: channel 0 is 01, channel 2 is 04 and channel 5 is 20.
TEST_F(NZXTHue2Test, ProtocolReports)
{
    const rgb_color c = ToRGBColor(1, 2, 3);
    // LED i is red 0x10 + i, green 0x40 + i, blue 0x70 + i; on the wire green, red, blue.
    std::vector<rgb_color> ramp;
    // Every LED takes nine characters, a space and three hex pairs, so LED 0 is " 40 10 70". That
    // is why the first case cuts the text at 20 * 9, right after the LEDs of the first report.
    std::string            ramp_grb;
    for(uint8_t i = 0; i < 25; i++)
    {
        ramp.push_back(ToRGBColor(0x10 + i, 0x40 + i, 0x70 + i));
        ramp_grb += " " + Hex(std::vector<uint8_t>{uint8_t(0x40 + i), uint8_t(0x10 + i), uint8_t(0x70 + i)});
    }
    struct Case
    {
        const char*                                    what;
        // Chooses the effect report. The usual one starts with 28 03, the ELITE one with 2a 04,
        // which carries the mask twice and the speed as two bytes with the low one first: 1000 is
        // 0x03E8 and goes out as e8 03.
        bool                                           elite;
        std::function<void(NZXTHue2Controller&)>       call;
        // In the usual report the colour count follows the direction byte, so 18 colours show as
        // 12. In the ELITE report the colours start at byte 7, and 16 of them end at byte 54, just
        // before the direction in byte 55 and the count in byte 56. There a set direction is 02,
        // not 01. Channels 6 and 7 leave the list empty, while channel 5 is still accepted.
        std::vector<std::string>                       reports;
    } cases[] = {
        {"25 LEDs, each its own colour: two colour reports and the apply report", false,
         [&](NZXTHue2Controller& h) { h.SetChannelLEDs(0, ramp.data(), 25); },
         {"output 22 10 01 00" + ramp_grb.substr(0, 20 * 9) + " /64",
          "output 22 11 01 00" + ramp_grb.substr(20 * 9) + " /64", LEDFrame("01", 0).back()}},
        {"exactly 20 LEDs: no second colour report", false,
         [&](NZXTHue2Controller& h) { std::vector<rgb_color> v(20, c); h.SetChannelLEDs(1, v.data(), 20); }, LEDFrame("02", 20)},
        {"100 LEDs: 40 go out", false,
         [&](NZXTHue2Controller& h) { std::vector<rgb_color> v(100, c); h.SetChannelLEDs(5, v.data(), 100); }, LEDFrame("20", 40)},
        {"channel 2 gives mask 04", false,
         [&](NZXTHue2Controller& h) { h.SetChannelEffect(2, 4, 3, true, &c, 1); },
         {"output 28 03 04 28 04 03 01 01 01 00 02 01 03 /64"}},
        {"effect colours are cut to 18", false,
         [&](NZXTHue2Controller& h) { std::vector<rgb_color> v(20, c); h.SetChannelEffect(0, 1, 2, false, v.data(), 20); },
         {"output 28 03 01 28 01 02 01 00 12 00" + RepeatBytes(18, "02 01 03") + " /64"}},
        {"ELITE mode 5 at speed 2: 1000 as e8 03", true,
         [&](NZXTHue2Controller& h) { h.SetChannelEffect(0, 5, 2, true, &c, 1); },
         {"output 2a 04 01 01 05 e8 03 02 01 03" + RepeatBytes(45, "00") + " 02 01 00 08 03 /64"}},
        {"ELITE mode 3 at any speed: 32 00", true,
         [&](NZXTHue2Controller& h) { h.SetChannelEffect(1, 3, 4, false, nullptr, 0); },
         {"output 2a 04 02 02 03 32" + RepeatBytes(52, "00") + " 08 03 /64"}},
        {"ELITE speed above 4 counts as 2, byte 57 by mode", true,
         [&](NZXTHue2Controller& h) { h.SetChannelEffect(0, 1, 9, false, nullptr, 0); },
         {"output 2a 04 01 01 01 28" + RepeatBytes(51, "00") + " 08 08 03 /64"}},
        {"ELITE colours are cut to 16", true,
         [&](NZXTHue2Controller& h) { std::vector<rgb_color> v(18, c); h.SetChannelEffect(0, 7, 0, false, v.data(), 18); },
         {"output 2a 04 01 01 07 28 00" + RepeatBytes(16, "02 01 03") + " 00 10 08 08 03 /64"}},
        {"no such channel: nothing", false,
         [&](NZXTHue2Controller& h) { h.SetChannelLEDs(6, &c, 1); h.SetChannelEffect(7, 1, 2, false, &c, 1); }, {}},
    };
    for(const Case& k : cases)
    {
        SCOPED_TRACE(k.what);
        FakeHid::Reset();
        AddDevice(0x3012);
        NZXTHue2Controller hub(hid_open_path(PATH), 2, PATH, "Hub", 0x3012, k.elite);
        // Removes the requests sent while the controller was being built, so that only the reports
        // of the call remain.
        FakeHid::ClearReports();
        k.call(hub);
        EXPECT_EQ(HidTraffic(PATH), k.reports);
    }
}

// The product id alone decides the naming style. The Kraken ids have names for their first three
// channels, so a fourth one falls back to "Channel 4", and the logo's LEDs carry no number.
TEST_F(NZXTHue2Test, ZoneAndLEDNamesByProductId)
{
    struct Case
    {
        uint16_t                 pid;
        uint32_t                 channels;
        std::vector<std::string> zones;
        std::vector<std::string> first_leds;    // LED 1 and 2 of each zone
    } cases[] = {
        {0x2001, 3, {"Hue 2 Channel 1", "Hue 2 Channel 2", "Hue 2 Channel 3"},
         {"Hue 2 Channel 1, LED 1", "Hue 2 Channel 1, LED 2", "Hue 2 Channel 2, LED 1", "Hue 2 Channel 2, LED 2",
          "Hue 2 Channel 3, LED 1", "Hue 2 Channel 3, LED 2"}},
        {0x2007, 4, {"RGB Header", "Ring", "Logo", "Channel 4"},
         {"RGB Header - LED 1", "RGB Header - LED 2", "Ring LED 1", "Ring LED 2", "Logo LED", "Logo LED",
          "Channel 4 - LED 1", "Channel 4 - LED 2"}},
        {0x2014, 3, {"RGB Header", "Ring", "Logo"},
         {"RGB Header - LED 1", "RGB Header - LED 2", "Ring LED 1", "Ring LED 2", "Logo LED", "Logo LED"}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.pid);
        // Puts one strip of 8 LEDs on every channel, so that LEDs 0, 1 and 7 read below exist in
        // each zone.
        Make(Slots(c.channels, {0x05}), c.pid, c.channels);
        std::vector<std::string> zones, first_leds;
        for(uint32_t i = 0; i < dev->zones.size(); i++)
        {
            const zone& z = dev->zones[i];
            zones.push_back(z.name);
            EXPECT_EQ(z.leds_count, 8u);
            EXPECT_EQ(z.leds_min, 0u);
            EXPECT_EQ(z.leds_max, 40u);
            EXPECT_EQ(z.type, ZONE_TYPE_LINEAR);
            EXPECT_EQ(z.flags, 0u);
            first_leds.push_back(z.leds[0].name);
            first_leds.push_back(z.leds[1].name);
            // The LED value holds the channel index, the same for all LEDs of a zone.
            EXPECT_EQ(z.leds[7].value, i);
        }
        EXPECT_EQ(zones, c.zones);
        EXPECT_EQ(first_leds, c.first_leds);
    }
}

// Every accessory id alone on a channel: its LED count and the segment it
// names, against the hub's id tables.
TEST_F(NZXTHue2Test, EveryAccessoryIdsLEDsAndSegment)
{
    // Ids missing from this table, such as 0x03 and 0x07, are expected to give no LEDs and no
    // segment.
    const std::map<uint8_t, std::pair<uint32_t, std::string>> known = {
        {0x01, {10, "Hue 1 strip"}},
        {0x02, {8, "Aer 1 fan"}},
        {0x04, {10, "Hue 2 strip (10 LEDs)"}},
        {0x05, {8, "Hue 2 strip (8 LEDs)"}},
        {0x06, {6, "Hue 2 strip (6 LEDs)"}},
        {0x08, {14, "Hue 2 Cable Comb (14 LEDs)"}},
        {0x09, {15, "Hue 2 Underglow (300mm) (15 LEDs)"}},
        {0x0A, {10, "Hue 2 Underglow (200mm) (10 LEDs)"}},
        {0x0B, {8, "Aer 2 fan (120mm)"}},
        {0x0C, {8, "Aer 2 fan (140mm)"}},
        {0x10, {8, "Kraken X3 ring"}},
        {0x11, {1, "Kraken X3 logo"}},
        {0x13, {18, "F120 fan (120mm)"}},
        {0x14, {18, "F140 fan (140mm)"}},
        {0x15, {20, "F120 Duo fan (120mm)"}},
        {0x16, {20, "F140 Duo fan (140mm)"}},
        {0x17, {8, "F120 Core fan (120mm)"}},
        {0x18, {8, "F140 Core fan (140mm)"}},
        {0x19, {8, "F120 Core fan case version (120mm)"}},
        {0x1C, {16, "F280 Core fan case version (280mm)"}},
        {0x1D, {24, "F360 Core fan case version (360mm)"}},
        {0x1E, {24, "Kraken Elite Ring"}},
        {0x1F, {24, "F420 Core fan case version"}},
    };
    std::vector<std::string> expected, found;
    // Runs from 0, the empty slot, to two past the highest known id, so that the gaps and both
    // ends are covered.
    for(int id = 0; id <= 0x21; id++)
    {
        auto it = known.find(static_cast<uint8_t>(id));
        // A known id becomes "5: 8 Hue 2 strip (8 LEDs)", an unknown one just "3: 0".
        expected.push_back(std::to_string(id) + ": "
                           + (it == known.end() ? "0" : std::to_string(it->second.first) + " " + it->second.second));
        Make({{static_cast<uint8_t>(id)}}, 0x2001, 1);
        std::string line = std::to_string(id) + ": " + std::to_string(dev->zones[0].leds_count);
        // Adding every segment name makes an extra or missing segment show up in the line, not
        // only a wrong name.
        for(const segment& seg : dev->zones[0].segments)
        {
            line += " " + seg.name;
        }
        found.push_back(line);
    }
    // The whole lists are compared at the end, so that one wrong id does not hide the others.
    EXPECT_EQ(found, expected);
}

TEST_F(NZXTHue2Test, AccessorySegments)
{
    // In the last case the accessories add up to 3 x 24 + 20 + 8 = 100 LEDs. The first segment
    // takes 24 and the second is cut to 16, which fills the zone of 40, so the other three get no
    // segment. Slots that add nothing do not move the start of the next segment: the strip after
    // one begins at 8.
    struct Case
    {
        const char*              what;
        std::vector<uint8_t>     slots;
        uint32_t                 leds;
        std::vector<std::string> segments;    // "name @start +count"
    } cases[] = {
        {"an empty slot adds nothing", {5, 0, 4}, 18, {"Hue 2 strip (8 LEDs) @0 +8", "Hue 2 strip (10 LEDs) @8 +10"}},
        {"an unnamed type adds nothing", {5, 3, 4}, 18, {"Hue 2 strip (8 LEDs) @0 +8", "Hue 2 strip (10 LEDs) @8 +10"}},
        {"Kraken ring and logo", {16, 17}, 9, {"Kraken X3 ring @0 +8", "Kraken X3 logo @8 +1"}},
        {"100 LEDs: a zone of 40, segments cut to it", {0x1D, 0x1D, 0x1D, 0x15, 0x05}, 40,
         {"F360 Core fan case version (360mm) @0 +24", "F360 Core fan case version (360mm) @24 +16"}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Make({c.slots}, 0x2001, 1);
        ASSERT_EQ(dev->zones.size(), 1u);
        EXPECT_EQ(dev->zones[0].leds_count, c.leds);
        EXPECT_EQ(dev->leds.size(), c.leds);
        std::vector<std::string> segments;
        for(const segment& s : dev->zones[0].segments)
        {
            EXPECT_EQ(s.type, ZONE_TYPE_LINEAR);
            segments.push_back(s.name + " @" + std::to_string(s.start_idx) + " +" + std::to_string(s.leds_count));
        }
        EXPECT_EQ(segments, c.segments);
    }
}

TEST_F(NZXTHue2Test, DeviceModesAndPerZoneCopies)
{
    // Only two channels have accessories but three are made, so the loops below also cover an
    // empty zone.
    Make({{0x05}, {0x05}});
    const uint32_t SPEC = MODE_COLORS_MODE_SPECIFIC;
    // The value of an effect is the number sent in its report, so it need not follow the row
    // order: Rainbow Flow comes last with 11. Direct is no effect of the hub and carries 0xFFFF.
    const ModeRow  rows[] = {
        {"Direct", 0xFFFF, 0x420, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Static", 0, 0x40, 1, 1, 1, SPEC, 0, 0, 0, 0},
        {"Fading", 1, 0x41, 1, 8, 1, SPEC, 0, 0, 4, 2},
        {"Rainbow Wave", 2, 0x03, 0, 0, 0, MODE_COLORS_NONE, 1, 0, 4, 2},
        {"Marquee", 3, 0x43, 1, 1, 1, SPEC, 1, 0, 4, 2},
        {"Cover Marquee", 4, 0x43, 1, 8, 1, SPEC, 1, 0, 4, 2},
        {"Alternating", 5, 0x43, 1, 2, 1, SPEC, 1, 0, 4, 2},
        {"Pulsing", 6, 0x41, 1, 8, 1, SPEC, 0, 0, 4, 2},
        {"Breathing", 7, 0x61, 1, 8, 1, SPEC, 0, 0, 4, 2},
        {"Candle", 8, 0x41, 1, 8, 1, SPEC, 0, 0, 4, 2},
        {"Starry Night", 9, 0x41, 1, 1, 1, SPEC, 0, 0, 4, 2},
        {"Super Rainbow", 12, 0x03, 0, 0, 0, MODE_COLORS_NONE, 1, 0, 4, 2},
        {"Rainbow Pulse", 13, 0x03, 0, 0, 0, MODE_COLORS_NONE, 1, 0, 4, 2},
        {"Rainbow Flow", 11, 0x03, 0, 0, 0, MODE_COLORS_NONE, 1, 0, 4, 2},
    };
    ExpectModeRows(dev->modes, rows);
    // Every zone holds the same effects without Direct.
    for(const zone& z : dev->zones)
    {
        // Skipping the first row leaves out Direct, so a zone's mode index is one lower than the
        // device's index for the same effect.
        ExpectModeRows(z.modes, std::span<const ModeRow>(rows).subspan(1));
    }
    for(const zone& z : dev->zones)
    {
        ASSERT_EQ(z.modes.size(), 13u);
        EXPECT_EQ(z.modes[0].name, "Static");
        EXPECT_EQ(z.modes[12].name, "Rainbow Flow");
    }
}

TEST_F(NZXTHue2Test, EffectsPerZoneBesideTheDeviceMode)
{
    Make({{0x05}, {0x05}}, 0x2001, 2);
    // Set before the zone gets its own mode. The reports it causes are not compared, since Traffic
    // waits and clears before its action.
    dev->SetActiveMode(ModeIndex(*dev, "Static"));
    // Index 4 counts in the zone's list, which has no Direct; in the device's list Cover Marquee
    // is 5.
    dev->SetZoneModeColor(0, 4, 0, ToRGBColor(0x10, 0x20, 0x30));    // Cover Marquee
    std::vector<std::string> sent = Traffic([&] { dev->SetZoneActiveMode(0, 4); });
    // Mask 01 shows that only this zone is sent. Then come mode 04, the default speed 02,
    // direction 00, one colour, and the colour as green, red, blue.
    EXPECT_EQ(sent, (std::vector<std::string>{"output 28 03 01 28 04 02 01 00 01 00 20 10 30 /64"}));

    // The other zone has no mode of its own and runs the device's Static.
    sent = Traffic([&] { dev->UpdateMode(); });
    // A device update sends both zones in order, the first with its own effect. In the second
    // report mask 02 is followed by mode 00; the colour bytes are zero and so do not appear.
    EXPECT_EQ(sent, (std::vector<std::string>{"output 28 03 01 28 04 02 01 00 01 00 20 10 30 /64",
                                              "output 28 03 02 28 00 00 01 01 01 /64"}));

    // LED updates send nothing outside Direct.
    EXPECT_TRUE(Traffic([&] { dev->UpdateLEDs(); }).empty());
}

TEST_F(NZXTHue2Test, DirectStreamsEveryChannel)
{
    // Gives 10 + 15 = 25 LEDs, none, and 20. This covers a frame with two colour reports, an empty
    // frame and one that just fills its first report.
    Make({{0x01, 0x09}, {}, {0x01, 0x01}});
    dev->SetAllColors(ToRGBColor(1, 2, 3));
    std::vector<std::string> expected = LEDFrame("01", 25);
    std::vector<std::string> empty    = LEDFrame("02", 0);
    std::vector<std::string> third    = LEDFrame("04", 20);
    expected.insert(expected.end(), empty.begin(), empty.end());
    expected.insert(expected.end(), third.begin(), third.end());
    // All three frames must come in channel order, the empty channel's frame included.
    EXPECT_EQ(Traffic([&] { dev->SetActiveMode(0); }), expected);

    // One LED of zone 2 sends zone 2 alone.
    EXPECT_EQ(Traffic([&] { dev->UpdateSingleLED(25 + 3); }), third);
    // There are 25 + 20 = 45 LEDs, so index 45 is one past the end and must send nothing.
    EXPECT_TRUE(Traffic([&] { dev->UpdateSingleLED(45); }).empty());
}

TEST_F(NZXTHue2Test, ConfiguringAZoneRebuildsItFromTheDevice)
{
    Make({{0x01, 0x01, 0x13}, {0x05}}, 0x2001, 2);
    // Gives the other zone an effect of its own, to see whether it survives the rebuild.
    dev->SetZoneActiveMode(1, 2);
    zone resized = dev->GetZone(0);
    // A size the device does not report. The change is made in a copy and takes effect only
    // through ConfigureZone.
    resized.leds_count = 5;
    resized.flags |= ZONE_FLAG_MANUALLY_CONFIGURED_SIZE;
    dev->ConfigureZone(0, resized);
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    ASSERT_EQ(dev->zones.size(), 2u);
    // The requested 5 is replaced by the accessories' 10 + 10 + 18 = 38, which with the 8 of the
    // other zone makes 46 LEDs.
    EXPECT_EQ(dev->zones[0].leds_count, 38u);
    EXPECT_EQ(dev->leds.size(), 46u);
    EXPECT_EQ(dev->zones[1].modes.size(), 13u);
    // The zone's modes are there again, and the selected one must still be active.
    EXPECT_EQ(dev->zones[1].active_mode, 2);
    EXPECT_EQ(dev->zones[0].segments.size(), 3u);
}

using NZXTHue2Detection = HIDFamilyDetectionTest<&DetectNZXTHue2TwoChannels, &DetectNZXTHue2ThreeChannels,
                                                 &DetectNZXTHue2FourChannels, &DetectNZXTHue2SixChannels,
                                                 &DetectNZXTHue2Elite>;

TEST_F(NZXTHue2Detection, RegistrationsWithTheirChannelsAndEffectReport)
{
    struct Row
    {
        HIDRegistration reg;
        size_t          channels;
        bool            elite;
    };
    // Kept in the order of registration, because the loop below pairs each record with the row of
    // the same index. Several products share a name and differ only in their id.
    const Row rows[] = {
        {{"NZXT Hue 2", 0x1E71, 0x2001}, 4, false},
        {{"NZXT Hue 2 Ambient", 0x1E71, 0x2002}, 2, false},
        {{"NZXT Hue 2 Motherboard", 0x1E71, 0x2005}, 2, false},
        {{"NZXT Smart Device V2", 0x1E71, 0x2006}, 2, false},
        {{"NZXT Kraken X3 Series", 0x1E71, 0x2007}, 3, false},
        {{"NZXT RGB & Fan Controller", 0x1E71, 0x2009}, 2, false},
        {{"NZXT Hue 2 Motherboard", 0x1E71, 0x200B}, 2, false},
        {{"NZXT Smart Device V2", 0x1E71, 0x200D}, 2, false},
        {{"NZXT RGB & Fan Controller", 0x1E71, 0x200E}, 2, false},
        {{"NZXT Smart Device V2", 0x1E71, 0x200F}, 2, false},
        {{"NZXT RGB & Fan Controller", 0x1E71, 0x2010}, 2, false},
        {{"NZXT RGB & Fan Controller", 0x1E71, 0x2011}, 6, false},
        {{"NZXT RGB Controller", 0x1E71, 0x2012}, 3, false},
        {{"NZXT Kraken X3 Series RGB", 0x1E71, 0x2014}, 3, false},
        {{"NZXT RGB & Fan Controller", 0x1E71, 0x2019}, 6, false},
        {{"NZXT B650E Motherboard", 0x1E71, 0x201B}, 6, false},
        {{"NZXT RGB & Fan Controller", 0x1E71, 0x201F}, 6, false},
        {{"NZXT RGB & Fan Controller", 0x1E71, 0x2020}, 6, false},
        {{"NZXT RGB Controller", 0x1E71, 0x2021}, 3, false},
        {{"NZXT RGB & Fan Controller 2024", 0x1E71, 0x2022}, 6, false},
        {{"NZXT Kraken 2024 ELITE Series RGB", 0x1E71, 0x3012}, 2, true},
    };
    std::vector<HIDRegistration> regs;
    for(const Row& r : rows)
    {
        regs.push_back(r.reg);
    }
    // Stops the test if the records differ from the table, since the loop runs over the records
    // and would otherwise index the wrong row or run past the table.
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, regs));

    for(size_t i = 0; i < records.size(); i++)
    {
        SCOPED_TRACE(rows[i].reg.name);
        FakeHid::Reset();
        FakeHid::VirtualDevice v{PATH, 0x1E71, static_cast<uint16_t>(rows[i].reg.pid)};
        // No replies are queued, so the device appears without accessories. It must still get one
        // zone for each channel.
        FakeHid::AddDevice(v);
        hid_device_info info = FakeHid::InfoOf(v);
        // Goes through the registered function and name, so the channel count and effect report
        // tested are the ones bound to this id.
        std::unique_ptr<RGBController> found = TakeSingleAdapter(records[i].function(&info, records[i].name));
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->GetName(), rows[i].reg.name);
        EXPECT_EQ(found->zones.size(), rows[i].channels);
        FakeHid::ClearReports();
        found->SetActiveMode(ModeIndex(*found, "Static"));
        ASSERT_TRUE(WaitForDeviceIdle(*found));
        std::vector<std::string> sent = HidTraffic(PATH);
        // Needed before the first element is read below.
        ASSERT_FALSE(sent.empty());
        // The first nine characters hold the direction and the report id, which is enough to tell
        // the two effect reports apart.
        EXPECT_EQ(sent[0].substr(0, 9), rows[i].elite ? "output 2a" : "output 28");
    }
}
