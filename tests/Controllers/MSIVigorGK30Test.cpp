/*
 * Covers the keyboard on four sides against a fake HID bus: the colour-code function on its own,
 * the reports sent by each kind of change, the fields the adapter fills in, and the registration
 * that lets a detection pass find the device. The traffic test runs the action of each table row
 * on the detected adapter and compares the reports recorded. Expected lines give the report kind,
 * the leading bytes in hex and, after the slash, the full length; zero bytes at the end are left
 * out.
 */
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"

#include "Controllers/MSIVigorGK30Controller/MSIVigorGK30Controller.h"
#include "Controllers/MSIVigorGK30Controller/MSIVigorGK30ControllerDetect.h"

#include <gtest/gtest.h>

namespace
{
const char* const NAME = "MSI Vigor GK30 controller";

const FakeHid::VirtualDevice KEYBOARD = HidRecord("/dev/hidraw9", 0x0DB0, 0x0B30, 1, 0xFF01, 0x0001);

const rgb_color RED     = ToRGBColor(0xFF, 0, 0);
const rgb_color GREEN   = ToRGBColor(0, 0xFF, 0);
const rgb_color BLUE    = ToRGBColor(0, 0, 0xFF);
const rgb_color CYAN    = ToRGBColor(0, 0xFF, 0xFF);
const rgb_color MAGENTA = ToRGBColor(0xFF, 0, 0xFF);
const rgb_color WHITE   = ToRGBColor(0xFF, 0xFF, 0xFF);

// Index 0 is written without a size check, so this suits only modes that hold a colour.
std::function<void(mode&)> ModeColor(rgb_color c)
{
    return [c](mode& m) { m.colors[0] = c; };
}

std::function<void(RGBController&)> CustomWith(std::vector<rgb_color> leds)
{
    // The list is captured by value because the action runs after the caller's vector is gone.
    // SetColor only stages a colour; the switch to Custom sends the single report the table
    // expects. An empty list leaves the starting colours as they are.
    return [leds](RGBController& d) {
        for(std::size_t i = 0; i < leds.size(); i++)
        {
            d.SetColor(static_cast<unsigned>(i), leds[i]);
        }
        SelectNamedMode("Custom")(d);
    };
}

class MSIVigorGK30DetectionTest : public HIDFamilyDetectionTest<&DetectMSIVigorGK30Controllers>
{
};
}

TEST(MSIVigorGK30Test, ColorCodes)
{
    // The last rows pin where a channel counts. Next to 255 a green of 128 does not count, so that
    // orange gets red's 0, while (1, 1, 1) gets white's 6: being dim does not make a colour black.
    // Black shares 0 with red.
    const struct
    {
        rgb_color color;
        uint8_t   code;
    } cases[] = {
        {0, 0},        {RED, 0},     {GREEN, 2},   {BLUE, 4},
        {CYAN, 3},     {MAGENTA, 5}, {WHITE, 6},   {ToRGBColor(200, 200, 0), 1},
        {ToRGBColor(255, 128, 0), 0}, {ToRGBColor(1, 1, 1), 6}, {ToRGBColor(10, 3, 10), 5},
    };
    for(const auto& c : cases)
    {
        EXPECT_EQ(MSIVigorGK30Controller::GetColorCode(c.color), c.code) << std::hex << c.color;
    }
}

TEST(MSIVigorGK30Test, OneReportPerChange)
{
    // Custom puts two codes in a byte, the earlier LED in the high half: 0, 2, 4, 3, 5, 6 become
    // 02 43 56. Breathing adds one to the code, so red goes out as 01 and 00 is left for random.
    // Static starts black, which is why selecting it untouched gives the switch-off report.
    const TrafficCase cases[] = {
        {"detection sends nothing", nullptr, {}},
        {"Static black switches off", SelectNamedMode("Static"), {"feature 07 ff /8"}},
        {"Static yellow", SelectNamedMode("Static", ModeColor(ToRGBColor(200, 200, 0))),
         {"feature 07 ff 10 01 00 00 03 /8"}},
        {"Breathing red adds one", SelectNamedMode("Breathing", [](mode& m) {
             m.colors[0] = RED;
             m.speed     = 2;
         }),
         {"feature 07 ff 20 01 00 02 03 /8"}},
        {"Breathing random", SelectNamedMode("Breathing", [](mode& m) {
             m.color_mode = MODE_COLORS_RANDOM;
         }),
         {"feature 07 ff 20 00 00 01 03 /8"}},
        {"Custom packs six codes", CustomWith({RED, GREEN, BLUE, CYAN, MAGENTA, WHITE}),
         {"feature 07 ff 70 02 43 56 03 /8"}},
        {"Custom black LED is red's code", CustomWith({0, 0, 0, 0, 0, BLUE}), {"feature 07 ff 70 00 00 04 03 /8"}},
        {"Custom all black switches off", CustomWith({}), {"feature 07 ff /8"}},
        {"Rainbow right", SelectNamedMode("Rainbow", [](mode& m) { m.direction = MODE_DIRECTION_RIGHT; }),
         {"feature 07 ff 30 00 01 01 03 /8"}},
        {"Ripple has no direction", SelectNamedMode("Ripple", [](mode& m) { m.direction = MODE_DIRECTION_RIGHT; }),
         {"feature 07 ff 50 00 00 01 03 /8"}},
        {"Off", SelectNamedMode("Off"), {"feature 07 ff /8"}},
        {"LED update sends the whole state", [](RGBController& d) {
             SelectNamedMode("Rainbow")(d);
             // Rainbow's own report must be recorded before the clear, or it could be taken for
             // the result of the LED update.
             ASSERT_TRUE(WaitForDeviceIdle(d));
             FakeHid::ClearReports();
             d.UpdateSingleLED(3);
         },
         {"feature 07 ff 30 00 00 01 03 /8"}},
    };
    ExpectTrafficTable(DetectMSIVigorGK30Controllers, KEYBOARD, NAME, cases);
}

TEST(MSIVigorGK30Test, AdapterDescribesTheKeyboard)
{
    std::unique_ptr<RGBController> d = DetectOnFake(DetectMSIVigorGK30Controllers, KEYBOARD, NAME);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->vendor, "MSI");
    EXPECT_EQ(d->type, DEVICE_TYPE_KEYBOARD);
    EXPECT_EQ(d->description, "MSI VigorGK30 USB Device");
    const std::vector<uint32_t> flags = {0x230, 0x250, 0x200, 0x2D1, 0x213, 0x213, 0x211, 0x251};
    ASSERT_EQ(d->modes.size(), flags.size());
    for(std::size_t i = 0; i < flags.size(); i++)
    {
        EXPECT_EQ(d->modes[i].flags, flags[i]) << d->modes[i].name;
    }
    EXPECT_EQ(d->modes[1].colors.size(), 1u);
    EXPECT_EQ(d->modes[1].colors_max, 0u);
    EXPECT_EQ(d->modes[3].speed_max, 3u);
    EXPECT_EQ(d->modes[3].brightness, 3u);
    ASSERT_EQ(d->leds.size(), 6u);
    EXPECT_EQ(d->leds[0].name, "LED 0");
    EXPECT_EQ(d->leds[5].name, "LED 5");
    EXPECT_EQ(DetectOnFake(DetectMSIVigorGK30Controllers, KEYBOARD, NAME, /*open_fails=*/true), nullptr);
    FakeHid::Reset();
}

TEST_F(MSIVigorGK30DetectionTest, RegistrationFindsTheKeyboard)
{
    const HIDRegistration rows[] = {{NAME, 0x0DB0, 0x0B30, 1, 0xFF01, 0x0001}};
    // A fatal failure inside the helper only leaves the helper; the macro stops this test as well.
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));
    EXPECT_EQ(AddHIDDevicesFor(rows, 10), std::vector<std::string>{NAME});
    RunPass();
    ASSERT_EQ(ControllerNames(), std::vector<std::string>{NAME});
}
