/*
 * Checks a mouse controller and its adapter against a fake HID node by comparing the reports they
 * send, printed as hex lines, with expected lists. The first tests call the controller directly;
 * the later ones run detection and drive the RGBController it returns. A reply has to be queued
 * before the call that reads it, and the adapter has to be idle before its traffic is read or
 * cleared, because a mode update may still be going out when the selecting call returns. The fake
 * HID layer is shared state, so the tests without a fixture reset it at their end.
 */
#include "FakeClock.h"
#include "AdapterTables.h"
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "HexBytes.h"
#include "LogRecorder.h"
#include "ModeRows.h"
#include "ZoneRows.h"

#include "Controllers/AsusAuraUSBController/AsusAuraMouseGen1Controller/AsusAuraMouseGen1Controller.h"
#include "Controllers/AsusAuraUSBController/AsusAuraMouseGen1Controller/AsusAuraMouseGen1ControllerDetect.h"
#include "LogManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The node, its queued replies and its recorded traffic are all looked up by this path, so the
// helpers below assume one mouse at a time.
const std::string PATH = "/dev/hidraw50";

// Interface 1 and usage page 0x0008 are the values that the Registrations test expects for all
// three product ids, so nodes built here differ in nothing but the product id.
FakeHid::VirtualDevice Gen1Mouse(uint16_t pid)
{
    FakeHid::VirtualDevice v{PATH, 0x0B05, pid};
    v.interface_number = 1;
    v.usage_page       = 0x0008;
    return v;
}

std::unique_ptr<AsusAuraMouseGen1Controller> OpenGen1(uint16_t pid)
{
    // The reset drops nodes, replies and traffic of the previous case, which lets a loop call this
    // once per case. The node has to be added before hid_open_path can find it.
    FakeHid::Reset();
    FakeHid::AddDevice(Gen1Mouse(pid));
    return std::make_unique<AsusAuraMouseGen1Controller>(hid_open_path(PATH.c_str()), PATH.c_str(), pid, "mouse");
}

// A feature reply of report 0x0C with `value` at `at`.
void QueueFeature(size_t at, uint8_t value)
{
    // Nine bytes match the "/9" length of the feature requests. `at` has to be 1 to 8: 0 would
    // overwrite the report id, and 9 would write past the vector.
    std::vector<uint8_t> r(9, 0);
    r[0]  = 0x0C;
    r[at] = value;
    FakeHid::QueueReplyForId(PATH, FakeHid::Report::GetFeature, 0x0C, r);
}

size_t FeatureCount()
{
    return HidTraffic(PATH).size();
}

// The profile is worked out from byte 4 of the reply, with a base that depends on the mouse. On a
// Spatha 0x60 to 0x65 give 1 to 6, so 0x63 gives 4; on the Strix Evolve 0xF2 gives 3. A code from
// the other mouse's range counts as no answer and the same request goes out again.
TEST(AsusAuraMouseGen1Test, ActiveProfile)
{
    struct Case
    {
        const char*          what;
        uint16_t             pid;
        std::vector<uint8_t> codes;    // byte 4 of each reply, in order
        // 0 means that no usable answer came; real profiles start at 1.
        int                  profile;
        size_t               requests;
    };
    const Case cases[] = {
        {"Spatha 0x63", 0x181C, {0x63}, 4, 1},
        {"Spatha 0x60 and 0x65 bound the range", 0x1824, {0x65}, 6, 1},
        {"Strix Evolve asks again after 0x60", 0x185B, {0x60, 0xF2}, 3, 2},
        {"Spatha asks again after 0xF1", 0x181C, {0xF1, 0x60}, 1, 2},
        {"a mouse that never answers in range", 0x181C, {}, 0, AsusAuraMouseGen1Controller::PROFILE_TRIES},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto ctl = OpenGen1(c.pid);
        for(uint8_t code : c.codes)
        {
            // Replies are handed out in queue order, so {0x60, 0xF2} on a Strix Evolve means one
            // rejected answer, then an accepted one, and two requests in all.
            QueueFeature(4, code);
        }
        LogRecorder log;
        EXPECT_EQ(ctl->GetActiveProfile(), c.profile);
        const std::vector<std::string> traffic = HidTraffic(PATH);
        EXPECT_EQ(traffic, std::vector<std::string>(c.requests, "feature 0c df 19 /9"));
        // The warning belongs to the failed case alone. A retry that succeeds in the end, such as
        // 0xF1 followed by 0x60, must not log it.
        EXPECT_EQ(log.Has(LL_WARNING, "No active profile"), c.profile == 0);
    }
    FakeHid::Reset();
}

// Byte 3 of the reply becomes the decimal minor number after a fixed "1.", so 255 gives "1.255".
// Product id 0x1824 needs an extra 02 in its request. Without a reply the result is "1.0", the
// same text as for a reply whose byte 3 is 0.
TEST(AsusAuraMouseGen1Test, Version)
{
    struct Case
    {
        uint16_t    pid;
        int         byte3;    // -1: no reply
        std::string request;
        std::string version;
    };
    const Case cases[] = {
        {0x181C, 0, "feature 0c c4 08 /9", "1.0"},        {0x181C, 7, "feature 0c c4 08 /9", "1.7"},
        {0x185B, 12, "feature 0c c4 08 /9", "1.12"},      {0x181C, 255, "feature 0c c4 08 /9", "1.255"},
        {0x1824, 3, "feature 0c c4 08 02 /9", "1.3"},     {0x181C, -1, "feature 0c c4 08 /9", "1.0"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.version);
        auto ctl = OpenGen1(c.pid);
        // Skipping the queue call is what makes the -1 case a missing reply; queueing a zero byte
        // would test a different path with the same result.
        if(c.byte3 >= 0)
        {
            QueueFeature(3, static_cast<uint8_t>(c.byte3));
        }
        EXPECT_EQ(ctl->GetVersion(), c.version);
        EXPECT_EQ(HidTraffic(PATH), std::vector<std::string>{c.request});
    }
    FakeHid::Reset();
}

// Compares the live and the profile write side by side. Both send a feature report and then read
// report 0x0C back, but the live one alone is followed by a pause.
TEST(AsusAuraMouseGen1Test, WritesPauseOnlyLive)
{
    FakeClock clock;
    auto      ctl = OpenGen1(0x181C);
    ctl->WriteSetting(0x11, 0x05);
    ctl->WriteProfileSetting(0x12, 3, 0xFF);
    ctl->SendSyncCommand();
    // Four colours go in and three come out: the expected report ends at 09, so 10, 11 and 12 are
    // dropped rather than written beyond the third LED.
    ctl->SendDirect({ToRGBColor(1, 2, 3), ToRGBColor(4, 5, 6), ToRGBColor(7, 8, 9), ToRGBColor(10, 11, 12)});
    // HidExchange lists the read-backs as "get" lines, which HidTraffic leaves out. That is why
    // the other tests can compare pure lists of writes.
    EXPECT_EQ(HidExchange(PATH), (std::vector<std::string>{
                                     "feature 0c c4 0f 00 11 05 /9", "get 0c /9", "feature 0c de 12 03 ff /9",
                                     "get 0c /9", "feature 0c c4 /9",
                                     "feature 10 00 f0 00 01 02 03 04 05 06 07 08 09 /33"}));
    // Four calls leave a single 15 ms sleep, the one of WriteSetting. A pause added to the profile
    // write, the sync or the direct report would show up here as a further entry.
    EXPECT_EQ(clock.Sleeps(), std::vector<Clock::duration>{std::chrono::milliseconds(15)});
    // The controller goes first, while the fake node behind its handle still exists.
    ctl.reset();
    FakeHid::Reset();
}

// Expected line for a live write of one byte. Recorded lines leave out trailing zero bytes, so the
// expected text has to be trimmed in the same way: value 0 at 0x12 becomes "feature 0c c4 0f 00 12
// /9".
std::string Live(uint8_t address, uint8_t value)
{
    char line[64];
    std::snprintf(line, sizeof(line), "feature 0c c4 0f 00 %02x %02x /9", address, value);
    return TrimTrailingZeroBytes(line);
}

// Expected line for a write into a stored profile. The profile number stands between address and
// value, and a value of 0 is trimmed as in Live.
std::string Saved(uint8_t address, uint8_t profile, uint8_t value)
{
    char line[64];
    std::snprintf(line, sizeof(line), "feature 0c de %02x %02x %02x /9", address, profile, value);
    return TrimTrailingZeroBytes(line);
}

const std::string SYNC    = "feature 0c c4 /9";
const std::string PROFILE = "feature 0c df 19 /9";

// Selects a mode with brightness `b`.
std::function<void(RGBController&)> SelectWith(const char* name, uint32_t b)
{
    // Brightness is set before the mode is selected, so that the update started by the selection
    // already carries it. The lambda copies the `name` pointer and not the text, so callers have
    // to pass a string that outlives it, such as a literal.
    return [=](RGBController& d) {
        int idx = ModeIndexOrFail(d, name);
        d.SetModeBrightness(idx, b);
        SelectMode(d, idx);
    };
}

// Selects a mode with brightness `b`, waits until it went out and clears the traffic.
void SelectQuietly(RGBController& d, const char* name, uint32_t b)
{
    SelectWith(name, b)(d);
    // Without the wait, reports still on their way could arrive after the clearing and be counted
    // for the step under test. A failed assertion leaves this helper only; the calling case runs
    // on.
    ASSERT_TRUE(WaitForDeviceIdle(d));
    FakeHid::ClearReports();
}

// Joins the lines for the three LED blocks of a Spatha. The blocks start 38 bytes apart: the mode
// value is at the start, brightness at +1 and colour bytes from +2. LED 1 therefore has its red
// byte at 0x37 + 2 = 0x39.
std::vector<std::string> SpathaBlocks(std::function<std::vector<std::string>(uint8_t)> per_block)
{
    std::vector<std::string> out;
    for(uint8_t b : {0x11, 0x37, 0x5D})
    {
        std::vector<std::string> lines = per_block(b);
        out.insert(out.end(), lines.begin(), lines.end());
    }
    return out;
}

// `head` is taken by value, so the caller's list stays as it was and calls can be nested to put
// lines both before and after the blocks.
std::vector<std::string> With(std::vector<std::string> head, const std::vector<std::string>& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// On a Spatha a live mode update starts with the sync command and then fills all three blocks,
// while a save asks for the profile, writes the blocks and syncs last. Brightness runs from 0 to
// 15 and is sent times 17: 15 gives 0xFF, 1 gives 0x11 and 0 stays 0.
TEST(AsusAuraMouseGen1Test, SpathaTraffic)
{
    FakeClock       clock;
    const rgb_color C1 = ToRGBColor(0x11, 0x22, 0x33), C2 = ToRGBColor(0x44, 0x55, 0x66);
    const rgb_color C3 = ToRGBColor(0x77, 0x88, 0x99);
    // Gives each LED its own colour, so that a colour written into the wrong block changes the
    // expected lines.
    auto            three_colours = [=](RGBController& d) {
        d.SetColor(0, C1);
        d.SetColor(1, C2);
        d.SetColor(2, C3);
    };
    const TrafficCase cases[] = {
        {"detection asks for the version", nullptr, {"feature 0c c4 08 /9"}},
        {"Static: value and brightness per block, no colour", SelectWith("Static", 15),
         With({SYNC}, SpathaBlocks([](uint8_t b) { return std::vector<std::string>{Live(b, 0x01), Live(b + 1, 0xFF)}; }))},
        {"brightness 1 as 0x11", SelectWith("Random", 1),
         With({SYNC}, SpathaBlocks([](uint8_t b) { return std::vector<std::string>{Live(b, 0x06), Live(b + 1, 0x11)}; }))},
        {"brightness 0 as 0x00", SelectWith("Battery", 0),
         With({SYNC}, SpathaBlocks([](uint8_t b) { return std::vector<std::string>{Live(b, 0x0B), Live(b + 1, 0)}; }))},
        {"Breathing writes its two colours",
         [&](RGBController& d) {
             // No brightness is set here, so the 0xFF in the expected lines also shows that the
             // mode starts at its maximum of 15.
             int idx = ModeIndexOrFail(d, "Breathing");
             d.SetModeColor(idx, 0, C1);
             d.SetModeColor(idx, 1, C2);
             SelectMode(d, idx);
         },
         With({SYNC}, SpathaBlocks([](uint8_t b) {
                  return std::vector<std::string>{Live(b, 0x0A),     Live(b + 1, 0xFF), Live(b + 2, 0x11),
                                                  Live(b + 3, 0x22), Live(b + 4, 0x33), Live(b + 5, 0x44),
                                                  Live(b + 6, 0x55), Live(b + 7, 0x66)};
              }))},
        {"an LED update in Static writes that LED's colour",
         [&](RGBController& d) {
             // The selection sends the sync and the mode bytes itself. Clearing them leaves the
             // three colour bytes of LED 1 as the whole expected traffic.
             SelectQuietly(d, "Static", 15);
             d.SetColor(1, C1);
             d.UpdateSingleLED(1);
         },
         {Live(0x39, 0x11), Live(0x3A, 0x22), Live(0x3B, 0x33)}},
        {"an all-LED update in Static writes each LED's colour into its own block",
         [&](RGBController& d) {
             SelectQuietly(d, "Static", 15);
             three_colours(d);
             d.UpdateLEDs();
         },
         {Live(0x13, 0x11), Live(0x14, 0x22), Live(0x15, 0x33), Live(0x39, 0x44), Live(0x3A, 0x55), Live(0x3B, 0x66),
          Live(0x5F, 0x77), Live(0x60, 0x88), Live(0x61, 0x99)}},
        {"Direct: a mode update sends nothing", SelectWith("Direct", 0), {}},
        {"Direct: a zone update sends all three colours in one report",
         [&](RGBController& d) {
             // The zone index has no influence on the size of the update: asking for zone 2 still
             // sends the colours of zones 0 and 1 as well.
             three_colours(d);
             d.UpdateZoneLEDs(2);
         },
         {"feature 10 00 f0 00 11 22 33 44 55 66 77 88 99 /33"}},
        {"Direct: a save sends nothing", [](RGBController& d) { d.SaveMode(); }, {}},
        {"save of Battery: value and brightness only, then sync",
         [&](RGBController& d) {
             SelectQuietly(d, "Battery", 15);
             // The answer is queued after the selection, because each live write reads report 0x0C
             // back and could use up the reply meant for the profile request. 0x60 selects profile
             // 1.
             QueueFeature(4, 0x60);
             d.SaveMode();
         },
         With(With({PROFILE}, SpathaBlocks([](uint8_t b) {
                  return std::vector<std::string>{Saved(b, 1, 0x0B), Saved(b + 1, 1, 0xFF)};
              })),
              {SYNC})},
        {"save of Reactive writes each LED's colour",
         [&](RGBController& d) {
             SelectQuietly(d, "Reactive", 15);
             three_colours(d);
             // 0x65 is the top of the accepted range and selects profile 6, the middle number in
             // each of the saved lines below.
             QueueFeature(4, 0x65);
             d.SaveMode();
         },
         {PROFILE,
          Saved(0x11, 6, 0x0C), Saved(0x12, 6, 0xFF), Saved(0x13, 6, 0x11), Saved(0x14, 6, 0x22), Saved(0x15, 6, 0x33),
          Saved(0x37, 6, 0x0C), Saved(0x38, 6, 0xFF), Saved(0x39, 6, 0x44), Saved(0x3A, 6, 0x55), Saved(0x3B, 6, 0x66),
          Saved(0x5D, 6, 0x0C), Saved(0x5E, 6, 0xFF), Saved(0x5F, 6, 0x77), Saved(0x60, 6, 0x88), Saved(0x61, 6, 0x99),
          SYNC}},
        {"a save with no profile answer writes nothing",
         [&](RGBController& d) {
             // With nothing queued, the requests run out after PROFILE_TRIES. Neither settings nor
             // a sync may follow, since there is no profile number to write them to.
             SelectQuietly(d, "Battery", 15);
             d.SaveMode();
         },
         std::vector<std::string>(AsusAuraMouseGen1Controller::PROFILE_TRIES, PROFILE)},
    };
    ExpectTrafficTable(DetectAsusROGSpathaControllers, Gen1Mouse(0x181C), "ASUS ROG Spatha Wired", cases);
    FakeHid::Reset();
}

// Covers the wireless product id and a save that carries mode colours. The reply 0x61 selects
// profile 2, and brightness 1 is stored as 0x11, scaled as in a live update.
TEST(AsusAuraMouseGen1Test, SpathaSaveOfBreathingInProfileTwo)
{
    std::unique_ptr<RGBController> d =
        DetectOnFake(DetectAsusROGSpathaControllers, Gen1Mouse(0x1824), "ASUS ROG Spatha Wireless");
    ASSERT_NE(d, nullptr);
    int idx = ModeIndexOrFail(*d, "Breathing");
    d->SetModeColor(idx, 0, ToRGBColor(1, 2, 3));
    d->SetModeColor(idx, 1, ToRGBColor(4, 5, 6));
    d->SetModeBrightness(idx, 1);
    SelectMode(*d, idx);
    ASSERT_TRUE(WaitForDeviceIdle(*d));
    FakeHid::ClearReports();
    QueueFeature(4, 0x61);
    d->SaveMode();
    ASSERT_TRUE(WaitForDeviceIdle(*d));
    const std::vector<std::string> blocks = SpathaBlocks([](uint8_t b) {
        std::vector<std::string> out = {Saved(b, 2, 0x0A), Saved(b + 1, 2, 0x11)};
        // The two colours are the bytes 1 to 6, so k + 1 at offset 2 + k spells them out: the
        // first block has 1 at 0x13 and 6 at 0x18.
        for(uint8_t k = 0; k < 6; k++)
        {
            out.push_back(Saved(b + 2 + k, 2, k + 1));
        }
        return out;
    });
    EXPECT_EQ(HidTraffic(PATH), With(With({PROFILE}, blocks), {SYNC}));
    d.reset();
    FakeHid::Reset();
}

// A block holds one mode byte, one brightness byte and 12 colours of 3 bytes, 38 writes in all.
// Three blocks make 114 writes, plus one sync gives 115 reports. With 15 ms after each write the
// update takes 114 * 15 = 1710 ms, which the fake clock records.
TEST(AsusAuraMouseGen1Test, SpathaSpectrumCycleTakesAboutTwoSeconds)
{
    FakeClock                      clock;
    std::unique_ptr<RGBController> d =
        DetectOnFake(DetectAsusROGSpathaControllers, Gen1Mouse(0x181C), "ASUS ROG Spatha Wired");
    ASSERT_NE(d, nullptr);
    // Detection has already sent its version request. Reports and sleeps are both cleared, so that
    // the totals below belong to the mode update alone.
    FakeHid::ClearReports();
    clock.ClearSleeps();
    SelectMode(*d, ModeIndexOrFail(*d, "Spectrum Cycle"));
    ASSERT_TRUE(WaitForDeviceIdle(*d));
    const std::vector<std::string> traffic = HidTraffic(PATH);
    ASSERT_EQ(traffic.size(), 115u);
    EXPECT_EQ(traffic[0], SYNC);
    EXPECT_EQ(traffic[1], Live(0x11, 0x05));
    // Index 0 is the sync, so write n of the first block is at index n: the 38th goes to 0x11 + 37
    // = 0x36.
    EXPECT_EQ(traffic[38], Live(0x36, 0x00));    // last colour byte of the first block
    EXPECT_EQ(traffic[114], Live(0x82, 0x00));
    const std::vector<Clock::duration> sleeps = clock.Sleeps();
    EXPECT_EQ(std::count(sleeps.begin(), sleeps.end(), std::chrono::milliseconds(15)), 114);
    d.reset();
    FakeHid::Reset();
}

// The Strix Evolve has one LED with mode at 0x19, brightness at 0x1A and colour at 0x1C to 0x1E.
// Unlike the Spatha it sends no sync before a live mode update, takes brightness unscaled (200 is
// 0xC8) and stores its Direct mode on a save.
TEST(AsusAuraMouseGen1Test, StrixEvolveTraffic)
{
    FakeClock                      clock;
    const std::vector<std::string> color = {Live(0x1C, 0x11), Live(0x1D, 0x22), Live(0x1E, 0x33)};
    // Sets LED 0 first and then runs the given update, so all three kinds of update can be held
    // against the same `color` list.
    auto                           colored = [](std::function<void(RGBController&)> then) {
        return [then](RGBController& d) {
            d.SetColor(0, ToRGBColor(0x11, 0x22, 0x33));
            then(d);
        };
    };
    auto saved_in = [](const char* name) {
        return [=](RGBController& d) {
            d.SetColor(0, ToRGBColor(0x11, 0x22, 0x33));
            SelectQuietly(d, name, 200);
            // 0xF1 is profile 2 on this mouse. It is queued after the quiet selection, so the
            // read-backs of the live writes cannot take it.
            QueueFeature(4, 0xF1);
            d.SaveMode();
        };
    };
    const TrafficCase cases[] = {
        {"detection asks for the version", nullptr, {"feature 0c c4 08 /9"}},
        {"a mode update: value and brightness unscaled", SelectWith("Breathing", 200),
         {Live(0x19, 0x02), Live(0x1A, 0xC8)}},
        {"every LED update writes LED 0's colour", colored([](RGBController& d) { d.UpdateLEDs(); }), color},
        {"zone update", colored([](RGBController& d) { d.UpdateZoneLEDs(0); }), color},
        {"single-LED update", colored([](RGBController& d) { d.UpdateSingleLED(0); }), color},
        {"save of Spectrum Cycle: no colour", saved_in("Spectrum Cycle"),
         {PROFILE, Saved(0x19, 2, 0x03), Saved(0x1A, 2, 0xC8), SYNC}},
        {"save of Breathing with the colour", saved_in("Breathing"),
         {PROFILE, Saved(0x19, 2, 0x02), Saved(0x1A, 2, 0xC8), Saved(0x1C, 2, 0x11), Saved(0x1D, 2, 0x22),
          Saved(0x1E, 2, 0x33), SYNC}},
        {"save of Direct writes the mode too", saved_in("Direct"),
         {PROFILE, Saved(0x19, 2, 0x01), Saved(0x1A, 2, 0xC8), Saved(0x1C, 2, 0x11), Saved(0x1D, 2, 0x22),
          Saved(0x1E, 2, 0x33), SYNC}},
    };
    ExpectTrafficTable(DetectAsusROGStrixEvolveControllers, Gen1Mouse(0x185B), "ASUS ROG Strix Evolve", cases);
    FakeHid::Reset();
}

// Checks what the adapter builds from detection, before any mode is selected: mode rows, zones,
// LED names, version and description.
TEST(AsusAuraMouseGen1Test, ModesAndZones)
{
    struct Case
    {
        FamilyDetect             detect;
        uint16_t                 pid;
        std::vector<ModeRow>     modes;
        std::vector<std::string> zones;
        uint32_t                 brightness_max;    // of every mode with a brightness
    };
    const Case cases[] = {
        {DetectAsusROGSpathaControllers, 0x181C,
         {{"Direct", 0xFF, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
          {"Static", 0x01, 0x130, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
          {"Breathing", 0x0A, 0x150, 2, 2, 2, MODE_COLORS_MODE_SPECIFIC, 0, 0, 0, 0},
          {"Spectrum Cycle", 0x05, 0x150, 12, 12, 12, MODE_COLORS_MODE_SPECIFIC, 0, 0, 0, 0},
          {"Random", 0x06, 0x110, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
          {"Reactive", 0x0C, 0x130, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
          {"Battery", 0x0B, 0x110, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0}},
         {"Side", "Scroll Wheel", "Logo"},
         15},
        {DetectAsusROGStrixEvolveControllers, 0x185B,
         {{"Direct", 0x01, 0x130, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
          {"Breathing", 0x02, 0x130, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
          {"Spectrum Cycle", 0x03, 0x110, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
          {"Reactive", 0x04, 0x130, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}},
         {"Underglow"},
         255},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.zones[0]);
        // The callback queues the version reply for the request made during detection; byte 3 = 9
        // has to come out as "1.9" below.
        std::unique_ptr<RGBController> d = DetectOnFake(c.detect, Gen1Mouse(c.pid), "mouse", false,
                                                        [] { QueueFeature(3, 9); });
        ASSERT_NE(d, nullptr);
        ExpectModeRows(d->modes, c.modes);
        // Lowest value 0, then the highest, which is also the value a mode starts with: 15 on the
        // Spatha, 255 on the Strix Evolve.
        ExpectBrightnessRanges(d->modes, 0, c.brightness_max, c.brightness_max, true);
        std::vector<ZoneRow> zones;
        for(const std::string& name : c.zones)
        {
            zones.push_back({name, ZONE_TYPE_SINGLE, 1, 1, 1, 0});
        }
        ExpectZoneRows(d->zones, zones);
        ExpectLEDNamesWithValue(d->leds, c.zones, 1);
        EXPECT_EQ(d->version, "1.9");
        EXPECT_EQ(d->description, "ASUS Aura Mouse Device");
        EXPECT_EQ(d->type, DEVICE_TYPE_MOUSE);
    }
    // With the last argument true the device cannot be opened, and detection has to return no
    // controller at all.
    EXPECT_EQ(DetectOnFake(DetectAsusROGSpathaControllers, Gen1Mouse(0x181C), "mouse", true), nullptr);
    FakeHid::Reset();
}

using AsusAuraMouseGen1DetectionTest =
    HIDFamilyDetectionTest<&DetectAsusROGSpathaControllers, &DetectAsusROGStrixEvolveControllers>;

TEST_F(AsusAuraMouseGen1DetectionTest, Registrations)
{
    const HIDRegistration rows[] = {
        {"ASUS ROG Spatha Wired", 0x0B05, 0x181C, 1, 0x0008},
        {"ASUS ROG Spatha Wireless", 0x0B05, 0x1824, 1, 0x0008},
        {"ASUS ROG Strix Evolve", 0x0B05, 0x185B, 1, 0x0008},
    };
    // The loop below indexes `records` by row, so a mismatch in the registrations has to end the
    // test here.
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));
    const HIDDetectFunctionPointer detect[] = {DetectAsusROGSpathaControllers, DetectAsusROGSpathaControllers,
                                               DetectAsusROGStrixEvolveControllers};
    for(size_t i = 0; i < std::size(rows); i++)
    {
        SCOPED_TRACE(rows[i].name);
        // target() gives null if the std::function holds something other than a plain function
        // pointer of this type, hence the check before it is dereferenced.
        const HIDDetectFunctionPointer* target = records[i].function.target<HIDDetectFunctionPointer>();
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(*target, detect[i]);
    }
    std::vector<std::string> expected = AddHIDDevicesFor(rows, 60);
    RunPass();
    std::vector<std::string> found = ControllerNames();
    // Sorting makes the comparison independent of the order in which the pass found the devices.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, expected);
}
}
