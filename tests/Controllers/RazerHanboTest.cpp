/*
 * Checks the reports, read timeouts, modes and texts of the Razer Hanbo controller against a fake
 * HID device. The helpers build the expected report lines and the canned information answers, and
 * each test runs detection on the record from Hanbo() and compares the results. A report line
 * holds the leading bytes in hex and then the report length, with trailing zero bytes left out.
 * FakeHid is shared state, so the tests that hold devices themselves reset it at the end, once
 * those devices are gone.
 */
#include "AdapterHelpers.h"
#include "DeviceIdle.h"
#include "FakeHidapi.h"
#include "HIDFamilyTraffic.h"
#include "HidTraffic.h"
#include "ManualClock.h"
#include "ModeRows.h"

#include "Controllers/RazerHanboController/RazerHanboControllerDetect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
const std::string PATH = "/dev/hidraw10";
const std::string QUERY  = "output 00 01 01 /65";
const std::string PREP   = "output 00 82 01 /65";
// DIRECT has PREP on both sides of its two 80 reports, while SPECTRUM has it only in front. The
// order counts, because whole sequences are compared.
const std::vector<std::string> DIRECT = {PREP, "output 00 80 01 00 01 /65", "output 00 80 01 01 01 /65", PREP};
const std::vector<std::string> SPECTRUM = {PREP, "output 00 80 01 /65", "output 00 80 01 01 /65"};

FakeHid::VirtualDevice Hanbo()
{
    return HidRecord(PATH, 0x1532, 0x0F35, 0, 0xFF00, 0x0001);
}

// The colour LED n of the device is given: red n, green 0x80 + n, blue 0xff - n.
rgb_color LedColour(uint32_t n)
{
    // The three channels differ for each of the 70 LEDs, so swapped channels or a shifted LED
    // change the bytes. LED 16, for example, gets red 0x10, green 0x90 and blue 0xef.
    return ToRGBColor(n, 0x80 + n, 0xFF - n);
}

// One zone's report for `count` LEDs from device LED `first`: green, red, blue.
std::string ZoneReport(uint8_t zone_byte, uint8_t index, uint32_t first, uint32_t count)
{
    // The header takes 9 bytes with the index last, and each LED adds 3. A zone of 18 LEDs
    // therefore fills 63 of the 65 bytes, and a 19th LED would not fit.
    std::vector<uint8_t> r = {0x00, zone_byte, 0x01, 0x07, 0, 0, 0, 0, index};
    for(uint32_t n = first; n < first + count; n++)
    {
        r.insert(r.end(), {static_cast<uint8_t>(0x80 + n), static_cast<uint8_t>(n), static_cast<uint8_t>(0xFF - n)});
    }
    return TrafficLine("output", r, 65);
}

std::vector<std::string> Concat(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> out;
    for(const auto& p : parts)
    {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

std::function<void(RGBController&)> Select(std::initializer_list<const char*> list)
{
    // The list's array lives only as long as the call: keep copies.
    const std::vector<std::string> names(list.begin(), list.end());
    return [names](RGBController& d) {
        for(const std::string& n : names)
        {
            SelectMode(d, ModeIndexOrFail(d, n.c_str()));
            // Each selection must settle before the next one starts, so that its reports stay in
            // order. A failed assertion leaves only this lambda, not the test that runs it.
            ASSERT_TRUE(WaitForDeviceIdle(d));
        }
    };
}

// Builds a 65-byte answer with the letters A to O at offsets 2 to 16 and the version at 29 and 30.
// Byte 30 carries two numbers, one per nibble: major 1 with 0x23 reads as "1.2.3".
std::vector<uint8_t> Info(uint8_t id, uint8_t major, uint8_t minor_patch)
{
    std::vector<uint8_t> r(65, 0);
    r[0] = id;
    for(int i = 0; i < 15; i++)
    {
        r[2 + i] = static_cast<uint8_t>('A' + i);
    }
    r[29] = major;
    r[30] = minor_patch;
    return r;
}

class RazerHanboTest : public ::testing::Test
{
protected:
    ManualClock clock;
};
}

TEST_F(RazerHanboTest, ReportsByOperation)
{
    // LED numbers run on across the zones: 0 to 15, 16 to 33, 34 to 51 and 52 to 69. The first
    // report has its own zone byte, and the other three share 0x40 and differ by index.
    const std::vector<std::string> red_update = {ZoneReport(0x32, 0, 0, 16), ZoneReport(0x40, 1, 16, 18),
                                                 ZoneReport(0x40, 2, 34, 18), ZoneReport(0x40, 3, 52, 18)};
    auto all_red = [](RGBController& d) {
        for(uint32_t i = 0; i < d.leds.size(); i++)
        {
            d.SetColor(i, LedColour(i));
        }
        d.UpdateLEDs();
    };
    // A null action checks the traffic of construction itself; the other rows list only what their
    // action sends. Selecting Direct a second time in a row adds no reports, so three selections
    // give just two sequences.
    const TrafficCase cases[] = {
        {"construction queries, then takes direct control", nullptr, Concat({{QUERY}, DIRECT})},
        {"every LED its own colour", all_red, red_update},
        {"Spectrum Cycle, Direct, Direct again", Select({"Spectrum Cycle", "Direct", "Direct"}), Concat({SPECTRUM, DIRECT})},
        {"Off sends the direct sequence", Select({"Off"}), DIRECT},
        {"an update while Off still sends the zones",
         [&](RGBController& d) {
             Select({"Off"})(d);
             // Drops the sequence that selecting Off has sent, so that only the zone reports of
             // the update are compared.
             FakeHid::ClearReports();
             all_red(d);
         },
         red_update},
    };
    ExpectTrafficTable(DetectRazerHanboControllers, Hanbo(), "Razer Hanbo Chroma", cases);
}

TEST_F(RazerHanboTest, ReadsWaitTwoMilliseconds)
{
    auto dev = DetectOnFake(DetectRazerHanboControllers, Hanbo(), "Razer Hanbo Chroma");
    ASSERT_NE(dev, nullptr);
    // Six reads of 2 ms each: two for information and one for each of the four reports in DIRECT.
    EXPECT_EQ(ReadTimeouts(PATH), std::vector<int>(6, 2)) << "two info reads, one after each control report";
    ASSERT_EQ(dev->zones.size(), 4u);
    EXPECT_EQ(dev->leds.size(), 70u);
    EXPECT_EQ(LEDNames(*dev), NumberedLEDNames({{"Pump", 16}, {"Fan 1", 18}, {"Fan 2", 18}, {"Fan 3", 18}}, " LED "));
    EXPECT_EQ(dev->GetDeviceType(), DEVICE_TYPE_COOLER);
    // The last three numbers are the brightness range and the current brightness, so Direct starts
    // at 50 out of 100.
    const BrightModeRow modes[] = {
        {{"Direct", 0, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}, 0, 100, 50},
        {{"Off", 1, 0x00, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0}, 0, 0, 0},
        {{"Spectrum Cycle", 2, 0x00, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0}, 0, 0, 0},
    };
    ExpectModeRows(dev->modes, modes);
    // The device has to go before the fake it was opened on is reset.
    dev.reset();
    FakeHid::Reset();
}

TEST_F(RazerHanboTest, InformationAnswers)
{
    struct Case
    {
        const char*                       what;
        std::vector<std::vector<uint8_t>> replies;
        std::string                       version;
        std::string                       serial;
    } cases[] = {
        {"one answer", {Info(0x02, 1, 0x23)}, "1.2.3", "ABCDEFGHIJKLMNO"},
        {"high nibbles", {Info(0x02, 1, 0xFF)}, "1.15.15", "ABCDEFGHIJKLMNO"},
        {"the second answer replaces the first", {Info(0x02, 1, 0x23), Info(0x02, 4, 0x56)}, "4.5.6", "ABCDEFGHIJKLMNO"},
        {"not an information answer", {Info(0x01, 1, 0x23)}, "", ""},
        {"no answer", {}, "", ""},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto dev = DetectWithReads(DetectRazerHanboControllers, Hanbo(), "Razer Hanbo Chroma", c.replies);
        ASSERT_NE(dev, nullptr);
        EXPECT_EQ(dev->GetVersion(), c.version);
        EXPECT_EQ(dev->GetSerial(), c.serial);
    }
    FakeHid::Reset();
}
