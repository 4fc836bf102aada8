/*
 * Drives the HyperX microphone controller against a fake HID device and compares the feature
 * reports it sends with expected text lines. The fixture detects the device, waits out the upload
 * of the first tick and clears the record, so its tests start from an idle device. A manual clock
 * steps the keep-alive past its threshold. One test uses the controller class directly, and the
 * last checks the registered IDs.
 */
#include "DeviceIdle.h"
#include "FakeHidapi.h"
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "HexBytes.h"
#include "HidTraffic.h"
#include "HidTrafficWaits.h"
#include "ManualClock.h"
#include "ModeRows.h"

#include "Controllers/HyperXMicrophoneController/HyperXMicrophoneController.h"
#include "Controllers/HyperXMicrophoneController/HyperXMicrophoneControllerDetect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace
{
const char*       PATH       = "/dev/hidraw6";
// An expected line gives the report kind, its bytes in hex with trailing zeros left out, and the
// full length: /65 is a 65-byte report however few bytes are printed.
const std::string SHOW       = "feature 00 04 f2 00 00 00 00 00 00 01 /65";
const std::string LIVE_BLACK = "feature 00 81 00 00 00 81 /65";

// Counts the calls the protocol makes through the wrapper it was given.
int wrapped_calls = 0;

// The replacement lambdas capture nothing, so the count they share sits at namespace scope.
// Entries other than open, send and close keep the default and are not counted.
hidapi_wrapper CountingWrapper()
{
    hidapi_wrapper w          = default_hidapi_wrapper;
    w.hid_open_path           = [](const char* p) { wrapped_calls++; return hid_open_path(p); };
    w.hid_send_feature_report = [](hid_device* d, const unsigned char* b, size_t n) {
        wrapped_calls++;
        return hid_send_feature_report(d, b, n);
    };
    w.hid_close = [](hid_device* d) { wrapped_calls++; hid_close(d); };
    return w;
}

DetectedControllers Detect(hid_device_info* info, const std::string& name)
{
    return DetectHyperXMicrophoneControllers(CountingWrapper(), info, name);
}

// TearDown releases the device before resetting the fake, because its destruction still closes the
// handle. Likewise dev is declared after clock, so it never outlives it.
struct MicrophoneTest : ::testing::Test
{
    void SetUp() override
    {
        wrapped_calls = 0;
        dev           = DetectOnFake(Detect, {PATH, 0x03F0, 0x098C}, "HyperX DuoCast");
        ASSERT_NE(dev, nullptr);
        // SHOW ends an upload, so once it is seen the colours have gone out too. Without the idle
        // wait, leftover work could still run after the record is cleared.
        ASSERT_TRUE(WaitForTraffic(PATH, SHOW, 1));    // the first tick asks for an upload
        ASSERT_TRUE(WaitForDeviceIdle(*dev));
        FakeHid::ClearReports();
    }
    void TearDown() override
    {
        dev.reset();
        FakeHid::Reset();
    }

    ManualClock                    clock;
    std::unique_ptr<RGBController> dev;
};
}

TEST_F(MicrophoneTest, IdentityAndWrappedCalls)
{
    EXPECT_EQ(dev->name, "HyperX DuoCast");
    EXPECT_EQ(dev->description, "HyperX Microphone Device");
    EXPECT_EQ(dev->type, DEVICE_TYPE_MICROPHONE);
    const ModeRow modes[] = {{"Direct", 0, 0x120, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}};
    ExpectModeRows(dev->modes, modes);
    ASSERT_EQ(dev->leds.size(), 2u);
    EXPECT_EQ(dev->leds[0].name, "Top");
    EXPECT_EQ(dev->leds[0].value, 0u);
    EXPECT_EQ(dev->leds[1].name, "Bottom");
    EXPECT_EQ(dev->leds[1].value, 1u);
    ASSERT_EQ(dev->zones.size(), 1u);
    EXPECT_EQ(dev->zones[0].name, "Microphone");
    EXPECT_EQ(dev->zones[0].type, ZONE_TYPE_SINGLE);
    EXPECT_EQ(dev->zones[0].leds_count, 2u);
    EXPECT_EQ(wrapped_calls, 3);    // open, the live colours and the show command
    dev.reset();
    EXPECT_EQ(wrapped_calls, 4);
}

TEST_F(MicrophoneTest, LiveAndSaveSequences)
{
    struct Case
    {
        const char*                          what;
        std::function<void(RGBController&)> act;
        std::vector<std::string>             traffic;
    } cases[] = {
        {"live update",
         [](RGBController& d) {
             d.colors = {ToRGBColor(0x11, 0x22, 0x33), ToRGBColor(0x44, 0x55, 0x66)};
             d.UpdateLEDs();
         },
         {"feature 00 81 11 22 33 81 44 55 66 /65", SHOW}},
        {"save",
         [](RGBController& d) {
             d.colors = {ToRGBColor(0xFF, 0, 0), ToRGBColor(0, 0, 0xFF)};
             d.SaveMode();
         },
         {"feature 00 04 53 00 00 00 00 00 01 /65", "feature 00 81 ff 00 00 81 00 00 ff /65",
          "feature 00 04 02 /65", "feature 00 04 23 00 00 00 00 00 01 /65",
          "feature 00 08" + RepeatBytes(58, "00") + " 28 01 00 aa 55 /65", "feature 00 04 02 /65",
          "feature 00 81 ff 00 00 81 00 00 ff /65", SHOW}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FakeHid::ClearReports();
        c.act(*dev);
        ASSERT_TRUE(WaitForDeviceIdle(*dev));
        std::vector<std::string> got = HidTraffic(PATH);
        // The save's pauses age the last upload past the keep-alive's
        // threshold, so one more live upload of the same colours may follow.
        const std::vector<std::string> live_again(c.traffic.end() - 2, c.traffic.end());
        // The size test comes first, which also keeps got.end() - 2 in range. A save expects 8
        // reports; if 10 came and the last two match the expected last two, the extra pair is cut
        // and 8 are compared.
        if(got.size() == c.traffic.size() + 2 && std::equal(live_again.begin(), live_again.end(), got.end() - 2))
        {
            got.resize(c.traffic.size());
        }
        EXPECT_EQ(got, c.traffic);
    }
}

TEST(MicrophoneSaveTest, NineFramesTakeTwoReportsAndShortListsNoLiveUpdate)
{
    FakeHid::Reset();
    FakeHid::AddDevice({PATH, 0x03F0, 0x098C});
    {
        HyperXMicrophoneController c(default_hidapi_wrapper, hid_open_path(PATH), PATH, "m");
        // Nine frames of two LEDs make 18 colours of four bytes each: 81 and three channels. A
        // report has 64 bytes after its leading 00, so 16 colours fill the first and 2 go into the
        // second. Hence the 02 that ends the opening report.
        std::vector<rgb_color> colors(18, ToRGBColor(1, 2, 3));
        c.SaveColors(colors, 9);
        std::vector<std::string> t = HidTraffic(PATH);
        ASSERT_EQ(t.size(), 7u);    // no live update: the list is not a pair
        EXPECT_EQ(t[0], "feature 00 04 53 00 00 00 00 00 02 /65");
        EXPECT_EQ(t[1], "feature 00" + RepeatBytes(16, "81 01 02 03") + " /65");
        EXPECT_EQ(t[2], "feature 00" + RepeatBytes(2, "81 01 02 03") + " /65");
        EXPECT_EQ(t[5], "feature 00 08" + RepeatBytes(58, "00") + " 28 09 00 aa 55 /65");

        // Frames past the list go out black rather than reading beyond it.
        FakeHid::ClearReports();
        c.SaveColors({ToRGBColor(1, 2, 3)}, 2);
        EXPECT_EQ(HidTraffic(PATH)[1], "feature 00 81 01 02 03 81 00 00 00 81 00 00 00 81 /65");
        FakeHid::ClearReports();
        // One colour is not a pair, so the live update sends nothing, where the save above filled
        // up with black.
        c.SendDirect({ToRGBColor(1, 2, 3)});
        EXPECT_TRUE(HidTraffic(PATH).empty());
    }
    FakeHid::Reset();
}

// Counting those 30 ms, the first step reaches 45 ms, short of the threshold, and the second 60
// ms. The real sleep between them gives a premature upload time to show up.
TEST_F(MicrophoneTest, KeepaliveAfter50msAndSilenceAfterDestruction)
{
    // The upload's own pauses took 30 ms of the clock after its time stamp.
    clock.Advance(15ms);
    std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(HidTraffic(PATH).empty());
    clock.Advance(15ms);
    EXPECT_TRUE(WaitForTraffic(PATH, SHOW, 1));
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    EXPECT_TRUE(SilentAfterDestruction(dev, clock, PATH, 100ms));
}

namespace
{
using MicrophoneDetectionTest = HIDFamilyDetectionTest<&DetectHyperXMicrophoneControllers>;
}

TEST_F(MicrophoneDetectionTest, WrappedRegistrations)
{
    const HIDRegistration expected[] = {
        {"HyperX DuoCast", 0x03F0, 0x098C, 0},    {"HyperX Quadcast S", 0x03F0, 0x0F8B, 0},
        {"HyperX Quadcast S", 0x03F0, 0x068C, 0}, {"HyperX Quadcast S", 0x03F0, 0x0294, 0},
        {"HyperX Quadcast S", 0x03F0, 0x028C, 0}, {"HyperX Quadcast S", 0x03F0, 0x048C, 0},
        {"HyperX Quadcast S", 0x03F0, 0x0D8B, 0}, {"HyperX Quadcast S", 0x0951, 0x171F, 0},
    };
    // A fatal failure inside the helper would end only the helper; the macro ends this test as
    // well. The empty list below shows that nothing was registered without the wrapper.
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(wrapped_records, expected));
    EXPECT_TRUE(records.empty());
}
