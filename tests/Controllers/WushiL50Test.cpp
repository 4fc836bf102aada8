#include "CountingHidWrapper.h"
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "ModeRows.h"

#include "Controllers/WushiController/WushiL50USBControllerDetect.h"

#include <gtest/gtest.h>

namespace
{
const char* PATH = "/dev/hidraw6";
const char* NAME = "JSAUX RGB Docking Station";

const FakeHid::VirtualDevice DOCK = [] {
    FakeHid::VirtualDevice v{PATH, 0x306F, 0x1234};
    v.serial_number = L"DOCK-1";
    return v;
}();

DetectedControllers Detect(hid_device_info* info, const std::string& name)
{
    return DetectWushiL50USBControllers(default_hidapi_wrapper, info, name);
}

void SetZones(RGBController& d)
{
    // Zone i red 0x11 + 0x33 i, green 0x22 + 0x33 i, blue 0x33 + 0x33 i.
    for(uint32_t i = 0; i < 4; i++)
    {
        d.SetColor(i, ToRGBColor(0x11 + 0x33 * i, 0x22 + 0x33 * i, 0x33 + 0x33 * i));
    }
}


class WushiL50DetectionTest : public HIDFamilyDetectionTest<&DetectWushiL50USBControllers>
{
};
}

TEST(WushiL50Test, Traffic)
{
    const std::string white = "ff ff ff ff ff ff ff ff ff ff ff ff";
    const TrafficCase cases[] = {
        {"detection sends nothing", nullptr, {}},
        {"LED update before any mode keeps the initial header", [](RGBController& d) { d.UpdateLEDs(); },
         {"feature cc 16 01 01 01 /65"}},
        {"Direct at brightness 2 sends the four device colours", [](RGBController& d) {
             SetZones(d);
             SelectMode(d, 0);
         },
         {"feature cc 16 01 01 02 11 22 33 44 55 66 77 88 99 aa bb cc /65"}},
        {"Rainbow Wave right at speed 4", SelectNamedMode("Rainbow Wave", [](mode& m) {
             m.direction = MODE_DIRECTION_RIGHT;
             m.speed     = 4;
         }),
         {"feature cc 16 04 04 01 " + white + " 00 00 01 /65"}},
        {"Race Cycle left", SelectNamedMode("Race Cycle", [](mode& m) { m.direction = MODE_DIRECTION_LEFT; }),
         {"feature cc 16 08 03 01 " + white + " 00 01 /65"}},
        {"Stacking takes speed and brightness", SelectNamedMode("Stacking", [](mode& m) {
             m.speed      = 2;
             m.brightness = 1;
             m.direction  = MODE_DIRECTION_RIGHT;
         }),
         {"feature cc 16 0a 02 01 " + white + " 00 00 01 /65"}},
        {"Breathing changes only zone 1", [](RGBController& d) {
             SetZones(d);
             SelectMode(d, 0);
             ASSERT_TRUE(WaitForDeviceIdle(d));
             d.SetModeColor(1, 0, ToRGBColor(0, 0, 0xFF));
             SelectMode(d, 1);
             ASSERT_TRUE(WaitForDeviceIdle(d));
             d.UpdateLEDs();
         },
         {"feature cc 16 01 01 02 11 22 33 44 55 66 77 88 99 aa bb cc /65",
          "feature cc 16 03 03 01 00 00 ff 44 55 66 77 88 99 aa bb cc /65",
          "feature cc 16 03 03 01 00 00 ff 44 55 66 77 88 99 aa bb cc /65"}},
    };
    ExpectTrafficTable(Detect, DOCK, NAME, cases);
}

TEST(WushiL50Test, ModelAndEveryCallThroughTheWrapper)
{
    FakeHid::Reset();
    FakeHid::AddDevice(DOCK);
    hid_device_info info{};
    info.path                 = const_cast<char*>(PATH);
    CountedHidWrapperCalls()  = 0;
    DetectedControllers found = DetectWushiL50USBControllers(CountingHidWrapper(), &info, NAME);
    ASSERT_EQ(found.size(), 1u);
    std::unique_ptr<RGBController> dev(found[0]);
    EXPECT_EQ(dev->GetName(), NAME);
    EXPECT_EQ(dev->GetVendor(), "Wushi");
    EXPECT_EQ(dev->GetSerial(), "DOCK-1");
    EXPECT_EQ(dev->GetLocation(), "HID: /dev/hidraw6");
    EXPECT_EQ(dev->GetDeviceType(), DEVICE_TYPE_ACCESSORY);
    ASSERT_EQ(dev->zones.size(), 1u);
    EXPECT_EQ(dev->zones[0].name, "Dock");
    ASSERT_EQ(dev->leds.size(), 4u);
    EXPECT_EQ(dev->leds[3].name, "Dock Zone 4");
    std::vector<std::string> names;
    for(const mode& m : dev->modes)
    {
        names.push_back(m.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Direct", "Breathing", "Rainbow Wave", "Spectrum Cycle", "Race Cycle",
                                               "Stacking"}));
    EXPECT_EQ(dev->modes[1].speed, 3u);
    EXPECT_EQ(dev->modes[0].brightness, 2u);
    const ModeRow modes[] = {
        {"Direct", 1, 0x30, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Breathing", 3, 0x41, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 1, 4, 3},
        {"Rainbow Wave", 4, 0x83, 0, 0, 0, MODE_COLORS_RANDOM, 0, 1, 4, 3},
        {"Spectrum Cycle", 6, 0x81, 0, 0, 0, MODE_COLORS_RANDOM, 0, 1, 4, 3},
        {"Race Cycle", 8, 0x83, 0, 0, 0, MODE_COLORS_RANDOM, 0, 1, 4, 3},
        {"Stacking", 10, 0x93, 0, 0, 0, MODE_COLORS_RANDOM, 0, 1, 4, 3},
    };
    ASSERT_NO_FATAL_FAILURE(ExpectModeRows(dev->modes, modes));
    const BrightnessRow brightness[] = {{1, 2, 2}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 2, 2}};
    ExpectModeBrightness(dev->modes, brightness);
    dev->UpdateLEDs();
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    dev.reset();
    EXPECT_EQ(CountedHidWrapperCalls(), 4);    // open, serial, send, close
    EXPECT_EQ(HidTraffic(PATH).size(), 1u);

    FakeHid::Reset();
    EXPECT_TRUE(DetectWushiL50USBControllers(CountingHidWrapper(), &info, NAME).empty());
}

TEST_F(WushiL50DetectionTest, WrappedRegistrationFindsTheDock)
{
    const HIDRegistration rows[] = {{NAME, 0x306F, 0x1234, -1, -1, -1}};
    EXPECT_TRUE(records.empty());
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(wrapped_records, rows));
    EXPECT_EQ(AddHIDDevicesFor(rows, 10), std::vector<std::string>{NAME});
    RunPass();
    EXPECT_EQ(ControllerNames(), std::vector<std::string>{NAME});
}
