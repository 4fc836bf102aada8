/*
 * Drives the first-version KERVANI USB controller through its real detector against a fake HID
 * device and compares the exact reports it sends. The fixture plugs in the device, and Make
 * scripts the version reply, runs detection and empties the report log, so a test sees just its
 * own traffic. Mode changes and full LED updates need a wait for the device to go idle before the
 * log is read. A recording clock shows where pauses fall between reports. Several tests depend on
 * what the controller remembers per channel: whether Direct is already on, and whether the last
 * configuration got through.
 */
#include "DeviceIdle.h"
#include "FakeClock.h"
#include "FakeHidapi.h"
#include "FakeSysfs.h"
#include "HexBytes.h"
#include "HidTraffic.h"
#include "AdapterTables.h"
#include "ModeRows.h"

#include "Controllers/KERVANIInternalUSBController/KERVANIInternalUSBControllerDetect.h"
#include "Controllers/KERVANIInternalUSBController/RGBController_KERVANIInternalUSB.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace
{
const char* PATH = "/dev/hidraw3";

// Lists what was sent, without the reads that FakeHid::Reports also holds, and does not clear the
// log. Tests call ClearReports first when earlier traffic would get in the way.
std::vector<std::string> Traffic()
{
    return HidTraffic(PATH);
}

// Notes each sleep together with the number of reports sent before it.
class GapClock : public FakeClock
{
public:
    void SleepFor(Clock::duration d) override
    {
        {
            // Device updates can sleep on another thread while a test asks for the gaps, so the
            // list is guarded. The inner block releases the lock before the base class runs its
            // own sleep.
            std::lock_guard<std::mutex> lock(mutex);
            gaps.push_back({std::chrono::duration_cast<std::chrono::milliseconds>(d).count(),
                            FakeHid::Reports(PATH).size()});
        }
        FakeClock::SleepFor(d);
    }
    // Returns a copy, so the caller can trim it without changing the record or holding the lock.
    std::vector<std::pair<long long, size_t>> Gaps()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return gaps;
    }

private:
    std::mutex                                mutex;
    std::vector<std::pair<long long, size_t>> gaps;
};

class KervaniV1Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FakeHid::Reset();
        FakeHid::AddDevice({PATH, 0x0416, 0xA125});
        sysfs.SetDmi("board_name", "B850M KV");
    }
    void TearDown() override
    {
        // The controller has to go before the fake device it holds open is reset.
        dev.reset();
        FakeHid::Reset();
    }

    // Builds dev through the detector. An empty version_reply queues nothing, so the version read
    // gets no answer; detection must still yield one controller in that case.
    void Make(const std::string& version_reply = "01 5a 01 03")
    {
        if(!version_reply.empty())
        {
            FakeHid::QueueReplyAfter(PATH, FakeHid::Report::Read, Bytes("01 a0"), Bytes(version_reply));
        }
        DetectedControllers found = DetectKERVANIInternalUSBControllers(&info, "KERVANI Internal USB Controller");
        ASSERT_EQ(found.size(), 1u);
        // The detector hands back base-class pointers, and dev takes ownership here.
        dev.reset(static_cast<RGBController_KERVANIInternalUSB*>(found[0]));
        // Drops the version query from the log, so tests start with empty traffic.
        FakeHid::ClearReports();
    }

    // The index is a position in dev->modes, not the mode's value: 8 is Direct, whose value is 32.
    // Without the wait the reports could be read before the update has finished.
    void SelectMode(int index)
    {
        dev->SetActiveMode(index);    // asks for a mode update itself
        ASSERT_TRUE(WaitForDeviceIdle(*dev));
    }

    // Members are destroyed in reverse order, so sysfs and clock, declared first, outlive dev.
    FakeSysfs                                         sysfs;
    GapClock                                          clock;
    hid_device_info                                   info = MakeInfo();
    std::unique_ptr<RGBController_KERVANIInternalUSB> dev;

    static hid_device_info MakeInfo()
    {
        // Value initialisation leaves the remaining pointers null, including the link to a next
        // device. The cast is needed because path is a plain char pointer.
        hid_device_info i{};
        i.path       = const_cast<char*>(PATH);
        i.vendor_id  = 0x0416;
        i.product_id = 0xA125;
        return i;
    }
};
}

TEST_F(KervaniV1Test, DetectionBuildsTheDeviceAfterOneVersionQuery)
{
    // Make is not used here because it clears the log, and this test checks the version query
    // itself.
    FakeHid::QueueReplyAfter(PATH, FakeHid::Report::Read, Bytes("01 a0"), Bytes("01 5a 01 03"));
    DetectedControllers found = DetectKERVANIInternalUSBControllers(&info, "KERVANI Internal USB Controller");
    ASSERT_EQ(found.size(), 1u);
    dev.reset(static_cast<RGBController_KERVANIInternalUSB*>(found[0]));

    EXPECT_EQ(dev->GetName(), "KERVANI B850M KV");
    EXPECT_EQ(dev->GetVendor(), "KERVANI");
    EXPECT_EQ(dev->GetDescription(), "KERVANI USB ARGB Device");
    EXPECT_EQ(dev->GetVersion(), "1.3");
    EXPECT_EQ(dev->GetLocation(), "HID: /dev/hidraw3");
    EXPECT_EQ(dev->GetDeviceType(), DEVICE_TYPE_MOTHERBOARD);
    EXPECT_EQ(dev->GetActiveMode(), 0);
    EXPECT_EQ(Traffic(), (std::vector<std::string>{"output 01 a0 /16"}));
    std::vector<FakeHid::Report> reports = FakeHid::Reports(PATH);
    // The log holds the query and then one read for its answer, which may wait up to 1000 ms.
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1].kind, FakeHid::Report::Read);
    EXPECT_EQ(reports[1].timeout_ms, 1000);

    // A device that cannot be opened must give an empty result.
    FakeHid::FailOpen(PATH);
    EXPECT_TRUE(DetectKERVANIInternalUSBControllers(&info, "KERVANI Internal USB Controller").empty());
}

TEST_F(KervaniV1Test, VersionText)
{
    // A valid reply is 01 5a followed by the two version numbers, printed in decimal: 02 0a
    // becomes 2.10. Bytes after them are ignored, and a malformed or absent reply leaves the
    // version empty.
    struct Case
    {
        const char* reply;
        const char* version;
    } cases[] = {
        {"01 5a 02 0a", "2.10"},
        {"01 5a 00 07 ff", "0.7"},
        {"01 5b 02 0a", ""},     // wrong marker
        {"02 5a 02 0a", ""},     // wrong report
        {"01 5a 02", ""},        // too short to hold both numbers
        {"", ""},                // no reply within the time-out
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.reply);
        Make(c.reply);
        EXPECT_EQ(dev->GetVersion(), c.version);
        dev.reset();
    }

    // The request itself fails, so the version stays empty although a valid reply is scripted, and
    // the device is still created.
    FakeHid::FailNext(PATH, FakeHid::Report::Write);
    Make("01 5a 02 0a");
    EXPECT_EQ(dev->GetVersion(), "");
}

TEST_F(KervaniV1Test, ModesAndZones)
{
    Make();
    const uint32_t ONE = MODE_COLORS_MODE_SPECIFIC;
    // Row order matters, as tests select modes by position. The second column is the value sent in
    // the effect report, so Breathing, 18, goes out as 12 (hex). Values 22, 24 and others are
    // absent, so a position cannot be worked out from a value.
    const ModeRow  rows[] = {
        {"Off", 16, 0x00, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Static", 17, 0x40, 1, 1, 1, ONE, 0, 0, 0, 0},
        {"Breathing", 18, 0x51, 1, 1, 1, ONE, 0, 0, 255, 128},
        {"Strobe", 19, 0x51, 1, 1, 1, ONE, 0, 0, 255, 128},
        {"Cycling", 20, 0x11, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 255, 128},
        {"Random", 21, 0x11, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 255, 128},
        {"Wave", 23, 0x01, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 255, 128},
        {"Water", 25, 0x13, 0, 0, 0, MODE_COLORS_NONE, MODE_DIRECTION_RIGHT, 0, 255, 128},
        {"Direct", 32, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
    };
    ExpectModeRows(dev->modes, rows);
    ExpectBrightnessRanges(dev->modes, 0, 255, 255, true);

    ASSERT_EQ(dev->GetZoneCount(), 2u);
    EXPECT_EQ(dev->zones[0].name, "Addressable RGB Header 1");
    EXPECT_EQ(dev->zones[1].name, "Addressable RGB Header 2");
    for(const zone& z : dev->zones)
    {
        // Headers start empty, with room for 100 LEDs, so a test needing LEDs must resize the
        // zones first.
        EXPECT_EQ(z.leds_count, 0u);
        EXPECT_EQ(z.leds_max, 100u);
        EXPECT_EQ(z.type, ZONE_TYPE_LINEAR);
        EXPECT_EQ(z.flags, 0x3Eu);
    }
}

TEST_F(KervaniV1Test, ResizeTellsTheChannelAndRebuildsTheLeds)
{
    Make();
    dev->ResizeZone(0, 3);
    dev->ResizeZone(1, 150);    // past the header's limit
    // The report carries channel, then LED count: 150 is held to 100, sent as 64 (hex). With the 3
    // LEDs of the first header that makes 103.
    EXPECT_EQ(Traffic(), (std::vector<std::string>{"output 05 01 03 01 /16", "output 05 02 64 01 /16"}));

    ASSERT_EQ(dev->GetLEDCount(), 103u);
    EXPECT_EQ(dev->zones[1].leds_count, 100u);
    EXPECT_EQ(dev->GetLEDName(0), "Addressable RGB Header 1, LED 1");
    EXPECT_EQ(dev->GetLEDName(102), "Addressable RGB Header 2, LED 100");
    // An LED's value is its zone index, so it changes between LED 2, the last of the first header,
    // and LED 3.
    EXPECT_EQ(dev->leds[2].value, 0u);
    EXPECT_EQ(dev->leds[3].value, 1u);

    // A resize rebuilds the colours black.
    dev->SetAllColors(0x123456);
    dev->ResizeZone(1, 2);
    for(rgb_color c : dev->colors)
    {
        EXPECT_EQ(c, 0u);
    }
}

TEST_F(KervaniV1Test, DirectFramesAreByteExact)
{
    Make();
    dev->ResizeZone(0, 2);
    dev->ResizeZone(1, 1);
    // One colour per LED, in zone order: two for the first header, one for the second. They are
    // set after the resizes, which would turn them black.
    dev->colors = {ToRGBColor(0xFF, 0x10, 0x01), ToRGBColor(0x00, 0x80, 0x00), ToRGBColor(0x0A, 0x0B, 0x0C)};
    FakeHid::ClearReports();

    // Colour reports are 302 bytes whatever the LED count: report number, channel and 100 LEDs of
    // three bytes each.
    SelectMode(8);
    // The first frame puts each channel into Direct first.
    EXPECT_EQ(Traffic(), (std::vector<std::string>{"output 05 01 02 01 00 01 /16", "feature 04 01 ff 10 01 00 80 /302",
                                                   "output 05 02 01 01 00 01 /16", "feature 04 02 0a 0b 0c /302"}));
    // Unlike the effects, Direct puts no pause between configuration and colours.
    EXPECT_TRUE(clock.Gaps().empty());

    FakeHid::ClearReports();
    dev->UpdateLEDs();
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    // Both channels are already in Direct, so the configuration is not repeated.
    EXPECT_EQ(Traffic(), (std::vector<std::string>{"feature 04 01 ff 10 01 00 80 /302", "feature 04 02 0a 0b 0c /302"}));

    FakeHid::ClearReports();
    // LED 2 is the only one on the second header, and updating it resends that channel's whole
    // frame. No wait is needed, as the reports go out within the call.
    dev->UpdateSingleLED(2);
    dev->UpdateSingleLED(3);    // no such LED
    EXPECT_EQ(Traffic(), (std::vector<std::string>{"feature 04 02 0a 0b 0c /302"}));

    // An empty zone still sends its header.
    dev->ResizeZone(0, 0);
    FakeHid::ClearReports();
    dev->UpdateZoneLEDs(0);
    EXPECT_EQ(Traffic(), (std::vector<std::string>{"feature 04 01 /302"}));
}

TEST_F(KervaniV1Test, HardwareModesSendConfigurationThenEffectAfter20Ms)
{
    // The effect report holds channel, mode value, red, green, blue, brightness and speed. For
    // breathing, brightness 200 and speed 10 give c8 0a. Modes without their own colour send
    // white. The LED count in the configuration is 00 because the zones are never resized here.
    struct Case
    {
        const char* what;
        int         mode;
        rgb_color   color;
        uint32_t    speed;
        uint32_t    brightness;
        uint32_t    direction;
        const char* config;
        const char* effect;
    } cases[] = {
        {"static: no speed, so 128", 1, ToRGBColor(0x11, 0x22, 0x33), 0, 0, 0, "output 05 01 00 01 /16", "output 06 01 11 11 22 33 ff 80 /16"},
        {"breathing", 2, ToRGBColor(0, 0xFF, 0), 10, 200, 0, "output 05 01 00 01 /16", "output 06 01 12 00 ff 00 c8 0a /16"},
        {"wave: no brightness, so 255", 6, 0, 0x40, 7, 0, "output 05 01 00 01 /16", "output 06 01 17 ff ff ff ff 40 /16"},
        {"water left is sent as 1", 7, 0, 5, 6, MODE_DIRECTION_LEFT, "output 05 01 00 01 01 /16", "output 06 01 19 ff ff ff 06 05 /16"},
        {"water right is sent as 0", 7, 0, 5, 6, MODE_DIRECTION_RIGHT, "output 05 01 00 01 /16", "output 06 01 19 ff ff ff 06 05 /16"},
        {"off", 0, 0, 0, 0, 0, "output 05 01 00 01 /16", "output 06 01 10 ff ff ff ff 80 /16"},
    };
    Make();
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        mode& m = dev->modes[c.mode];
        if(!m.colors.empty())
        {
            m.colors[0] = c.color;
        }
        // A speed or brightness is applied only where the mode has it. Wave's brightness of 7 is
        // therefore never set, and the report must show ff.
        if(m.flags & MODE_FLAG_HAS_SPEED)
        {
            m.speed = c.speed;
        }
        if(m.flags & MODE_FLAG_HAS_BRIGHTNESS)
        {
            m.brightness = c.brightness;
        }
        // Left is 0, the same number the rows without a direction use. Only water may turn it into
        // 01 in the configuration; breathing with 0 must still send 00.
        m.direction = c.direction;
        FakeHid::ClearReports();
        // The clock's record grows over all cases, so this count marks where the current case
        // begins.
        size_t gaps_before = clock.Gaps().size();

        SelectMode(c.mode);

        // Offset 10 is the channel byte: "output " takes seven characters and "05 " three. The
        // second channel must get the same pair of reports with 02 there.
        std::string config2 = std::string(c.config).replace(10, 2, "02");
        std::string effect2 = std::string(c.effect).replace(10, 2, "02");
        EXPECT_EQ(Traffic(), (std::vector<std::string>{c.config, c.effect, config2, effect2}));
        std::vector<std::pair<long long, size_t>> gaps = clock.Gaps();
        gaps.erase(gaps.begin(), gaps.begin() + static_cast<long>(gaps_before));
        // 20 ms after each configuration report, before its effect.
        EXPECT_EQ(gaps, (std::vector<std::pair<long long, size_t>>{{20, 1}, {20, 3}}));
    }
}

// Running an effect takes the channels out of Direct, so returning to it must send the
// configuration again before each frame. The colours are still black from the resize, which leaves
// only the report number and channel visible.
TEST_F(KervaniV1Test, SwitchingBetweenEffectAndDirect)
{
    Make();
    dev->ResizeZone(0, 1);
    dev->ResizeZone(1, 1);
    SelectMode(8);
    SelectMode(4);
    FakeHid::ClearReports();

    SelectMode(8);
    EXPECT_EQ(Traffic(), (std::vector<std::string>{"output 05 01 01 01 00 01 /16", "feature 04 01 /302", "output 05 02 01 01 00 01 /16",
                                                   "feature 04 02 /302"}));
}

TEST_F(KervaniV1Test, FailedWritesAreSentAgainByTheNextFrame)
{
    Make();
    dev->ResizeZone(0, 1);
    dev->ResizeZone(1, 1);
    dev->colors = {ToRGBColor(1, 2, 3), ToRGBColor(4, 5, 6)};
    FakeHid::ClearReports();

    // Channel 1's switch to Direct is lost: no colours follow it.
    FakeHid::FailNext(PATH, FakeHid::Report::Write);
    SelectMode(8);
    EXPECT_EQ(Traffic(), (std::vector<std::string>{"output 05 01 01 01 00 01 /16", "output 05 02 01 01 00 01 /16", "feature 04 02 04 05 06 /302"}));

    FakeHid::ClearReports();
    dev->UpdateLEDs();
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    // Only channel 1 repeats its switch, now followed by its colours; channel 2 is already in
    // Direct and sends just its frame.
    EXPECT_EQ(Traffic(), (std::vector<std::string>{"output 05 01 01 01 00 01 /16", "feature 04 01 01 02 03 /302", "feature 04 02 04 05 06 /302"}));

    // A lost LED count goes out again before the next frame.
    FakeHid::FailNext(PATH, FakeHid::Report::Write);
    // The failing write is the resize's own report with the new count. That attempt is cleared
    // from the log below, so what remains comes from the next update alone.
    dev->ResizeZone(1, 2);
    // Set after the resize, which blackens the colours and raises the total to three LEDs.
    dev->colors = {ToRGBColor(1, 2, 3), ToRGBColor(4, 5, 6), ToRGBColor(7, 8, 9)};
    FakeHid::ClearReports();
    dev->UpdateLEDs();
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    // The repeated configuration carries the new count, 02, and the Direct setting in a single
    // report. Channel 1 lost nothing, so it sends only colours.
    EXPECT_EQ(Traffic(), (std::vector<std::string>{"feature 04 01 01 02 03 /302", "output 05 02 02 01 00 01 /16",
                                                   "feature 04 02 04 05 06 07 08 09 /302"}));
}
