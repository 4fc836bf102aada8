#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"

#include "Controllers/GigabyteAorusMouseController/GigabyteAorusMouseControllerDetect.h"

#include <gtest/gtest.h>

namespace
{
const FakeHid::VirtualDevice MOUSE = HidRecord("/dev/hidraw8", 0x1044, 0x7A40, 3, 0xFF01, 0x0001);

void Red(RGBController& d)
{
    d.SetColor(0, ToRGBColor(0xFF, 0x00, 0x00));
}

class AorusMouseDetectionTest : public HIDFamilyDetectionTest<&DetectGigabyteAorusMouseControllers>
{
};
}

TEST(AorusMouseTest, Traffic)
{
    const TrafficCase cases[] = {
        {"detection sends nothing", nullptr, {}},
        {"Off", [](RGBController& d) { SelectMode(d, 6); }, {"feature cc 01 /8"}},
        {"Direct starts as the LED's colour, later colours go direct",
         [](RGBController& d) {
             Red(d);
             SelectMode(d, 0);
             ASSERT_TRUE(WaitForDeviceIdle(d));
             d.SetColor(0, ToRGBColor(0x01, 0x02, 0x03));
             d.UpdateLEDs();
         },
         {"feature cc 01 64 ff /8", "feature cd 00 01 02 03 /8"}},
        {"Spectrum Cycle sends colour 0", [](RGBController& d) { Red(d); SelectMode(d, 3); },
         {"feature cc 03 64 00 00 00 0b /8"}},
        {"Breathing with its colour and speed",
         [](RGBController& d) {
             d.modes[2].colors = {ToRGBColor(0x10, 0x20, 0x30)};
             d.modes[2].speed  = 0x16;
             SelectMode(d, 2);
         },
         {"feature cc 02 64 10 20 30 16 /8"}},
    };
    ExpectTrafficTable(DetectGigabyteAorusMouseControllers, MOUSE, "Gigabyte Aorus M2", cases);
}

TEST_F(AorusMouseDetectionTest, RegistrationFindsTheMouse)
{
    const HIDRegistration rows[] = {{"Gigabyte Aorus M2", 0x1044, 0x7A40, 3, 0xFF01, 0x0001}};
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));
    const std::vector<std::string> expected = AddHIDDevicesFor(rows, 10);
    RunPass();
    EXPECT_EQ(ControllerNames(), expected);
    EXPECT_EQ(ControllerTexts([](RGBController& d) { return d.description; }),
              std::vector<std::string>{"Gigabyte Mouse Device"});
}
