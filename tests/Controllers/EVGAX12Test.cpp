/*
 * Tests the EVGA X12 mouse against a fake HID device, from detection to the feature reports
 * exchanged. Detection already reads the state of the mouse, so replies meant for it are queued in
 * the prepare callback, while replies for a later action are queued once Detect has returned. Act
 * then isolates the traffic of that action. Colour writes are read back and repeated on a
 * mismatch, so the expected exchanges list writes, requests and reads in order.
 */
#include "AdapterTables.h"
#include "FakeClock.h"
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "LogRecorder.h"
#include "ModeRows.h"

#include "Controllers/EVGAUSBController/EVGAUSBControllerDetect.h"
#include "Controllers/EVGAUSBController/EVGAX12Controller.h"

#include <gtest/gtest.h>

namespace
{
const char* const PATH = "/dev/hidraw6";

const FakeHid::VirtualDevice MOUSE = HidRecord(PATH, 0x3842, 0x2422, 1, 0x0008, 0x004B);

const std::string GET = "get 07 /40";
const char* const NAME = "EVGA X12 Gaming Mouse";

// The colour write for side 10 20 30, wheel 40 50 60, logo 70 80 90 at brightness ff.
const std::string COLORS = "07 ea 02 02 ff 10 20 30 00 00 00 00 ff 40 50 60 ff 70 80 90 01 01 01 01";

std::vector<uint8_t> Reply(const std::string& hex)
{
    return Bytes(hex, 40);
}

// Each read uses up one reply, so a test that expects several attempts must queue one for every
// read that should succeed.
void Queue(const std::vector<uint8_t>& reply, int times = 1)
{
    for(int i = 0; i < times; i++)
    {
        FakeHid::QueueReply(PATH, FakeHid::Report::GetFeature, reply);
    }
}

std::unique_ptr<RGBController> Detect(const std::function<void()>& prepare = {})
{
    return DetectOnFake(DetectEVGAX12Controllers, MOUSE, NAME, false, prepare);
}

// Only stores the colours; they go out with a later UpdateLEDs or mode change.
void SetThreeColors(RGBController& d)
{
    d.SetColor(0, ToRGBColor(0x10, 0x20, 0x30));
    d.SetColor(1, ToRGBColor(0x40, 0x50, 0x60));
    d.SetColor(2, ToRGBColor(0x70, 0x80, 0x90));
}

// Earlier reports are dropped first, but replies already queued stay available. Without the wait,
// the caller could look at the traffic before it is complete. A failed ASSERT leaves only this
// helper, so the calling test carries on.
void Act(RGBController& d, const std::function<void(RGBController&)>& act)
{
    FakeHid::ClearReports();
    act(d);
    ASSERT_TRUE(WaitForDeviceIdle(d));
}

class EVGAX12DetectionTest : public HIDFamilyDetectionTest<&DetectEVGAX12Controllers>
{
};
}

TEST(EVGAX12Test, ModeChanges)
{
    FakeClock                      clock;
    std::unique_ptr<RGBController> d = Detect();
    ASSERT_NE(d, nullptr);
    SetThreeColors(*d);

    Act(*d, [](RGBController& m) { SelectMode(m, 1); });
    EXPECT_EQ(HidTraffic(PATH), std::vector<std::string>{"feature 07 ea 02 01 /40"});

    // One reply is enough: the colours are read back and confirmed first, and the report that then
    // switches the lighting on is not read back.
    Queue(Reply(COLORS));
    Act(*d, [](RGBController& m) { SelectMode(m, 0); });
    EXPECT_EQ(HidExchange(PATH), (std::vector<std::string>{"feature " + COLORS + " /40", "feature 07 ea 01 02 /40", GET,
                                                    "feature 07 ea 02 01 01 00 01 01 /40"}));
}

TEST(EVGAX12Test, ColourWritesAreConfirmed)
{
    const std::string differs_in_8_to_11 = "07 ea 02 02 ff 10 20 30 01 00 00 00 ff 40 50 60 ff 70 80 90";
    const std::string write              = "feature " + COLORS + " /40";
    const std::string ask                = "feature 07 ea 01 02 /40";
    // A mismatch repeats write, request and read together, and the third one ends the attempts.
    // Entries are compared down to single bytes: 0x21 for 0x20 at byte 6 or 0x91 for 0x90 at byte
    // 19 is enough. A reply whose byte 3 names command 01 and not 02 says nothing about the
    // colours, so only the read is repeated.
    const struct
    {
        const char*                       what;
        std::vector<std::vector<uint8_t>> replies;
        std::vector<std::string>          exchange;
        bool                              exhausted;
    } cases[] = {
        {"confirmed", {Reply(COLORS)}, {write, ask, GET}, false},
        {"mismatch in bytes 8 to 11, then confirmed", {Reply(differs_in_8_to_11), Reply(COLORS)},
         {write, ask, GET, write, ask, GET}, false},
        {"three mismatches",
         {Reply(differs_in_8_to_11), Reply(differs_in_8_to_11), Reply(differs_in_8_to_11)},
         {write, ask, GET, write, ask, GET, write, ask, GET}, true},
        {"mismatch in the logo entry, bytes 16 to 19, then confirmed",
         {Reply("07 ea 02 02 ff 10 20 30 00 00 00 00 ff 40 50 60 ff 70 80 91"), Reply(COLORS)},
         {write, ask, GET, write, ask, GET}, false},
        {"mismatch in the side entry, bytes 4 to 7, then confirmed",
         {Reply("07 ea 02 02 ff 10 21 30 00 00 00 00 ff 40 50 60 ff 70 80 90"), Reply(COLORS)},
         {write, ask, GET, write, ask, GET}, false},
        {"reply for another command read again",
         {Reply("07 ea 01 01"), Reply(COLORS)}, {write, ask, GET, GET}, false},
    };
    for(const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        FakeClock                      clock;
        std::unique_ptr<RGBController> d = Detect();
        ASSERT_NE(d, nullptr);
        SetThreeColors(*d);
        // Created after detection, so messages logged there cannot count for the row.
        LogRecorder log;
        for(const std::vector<uint8_t>& r : c.replies)
        {
            Queue(r);
        }
        Act(*d, [](RGBController& m) { m.UpdateLEDs(); });
        EXPECT_EQ(HidExchange(PATH), c.exchange);
        EXPECT_EQ(log.Has(LL_VERBOSE, "[EVGA X12 Gaming Mouse] Retries exhausted setting static lighting"),
                  c.exhausted);
    }
}

TEST(EVGAX12Test, ReadsGiveUpAfterFive)
{
    FakeClock   clock;
    LogRecorder log;
    FakeHid::Reset();
    FakeHid::AddDevice(MOUSE);
    EVGAX12Controller controller(hid_open_path(PATH), PATH, "X12");
    // These replies name command 2 while command 1 is being asked, so all five are discarded. The
    // queue is then empty, and the read for command 2 fails without a retry.
    Queue(Reply("07 ea 01 02"), 5);
    const EVGAX12State state = controller.GetState();
    EXPECT_FALSE(state.switches_read);
    EXPECT_FALSE(state.colors_read);
    // Five reads for command 1, then one for command 2 that fails.
    EXPECT_EQ(HidExchange(PATH), (std::vector<std::string>{"feature 07 ea 01 01 /40", GET, GET, GET, GET, GET,
                                                    "feature 07 ea 01 02 /40", GET}));
    EXPECT_TRUE(log.Has(LL_VERBOSE, "[X12] Retries exhausted reading command 0x01"));
    FakeHid::Reset();
}

TEST(EVGAX12Test, FewerThanThreeColoursAreRefused)
{
    LogRecorder log;
    FakeHid::Reset();
    FakeHid::AddDevice(MOUSE);
    EVGAX12Controller controller(hid_open_path(PATH), PATH, "X12");
    // The report has places for three colours, so two are one short. Both calls must return false
    // before anything is sent, and the log names the count they were given.
    EXPECT_FALSE(controller.SetColors({0x0000FF, 0x00FF00}, 0xFF));
    EXPECT_FALSE(controller.SetColorsAndEnable({}, 0xFF));
    EXPECT_TRUE(FakeHid::Reports(PATH).empty());
    EXPECT_TRUE(log.Has(LL_ERROR, "[X12] Cannot set static lighting with only 2 colors"));
    EXPECT_TRUE(log.Has(LL_ERROR, "[X12] Cannot set static lighting with only 0 colors"));
    FakeHid::Reset();
}

TEST(EVGAX12Test, StartsInTheStateTheMouseReports)
{
    // The last byte listed makes the difference between the first two rows: 00 there gives Off, 01
    // gives Direct. Without a reply the device starts in Direct.
    const struct
    {
        const char* what;
        std::string switches;    // reply to command 1; empty: no reply
        const char* mode_name;
    } cases[] = {
        {"switched off", "07 ea 01 01 00 00 00 00", "Off"},
        {"switch bytes 00 00 01", "07 ea 01 01 00 00 00 01", "Direct"},
        {"no switch reply", "", "Direct"},
    };
    for(const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        FakeClock                      clock;
        std::unique_ptr<RGBController> d = Detect([&] {
            if(!c.switches.empty())
            {
                FakeHid::QueueReplyAfter(PATH, FakeHid::Report::GetFeature, Bytes("07 ea 01 01"), Reply(c.switches));
            }
            // Each reply is tied to its own request, so leaving out the one for command 1 does not
            // shift the colours onto the wrong read.
            FakeHid::QueueReplyAfter(PATH, FakeHid::Report::GetFeature, Bytes("07 ea 01 02"),
                                     Reply("07 ea 01 02 40 10 20 30 00 00 00 00 40 40 50 60 40 70 80 90"));
        });
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->modes[d->active_mode].name, c.mode_name);
        // The 0x40 from the colour reply goes to Direct, even when the mouse starts in Off.
        EXPECT_EQ(d->modes[0].brightness, 0x40u);
        EXPECT_EQ(d->colors, (std::vector<rgb_color>{ToRGBColor(0x10, 0x20, 0x30), ToRGBColor(0x40, 0x50, 0x60),
                                                      ToRGBColor(0x70, 0x80, 0x90)}));
    }

    FakeClock                      clock;
    // With no replies at all the device still comes up, in Direct at full brightness with three
    // black LEDs.
    std::unique_ptr<RGBController> silent = Detect();
    ASSERT_NE(silent, nullptr);
    EXPECT_EQ(silent->modes[silent->active_mode].name, "Direct");
    EXPECT_EQ(silent->modes[0].brightness, 255u);
    EXPECT_EQ(silent->colors, std::vector<rgb_color>(3, 0));
    EXPECT_EQ(silent->location, "HID: /dev/hidraw6");
    const ModeRow modes[] = {{"Direct", 1, 0x30, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
                             {"Off", 0, 0, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0}};
    ExpectModeRows(silent->modes, modes);
    EXPECT_EQ(silent->modes[0].brightness_min, 0u);
    EXPECT_EQ(silent->modes[0].brightness_max, 255u);
    EXPECT_EQ(silent->modes[1].brightness_max, 0u);
    ExpectLEDNames(silent->leds, {"Side LED", "Scroll Wheel LED", "Logo LED"}, true);
}

TEST_F(EVGAX12DetectionTest, RegistrationFindsTheMouse)
{
    // The ids are the same as in MOUSE, so a change to the registration has to be made in both
    // places.
    const HIDRegistration rows[] = {{"EVGA X12 Gaming Mouse", 0x3842, 0x2422, 1, 0x0008, 0x004B}};
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));
    const std::vector<std::string> expected = AddHIDDevicesFor(rows, 10);
    RunPass();
    EXPECT_EQ(ControllerNames(), expected);
}
