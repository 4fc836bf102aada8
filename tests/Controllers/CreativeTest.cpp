#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"

#include "Controllers/CreativeController/CreativeSoundBlasterXG6ControllerDetect.h"

#include <gtest/gtest.h>

namespace
{
const FakeHid::VirtualDevice G6{.path = "/dev/hidraw23", .vendor_id = 0x041E, .product_id = 0x3256, .interface_number = 4};
const char* const            G6_NAME = "Creative SoundBlasterX G6";

class CreativeG6DetectionTest : public HIDFamilyDetectionTest<&DetectCreativeSoundBlasterXG6Controllers>
{
};

std::vector<std::string> G6Update(const std::string& tail)
{
    return {"output 00 5a 3a 02 06 01 /64", "output 00 5a 3a 06 04 00 03 01 00 01 /64",
            "output 00 5a 3a 09 0a 00 03 01 01 " + tail + " /64"};
}
}

TEST(CreativeTest, G6SendsThreeReportsPerUpdate)
{
    const TrafficCase cases[] = {
        {"brightness, then blue, green, red", [](RGBController& d) {
             d.SetColor(0, ToRGBColor(0x11, 0x22, 0x33));
             d.UpdateLEDs();
         },
         G6Update("ff 33 22 11")},
        {"brightness 0 goes out as it is", [](RGBController& d) {
             d.SetColor(0, ToRGBColor(0x11, 0x22, 0x33));
             d.modes[0].brightness = 0;
             SelectMode(d, 0);
         },
         G6Update("00 33 22 11")},
    };
    ExpectTrafficTable(DetectCreativeSoundBlasterXG6Controllers, G6, G6_NAME, cases);
}

TEST_F(CreativeG6DetectionTest, Registration)
{
    const HIDRegistration rows[] = {{G6_NAME, 0x041E, 0x3256, 4}};
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));
    EXPECT_EQ(AddHIDDevicesFor(rows, 20), std::vector<std::string>{G6_NAME});
    RunPass();
    EXPECT_EQ(ControllerNames(), std::vector<std::string>{G6_NAME});
}
