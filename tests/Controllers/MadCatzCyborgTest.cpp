/*
 * Drives the light's detector and adapter on a fake HID device and compares the feature reports
 * sent at detection, on colour changes and on brightness changes. It also pins the identity the
 * adapter reports and the registration that leads a detection pass to the light.
 */
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"

#include "Controllers/MadCatzCyborgController/MadCatzCyborgControllerDetect.h"

#include <gtest/gtest.h>

namespace
{
const FakeHid::VirtualDevice LIGHT{"/dev/hidraw12", 0x06A3, 0x0DC5};

class MadCatzCyborgDetectionTest : public HIDFamilyDetectionTest<&DetectMadCatzCyborgControllers>
{
};
}

TEST(MadCatzCyborgTest, Traffic)
{
    // Report bytes are in hex: brightness 40 is 28, the full 100 is 64, and a green of 128 is 80.
    const TrafficCase cases[] = {
        {"detection wakes the light, then sets full brightness", nullptr, {"feature a1 /2", "feature a6 00 64 /3"}},
        {"colour", [](RGBController& d) {
             d.SetColor(0, ToRGBColor(255, 128, 0));
             d.UpdateLEDs();
         },
         {"feature a2 00 ff 80 /9"}},
        {"brightness 40", [](RGBController& d) {
             d.SetModeBrightness(0, 40);
             SelectMode(d, 0);
         },
         {"feature a6 00 28 /3"}},
        {"a brightness byte past 100 is sent as 100", [](RGBController& d) {
             {
                 // Past the range, as a stale profile might hold it.
                 std::unique_lock<std::shared_mutex> lock(d.access_mutex);
                 // Written straight into the mode, since the point is a value outside the range:
                 // 0xC8 is 200 and must leave as 64, which is 100. The exclusive lock ends with
                 // the inner block, before SelectMode runs.
                 d.modes[0].brightness = 0xC8;
             }
             SelectMode(d, 0);
         },
         {"feature a6 00 64 /3"}},
        {"zone and single-LED updates send the colour", [](RGBController& d) {
             d.UpdateZoneLEDs(0);
             d.UpdateSingleLED(0);
         },
         {"feature a2 /9", "feature a2 /9"}},
    };
    ExpectTrafficTable(DetectMadCatzCyborgControllers, LIGHT, "registered name", cases);
}

TEST(MadCatzCyborgTest, FixedNameAndBarePathAsLocation)
{
    FakeHid::VirtualDevice light = LIGHT;
    light.serial_number          = L"CY-9";
    std::unique_ptr<RGBController> dev = DetectOnFake(DetectMadCatzCyborgControllers, light, "registered name");
    ASSERT_NE(dev, nullptr);
    // The name passed to the detector is not taken over, and the location is the path alone,
    // without a "HID: " prefix.
    EXPECT_EQ(dev->GetName(), "MadCatz Cyborg Gaming Light");
    EXPECT_EQ(dev->GetLocation(), "/dev/hidraw12");
    EXPECT_EQ(dev->GetSerial(), "CY-9");
    EXPECT_EQ(dev->GetDeviceType(), DEVICE_TYPE_ACCESSORY);
    // The device goes first, while the fake it was opened on is still there.
    dev.reset();
    FakeHid::Reset();
}

TEST_F(MadCatzCyborgDetectionTest, RegistrationFindsTheLight)
{
    const HIDRegistration rows[] = {{"MadCatz Cyborg Gaming Light", 0x06A3, 0x0DC5}};
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));
    EXPECT_EQ(AddHIDDevicesFor(rows, 10), std::vector<std::string>{"MadCatz Cyborg Gaming Light"});
    RunPass();
    EXPECT_EQ(ControllerNames(), std::vector<std::string>{"MadCatz Cyborg Gaming Light"});
}
