/*
 * Runs the adapter built by DetectCorsairLightingNodeControllers on a fake HID device and compares
 * the reports it sends, as text lines, with expected ones. MakeNode detects the device, waits for
 * the first commit and empties the log, so a test starts from silence. In the main fixture,
 * Traffic performs one action on such a node, waits for its update thread and returns the recorded
 * lines, which DirectLines, EffectLines and BrightnessLines spell out for comparison. The fake's
 * state is shared by the tests, so an adapter is destroyed before FakeHid::Reset. Time is faked as
 * well, which lets the keep-alive be stepped second by second.
 */
#include "AdapterHelpers.h"
#include "CorsairHubTestSupport.h"
#include "DeviceIdle.h"
#include "FakeClock.h"
#include "FakeHidapi.h"
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "HexBytes.h"
#include "HidTraffic.h"
#include "HidTrafficWaits.h"
#include "LogRecorder.h"
#include "ModeRows.h"
#include "PauseWatchClock.h"

#include "Controllers/CorsairLightingNodeController/CorsairLightingNodeControllerDetect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace
{
const char*       PATH   = "/dev/hidraw5";
const char*       NAME   = "Corsair Lighting Node Pro";
// In a traffic line the first 00 is the report ID and /65 the full length, ID included. Zero bytes
// at the end are not listed, so "33 ff" stands for a report padded with zeros.
const std::string COMMIT = "output 00 33 ff /65";

std::string Out(const std::string& hex)
{
    return "output 00 " + hex + " /65";
}

FakeHid::VirtualDevice Node()
{
    FakeHid::VirtualDevice v{PATH, 0x1B1C, 0x0C0B};
    v.serial_number = L"LNP-0042";
    return v;
}

// The adapter, once the keep-alive's first commit (at once) has gone out.
std::unique_ptr<RGBController> MakeNode(const std::vector<uint8_t>& firmware_reply = Bytes("00 00 0a 04"))
{
    std::unique_ptr<RGBController> dev = DetectOnFake(DetectCorsairLightingNodeControllers, Node(), NAME, false, [&] {
        // An empty vector queues nothing, which leaves the version request unanswered.
        if(!firmware_reply.empty())
        {
            // The answer is tied to a report starting 00 02. Its first byte is not part of the
            // version and the next three are, in decimal: the default 00 00 0a 04 gives "0.10.4".
            FakeHid::QueueReplyAfter(PATH, FakeHid::Report::Read, {0x00, 0x02}, firmware_reply);
        }
    });
    if(dev)
    {
        // EXPECT rather than ASSERT, because a function that returns a value cannot use the fatal
        // macros. Clearing before this commit has arrived would let it slip into a test's own
        // traffic.
        EXPECT_TRUE(WaitForTraffic(PATH, COMMIT, 1));
        FakeHid::ClearReports();
    }
    return dev;
}

// Direct colours of one channel: the port state, then each chunk's three planes.
std::vector<std::string> DirectLines(const std::string& channel, const std::vector<std::string>& planes)
{
    // With no planes only the port state and the commit remain, which is what a channel without
    // LEDs gets. A plane string holds first LED, LED count, plane number (0 red, 1 green, 2 blue)
    // and then one byte per LED, all in hex.
    std::vector<std::string> out = {Out("38 " + channel + " 02")};
    for(const std::string& p : planes)
    {
        out.push_back(Out("32 " + channel + " " + p));
    }
    out.push_back(COMMIT);
    return out;
}

std::vector<std::string> Concat(std::vector<std::vector<std::string>> parts)
{
    std::vector<std::string> out;
    for(const auto& p : parts)
    {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

// One channel's effect: 37, 34, port state 1, the record (from its LED count on), commit.
std::vector<std::string> EffectLines(const std::string& channel, const std::string& record)
{
    std::vector<std::string> out = {Out("37 " + channel), Out("34 " + channel), Out("38 " + channel + " 01"),
                                    Out("35 " + channel + " 00 " + record), COMMIT};
    for(std::string& line : out)
    {
        // Recorded lines stop at the last non-zero byte, so the expected ones must too: "37 00"
        // for the first channel becomes "37", and a record without colours loses its zero tail.
        line = TrimTrailingZeroBytes(line);
    }
    return out;
}

std::vector<std::string> BrightnessLines(const std::string& value)
{
    // The value is the percentage in hex, 64 for 100 and 28 for 40. Both channels get the same
    // one, and no commit follows.
    return {Out("39 00 " + value), Out("39 01 " + value)};
}

class CorsairLightingNodeTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The adapter goes first, since its keep-alive and update threads could otherwise still
        // use the fake while it is being reset.
        dev.reset();
        FakeHid::Reset();
    }

    // The traffic of `act` on a fresh node, once its update thread is idle.
    std::vector<std::string> Traffic(const std::function<void(RGBController&)>& act)
    {
        // The new node is built before the assignment destroys the one from an earlier call, so in
        // a loop over cases two adapters exist for a moment.
        dev = MakeNode();
        EXPECT_NE(dev, nullptr);
        if(!dev)
        {
            return {};
        }
        // An action may call FakeHid::ClearReports itself to drop the traffic of its preparations;
        // whatever is logged after that is the result.
        act(*dev);
        EXPECT_TRUE(WaitForDeviceIdle(*dev));
        // The clock stands still, so every commit here is the action's.
        return HidTraffic(PATH);
    }

    // Members are destroyed in reverse order, so the lock directory and the clock outlive the
    // adapter that uses them.
    PrivateLockDirectory           locks;
    PauseWatchClock                clock;    // the keep-alive moves only when the test says so
    std::unique_ptr<RGBController> dev;
};

void Select(RGBController& d, const char* mode_name)
{
    d.SetActiveMode(ModeIndexOrFail(d, mode_name));
}
}

TEST_F(CorsairLightingNodeTest, IdentityZonesAndModes)
{
    dev = MakeNode();
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(dev->GetName(), NAME);
    EXPECT_EQ(dev->GetVendor(), "Corsair");
    EXPECT_EQ(dev->GetDescription(), "Corsair Lighting Node Device");
    EXPECT_EQ(dev->GetVersion(), "0.10.4");
    EXPECT_EQ(dev->GetLocation(), "HID: /dev/hidraw5");
    EXPECT_EQ(dev->GetSerial(), "LNP-0042");
    EXPECT_EQ(dev->GetDeviceType(), DEVICE_TYPE_LEDSTRIP);

    // Both headers start without LEDs, as their length is only known once ResizeZone sets it.
    ASSERT_EQ(dev->zones.size(), 2u);
    for(uint32_t c = 0; c < 2; c++)
    {
        const zone& z = dev->zones[c];
        EXPECT_EQ(z.name, "Corsair RGB Header " + std::to_string(c + 1));
        EXPECT_EQ(z.type, ZONE_TYPE_LINEAR);
        EXPECT_EQ(z.leds_count, 0u);
        EXPECT_EQ(z.leds_min, 0u);
        EXPECT_EQ(z.leds_max, 204u);
        EXPECT_EQ(z.flags, 0x3Eu);
    }

    // The number after the name is the mode byte that an effect record carries right behind its
    // LED count: Temperature has 0x05 here and sends "00 05 ..." for an empty channel.
    const ModeRow rows[] = {
        {"Direct", 0xFFFF, 0x420, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Rainbow Wave", 0x00, 0x213, 0, 0, 0, MODE_COLORS_NONE, 1, 2, 0, 1},
        {"Color Shift", 0x01, 0x2D1, 2, 2, 2, MODE_COLORS_MODE_SPECIFIC, 0, 2, 0, 1},
        {"Color Pulse", 0x02, 0x2D1, 2, 2, 2, MODE_COLORS_MODE_SPECIFIC, 0, 2, 0, 1},
        {"Color Wave", 0x03, 0x2D3, 2, 2, 2, MODE_COLORS_MODE_SPECIFIC, 1, 2, 0, 1},
        {"Static", 0x04, 0x250, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 0, 0},
        {"Temperature", 0x05, 0x250, 3, 3, 3, MODE_COLORS_MODE_SPECIFIC, 0, 0, 0, 0},
        {"Visor", 0x06, 0x2D1, 2, 2, 2, MODE_COLORS_MODE_SPECIFIC, 0, 2, 0, 1},
        {"Marquee", 0x07, 0x2D3, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 1, 2, 0, 1},
        {"Blink", 0x08, 0x2D1, 2, 2, 2, MODE_COLORS_MODE_SPECIFIC, 0, 2, 0, 1},
        {"Sequential", 0x09, 0x2D3, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 1, 2, 0, 1},
        {"Rainbow", 0x0A, 0x211, 0, 0, 0, MODE_COLORS_NONE, 0, 2, 0, 1},
    };
    ExpectModeRows(dev->modes, rows);
    std::vector<BrightnessRow> brightness(std::size(rows), {0, 100, 100});
    brightness[0] = {0, 0, 0};    // Direct
    ExpectModeBrightness(dev->modes, brightness);
    // Each zone has its own copy of every mode but Direct, without brightness.
    std::vector<ModeRow> zone_rows(std::begin(rows) + 1, std::end(rows));
    // Bit 0x10 is the brightness flag, so 0x213 becomes 0x203 for a zone. As Direct is left out, a
    // zone's mode index is one less than the device's: Marquee is 8 on the device and 7 in a zone.
    for(ModeRow& r : zone_rows)
    {
        r.flags &= ~0x10u;
    }
    for(const zone& z : dev->zones)
    {
        SCOPED_TRACE(z.name);
        ExpectModeRows(z.modes, zone_rows);
    }

    // Resizing the second zone after the first: LEDs named per zone, mapped to it.
    dev->ResizeZone(0, 5);
    dev->ResizeZone(1, 10);
    ASSERT_EQ(dev->leds.size(), 15u);
    EXPECT_EQ(dev->GetLEDName(4), "Corsair RGB Header 1, LED 5");
    EXPECT_EQ(dev->GetLEDName(5), "Corsair RGB Header 2, LED 1");
    EXPECT_EQ(dev->GetLEDName(14), "Corsair RGB Header 2, LED 10");
    for(size_t i = 0; i < dev->leds.size(); i++)
    {
        // Numbering restarts at 1 in each zone. Index 4 is the last of the first zone (4 + 1 = 5),
        // index 5 the first of the second (5 - 4 = 1) and index 14 its tenth.
        EXPECT_EQ(dev->GetLEDName(static_cast<unsigned int>(i)),
                  "Corsair RGB Header " + std::to_string(i < 5 ? 1 : 2) + ", LED " + std::to_string(i < 5 ? i + 1 : i - 4));
    }
}

TEST_F(CorsairLightingNodeTest, FirmwareVersionFromTheReply)
{
    struct Case
    {
        const char*          what;
        std::vector<uint8_t> reply;
        std::string          version;
    } cases[] = {
        {"answered", Bytes("00 01 02 03 00"), "1.2.3"},
        {"no answer within 15 ms", {}, ""},
        {"a short answer: zeros past what came", Bytes("00 05"), "5.0.0"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Starts each case from an empty fake, so that no reply or device is left from the one
        // before. The adapter was already destroyed at the end of the previous round.
        FakeHid::Reset();
        dev = MakeNode(c.reply);
        ASSERT_NE(dev, nullptr);
        EXPECT_EQ(dev->GetVersion(), c.version);
        dev.reset();
    }
}

TEST_F(CorsairLightingNodeTest, DirectColoursInThreePlanesOfFiftyLeds)
{
    // Each constant is one colour plane of a full chunk: 50 LEDs of colour 1, 2, 3 give fifty 01,
    // fifty 02 and fifty 03. The chunk heads count in hex, so 120 LEDs start at 00, 32 and 64,
    // with 32, 32 and 14 LEDs.
    const std::string R50 = RepeatBytes(50, "01"), G50 = RepeatBytes(50, "02"), B50 = RepeatBytes(50, "03");
    auto sized = [](int size0, int size1) {
        // Captures by value, because the returned function runs after the sizes passed to the
        // outer lambda are gone.
        return [=](RGBController& d) {
            d.ResizeZone(0, size0);
            d.ResizeZone(1, size1);
            d.SetAllColors(ToRGBColor(1, 2, 3));
            FakeHid::ClearReports();
        };
    };
    // In the single-LED case, zones of 5 and 1 LEDs make device LED 5 the first of the second
    // zone; hence channel 01 and start 00, with nothing sent for channel 00.
    struct Case
    {
        const char*                         what;
        std::function<void(RGBController&)> act;
        std::vector<std::string>            traffic;
    } cases[] = {
        {"no LEDs: the port state and the commit per channel",
         [](RGBController& d) { d.UpdateLEDs(); }, Concat({DirectLines("00", {}), DirectLines("01", {})})},
        {"120 LEDs: 50, 50 and 20",
         [&](RGBController& d) { sized(120, 0)(d); d.UpdateZoneLEDs(0); },
         DirectLines("00", {"00 32 00" + R50, "00 32 01" + G50, "00 32 02" + B50, "32 32 00" + R50, "32 32 01" + G50,
                            "32 32 02" + B50, "64 14 00" + RepeatBytes(20, "01"), "64 14 01" + RepeatBytes(20, "02"),
                            "64 14 02" + RepeatBytes(20, "03")})},
        {"120 LEDs, each its own colour: the planes in LED order",
         [&](RGBController& d) {
             sized(120, 0)(d);
             // Equal colours would hide LEDs that swap places. Here LED i has red 3i + 1, green 3i
             // + 2 and blue 3i + 3, modulo 256: LED 50 opens the second red plane with 151 (97),
             // LED 85 wraps to 00 and LED 100 opens the third with 301 - 256 = 45 (2d).
             SetDistinctColors(d);
             d.UpdateZoneLEDs(0);
         },
         DirectLines("00", {"00 32 00"
                            " 01 04 07 0a 0d 10 13 16 19 1c 1f 22 25 28 2b 2e 31 34 37 3a 3d 40 43 46 49 4c 4f 52 55 58 5b 5e 61 64 67 6a 6d 70 73 76 79 7c 7f 82 85 88 8b 8e 91 94",
                            "00 32 01"
                            " 02 05 08 0b 0e 11 14 17 1a 1d 20 23 26 29 2c 2f 32 35 38 3b 3e 41 44 47 4a 4d 50 53 56 59 5c 5f 62 65 68 6b 6e 71 74 77 7a 7d 80 83 86 89 8c 8f 92 95",
                            "00 32 02"
                            " 03 06 09 0c 0f 12 15 18 1b 1e 21 24 27 2a 2d 30 33 36 39 3c 3f 42 45 48 4b 4e 51 54 57 5a 5d 60 63 66 69 6c 6f 72 75 78 7b 7e 81 84 87 8a 8d 90 93 96",
                            "32 32 00"
                            " 97 9a 9d a0 a3 a6 a9 ac af b2 b5 b8 bb be c1 c4 c7 ca cd d0 d3 d6 d9 dc df e2 e5 e8 eb ee f1 f4 f7 fa fd 00 03 06 09 0c 0f 12 15 18 1b 1e 21 24 27 2a",
                            "32 32 01"
                            " 98 9b 9e a1 a4 a7 aa ad b0 b3 b6 b9 bc bf c2 c5 c8 cb ce d1 d4 d7 da dd e0 e3 e6 e9 ec ef f2 f5 f8 fb fe 01 04 07 0a 0d 10 13 16 19 1c 1f 22 25 28 2b",
                            "32 32 02"
                            " 99 9c 9f a2 a5 a8 ab ae b1 b4 b7 ba bd c0 c3 c6 c9 cc cf d2 d5 d8 db de e1 e4 e7 ea ed f0 f3 f6 f9 fc ff 02 05 08 0b 0e 11 14 17 1a 1d 20 23 26 29 2c",
                            "64 14 00"
                            " 2d 30 33 36 39 3c 3f 42 45 48 4b 4e 51 54 57 5a 5d 60 63 66",
                            "64 14 01"
                            " 2e 31 34 37 3a 3d 40 43 46 49 4c 4f 52 55 58 5b 5e 61 64 67",
                            "64 14 02"
                            " 2f 32 35 38 3b 3e 41 44 47 4a 4d 50 53 56 59 5c 5f 62 65 68"})},
        {"a single LED updates its own zone", [&](RGBController& d) { sized(5, 1)(d); d.UpdateSingleLED(5); },
         DirectLines("01", {"00 01 00 01", "00 01 01 02", "00 01 02 03"})},
        {"a hardware mode sends no colours",
         [](RGBController& d) {
             Select(d, "Rainbow");
             // Selecting Rainbow sends its effect from the update thread. Without this wait those
             // reports could arrive after the clear and be taken for colours sent by UpdateLEDs.
             WaitForDeviceIdle(d);
             FakeHid::ClearReports();
             d.UpdateLEDs();
         },
         {}},
        {"in Direct a zone mode sends nothing", [](RGBController& d) { d.UpdateZoneMode(0); }, {}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Traffic(c.act), c.traffic);
    }
}

TEST_F(CorsairLightingNodeTest, ZoneSizesAreHeldTo204Leds)
{
    std::vector<std::string> traffic = Traffic([](RGBController& d) {
        d.ResizeZone(0, 300);
        d.SetAllColors(ToRGBColor(1, 2, 3));
        FakeHid::ClearReports();
        d.UpdateZoneLEDs(0);
    });
    ASSERT_EQ(dev->zones[0].leds_count, 204u);
    // Chunks of 50, 50, 50, 50 and 4, each first-LED byte in order.
    std::vector<std::string> heads;
    for(const std::string& line : traffic)
    {
        // Picks the red planes only, so each chunk counts once. In "output 00 32 00 SS CC PP" the
        // first LED is at offset 16, the count at 19 and the plane at 22.
        if(line.rfind("output 00 32 00", 0) == 0 && line.substr(22, 2) == "00")
        {
            heads.push_back(line.substr(16, 5));
        }
    }
    // The starts are 0, 50, 100, 150 and 200 in hex, and the last chunk holds the remaining 4 of
    // 204 LEDs.
    EXPECT_EQ(heads, (std::vector<std::string>{"00 32", "32 32", "64 32", "96 32", "c8 04"}));
    // One port state, five chunks of three planes each, and one commit.
    EXPECT_EQ(traffic.size(), 1u + 15u + 1u);
    // Every report's reply is waited for at most 15 ms.
    EXPECT_EQ(ReadTimeouts(PATH), std::vector<int>(traffic.size(), 15));
}

TEST_F(CorsairLightingNodeTest, EffectsPerZoneAndBrightness)
{
    // Three unused RGB colours. They are written out to show the record's layout: LED count, mode,
    // speed, direction, random flag, a zero byte, then up to three colours.
    const std::string NONE = "00 00 00 00 00 00 00 00 00";
    auto zones = [](int size0, int size1) {
        return [=](RGBController& d) {
            d.ResizeZone(0, size0);
            d.ResizeZone(1, size1);
        };
    };
    struct Case
    {
        const char*                         what;
        std::function<void(RGBController&)> act;
        std::vector<std::string>            traffic;
    } cases[] = {
        {"Static: one colour, then full brightness",
         [&](RGBController& d) {
             zones(10, 0)(d);
             // The colour is set before the mode is selected, so the effect already carries it.
             // The second channel has no LEDs and still gets the effect, with count 00.
             d.SetModeColor(static_cast<uint32_t>(ModeIndex(d, "Static")), 0, ToRGBColor(0xFF, 0x10, 0x20));
             FakeHid::ClearReports();
             Select(d, "Static");
         },
         Concat({EffectLines("00", "0a 04 00 00 00 00 ff 10 20"), EffectLines("01", "00 04 00 00 00 00 ff 10 20"),
                 BrightnessLines("64")})},
        {"Temperature: three colours",
         [](RGBController& d) {
             uint32_t m = static_cast<uint32_t>(ModeIndex(d, "Temperature"));
             d.SetModeColor(m, 0, ToRGBColor(1, 2, 3));
             d.SetModeColor(m, 1, ToRGBColor(4, 5, 6));
             d.SetModeColor(m, 2, ToRGBColor(7, 8, 9));
             FakeHid::ClearReports();
             Select(d, "Temperature");
         },
         Concat({EffectLines("00", "00 05 00 00 00 00 01 02 03 04 05 06 07 08 09"),
                 EffectLines("01", "00 05 00 00 00 00 01 02 03 04 05 06 07 08 09"), BrightnessLines("64")})},
        {"Rainbow Wave: speed 1, direction Right, brightness 40",
         [](RGBController& d) {
             // The log is not cleared after this call, so the expected lines also require that
             // changing the brightness of an inactive mode sends nothing.
             d.SetModeBrightness(static_cast<uint32_t>(ModeIndex(d, "Rainbow Wave")), 40);
             Select(d, "Rainbow Wave");
         },
         Concat({EffectLines("00", "00 00 01 01 00 00 " + NONE), EffectLines("01", "00 00 01 01 00 00 " + NONE),
                 BrightnessLines("28")})},
        {"random colours: the random flag and no colour bytes",
         [](RGBController& d) {
             uint32_t m = static_cast<uint32_t>(ModeIndex(d, "Color Shift"));
             d.SetModeColor(m, 0, ToRGBColor(1, 2, 3));
             // The colour set above stays in the mode but must not reach the device: the fifth
             // record byte turns 01 and the colour bytes stay zero.
             d.SetModeColorMode(m, MODE_COLORS_RANDOM);
             Select(d, "Color Shift");
         },
         Concat({EffectLines("00", "00 01 01 00 01 00 " + NONE), EffectLines("01", "00 01 01 00 01 00 " + NONE),
                 BrightnessLines("64")})},
        {"brightness 150 goes out as 100",
         [](RGBController& d) {
             int m = ModeIndex(d, "Rainbow");
             {
                 // Writes the field directly, so that 150 reaches the sending code whatever
                 // SetModeBrightness would do with it. The inner block gives up access_mutex
                 // before SetActiveMode is called.
                 std::unique_lock lock(d.access_mutex);
                 d.modes[static_cast<size_t>(m)].brightness = 150;
             }
             d.SetActiveMode(m);
         },
         Concat({EffectLines("00", "00 0a 01 00 00 00 " + NONE), EffectLines("01", "00 0a 01 00 00 00 " + NONE),
                 BrightnessLines("64")})},
        {"Direct: colours, then brightness 100",
         [](RGBController& d) { d.SetActiveMode(0); },
         Concat({DirectLines("00", {}), DirectLines("01", {}), BrightnessLines("64")})},
        {"a zone's own mode beside the device mode",
         [&](RGBController& d) {
             zones(3, 4)(d);
             d.SetZoneActiveMode(1, 7);    // the zone's "Marquee"
             d.SetZoneModeColor(1, 7, 0, ToRGBColor(9, 8, 7));
             d.SetZoneModeSpeed(1, 7, 2);
             FakeHid::ClearReports();
             // The device mode applies to the first zone only, with its 3 LEDs. The second keeps
             // its Marquee, so its record has 4 LEDs, mode 07, speed 02 and its own colour.
             Select(d, "Rainbow");
         },
         Concat({EffectLines("00", "03 0a 01 00 00 00 " + NONE), EffectLines("01", "04 07 02 01 00 00 09 08 07"),
                 BrightnessLines("64")})},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Traffic(c.act), c.traffic);
    }
}

TEST_F(CorsairLightingNodeTest, KeepaliveCommitsOnlyAfterFiveQuietSeconds)
{
    dev = MakeNode();
    ASSERT_NE(dev, nullptr);
    // The keep-alive thread must be waiting on the clock before time moves, or the first step
    // could pass before its wait begins.
    ASSERT_TRUE(clock.WaitForPause(1s));

    auto tick = [&] {
        clock.Advance(1s);
        // The thread is back in its pause only when the check for this second is done, so the log
        // can be read without a race.
        EXPECT_TRUE(clock.WaitForPause(1s));
    };
    // No other traffic: a commit at the sixth check.
    for(int s = 1; s <= 5; s++)
    {
        tick();
    }
    // Exactly five seconds of quiet are not enough; the limit has to be exceeded, which first
    // happens at second six.
    EXPECT_TRUE(HidTraffic(PATH).empty());
    tick();
    EXPECT_EQ(HidTraffic(PATH), std::vector<std::string>{COMMIT});

    // Updates every 4 s commit themselves: no keep-alive commit in between.
    for(int round = 0; round < 3; round++)
    {
        for(int s = 0; s < 4; s++)
        {
            tick();
        }
        FakeHid::ClearReports();
        dev->UpdateLEDs();
        ASSERT_TRUE(WaitForDeviceIdle(*dev));
        // Each channel's update ends with a commit of its own, so two appear here.
        EXPECT_EQ(HidTraffic(PATH), Concat({DirectLines("00", {}), DirectLines("01", {})}));
    }
    FakeHid::ClearReports();
    // Four seconds after the last update are still within the limit.
    for(int s = 0; s < 4; s++)
    {
        tick();
    }
    EXPECT_TRUE(HidTraffic(PATH).empty());
}

TEST(CorsairLightingNodeGuardTest, BusyGuardSkipsTheExchangeWithItsLogLine)
{
    PrivateLockDirectory           locks;
    // No fixture here, as this test needs a clock that does not stand still; it therefore also
    // cleans up by itself at the end.
    FakeClock                      clock;    // the guard's 5 s wait runs out at once
    LogRecorder                    log;
    std::unique_ptr<RGBController> dev = MakeNode();
    ASSERT_NE(dev, nullptr);
    dev->ResizeZone(0, 3);
    {
        CorsairGuardHolder other;
        // If the guard were not really held, the exchange would go through and the checks below
        // would say nothing about a busy one.
        ASSERT_TRUE(other.Held());
        FakeHid::ClearReports();
        dev->UpdateZoneLEDs(0);
        EXPECT_TRUE(HidTraffic(PATH).empty());
        EXPECT_TRUE(log.Has(LL_WARNING, "[CorsairLightingNodeController] Corsair device guard not free within 5000 ms; "
                                        "skipping an exchange with HID: /dev/hidraw5"));
    }
    // The holder has left its scope and released the guard, so the same call must now reach the
    // device.
    FakeHid::ClearReports();
    dev->UpdateZoneLEDs(0);
    // Commits are left out because the keep-alive is not held still under this clock and may add
    // some.
    std::vector<std::string> frame = HidTrafficWithout(PATH, COMMIT);
    // The port state and three planes, as 3 LEDs fit in one chunk.
    EXPECT_EQ(frame.size(), 4u);
    dev.reset();
    FakeHid::Reset();
}

// The detector is a template argument; the registration records and the detection pass come from
// the base class.
class CorsairLightingNodeDetectTest : public HIDFamilyDetectionTest<&DetectCorsairLightingNodeControllers>
{
protected:
    PrivateLockDirectory locks;
};

TEST_F(CorsairLightingNodeDetectTest, SevenRegistrationsEachBuildTheirAdapter)
{
    const HIDRegistration rows[] = {
        {"Corsair 1000D Obsidian", 0x1B1C, 0x1D00},
        {"Corsair Commander Pro", 0x1B1C, 0x0C10},
        {"Corsair Lighting Node Core", 0x1B1C, 0x0C1A},
        {"Corsair Lighting Node Pro", 0x1B1C, 0x0C0B},
        {"Corsair LS100 Lighting Kit", 0x1B1C, 0x0C1E},
        {"Corsair LT100", 0x1B1C, 0x0C23},
        {"Corsair SPEC OMEGA RGB", 0x1B1C, 0x1D04},
    };
    // A fatal failure inside a helper ends only the helper; the macro ends the test as well,
    // before a pass runs on wrong registrations.
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));
    // The devices have to be present before RunPass looks for them.
    std::vector<std::string> expected = AddHIDDevicesFor(rows, 30);
    RunPass();
    std::vector<std::string> found = ControllerNames();
    // Sorting makes the result independent of detection order. Comparison is by byte, so "Corsair
    // LS100" and "Corsair LT100" come before "Corsair Lighting Node", and the expected names must
    // follow the same order.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, expected);
}
