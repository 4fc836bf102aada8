/*
 * Drives the Uni Hub controller against a fake libusb and compares the register writes it causes
 * with expected text lines. The main fixture adds a fake hub, queues its version reply, runs
 * detection and keeps the resulting adapter; Writes then runs one action on that adapter, waits
 * for it to go idle and returns what reached the hub. An expected line holds the register, the
 * bytes with trailing zeros dropped, and the transfer length after a slash. Pauses are counted on
 * a fake clock. A second fixture runs whole detection passes to check which hubs are found and how
 * many libusb contexts stay open.
 */
#include "AdapterHelpers.h"
#include "DeviceIdle.h"
#include "FakeClock.h"
#include "FakeLibusb.h"
#include "FamilyDetection.h"
#include "HexBytes.h"
#include "HidTrafficWaits.h"
#include "ModeRows.h"
#include "UsbTraffic.h"

#include "Controllers/LianLiUniHubController/LianLiUniHubControllerDetect.h"

#include <gtest/gtest.h>
#include <libusb.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
const std::string ZEROS_192 = "/192";

FakeUsb::VirtualUsbDevice UniHub(uint8_t port = 3)
{
    FakeUsb::VirtualUsbDevice v;
    v.vendor_id  = 0x0CF2;
    v.product_id = 0x7750;
    v.port       = port;
    v.serial     = "UH-0001";
    return v;
}

// The writes of one channel in a Synchronize: colours, effect, speed,
// direction, brightness, commit.
std::vector<std::string> ChannelWrites(int n, const std::string& colors, const std::string& effect,
                                       const std::string& speed, const std::string& direction = "")
{
    char reg[6][8];
    // Control registers of neighbouring channels lie 0x10 apart, colour blocks 0xC0 (192) bytes
    // apart, which is the length of one colour write. For n = 2 the base is 0xE040, so the effect
    // goes to e041, the commit to e04f and the colours to e480.
    unsigned base = 0xE020 + 0x10 * n;
    std::snprintf(reg[0], 8, "%04x", 0xE300 + 0xC0 * n);
    std::snprintf(reg[1], 8, "%04x", base + 1);
    std::snprintf(reg[2], 8, "%04x", base + 2);
    std::snprintf(reg[3], 8, "%04x", base + 3);
    std::snprintf(reg[4], 8, "%04x", base + 9);
    std::snprintf(reg[5], 8, "%04x", base + 0x0F);
    // An empty b stands for a single zero byte, because recorded lines drop trailing zeros: e023
    // with no bytes becomes "e023 /1".
    auto one = [](const std::string& r, const std::string& b) { return r + (b.empty() ? "" : " " + b) + " /1"; };
    // The order counts: the fresh hub test compares whole lists, with the colours first and the
    // commit last in each channel.
    return {std::string(reg[0]) + (colors.empty() ? "" : " " + colors) + " /192",
            one(reg[1], effect), one(reg[2], speed), one(reg[3], direction), one(reg[4], ""),
            std::string(reg[5]) + " 01 /1"};
}

class LianLiUniHubTest : public ::testing::Test
{
protected:
    void SetUp() override { FakeUsb::Reset(); }
    void TearDown() override
    {
        // The adapter goes before the fake bus is reset, so that it closes its handle while its
        // fake device still exists.
        dev.reset();
        FakeUsb::Reset();
    }

    // Stores the device id and the adapter for the test. The default reply is five bytes, the
    // length the controller asks for.
    void Make(std::vector<uint8_t> version = {0x01, 0x00, 0x05, 0x0D, 0x1F})
    {
        id = FakeUsb::AddDevice(UniHub());
        // The reply must be queued before detection runs, since the version is read while the
        // controller is being created.
        FakeUsb::QueueIn(id, 0x80, version);
        dev = TakeSingleAdapter(DetectLianLiUniHubControllers());
        ASSERT_NE(dev, nullptr);
        // Drops the transfers and pauses of detection, so that a test starts counting from zero.
        FakeUsb::ClearTransfers();
        clock.ClearSleeps();
    }

    // The register writes an action causes once the update thread is idle.
    std::vector<std::string> Writes(const std::function<void(RGBController&)>& act)
    {
        FakeUsb::ClearTransfers();
        clock.ClearSleeps();
        act(*dev);
        // The writes come from another thread; reading the record before it is idle could return a
        // partial list.
        EXPECT_TRUE(WaitForDeviceIdle(*dev));
        return UsbRegisterWrites(id);
    }

    // Declared before dev and so destroyed after it, which keeps the clock alive for as long as
    // the adapter can still pause on it.
    FakeClock                      clock;
    int                            id = 0;
    std::unique_ptr<RGBController> dev;
};
}

TEST_F(LianLiUniHubTest, IdentityVersionAndZones)
{
    Make();
    EXPECT_EQ(dev->GetName(), "Lian Li Uni Hub");
    EXPECT_EQ(dev->GetVendor(), "Lian Li");
    EXPECT_EQ(dev->GetDescription(), "Lian Li Uni Hub");
    EXPECT_EQ(dev->GetDeviceType(), DEVICE_TYPE_COOLER);
    // Each byte is printed in hex without a leading zero and joined by dots: 01 00 05 0D 1F gives
    // 1.0.5.d.1f.
    EXPECT_EQ(dev->GetVersion(), "1.0.5.d.1f");
    EXPECT_EQ(dev->GetLocation(), "USB: 3");
    EXPECT_EQ(dev->GetSerial(), "UH-0001");
    const ModeRow modes[] = {
        {"Custom", 0x01, 0x30, 0, 0, 0, MODE_COLORS_PER_LED, MODE_DIRECTION_LEFT, 0, 0, 0},
        {"Rainbow Wave", 0x05, 0x13, 0, 0, 0, MODE_COLORS_NONE, MODE_DIRECTION_LEFT, 1, 5, 0},
        {"Breathing", 0x02, 0x31, 0, 0, 0, MODE_COLORS_PER_LED, MODE_DIRECTION_LEFT, 1, 5, 0},
        {"Color Cycle", 0x04, 0x53, 3, 3, 3, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_LEFT, 1, 5, 0},
        {"Runway", 0x1C, 0x51, 2, 2, 2, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_LEFT, 1, 5, 0},
        {"Runway Sync", 0x11C, 0x51, 2, 2, 2, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_LEFT, 1, 5, 0},
        {"Staggered", 0x18, 0x51, 2, 2, 2, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_LEFT, 1, 5, 0},
        {"Mixing", 0x1A, 0x51, 2, 2, 2, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_LEFT, 1, 5, 0},
        {"Meteor", 0x07, 0x51, 2, 2, 2, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_LEFT, 1, 5, 0},
        {"Meteor Sync", 0x107, 0x51, 2, 2, 2, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_LEFT, 1, 5, 0},
        {"Firework", 0x1F, 0x51, 2, 2, 2, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_LEFT, 1, 5, 0},
        {"Stack", 0x21, 0x53, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_LEFT, 1, 5, 0},
        {"Stack Multi Color", 0x22, 0x13, 0, 0, 0, MODE_COLORS_NONE, MODE_DIRECTION_LEFT, 1, 5, 0},
        {"Neon", 0x23, 0x11, 0, 0, 0, MODE_COLORS_NONE, MODE_DIRECTION_LEFT, 1, 5, 0},
        {"RGB Header", 0x201, 0x00, 0, 0, 0, MODE_COLORS_NONE, MODE_DIRECTION_LEFT, 0, 0, 0},
    };
    ExpectModeRows(dev->modes, modes);
    // One row for each of the 15 modes above; none of them offers a brightness range.
    const std::vector<BrightnessRow> brightness(15, BrightnessRow{0, 0, 0});
    ExpectModeBrightness(dev->modes, brightness);
    ASSERT_EQ(dev->zones.size(), 4u);
    // Channels start with no LEDs, so a test has to call ResizeZone before any colour can show up
    // in the writes.
    for(size_t i = 0; i < 4; i++)
    {
        EXPECT_EQ(dev->zones[i].name, "Channel " + std::to_string(i + 1));
        EXPECT_EQ(dev->zones[i].leds_count, 0u);
        EXPECT_EQ(dev->zones[i].leds_max, 64u);
        EXPECT_EQ(dev->zones[i].flags, 0x3Eu);
    }

    // The version is read with one vendor IN request of five bytes.
    dev.reset();
    FakeUsb::Reset();
    struct Case
    {
        std::vector<uint8_t> reply;
        std::string          version;
    } cases[] = {
        {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, "ff.ff.ff.ff.ff"},
        {{0x01, 0x02, 0x03}, ""},
        {{}, ""},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(Hex(c.reply));
        FakeUsb::Reset();
        id = FakeUsb::AddDevice(UniHub());
        if(!c.reply.empty())
        {
            FakeUsb::QueueIn(id, 0x80, c.reply);
        }
        std::unique_ptr<RGBController> hub = TakeSingleAdapter(DetectLianLiUniHubControllers());
        ASSERT_NE(hub, nullptr);
        EXPECT_EQ(hub->GetVersion(), c.version);
        // The version request is the last transfer of detection, hence back(). It is recorded even
        // when no reply was queued.
        std::vector<FakeUsb::Transfer> t = FakeUsb::Transfers(id);
        ASSERT_FALSE(t.empty());
        // 0xC0 marks a vendor request from device to host; the register writes use 0x40, the same
        // in the other direction.
        EXPECT_EQ(t.back().request_type, 0xC0);
        EXPECT_EQ(t.back().request, 0x81);
        EXPECT_EQ(t.back().index, 0xB500);
        EXPECT_EQ(t.back().length, 5);
    }
}

TEST_F(LianLiUniHubTest, FreshHubSynchronizesEveryChannelAsEmpty)
{
    Make();
    // A Synchronize of four empty channels is 36 writes: 2 to open, 8 for the fan codes, 6 for
    // each of the 4 channels, and 2 to close.
    std::vector<std::string> expected = {"e021 34 /1", "e02f 01 /1"};
    // The second byte carries the channel index in its high nibble and the fan code in its low
    // one. Channel 1 without fans is 00, which is trimmed away and leaves just "32".
    for(const char* fans : {"32 /2", "32 10 /2", "32 20 /2", "32 30 /2"})
    {
        expected.push_back(std::string("e021 ") + fans);
        expected.push_back("e02f 01 /1");
    }
    for(int n = 0; n < 4; n++)
    {
        // "Custom" has no speed: code 4.
        std::vector<std::string> ch = ChannelWrites(n, "", "01", "04");
        expected.insert(expected.end(), ch.begin(), ch.end());
    }
    expected.push_back("e021 30 /2");
    expected.push_back("e02f 01 /1");

    EXPECT_EQ(Writes([](RGBController& d) { d.UpdateMode(); }), expected);
    std::vector<Clock::duration> sleeps = clock.Sleeps();
    // One 5 ms pause for each commit: 1 after the opening write, 4 after the fan codes, 4 for the
    // channels and 1 at the end.
    EXPECT_EQ(sleeps.size(), 10u);
    EXPECT_TRUE(std::all_of(sleeps.begin(), sleeps.end(), [](Clock::duration d) { return d == std::chrono::milliseconds(5); }));
    for(const FakeUsb::Transfer& t : FakeUsb::Transfers(id))
    {
        EXPECT_EQ(t.request_type, 0x40);
        EXPECT_EQ(t.request, 0x80);
        EXPECT_EQ(t.value, 0);
        EXPECT_EQ(t.timeout_ms, 1000u);
    }
}

TEST_F(LianLiUniHubTest, ModesColoursAndCodes)
{
    // The first character is cut off because the expected line brings its own space after the
    // register.
    const std::string RED_20 = RepeatBytes(20, "ff 00 00").substr(1);
    struct Case
    {
        const char*                         what;
        std::function<void(RGBController&)> act;
        std::vector<std::string>            contains;
        std::vector<std::string>            absent;
    } cases[] = {
        {"17 LEDs on channel 3: fan code 1, carried as 0x21",
         [](RGBController& d) {
             d.ResizeZone(2, 17);
             d.UpdateMode();
         },
         {"e021 32 21 /2"}, {}},
        {"20 red LEDs in red, blue, green order, then 44 black",
         [](RGBController& d) {
             d.ResizeZone(0, 20);
             d.SetAllColors(ToRGBColor(0xFF, 0, 0));
             d.UpdateMode();
         },
         {"e300 " + RED_20 + " /192"}, {}},
        {"green goes last on the wire",
         [](RGBController& d) {
             d.ResizeZone(0, 1);
             d.SetAllColors(ToRGBColor(0x11, 0x22, 0x33));
             d.UpdateMode();
         },
         {"e300 11 33 22 /192"}, {}},
        {"Runway Sync: effect 0x1c, channel list, marker after the two mode colours",
         [](RGBController& d) {
             d.ResizeZone(0, 16);
             d.ResizeZone(2, 33);
             int m = ModeIndex(d, "Runway Sync");
             d.modes[m].colors = {ToRGBColor(1, 2, 3), ToRGBColor(4, 5, 6)};
             d.SetActiveMode(m);
         },
         {"e021 33 00 02 08 /4", "e300 01 03 02 04 06 05 66 33 cc /192", "e480 01 03 02 04 06 05 66 33 cc /192",
          "e041 1c /1", "e3c0 /192", "e021 30 /2"},
         {}},
        {"RGB Header: black colours, effect 1, ends with 30 01",
         [](RGBController& d) {
             d.ResizeZone(0, 16);
             d.SetAllColors(ToRGBColor(9, 9, 9));
             d.SetActiveMode(ModeIndex(d, "RGB Header"));
         },
         {"e300 /192", "e021 01 /1", "e021 30 01 /2"}, {"e021 33"}},
        {"speed never set: code 2; direction Right: 1",
         [](RGBController& d) {
             d.ResizeZone(0, 16);
             int m             = ModeIndex(d, "Rainbow Wave");
             d.modes[m].direction = MODE_DIRECTION_RIGHT;
             d.SetActiveMode(m);
         },
         {"e021 05 /1", "e022 02 /1", "e023 01 /1"}, {}},
        {"Neon at speed 5: code 0",
         [](RGBController& d) {
             d.ResizeZone(0, 16);
             int m         = ModeIndex(d, "Neon");
             d.modes[m].speed = 5;
             d.SetActiveMode(m);
         },
         {"e021 23 /1", "e022 /1"}, {}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case gets a new hub, since zone sizes and the active mode would otherwise carry
        // over from the case before.
        dev.reset();
        FakeUsb::Reset();
        Make();
        std::vector<std::string> writes = Writes(c.act);
        for(const std::string& line : c.contains)
        {
            // Expected lines may be written with their trailing zeros, as the red LEDs are;
            // trimming brings them to the form of the recorded lines.
            EXPECT_NE(std::find(writes.begin(), writes.end(), TrimTrailingZeroBytes(line)), writes.end()) << line;
        }
        for(const std::string& prefix : c.absent)
        {
            EXPECT_TRUE(std::none_of(writes.begin(), writes.end(),
                                     [&](const std::string& w) { return w.rfind(prefix, 0) == 0; }))
                << prefix;
        }
    }
}

TEST_F(LianLiUniHubTest, FirstColourUpdateSendsTheModeFirst)
{
    Make();
    dev->ResizeZone(1, 2);
    dev->SetAllColors(ToRGBColor(0, 0, 0xFF));
    std::vector<std::string> first = Writes([](RGBController& d) { d.UpdateLEDs(); });
    // Two Synchronizes of 36 writes each: the mode, then the colours. The second one therefore
    // opens at index 36, and later colour updates send just 36.
    ASSERT_EQ(first.size(), 72u);
    EXPECT_EQ(first[0], "e021 34 /1");
    EXPECT_EQ(first[36], "e021 34 /1");
    // Blue goes out as 00 ff 00 for each of the two LEDs, and the final zero is trimmed. The line
    // appears once in each Synchronize.
    EXPECT_EQ(std::count(first.begin(), first.end(), "e3c0 00 ff 00 00 ff /192"), 2);
    EXPECT_EQ(Writes([](RGBController& d) { d.UpdateLEDs(); }).size(), 36u);
    // A single LED goes out with a whole Synchronize too.
    EXPECT_EQ(Writes([](RGBController& d) { d.UpdateSingleLED(1); }).size(), 36u);
}

TEST_F(LianLiUniHubTest, HubThatDoesNotOpenSendsNothingButKeepsItsPace)
{
    id = FakeUsb::AddDevice(UniHub());
    // Make is not used here, because the failure has to be set between adding the device and
    // detecting it.
    FakeUsb::FailNext(id, FakeUsb::Op::Open, LIBUSB_ERROR_ACCESS);
    dev = TakeSingleAdapter(DetectLianLiUniHubControllers());
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(dev->GetVersion(), "");
    EXPECT_EQ(dev->GetLocation(), "");
    EXPECT_EQ(dev->GetSerial(), "");
    EXPECT_TRUE(Writes([](RGBController& d) { d.UpdateMode(); }).empty());
    // The same ten pauses as with an open hub: the pacing does not depend on a write reaching the
    // device.
    EXPECT_EQ(clock.Sleeps().size(), 10u);
}

class LianLiUniHubDetectionTest : public PlainFamilyDetectionTest<&DetectLianLiUniHubControllers>
{
protected:
    void SetUp() override
    {
        PlainFamilyDetectionTest::SetUp();
        FakeUsb::Reset();
    }
    void TearDown() override
    {
        PlainFamilyDetectionTest::TearDown();
        FakeUsb::Reset();
    }
};

TEST_F(LianLiUniHubDetectionTest, EveryHubOnePassesShareOneContext)
{
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].name, "Lian Li Uni Hub");
    EXPECT_TRUE(records[0].default_enabled);

    FakeUsb::AddDevice(UniHub(1));
    FakeUsb::AddDevice(UniHub(2));
    FakeUsb::VirtualUsbDevice other = UniHub(4);
    // Same vendor but another product id; its "USB: 4" must not appear among the locations below.
    other.product_id                = 0x7751;
    FakeUsb::AddDevice(other);

    int before = FakeUsb::OpenContexts();
    RunPass();
    int after_first = FakeUsb::OpenContexts();
    EXPECT_EQ(ControllerLocations(), (std::vector<std::string>{"USB: 1", "USB: 2"}));
    dm->Cleanup();
    RunPass();
    // One reference for the process, whoever took it first.
    EXPECT_LE(after_first - before, 1);
    EXPECT_EQ(FakeUsb::OpenContexts(), after_first);
    EXPECT_EQ(ControllerNames(), (std::vector<std::string>{"Lian Li Uni Hub", "Lian Li Uni Hub"}));
}
