/*
 * Drives the RGB adapter for a Sinowealth mouse against a fake HID node and checks the exact
 * feature reports it sends. Build creates an adapter on that node, Run performs one action on it
 * and waits until the device is idle, and the tests then read the recorded traffic. A setting is
 * stored by read, modify and write: a request goes out, the whole configuration is read back, some
 * bytes are patched, and the whole report is written. Expected results are therefore listed as
 * differences from a known stored configuration. Faults and replies are queued after Build, so
 * that they meet the action under test and not the construction.
 */
#include "AdapterHelpers.h"
#include "DeviceIdle.h"
#include "FakeClock.h"
#include "FakeHidapi.h"
#include "HexBytes.h"
#include "HidTraffic.h"
#include "LogRecorder.h"
#include "ModeRows.h"
#include "SinowealthTestSupport.h"

#include "Controllers/SinowealthController/Sinowealth1007Controller/RGBController_Sinowealth1007.h"
#include "Controllers/SinowealthController/SinowealthController/RGBController_Sinowealth.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
const char* MOUSE_PATH = "/dev/hidraw41";

// A stored configuration whose every byte differs from what any case writes
// (all are 0xC0 and above), so each patched byte shows in the diff.
std::vector<uint8_t> StoredConfig(std::size_t size)
{
    // Values run from 0xC0 to 0xFF and repeat every 64 bytes. Offset 53 (0x35) holds 0xF5 and
    // offset 83 (83 & 63 = 0x13) holds 0xD3. A case that expects a byte of 0xC0 or above could
    // match the stored value by chance and vanish from the diff.
    std::vector<uint8_t> c(size);
    for(std::size_t i = 0; i < size; i++)
    {
        c[i] = static_cast<uint8_t>(0xC0 | (i & 0x3F));
    }
    // Byte 0 breaks the pattern because it carries the report id: the configuration is read as
    // feature report 4.
    c[0] = 4;
    return c;
}

// "offset=value" for every byte of the written report that is not `expected`.
std::vector<std::string> Diff(const std::vector<uint8_t>& written, const std::vector<uint8_t>& expected)
{
    std::vector<std::string> out;
    // The loop follows the written report, so bytes missing at its end would go unnoticed; callers
    // check the size first. Entries come out in ascending offset order, and the expected lists
    // must use that order too.
    for(std::size_t i = 0; i < written.size(); i++)
    {
        // Past the end of the expected bytes a zero is wanted. With 167 expected bytes, offset 167
        // and later are listed as soon as they are not zero.
        uint8_t want = i < expected.size() ? expected[i] : 0;
        if(written[i] != want)
        {
            char line[16];
            std::snprintf(line, sizeof(line), "%zu=%02x", i, written[i]);
            out.push_back(line);
        }
    }
    return out;
}

// "offset=value" lines of `count` copies of 0x10 0x20 0x30 as red, blue, green from `offset`.
std::vector<std::string> Colors102030(std::size_t offset, std::size_t count)
{
    std::vector<std::string> out;
    // Colour 0x10, 0x20, 0x30 goes out with blue before green. Offset 62 and count 7 give 62=10,
    // 63=30, 64=20, then the same three values again up to 82=20, 21 entries in all.
    const uint8_t            rbg[] = {0x10, 0x30, 0x20};
    for(std::size_t i = 0; i < 3 * count; i++)
    {
        char line[16];
        std::snprintf(line, sizeof(line), "%zu=%02x", offset + i, rbg[i % 3]);
        out.push_back(line);
    }
    return out;
}

// The head is taken by value, so it can be extended and returned without touching the caller's
// list. Its offsets must lie below those of the tail to keep the order Diff produces.
std::vector<std::string> Join(std::vector<std::string> head, const std::vector<std::string>& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// Six bytes sent as feature report 5 ahead of the configuration read. Both tests of the write path
// expect it as the first traffic of an action.
const std::vector<uint8_t> CONFIG_REQUEST = {0x05, 0x11, 0x00, 0x00, 0x00, 0x00};

// One action on a newly built adapter and the complete list of bytes it may change. Any further
// byte that differs fails the case, which is how damage to neighbouring settings is noticed.
struct AdapterCase
{
    const char*                         what;
    std::function<void(RGBController&)> act;
    std::vector<std::string>            patched;    // bytes that differ from the stored configuration
};

class SinowealthMouseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FakeHid::Reset();
        FakeHid::AddDevice({MOUSE_PATH, 0x258A, 0x0036});
    }
    void TearDown() override
    {
        // The adapter goes first because it still holds a handle opened on the fake, and the reset
        // then clears the node beneath it.
        dev.reset();
        FakeHid::Reset();
    }

    // One handle serves as both command and report collection.
    void Build()
    {
        // The version reply has to be queued before the adapter exists, since its version is
        // already filled in when Build returns. The text starts at byte 2, after the report id and
        // one more byte.
        FakeHid::QueueReplyForId(MOUSE_PATH, FakeHid::Report::GetFeature, 5, {0x05, 0x00, 'V', '1', '.', '2'});
        hid_device* h = hid_open_path(MOUSE_PATH);
        dev = std::make_unique<RGBController_Sinowealth>(new SinowealthController(h, h, MOUSE_PATH, "Glorious"),
                                                         nullptr);
        // Drops the traffic of construction, so that a test counts just the reports of its own
        // action.
        FakeHid::ClearReports();
    }

    // Waiting for idle matters because the reports are read right after this returns. The
    // assertion ends just this method when it fails, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    void Run(const std::function<void(RGBController&)>& act)
    {
        act(*dev);
        ASSERT_TRUE(WaitForDeviceIdle(*dev));
    }

    // Declared ahead of the adapter, so it is constructed before it and destroyed after it.
    FakeClock                                 clock;
    std::unique_ptr<RGBController_Sinowealth> dev;
};
}

// Each case must produce exactly two feature writes, the request and the patched configuration,
// with one pause of 50 ms. Where a mode has both settings in one byte, brightness is the high half
// and speed the low half: brightness 4 with speed 3 gives 0x43.
TEST_F(SinowealthMouseTest, ModesPatchOnlyTheirBytes)
{
    // The three channels differ within each colour and between the two, so a swapped channel or a
    // swapped colour changes the expected bytes.
    const rgb_color C1 = ToRGBColor(0x10, 0x20, 0x30);
    const rgb_color C2 = ToRGBColor(0x11, 0x21, 0x31);
    // Modes without the setting take speed 3 and brightness 4.
    const AdapterCase cases[] = {
        {"Off", [](RGBController& d) { SelectTuned(d, "Off"); }, {"3=7b", "6=00", "53=00"}},
        {"Rainbow up at speed 3 takes brightness 4",
         [](RGBController& d) { SelectTuned(d, "Rainbow", [](mode& m) { m.speed = 3; m.direction = MODE_DIRECTION_UP; }); },
         {"3=7b", "6=00", "53=01", "54=43", "55=01"}},
        {"Rainbow down",
         [](RGBController& d) { SelectTuned(d, "Rainbow", [](mode& m) { m.speed = 3; m.direction = MODE_DIRECTION_DOWN; }); },
         {"3=7b", "6=00", "53=01", "54=43", "55=00"}},
        {"Custom sends brightness and colour 0 as red, blue, green",
         [&](RGBController& d) {
             // The colour is set before the mode is selected, because selecting the mode already
             // writes the configuration with colour 0 in it.
             d.colors[0] = C1;
             SelectTuned(d, "Custom", [](mode& m) { m.brightness = 2; });
         },
         {"3=7b", "6=00", "53=02", "56=20", "57=10", "58=30", "59=20"}},
        {"a colour change in Custom rewrites the whole configuration",
         [&](RGBController& d) {
             // The mode index is assigned directly instead of through SetActiveMode, which would
             // write a configuration of its own and spoil the count of two writes.
             d.active_mode = ModeIndex(d, "Custom");
             d.SetColor(0, C1);
             d.UpdateLEDs();
         },
         {"3=7b", "6=00", "53=02", "56=20", "57=10", "58=30", "59=20"}},
        {"a speed above 15 keeps its low four bits",
         [](RGBController& d) { SelectTuned(d, "Tail", [](mode& m) { m.speed = 0x13; m.brightness = 2; }); },
         {"3=7b", "6=00", "53=04", "83=23"}},
        {"Seemless Breathing takes speed 2, brightness 4 and seven colours",
         [&](RGBController& d) {
             SelectTuned(d, "Seemless Breathing", [&](mode& m) { m.colors.assign(7, C1); });
         },
         Join({"3=7b", "6=00", "53=03", "60=42", "61=07"}, Colors102030(62, 7))},
        {"Seemless Breathing: seven colours of their own, each red, blue, green",
         [&](RGBController& d) {
             SelectTuned(d, "Seemless Breathing", [&](mode& m) {
                 m.colors.clear();
                 for(uint8_t i = 0; i < 7; i++)
                 {
                     // For i = 6 this gives 0xDD, 0xDE, 0xDF, expected at 80=dd, 81=df, 82=de. All
                     // 21 values differ, so a colour in the wrong slot shows, which seven equal
                     // colours could not reveal.
                     m.colors.push_back(ToRGBColor(0x11 + 0x22 * i, 0x12 + 0x22 * i, 0x13 + 0x22 * i));
                 }
             });
         },
         {"3=7b", "6=00", "53=03", "60=42", "61=07", "62=11", "63=13", "64=12", "65=33", "66=35", "67=34", "68=55", "69=57", "70=56", "71=77", "72=79", "73=78", "74=99", "75=9b", "76=9a", "77=bb", "78=bd", "79=bc", "80=dd", "81=df", "82=de"}},
        {"Rave writes two colours",
         [&](RGBController& d) { SelectTuned(d, "Rave", [&](mode& m) { m.colors = {C1, C2}; }); },
         {"3=7b", "6=00", "53=07", "116=22", "117=10", "118=30", "119=20", "120=11", "121=31", "122=21"}},
        {"Breathing writes one colour",
         [&](RGBController& d) { SelectTuned(d, "Breathing", [&](mode& m) { m.colors = {C1}; }); },
         {"3=7b", "6=00", "53=0a", "125=42", "126=10", "127=30", "128=20"}},
        {"Spectrum Cycle", [](RGBController& d) { SelectTuned(d, "Spectrum Cycle"); }, {"3=7b", "6=00", "53=05", "84=42"}},
        {"Wave", [](RGBController& d) { SelectTuned(d, "Wave"); }, {"3=7b", "6=00", "53=09", "124=22"}},
        {"Epilepsy writes only the mode", [](RGBController& d) { SelectTuned(d, "Epilepsy"); }, {"3=7b", "6=00", "53=08"}},
    };
    const std::vector<uint8_t> stored = StoredConfig(SinowealthController::CONFIG_REPORT_SIZE);
    // Bytes from 167 on are written as zero whatever was read.
    const std::vector<uint8_t> kept(stored.begin(), stored.begin() + 167);
    for(const AdapterCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        Build();
        FakeHid::QueueReplyForId(MOUSE_PATH, FakeHid::Report::GetFeature, 4, stored);
        // Forgets pauses made while the adapter was built, leaving those of the action to be
        // compared below.
        clock.ClearSleeps();
        ASSERT_NO_FATAL_FAILURE(Run(c.act));

        std::vector<std::vector<uint8_t>> writes = FeatureWrites(MOUSE_PATH);
        ASSERT_EQ(writes.size(), 2u);
        EXPECT_EQ(writes[0], CONFIG_REQUEST);
        // Has to precede Diff, which would accept a report that was cut short.
        ASSERT_EQ(writes[1].size(), SinowealthController::CONFIG_REPORT_SIZE);
        EXPECT_EQ(Diff(writes[1], kept), c.patched);
        EXPECT_EQ(clock.Sleeps(), (std::vector<Clock::duration>{std::chrono::milliseconds(50)}));
        // Destroyed here because Build creates the new adapter before its assignment releases the
        // old one, and two would otherwise overlap on the same node.
        dev.reset();
    }
}

// A configuration that was not read in full must not be written back, as that would overwrite
// settings with made-up bytes. Comparing the entire exchange proves it: no write follows the
// request or the read.
TEST_F(SinowealthMouseTest, NothingIsWrittenAfterAFailedRequestOrRead)
{
    struct FailCase
    {
        const char*              what;
        std::function<void()>    fault;
        std::vector<std::string> traffic;
        const char*              error;    // null: nothing logged
    };
    // A result of 3 for a six-byte request counts as a failure. The second case queues no reply,
    // so the read itself fails. The third returns 130 bytes, which also stops the write but logs
    // no error.
    const FailCase cases[] = {
        {"request not written", [] { FakeHid::FailNext(MOUSE_PATH, FakeHid::Report::Feature, 3); },
         {"feature 05 11 /6"}, "[Sinowealth Mouse] Error sending read request!"},
        {"configuration read fails", [] {}, {"feature 05 11 /6", "get 04 /520"},
         "[Sinowealth Mouse] Error reading device configuration!"},
        {"configuration too short",
         [] { FakeHid::QueueReplyForId(MOUSE_PATH, FakeHid::Report::GetFeature, 4, StoredConfig(130)); },
         {"feature 05 11 /6", "get 04 /520"}, nullptr},
    };
    for(const FailCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        Build();
        // Set up after Build, whose own exchange would otherwise use up the fault.
        c.fault();
        LogRecorder log;
        ASSERT_NO_FATAL_FAILURE(Run([](RGBController& d) { SelectTuned(d, "Off"); }));
        EXPECT_EQ(HidExchange(MOUSE_PATH), c.traffic);
        EXPECT_EQ(log.Count(LL_ERROR), c.error ? 1 : 0);
        if(c.error)
        {
            EXPECT_TRUE(log.Has(LL_ERROR, c.error));
        }
        dev.reset();
    }
}

TEST_F(SinowealthMouseTest, IdentityCarriesTheFirmwareVersion)
{
    Build();
    EXPECT_EQ(dev->version, "V1.2");
    EXPECT_EQ(dev->description, "Sinowealth Device");
    EXPECT_EQ(dev->location, std::string("HID: ") + MOUSE_PATH);
    const uint32_t SPECIFIC = MODE_COLORS_MODE_SPECIFIC;
    const ModeRow  modes[] = {
        {"Custom", 2, 0x230, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Off", 0, 0x200, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Rainbow", 1, 0x205, 0, 0, 0, MODE_COLORS_NONE, MODE_DIRECTION_UP, 1, 3, 2},
        {"Seemless Breathing", 3, 0x241, 7, 7, 7, SPECIFIC, 0, 1, 3, 2},
        {"Tail", 4, 0x211, 0, 0, 0, MODE_COLORS_NONE, 0, 1, 3, 2},
        {"Spectrum Cycle", 5, 0x201, 0, 0, 0, MODE_COLORS_NONE, 0, 1, 3, 2},
        {"Rave", 7, 0x251, 2, 2, 2, SPECIFIC, 0, 1, 3, 2},
        {"Epilepsy", 8, 0x200, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Wave", 9, 0x211, 0, 0, 0, MODE_COLORS_NONE, 0, 1, 3, 2},
        {"Breathing", 10, 0x241, 1, 1, 1, SPECIFIC, 0, 1, 3, 2},
    };
    // The brightness rows below are matched to the modes by position. Modes whose flags contain
    // 0x10 (Custom, Tail, Rave, Wave) have the row {1, 4, 2}, and the others have zeros.
    ASSERT_NO_FATAL_FAILURE(ExpectModeRows(dev->modes, modes));
    const BrightnessRow brightness[] = {{1, 4, 2}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 4, 2},
                                            {0, 0, 0}, {1, 4, 2}, {0, 0, 0}, {1, 4, 2}, {0, 0, 0}};
    ExpectModeBrightness(dev->modes, brightness);
    ASSERT_EQ(dev->leds.size(), 1u);
    EXPECT_EQ(dev->leds[0].name, "Mouse LED");
}
