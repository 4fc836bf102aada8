/*
 * Runs the mouse and mousepad controllers against a fake HID device and compares the reports they
 * send byte for byte. AddMouse clears the fake, adds one device and queues its replies; this must
 * come before a controller is built, because the constructors already talk to the device. A test
 * then clears the report log, acts on the controller or its adapter, and reads the log back as
 * text. In that text the number after the slash is the report length, and zero bytes at the end
 * are left out. The last test checks the mode, zone and LED tables of five models.
 */
#include "AdapterHelpers.h"
#include "CoolerMasterTestSupport.h"
#include "FakeHidapi.h"
#include "HexBytes.h"
#include "HidTraffic.h"
#include "HidTrafficWaits.h"
#include "ModeRows.h"
#include "ZoneRows.h"

#include "Controllers/CoolerMasterController/CMMP750Controller/CMMP750Controller.h"
#include "Controllers/CoolerMasterController/CMMP750Controller/RGBController_CMMP750Controller.h"
#include "Controllers/CoolerMasterController/CMMouseController/CMMouseControllers.h"
#include "Controllers/CoolerMasterController/CMMouseController/RGBController_CMMouseControllers.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace
{
const char* PATH = "/dev/hidraw3";

// Starts from an empty fake, so replies and reports of an earlier loop case cannot leak into this
// one. The replies are queued by prepare after the device has been added to the path. Without
// prepare the device stays silent and a controller falls back to its start values.
void AddMouse(uint16_t pid, const std::function<void()>& prepare = nullptr)
{
    FakeHid::Reset();
    FakeHid::VirtualDevice v{PATH, 0x2516, pid};
    v.manufacturer_string = L"Cooler Master";
    v.product_string      = L"Mouse";
    v.serial_number       = L"S1";
    FakeHid::AddDevice(v);
    // Calling an empty std::function throws, so the default null has to be tested first.
    if(prepare)
    {
        prepare();
    }
}

// Makes the reply available once the request has been written. The request names just the leading
// bytes: 00 52 2B stands for a 65-byte report that begins with them.
void ReplyAfter(std::vector<uint8_t> request, std::vector<uint8_t> reply)
{
    FakeHid::QueueReplyAfter(PATH, FakeHid::Report::Read, std::move(request), std::move(reply));
}

// Gives what the act alone sends: CMTrafficOf clears the log first, which drops the start-up
// requests, and waits for the update thread before reading it.
std::vector<std::string> TrafficOf(RGBController& dev, const std::function<void(RGBController&)>& act)
{
    return CMTrafficOf(PATH, dev, act);
}

// A 64-byte LED reply with three colours from byte 4.
std::vector<uint8_t> LedReply(std::vector<uint8_t> colours)
{
    // Byte 1 holds the A8 that the LED read looks for. It sits one place earlier than in the
    // request 00 52 A8, which starts with an extra 00. The colours may fill at most 60 bytes; {1,
    // 2, 3, 4, 5, 6} takes bytes 4 to 9 and leaves the third colour black.
    std::vector<uint8_t> r(64, 0);
    r[1] = 0xA8;
    std::copy(colours.begin(), colours.end(), r.begin() + 4);
    return r;
}

class CoolerMasterMouseTest : public ::testing::Test
{
protected:
    // Runs after the test body has ended, so adapters held in its local variables are already
    // destroyed when the fake device goes away.
    void TearDown() override { FakeHid::Reset(); }
};
}

// Follows one adapter from its start-up reads through a mode change, an LED update and a switch to
// Direct. Each start-up value comes from a different reply: the effect colour from 52 2B, the LED
// colours from 52 A8 and the active mode from 52 28.
TEST_F(CoolerMasterMouseTest, MM711ReadsItsStateAndSendsEffectThenMode)
{
    AddMouse(0x0101, [] {
        // The effect colour is at bytes 10 to 12 of this reply, and ends up as the colour of the
        // active mode.
        ReplyAfter({0x00, 0x52, 0x2B}, Bytes("00 00 00 00 00 00 00 00 00 00 11 22 33"));
        // A stray reply first: the LED read waits for the 0xA8 one.
        ReplyAfter({0x00, 0x52, 0xA8}, std::vector<uint8_t>(64, 0));
        ReplyAfter({0x00, 0x52, 0xA8}, LedReply({1, 2, 3, 4, 5, 6}));
        // Byte 4 is the mode value; 01 selects Breathing.
        ReplyAfter({0x00, 0x52, 0x28}, Bytes("00 00 00 00 01"));
    });
    RGBController_CMMM711Controller dev(new CMMM711Controller(hid_open_path(PATH), PATH));
    // The request 52 a8 appears once although two replies were queued for it: a stray reply makes
    // the controller read again, not ask again.
    EXPECT_EQ(HidTraffic(PATH), (std::vector<std::string>{"output 00 41 80 /65", "output 00 52 2b /65",
                                                           "output 00 52 a8 /65", "output 00 52 28 /65"}));
    EXPECT_EQ(dev.modes[dev.active_mode].name, "Breathing");
    EXPECT_EQ(dev.modes[dev.active_mode].colors[0], ToRGBColor(0x11, 0x22, 0x33));
    EXPECT_EQ(dev.colors, (std::vector<rgb_color>{ToRGBColor(1, 2, 3), ToRGBColor(4, 5, 6)}));
    EXPECT_EQ(dev.name, "Cooler Master Mouse");
    EXPECT_EQ(dev.serial, "S1");

    FakeHid::ClearReports();
    const int spectrum = ModeIndex(dev, "Spectrum Cycle");
    // The effect report carries mode 02, speed 38 (56, the default) and brightness 7f (127). The
    // second report then selects mode 02, so the effect's settings are in place before the switch.
    EXPECT_EQ(TrafficOf(dev, [&](RGBController& d) { d.SetActiveMode(spectrum); }),
              (std::vector<std::string>{"output 00 51 2b 00 00 02 38 20 ff ff 7f /65", "output 00 51 28 00 00 02 /65"}));
    // Two reads, each limited to 250 ms, go with the two reports just sent. The start-up reads are
    // not counted, since TrafficOf cleared the log.
    EXPECT_EQ(ReadTimeouts(PATH), (std::vector<int>{250, 250}));
    // Spectrum Cycle's brightness 127 scales the LED colours sent.
    dev.colors = {ToRGBColor(255, 100, 0), ToRGBColor(2, 0, 0)};
    // Each channel is multiplied by 127 / 255 and rounded down: 255 gives 7f, 100 gives 49 (31),
    // and 2 gives 0. The second LED therefore becomes all zeros and drops out of the text.
    EXPECT_EQ(TrafficOf(dev, [](RGBController& d) { d.UpdateLEDs(); }),
              (std::vector<std::string>{"output 00 51 a8 00 00 7f 31 /65"}));
    // Scaling works on the bytes sent and leaves the stored colours alone; otherwise each further
    // update would darken them again.
    EXPECT_EQ(dev.colors[0], ToRGBColor(255, 100, 0));
    // Direct sends no mode.
    EXPECT_TRUE(TrafficOf(dev, [](RGBController& d) { d.SetActiveMode(0); }).empty());
}

// With nothing but unrelated replies the LED read must give up. Start-up makes two reads before
// it, up to eight for the LEDs and one for the mode, so 11 of the 20 queued replies are used and
// the limit, not an empty queue, ends the loop.
TEST_F(CoolerMasterMouseTest, LedReadStopsAfterBoundedReads)
{
    AddMouse(0x0101, [] {
        for(int i = 0; i < 20; i++)
        {
            // These replies are tied to no request, so whichever read comes next takes one.
            FakeHid::QueueReply(PATH, FakeHid::Report::Read, std::vector<uint8_t>(64, 0));
        }
    });
    CMMM711Controller cm(hid_open_path(PATH), PATH);
    EXPECT_EQ(ReadTimeouts(PATH).size(), 2u + 8u + 1u);
    // None of the all-zero replies is accepted as LED data, so the wheel colour stays black.
    EXPECT_EQ(cm.GetWheelColor(), 0u);
}

// A direct colour is preceded by the switch report 5a 81 02 unless the mode read at start-up was
// already 0x04, the value of Direct.
TEST_F(CoolerMasterMouseTest, MM712DirectSwitchFollowsTheModeRead)
{
    // The mode is byte 3 of the reply. A reply of two bytes does not reach it and must count as
    // mode 0, which brings the switch report back.
    struct Case
    {
        std::vector<uint8_t>     mode_reply;
        uint8_t                  mode;
        std::vector<std::string> colour;
    } cases[] = {
        {{0x00, 0x00, 0x00, 0x00}, 0x00, {"output 00 5a 81 02 /65", "output 00 5a 81 03 01 02 03 /65"}},
        {{0x00, 0x00, 0x00, 0x04}, 0x04, {"output 00 5a 81 03 01 02 03 /65"}},
        // A short reply leaves no request byte behind as the mode.
        {{0x00, 0x00}, 0x00, {"output 00 5a 81 02 /65", "output 00 5a 81 03 01 02 03 /65"}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.mode_reply.size());
        AddMouse(0x0169, [&] {
            ReplyAfter({0x00, 0x4C, 0x81, 0x07}, c.mode_reply);
            // The colour is taken from bytes 6 to 8 of this reply.
            ReplyAfter({0x00, 0x4C, 0x81, 0x03}, Bytes("00 00 00 00 00 00 0a 0b 0c"));
        });
        CMMM712Controller cm(hid_open_path(PATH), PATH);
        EXPECT_EQ(cm.GetMode(), c.mode);
        EXPECT_EQ(cm.GetColor(), ToRGBColor(0x0A, 0x0B, 0x0C));
        FakeHid::ClearReports();
        cm.SetDirectColor(ToRGBColor(1, 2, 3));
        EXPECT_EQ(HidTraffic(PATH), c.colour);
        // Only the case that starts in direct mode goes on to an effect, to show that SendUpdate
        // first sends 5a 81 01. In the effect report, mode 01 is followed by ff, then 80 (the
        // fourth argument), 02 (the second) and the colour.
        if(c.mode == 0x04)
        {
            FakeHid::ClearReports();
            cm.SendUpdate(0x01, 2, ToRGBColor(1, 2, 3), 0x80);
            EXPECT_EQ(HidTraffic(PATH),
                      (std::vector<std::string>{"output 00 5a 81 01 /65", "output 00 44 81 02 /65",
                                                "output 00 4c 81 04 01 ff 80 02 01 02 03 ff /65",
                                                "output 00 44 81 02 /65", "output 00 4c 81 08 01 /65"}));
            // The controller now holds the mode it has just sent; no read request for it appears
            // in the traffic above.
            EXPECT_EQ(cm.GetMode(), 0x01);
        }
    }
}

// An LED update on the MM712 sends the colour unscaled and raises the mode's brightness to full.
TEST_F(CoolerMasterMouseTest, MM712LedUpdateSetsBrightnessFull)
{
    // No replies are queued, so the mode stays at 0 and the adapter starts in Static.
    AddMouse(0x0169);
    RGBController_CMMM712Controller dev(new CMMM712Controller(hid_open_path(PATH), PATH));
    EXPECT_EQ(dev.modes[dev.active_mode].name, "Static");
    // A low value makes scaling visible if it happened: 200, 100, 50 must still go out as c8 64
    // 32.
    dev.modes[dev.active_mode].brightness = 10;
    dev.colors[0]                         = ToRGBColor(200, 100, 50);
    EXPECT_EQ(TrafficOf(dev, [](RGBController& d) { d.UpdateLEDs(); }),
              (std::vector<std::string>{"output 00 5a 81 02 /65", "output 00 5a 81 03 c8 64 32 /65"}));
    EXPECT_EQ(dev.modes[dev.active_mode].brightness, 255u);
    // The save report as the mouse's tools write it.
    EXPECT_EQ(TrafficOf(dev, [](RGBController& d) { d.SaveMode(); }).back(), "output 54 81 01 /65");
}

// The report has three colour slots, at bytes 5, 8 and 11, and the product ID decides which LED
// goes into which. The order of the adapter's LEDs is a different one, so a colour's index does
// not give its slot.
TEST_F(CoolerMasterMouseTest, MasterMouseSlotsByProduct)
{
    struct Case
    {
        uint16_t    pid;
        std::size_t leds;
        std::string report;
    } cases[] = {
        // wheel, buttons, logo = 01 02 03, 04 05 06, 07 08 09: buttons at 5, logo at 8, wheel at 11.
        {0x0065, 3, "output 00 51 a8 00 00 04 05 06 07 08 09 01 02 03 /65"},
        // wheel, logo = 01 02 03, 07 08 09: wheel at 5, logo at 8, buttons 0 at 11.
        {0x0141, 2, "output 00 51 a8 00 00 01 02 03 07 08 09 /65"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.pid);
        AddMouse(c.pid);
        // The serial comes from string 2, not from the S1 that AddMouse sets. The string has to be
        // set after AddMouse, which resets the fake, and before the constructor reads it.
        FakeHid::SetIndexedString(PATH, 2, L"SER2");
        RGBController_CMMMController dev(new CMMMController(hid_open_path(PATH), PATH, c.pid, "Cooler Master MM"));
        EXPECT_EQ(dev.serial, "SER2");
        EXPECT_EQ(dev.vendor, "Cooler Master");
        // Fatal, because the next statement replaces the whole colour list and would hide a wrong
        // size.
        ASSERT_EQ(dev.colors.size(), c.leds);
        dev.colors = c.leds == 3 ? std::vector<rgb_color>{ToRGBColor(1, 2, 3), ToRGBColor(4, 5, 6), ToRGBColor(7, 8, 9)}
                                 : std::vector<rgb_color>{ToRGBColor(1, 2, 3), ToRGBColor(7, 8, 9)};
        EXPECT_EQ(TrafficOf(dev, [](RGBController& d) { d.UpdateLEDs(); }), std::vector<std::string>{c.report});
    }
}

// The report sequence depends on the mode: Static sends the mode before the effect data, Stars
// does the same without the leading 41 80, and Turn Off sends no effect data at all. One adapter
// serves the three cases, so each mode is set from the one before it.
TEST_F(CoolerMasterMouseTest, MasterMouseModes)
{
    AddMouse(0x0141);
    RGBController_CMMMController dev(new CMMMController(hid_open_path(PATH), PATH, 0x0141, "Cooler Master MM720"));
    // The effect reports spell out 17 bytes and end in 48 bytes of ff, which makes the 65 of the
    // report length.
    const std::string tail = RepeatBytes(48, "ff") + " /65";
    struct Case
    {
        const char*              mode;
        std::vector<std::string> traffic;
    } cases[] = {
        {"Turn Off", {"output 00 41 80 /65", "output 00 51 28 00 00 fe /65"}},
        {"Static",
         {"output 00 41 80 /65", "output 00 51 28 /65",
          "output 00 51 2b 00 00 00 31 00 ff ff ff 11 22 33 00 00 00" + tail}},
        {"Stars",
         {"output 00 51 28 00 00 03 /65", "output 00 51 2b 00 00 03 31 00 21 ff ff 11 22 33 44 55 66" + tail}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        const int idx = ModeIndex(dev, c.mode);
        // Turn Off has no colours, so index 0 does not exist there.
        if(!dev.modes[idx].colors.empty())
        {
            dev.modes[idx].colors[0] = ToRGBColor(0x11, 0x22, 0x33);
        }
        // Of these modes Stars alone has a second colour; in the Static report its place stays 00
        // 00 00.
        if(dev.modes[idx].colors.size() > 1)
        {
            dev.modes[idx].colors[1] = ToRGBColor(0x44, 0x55, 0x66);
        }
        EXPECT_EQ(TrafficOf(dev, [&](RGBController& d) { d.SetActiveMode(idx); }), c.traffic);
    }
}

// 0x77 matches no value in the MM711 mode table, so the adapter must fall back to index 0 and not
// keep an index outside the list.
TEST_F(CoolerMasterMouseTest, UnknownModeStartsWithTheFirst)
{
    AddMouse(0x0101, [] { ReplyAfter({0x00, 0x52, 0x28}, Bytes("00 00 00 00 77")); });
    RGBController_CMMM711Controller dev(new CMMM711Controller(hid_open_path(PATH), PATH));
    EXPECT_EQ(dev.active_mode, 0);
}

// The constructor asks once for the status and takes over mode, colour and speed from it.
// SendUpdate, called with nothing changed, shows how that state is written back.
TEST_F(CoolerMasterMouseTest, MP750StatusAndUpdates)
{
    // A status reply counts if it starts with 80 05; then come mode, red, green, blue and speed.
    // With no reply, or with 80 06, the values are mode 4, speed 4 and white. Mode 4 is sent
    // without a colour, so its speed byte moves up to right behind the second 04.
    struct Case
    {
        const char*          what;
        std::vector<uint8_t> status;    // empty: no reply
        // A higher speed means a lower byte: speed 4 is 80 and speed 3 is a0, a step of 0x20. The
        // byte 90 lies between the two, is read as 3 and therefore goes back out as a0, not as 90.
        uint8_t              mode, speed, r, g, b;
        std::string          update;
    } cases[] = {
        {"status", Bytes("80 05 02 10 20 30 80"), 2, 4, 0x10, 0x20, 0x30, "output 00 02 04 10 20 30 80 /65"},
        {"no reply", {}, 4, 4, 0xFF, 0xFF, 0xFF, "output 00 04 04 80 /65"},
        {"other reply", Bytes("80 06 02 10 20 30 80"), 4, 4, 0xFF, 0xFF, 0xFF, "output 00 04 04 80 /65"},
        {"speed between", Bytes("80 05 01 00 00 00 90"), 1, 3, 0, 0, 0, "output 00 01 04 00 00 00 a0 /65"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        AddMouse(0x0105, [&] {
            // An empty status must leave the read unanswered, which is not the same as queueing a
            // reply of no bytes.
            if(!c.status.empty())
            {
                FakeHid::QueueReply(PATH, FakeHid::Report::Read, c.status);
            }
        });
        CMMP750Controller cm(hid_open_path(PATH), PATH);
        EXPECT_EQ(HidTraffic(PATH), std::vector<std::string>{"output 00 07 /65"});
        // One bounded read and no retry, so a silent pad delays start-up by a single timeout.
        EXPECT_EQ(ReadTimeouts(PATH), std::vector<int>{CMMP750Controller::STATUS_TIMEOUT_MS});
        EXPECT_EQ(cm.GetMode(), c.mode);
        EXPECT_EQ(cm.GetSpeed(), c.speed);
        EXPECT_EQ(ToRGBColor(cm.GetRed(), cm.GetGreen(), cm.GetBlue()), ToRGBColor(c.r, c.g, c.b));
        FakeHid::ClearReports();
        cm.SendUpdate();
        EXPECT_EQ(HidTraffic(PATH), std::vector<std::string>{c.update});
    }
}

// Covers both ends of the speed scale and the two report shapes. The colour in the status reply
// becomes the LED colour.
TEST_F(CoolerMasterMouseTest, MP750ModeBytes)
{
    AddMouse(0x0107, [] { FakeHid::QueueReply(PATH, FakeHid::Report::Read, Bytes("80 05 01 10 20 30 ff")); });
    RGBController_CMMP750Controller dev(new CMMP750Controller(hid_open_path(PATH), PATH));
    EXPECT_EQ(dev.modes[dev.active_mode].name, "Static");
    // The status byte ff is speed 0. It is given to the other modes too, here Blink, and not just
    // to the active one.
    EXPECT_EQ(dev.modes[1].speed, 0u);
    EXPECT_EQ(dev.colors[0], ToRGBColor(0x10, 0x20, 0x30));
    // Speed 7 is sent as 20, and speed 0 as ff, the largest value a byte can hold. Turn Off has 00
    // in both mode bytes but still carries the colour and the speed.
    struct Case
    {
        const char* mode;
        uint32_t    speed;
        std::string report;
    } cases[] = {
        {"Color Cycle", 7, "output 00 04 04 20 /65"},
        {"Turn Off", 0, "output 00 00 00 10 20 30 ff /65"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        const int idx        = ModeIndex(dev, c.mode);
        dev.modes[idx].speed = c.speed;
        EXPECT_EQ(TrafficOf(dev, [&](RGBController& d) { d.SetActiveMode(idx); }), std::vector<std::string>{c.report});
    }
    // Turn Off is still the active mode after the loop, so the new colour goes out with both mode
    // bytes 00.
    EXPECT_EQ(TrafficOf(dev, [](RGBController& d) { d.SetColor(0, ToRGBColor(1, 2, 3)); d.UpdateLEDs(); }),
              std::vector<std::string>{"output 00 00 00 01 02 03 ff /65"});
}

// Pins the tables each adapter offers to its callers. For the MM models with a speed range above
// zero, the minimum is the larger number, 95 to 32 or 60 to 38, so code that handles these speeds
// cannot assume min is below max.
TEST_F(CoolerMasterMouseTest, ModeZoneAndLEDTablesOfEveryModel)
{
    using LEDs = std::vector<std::pair<std::string, uint32_t>>;
    // name, value, flags, colours min/max/at start, colour mode, direction, speed min/max/default
    const ModeRow mm711[] = {
        {"Direct", 0xB0, 0x130, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Static", 0x00, 0x150, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 95, 32, 56},
        {"Breathing", 0x01, 0x151, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 95, 32, 56},
        {"Spectrum Cycle", 0x02, 0x111, 0, 0, 0, MODE_COLORS_NONE, 0, 95, 32, 56},
        {"Indicator", 0x04, 0x100, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Turn Off", 0xFE, 0x100, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
    };
    // One row for each mode, in the order of the mode table; {0, 127, 127} belongs to Spectrum
    // Cycle, the fourth. Inserting a mode means inserting a row here at the same place.
    const BrightnessRow mm711_brightness[] = {{0, 255, 255}, {0, 255, 255}, {0, 255, 255},
                                              {0, 127, 127}, {0, 0, 0},     {0, 0, 0}};
    const ModeRow mm712[] = {
        {"Direct", 0x04, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Static", 0x00, 0x150, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 4, 2},
        {"Breathing", 0x01, 0x151, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 4, 2},
        {"Spectrum Cycle", 0x02, 0x111, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 4, 2},
        {"Off", 0x03, 0x100, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
    };
    const BrightnessRow mm712_brightness[] = {{0, 255, 255}, {0, 255, 255}, {0, 255, 255}, {0, 127, 127}, {0, 0, 0}};
    // Shared by the MM530 and the MM720, which differ in zone size and LEDs but not in modes.
    const ModeRow master[] = {
        {"Direct", 0xB0, 0x130, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Static", 0x00, 0x150, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 60, 38, 49},
        {"Breathing", 0x01, 0x151, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 60, 38, 49},
        {"Spectrum Cycle", 0x02, 0x111, 0, 0, 0, MODE_COLORS_NONE, 0, 60, 38, 49},
        {"Stars", 0x03, 0x151, 2, 2, 2, MODE_COLORS_MODE_SPECIFIC, 0, 60, 38, 49},
        {"Indicator", 0x04, 0x100, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Turn Off", 0xFE, 0x100, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
    };
    const BrightnessRow master_brightness[] = {{0, 255, 255}, {0, 255, 255}, {0, 255, 255}, {0, 127, 127},
                                               {0, 255, 255}, {0, 0, 0},     {0, 0, 0}};
    // The pad reports speed 3; its modes start at it.
    const ModeRow mp750[] = {
        {"Static", 0x01, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 8, 3},
        {"Blink", 0x02, 0x21, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 8, 3},
        {"Breathing", 0x03, 0x21, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 8, 3},
        {"Color Cycle", 0x04, 0x01, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 8, 3},
        {"Breath Cycle", 0x05, 0x01, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 8, 3},
        {"Turn Off", 0x00, 0x00, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
    };
    // The empty braces set all six rows to zero, one for each mode of the pad.
    const BrightnessRow no_brightness[6] = {};
    struct Case
    {
        const char*                                    what;
        uint16_t                                       pid;
        // A function and not a finished adapter, because the path can be opened only after
        // AddMouse has put this case's device on it.
        std::function<std::unique_ptr<RGBController>()> make;
        // Spans do not own their rows; they point into the arrays above, which live until the test
        // ends.
        std::span<const ModeRow>                       modes;
        std::span<const BrightnessRow>                 brightness;
        ZoneRow                                        zone;
        LEDs                                           leds;
    } cases[] = {
        {"MM711", 0x0101,
         [] { return std::make_unique<RGBController_CMMM711Controller>(new CMMM711Controller(hid_open_path(PATH), PATH)); },
         mm711, mm711_brightness, {"Cooler Master Mouse", ZONE_TYPE_LINEAR, 2, 2, 2, 0},
         {{"Scroll Wheel LED", 0}, {"Logo LED", 1}}},
        {"MM712", 0x0169,
         [] { return std::make_unique<RGBController_CMMM712Controller>(new CMMM712Controller(hid_open_path(PATH), PATH)); },
         mm712, mm712_brightness, {"Cooler Master Mouse", ZONE_TYPE_SINGLE, 1, 1, 1, 0}, {{"Logo LED", 0}}},
        {"MM530", 0x0065,
         [] {
             return std::make_unique<RGBController_CMMMController>(
                 new CMMMController(hid_open_path(PATH), PATH, 0x0065, "Cooler Master MM530"));
         },
         master, master_brightness, {"Cooler Master MM530", ZONE_TYPE_LINEAR, 3, 3, 3, 0},
         {{"Scroll Wheel", 0}, {"Buttons", 1}, {"Logo", 2}}},
        {"MM720", 0x0141,
         [] {
             return std::make_unique<RGBController_CMMMController>(
                 new CMMMController(hid_open_path(PATH), PATH, 0x0141, "Cooler Master MM720"));
         },
         master, master_brightness, {"Cooler Master MM720", ZONE_TYPE_LINEAR, 2, 2, 2, 0},
         {{"Scroll Wheel", 0}, {"Logo", 1}}},
        {"MP750", 0x0105,
         [] {
             // Queued here because AddMouse resets the fake just before make runs, and an earlier
             // reply would be lost. The 90 at the end gives the speed 3 that the table expects.
             FakeHid::QueueReply(PATH, FakeHid::Report::Read, Bytes("80 05 01 00 00 00 90"));
             return std::make_unique<RGBController_CMMP750Controller>(new CMMP750Controller(hid_open_path(PATH), PATH));
         },
         mp750, no_brightness, {"Mousepad", ZONE_TYPE_SINGLE, 1, 1, 1, 0}, {{"Mousepad LED", 0}}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        AddMouse(c.pid);
        std::unique_ptr<RGBController> dev = c.make();
        ExpectModeRows(dev->modes, c.modes);
        ExpectModeBrightness(dev->modes, c.brightness);
        ExpectZoneRows(dev->zones, std::span<const ZoneRow>(&c.zone, 1));
        EXPECT_EQ(LEDNamesAndValues(dev->leds), c.leds);
    }
}
