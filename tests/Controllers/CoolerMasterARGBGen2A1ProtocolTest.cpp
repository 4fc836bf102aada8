/*
 * Checks the byte-level behaviour of CMARGBGen2A1Controller against a fake HID device: replies are
 * queued for expected requests, a controller method is called, and the recorded traffic is
 * compared with exact report strings. The tests build a controller on the fake handle, which
 * probes its ports in the constructor, and most then clear that traffic before acting. Realtime
 * mode adds a worker thread, so its tests move a fake clock by hand and wait until the thread has
 * written a frame or paused. Replies must be queued before the call that needs them, because a
 * request without one counts as refused.
 */
#include "Backstop.h"
#include "CMARGBGen2A1Script.h"
#include "CountingColors.h"
#include "FakeHidapi.h"
#include "HexBytes.h"
#include "HidTraffic.h"
#include "HidTrafficWaits.h"
#include "LogRecorder.h"
#include "PauseWatchClock.h"

#include "Controllers/CoolerMasterController/CMARGBGen2A1Controller/CMARGBGen2A1Controller.h"
#include "LogManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using namespace CMGen2A1Script;

namespace
{
// In these strings the bytes after the report ID 00 are the request, trailing zeros are dropped,
// and /65 is the full report length. That is why switching off, which is sent as 80 01 02 00,
// appears without its last byte.
const std::string SWITCH_ON  = "output 00 80 01 02 01 /65";
const std::string SWITCH_OFF = "output 00 80 01 02 /65";
// A blank frame takes three reports numbered 00, 01 and 82, the high bit marking the last. The
// first also carries the channel bytes ff ff and the LED count 3c, which is 60. Its colour bytes
// are all zero and so do not show.
const std::string BLANK_1    = "output 00 00 09 ff ff 3c /65";
const std::string BLANK_2    = "output 00 01 09 /65";
const std::string BLANK_3    = "output 00 82 09 /65";

// Holds one controller on one fake hub. Make may be called repeatedly within a test to start again
// from a new hub, while EnterRealtime brings the worker thread to a known pause so that later
// clock steps have exact results.
class CoolerMasterARGBGen2A1ProtocolTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The controller goes first because its destructor may still send the switch-off and
        // closes its handle, and both need the fake device in place.
        controller.reset();
        FakeHid::Reset();
    }

    // A hub whose ports answer as given; the probe traffic is cleared.
    void Make(const std::vector<Port>& ports, uint16_t pid = 0x0173)
    {
        controller.reset();
        FakeHid::Reset();
        FakeHid::AddDevice(Device(pid));
        AnswerPorts(ports);
        const FakeHid::VirtualDevice record = Device(pid);
    hid_device_info info = FakeHid::InfoOf(record);
        controller = std::make_unique<CMARGBGen2A1Controller>(hid_open_path(PATH.c_str()), &info, "Gen 2 A1");
        // Construction has already probed the ports, so reports and sleeps are cleared here.
        // Without this the exact traffic and sleep lists in the tests would begin with the probe.
        FakeHid::ClearReports();
        clock.ClearSleeps();
    }

    // Realtime entered with one channel of `colors`; the thread has sent its
    // first frame and waits for the next cycle.
    void EnterRealtime(std::vector<rgb_color> colors = {ToRGBColor(1, 2, 3)})
    {
        // Entering realtime sends the switch twice, and each request uses up one reply, hence the
        // same answer is queued two times.
        Answer("80 01 02 01", "80 01 03 01");
        Answer("80 01 02 01", "80 01 03 01");
        ASSERT_TRUE(controller->SetRealtimeColors({{0x01, 0x00, std::move(colors)}}));
        ASSERT_TRUE(controller->IsRealtimeActive());
        ASSERT_TRUE(WaitForFrames(1));
        // One channel takes three reports with a 2 ms gap each, so 6 ms of the 40 ms period are
        // used and 34 ms remain. Returning only once the thread is in that pause keeps a later
        // clock.Advance from racing with it.
        ASSERT_TRUE(clock.WaitForPause(34ms));
    }

    // Frames other than the blank ones of entering.
    static size_t FirstReports()
    {
        size_t n = 0;
        for(const std::string& line : HidTraffic(PATH))
        {
            // Counts a frame by its opening report, number 00 with command 09, so the two reports
            // that follow do not add to the total. With several channels each one would count
            // separately; the tests relying on this send a single channel.
            n += line.rfind("output 00 00 09", 0) == 0 && line != BLANK_1 ? 1 : 0;
        }
        return n;
    }

    // Polls in real time, since the worker is a real thread even though its clock is fake.
    // BACKSTOP bounds the wait, and false means the frames did not arrive in time.
    static bool WaitForFrames(size_t n)
    {
        auto give_up = std::chrono::steady_clock::now() + BACKSTOP;
        while(FirstReports() < n)
        {
            if(std::chrono::steady_clock::now() > give_up)
            {
                return false;
            }
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }

    // Declared before the controller so that it is destroyed after it: the worker thread must not
    // outlive the clock it waits on.
    PauseWatchClock                         clock;
    std::unique_ptr<CMARGBGen2A1Controller> controller;
};
}

TEST_F(CoolerMasterARGBGen2A1ProtocolTest, ReplyFraming)
{
    // Every case asks for the firmware version, which arrives low byte first: 34 12 reads as
    // 0x1234. Replies that do not match are passed over, but a matching one with a status other
    // than 03 ends the exchange, which leaves the good reply behind it unread.
    struct Case
    {
        const char*              what;
        std::vector<std::string> replies;
        std::string              version;
        size_t                   left;    // replies not taken
    } cases[] = {
        {"with the leading 0x00", {"00 80 b4 03 34 12"}, "0x1234", 0},
        {"without it", {"80 b4 03 34 12"}, "0x1234", 0},
        {"another page, then the reply", {"81 b4 03 99 99", "80 b4 03 34 12"}, "0x1234", 0},
        {"another command, then the reply", {"80 b5 03 99 99", "00 80 b5 03 99 99", "80 b4 03 01 00"}, "0x0001", 0},
        {"too short, then the reply", {"80 b4", "80 b4 03 cd ab"}, "0xABCD", 0},
        {"a bad status ends the exchange at once", {"80 b4 01 34 12", "80 b4 03 34 12"}, "", 1},
        {"no reply", {}, "", 0},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Make({});
        for(const std::string& r : c.replies)
        {
            Answer("80 b4 01", r);
        }
        EXPECT_EQ(controller->GetFirmwareVersion(), c.version);
        EXPECT_EQ(FakeHid::PendingReplies(PATH), c.left);
        EXPECT_EQ(HidTraffic(PATH), (std::vector<std::string>{"output 00 80 b4 01 /65"}));
    }

    // A reply that echoes another port is skipped.
    Make({});
    // Port index 0 is number 1 on the wire. The first reply names port 2 and must be ignored; the
    // second names port 1 and gives mode 1. Starting from 0xFF makes an unwritten result visible.
    Answer("80 0b 01 01", "80 0b 03 02 00");
    Answer("80 0b 01 01", "80 0b 03 01 01");
    uint8_t mode = 0xFF;
    EXPECT_TRUE(controller->GetPortMode(0, mode));
    EXPECT_EQ(mode, 1);
}

namespace
{
// Every call moves the clock on by 10 ms: a stream of foreign reports runs into the deadline.
class TickingClock : public ManualClock
{
public:
    // Time has to move by itself here, because the read loop runs on the test's own thread and
    // nothing else could advance the clock while it skips reports.
    Clock::time_point Now() override
    {
        Advance(10ms);
        return ManualClock::Now();
    }
};
}

TEST(CoolerMasterARGBGen2A1DeadlineTest, ForeignReportsAreSkippedUntilTheDeadline)
{
    TickingClock ticking;
    FakeHid::Reset();
    FakeHid::AddDevice(Device());
    const FakeHid::VirtualDevice record = Device();
    hid_device_info info = FakeHid::InfoOf(record);
    CMARGBGen2A1Controller controller(hid_open_path(PATH.c_str()), &info, "Gen 2 A1");
    FakeHid::ClearReports();
    // These answers carry command b5 where b4 was asked, so none can end the exchange. There are
    // more of them than the deadline leaves time for, which proves that time, not an empty queue,
    // stops the loop.
    for(int i = 0; i < 40; i++)
    {
        Answer("80 b4 01", "80 b5 03 00 00");
    }
    EXPECT_EQ(controller.GetFirmwareVersion(), "");
    std::vector<int> timeouts = ReadTimeouts(PATH);
    ASSERT_GT(timeouts.size(), 3u);
    EXPECT_EQ(timeouts[0], 1);    // the flush
    // The first real read may wait up to 150 ms, and later ones get just what is left, down to 20
    // ms or less. A fresh timeout for each foreign report would let a busy device hold the call
    // indefinitely.
    EXPECT_LE(timeouts[1], 150);
    EXPECT_GT(timeouts[1], 100);
    EXPECT_LE(timeouts.back(), 20);
    // More than 20 of the 40 replies must remain, so at most 19 were read before the deadline.
    EXPECT_GT(FakeHid::PendingReplies(PATH), 20u);
    FakeHid::Reset();
}

TEST_F(CoolerMasterARGBGen2A1ProtocolTest, OutOfRangeRequestsSendNothing)
{
    // Port arguments are zero-based, so on the one-port Mini index 1 is already out of range. The
    // remaining cases pass a bad mode, flag, speed or count on a valid port. All must fail before
    // anything is written, as the empty traffic confirms.
    Make({{.mode = 0, .gen2 = {{1, 24}}}}, CMARGBGen2A1Controller::MINI_PID);
    EXPECT_EQ(controller->GetPortCount(), 1u);
    CMARGBGen2A1OverlayTable table{};
    uint8_t                  mode = 0;
    struct Case
    {
        const char*           what;
        std::function<bool()> call;
    } cases[] = {
        {"mode of Mini port 2", [&] { return controller->GetPortMode(1, mode); }},
        {"refresh of Mini port 3", [&] { return controller->RefreshPort(2); }},
        {"switch of Mini port 2", [&] { return controller->SetPortMode(1, 1); }},
        {"port mode 2", [&] { return controller->SetPortMode(0, 2); }},
        {"overlay table of Mini port 2", [&] { return controller->ReadOverlayTable(1, table); }},
        {"overlay table write to Mini port 3", [&] { return controller->WriteOverlayTable(2, table); }},
        {"Gen1 size on Mini port 2", [&] { return controller->SetGen1Size(1, 1, 30); }},
        {"Gen1 size on a Gen2 port", [&] { return controller->SetGen1Size(0, 1, 30); }},
        {"multilayer flag 2", [&] { return controller->SetMultilayer(2); }},
        {"speed 256", [&] { return controller->SetChannelEffect(1, 1, 1, 256, 255, 0, false); }},
        {"61 custom colours read", [&] {
             std::vector<rgb_color> colors;
             return controller->ReadCustomColors(1, 1, 61, colors);
         }},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(c.call());
    }
    EXPECT_TRUE(HidTraffic(PATH).empty());

    // Gen1 sizes whose product passes 60.
    Make({{.mode = 1, .gen1_leds = 30}});
    // 7 x 9 is 63 and 1 x 61 is 61, both above 60. A zero factor is refused as well, although its
    // product is small. 2 x 30 is exactly 60 and goes out as 02 1e.
    EXPECT_FALSE(controller->SetGen1Size(0, 7, 9));
    EXPECT_FALSE(controller->SetGen1Size(0, 0, 30));
    EXPECT_FALSE(controller->SetGen1Size(0, 1, 61));
    EXPECT_TRUE(HidTraffic(PATH).empty());
    Accept("80 06 02 01 02 1e");
    EXPECT_TRUE(controller->SetGen1Size(0, 2, 30));
    EXPECT_EQ(HidTraffic(PATH), (std::vector<std::string>{"output 00 80 06 02 01 02 1e /65"}));
}

TEST_F(CoolerMasterARGBGen2A1ProtocolTest, PortDiscovery)
{
    // The Mini probes port 0 only.
    FakeHid::Reset();
    FakeHid::AddDevice(Device(CMARGBGen2A1Controller::MINI_PID));
    AnswerPorts({{.mode = 1, .gen1_leds = 30}});
    const FakeHid::VirtualDevice record = Device(CMARGBGen2A1Controller::MINI_PID);
    hid_device_info info = FakeHid::InfoOf(record);
    controller = std::make_unique<CMARGBGen2A1Controller>(hid_open_path(PATH.c_str()), &info, "Mini");
    // A Gen1 port needs two requests, its mode (0b) and then its size (06). No request for port 2
    // or 3 follows on the Mini.
    EXPECT_EQ(HidTraffic(PATH), (std::vector<std::string>{"output 00 80 0b 01 01 /65", "output 00 80 06 01 01 /65"}));
    EXPECT_EQ(controller->GetPort(0).gen1_led_count, 30);
    EXPECT_EQ(controller->GetPort(0).gen1_a, 2);

    // Port 1: a mode byte of 2; port 2: seven devices reported, five read, (3, 0) dropped; port 3 silent.
    Make({});
    AnswerPorts({{.mode = 2}});
    Answer("80 0b 01 02", "80 0b 03 02 00");
    // The pairs after the count 07 are a subport byte and an LED count: 01 18 is 24 LEDs on 1, 02
    // 08 is 8 on 2. Reading stops after the fifth pair, 08 05, and the pair with zero LEDs is left
    // out, so four devices remain.
    Answer("80 07 01 02", "80 07 03 02 07 01 18 02 08 03 00 04 10 08 05 10 06 20 07");
    EXPECT_FALSE(controller->RefreshPort(2));
    // Succeeds although port 3 stays silent, while RefreshPort on that port alone reports failure.
    EXPECT_TRUE(controller->RefreshPorts());
    const CMARGBGen2A1Port& p1 = controller->GetPort(0);
    // An unsupported mode byte is kept in the record, but the port is not treated as present. A
    // port that never answered shows 0xFF instead, so the two cases can be told apart.
    EXPECT_EQ(p1.present, 0);
    EXPECT_EQ(p1.mode, 2);
    EXPECT_EQ(p1.port_mask, 1);
    const CMARGBGen2A1Port& p2 = controller->GetPort(1);
    EXPECT_EQ(p2.present, 1);
    using Pairs = std::vector<std::pair<uint8_t, uint8_t>>;
    EXPECT_EQ(p2.gen2_devices, (Pairs{{1, 24}, {2, 8}, {4, 16}, {8, 5}}));
    EXPECT_EQ(controller->GetPort(2).present, 0);
    EXPECT_EQ(controller->GetPort(2).mode, 0xFF);
    // Past the port count: the all-zero record.
    EXPECT_EQ(controller->GetPort(3).mode, 0);
    EXPECT_EQ(controller->GetPort(3).port_mask, 0);

    // A switch to Gen2 reads the device list until two reads 50 ms apart agree.
    FakeHid::ClearReports();
    clock.ClearSleeps();
    Accept("80 0b 02 02 00");
    Answer("80 b2 02 02 00", "80 b2 03 02");
    // The lists come back with one device, then two, then the same two, so the third read is the
    // first to agree with its predecessor. The empty list queued last would replace the result if
    // a fourth read were made.
    Answer("80 07 01 02", "80 07 03 02 01 01 18");
    AnswerAgain("80 07 01 02", "80 07 03 02 02 01 18 02 08");
    AnswerAgain("80 07 01 02", "80 07 03 02 02 01 18 02 08");
    AnswerAgain("80 07 01 02", "80 07 03 02 00");
    ASSERT_TRUE(controller->SetPortMode(1, 0));
    EXPECT_EQ(HidTraffic(PATH), (std::vector<std::string>{"output 00 80 0b 02 02 /65", "output 00 80 b2 02 02 /65",
                                                          "output 00 80 07 01 02 /65", "output 00 80 07 01 02 /65",
                                                          "output 00 80 07 01 02 /65"}));
    EXPECT_EQ(controller->GetPort(1).gen2_devices, (Pairs{{1, 24}, {2, 8}}));
    EXPECT_EQ(clock.Sleeps(), (std::vector<Clock::duration>{4ms, 3ms, 3ms, 50ms, 50ms, 1ms}));

    // A refused switch leaves the record as it was.
    FakeHid::ClearReports();
    // No reply is queued for this switch, so it fails. The stored mode and devices must then still
    // describe the Gen2 state the hub was last known to be in.
    EXPECT_FALSE(controller->SetPortMode(1, 1));
    EXPECT_EQ(controller->GetPort(1).mode, 0);
    EXPECT_EQ(controller->GetPort(1).gen2_devices.size(), 2u);
}

TEST_F(CoolerMasterARGBGen2A1ProtocolTest, CustomColoursArePaged)
{
    Make({});
    // 60 colours: four pages of 59, 59, 59 and 3 bytes; colour j is (j, j + 100, 255 - j).
    std::vector<uint8_t> bytes;
    for(int j = 0; j < 60; j++)
    {
        bytes.insert(bytes.end(), {static_cast<uint8_t>(j), static_cast<uint8_t>(j + 100), static_cast<uint8_t>(255 - j)});
    }
    // A page is 64 bytes: five of header and 59 of colour data. Sixty colours are 180 bytes, or 3
    // x 59 + 3, so the fourth page holds one colour and is the only one the 0xEE padding below
    // affects.
    for(size_t page = 0; page < 4; page++)
    {
        std::vector<uint8_t> reply = {static_cast<uint8_t>(0x80 + page), 0x08, 0x03, 0x01, 0x02};
        size_t               from  = page * 59;
        reply.insert(reply.end(), bytes.begin() + static_cast<long>(from),
                     bytes.begin() + static_cast<long>(std::min<size_t>(from + 59, bytes.size())));
        reply.resize(64, 0xEE);    // what lies past the colours is not taken
        Answer(Hex(std::vector<uint8_t>{static_cast<uint8_t>(0x80 + page)}) + " 08 01 01 02", Hex(reply));
    }
    std::vector<rgb_color> colors;
    ASSERT_TRUE(controller->ReadCustomColors(0x01, 0x02, 60, colors));
    ASSERT_EQ(colors.size(), 60u);
    EXPECT_EQ(colors[0], ToRGBColor(0, 100, 255));
    // Colour 19 occupies bytes 57 to 59. The first two end page 0 and the third opens page 1, so
    // pages must be joined before they are cut into colours.
    EXPECT_EQ(colors[19], ToRGBColor(19, 119, 236));    // straddles pages 0 and 1
    EXPECT_EQ(colors[59], ToRGBColor(59, 159, 196));
    EXPECT_EQ(HidTraffic(PATH), (std::vector<std::string>{"output 00 80 08 01 01 02 /65", "output 00 81 08 01 01 02 /65",
                                                          "output 00 82 08 01 01 02 /65", "output 00 83 08 01 01 02 /65"}));

    // A reply for another channel fails the read with nothing kept.
    FakeHid::ClearReports();
    // The reply names channel 01 04 where 01 02 was asked. The vector still holds 60 colours from
    // the read before, so the empty check also shows that old contents are dropped on failure.
    Answer("80 08 01 01 02", "80 08 03 01 04 11 22 33");
    EXPECT_FALSE(controller->ReadCustomColors(0x01, 0x02, 1, colors));
    EXPECT_TRUE(colors.empty());

    // None asked: no traffic.
    FakeHid::ClearReports();
    EXPECT_TRUE(controller->ReadCustomColors(0x01, 0x02, 0, colors));
    EXPECT_TRUE(HidTraffic(PATH).empty());

    // Writes: 19 colours fit the last page 0x80; 20 take 0x00 and 0x81, a colour across the two.
    auto write = [&](size_t n) {
        FakeHid::ClearReports();
        std::vector<rgb_color> c = CountingColors(n);
        // Page numbers in a write carry the high bit on the last page: 80 alone, or 00 followed by
        // 81. The acknowledgement starts with 80 whichever page was sent. Replies are queued for
        // both sizes, as 19 colours need 57 bytes and 20 need 60, one more than a page holds.
        Answer("00 08 02 04 01", "00 80 08 03 04 01");
        Answer("80 08 02 04 01", "80 08 03 04 01");
        Answer("81 08 02 04 01", "80 08 03 04 01");
        EXPECT_TRUE(controller->WriteCustomColors(0x04, 0x01, c));
        return HidTraffic(PATH);
    };
    EXPECT_EQ(write(19), (std::vector<std::string>{"output 00 80 08 02 04 01" + CountingBytes(1, 57) + " /65"}));
    EXPECT_EQ(write(20), (std::vector<std::string>{"output 00 00 08 02 04 01" + CountingBytes(1, 59) + " /65",
                                                   "output 00 81 08 02 04 01 3c /65"}));
    // 75 colours upload the first 60.
    FakeHid::ClearReports();
    // Three full pages carry 177 bytes and page 83 the last three, b2 b3 b4, which are 178 to 180.
    // Anything from colour 61 on would continue with b5.
    for(const char* page : {"00", "01", "02", "83"})
    {
        Answer(std::string(page) + " 08 02 01 00", "80 08 03 01 00");
    }
    EXPECT_TRUE(controller->WriteCustomColors(0x01, 0x00, CountingColors(75)));
    EXPECT_EQ(HidTraffic(PATH), (std::vector<std::string>{"output 00 00 08 02 01 00" + CountingBytes(1, 59) + " /65",
                                                          "output 00 01 08 02 01 00" + CountingBytes(60, 59) + " /65",
                                                          "output 00 02 08 02 01 00" + CountingBytes(119, 59) + " /65",
                                                          "output 00 83 08 02 01 00 b2 b3 b4 /65"}));

    // An unanswered page ends the transfer.
    FakeHid::ClearReports();
    EXPECT_FALSE(controller->WriteCustomColors(0x01, 0x00, std::vector<rgb_color>(60, 0x010203)));
    EXPECT_EQ(HidTraffic(PATH).size(), 1u);
}

TEST_F(CoolerMasterARGBGen2A1ProtocolTest, EnteringRealtime)
{
    Make({});
    // Colour 59 (b2 b3 b4) is the last a frame carries.
    std::vector<rgb_color> colors = CountingColors(75);
    Answer("80 01 02 01", "80 01 03 01");
    Answer("80 01 02 01", "80 01 03 01");
    // The first item has a zero mask and addresses no channel. It is included to show that such an
    // item is skipped without stopping the one after it.
    ASSERT_TRUE(controller->SetRealtimeColors({{0x00, 0x01, colors}, {0x02, 0x04, colors}}));

    std::vector<std::string> blank = {BLANK_1, BLANK_2, BLANK_3};
    std::vector<std::string> expected = {SWITCH_ON};
    for(int i = 0; i < 7; i++)
    {
        // The second switch belongs after two of the seven blank frames, so the expected list is
        // switch, 2 frames, switch, 5 frames.
        if(i == 2)
        {
            expected.push_back(SWITCH_ON);
        }
        expected.insert(expected.end(), blank.begin(), blank.end());
    }
    std::vector<std::string> traffic = HidTraffic(PATH);
    // The worker may already have sent part of its first frame when the traffic is read, so only
    // the leading part is compared. The same holds for the sleeps below.
    ASSERT_GE(traffic.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(traffic.begin(), traffic.begin() + static_cast<long>(expected.size())), expected);

    // Twenty-one 2 ms report gaps, then the rest of 104 ms after the second switch (12 ms in).
    std::vector<Clock::duration> sleeps = clock.Sleeps();
    ASSERT_GE(sleeps.size(), 22u);
    EXPECT_EQ(std::vector<Clock::duration>(sleeps.begin(), sleeps.begin() + 21), std::vector<Clock::duration>(21, 2ms));
    // Five blank frames follow the second switch, 15 reports at 2 ms or 30 ms, and 104 - 30 leaves
    // 74 ms.
    EXPECT_EQ(sleeps[21], 74ms);

    // The thread's frame: the item with mask 0 is skipped, the other carries 60 colours.
    ASSERT_TRUE(WaitForTraffic(PATH, "output 00 82 09" + CountingBytes(122, 59) + " /65", 1));
    traffic = HidTraffic(PATH);
    // Exactly three further reports are allowed; a frame for the zero-mask item would make it
    // more.
    ASSERT_EQ(traffic.size(), expected.size() + 3);
    EXPECT_EQ(traffic[expected.size()], "output 00 00 09 02 04 3c" + CountingBytes(1, 59) + " /65");
    EXPECT_EQ(traffic[expected.size() + 1], "output 00 01 09" + CountingBytes(60, 62) + " /65");

    // A refused switch leaves realtime off and sends no frame.
    Make({});
    EXPECT_FALSE(controller->SetRealtimeColors({{0x01, 0x00, colors}}));
    EXPECT_FALSE(controller->IsRealtimeActive());
    EXPECT_EQ(HidTraffic(PATH), (std::vector<std::string>{SWITCH_ON}));
}

TEST_F(CoolerMasterARGBGen2A1ProtocolTest, FramesEveryFortyMilliseconds)
{
    Make({});
    LogRecorder log;
    // First cycle at once: 6 ms of report gaps, then a wait for the rest of the period.
    EnterRealtime();
    EXPECT_EQ(FirstReports(), 1u);
    // One millisecond short of the 34 ms pause. The brief real sleep gives the thread a chance to
    // send too early, and the next 1 ms must then release the frame.
    clock.Advance(33ms);
    std::this_thread::sleep_for(5ms);
    EXPECT_EQ(FirstReports(), 1u);
    clock.Advance(1ms);
    ASSERT_TRUE(WaitForFrames(2));
    ASSERT_TRUE(clock.WaitForPause(34ms));

    // New colours reach the next cycle without a new switch.
    ASSERT_TRUE(controller->SetRealtimeColors({{0x01, 0x00, {ToRGBColor(9, 8, 7)}}}));
    clock.Advance(34ms);
    ASSERT_TRUE(WaitForTraffic(PATH, "output 00 00 09 01 00 3c 09 08 07 /65", 1));
    ASSERT_TRUE(clock.WaitForPause(34ms));
    EXPECT_EQ(CountTraffic(PATH, SWITCH_ON), 2u);    // those of entering

    // More than a period late: the next cycle comes a whole period after the late one.
    clock.Advance(200ms);
    ASSERT_TRUE(WaitForFrames(4));
    ASSERT_TRUE(clock.WaitForPause(40ms));
    // Three frames had gone out before the jump. Although 200 ms spans five periods, only one is
    // sent: missed cycles are not caught up, which would flood the device with reports.
    EXPECT_EQ(FirstReports(), 4u);

    // A failed write is logged and the rhythm kept.
    FakeHid::FailNext(PATH, FakeHid::Report::Write);
    clock.Advance(40ms);
    ASSERT_TRUE(clock.WaitForPause(40ms));
    EXPECT_TRUE(log.Has(LL_INFO, "[CMARGBGen2A1] realtime cycle write failed"));
    clock.Advance(40ms);
    // The count of six includes the attempt that failed. A write error therefore costs one cycle
    // but does not end the thread.
    ASSERT_TRUE(WaitForFrames(6));
}

TEST_F(CoolerMasterARGBGen2A1ProtocolTest, LeavingRealtime)
{
    // Inactive: nothing sent.
    Make({});
    EXPECT_TRUE(controller->LeaveRealtime());
    EXPECT_TRUE(HidTraffic(PATH).empty());

    // Two refused switches 10 ms apart: still marked active, the thread stopped.
    EnterRealtime();
    FakeHid::ClearReports();
    clock.ClearSleeps();
    // Neither attempt has a reply queued. The controller stays marked active because the hardware
    // may still be in realtime, so a later call can try the switch-off again.
    EXPECT_FALSE(controller->LeaveRealtime());
    EXPECT_TRUE(controller->IsRealtimeActive());
    EXPECT_EQ(HidTraffic(PATH), (std::vector<std::string>{SWITCH_OFF, SWITCH_OFF}));
    EXPECT_EQ(clock.Sleeps(), (std::vector<Clock::duration>{10ms, 10ms}));
    // Five periods pass without a frame, which shows that the thread is stopped even though the
    // active flag is still set.
    clock.Advance(200ms);
    std::this_thread::sleep_for(5ms);
    EXPECT_EQ(HidTraffic(PATH).size(), 2u);

    // Colours again: the thread restarts without a new switch.
    ASSERT_TRUE(controller->SetRealtimeColors({{0x01, 0x00, {ToRGBColor(1, 2, 3)}}}));
    ASSERT_TRUE(WaitForFrames(1));
    EXPECT_EQ(CountTraffic(PATH, SWITCH_ON), 0u);

    // The second attempt is taken.
    Answer("80 01 02 00", "80 01 03 00");
    FakeHid::ClearReports();
    EXPECT_TRUE(controller->LeaveRealtime());
    EXPECT_FALSE(controller->IsRealtimeActive());
}

TEST_F(CoolerMasterARGBGen2A1ProtocolTest, LightingChangesLeaveRealtimeFirst)
{
    CMARGBGen2A1OverlayTable table{};
    struct Case
    {
        const char*                               what;
        std::function<bool(CMARGBGen2A1Controller&)> call;
        std::string                               request;
    } cases[] = {
        {"effect", [](auto& c) { return c.SetChannelEffect(0xFF, 0xFF, 1, 2, 255, 0xFF, false); }, "output 00 80 03 02 ff ff 01 02 ff ff /65"},
        {"multilayer", [](auto& c) { return c.SetMultilayer(1); }, "output 00 80 c0 02 01 /65"},
        {"overlay", [](auto& c) { return c.SetOverlay(1, 50); }, "output 00 80 11 02 01 32 /65"},
        {"overlay table", [&](auto& c) { return c.WriteOverlayTable(0, table); }, "output 00 80 10 02 01 /65"},
        {"custom colours", [](auto& c) { return c.WriteCustomColors(1, 0, {0x0000FF}); }, "output 00 80 08 02 01 00 ff /65"},
        {"Gen1 size", [](auto& c) { return c.SetGen1Size(0, 2, 30); }, "output 00 80 06 02 01 02 1e /65"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Make({{.mode = 1, .gen1_leds = 30}});
        EnterRealtime();
        FakeHid::ClearReports();
        Answer("80 01 02 00", "80 01 03 00");
        // The false result comes from the unanswered request and not from leaving realtime, which
        // succeeded. The exact traffic below also fixes the order: switch-off first, then the
        // request.
        EXPECT_FALSE(c.call(*controller));    // the request itself goes unanswered
        EXPECT_FALSE(controller->IsRealtimeActive());
        EXPECT_EQ(HidTraffic(PATH), (std::vector<std::string>{SWITCH_OFF, c.request}));
    }

    // While the controller does not answer the switch-off, nothing else goes out.
    Make({});
    EnterRealtime();
    FakeHid::ClearReports();
    // The effect is given up after two unanswered switch-offs, and its own request never appears
    // in the traffic. The caller sees the same false as for a refused effect.
    EXPECT_FALSE(controller->SetChannelEffect(0xFF, 0xFF, 1, 2, 255, 0xFF, false));
    EXPECT_EQ(HidTraffic(PATH), (std::vector<std::string>{SWITCH_OFF, SWITCH_OFF}));
}

TEST_F(CoolerMasterARGBGen2A1ProtocolTest, DestructorLeavesRealtimeAndStopsTheThread)
{
    Make({});
    EnterRealtime();
    FakeHid::ClearReports();
    Answer("80 01 02 00", "80 01 03 00");
    // Destruction has to leave realtime, end the thread and close the handle. One switch-off is
    // enough here because the first is acknowledged, and the clock step afterwards would expose a
    // thread still sending frames.
    controller.reset();
    EXPECT_EQ(HidTraffic(PATH), (std::vector<std::string>{SWITCH_OFF}));
    EXPECT_EQ(FakeHid::OpenHandles(PATH), 0);
    clock.Advance(100ms);
    std::this_thread::sleep_for(5ms);
    EXPECT_EQ(HidTraffic(PATH).size(), 1u);
}
