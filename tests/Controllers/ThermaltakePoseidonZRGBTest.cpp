#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "HexBytes.h"

#include "Controllers/ThermaltakePoseidonZRGBController/ThermaltakePoseidonZRGBControllerDetect.h"

#include <gtest/gtest.h>

#include <utility>

namespace
{
const FakeHid::VirtualDevice KEYBOARD = HidRecord("/dev/hidraw9", 0x264A, 0x3006, 1, 0xFF01, 0x0001);
const char* const            NAME     = "Thermaltake Poseidon Z RGB";

// A 264-byte feature report: its four header bytes and these (offset, value) bytes.
std::string Report(const std::string& header, std::initializer_list<std::pair<size_t, uint8_t>> set = {})
{
    std::vector<uint8_t> bytes = Bytes(header, 264);
    for(const auto& [offset, value] : set)
    {
        bytes[offset] = value;
    }
    return TrafficLine("feature", bytes, bytes.size());
}

std::string Control(uint8_t mode, uint8_t direction, uint8_t speed)
{
    return Report("07 02 01 00", {{8, 0x01}, {10, direction}, {12, mode}, {13, 0x04}, {16, 0x08}, {18, speed}, {19, 0x50}});
}

void SetKey(RGBController& d, uint32_t led)
{
    d.SetColor(led, ToRGBColor(0x11, 0x22, 0x33));
}

class PoseidonZRGBDetectionTest : public HIDFamilyDetectionTest<&DetectThermaltakePoseidonZRGBControllers>
{
};
}

TEST(ThermaltakePoseidonZRGBTest, FeatureReports)
{
    const TrafficCase cases[] = {
        {"detection sends nothing", nullptr, {}},
        {"direct: Escape", [](RGBController& d) { SetKey(d, 0); d.UpdateLEDs(); },
         {Report("07 0e 01 01", {{8, 0x11}, {136, 0x22}}), Report("07 0e 01 02", {{8, 0x33}})}},
        {"direct: Backspace at the last position", [](RGBController& d) { SetKey(d, 103); d.UpdateSingleLED(103); },
         {Report("07 0e 01 01", {{129, 0x11}, {257, 0x22}}), Report("07 0e 01 02", {{129, 0x33}})}},
        {"direct: LED 12 skips position 20", [](RGBController& d) { SetKey(d, 12); d.UpdateZoneLEDs(0); },
         {Report("07 0e 01 01", {{21, 0x11}, {149, 0x22}}), Report("07 0e 01 02", {{21, 0x33}})}},
        {"selecting static sends its effect", SelectNamedMode("Static"), {Control(0, 0, 0)}},
        {"static: three planes and the effect", [](RGBController& d) {
             SelectNamedMode("Static")(d);
             ASSERT_TRUE(WaitForDeviceIdle(d));
             FakeHid::ClearReports();
             SetKey(d, 11);
             d.UpdateLEDs();
         },
         {Report("07 09 01 01", {{19, 0x11}}), Report("07 09 01 02", {{19, 0x22}}), Report("07 09 01 03", {{19, 0x33}}),
          Control(0, 0, 0)}},
        {"wave: mode 3, left, speed 5, repeated by an LED update", [](RGBController& d) {
             SelectNamedMode("Wave")(d);
             ASSERT_TRUE(WaitForDeviceIdle(d));
             d.UpdateLEDs();
         },
         {Control(3, 0, 5), Report("07 09 01 01"), Report("07 09 01 02"), Report("07 09 01 03"), Control(3, 0, 5)}},
        {"wave to the right at speed 16", SelectNamedMode("Wave", [](mode& m) {
             m.direction = MODE_DIRECTION_RIGHT;
             m.speed     = 16;
         }),
         {Control(3, 1, 16)}},
        {"reactive", SelectNamedMode("Reactive"), {Control(1, 0, 0)}},
    };
    ExpectTrafficTable(DetectThermaltakePoseidonZRGBControllers, KEYBOARD, NAME, cases);
}

TEST(ThermaltakePoseidonZRGBTest, AdapterAndLayout)
{
    std::unique_ptr<RGBController> d = DetectOnFake(DetectThermaltakePoseidonZRGBControllers, KEYBOARD, NAME);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->name, NAME);
    EXPECT_EQ(d->location, "HID: /dev/hidraw9");
    ASSERT_EQ(d->modes.size(), 5u);
    EXPECT_EQ(d->modes[2].speed_min, 16u);
    EXPECT_EQ(d->modes[2].speed_max, 5u);
    EXPECT_EQ(d->modes[2].speed, 5u);
    ASSERT_EQ(d->leds.size(), 104u);
    EXPECT_EQ(d->leds[77].name, "Key: ,");
    EXPECT_EQ(d->leds[85].name, "Key: .");
    EXPECT_EQ(d->leds[103].name, "Key: Backspace");
    const matrix_map& m = d->zones.at(0).matrix_map;
    ASSERT_EQ(m.height, 6u);
    ASSERT_EQ(m.width, 23u);
    EXPECT_EQ(m.map[1 * 23 + 14], 103u);
    EXPECT_EQ(m.map[5 * 23 + 19], 56u);
    EXPECT_EQ(m.map[0 * 23 + 1], 0xFFFFFFFFu);
    d.reset();
    EXPECT_EQ(DetectOnFake(DetectThermaltakePoseidonZRGBControllers, KEYBOARD, NAME, true), nullptr);
    FakeHid::Reset();
}

TEST_F(PoseidonZRGBDetectionTest, RegistrationFindsTheKeyboard)
{
    const HIDRegistration rows[] = {{NAME, 0x264A, 0x3006, 1, 0xFF01, -1}};
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));
    EXPECT_EQ(AddHIDDevicesFor(rows, 10), std::vector<std::string>{NAME});
    RunPass();
    ASSERT_EQ(ControllerNames(), std::vector<std::string>{NAME});
}
