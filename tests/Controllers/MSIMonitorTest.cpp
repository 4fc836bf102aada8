/*
 * Checks how the MSI monitor detector picks one of two protocols and which bytes each of them
 * sends. Detection drains old input, sends an id request and reads the answer; a listed id gives
 * the wide adapter with that id's LED count, and anything else falls back to the 9-LED adapter.
 * The later tests reach the adapter they want by scripting that answer, then act on it and compare
 * the recorded reports. A fake clock shows the pause after each report, and the fake HID state is
 * reset at the end of the tests that use plain TEST.
 */
#include "DeviceIdle.h"
#include "FakeClock.h"
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "IdentityRow.h"
#include "ModeRows.h"
#include "ZoneRows.h"

#include "Controllers/MSIMonitorController/MSIMonitorController.h"
#include "Controllers/MSIMonitorController/MSIMonitorControllerDetect.h"
#include "Controllers/MSIMonitorController/RGBController_MSIMonitor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace
{
const char* const NAME = "MSI Monitor (Gaming Controller)";

const FakeHid::VirtualDevice MONITOR = HidRecord("/dev/hidraw6", 0x1462, 0x3FA4, 0, 0x0001, 0x0000, L"MON7");

// Two bytes followed by zeros up to a length of 64.
const std::string ID_REQUEST = "output 01 b0 /64";

// The id answer: byte 1 the tag, byte 3 the id.
std::vector<uint8_t> Answer(uint8_t tag, uint8_t id)
{
    return {0x01, tag, 0x00, id, 0x00, 0x00};
}

// Detection with a stale input report ahead of the probe and `answer` (if
// any) given once the id request has gone out.
std::unique_ptr<RGBController> DetectWithAnswer(std::optional<std::vector<uint8_t>> answer, bool write_fails = false)
{
    return DetectOnFake(DetectMSIMonitorControllers, MONITOR, NAME, false, [&] {
        // The old report carries the valid tag and the listed id 0x08. A probe that failed to
        // drain it would find 24 LEDs in every case, so the fallback cases would fail.
        FakeHid::QueueReply(MONITOR.path, FakeHid::Report::Read, Answer(0x5A, 0x08));
        if(answer)
        {
            // Held back until a write starting with 01 b0 is seen; queued at once, it would be
            // swallowed by the drain reads.
            FakeHid::QueueReplyAfter(MONITOR.path, FakeHid::Report::Read, {0x01, 0xB0}, *answer);
        }
        if(write_fails)
        {
            FakeHid::FailNext(MONITOR.path, FakeHid::Report::Write);
        }
    });
}

std::unique_ptr<RGBController> DetectId(uint8_t id)
{
    return DetectWithAnswer(Answer(0x5A, id));
}

std::string Hex2(unsigned v)
{
    char s[4];
    std::snprintf(s, sizeof(s), "%02x", v & 0xFF);
    return s;
}

// LED i (from 0) is 0x10 + i, 0x20 + i, 0x30 + i.
void Paint(RGBController& d)
{
    for(uint32_t i = 0; i < d.leds.size(); i++)
    {
        // The three channels start 0x10 apart, so swapped channels show as well as swapped LEDs.
        // LED 23 is 27 37 47.
        d.SetColor(i, ToRGBColor(0x10 + i, 0x20 + i, 0x30 + i));
    }
}

// Takes LED indices in the order they go on the wire. The text starts with a space, so it can be
// appended as it is, and callers that need it bare cut the first character.
std::string Painted(const std::vector<unsigned>& order)
{
    std::string out;
    for(unsigned i : order)
    {
        out += " " + Hex2(0x10 + i) + " " + Hex2(0x20 + i) + " " + Hex2(0x30 + i);
    }
    return out;
}

std::vector<unsigned> Order(unsigned count, bool reversed)
{
    std::vector<unsigned> out;
    for(unsigned i = 0; i < count; i++)
    {
        // With a count of 12 the reversed order runs from 11 down to 0.
        out.push_back(reversed ? count - 1 - i : i);
    }
    return out;
}

std::string Repeat(const std::string& bytes, unsigned times)
{
    std::string out;
    for(unsigned i = 0; i < times; i++)
    {
        out += " " + bytes;
    }
    return out;
}

// The 78-byte report of the 9-LED protocol with the painted colours.
std::string Frame9(uint8_t mode, uint8_t flag)
{
    // The parts add up to 78 bytes: the mode is byte 12, the painted colours start at byte 50 and
    // the flag is the last byte.
    return TrimTrailingZeroBytes("feature 71 01 00 00 00 01 64 00 00 00 00 00 " + Hex2(mode)
                                 + " 00 00 00 01 64 00 00 00" + Repeat("00 00 ff", 9) + " 00 00"
                                 + Painted(Order(9, false)) + " " + Hex2(flag) + " /78");
}

// `hex` followed by zero bytes up to `size` bytes.
std::string Pad(const std::string& hex, unsigned size)
{
    // Each byte takes three characters except the last, which has no space after it: "aa bb cc" is
    // 8 characters, and (8 + 1) / 3 is 3. The text must not hold more than `size` bytes, or the
    // unsigned subtraction below would wrap.
    const unsigned bytes = static_cast<unsigned>((hex.size() + 1) / 3);
    // An empty text needs its own branch, as the leading space from Repeat would otherwise remain
    // and double the separator in the frame.
    return hex.empty() ? Repeat("00", size).substr(1) : hex + Repeat("00", size - bytes);
}

// The 168-byte report of the 24-LED protocol: the effect block twice, the
// mirror colour area (offset 23), the LED colour area (offset 95), the save byte.
std::string Frame72(const std::string& effect, const std::string& leds, uint8_t save, const std::string& mirror = "")
{
    // The id byte and two effect blocks of 11 bytes end at 23, and two areas of 72 bytes take it
    // to 167, the index of the save byte. Within the block come mode, first colour, speed,
    // brightness and second colour; the tenth byte is 80 when LED colours are sent and 00 when
    // not.
    return TrimTrailingZeroBytes("feature 72 " + effect + " " + effect + " " + Pad(mirror, 72) + " " + Pad(leds, 72) + " "
                                 + Hex2(save) + " /168");
}

// Used by the registration test alone. The other tests need no detection pass and call the
// detector or the controller directly.
class MSIMonitorDetectionTest : public HIDFamilyDetectionTest<&DetectMSIMonitorControllers>
{
};
}

TEST_F(MSIMonitorDetectionTest, Registration)
{
    const HIDRegistration rows[] = {{NAME, 0x1462, 0x3FA4, 0, 0x0001, 0x0000}};
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));
    EXPECT_EQ(AddHIDDevicesFor(rows, 30), std::vector<std::string>{NAME});
    RunPass();
    EXPECT_EQ(ControllerNames(), std::vector<std::string>{NAME});
}

// A failed probe must not lose the monitor: a wrong tag, an unlisted id, a short or absent answer
// and a failed write all still give a controller, the one for 9 LEDs.
TEST(MSIMonitorTest, IdProbeChoosesTheProtocol)
{
    struct Case
    {
        const char*                         what;
        std::optional<std::vector<uint8_t>> answer;
        bool                                write_fails;
        uint32_t                            leds;    // 0: the 9-LED adapter
    } cases[] = {
        {"listed id, 24 LEDs", Answer(0x5A, 0x08), false, 24},
        {"listed id, 12 LEDs", Answer(0x5A, 0x05), false, 12},
        {"last row", Answer(0x5A, 0x2E), false, 9},
        {"id 0", Answer(0x5A, 0x00), false, 0},
        {"unlisted id", Answer(0x5A, 0x01), false, 0},
        {"another tag", Answer(0x5B, 0x08), false, 0},
        {"answer too short for the id", std::vector<uint8_t>{0x01, 0x5A, 0x00}, false, 0},
        {"no answer", std::nullopt, false, 0},
        {"request not sent", Answer(0x5A, 0x08), true, 0},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<RGBController> d = DetectWithAnswer(c.answer, c.write_fails);
        ASSERT_NE(d, nullptr);
        // The request is recorded even when the fake makes the write fail, so the expected traffic
        // is the same for each case.
        EXPECT_EQ(HidTraffic(MONITOR.path), std::vector<std::string>{ID_REQUEST});
        // Two drain reads (the stale report, then nothing), then the answer's.
        const std::vector<int> reads = c.write_fails ? std::vector<int>{0, 0} : std::vector<int>{0, 0, 500};
        // The drain reads use timeout 0 and so cannot hold up detection. The read with 500 waits
        // for the answer and is skipped when the request could not be sent.
        EXPECT_EQ(ReadTimeouts(MONITOR.path), reads);
        // The adapter's type has to be checked, as the LED count cannot tell: id 0x2E has 9 LEDs
        // on the wide protocol, the same number as the fallback.
        const bool wide = dynamic_cast<RGBController_MSIMonitor72*>(d.get()) != nullptr;
        EXPECT_EQ(wide, c.leds != 0);
        ExpectZoneRows(d->zones, std::vector<ZoneRow>{{"Rear", ZONE_TYPE_LINEAR, c.leds ? c.leds : 9,
                                                       c.leds ? c.leds : 9, c.leds ? c.leds : 9, 0}});
        ExpectIdentity(*d, {NAME, "MSI", NAME, "", "MON7", "HID: /dev/hidraw6", DEVICE_TYPE_MONITOR});
        EXPECT_EQ(d->leds.front().name, "LED 1");
    }
    // Without an open handle there is nothing to fall back to, so this case gives no controller.
    EXPECT_EQ(DetectOnFake(DetectMSIMonitorControllers, MONITOR, NAME, /*open_fails=*/true), nullptr);
    FakeHid::Reset();
}

// Selects modes and updates LEDs on both protocols and compares the exact bytes. Direct and Static
// share mode value 1 on the 9-LED protocol; the flag byte is 0 for an LED update in Direct and 1
// for one in Static or for a mode update.
TEST(MSIMonitorTest, Reports)
{
    struct Case
    {
        const char*                         what;
        uint8_t                             id;    // 0: the 9-LED protocol
        std::function<void(RGBController&)> act;
        std::vector<std::string>            traffic;
    } cases[] = {
        {"9 LEDs: LED update in Direct clears the flag", 0, [](RGBController& d) { d.UpdateLEDs(); },
         {Frame9(1, 0)}},
        {"9 LEDs: LED update in another mode sets it", 0,
         [](RGBController& d) {
             SelectNamedMode("Static")(d);
             ASSERT_TRUE(WaitForDeviceIdle(d));
             // Selecting Static has sent a report of its own, which must go before the LED update
             // under test.
             FakeHid::ClearReports();
             d.UpdateSingleLED(2);
         },
         {Frame9(1, 1)}},
        {"9 LEDs: mode update sets it", 0, SelectNamedMode("Breathing"), {Frame9(2, 1)}},
        {"9 LEDs: Direct selected sets it", 0, SelectNamedMode("Direct"), {Frame9(1, 1)}},
        {"24 LEDs in LED order", 0x08, [](RGBController& d) { d.UpdateLEDs(); },
         {Frame72("01 10 20 30 00 64 00 00 00 80 00", Painted(Order(24, false)).substr(1), 0)}},
        {"12 LEDs in reverse order", 0x05, [](RGBController& d) { d.UpdateZoneLEDs(0); },
         {Frame72("01 10 20 30 00 64 00 00 00 80 00", Painted(Order(12, true)).substr(1), 0)}},
        {"Static fills the LEDs with its colour", 0x05,
         SelectNamedMode("Static", [](mode& m) { m.colors[0] = ToRGBColor(0xAA, 0xBB, 0xCC); }),
         {Frame72("01 aa bb cc 00 64 00 00 00 80 00", Repeat("aa bb cc", 12).substr(1), 0)}},
        {"Flashing sends both colours", 0x08,
         SelectNamedMode("Flashing",
                         [](mode& m) {
                             // Both colours go into the effect block, but the LED area is filled
                             // with the first one. Brightness 40 is 28 in hex.
                             m.colors = {ToRGBColor(1, 2, 3), ToRGBColor(4, 5, 6)};
                             m.speed  = 2;
                             m.brightness = 40;
                         }),
         {Frame72("03 01 02 03 02 28 04 05 06 80 00", Repeat("01 02 03", 24).substr(1), 0)}},
        {"Rainbow sends no colours", 0x08, SelectNamedMode("Rainbow"),
         {Frame72("09 00 00 00 01 64 00 00 00 00 00", "", 0)}},
        {"saving sets the last byte", 0x08,
         [](RGBController& d) {
             SelectNamedMode("Off")(d);
             ASSERT_TRUE(WaitForDeviceIdle(d));
             FakeHid::ClearReports();
             // Saving repeats the report of the current mode with the last byte set to 1.
             d.SaveMode();
         },
         {Frame72("00 00 00 00 00 00 00 00 00 00 00", "", 1)}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FakeClock                      clock;
        // Id 0 in the table means no answer at all, which leads to the 9-LED adapter.
        std::unique_ptr<RGBController> d = c.id ? DetectId(c.id) : DetectWithAnswer(std::nullopt);
        ASSERT_NE(d, nullptr);
        Paint(*d);
        FakeHid::ClearReports();
        // Pauses made during detection would otherwise count towards the reports checked below.
        clock.ClearSleeps();
        c.act(*d);
        ASSERT_TRUE(WaitForDeviceIdle(*d));
        EXPECT_EQ(HidTraffic(MONITOR.path), c.traffic);
        // Each report is followed by the 5 ms pause.
        const std::vector<Clock::duration> sleeps = clock.Sleeps();
        // A lower bound, since the 5 ms pauses need not all belong to the reports compared here.
        EXPECT_GE(std::count(sleeps.begin(), sleeps.end(), Clock::duration(5ms)),
                  static_cast<long>(c.traffic.size()));
        // Destroys the controller while the fake clock is still in place.
        d.reset();
    }
    FakeHid::Reset();
}

// Calls the controller with 30 colours, six more than an area of 24 LEDs holds; those past the
// first 24 must not spill into the save byte or the other area. Mirroring writes the same colours
// at offset 23 too, and without colours both areas stay zero.
TEST(MSIMonitorTest, ColourAreasOfTheWideReport)
{
    std::vector<rgb_color> thirty;
    for(unsigned i = 0; i < 30; i++)
    {
        thirty.push_back(ToRGBColor(0x10 + i, 0x20 + i, 0x30 + i));
    }
    struct Case
    {
        const char* what;
        bool        has_colors;
        bool        mirror;
        std::string traffic;
    } cases[] = {
        {"mirrored", true, true,
         Frame72("05 01 02 03 01 32 00 00 00 80 00", Painted(Order(24, false)).substr(1), 0,
                 Painted(Order(24, false)).substr(1))},
        {"mirror without colours", false, true, Frame72("05 01 02 03 01 32 00 00 00 00 00", "", 0)},
    };
    FakeClock clock;
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FakeHid::Reset();
        FakeHid::AddDevice(MONITOR);
        MSIMonitorController controller(hid_open_path(MONITOR.path.c_str()), MONITOR.path.c_str(), NAME);
        // Mode 5, speed 1 and brightness 50 show up as 05, 01 and 32 in the effect block; the
        // `false` leaves the save byte at 0.
        controller.SetMode72(5, 1, 50, ToRGBColor(1, 2, 3), 0, c.has_colors, false, thirty, c.mirror);
        EXPECT_EQ(HidTraffic(MONITOR.path), std::vector<std::string>{c.traffic});
    }
    FakeHid::Reset();
}

TEST(MSIMonitorTest, ReportsArePaced)
{
    FakeClock                      clock;
    std::unique_ptr<RGBController> d = DetectId(0x08);
    ASSERT_NE(d, nullptr);
    FakeHid::ClearReports();
    for(int i = 0; i < 3; i++)
    {
        d->UpdateLEDs();
        // Each update has to be sent before the next is requested, so that three separate reports
        // can be compared.
        ASSERT_TRUE(WaitForDeviceIdle(*d));
    }
    std::vector<Clock::time_point> at;
    for(const FakeHid::Report& r : FakeHid::Reports(MONITOR.path))
    {
        at.push_back(r.at);
    }
    // Stops the test before the indexing below if a report is absent.
    ASSERT_EQ(at.size(), 3u);
    EXPECT_GE(at[1] - at[0], Clock::duration(5ms));
    EXPECT_GE(at[2] - at[1], Clock::duration(5ms));
    d.reset();
    FakeHid::Reset();
}

// Compares the full mode lists of both adapters in order. The 9-LED modes have no brightness or
// colours of their own, while most wide modes carry one or two mode colours.
TEST(MSIMonitorTest, ModeTables)
{
    std::unique_ptr<RGBController> narrow = DetectWithAnswer(std::nullopt);
    ASSERT_NE(narrow, nullptr);
    const uint32_t PLC = MODE_COLORS_PER_LED, MSC = MODE_COLORS_MODE_SPECIFIC, NON = MODE_COLORS_NONE;
    const ModeRow modes9[] = {
        {"Direct", 1, 0x20, 0, 0, 0, PLC, 0, 0, 0, 0},
        {"Static", 1, 0x20, 0, 0, 0, PLC, 0, 0, 0, 0},
        {"Breathing", 2, 0x20, 0, 0, 0, PLC, 0, 0, 0, 0},
        {"Flashing", 3, 0x20, 0, 0, 0, PLC, 0, 0, 0, 0},
        {"Lightning", 5, 0x20, 0, 0, 0, PLC, 0, 0, 0, 0},
        {"Marquee", 6, 0x200, 0, 0, 0, NON, 0, 0, 0, 0},
        {"Meteor", 8, 0x200, 0, 0, 0, NON, 0, 0, 0, 0},
        {"Rainbow", 26, 0x200, 0, 0, 0, NON, 0, 0, 0, 0},
        {"Random", 31, 0x200, 0, 0, 0, MODE_COLORS_RANDOM, 0, 0, 0, 0},
        {"Off", 0, 0x200, 0, 0, 0, NON, 0, 0, 0, 0},
    };
    ExpectModeRows(narrow->modes, modes9);

    std::unique_ptr<RGBController> wide = DetectId(0x19);
    ASSERT_NE(wide, nullptr);
    // These helpers differ in the number of mode colours: one, two, or none for the modes that
    // make their own. Flashing, for instance, is built with `two`, which fits its report with two
    // colours.
    auto one = [=](const char* n, int v) { return ModeRow{n, v, 0x1D1, 1, 1, 1, MSC, 0, 0, 2, 1}; };
    auto two = [=](const char* n, int v) { return ModeRow{n, v, 0x1D1, 2, 2, 2, MSC, 0, 0, 2, 1}; };
    auto cyc = [=](const char* n, int v) { return ModeRow{n, v, 0x111, 0, 0, 0, NON, 0, 0, 2, 1}; };
    const ModeRow modes72[] = {
        {"Direct", 1, 0x130, 0, 0, 0, PLC, 0, 0, 0, 0},
        {"Static", 1, 0x150, 1, 1, 1, MSC, 0, 0, 0, 0},
        one("Breathing", 2), two("Flashing", 3), two("Double Flashing", 4), one("Lightning", 5),
        one("Scanner", 6), one("Meteor", 7), one("Water Drop", 8), cyc("Rainbow", 9), one("Color Ring", 15),
        one("Planetary", 16), one("Double Meteor", 17), one("Energy", 18), one("Blink", 19), one("Clock", 20),
        one("Color Pulse", 21), two("Color Shift", 22), two("Color Wave", 23), one("Marquee", 24),
        cyc("Spectrum Cycle", 25), cyc("Rainbow Wave", 26), one("Visor", 27), cyc("JRainbow", 28),
        cyc("Rainbow Flashing", 29), cyc("Rainbow Double Flashing", 30), cyc("Rainbow Line", 33),
        {"Off", 0, 0x100, 0, 0, 0, NON, 0, 0, 0, 0},
    };
    ExpectModeRows(wide->modes, modes72);
    for(const mode& m : wide->modes)
    {
        SCOPED_TRACE(m.name);
        // Brightness is checked here against the mode's flag: with it the range ends at 100 and
        // starts out there, without it both values are 0. The Rainbow report above shows that
        // default as 64 in hex, and the one for Off shows 00.
        const bool bright = m.flags & MODE_FLAG_HAS_BRIGHTNESS;
        EXPECT_EQ(m.brightness_max, bright ? 100u : 0u);
        EXPECT_EQ(m.brightness, bright ? 100u : 0u);
    }
    FakeHid::Reset();
}
