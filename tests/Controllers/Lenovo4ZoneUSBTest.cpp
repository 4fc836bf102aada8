/*
 * Tests a four-zone laptop keyboard at three levels: the controller alone, which turns a state
 * struct into one feature report; the adapter, whose modes and colours become such states; and
 * detection, which picks a name for each device. Helpers build both the actions and the expected
 * report lines, so the traffic table reads as mode, speed, brightness and colours. Updates are
 * sent in the background, so a test that needs two of them in order waits for the device to go
 * idle in between.
 */
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "IdentityRow.h"
#include "LogRecorder.h"
#include "ModeRows.h"
#include "ZoneRows.h"

#include "Controllers/LenovoControllers/Lenovo4ZoneUSBController/Lenovo4ZoneUSBController.h"
#include "Controllers/LenovoControllers/LenovoDetect.h"

#include <gtest/gtest.h>

namespace
{
FakeHid::VirtualDevice Keyboard(const char* path, uint16_t pid)
{
    // The vendor id, usage page and usage here are the ones the detector looks for. The detection
    // test changes the usage to get a device that must be passed over.
    FakeHid::VirtualDevice v{path, 0x048D, pid};
    v.usage_page = 0xFF89;
    v.usage      = 0xCC;
    return v;
}

const FakeHid::VirtualDevice IDEAPAD = Keyboard("/dev/hidraw22", 0xC963);

constexpr rgb_color RED   = ToRGBColor(0xFF, 0, 0);
constexpr rgb_color GREEN = ToRGBColor(0, 0xFF, 0);
constexpr rgb_color BLUE  = ToRGBColor(0, 0, 0xFF);
constexpr rgb_color WHITE = ToRGBColor(0xFF, 0xFF, 0xFF);

void PaintRGBW(RGBController& d)
{
    // Fills the adapter's colour list without sending; a mode or LED update has to follow before
    // the device sees it. RGBW is the same four colours as report bytes.
    d.SetColor(0, RED);
    d.SetColor(1, GREEN);
    d.SetColor(2, BLUE);
    d.SetColor(3, WHITE);
}

const char RGBW[] = "ff 00 00 00 ff 00 00 00 ff ff ff ff";

// A report as the traffic lists give it: bytes 0-4, the zone colours (all
// black when empty) and bytes 17-19.
std::string Report(const std::string& head, const std::string& colors = "", const std::string& tail = "00 00 00")
{
    const std::string black = "00 00 00 00 00 00 00 00 00 00 00 00";
    // Two fixed bytes, three of head, twelve of colour and three of tail make bytes 0 to 19 of 33.
    // Trailing zeros are then cut to match the traffic lines: Report("01 01 01") becomes "feature
    // cc 16 01 01 01 /33".
    return TrimTrailingZeroBytes("feature cc 16 " + head + " " + (colors.empty() ? black : colors) + " " + tail +
                                 " /33");
}

std::function<void(RGBController&)> Mode(const char* name, uint32_t speed, uint32_t brightness,
                                         uint32_t direction = MODE_DIRECTION_RIGHT)
{
    // The values are captured by copy because the action runs long after this call has returned.
    return SelectNamedMode(name, [=](mode& m) {
        m.speed      = speed;
        m.brightness = brightness;
        m.direction  = direction;
    });
}

// Runs `first`, lets it go out and clears the traffic, then runs `then`.
std::function<void(RGBController&)> After(std::function<void(RGBController&)> first,
                                          std::function<void(RGBController&)> then)
{
    // Without the wait, the first report could go out after the clearing and be counted with the
    // second. A timed-out ASSERT_TRUE leaves this lambda alone, so `then` is skipped but the
    // calling table goes on.
    return [=](RGBController& d) {
        first(d);
        ASSERT_TRUE(WaitForDeviceIdle(d));
        FakeHid::ClearReports();
        then(d);
    };
}

class Lenovo4ZoneDetectionTest : public HIDFamilyDetectionTest<&DetectLenovo4ZoneUSBControllers>
{
};
}

TEST(Lenovo4ZoneUSBTest, StateGoesOutInWireOrder)
{
    FakeHid::Reset();
    FakeHid::AddDevice(IDEAPAD);
    hid_device* handle = hid_open_path(IDEAPAD.path.c_str());
    ASSERT_NE(handle, nullptr);
    Lenovo4ZoneUSBController controller(handle, "Lenovo 5 2020");
    EXPECT_EQ(controller.GetDeviceName(), "Lenovo 5 2020");

    // A default state is itself a valid one: effect 1, speed 1, brightness 1 and twelve colour
    // bytes of ff, as the first expected report shows.
    Lenovo4ZoneLightingState state;
    controller.SetLightingState(state);
    // The initialiser follows the field order. Its last two values land in bytes 18 and 19, while
    // byte 17 stays 0, hence the tail "00 01 00".
    state = {0xCC, 0x16, 0x04, 0x02, 0x02, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 0x01, 0x00};
    controller.SetLightingState(state);
    EXPECT_EQ(HidTraffic(IDEAPAD.path),
              (std::vector<std::string>{Report("01 01 01", "ff ff ff ff ff ff ff ff ff ff ff ff"),
                                        Report("04 02 02", "01 02 03 04 05 06 07 08 09 0a 0b 0c", "00 01 00")}));
    ASSERT_EQ(FakeHid::Reports(IDEAPAD.path).size(), 2u);
    EXPECT_EQ(FakeHid::Reports(IDEAPAD.path)[1].bytes.size(), 33u);
}

TEST(Lenovo4ZoneUSBTest, LightingReports)
{
    auto rgbw_then = [](std::function<void(RGBController&)> act) {
        return [=](RGBController& d) {
            PaintRGBW(d);
            act(d);
        };
    };
    auto led_update = [](RGBController& d) { d.UpdateLEDs(); };
    // The head is effect, speed and brightness. The effect byte cannot come from the mode's value,
    // which is 0 for all four modes: Direct sends 1, Breathing 3, Rainbow Wave 4 and Spectrum
    // Cycle 6. In the tail, byte 18 marks a wave to the left and byte 19 one to the right; other
    // effects must clear both, or the flags of an earlier wave would linger.
    const TrafficCase cases[] = {
        {"Direct, brightness 2, red green blue white", rgbw_then(Mode("Direct", 0, 2)), {Report("01 01 02", RGBW)}},
        {"Direct sends speed 1 whatever its speed field holds", Mode("Direct", 3, 1), {Report("01 01 01")}},
        {"Rainbow Wave to the left", Mode("Rainbow Wave", 3, 1, MODE_DIRECTION_LEFT),
         {Report("04 03 01", "", "00 01 00")}},
        {"Rainbow Wave to the right", Mode("Rainbow Wave", 3, 1, MODE_DIRECTION_RIGHT),
         {Report("04 03 01", "", "00 00 01")}},
        {"any direction but left runs the wave right", Mode("Rainbow Wave", 4, 2, MODE_DIRECTION_UP),
         {Report("04 04 02", "", "00 00 01")}},
        {"Breathing after the wave clears the wave flags",
         After(Mode("Rainbow Wave", 3, 1, MODE_DIRECTION_LEFT), Mode("Breathing", 2, 2)), {Report("03 02 02")}},
        {"Spectrum Cycle", rgbw_then(Mode("Spectrum Cycle", 1, 2)), {Report("06 01 02", RGBW)}},
        {"an LED update before any mode update", rgbw_then(led_update), {Report("01 01 01", RGBW)}},
        {"an LED update keeps the effect of the last mode update",
         After(Mode("Spectrum Cycle", 4, 2), rgbw_then(led_update)), {Report("06 04 02", RGBW)}},
        {"a mode whose speed and brightness were never set sends 0 for both",
         SelectNamedMode("Breathing"), {Report("03 00 00")}},
        {"zone and single-LED updates send nothing", [](RGBController& d) {
             d.UpdateZoneLEDs(0);
             d.UpdateSingleLED(2);
         },
         {}},
    };
    ExpectTrafficTable(DetectLenovo4ZoneUSBControllers, IDEAPAD, "Lenovo Ideapad 3-15ach6", cases);
}

TEST(Lenovo4ZoneUSBTest, FailedReportIsSentWholeNextTime)
{
    std::unique_ptr<RGBController> dev = DetectOnFake(DetectLenovo4ZoneUSBControllers, IDEAPAD, "Lenovo 5 2021");
    ASSERT_NE(dev, nullptr);
    LogRecorder log;
    // The failure is used up by the mode update. The LED update after it must carry the effect,
    // speed and colours again in full, so two equal lines are expected; the fake bus records the
    // failed report too.
    FakeHid::FailNext(IDEAPAD.path, FakeHid::Report::Feature);
    PaintRGBW(*dev);
    Mode("Breathing", 2, 1)(*dev);
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    dev->UpdateLEDs();
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    EXPECT_EQ(HidTraffic(IDEAPAD.path), std::vector<std::string>(2, Report("03 02 01", RGBW)));
    // Nothing of this keyboard is logged, a failure neither.
    for(unsigned level = LL_FATAL; level <= LL_DIALOG; level++)
    {
        EXPECT_EQ(log.Texts(level, "Lenovo"), std::vector<std::string>{}) << level;
    }
    dev.reset();
    FakeHid::Reset();
}

TEST(Lenovo4ZoneUSBTest, DeviceModel)
{
    std::unique_ptr<RGBController> dev = DetectOnFake(DetectLenovo4ZoneUSBControllers, IDEAPAD, "Lenovo 5 2022");
    ASSERT_NE(dev, nullptr);
    ExpectIdentity(*dev, {"Lenovo 5 2022", "Lenovo", "Lenovo 4-Zone device", "", "", "", DEVICE_TYPE_LAPTOP});

    const ModeRow modes[] = {
        {"Direct", 0, 0x30, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Breathing", 0, 0x31, 0, 0, 0, MODE_COLORS_PER_LED, 0, 1, 4, 0},
        {"Rainbow Wave", 0, 0x93, 0, 0, 0, MODE_COLORS_RANDOM, MODE_DIRECTION_RIGHT, 1, 4, 0},
        {"Spectrum Cycle", 0, 0x91, 0, 0, 0, MODE_COLORS_RANDOM, 0, 1, 4, 0},
    };
    ExpectModeRows(dev->modes, modes);
    // The current brightness starts at 0, below the stated minimum of 1, and speed does the same
    // in the three modes that have one. That is why a mode selected without setting them sends 0
    // for both.
    for(const mode& m : dev->modes)
    {
        EXPECT_EQ(std::make_tuple(m.brightness_min, m.brightness_max, m.brightness), std::make_tuple(1u, 2u, 0u))
            << m.name;
    }
    EXPECT_EQ(dev->active_mode, 0);

    const ZoneRow zones[] = {{"Keyboard", ZONE_TYPE_LINEAR, 4, 4, 4, 0}};
    ExpectZoneRows(dev->zones, zones);
    EXPECT_EQ(dev->zones[0].matrix_map.map.size(), 0u);
    const std::pair<const char*, uint32_t> leds[] = {
        {"Left side", 0}, {"Left center", 1}, {"Right center", 2}, {"Right side", 3}};
    ASSERT_EQ(dev->leds.size(), 4u);
    for(std::size_t i = 0; i < 4; i++)
    {
        EXPECT_EQ(dev->leds[i].name, leds[i].first);
        EXPECT_EQ(dev->leds[i].value, leds[i].second);
    }
    EXPECT_EQ(dev->colors, std::vector<rgb_color>(4, 0));

    // Creating the adapter sends nothing.
    EXPECT_TRUE(HidTraffic(IDEAPAD.path).empty());
    dev.reset();
    FakeHid::Reset();
}

TEST(Lenovo4ZoneUSBTest, NoDeviceWhenItCannotBeOpened)
{
    // The last argument makes opening the device fail; the detector must then give no adapter.
    EXPECT_EQ(DetectOnFake(DetectLenovo4ZoneUSBControllers, IDEAPAD, "Lenovo 5 2020", true), nullptr);
    FakeHid::Reset();
}

TEST_F(Lenovo4ZoneDetectionTest, EachKeyboardOnceUnderItsFirstEnabledName)
{
    FakeHid::AddDevice(Keyboard("/dev/hidraw30", 0xC963));
    FakeHid::AddDevice(Keyboard("/dev/hidraw31", 0xC975));
    // Same vendor and usage page, but another usage: this device must not turn up in the list
    // below.
    FakeHid::VirtualDevice other_usage = Keyboard("/dev/hidraw32", 0xC985);
    other_usage.usage                  = 0x07;
    FakeHid::AddDevice(other_usage);
    RunPass();
    EXPECT_EQ(ControllerNames(), (std::vector<std::string>{"Lenovo Ideapad 3-15ach6", "Lenovo 5 2022"}));
}

TEST_F(Lenovo4ZoneDetectionTest, SecondNameWhenTheFirstIsSwitchedOff)
{
    // Two names cover this product id. Switching off the first shows that the device falls to the
    // next name instead of vanishing, and that it is still added just once.
    SetDetectorSettings({{"detectors", {{"Lenovo Ideapad 3-15ach6", false}}}});
    FakeHid::AddDevice(IDEAPAD);
    RunPass();
    EXPECT_EQ(ControllerNames(), std::vector<std::string>{"Lenovo 5 2021 Ideapad"});
}
