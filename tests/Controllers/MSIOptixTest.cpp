/*
 * Checks the 168-byte feature reports that the Optix controller writes for its modes, along with
 * the cycle flag, the adapter's description and the detector's registration. An expected report is
 * built in layers: Effect lays down the header and both effect blocks, WithLEDs or Filled puts
 * colours behind them, and Feature renders the result as the text the traffic table compares.
 * SetLEDs gives the adapter the same colours that WithLEDs expects, so the two have to change
 * together.
 */
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"

#include "Controllers/MSIOptixController/MSIOptixController.h"
#include "Controllers/MSIOptixController/MSIOptixControllerDetect.h"

#include <gtest/gtest.h>

#include <array>

namespace
{
const char* const NAME = "MSI Optix controller";

// The numbers after the path come back in the registration row of RegistrationFindsTheMonitor and
// must match it.
const FakeHid::VirtualDevice MONITOR = HidRecord("/dev/hidraw9", 0x1462, 0x3FA4, 0, 0xFF00, 0x0001);

using Report = std::array<uint8_t, 168>;

// The effect block at offsets 1-11 and again at 12-22.
Report Effect(uint8_t mode, std::array<uint8_t, 3> rgb, uint8_t speed, uint8_t brightness, uint8_t cycle)
{
    Report r{};
    r[0] = 0x72;
    for(std::size_t at : {1u, 12u})
    {
        // Ten bytes, so the copies fill offsets 1-10 and 12-21, while 11 and 22 keep the zero from
        // r{}. Speed lands at 5 and 16, brightness at 6 and 17, the cycle flag at 10 and 21.
        const uint8_t block[] = {mode, rgb[0], rgb[1], rgb[2], speed, brightness, 0x00, 0xFF, 0x00, cycle};
        std::copy(std::begin(block), std::end(block), r.begin() + at);
    }
    return r;
}

// Twelve LED colours 0x10+i, 0x20+i, 0x30+i from offset 95.
Report WithLEDs(Report r)
{
    for(uint8_t i = 0; i < 12; i++)
    {
        r[95 + 3 * i] = 0x10 + i;
        r[96 + 3 * i] = 0x20 + i;
        r[97 + 3 * i] = 0x30 + i;
    }
    return r;
}

// Repeats one colour 48 times from offset 23. The last triple starts at 23 + 3 * 47 = 164 and ends
// at 166, so byte 167 stays zero. The range includes the LED bytes that WithLEDs sets.
Report Filled(Report r, std::array<uint8_t, 3> rgb)
{
    for(std::size_t i = 0; i < 48; i++)
    {
        std::copy(rgb.begin(), rgb.end(), r.begin() + 23 + 3 * i);
    }
    return r;
}

std::string Feature(const Report& r)
{
    // Trailing zeros are cut and the fixed ending states the full length instead. The Off report,
    // for example, ends at offset 19, the 0xFF of its second block. The end > 0 test stops the
    // loop on a report of zeros alone.
    std::size_t end = r.size();
    while(end > 0 && r[end - 1] == 0)
    {
        end--;
    }
    std::string s = "feature";
    char        hex[4];
    for(std::size_t i = 0; i < end; i++)
    {
        std::snprintf(hex, sizeof(hex), " %02x", r[i]);
        s += hex;
    }
    return s + " /168";
}

void SetLEDs(RGBController& d)
{
    for(uint8_t i = 0; i < 12; i++)
    {
        d.SetColor(i, ToRGBColor(0x10 + i, 0x20 + i, 0x30 + i));
    }
}

constexpr std::array<uint8_t, 3> WHITE = {0xFF, 0xFF, 0xFF};
constexpr std::array<uint8_t, 3> BLUE  = {0x00, 0x00, 0xFF};

// Binds the shared fixture to the Optix detector; records, RunPass and ControllerNames come from
// the base.
class MSIOptixDetectionTest : public HIDFamilyDetectionTest<&DetectMSIOptixControllers>
{
};
}

TEST(MSIOptixTest, CycleFlag)
{
    // Going through 0 to 31 also checks the values that must give 0x00, such as 27, which the
    // Visor case below sends.
    for(int v = 0; v < 32; v++)
    {
        const bool cycles = v == 1 || v == 2 || v == 3 || v == 4 || v == 5 || v == 7 || v == 8 || v == 15 || v == 16
                         || v == 17 || v == 18 || v == 24;
        EXPECT_EQ(MSIOptixController::GetCycleFlag(static_cast<uint8_t>(v)), cycles ? 0x80 : 0x00) << v;
    }
}

TEST(MSIOptixTest, Reports)
{
    // The colours are set before the wrapped step because that step triggers the send. It is
    // captured by value, so it is still there when the table runs the case.
    auto with_leds = [](std::function<void(RGBController&)> then) {
        return [then](RGBController& d) {
            SetLEDs(d);
            then(d);
        };
    };
    // What follows the two blocks depends on the mode: Direct and Breathing carry the LED colours,
    // Static and Meteor repeat the mode colour, and Off and Visor leave zeros, Off even with LED
    // colours set.
    const TrafficCase cases[] = {
        {"detection sends nothing", nullptr, {}},
        {"LED update sends the direct report", with_leds([](RGBController& d) { d.UpdateLEDs(); }),
         {Feature(WithLEDs(Effect(0x01, WHITE, 0, 100, 0x80)))}},
        {"LED update in a hardware effect is still direct", with_leds([](RGBController& d) {
             // The Rainbow report has to be out before the log is cleared, or it could arrive
             // later and be counted with the LED update. The remaining report has mode 0x01 but
             // keeps Rainbow's brightness of 40.
             SelectNamedMode("Rainbow", [](mode& m) { m.brightness = 40; })(d);
             ASSERT_TRUE(WaitForDeviceIdle(d));
             FakeHid::ClearReports();
             d.UpdateSingleLED(3);
         }),
         {Feature(WithLEDs(Effect(0x01, WHITE, 0, 40, 0x80)))}},
        {"Direct", with_leds(SelectNamedMode("Direct")), {Feature(WithLEDs(Effect(0x01, WHITE, 0, 100, 0x80)))}},
        {"Breathing carries white and the LEDs", with_leds(SelectNamedMode("Breathing", [](mode& m) { m.speed = 2; })),
         {Feature(WithLEDs(Effect(0x02, WHITE, 2, 100, 0x80)))}},
        {"Static blue fills the report",
         with_leds(SelectNamedMode("Static", [](mode& m) { m.colors[0] = ToRGBColor(0, 0, 0xFF); })),
         {Feature(Filled(Effect(0x01, BLUE, 0, 100, 0x80), BLUE))}},
        {"Meteor starts red", SelectNamedMode("Meteor"),
         {Feature(Filled(Effect(0x07, {0xFF, 0, 0}, 0, 100, 0x80), {0xFF, 0, 0}))}},
        {"Off", with_leds(SelectNamedMode("Off")), {Feature(Effect(0x00, WHITE, 0, 0, 0x00))}},
        {"Visor does not cycle", SelectNamedMode("Visor", [](mode& m) { m.speed = 1; }),
         {Feature(Effect(27, WHITE, 1, 100, 0x00))}},
    };
    ExpectTrafficTable(DetectMSIOptixControllers, MONITOR, NAME, cases);
}

TEST(MSIOptixTest, AdapterDescribesTheMonitor)
{
    std::unique_ptr<RGBController> d = DetectOnFake(DetectMSIOptixControllers, MONITOR, NAME);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->vendor, "MSI");
    EXPECT_EQ(d->type, DEVICE_TYPE_LEDSTRIP);
    EXPECT_EQ(d->description, "MSI Optix USB Device");
    // Fatal, as are the other size checks, because the lines after them index into the vector.
    ASSERT_EQ(d->modes.size(), 21u);
    EXPECT_EQ(d->modes[6].name, "Breathing");
    EXPECT_EQ(d->modes[6].flags, 0x31u);
    EXPECT_EQ(d->modes[6].colors, std::vector<rgb_color>{ToRGBColor(0xFF, 0, 0)});
    EXPECT_EQ(d->modes[6].colors_max, 0u);
    EXPECT_EQ(d->modes[11].name, "Double_Meteor");
    EXPECT_EQ(d->modes[1].flags, 0x50u);
    EXPECT_EQ(d->modes[1].colors_min, 1u);
    EXPECT_EQ(d->modes[4].speed_max, 2u);
    ASSERT_EQ(d->zones.size(), 1u);
    EXPECT_EQ(d->zones[0].name, "Backside");
    ASSERT_EQ(d->leds.size(), 12u);
    EXPECT_EQ(d->leds[11].name, "LED 11");
    EXPECT_EQ(DetectOnFake(DetectMSIOptixControllers, MONITOR, NAME, /*open_fails=*/true), nullptr);
    // A plain TEST has no fixture to clear the fake devices for the next test.
    FakeHid::Reset();
}

TEST_F(MSIOptixDetectionTest, RegistrationFindsTheMonitor)
{
    const HIDRegistration rows[] = {{NAME, 0x1462, 0x3FA4, 0, 0xFF00, 0x0001}};
    // A fatal assertion inside the helper only leaves the helper; the macro is what ends the test
    // here.
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));
    EXPECT_EQ(AddHIDDevicesFor(rows, 10), std::vector<std::string>{NAME});
    RunPass();
    ASSERT_EQ(ControllerNames(), std::vector<std::string>{NAME});
}
