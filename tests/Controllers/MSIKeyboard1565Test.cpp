#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"

#include "Controllers/MSIKeyboard1565Controller/MSIKeyboard1565ControllerDetect.h"

#include <gtest/gtest.h>

namespace
{
const FakeHid::VirtualDevice KEYBOARD = [] {
    FakeHid::VirtualDevice v{"/dev/hidraw16", 0x1462, 0x1601};
    v.usage_page          = 0x00FF;
    v.usage               = 0x01;
    v.manufacturer_string = L"MSI";
    v.product_string      = L"MS-1565";
    return v;
}();

constexpr int STATIC_ZONE_3 = 8;
constexpr int WAVE          = 20;

class MSIKeyboard1565DetectionTest : public HIDFamilyDetectionTest<&DetectMSIKeyboard1565Controllers>
{
};
}

TEST(MSIKeyboard1565Test, ZoneSelectionThenEffect)
{
    const TrafficCase cases[] = {
        {"Static zone 3, red at brightness 50", [](RGBController& d) {
             d.SetModeColor(STATIC_ZONE_3, 0, ToRGBColor(255, 0, 0));
             d.SetModeBrightness(STATIC_ZONE_3, 50);
             SelectMode(d, STATIC_ZONE_3);
         },
         {"feature 02 01 04 /64", "feature 02 02 01 b0 04 00 00 0f 01 00 00 7f 00 00 64 7f /64"}},
        {"Off: all zones, black stops", [](RGBController& d) { SelectMode(d, 0); },
         {"feature 02 01 0f /64", "feature 02 02 00 b0 04 00 00 0f 01 00 00 00 00 00 64 /64"}},
        {"Wave with nine colours, speed 50, to the right", [](RGBController& d) {
             for(uint32_t i = 0; i < 9; i++)
             {
                 d.SetModeColor(WAVE, i, ToRGBColor(100, 0, 0));
             }
             d.SetModeDirection(WAVE, MODE_DIRECTION_RIGHT);
             SelectMode(d, WAVE);
         },
         {"feature 02 01 0f /64", "feature 02 02 04 ee 02 00 00 0f 01 01 00 64 00 00 0b 64 00 00 16 64 00 00 21 64 00 00 2c "
                                  "64 00 00 37 64 00 00 42 64 00 00 4d 64 00 00 58 64 00 00 64 64 /64"}},
        {"an LED update resends the active mode", [](RGBController& d) { d.UpdateLEDs(); },
         {"feature 02 01 0f /64", "feature 02 02 00 b0 04 00 00 0f 01 00 00 00 00 00 64 /64"}},
    };
    ExpectTrafficTable(DetectMSIKeyboard1565Controllers, KEYBOARD, "MSI Keyboard MS_1565", cases);
}

TEST(MSIKeyboard1565Test, TwentyFiveModesAndNoLEDs)
{
    std::unique_ptr<RGBController> dev = DetectOnFake(DetectMSIKeyboard1565Controllers, KEYBOARD, "unused");
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(dev->GetName(), "MSI MS-1565");
    EXPECT_TRUE(dev->zones.empty());
    EXPECT_TRUE(dev->colors.empty());
    ASSERT_EQ(dev->modes.size(), 25u);
    EXPECT_EQ(dev->modes[STATIC_ZONE_3].name, "Static zone 3");
    EXPECT_EQ(dev->modes[STATIC_ZONE_3].colors.size(), 1u);
    EXPECT_EQ(dev->modes[WAVE].name, "Wave");
    EXPECT_EQ(dev->modes[WAVE].colors.size(), 9u);
    EXPECT_EQ(dev->modes[WAVE].speed, 50u);
    EXPECT_EQ(dev->modes[0].brightness, 0u);
    EXPECT_EQ(dev->modes[24].name, "Wave zone 4");
    dev.reset();
    FakeHid::Reset();
}

TEST_F(MSIKeyboard1565DetectionTest, RegistrationFindsTheKeyboard)
{
    const HIDRegistration rows[] = {{"MSI Keyboard MS_1565", 0x1462, 0x1601, -1, 0x00FF, 0x01}};
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));
    FakeHid::AddDevice(KEYBOARD);
    RunPass();
    EXPECT_EQ(ControllerNames(), std::vector<std::string>{"MSI MS-1565"});    // named from its USB strings
}
