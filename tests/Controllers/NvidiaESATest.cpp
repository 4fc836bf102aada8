/*
 * Compares the reports a five-LED case controller writes to a fake HID device with expected text.
 * Apart from the idle first case, each table row sets the same five colours, acts once and lists
 * the traffic that should follow. A second device with a serial number then shows the identity,
 * mode and zones, and a detection pass finds the device through its registration.
 */
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "ModeRows.h"

#include "Controllers/NvidiaESAController/NvidiaESAControllerDetect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(NvidiaESATest, Traffic)
{
    const FakeHid::VirtualDevice esa{"/dev/hidraw13", 0x0955, 0x000A};
    // These values show the scaling: each level is 15 minus the colour byte's high four bits, so
    // 255 and 254 both give 0, 128 gives 7 and 17 gives 14.
    auto                         colours = [](RGBController& d) {
        d.SetColor(0, ToRGBColor(255, 255, 255));
        d.SetColor(1, ToRGBColor(0, 0, 0));
        d.SetColor(2, ToRGBColor(128, 128, 128));
        d.SetColor(3, ToRGBColor(255, 0, 128));
        d.SetColor(4, ToRGBColor(17, 34, 254));
    };
    // Trailing zero bytes are left out of the text and /4 is the full length, so white on LED 0
    // leaves just the id 42.
    const std::vector<std::string> all_five = {"output 42 /4", "output 43 0f 0f 0f /4", "output 44 07 07 07 /4",
                                               "output 45 00 0f 07 /4", "output 46 0e 0d /4"};
    const TrafficCase              cases[] = {
        {"detection sends nothing", nullptr, {}},
        {"a full update: report ids 0x42 to 0x46, levels 0 full to 15 off", [&](RGBController& d) {
             colours(d);
             d.UpdateLEDs();
         },
         all_five},
        {"a single LED sends its area alone", [&](RGBController& d) {
             // All five colours are set but only report 44 is expected, so setting a colour must
             // send nothing by itself.
             colours(d);
             d.UpdateSingleLED(2);
         },
         {"output 44 07 07 07 /4"}},
        {"selecting the mode sends all five", [&](RGBController& d) {
             colours(d);
             d.SetActiveMode(0);
         },
         all_five},
    };
    ExpectTrafficTable(DetectNvidiaESAControllers, esa, "Nvidia ESA - Dell XPS 730x", cases);

    FakeHid::VirtualDevice with_serial = esa;
    with_serial.serial_number          = L"ESA-1";
    std::unique_ptr<RGBController> dev = DetectOnFake(DetectNvidiaESAControllers, with_serial, "Nvidia ESA - Dell XPS 730x");
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(dev->GetName(), "Nvidia ESA - Dell XPS 730x");
    EXPECT_EQ(dev->GetSerial(), "ESA-1");
    EXPECT_EQ(dev->GetDeviceType(), DEVICE_TYPE_CASE);
    const ModeRow modes[] = {{"Static", 0, 0x220, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}};
    ExpectModeRows(dev->modes, modes);
    std::vector<std::string> zones;
    for(const zone& z : dev->zones)
    {
        zones.push_back(z.name + ": " + dev->leds[z.start_idx].name + " x" + std::to_string(z.leds_count));
    }
    EXPECT_EQ(zones, (std::vector<std::string>{"Front Drive Bays: LED x1", "Front USB: LED x1", "Rear: LED x1",
                                               "Internal: LED x1", "Front Audio: LED x1"}));
    dev.reset();
    FakeHid::Reset();
}

namespace
{
class NvidiaESADetectionTest : public HIDFamilyDetectionTest<&DetectNvidiaESAControllers>
{
};
}

TEST_F(NvidiaESADetectionTest, Registration)
{
    const HIDRegistration rows[] = {{"Nvidia ESA - Dell XPS 730x", 0x0955, 0x000A, -1, 0xFFDE, 0x0002}};
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));
    EXPECT_EQ(AddHIDDevicesFor(rows, 10), std::vector<std::string>{"Nvidia ESA - Dell XPS 730x"});
    RunPass();
    EXPECT_EQ(ControllerNames(), std::vector<std::string>{"Nvidia ESA - Dell XPS 730x"});
}
