#include "AdapterTables.h"
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "ModeRows.h"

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

TEST(AorusMouseTest, ModeTableAndZone)
{
    std::unique_ptr<RGBController> d = DetectOnFake(DetectGigabyteAorusMouseControllers, MOUSE, "Gigabyte Aorus M2");
    ASSERT_NE(d, nullptr);
    const uint32_t MS      = MODE_COLORS_MODE_SPECIFIC;
    const ModeRow  modes[] = {
        {"Direct", 0, 0x30, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Static", 1, 0x50, 0, 0, 1, MS, 0, 0, 0, 0},
        {"Breathing", 2, 0x51, 0, 0, 1, MS, 0, 22, 0, 11},
        {"Spectrum Cycle", 3, 0x11, 0, 0, 0, MODE_COLORS_NONE, 0, 22, 0, 11},
        {"Flashing", 4, 0x51, 0, 0, 1, MS, 0, 22, 0, 11},
        {"Double Flash", 5, 0x51, 0, 0, 1, MS, 0, 22, 0, 11},
        {"Off", 1, 0, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
    };
    ExpectModeRows(d->modes, modes);
    ExpectBrightnessRanges(d->modes, 0, 100, 100, true);
    ASSERT_EQ(d->zones.size(), 1u);
    EXPECT_EQ(d->zones[0].name, "Mouse");
    EXPECT_EQ(d->zones[0].type, ZONE_TYPE_LINEAR);
    ASSERT_EQ(d->leds.size(), 1u);
    EXPECT_EQ(d->leds[0].name, "LED 1");
    d.reset();
    FakeHid::Reset();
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
