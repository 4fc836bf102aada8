#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "IdentityRow.h"

#include "Controllers/DarkProjectController/DarkProjectControllerDetect.h"
#include "Controllers/DarkProjectController/DarkProjectKeyboardController.h"

#include <gtest/gtest.h>

namespace
{
const char* PATH = "/dev/hidraw24";
const char* NAME = "Dark Project KD3B V2";

const FakeHid::VirtualDevice KEYBOARD = [] {
    FakeHid::VirtualDevice v{PATH, 0x195D, 0x2061};
    v.interface_number = 2;
    v.serial_number    = L"KD3B";
    return v;
}();

// Header and zeros, with (byte, value) pairs set.
std::vector<uint8_t> ColourReport(uint8_t page, std::vector<std::pair<std::size_t, uint8_t>> set)
{
    std::vector<uint8_t> r(256, 0);
    r[0] = 0x08;
    r[1] = 0x07;
    r[3] = page;
    for(auto [at, value] : set)
    {
        r[at] = value;
    }
    return r;
}

class DarkProjectDetectionTest : public HIDFamilyDetectionTest<&DetectDarkProjectKeyboardControllers>
{
};
}

TEST(DarkProjectTest, IdentityAndZone)
{
    std::unique_ptr<RGBController> dev = DetectOnFake(DetectDarkProjectKeyboardControllers, KEYBOARD, NAME);
    ASSERT_NE(dev, nullptr);
    ExpectIdentity(*dev, {NAME, "Dark Project", "Dark Project Keyboard Device", "", "KD3B", "HID: /dev/hidraw24",
                          DEVICE_TYPE_KEYBOARD});
    ASSERT_EQ(dev->modes.size(), 1u);
    EXPECT_EQ(dev->modes[0].name, "Direct");
    EXPECT_EQ(dev->modes[0].value, 1);
    ASSERT_EQ(dev->zones.size(), 1u);
    EXPECT_EQ(dev->zones[0].leds_count, 87u);
    EXPECT_EQ(dev->zones[0].matrix_map.width, 18u);
    EXPECT_EQ(dev->zones[0].matrix_map.map[5 * 18 + 17], 86u);
    EXPECT_EQ(dev->GetLEDName(86), "Key: Right Arrow");
    EXPECT_TRUE(HidTraffic(PATH).empty());
    dev.reset();
    FakeHid::Reset();
}

TEST(DarkProjectTest, KeysGoToTheirSlotsInBothPlanes)
{
    std::unique_ptr<RGBController> dev = DetectOnFake(DetectDarkProjectKeyboardControllers, KEYBOARD, NAME);
    ASSERT_NE(dev, nullptr);
    dev->SetColor(16, ToRGBColor(0x11, 0x22, 0x33));    // "Key: `", slot 0
    dev->SetColor(0, ToRGBColor(0x44, 0x55, 0x66));     // Escape, slot 5
    dev->SetColor(86, ToRGBColor(0x77, 0x88, 0x99));    // Right Arrow, slot 100
    dev->UpdateLEDs();
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    const std::vector<std::vector<uint8_t>> expected = {
        ColourReport(0, {{5, 0x11}, {107, 0x22}, {10, 0x44}, {112, 0x55}, {105, 0x77}, {207, 0x88}}),
        ColourReport(1, {{5, 0x33}, {10, 0x66}, {105, 0x99}}),
    };
    EXPECT_EQ(OutputReports(PATH), expected);

    FakeHid::ClearReports();
    dev->UpdateZoneLEDs(0);    // the one zone holds every key
    EXPECT_EQ(OutputReports(PATH), expected);
    dev.reset();
    FakeHid::Reset();
}

TEST(DarkProjectTest, AShortListLeavesTheRestBlack)
{
    FakeHid::Reset();
    FakeHid::AddDevice(KEYBOARD);
    DarkProjectKeyboardController controller(hid_open_path(PATH), PATH, NAME);
    controller.SetLEDs(std::vector<rgb_color>(87, ToRGBColor(1, 2, 3)));
    FakeHid::ClearReports();
    controller.SetLEDs({ToRGBColor(4, 5, 6)});
    const std::vector<std::vector<uint8_t>> expected = {ColourReport(0, {{10, 4}, {112, 5}}),
                                                        ColourReport(1, {{10, 6}})};
    EXPECT_EQ(OutputReports(PATH), expected);
    FakeHid::Reset();
}

TEST_F(DarkProjectDetectionTest, RegistrationFindsTheKeyboard)
{
    const HIDRegistration rows[] = {{NAME, 0x195D, 0x2061, 2, 0xFFC2, 0x0004}};
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));
    EXPECT_EQ(AddHIDDevicesFor(rows, 40), std::vector<std::string>{NAME});
    RunPass();
    EXPECT_EQ(ControllerNames(), std::vector<std::string>{NAME});
}
