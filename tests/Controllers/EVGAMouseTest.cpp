/*
 * Checks the feature reports exchanged with an EVGA mouse over its cable and through its wireless
 * receiver. Node builds a bare controller for the read and write exchanges, while Detect builds
 * the whole device and so includes the start-up reads. Both work on one fake HID path whose reply
 * queue and report record are shared, so replies have to be queued before the read that takes
 * them. The tests that depend on waiting install a FakeClock first, which records the sleeps for
 * comparison.
 */
#include "FakeClock.h"
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "LogRecorder.h"
#include "ModeRows.h"

#include "Controllers/EVGAUSBController/EVGAMouseController.h"
#include "Controllers/EVGAUSBController/EVGAUSBControllerDetect.h"

#include <gtest/gtest.h>

namespace
{
const char* const PATH = "/dev/hidraw5";

FakeHid::VirtualDevice Mouse(uint16_t pid)
{
    return HidRecord(PATH, 0x3842, pid, 2, 0xFFFF, 0x0000);
}

const FakeHid::VirtualDevice CABLE    = Mouse(0x2420);
const FakeHid::VirtualDevice RECEIVER = Mouse(0x2402);

// These two replies differ in byte 1 alone: a0 makes the controller read again, a4 makes it report
// a sleeping device.
const std::vector<uint8_t> PENDING = Bytes("00 a0 00 02 1d 02 80 02", 65);
const std::vector<uint8_t> ASLEEP  = Bytes("00 a4 00 02 1d 02 80 02", 65);

// A state reply: mode, brightness, speed, then `count` and the colour bytes.
std::vector<uint8_t> State(const std::string& mode_brightness_speed, const std::string& count_and_colors)
{
    // Places the mode in byte 9, brightness in 10, speed in 11 and the colour count in 14; the
    // colours follow from byte 15, three bytes each.
    return Bytes("00 00 00 00 1d 02 80 02 02 " + mode_brightness_speed + " 00 00 " + count_and_colors, 65);
}

// A controller on a fresh fake node, for the exchanges themselves.
struct Node
{
    explicit Node(const FakeHid::VirtualDevice& dev, int connection)
    {
        // Drops replies and reports left on the path by an earlier test. The device must then be
        // added before hid_open_path can find it.
        FakeHid::Reset();
        FakeHid::AddDevice(dev);
        controller = std::make_unique<EVGAMouseController>(hid_open_path(PATH), PATH, connection, "X20");
    }
    ~Node()
    {
        // The controller goes first, while the fake device it was opened on still exists.
        controller.reset();
        FakeHid::Reset();
    }
    size_t Reads(FakeHid::Report::Kind kind = FakeHid::Report::GetFeature)
    {
        size_t n = 0;
        for(const FakeHid::Report& r : FakeHid::Reports(PATH))
        {
            n += r.kind == kind;
        }
        return n;
    }
    std::unique_ptr<EVGAMouseController> controller;
};

void Queue(const std::vector<uint8_t>& reply, int times = 1)
{
    for(int i = 0; i < times; i++)
    {
        FakeHid::QueueReply(PATH, FakeHid::Report::GetFeature, reply);
    }
}

// Byte `at` of every feature report sent.
std::vector<uint8_t> ByteOfEach(size_t at)
{
    std::vector<uint8_t> out;
    for(const FakeHid::Report& r : FakeHid::Reports(PATH))
    {
        // Reads are recorded on the same path as GetFeature entries and have to be passed over.
        if(r.kind == FakeHid::Report::Feature)
        {
            // at() throws if a report is too short, where plain indexing would read past its end.
            out.push_back(r.bytes.at(at));
        }
    }
    return out;
}

std::unique_ptr<RGBController> Detect(const FakeHid::VirtualDevice& dev, const std::function<void()>& prepare = {})
{
    // The product id decides between the two detectors, as the cable and the receiver each have
    // their own.
    const bool receiver = dev.product_id == RECEIVER.product_id;
    return DetectOnFake(receiver ? DetectWirelessEVGAMouseControllers : DetectWiredEVGAMouseControllers, dev,
                        receiver ? "EVGA X20 USB Receiver" : "EVGA X20 Gaming Mouse", false, prepare);
}

void Act(RGBController& d, const std::function<void(RGBController&)>& act)
{
    FakeHid::ClearReports();
    act(d);
    // A fatal failure here ends Act but not the test that called it.
    ASSERT_TRUE(WaitForDeviceIdle(d));
}

class EVGAMouseDetectionTest
    : public HIDFamilyDetectionTest<&DetectWiredEVGAMouseControllers, &DetectWirelessEVGAMouseControllers>
{
};
}

TEST(EVGAMouseTest, ConnectionTypeGoesInByteThreeOfReadAndSetRequests)
{
    const struct
    {
        const FakeHid::VirtualDevice& dev;
        uint8_t                       conn;
    } cases[] = {{CABLE, 0x00}, {RECEIVER, 0x02}};
    // Installed before detection, since exchanges through the receiver sleep 10 ms at a time.
    FakeClock clock;
    for(const auto& c : cases)
    {
        SCOPED_TRACE(c.dev.product_id);
        std::unique_ptr<RGBController> d = Detect(c.dev);
        ASSERT_NE(d, nullptr);
        // Start-up: the back LED's state, then each LED's colour.
        EXPECT_EQ(ByteOfEach(8), (std::vector<uint8_t>{2, 0, 1, 2}));
        EXPECT_EQ(ByteOfEach(3), std::vector<uint8_t>(4, c.conn));
        // Byte 6 tells the requests apart: 0x80 for these reads, 0x00 for the colour write below
        // and 0x81 for a mode change.
        EXPECT_EQ(ByteOfEach(6), std::vector<uint8_t>(4, 0x80));

        Act(*d, [](RGBController& m) {
            m.SetColor(1, ToRGBColor(0x12, 0x34, 0x56));
            m.UpdateSingleLED(1);
        });
        // One request, for LED 1 alone. Mode 01, brightness ff and speed 64 are the values a mouse
        // starts with when it has not answered.
        EXPECT_EQ(HidTraffic(PATH), std::vector<std::string>{
                      TrafficLine("feature", Bytes("00 00 00 " + Hex({c.conn}) + " 1d 02 00 02 01 01 ff 64 00 00 01 12 34 56"), 65)});

        Act(*d, [](RGBController& m) { SelectMode(m, 3); });
        // The three mode requests come first and carry 0 over either connection. The three LED
        // requests after them carry the connection type.
        EXPECT_EQ(ByteOfEach(3), (std::vector<uint8_t>{0, 0, 0, c.conn, c.conn, c.conn}));
    }
}

TEST(EVGAMouseTest, PendingRepliesArePolledAtMostOneHundredTimes)
{
    const struct
    {
        const FakeHid::VirtualDevice& dev;
        int                           connection;
        size_t                        sleeps;    // of 10 ms each
    } cases[] = {{CABLE, EVGA_MOUSE_CABLE, 0}, {RECEIVER, EVGA_MOUSE_RECEIVER, 101}};
    for(const auto& c : cases)
    {
        SCOPED_TRACE(c.connection);
        FakeClock   clock;
        LogRecorder log;
        Node        node(c.dev, c.connection);
        // More replies than the limit of 100, so the 50 left over prove that polling stopped by
        // itself and not for want of replies.
        Queue(PENDING, 150);
        node.controller->ReadLedState(0);
        EXPECT_EQ(node.Reads(), 100u);
        EXPECT_EQ(FakeHid::PendingReplies(PATH), 50u);
        // Over the cable there is no wait. Through the receiver there is one sleep more than there
        // are reads: 101 for 100 here, 5 for 4 in the next test.
        EXPECT_EQ(clock.Sleeps(), std::vector<Clock::duration>(c.sleeps, std::chrono::milliseconds(10)));
        EXPECT_TRUE(log.Has(LL_VERBOSE, "[X20] Retries exhausted reading from device. Write may have failed."));
    }
}

TEST(EVGAMouseTest, PendingThenAnsweredReadsTheState)
{
    FakeClock clock;
    Node      node(RECEIVER, EVGA_MOUSE_RECEIVER);
    Queue(PENDING, 3);
    // The first reply that is not pending ends the polling, so three pending ones and this one
    // make four reads.
    Queue(State("02 32 40", "01 11 22 33"));
    const EVGAMouseLedState s = node.controller->GetBackLedState();
    EXPECT_EQ(node.Reads(), 4u);
    EXPECT_EQ(clock.Sleeps().size(), 5u);
    EXPECT_EQ((std::vector<int>{s.mode, s.brightness, s.speed}), (std::vector<int>{2, 0x32, 0x40}));
    EXPECT_EQ(s.colors, std::vector<rgb_color>{ToRGBColor(0x11, 0x22, 0x33)});
}

TEST(EVGAMouseTest, UnusableRepliesLeaveTheRecord)
{
    const struct
    {
        const char*          what;
        std::vector<uint8_t> reply;
        unsigned             level;
        const char*          line;
    } cases[] = {
        {"asleep", ASLEEP, LL_VERBOSE,
         "[X20] Device is asleep. Cannot send or receive packets until the device is awoken."},
        {"no colours", State("02 32 40", "00"), LL_VERBOSE,
         "[X20] No colors read from response. The device is likely asleep."},
        {"no reply", {}, LL_DEBUG, "[X20] Error reading buffer"},
    };
    for(const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        LogRecorder log;
        Node        node(CABLE, EVGA_MOUSE_CABLE);
        // An empty vector queues nothing, which leaves the read without an answer.
        if(!c.reply.empty())
        {
            Queue(c.reply);
        }
        const EVGAMouseLedState s = node.controller->GetBackLedState();
        EXPECT_TRUE(log.Has(c.level, c.line));
        // The record keeps its initial mode 1 and single white colour. In the case without colours
        // the reply does name mode 02, and that must not be taken over either.
        EXPECT_EQ(s.mode, 0x01);
        EXPECT_EQ(s.colors, std::vector<rgb_color>{0xFFFFFF});
    }
}

TEST(EVGAMouseTest, ColourCountIsHeldToWhatTheReplyHolds)
{
    Node        node(CABLE, EVGA_MOUSE_CABLE);
    // Of the 65 bytes, 15 come before the colours. The remaining 50 hold 16 whole colours in 48
    // bytes, so a count of 20 has to be cut to 16.
    std::string colors = "14";    // 20 colours claimed
    for(int i = 0; i < 16; i++)
    {
        colors += " " + Hex({static_cast<uint8_t>(i)}) + " 00 00";
    }
    Queue(State("04 10 20", colors));
    const EVGAMouseLedState s = node.controller->GetBackLedState();
    ASSERT_EQ(s.colors.size(), 16u);
    EXPECT_EQ(s.colors[15], ToRGBColor(15, 0, 0));
}

TEST(EVGAMouseTest, AStateReplyWithAnotherFirstByteIsParsed)
{
    Node                 node(CABLE, EVGA_MOUSE_CABLE);
    // Byte 1 is a0 as in PENDING, but with 01 in byte 0 the reply counts as an answer: a0 alone
    // does not mean pending.
    std::vector<uint8_t> reply = Bytes("01 a0 00 02 1d 02 80 02 02 06 50 60 00 00 01 aa bb cc", 65);
    Queue(reply);
    const EVGAMouseLedState s = node.controller->GetBackLedState();
    EXPECT_EQ(s.mode, 6);
    EXPECT_EQ(s.colors, std::vector<rgb_color>{ToRGBColor(0xAA, 0xBB, 0xCC)});
}

TEST(EVGAMouseTest, SevenColoursAtMostAreSentAndAllAreKept)
{
    Node                   node(CABLE, EVGA_MOUSE_CABLE);
    std::vector<rgb_color> nine;
    for(uint8_t i = 1; i <= 9; i++)
    {
        nine.push_back(ToRGBColor(i, 0, 0));
    }
    node.controller->SetLed(2, 0x40, 0x50, nine, true);
    const std::vector<uint8_t> sent = FakeHid::LastWritten(PATH);
    EXPECT_EQ(Hex(sent.data(), 15), "00 a1 00 00 1d 02 00 02 02 01 40 50 00 00 07");
    // Colour i starts at byte 15 + 3 x i. The seventh, at byte 33, has red 7, and the place of an
    // eighth, at byte 36, must stay zero.
    EXPECT_EQ(sent[15 + 3 * 6], 7);
    EXPECT_EQ(sent[15 + 3 * 7], 0);
    // No reply is queued, so this returns the controller's own record, which still has all nine
    // colours.
    EXPECT_EQ(node.controller->GetBackLedState().colors, nine);
}

TEST(EVGAMouseTest, ModeChanges)
{
    const struct
    {
        const char*          mode_name;
        std::vector<uint8_t> flags;    // byte 1 of each LED request, in order
        std::vector<uint8_t> leds;
        // Breathing's 2 and Spectrum Cycle's 7 equal the number of colours those modes start with;
        // Static's 3 equals the number of LEDs.
        uint8_t              count;
    } cases[] = {
        {"Breathing", {0x00, 0xA1, 0x00, 0xA1, 0x00, 0xA1}, {0, 0, 1, 1, 2, 2}, 2},
        {"Static", {0x00, 0x00, 0x00}, {0, 1, 2}, 3},
        {"Spectrum Cycle", {0x00, 0x00, 0x00}, {0, 1, 2}, 7},
    };
    for(const auto& c : cases)
    {
        SCOPED_TRACE(c.mode_name);
        std::unique_ptr<RGBController> d = Detect(CABLE);
        ASSERT_NE(d, nullptr);
        const int idx = ModeIndex(*d, c.mode_name);
        Act(*d, [&](RGBController& m) { SelectMode(m, idx); });
        const std::vector<FakeHid::Report> sent = FakeHid::Reports(PATH);
        std::vector<std::string>           modes;
        std::vector<uint8_t>               flags, leds, counts;
        for(const FakeHid::Report& r : sent)
        {
            if(r.kind != FakeHid::Report::Feature)
            {
                continue;
            }
            // Mode requests are collected separately, as bytes 1, 8 and 14 are compared for LED
            // requests alone. The order within each kind is checked, but not how the two kinds
            // interleave.
            if(r.bytes[6] == 0x81)
            {
                modes.push_back(Hex(r.bytes.data(), 10));
                continue;
            }
            flags.push_back(r.bytes[1]);
            leds.push_back(r.bytes[8]);
            counts.push_back(r.bytes[14]);
        }
        const std::string value = Hex({static_cast<uint8_t>(d->modes[idx].value)});
        EXPECT_EQ(modes, (std::vector<std::string>{"00 00 00 00 1d 02 81 01 00 " + value,
                                                   "00 00 00 00 1d 02 81 01 01 " + value,
                                                   "00 00 00 00 1d 02 81 01 02 " + value}));
        EXPECT_EQ(flags, c.flags);
        EXPECT_EQ(leds, c.leds);
        EXPECT_EQ(counts, std::vector<uint8_t>(c.leds.size(), c.count));
    }
}

TEST(EVGAMouseTest, StartsInTheStateTheMouseReports)
{
    // With no replies queued the start-up reads bring nothing, so the device shows the
    // controller's initial record: Static, brightness 255, speed 100 and white LEDs.
    std::unique_ptr<RGBController> silent = Detect(CABLE);
    ASSERT_NE(silent, nullptr);
    EXPECT_EQ(silent->modes[silent->active_mode].name, "Static");
    EXPECT_EQ(silent->modes[silent->active_mode].brightness, 255u);
    EXPECT_EQ(silent->modes[silent->active_mode].speed, 100u);
    EXPECT_EQ(silent->colors, std::vector<rgb_color>(3, 0xFFFFFF));
    EXPECT_EQ(silent->serial, "");
    EXPECT_EQ(silent->location, PATH);
    const std::vector<rgb_color> list_b = {0xFF0000, 0xFFFF00, 0x008000, 0x00FFFF, 0x0000FF, 0xFF00FF, 0xFFFFFF};
    const std::vector<rgb_color> start_colours[] = {{0}, {0x008000, 0x0000FF}, list_b, list_b, list_b};
    const ModeRow modes[] = {
        {"Static", 1, 0x230, 1, 1, 0, MODE_COLORS_PER_LED, 0, 0, 0, 100},    // speed read from the mouse
        {"Breathing", 2, 0x251, 2, 2, 0, MODE_COLORS_MODE_SPECIFIC, 0, 0, 100, 100},
        {"Spectrum Cycle", 3, 0x211, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 100, 100},
        {"Pulse", 4, 0x251, 2, 7, 0, MODE_COLORS_MODE_SPECIFIC, 0, 0, 100, 100},
        {"Trigger", 6, 0x250, 7, 7, 0, MODE_COLORS_MODE_SPECIFIC, 0, 0, 0, 0},
    };
    // The colours are checked here; the rows then take them as cleared.
    // The active mode ("Static") holds the state the mouse reported.
    std::vector<mode> table = silent->modes;
    // The loop indexes start_colours by mode, so the sizes must agree first.
    ASSERT_EQ(table.size(), std::size(start_colours));
    for(size_t i = 0; i < table.size(); i++)
    {
        SCOPED_TRACE(table[i].name);
        EXPECT_EQ(table[i].colors, start_colours[i]);
        EXPECT_EQ(table[i].brightness_min, 0u);
        EXPECT_EQ(table[i].brightness_max, 100u);
        table[i].colors.clear();
    }
    ExpectModeRows(table, modes);

    std::unique_ptr<RGBController> d = Detect(CABLE, [] {
        FakeHid::SetIndexedString(PATH, 2, L"X20-0042");
        // The queue follows the start-up requests for LEDs 2, 0, 1 and 2. This first reply sets
        // the mode, brightness, speed and mode colours. The next three supply one LED colour each,
        // and their mode 01 must not replace Breathing.
        Queue(State("02 32 40", "02 00 80 00 00 00 ff"));
        Queue(State("01 64 64", "01 01 02 03"));
        Queue(State("01 64 64", "01 04 05 06"));
        Queue(State("01 64 64", "01 07 08 09"));
    });
    ASSERT_NE(d, nullptr);
    const mode& m = d->modes[d->active_mode];
    EXPECT_EQ(m.name, "Breathing");
    EXPECT_EQ(m.brightness, 0x32u);
    EXPECT_EQ(m.speed, 0x40u);
    // Colour bytes arrive as red, green, blue while rgb_color has red lowest, so 00 00 ff becomes
    // 0xFF0000.
    EXPECT_EQ(m.colors, (std::vector<rgb_color>{0x008000, 0xFF0000}));
    EXPECT_EQ(d->colors,
              (std::vector<rgb_color>{ToRGBColor(1, 2, 3), ToRGBColor(4, 5, 6), ToRGBColor(7, 8, 9)}));
    EXPECT_EQ(d->serial, "X20-0042");
}

TEST_F(EVGAMouseDetectionTest, RegistrationsFindTheMouseAndReceiver)
{
    const HIDRegistration rows[] = {
        {"EVGA X20 Gaming Mouse", 0x3842, 0x2420, 2, 0xFFFF, 0x0000},
        {"EVGA X20 USB Receiver", 0x3842, 0x2402, 2, 0xFFFF, 0x0000},
    };
    // The fixture names both detectors, and the two rows are the registrations expected from them
    // together.
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));
    const std::vector<std::string> expected = AddHIDDevicesFor(rows, 10);
    RunPass();
    EXPECT_EQ(ControllerNames(), expected);
}
