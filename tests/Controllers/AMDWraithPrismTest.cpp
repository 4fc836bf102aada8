/*
 * Checks the AMD Wraith Prism code against a fake HID device: it detects the cooler, drives it
 * through the RGBController interface and compares the reports written with expected hex lines.
 * Small helpers build those lines, so that the traffic table reads in terms of channel, speed,
 * brightness and colour. Further tests cover the firmware text and read timeouts, speed clamping
 * on a controller built by hand, the zones, LEDs and modes offered, and the HID registration. The
 * fake HID layer is shared global state, so several tests reset it when they finish.
 */
#include "FakeClock.h"
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "HexBytes.h"
#include "ModeRows.h"
#include "ZoneRows.h"

#include "Controllers/AMDWraithPrismController/AMDWraithPrismController.h"
#include "Controllers/AMDWraithPrismController/AMDWraithPrismControllerDetect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
const FakeHid::VirtualDevice PRISM = HidRecord("/dev/hidraw51", 0x2516, 0x0051, 1, 0xFF00, 0x0000);
const char* const NAME = "AMD Wraith Prism";

// Trailing zero bytes are trimmed so that an expected report can be written without its padding;
// /65 is the full length, counting the leading report id 00.
std::string Output(const std::string& hex)
{
    return TrimTrailingZeroBytes("output " + hex + " /65");
}

// Puts a space before each byte, the first included, so the result can be appended straight to a
// hex string: ("ff", 2) gives " ff ff".
std::string Repeat(const std::string& byte, int n)
{
    std::string s;
    for(int i = 0; i < n; i++)
    {
        s += " " + byte;
    }
    return s;
}

const std::string ENABLE_EFFECTS = Output("00 41 80");
const std::string APPLY          = Output("00 51 28 00 00 e0");

// A part configuration report: bytes 5-13, then zeros to 16 and 0xFF to 64.
std::string Config(const std::string& channel_speed_bits_code, const std::string& brightness, const std::string& rgb)
{
    // The pieces fill the whole report: 5 fixed bytes, 4 for channel, speed, flag bits and mode
    // code, one ff, brightness, 3 colour bytes, 3 zeros and 48 ff make 65. The last byte is ff, so
    // nothing is trimmed.
    return Output("00 51 2c 01 00 " + channel_speed_bits_code + " ff " + brightness + " " + rgb + " 00 00 00"
                  + Repeat("ff", 48));
}

std::string RingMap(const std::string& mode)
{
    // 11 fixed bytes and 15 copies of the mode, as many as the ring has LEDs, fill bytes 0 to 25;
    // the zeros after them are trimmed.
    return Output("00 51 a0 01 00 00 03 00 00 05 06" + Repeat(mode, 15));
}

class WraithPrismDetectionTest : public HIDFamilyDetectionTest<&DetectAMDWraithPrismControllers>
{
};
}

TEST(AMDWraithPrismTest, Traffic)
{
    // The row without an action expects what detection itself sends. The effect rows share one
    // order: enable effects, logo on channel 05, fan on 06, ring map, ring channel, apply.
    const TrafficCase cases[] = {
        {"detection asks for the firmware", nullptr, {Output("00 12 20")}},
        {"Rainbow Wave: fan and logo cycle at half brightness, ring channel 07 code 05",
         [](RGBController& d) { SelectMode(d, ModeIndexOrFail(d, "Rainbow Wave")); },
         {ENABLE_EFFECTS, Config("05 80 00 02", "7f", "00 00 00"), Config("06 80 00 02", "7f", "00 00 00"),
          RingMap("07"), Config("07 64 00 05", "ff", "00 00 00"), APPLY}},
        {"Breathing with random colours: bit 7 everywhere, all black",
         [](RGBController& d) {
             int idx = ModeIndexOrFail(d, "Breathing");
             // This colour is set to show that random mode drops it: the expected reports carry
             // black instead of 10 20 30.
             d.SetModeColor(idx, 0, ToRGBColor(0x10, 0x20, 0x30));
             d.SetModeColorMode(idx, MODE_COLORS_RANDOM);
             SelectMode(d, idx);
         },
         {ENABLE_EFFECTS, Config("05 31 80 03", "ff", "00 00 00"), Config("06 31 80 03", "ff", "00 00 00"),
          RingMap("01"), Config("01 31 80 03", "ff", "00 00 00"), APPLY}},
        {"Chase: fan and logo static; logo, fan and ring colours in order",
         [](RGBController& d) {
             int idx = ModeIndexOrFail(d, "Chase");
             d.SetModeColor(idx, 0, ToRGBColor(0x01, 0x02, 0x03));
             d.SetModeColor(idx, 1, ToRGBColor(0x04, 0x05, 0x06));
             d.SetModeColor(idx, 2, ToRGBColor(0x07, 0x08, 0x09));
             d.SetModeSpeed(idx, 0);
             // Selected last, because the expected reports are built from the colours and speed
             // set above.
             SelectMode(d, idx);
         },
         {ENABLE_EFFECTS, Config("05 ff 00 01", "ff", "01 02 03"), Config("06 ff 00 01", "ff", "04 05 06"),
          RingMap("09"), Config("09 77 00 c3", "ff", "07 08 09"), APPLY}},
        {"Chase with random colours: fan and logo cycle, all black",
         [](RGBController& d) {
             int idx = ModeIndexOrFail(d, "Chase");
             d.SetModeColor(idx, 0, ToRGBColor(0x01, 0x02, 0x03));
             d.SetModeColorMode(idx, MODE_COLORS_RANDOM);
             // At the same step 0 the ring keeps speed 77, but fan and logo now cycle with code 02
             // at speed 96 instead of the static code 01 at ff.
             d.SetModeSpeed(idx, 0);
             SelectMode(d, idx);
         },
         {ENABLE_EFFECTS, Config("05 96 80 02", "ff", "00 00 00"), Config("06 96 80 02", "ff", "00 00 00"),
          RingMap("09"), Config("09 77 80 c3", "ff", "00 00 00"), APPLY}},
        {"Bounce: ring speed 0 at every step",
         [](RGBController& d) {
             int idx = ModeIndexOrFail(d, "Bounce");
             // Step 4 is the top of the range; fan and logo get speed 68 while the ring's byte is
             // still 00.
             d.SetModeSpeed(idx, 4);
             SelectMode(d, idx);
         },
         {ENABLE_EFFECTS, Config("05 68 00 02", "7f", "00 00 00"), Config("06 68 00 02", "7f", "00 00 00"),
          RingMap("08"), Config("08 00 00 ff", "ff", "00 00 00"), APPLY}},
        {"Direct: enable 03, apply, logo and fan, then the 15 ring LEDs",
         [](RGBController& d) {
             // LED n gets the colour bytes 3n+1, 3n+2 and 3n+3. The first ring LED, index 2,
             // therefore sends 07 08 09 after its id 08, and the last, index 16, sends 31 32 33
             // after id 09. The ring report is exactly full: 5 leading bytes and 15 groups of 4
             // make 65.
             SetDistinctColors(d);
             SelectMode(d, ModeIndexOrFail(d, "Direct"));
         },
         {Output("00 41 03"), APPLY, Output("00 c0 01 02 00 00 01 02 03 01 04 05 06"),
          Output("00 c0 01 0f 00 08 07 08 09 07 0a 0b 0c 06 0d 0e 0f 05 10 11 12 04 13 14 15 03 16 17 18 02 19 1a 1b"
                 " 10 1c 1d 1e 0f 1f 20 21 0e 22 23 24 0d 25 26 27 0c 28 29 2a 0b 2b 2c 2d 0a 2e 2f 30 09 31 32 33")}},
    };
    ExpectTrafficTable(DetectAMDWraithPrismControllers, PRISM, NAME, cases);
}

TEST(AMDWraithPrismTest, FirmwareTextAndASilentCooler)
{
    // Characters in every second byte from byte 8.
    std::vector<uint8_t> answer(64, 0);
    const std::string    text = "V2.13.4X";
    for(std::size_t i = 0; i < text.size(); i++)
    {
        answer[8 + 2 * i] = static_cast<uint8_t>(text[i]);
        // The bytes in between hold '#' rather than zero, so a reader that did not skip them would
        // give a wrong version.
        answer[9 + 2 * i] = '#';
    }
    std::vector<uint8_t> short_text = answer;
    // Byte 12 is the third character, the dot, so only "V2" stands before the zero. The 13-byte
    // reply below ends at that same byte and still includes the dot.
    short_text[12]                  = 0;
    struct Case
    {
        const char*          what;
        std::vector<uint8_t> reply;    // empty: the cooler stays silent
        std::string          version;
    } cases[] = {
        {"eight characters at most", answer, "V2.13.4X"},
        {"a zero byte ends the text", short_text, "V2"},
        {"a reply shorter than the text", std::vector<uint8_t>(answer.begin(), answer.begin() + 13), "V2."},
        {"silent", {}, ""},
    };
    FakeClock clock;
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<RGBController> d = DetectOnFake(DetectAMDWraithPrismControllers, PRISM, NAME, false, [&] {
            // Passed in as a callback because the reply has to be queued before detection asks for
            // the firmware.
            FakeHid::SetTimedReads(true);
            if(!c.reply.empty())
            {
                FakeHid::QueueReply(PRISM.path, FakeHid::Report::Read, c.reply);
            }
        });
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->version, c.version);
        // Every read is bounded, so a silent cooler never holds up detection or updates.
        SelectMode(*d, ModeIndexOrFail(*d, "Swirl"));
        ASSERT_TRUE(WaitForDeviceIdle(*d));
        std::vector<int> timeouts = ReadTimeouts(PRISM.path);
        // One read for the firmware request and one for each of the six Swirl reports. The count
        // matters, because the comparison below would also hold for an empty list.
        EXPECT_EQ(timeouts.size(), 7u);
        EXPECT_EQ(timeouts, std::vector<int>(timeouts.size(), AMDWraithPrismController::READ_TIMEOUT_MS));
    }
    FakeHid::Reset();
}

TEST(AMDWraithPrismTest, SpeedStepPastTheTableTakesTheLastStep)
{
    FakeHid::Reset();
    FakeHid::AddDevice(PRISM);
    AMDWraithPrismController prism(hid_open_path(PRISM.path.c_str()), PRISM.path.c_str());
    // The modes offer steps 0 to 4, so 200 lies far past the end and 5, used for the fan, is the
    // first value past it. Ring speed 61 and fan speed 26 are expected, with brightness ff and 10
    // passed through unchanged.
    prism.SetRingMode(7, 200, 0xFF, false, false);
    prism.SetFanMode(3, 5, 0x10, false);
    prism.SetRingColor(0, 0, 0);
    prism.SetFanColor(0, 0, 0);
    std::vector<std::string> sent = HidTraffic(PRISM.path);
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[1], Config("07 61 00 05", "ff", "00 00 00"));
    EXPECT_EQ(sent[3], Config("06 26 00 03", "10", "00 00 00"));
    FakeHid::Reset();
}

TEST(AMDWraithPrismTest, IdentityZonesAndModes)
{
    std::unique_ptr<RGBController> d = DetectOnFake(DetectAMDWraithPrismControllers, PRISM, NAME);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->name, NAME);
    EXPECT_EQ(d->vendor, "Cooler Master");
    EXPECT_EQ(d->description, "AMD Wraith Prism Device");
    EXPECT_EQ(d->type, DEVICE_TYPE_COOLER);
    EXPECT_EQ(d->location, "HID: /dev/hidraw51");
    ASSERT_EQ(d->zones.size(), 3u);
    EXPECT_EQ(d->zones[0].name, "Logo");
    EXPECT_EQ(d->zones[0].type, ZONE_TYPE_SINGLE);
    EXPECT_EQ(d->zones[1].name, "Fan");
    EXPECT_EQ(d->zones[1].type, ZONE_TYPE_SINGLE);
    EXPECT_EQ(d->zones[2].name, "Ring");
    EXPECT_EQ(d->zones[2].type, ZONE_TYPE_LINEAR);
    EXPECT_EQ(d->zones[2].leds_count, 15u);
    std::vector<std::pair<std::string, uint32_t>> leds = {{"Logo LED", 0}, {"Fan LED", 1}};
    // The ids do not follow the LED order: they run from 8 down to 2, then from 16 down to 9. The
    // ring report in Direct mode carries the same sequence.
    for(uint32_t id : {8, 7, 6, 5, 4, 3, 2, 16, 15, 14, 13, 12, 11, 10, 9})
    {
        leds.emplace_back("Ring LED", id);
    }
    EXPECT_EQ(LEDNamesAndValues(d->leds), leds);
    // name, value, flags, colours min/max/at start, colour mode, direction, speed min/max/value
    const ModeRow rows[] = {
        {"Direct", 0xFF, 0x30, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Breathing", 1, 0xD1, 0, 0, 3, MODE_COLORS_MODE_SPECIFIC, 0, 0, 4, 2},
        {"Spectrum Cycle", 2, 0x11, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 4, 2},
        {"Rainbow Wave", 7, 0x11, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 4, 2},
        {"Bounce", 8, 0x11, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 4, 2},
        {"Chase", 9, 0xD1, 0, 0, 3, MODE_COLORS_MODE_SPECIFIC, 0, 0, 4, 2},
        {"Swirl", 10, 0xD1, 0, 0, 3, MODE_COLORS_MODE_SPECIFIC, 0, 0, 4, 2},
    };
    ExpectModeRows(d->modes, rows);
    // Rows pair with the modes by position, so they must keep the order of the table above.
    // Spectrum Cycle, the third, stops at 127.
    const BrightnessRow brightness[] = {{0, 0, 0},     {0, 255, 255}, {0, 127, 127}, {0, 255, 255},
                                        {0, 255, 255}, {0, 255, 255}, {0, 255, 255}};
    ExpectModeBrightness(d->modes, brightness);
    // Without this the controller would live until the end of the function, past the reset of the
    // fake it was opened on.
    d.reset();
    FakeHid::Reset();
}

TEST_F(WraithPrismDetectionTest, Registration)
{
    const HIDRegistration rows[] = {{NAME, 0x2516, 0x0051, 1, 0xFF00, -1}};
    // A fatal check inside the helper returns only from the helper; the macro stops this test too,
    // before a pass runs on wrong records.
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));
    EXPECT_EQ(AddHIDDevicesFor(rows, 50), std::vector<std::string>{NAME});
    RunPass();
    EXPECT_EQ(ControllerNames(), std::vector<std::string>{NAME});
}
