#include "AdapterHelpers.h"
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "IdentityRow.h"

#include "Controllers/EpomakerController/EpomakerController.h"
#include "Controllers/EpomakerController/EpomakerControllerDetect.h"

#include <gtest/gtest.h>

namespace
{
FakeHid::VirtualDevice Keyboard()
{
    FakeHid::VirtualDevice v = HidRecord("/dev/hidraw32", 0x3151, 0x4010, 2, 0xFF00, 1, L"TH80-1");
    v.manufacturer_string    = L"Epomaker";
    v.product_string         = L"TH80 Pro";
    return v;
}

std::function<void(mode&)> Direction(uint32_t direction)
{
    return [=](mode& m) { m.direction = direction; };
}

class EpomakerDetectionTest : public HIDFamilyDetectionTest<&DetectEpomakerKeyboards>
{
};
}

TEST(EpomakerTest, GenericChecksum)
{
    // Bytes 1 to 8 of the start state: mode 1, speed 4, brightness 4, fixed colour, black.
    const uint8_t start[] = {0x07, 0x01, 0x04, 0x04, 0x07, 0x00, 0x00, 0x00};
    EXPECT_EQ(RoyuanKeyboardController::Checksum(0, start, sizeof(start)), 0x08);
    EXPECT_EQ(RoyuanKeyboardController::Checksum(1, start, sizeof(start)), 0xE8);

    const FakeHid::VirtualDevice kb = Keyboard();
    FakeHid::Reset();
    FakeHid::AddDevice(kb);
    {
        EpomakerController controller(hid_open_path(kb.path.c_str()), kb.path.c_str());
        EXPECT_TRUE(HidTraffic(kb.path).empty()) << "the generic model sends nothing at start";
        controller.SetColor(0, 0, 0);
        EXPECT_EQ(HidTraffic(kb.path), std::vector<std::string>{"feature 00 07 01 04 04 07 00 00 00 08 /65"});
    }
    EXPECT_EQ(FakeHid::OpenHandles(kb.path), 0);
    FakeHid::Reset();
}

TEST(EpomakerTest, Identity)
{
    std::unique_ptr<RGBController> d = DetectOnFake(DetectEpomakerKeyboards, Keyboard(), "Epomaker TH80 Pro (USB Cable)");
    ASSERT_NE(d, nullptr);
    ExpectIdentity(*d, {"Epomaker TH80 Pro", "Epomaker", "Epomaker TH80 Pro", "", "TH80-1", "HID: /dev/hidraw32",
                        DEVICE_TYPE_KEYBOARD});
    EXPECT_EQ(d->modes.size(), 19u);
    EXPECT_EQ(d->modes[d->active_mode].name, "Off");
    EXPECT_EQ(ModeIndex(*d, "Laser") >= 0 ? d->modes[ModeIndex(*d, "Laser")].value : -1, 14);
    ASSERT_EQ(d->leds.size(), 1u);
    EXPECT_EQ(d->leds[0].name, "Keyboard LEDs");
    d.reset();
    EXPECT_EQ(DetectOnFake(DetectEpomakerKeyboards, Keyboard(), "Epomaker TH80 Pro (USB Cable)", true), nullptr);
    FakeHid::Reset();
}

TEST(EpomakerTest, Traffic)
{
    const TrafficCase cases[] = {
        {"Drift up, fixed colour",
         SelectNamedMode("Drift",
                [](mode& m) {
                    m.direction  = MODE_DIRECTION_UP;
                    m.color_mode = MODE_COLORS_PER_LED;
                }),
         {"feature 00 07 04 04 04 37 00 00 00 35 /65"}},
        {"Drift up, random colour", SelectNamedMode("Drift", Direction(MODE_DIRECTION_UP)),
         {"feature 00 07 04 04 04 38 00 00 00 34 /65"}},
        {"Steady stream right", SelectNamedMode("Steady stream", Direction(MODE_DIRECTION_RIGHT)),
         {"feature 00 07 07 04 04 18 00 00 00 11 /65"}},
        {"Steady stream left", SelectNamedMode("Steady stream", Direction(MODE_DIRECTION_LEFT)),
         {"feature 00 07 07 04 04 08 00 00 00 01 /65"}},
        {"Laser is effect 14", SelectNamedMode("Laser"), {"feature 00 07 0e 04 04 08 00 00 00 1a /65"}},
        {"Off", SelectNamedMode("Off"), {"feature 00 07 00 00 00 07 00 00 00 01 /65"}},
        {"Colour while Breathing",
         [](RGBController& d) {
             SelectMode(d, ModeIndexOrFail(d, "Breathing"));
             ASSERT_TRUE(WaitForDeviceIdle(d));
             d.colors[0] = ToRGBColor(0xFF, 0, 0);
             d.UpdateLEDs();
         },
         {"feature 00 07 02 04 04 07 00 00 00 07 /65", "feature 00 07 02 04 04 07 ff 00 00 e8 /65"}},
    };
    ExpectTrafficTable(DetectEpomakerKeyboards, Keyboard(), "Epomaker TH80 Pro (USB Cable)", cases);
}

TEST_F(EpomakerDetectionTest, Registrations)
{
    const HIDRegistration rows[] = {
        {"Epomaker TH80 Pro (USB Cable)", 0x3151, 0x4010, 2},
        {"Epomaker TH80 Pro (USB Dongle)", 0x3151, 0x4011, 2},
        {"Attack Shark K86 (USB Cable)", 0x3151, 0x4015, 2},
    };
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));
    AddHIDDevicesFor(rows, 32);
    // A second collection of the first keyboard's node builds nothing more.
    FakeHid::VirtualDevice second{"/dev/hidraw32", 0x3151, 0x4010};
    second.interface_number = 2;
    second.usage_page       = 0x0C;
    FakeHid::AddDevice(second);
    RunPass();
    // Nameless fakes take the generic model's name.
    EXPECT_EQ(ControllerNames(), (std::vector<std::string>(3, "ROYUAN Keyboard")));
}
