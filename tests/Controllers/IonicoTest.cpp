/*
 * Checks the two Ionico devices, a four-zone keyboard and a 22-LED light bar, from detection down
 * to the bytes sent to a fake HID device. Traffic tables pair an action on the detected controller
 * with the reports it must cause, written as hex with trailing zeros dropped and the full report
 * length after the slash. The other tests compare the detected controller's zone, LEDs and modes
 * with expected rows, and run a detection pass in which one device has the wrong usage page. The
 * constants and builders at the top supply the device identities and report texts the tables
 * share.
 */
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "HidTrafficWaits.h"
#include "ModeRows.h"

#include "Controllers/IonicoController/IonicoControllerDetect.h"

#include <gtest/gtest.h>

namespace
{
const char* PATH = "/dev/hidraw8";

FakeHid::VirtualDevice Ionico(uint16_t pid)
{
    FakeHid::VirtualDevice v{PATH, 0x048D, pid};
    v.usage_page = pid == 0x6005 ? 0xFF03 : 0xFF12;
    v.usage      = 0x01;
    return v;
}

const FakeHid::VirtualDevice KEYBOARD = Ionico(0xCE00);
const FakeHid::VirtualDevice BAR      = Ionico(0x6005);

const HIDRegistration REGISTRATIONS[] = {
    {"Ionico Light Bar", 0x048D, 0x6005, -1, 0xFF03, 0x01},
    {"Ionico Keyboard", 0x048D, 0xCE00, -1, 0xFF12, 0x01},
};

// The bar's colour block is sent between these two feature reports. Both use 12 as the second
// byte; the closing one differs by the 01 in its fourth byte.
const std::string BEGIN_BLOCK = "feature 00 12 /9";
const std::string END_BLOCK   = "feature 00 12 00 01 /9";

// Builds the reports for n black colour slots, numbered from 1; black is all zeros, so the colour
// drops out of the text. The literal 0 before the digit limits n to 9, as slot 10 would come out
// as 010.
std::vector<std::string> Slots(int n)
{
    std::vector<std::string> out;
    for(int i = 1; i <= n; i++)
    {
        out.push_back("feature 00 14 00 0" + std::to_string(i) + " /9");
    }
    return out;
}

std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

void SetAll(RGBController& d, rgb_color c)
{
    d.SetAllColors(c);
    d.UpdateLEDs();
}

class IonicoDetectionTest : public HIDFamilyDetectionTest<&DetectIonicoControllers>
{
};
}

TEST(IonicoTest, KeyboardTraffic)
{
    const TrafficCase cases[] = {
        {"Direct at brightness 50", [](RGBController& d) { SelectMode(d, 0); }, {"feature 00 08 02 01 00 32 08 /9"}},
        {"Breathing at speed 5 sends its seven colours to slots", [](RGBController& d) { SelectMode(d, 1); },
         Join({"feature 00 08 02 02 05 32 08 /9"}, Slots(7))},
        {"Flashing", [](RGBController& d) { SelectMode(d, 3); }, Join({"feature 00 08 02 12 05 32 08 /9"}, Slots(7))},
        {"zone colours go to slots 1 to 4", [](RGBController& d) {
             // LEDs count from 0 and slots from 1, so this colour must appear in slot 2, in red,
             // green, blue order. The three untouched zones are still sent, as black.
             d.SetColor(1, ToRGBColor(0x10, 0x20, 0x30));
             d.UpdateLEDs();
         },
         {"feature 00 14 00 01 /9", "feature 00 14 00 02 10 20 30 /9", "feature 00 14 00 03 /9", "feature 00 14 00 04 /9"}},
        {"Off", [](RGBController& d) { SelectMode(d, 4); }, {"feature 00 09 02 /9"}},
        {"save", [](RGBController& d) { d.SaveMode(); }, {"feature 00 1a 00 01 04 00 00 00 01 /9"}},
        {"a single-LED update sends nothing", [](RGBController& d) { d.UpdateSingleLED(0); }, {}},
    };
    ExpectTrafficTable(DetectIonicoControllers, KEYBOARD, "Ionico Keyboard", cases);
}

TEST(IonicoTest, LightBarTraffic)
{
    // 22 LEDs take 66 bytes, the block report holds 64 after its id: the
    // 22nd colour keeps its red alone and nothing is written past the report.
    const TrafficCase cases[] = {
        {"Direct under the bar's own code", [](RGBController& d) { SelectMode(d, 0); }, {"feature 00 08 02 33 00 32 08 /9"}},
        {"Wave code 0x20", [](RGBController& d) { SelectMode(d, 2); }, Join({"feature 00 08 02 20 05 32 08 /9"}, Slots(7))},
        {"Raindrops", [](RGBController& d) { SelectMode(d, 3); }, Join({"feature 00 08 02 0a 05 32 08 /9"}, Slots(7))},
        {"LED 1: red, blue, green in bytes 1 to 3", [](RGBController& d) {
             d.SetColor(0, ToRGBColor(0x10, 0x20, 0x30));
             d.UpdateLEDs();
         },
         {BEGIN_BLOCK, "output 00 10 30 20 /65", END_BLOCK}},
        {"all 22 LEDs: bytes 1 to 64 filled", [](RGBController& d) { SetAll(d, ToRGBColor(0x11, 0x22, 0x33)); },
         {BEGIN_BLOCK, "output 00 " + RepeatBytes(21, "11 33 22").substr(1) + " 11 /65", END_BLOCK}},
        {"Off", [](RGBController& d) { SelectMode(d, 4); }, {"feature 00 09 02 /9"}},
        {"a zone update is the whole block", [](RGBController& d) { d.UpdateZoneLEDs(0); },
         {BEGIN_BLOCK, "output /65", END_BLOCK}},
    };
    // Direct goes out as 33 here and as 01 on the keyboard, although the mode has the value 1 on
    // both, so the code sent cannot be read off the mode list alone. An all-black block is written
    // as "output /65" because even its leading zero id is trimmed.
    ExpectTrafficTable(DetectIonicoControllers, BAR, "Ionico Light Bar", cases);
}

TEST(IonicoTest, TheProductIdChoosesTypeZoneAndModes)
{
    struct Case
    {
        FakeHid::VirtualDevice   device;
        uint32_t                 type;
        std::string              zone, first_led, last_led;
        std::vector<ModeRow>     modes;
    };
    // These three rows hold for both devices; only the third and fourth modes differ. The last two
    // numbers are the top and the current speed, so the 5 is the 05 in the effect reports above.
    const ModeRow DIRECT    = {"Direct", 1, 0x130, 0, 0, 4, MODE_COLORS_PER_LED, 0, 0, 0, 0};
    const ModeRow BREATHING = {"Breathing", 2, 0x151, 0, 0, 7, MODE_COLORS_MODE_SPECIFIC, 0, 0, 10, 5};
    const ModeRow OFF       = {"Off", 0, 0, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0};
    const Case    cases[]   = {
        {KEYBOARD, DEVICE_TYPE_KEYBOARD, "Keyboard", "Keyboard Zone 1", "Keyboard Zone 4",
         {DIRECT, BREATHING, {"Wave", 3, 0x151, 0, 0, 7, MODE_COLORS_MODE_SPECIFIC, 0, 0, 10, 5},
          {"Flashing", 18, 0x151, 0, 0, 7, MODE_COLORS_MODE_SPECIFIC, 0, 0, 10, 5}, OFF}},
        {BAR, DEVICE_TYPE_LEDSTRIP, "Front Bar", "Bar Led 1", "Bar Led 22",
         {DIRECT, BREATHING, {"Wave", 0x20, 0x151, 0, 0, 7, MODE_COLORS_MODE_SPECIFIC, 0, 0, 10, 5},
          {"Raindrops", 10, 0x151, 0, 0, 7, MODE_COLORS_MODE_SPECIFIC, 0, 0, 10, 5}, OFF}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.zone);
        std::unique_ptr<RGBController> dev = DetectOnFake(DetectIonicoControllers, c.device, "Ionico");
        ASSERT_NE(dev, nullptr);
        EXPECT_EQ(dev->GetDeviceType(), c.type);
        EXPECT_EQ(dev->GetVendor(), "Pcspecialist");
        EXPECT_EQ(dev->GetDescription(), "Ionico");
        ASSERT_EQ(dev->zones.size(), 1u);
        EXPECT_EQ(dev->zones[0].name, c.zone);
        EXPECT_EQ(dev->leds.front().name, c.first_led);
        EXPECT_EQ(dev->leds.back().name, c.last_led);
        ExpectModeRows(dev->modes, c.modes);
        ExpectBrightness(dev->modes, [](const mode& m) {
            // Off is the mode with value 0 and has no brightness range. The others reach 50, which
            // is the 32 (hex) in the traffic tables.
            const uint32_t top = m.value == 0 ? 0u : 50u;
            return std::vector<uint32_t>{0, top, top};
        });
    }
    // Each dev went out of scope inside the loop, so the controllers are destroyed before the fake
    // devices are cleared.
    FakeHid::Reset();
}

TEST_F(IonicoDetectionTest, BothDevicesAreFoundByTheirUsagePage)
{
    // A fatal failure inside the helper returns only from the helper; the wrapper makes it end
    // this test too.
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, REGISTRATIONS));
    std::vector<std::string> expected = AddHIDDevicesFor(REGISTRATIONS, 10);
    FakeHid::VirtualDevice   wrong    = BAR;
    // If matching ignored the usage page, this extra device would add a name to found and the
    // final comparison would fail.
    wrong.path                        = "/dev/hidraw30";
    wrong.usage_page                  = 0xFF12;    // the keyboard's page under the bar's id: no match
    FakeHid::AddDevice(wrong);
    RunPass();
    std::vector<std::string> found = ControllerNames();
    // Sorting keeps the result independent of the order in which the pass publishes the devices.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, expected);
}
