#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"

#include "Controllers/GigabyteAorusLaptopController/GigabyteAorusLaptopController.h"
#include "Controllers/GigabyteAorusLaptopController/GigabyteAorusLaptopControllerDetect.h"

#include <gtest/gtest.h>

namespace
{
const char* const PATH = "/dev/hidraw7";

FakeHid::VirtualDevice Laptop(uint16_t pid)
{
    return HidRecord(PATH, 0x0414, pid, 3, 0xFF01, 0x0001);
}

const FakeHid::VirtualDevice KEYBOARD  = Laptop(0x7A3F);
const FakeHid::VirtualDevice BACKLIGHT = Laptop(0x7A42);

void Colour(RGBController& d, int mode_idx, rgb_color c)
{
    d.modes[mode_idx].colors = {c};
}

class AorusLaptopDetectionTest
    : public HIDFamilyDetectionTest<&DetectGigabyteAorusLaptopBacklightControllers,
                                    &DetectGigabyteAorusLaptopKeyboardControllers>
{
};
}

TEST(AorusLaptopTest, ColourCodeMarksThePeakChannels)
{
    const struct
    {
        rgb_color color;
        uint8_t   code;
    } cases[] = {
        {ToRGBColor(255, 128, 0), 0x01}, {ToRGBColor(0, 0, 0), 0x01},     {ToRGBColor(0, 0, 9), 0x04},
        {ToRGBColor(0, 9, 0), 0x02},     {ToRGBColor(0, 9, 9), 0x04},     {ToRGBColor(9, 0, 9), 0x06},
        {ToRGBColor(9, 9, 0), 0x05},     {ToRGBColor(200, 200, 200), 0x07},
    };
    for(const auto& c : cases)
    {
        EXPECT_EQ(AorusLaptopColorCode(c.color), c.code) << std::hex << c.color;
    }
}

TEST(AorusLaptopTest, KeyboardTraffic)
{
    const std::string start  = "feature 00 08 00 33 01 19 05 01 a4 /9";
    const std::string step2  = "feature 00 92 00 00 00 00 00 00 6d /9";
    const std::string step3  = "feature 00 12 00 00 08 00 00 00 e5 /9";
    std::vector<std::string> upload = {start, step2, "get 00 /9", step3};
    // Escape (key slot 11, the zone's first LED) in the first report: bytes 45..47 of the buffer.
    upload.push_back("output " + Hex(Bytes("00", 46)) + " 12 34 56 /65");
    upload.insert(upload.end(), 7, "output /65");

    const TrafficCase cases[] = {
        {"Direct", [](RGBController& d) { d.SetColor(0, ToRGBColor(1, 2, 3)); SelectMode(d, 0); },
         {"feature 00 08 01 01 02 03 19 00 d7 /9"}},
        {"static orange", [](RGBController& d) { Colour(d, 1, ToRGBColor(255, 128, 0)); SelectMode(d, 1); },
         {"feature 00 08 00 01 00 19 01 01 db /9"}},
        {"static black goes out at brightness 0", [](RGBController& d) { SelectMode(d, 1); },
         {"feature 00 08 00 01 00 00 01 01 f4 /9"}},
        {"rainbow wave down", [](RGBController& d) {
             d.modes[3].direction = MODE_DIRECTION_DOWN;
             Colour(d, 3, ToRGBColor(0, 0, 255));
             SelectMode(d, 3);
         },
         {"feature 00 08 00 03 04 19 04 04 cf /9"}},
        {"custom upload", [](RGBController& d) {
             d.SetColor(1, ToRGBColor(0x12, 0x34, 0x56));
             SelectMode(d, 13);
         },
         upload},
    };
    for(const TrafficCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<RGBController> d =
            DetectOnFake(DetectGigabyteAorusLaptopKeyboardControllers, KEYBOARD, "Gigabyte Aorus 17X Keyboard");
        ASSERT_NE(d, nullptr);
        ASSERT_EQ(d->modes.size(), 14u);
        EXPECT_EQ(d->modes[13].name, "Custom");
        FakeHid::ClearReports();
        c.act(*d);
        ASSERT_TRUE(WaitForDeviceIdle(*d));
        EXPECT_EQ(HidExchange(PATH), c.traffic);
    }
}

TEST(AorusLaptopTest, KeyboardZones)
{
    std::unique_ptr<RGBController> d =
        DetectOnFake(DetectGigabyteAorusLaptopKeyboardControllers, KEYBOARD, "Gigabyte Aorus 17X Keyboard");
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->zones.size(), 2u);
    EXPECT_EQ(d->zones[0].name, "Keyboard");
    const zone& keys = d->zones[1];
    EXPECT_EQ(keys.name, "Keyboard layout");
    EXPECT_EQ(keys.leds_count, 101u);
    ASSERT_EQ(keys.matrix_map.map.size(), 6u * 19u);
    EXPECT_EQ(keys.matrix_map.map[1 * 19 + 13], 0xFFFFFFFFu);
    EXPECT_EQ(keys.matrix_map.map[5 * 19 + 17], 100u);
    EXPECT_EQ(d->leds[1].name, "Key: Escape");
    EXPECT_EQ(d->leds[101].name, "Key: Number Pad .");
    EXPECT_EQ(d->type, DEVICE_TYPE_LAPTOP);
    EXPECT_EQ(d->location, "HID: /dev/hidraw7");
}

TEST(AorusLaptopTest, BacklightHasOnlyEffects)
{
    std::unique_ptr<RGBController> d =
        DetectOnFake(DetectGigabyteAorusLaptopBacklightControllers, BACKLIGHT, "Gigabyte Aorus 17X Backlight");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(ModeIndex(*d, "Direct"), -1);
    EXPECT_EQ(ModeIndex(*d, "Custom"), -1);
    EXPECT_EQ(d->modes.size(), 9u);
    EXPECT_EQ(d->modes[6].name, "Curtain");
    ASSERT_EQ(d->zones.size(), 1u);
    EXPECT_EQ(d->zones[0].name, "Backlight");

    FakeHid::ClearReports();
    d->SetColor(0, 0x0000FF);
    d->UpdateLEDs();
    d->UpdateSingleLED(0);
    ASSERT_TRUE(WaitForDeviceIdle(*d));
    EXPECT_TRUE(FakeHid::Reports(PATH).empty());

    Colour(*d, 8, ToRGBColor(0, 255, 0));
    SelectMode(*d, 8);
    ASSERT_TRUE(WaitForDeviceIdle(*d));
    EXPECT_EQ(HidExchange(PATH), std::vector<std::string>{"feature 00 08 00 43 00 19 02 01 98 /9"});
}

TEST_F(AorusLaptopDetectionTest, RegistrationsFindBothDevicesOfBothModels)
{
    const HIDRegistration rows[] = {
        {"Gigabyte Aorus 15BKF Backlight", 0x0414, 0x7A44, 3, 0xFF01, 0x0001},
        {"Gigabyte Aorus 15BKF Keyboard", 0x0414, 0x7A43, 3, 0xFF01, 0x0001},
        {"Gigabyte Aorus 17X Backlight", 0x0414, 0x7A42, 3, 0xFF01, 0x0001},
        {"Gigabyte Aorus 17X Keyboard", 0x0414, 0x7A3F, 3, 0xFF01, 0x0001},
    };
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));
    const std::vector<std::string> expected = AddHIDDevicesFor(rows, 10);
    RunPass();
    EXPECT_EQ(ControllerNames(), expected);
}
