/*
 * Runs a gamepad controller on a fake HID device and checks its colour report, its single mode and
 * its two registrations. The colour cases pass through one table helper, while the registration
 * test runs a whole detection pass.
 */
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "ModeRows.h"

#include "Controllers/GameSirController/GameSirControllerDetect.h"

#include <gtest/gtest.h>

namespace
{
const FakeHid::VirtualDevice PAD{.path = "/dev/hidraw22", .vendor_id = 0x3537, .product_id = 0x1098, .usage_page = 0xFF7A, .usage = 0x0001, .interface_number = 2};

class GameSirDetectionTest : public HIDFamilyDetectionTest<&DetectGameSirControllers>
{
};

// Builds a table row that sets LED 0 and sends it, expecting exactly one report.
TrafficCase Color(const char* what, rgb_color c, const char* report)
{
    return {what, [c](RGBController& d) {
                d.SetColor(0, c);
                d.UpdateLEDs();
            },
            {report}};
}
}

// The last byte is the low byte of the sum of those before it. The fixed bytes add up to 0x1b, so
// 10 20 30 gives 0x7b, and white gives 0x318, sent as 18.
TEST(GameSirTest, ChecksumWrapsAtByte)
{
    const TrafficCase cases[] = {
        Color("colour", ToRGBColor(0x10, 0x20, 0x30), "output 00 05 08 0a 01 03 10 20 30 00 7b /65"),
        Color("white wraps", ToRGBColor(255, 255, 255), "output 00 05 08 0a 01 03 ff ff ff 00 18 /65"),
        Color("black", ToRGBColor(0, 0, 0), "output 00 05 08 0a 01 03 00 00 00 00 1b /65"),
    };
    ExpectTrafficTable(DetectGameSirControllers, PAD, "GameSir Nova 2 Lite (Wireless)", cases);
}

TEST(GameSirTest, Modes)
{
    std::unique_ptr<RGBController> d = DetectOnFake(DetectGameSirControllers, PAD, "GameSir Nova 2 Lite (Wireless)");
    ASSERT_NE(d, nullptr);
    const ModeRow modes[] = {{"Static", 0xFFFF, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}};
    ExpectModeRows(d->modes, modes);
    d.reset();
    FakeHid::Reset();
}

TEST_F(GameSirDetectionTest, BothModelsShowOneName)
{
    const HIDRegistration rows[] = {{"GameSir Nova 2 Lite", 0x3537, 0x100F, 2, 0xFF7A, 0x0001},
                                    {"GameSir Nova 2 Lite (Wireless)", 0x3537, 0x1098, 2, 0xFF7A, 0x0001}};
    // Registered names differ, but both controllers show the shorter one.
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));
    AddHIDDevicesFor(rows, 20);
    RunPass();
    EXPECT_EQ(ControllerNames(), (std::vector<std::string>{"GameSir Nova 2 Lite", "GameSir Nova 2 Lite"}));
}
