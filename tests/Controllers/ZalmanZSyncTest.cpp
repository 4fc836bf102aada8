/*
 * Runs the hub's detection and controller code against a scripted HID device and compares the
 * logged reports, written as hex text, with exact expected lines. Four tests share a fixture that
 * detects the hub, lets the background thread send its first commit and then clears the log, so
 * that what follows belongs to the test. The other three build the device themselves because they
 * need chosen replies, timed reads or another clock. Time is simulated throughout, so whether a
 * keep-alive commit falls due depends on the test clock and not on how long the test really takes.
 */
#include "AdapterHelpers.h"
#include "DeviceIdle.h"
#include "FakeHidapi.h"
#include "HIDFamilyTraffic.h"
#include "HexBytes.h"
#include "HidTraffic.h"
#include "HidTrafficWaits.h"
#include "ModeRows.h"
#include "PauseWatchClock.h"

#include "Controllers/ZalmanZSyncController/ZalmanZSyncControllerDetect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace
{
const char*       PATH   = "/dev/hidraw5";
// Ends each header's sequence and is also what the keep-alive thread sends by itself, so counting
// these lines shows whether the thread added one. The log text drops trailing zero bytes; /65 is
// the full report length.
const std::string COMMIT = "output 00 33 ff /65";
const rgb_color   COLOR  = ToRGBColor(0x11, 0x22, 0x33);

FakeHid::VirtualDevice Hub()
{
    FakeHid::VirtualDevice v{PATH, 0x1C57, 0x7ED0};
    v.serial_number = L"ZS-0815";
    return v;
}

const FakeHid::VirtualDevice HUB = Hub();

std::unique_ptr<RGBController> Detect()
{
    return DetectOnFake(DetectZalmanZSyncControllers, Hub(), "Zalman Z Sync");
}

// The reports that start with `prefix` (hex, after "output ").
std::vector<std::string> Lines(const std::string& prefix)
{
    std::vector<std::string> out;
    for(const std::string& line : HidTraffic(PATH))
    {
        // Searching from position 0 only makes this a "starts with" test. Lines("00 3") therefore
        // takes in the 38, 32 and 33 reports, while Lines("00 38") keeps the channel types alone.
        if(line.rfind("output " + prefix, 0) == 0)
        {
            out.push_back(line);
        }
    }
    return out;
}

// A hub whose keep-alive thread has sent its first commit and waits; the
// clock moves only when a test says so.
class ZalmanZSyncTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dev = Detect();
        ASSERT_NE(dev, nullptr);
        // Both waits must come before the clear. Without them the thread's first commit could
        // arrive after ClearReports() and show up as an extra line in the traffic a test compares.
        ASSERT_TRUE(WaitForTraffic(PATH, COMMIT, 1));
        ASSERT_TRUE(clock.WaitForPause(1s));
        FakeHid::ClearReports();
    }

    void TearDown() override
    {
        // The device goes first because its keep-alive thread uses the fake hub until the
        // controller is destroyed.
        dev.reset();
        FakeHid::Reset();
    }

    int Mode(const char* name)
    {
        int idx = ModeIndex(*dev, name);
        // EXPECT is used because ASSERT macros need a function returning void. A name that is not
        // found is reported but the negative index is still returned.
        EXPECT_GE(idx, 0) << name;
        return idx;
    }

    // The per-zone copy of a device mode (the copies leave out Direct).
    mode& ZoneMode(uint32_t zone_idx, const char* name)
    {
        // Direct is device mode 0 and has no copy here, so each effect sits one place lower:
        // "Static" is device mode 5 and zone mode 4. The name must be that of an effect, not
        // Direct.
        return dev->zones[zone_idx].modes[static_cast<size_t>(Mode(name) - 1)];
    }

    // Declared before dev, so it is destroyed after it and outlives the thread that waits on it.
    PauseWatchClock                clock;
    std::unique_ptr<RGBController> dev;
};
}

TEST_F(ZalmanZSyncTest, IdentityZonesAndModes)
{
    EXPECT_EQ(dev->GetName(), "Zalman Z Sync");
    EXPECT_EQ(dev->GetVendor(), "Zalman");
    EXPECT_EQ(dev->GetDescription(), "Zalman Z Sync Device");
    EXPECT_EQ(dev->GetDeviceType(), DEVICE_TYPE_LEDSTRIP);
    EXPECT_EQ(dev->GetLocation(), "HID: /dev/hidraw5");
    EXPECT_EQ(dev->GetSerial(), "ZS-0815");
    EXPECT_EQ(dev->GetVersion(), "");    // the fake hub did not answer
    ASSERT_EQ(dev->zones.size(), 8u);
    for(size_t i = 0; i < 8; i++)
    {
        const zone& z = dev->zones[i];
        EXPECT_EQ(z.name, "Addressable RGB Header " + std::to_string(i + 1));
        EXPECT_EQ(z.leds_count, 0u);
        EXPECT_EQ(z.leds_max, 40u);
        EXPECT_EQ(z.flags, 0x3Eu);
        // Fatal, because the next two lines index this list up to entry 10.
        ASSERT_EQ(z.modes.size(), 11u);
        EXPECT_EQ(z.modes[0].name, "Rainbow Wave");
        EXPECT_EQ(z.modes[10].name, "Rainbow");
    }
    EXPECT_TRUE(dev->leds.empty());
    // Speed runs from 2 (slow) down to 0.
    const ModeRow modes[] = {
        {"Direct", 0xFFFF, 0x420, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Rainbow Wave", 0, 0x03, 0, 0, 0, MODE_COLORS_NONE, MODE_DIRECTION_RIGHT, 2, 0, 1},
        {"Color Shift", 1, 0xC1, 2, 2, 2, MODE_COLORS_MODE_SPECIFIC, 0, 2, 0, 1},
        {"Color Pulse", 2, 0xC1, 2, 2, 2, MODE_COLORS_MODE_SPECIFIC, 0, 2, 0, 1},
        {"Color Wave", 3, 0xC3, 2, 2, 2, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_RIGHT, 2, 0, 1},
        {"Static", 4, 0x40, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 0, 0},
        {"Temperature", 5, 0x40, 3, 3, 3, MODE_COLORS_MODE_SPECIFIC, 0, 0, 0, 0},
        {"Visor", 6, 0xC1, 2, 2, 2, MODE_COLORS_MODE_SPECIFIC, 0, 2, 0, 1},
        {"Marquee", 7, 0xC3, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_RIGHT, 2, 0, 1},
        {"Blink", 8, 0xC1, 2, 2, 2, MODE_COLORS_MODE_SPECIFIC, 0, 2, 0, 1},
        {"Sequential", 9, 0xC3, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_RIGHT, 2, 0, 1},
        {"Rainbow", 10, 0x01, 0, 0, 0, MODE_COLORS_NONE, 0, 2, 0, 1},
    };
    // A fatal failure inside a helper only leaves the helper; this wrapper makes it end the test
    // as well.
    ASSERT_NO_FATAL_FAILURE(ExpectModeRows(dev->modes, modes));
    ExpectModeBrightness(dev->modes, std::vector<BrightnessRow>(12, {0, 0, 0}));
    // Each header carries its own copy of every effect.
    for(const zone& z : dev->zones)
    {
        // Dropping the first row removes Direct, which leaves the 11 effects that each header
        // holds.
        ExpectModeRows(z.modes, std::span<const ModeRow>(modes).subspan(1));
    }
    EXPECT_EQ(dev->active_mode, 0);

    // Zone index 2 is the header named 3. The other headers are still empty, so its 30 LEDs are
    // the device's whole LED list and start at index 0.
    dev->ResizeZone(2, 30);
    ASSERT_EQ(dev->leds.size(), 30u);
    EXPECT_EQ(dev->GetLEDName(0), "Addressable RGB Header 3, LED 1");
    EXPECT_EQ(dev->GetLEDName(29), "Addressable RGB Header 3, LED 30");
    // A size above leds_max is cut to it: 100 becomes 40.
    dev->ResizeZone(0, 100);
    EXPECT_EQ(dev->zones[0].leds_count, 40u);
    // Resizing keeps each header's own effects.
    EXPECT_EQ(dev->zones[0].modes.size(), 11u);
}

TEST(ZalmanZSyncFirmwareTest, VersionFromTheReply)
{
    // The version is byte 2, then the high and low half of byte 3: 0x01 and 0x72 give 1.7.2. Below
    // 0x70 the reply's digits are not used, so 0x03 and 0x6F give the fixed text 0.7.1.
    struct Case
    {
        const char*          what;
        std::vector<uint8_t> reply;    // empty: no answer
        std::string          version;
    } cases[] = {
        {"old firmware reports below 0x70", {0x00, 0x02, 0x03, 0x6F}, "0.7.1"},
        {"byte 2, then the halves of byte 3", {0x00, 0x02, 0x01, 0x72}, "1.7.2"},
        {"0x70 with byte 2 of 0", {0x00, 0x02, 0x00, 0x70}, "0.7.0"},
        {"a reply too short to hold a version", {0x00, 0x02, 0x01}, ""},
        {"no reply", {}, ""},
    };
    ManualClock clock;
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FakeHid::Reset();
        FakeHid::AddDevice(Hub());
        if(!c.reply.empty())
        {
            FakeHid::QueueReplyAfter(PATH, FakeHid::Report::Read, {0x00, 0x02}, c.reply);
        }
        hid_device_info                info = FakeHid::InfoOf(HUB);
        // Local to the loop body, so the device and its thread are gone before the next round
        // resets the fake.
        std::unique_ptr<RGBController> dev  = TakeSingleAdapter(DetectZalmanZSyncControllers(&info, "Zalman Z Sync"));
        ASSERT_NE(dev, nullptr);
        EXPECT_EQ(dev->GetVersion(), c.version);
        // Only the first line is checked, because the keep-alive thread may already have added its
        // commit behind the query.
        EXPECT_EQ(HidTraffic(PATH).front(), "output 00 02 /65");
    }
    FakeHid::Reset();
    FakeHid::AddDevice(Hub());
    // With the open failing, detection has to return an empty list and no half-built device.
    FakeHid::FailOpen(PATH);
    hid_device_info info = FakeHid::InfoOf(HUB);
    EXPECT_TRUE(DetectZalmanZSyncControllers(&info, "Zalman Z Sync").empty());
    FakeHid::Reset();
}

TEST_F(ZalmanZSyncTest, DirectColourPlanes)
{
    // Empty headers: each gets its channel type and a commit.
    dev->UpdateLEDs();
    // UpdateLEDs() needs this wait before its traffic can be compared. UpdateZoneLEDs() and
    // UpdateSingleLED() are checked straight after the call, so they have to send before they
    // return.
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    std::vector<std::string> empty;
    // Type 02 stands for direct colours, while the effect sequences in ZoneEffects send 01. The
    // "0" put before the number fits because channels stop at 7.
    for(int ch = 0; ch < 8; ch++)
    {
        empty.push_back("output 00 38 0" + std::to_string(ch) + " 02 /65");
        empty.push_back(COMMIT);
    }
    // An exact comparison works here because the clock never moves in this test, so no keep-alive
    // commit falls due.
    EXPECT_EQ(HidTraffic(PATH), empty);

    // 40 LEDs: red, green and blue planes of all 40 in one pass; LED i red i + 1,
    // green 0x40 + i, blue 0x80 + i.
    dev->ResizeZone(0, 40);
    std::vector<uint8_t> red, green, blue;
    // The three ranges do not overlap: red runs 01 to 28, green 40 to 67 and blue 80 to a7.
    // Swapped planes or shifted LEDs would therefore change the expected text.
    for(uint8_t i = 0; i < 40; i++)
    {
        dev->SetColor(i, ToRGBColor(i + 1, 0x40 + i, 0x80 + i));
        red.push_back(i + 1);
        green.push_back(0x40 + i);
        blue.push_back(0x80 + i);
    }
    FakeHid::ClearReports();
    dev->UpdateZoneLEDs(0);
    // In the 32 reports the third byte is the header, the fifth the LED count (0x28 is 40) and the
    // sixth the plane: 0 red, 1 green, 2 blue.
    EXPECT_EQ(HidTraffic(PATH), (std::vector<std::string>{"output 00 38 00 02 /65",
                                                          "output 00 32 00 00 28 00 " + Hex(red) + " /65",
                                                          "output 00 32 00 00 28 01 " + Hex(green) + " /65",
                                                          "output 00 32 00 00 28 02 " + Hex(blue) + " /65",
                                                          COMMIT}));

    // A single LED of header 3 sends header 3.
    dev->ResizeZone(0, 0);
    // With header 1 emptied, the device's LED 0 is the first LED of header 3. The update must
    // therefore go to channel 02, with all 30 LEDs (0x1e) and not just the one.
    dev->ResizeZone(2, 30);
    dev->SetAllColors(COLOR);
    FakeHid::ClearReports();
    dev->UpdateSingleLED(0);
    EXPECT_EQ(Lines("00 3"), (std::vector<std::string>{"output 00 38 02 02 /65",
                                                       "output 00 32 02 00 1e 00" + RepeatBytes(30, "11") + " /65",
                                                       "output 00 32 02 00 1e 01" + RepeatBytes(30, "22") + " /65",
                                                       "output 00 32 02 00 1e 02" + RepeatBytes(30, "33") + " /65",
                                                       COMMIT}));

    // With an effect active, colour updates send nothing.
    dev->SetActiveMode(Mode("Rainbow"));
    // The effect's own reports have to be out before the log is cleared, or they would be counted
    // against the colour updates below.
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    FakeHid::ClearReports();
    dev->UpdateZoneLEDs(2);
    dev->UpdateSingleLED(0);
    EXPECT_TRUE(HidTraffic(PATH).empty());
}

TEST_F(ZalmanZSyncTest, ZoneEffects)
{
    dev->ResizeZone(0, 12);
    FakeHid::ClearReports();
    dev->SetActiveMode(Mode("Rainbow"));
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    // Every header gets the device's effect: prepare, prepare, type, effect, commit.
    std::vector<std::string> traffic = HidTraffic(PATH);
    // Eight headers with five reports each. The first five are then compared in full: 0c is header
    // 1's 12 LEDs, 0a is Rainbow's value 10 and 01 its default speed.
    ASSERT_EQ(traffic.size(), 40u);
    traffic.resize(5);
    EXPECT_EQ(traffic, (std::vector<std::string>{"output 00 37 /65", "output 00 34 /65", "output 00 38 00 01 /65",
                                               "output 00 35 00 00 0c 0a 01 /65", COMMIT}));
    EXPECT_EQ(Lines("00 35").size(), 8u);

    struct Case
    {
        const char*                 what;
        const char*                   name;
        // Null leaves the zone's copy of the mode at its defaults.
        std::function<void(::mode&)>  edit;
        // After 35 come the header, a zero, the LED count, the effect, speed, direction flag,
        // random flag, another zero and then the colours as red, green, blue. "01 01 00 01" is
        // thus effect 1 at speed 1, no direction, random on.
        std::string                 effect;
    } cases[] = {
        {"Temperature's three colours", "Temperature",
         [](mode& m) { m.colors = {ToRGBColor(255, 0, 0), ToRGBColor(0, 255, 0), ToRGBColor(0, 0, 255)}; },
         "output 00 35 00 00 0c 05 00 00 00 00 ff 00 00 00 ff 00 00 00 ff /65"},
        {"random colours: the flag, no colour bytes", "Color Shift",
         [](mode& m) {
             m.colors     = {ToRGBColor(1, 2, 3), ToRGBColor(4, 5, 6)};
             m.color_mode = MODE_COLORS_RANDOM;
         },
         "output 00 35 00 00 0c 01 01 00 01 /65"},
        {"Marquee's default direction right is flag 1", "Marquee", nullptr, "output 00 35 00 00 0c 07 01 01 /65"},
        {"Color Wave turned left is flag 0", "Color Wave",
         [](mode& m) { m.direction = MODE_DIRECTION_LEFT; }, "output 00 35 00 00 0c 03 01 /65"},
        {"Static has no direction", "Static", [](mode& m) { m.colors = {ToRGBColor(0xAA, 0, 0)}; },
         "output 00 35 00 00 0c 04 00 00 00 00 aa /65"},
        {"at most three colours", "Color Pulse",
         [](mode& m) { m.colors = {1, 2, 3, 4}; m.speed = 2; },
         "output 00 35 00 00 0c 02 02 00 00 00 01 00 00 02 00 00 03 /65"},
    };
    // The edits stay in header 1's modes after each round. Color Pulse has to remain the last
    // case, because the device mode update further down expects header 1 to be showing it still.
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        mode& m = ZoneMode(0, c.name);
        if(c.edit)
        {
            c.edit(m);
        }
        FakeHid::ClearReports();
        dev->SetZoneActiveMode(0, Mode(c.name) - 1);
        EXPECT_EQ(Lines("00 35"), (std::vector<std::string>{c.effect}));
        // Five reports are one header's sequence, so the other seven headers were left alone.
        EXPECT_EQ(HidTraffic(PATH).size(), 5u);
    }

    // A device mode update: header 1 keeps its own effect, the rest take the device's.
    FakeHid::ClearReports();
    dev->SetActiveMode(Mode("Visor"));
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    std::vector<std::string> effects = Lines("00 35");
    ASSERT_EQ(effects.size(), 8u);
    EXPECT_EQ(effects[0], "output 00 35 00 00 0c 02 02 00 00 00 01 00 00 02 00 00 03 /65");
    // Header 2 has no choice of its own and takes Visor, value 6, with an LED count of 0 because
    // it was never resized.
    EXPECT_EQ(effects[1], "output 00 35 01 00 00 06 01 /65");

    // Direct clears every header's own choice and ends with colours on every header.
    FakeHid::ClearReports();
    dev->SetActiveMode(0);
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    std::vector<std::string> types = Lines("00 38");
    ASSERT_GE(types.size(), 8u);
    // More type reports may come before the final pass, so only the last eight, one per header,
    // are compared.
    types.erase(types.begin(), types.end() - 8);
    for(size_t ch = 0; ch < 8; ch++)
    {
        EXPECT_EQ(types[ch], "output 00 38 0" + std::to_string(ch) + " 02 /65");
    }
    EXPECT_EQ(HidTraffic(PATH).back(), COMMIT);
    // -1 means that the header has no effect of its own, and UpdateZoneMode() then has nothing to
    // send.
    EXPECT_EQ(dev->zones[0].active_mode, -1);
    FakeHid::ClearReports();
    dev->UpdateZoneMode(0);
    EXPECT_TRUE(HidTraffic(PATH).empty());
}

TEST_F(ZalmanZSyncTest, CommitCadence)
{
    // Idle: one commit every time more than a second has passed.
    for(int i = 1; i <= 3; i++)
    {
        clock.Advance(1100ms);
        // The log is not cleared inside the loop, so the awaited count grows with i.
        ASSERT_TRUE(WaitForTraffic(PATH, COMMIT, static_cast<size_t>(i)));
        // The thread must be waiting again before the next step of the clock, otherwise that step
        // could pass while it is still busy and the following commit would not line up.
        ASSERT_TRUE(clock.WaitForPause(1s));
    }
    EXPECT_EQ(HidTraffic(PATH), std::vector<std::string>(3, COMMIT));

    // Frames every 50 ms: their own commits keep the thread from adding any.
    dev->ResizeZone(0, 1);
    FakeHid::ClearReports();
    // 60 frames of 50 ms cover 3 seconds, long enough for an idle hub to get keep-alive commits.
    // Exactly 60 commits means that the frames supplied them all.
    for(int i = 0; i < 60; i++)
    {
        clock.Advance(50ms);
        dev->UpdateZoneLEDs(0);
    }
    // A real pause that leaves the test clock alone; it gives the thread time to send a commit it
    // should not send.
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(CountTraffic(PATH, COMMIT), 60u);
    EXPECT_EQ(Lines("00 38").size(), 60u);
}

TEST(ZalmanZSyncSilentTest, EveryReplyWaitIsBounded)
{
    // Timed reads on a hub that never answers: each wait ends after the bound.
    FakeClock clock;
    FakeHid::Reset();
    FakeHid::SetTimedReads();
    FakeHid::AddDevice(Hub());
    hid_device_info                info = FakeHid::InfoOf(HUB);
    std::unique_ptr<RGBController> dev  = TakeSingleAdapter(DetectZalmanZSyncControllers(&info, "Zalman Z Sync"));
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(dev->GetVersion(), "");
    // The firmware query alone waits out one full read timeout of 100 ms.
    EXPECT_GE(clock.ElapsedMs(), 100);

    dev->ResizeZone(0, 5);
    dev->UpdateLEDs();
    ASSERT_TRUE(WaitForDeviceIdle(*dev, 10000));
    // Destroying the device ends its thread, so the report list no longer changes while the loop
    // walks through it.
    dev.reset();
    size_t reads = 0;
    for(const FakeHid::Report& r : FakeHid::Reports(PATH))
    {
        if(r.kind == FakeHid::Report::Read)
        {
            EXPECT_EQ(r.timeout_ms, 100);
            EXPECT_EQ(r.length, 17u);
            reads++;
        }
    }
    // One read for the firmware, a type and a commit for each of 8 headers and three colour planes
    // for header 1 make 20. Reads after keep-alive commits can add to that, hence a lower bound.
    EXPECT_GE(reads, 1u + 8u * 2u + 3u);
    FakeHid::Reset();
}

TEST(ZalmanZSyncKeepaliveTest, CommitWaitsForASequenceToEnd)
{
    // Timed reads on a clock that moves only here: a sequence stops at each
    // reply wait until the test moves the clock on.
    ManualClock clock;
    FakeHid::Reset();
    FakeHid::SetTimedReads();
    FakeHid::AddDevice(HUB);
    // Both replies are needed before detection: this clock does not run by itself, so a read
    // without a reply would not time out.
    FakeHid::QueueReply(PATH, FakeHid::Report::Read, {0x00, 0x02, 0x01, 0x72});    // the firmware query
    FakeHid::QueueReply(PATH, FakeHid::Report::Read, {0x00});                      // the first commit
    hid_device_info                info = FakeHid::InfoOf(HUB);
    std::unique_ptr<RGBController> dev  = TakeSingleAdapter(DetectZalmanZSyncControllers(&info, "Zalman Z Sync"));
    ASSERT_NE(dev, nullptr);
    ASSERT_TRUE(WaitForTraffic(PATH, COMMIT, 1));
    dev->ResizeZone(0, 3);
    dev->SetAllColors(COLOR);
    FakeHid::ClearReports();

    dev->UpdateLEDs();
    ASSERT_TRUE(WaitForTraffic(PATH, "output 00 38 00 02 /65", 1));
    // The header's type waits for its reply while the keep-alive falls due.
    clock.Advance(2s);
    // Each round waits up to 5 ms of real time, then moves the clock by 100 ms, the length of one
    // reply wait. The sequence has 19 such waits, so 400 rounds leave plenty of room and still end
    // if it hangs.
    for(int i = 0; i < 400 && !WaitForDeviceIdle(*dev, 5); i++)
    {
        clock.Advance(100ms);
    }
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    // The keep-alive found a fresh commit once it had the hub: it adds none,
    // neither inside the sequence nor after it.
    std::this_thread::sleep_for(50ms);
    // One commit per header makes 8; a ninth would be the keep-alive's.
    EXPECT_EQ(CountTraffic(PATH, COMMIT), 8u);
    std::vector<std::string> traffic = HidTraffic(PATH);
    // Without this check resize(5) would fill a shorter list with empty strings.
    ASSERT_GE(traffic.size(), 5u);
    traffic.resize(5);
    EXPECT_EQ(traffic, (std::vector<std::string>{"output 00 38 00 02 /65", "output 00 32 00 00 03 00 11 11 11 /65",
                                                 "output 00 32 00 00 03 01 22 22 22 /65",
                                                 "output 00 32 00 00 03 02 33 33 33 /65", COMMIT}));
    // A reply wait of the keep-alive's own ends when the hub goes.
    FakeHid::Unplug(PATH);
    dev.reset();
    FakeHid::Reset();
}
