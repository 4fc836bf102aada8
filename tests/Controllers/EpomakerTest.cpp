/*
 * Checks the driver for Epomaker keyboards by the feature reports it sends to a fake HID device.
 * The checksum is tested on its own and through a bare controller; the other tests go through the
 * detector and compare identity, mode table, traffic and registrations. A report carries the whole
 * lighting state at once: effect, speed, brightness, a byte joining direction and colour choice,
 * the colour, and the checksum at the end. A change to one of these values therefore changes the
 * checksum byte in the expected text as well.
 */
#include "AdapterHelpers.h"
#include "AdapterTables.h"
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "IdentityRow.h"
#include "ModeRows.h"

#include "Controllers/EpomakerController/EpomakerController.h"
#include "Controllers/EpomakerController/EpomakerControllerDetect.h"

#include <gtest/gtest.h>

namespace
{
FakeHid::VirtualDevice Keyboard()
{
    // The serial text comes back in the identity test, and the manufacturer and product strings
    // set below together form the expected name, "Epomaker TH80 Pro".
    FakeHid::VirtualDevice v = HidRecord("/dev/hidraw32", 0x3151, 0x4010, 2, 0xFF00, 1, L"TH80-1");
    v.manufacturer_string    = L"Epomaker";
    v.product_string         = L"TH80 Pro";
    return v;
}

std::function<void(mode&)> Direction(uint32_t direction)
{
    // The captured value is copied, so the returned function can run long after this call has
    // ended.
    return [=](mode& m) { m.direction = direction; };
}

// Gives TEST_F a suite of this family's own; the behaviour comes from the base, which is tied to
// the detector.
class EpomakerDetectionTest : public HIDFamilyDetectionTest<&DetectEpomakerKeyboards>
{
};
}

TEST(EpomakerTest, GenericChecksum)
{
    // Bytes 1 to 8 of the start state: mode 1, speed 4, brightness 4, fixed colour, black.
    const uint8_t start[] = {0x07, 0x01, 0x04, 0x04, 0x07, 0x00, 0x00, 0x00};
    // The bytes add up to 0x17. With 0 as first argument the expected value is that sum inverted
    // within its own five bits, 0x1F - 0x17 = 0x08; with 1 it is inverted within a full byte, 0xFF
    // - 0x17 = 0xE8.
    EXPECT_EQ(RoyuanKeyboardController::Checksum(0, start, sizeof(start)), 0x08);
    EXPECT_EQ(RoyuanKeyboardController::Checksum(1, start, sizeof(start)), 0xE8);

    const FakeHid::VirtualDevice kb = Keyboard();
    FakeHid::Reset();
    FakeHid::AddDevice(kb);
    {
        // The controller takes over the open handle. The inner scope ends its life before the
        // handle count below is read, which has to be 0 by then.
        EpomakerController controller(hid_open_path(kb.path.c_str()), kb.path.c_str());
        EXPECT_TRUE(HidTraffic(kb.path).empty()) << "the generic model sends nothing at start";
        controller.SetColor(0, 0, 0);
        // The text lists the leading bytes, and /65 gives the length of the whole report.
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
    const uint32_t R = MODE_COLORS_RANDOM;
    // The effect value is not the list index: 13 is left out, so Laser stands at index 13 with
    // value 14 and the entries after it are shifted likewise.
    const ModeRow  modes[] = {
        {"Off", 0, 0x000, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Direct", 1, 0x0B0, 0, 0, 0, R, 0, 0, 0, 0},
        {"Breathing", 2, 0x031, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 5, 4},
        {"Spectrum Cycle", 3, 0x011, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 4, 4},
        {"Drift", 4, 0x0B7, 0, 0, 0, R, 0, 0, 5, 4},
        {"Waves ripple", 5, 0x0B0, 0, 0, 0, R, 0, 0, 0, 0},
        {"Stars twinkle", 6, 0x0B1, 0, 0, 0, R, 0, 0, 5, 4},
        {"Steady stream", 7, 0x0B3, 0, 0, 0, R, 0, 0, 5, 4},
        {"Reactive", 8, 0x2B1, 0, 0, 0, R, 0, 0, 5, 4},
        {"Peaks rising one after another", 9, 0x2B1, 0, 0, 0, R, 0, 0, 5, 4},
        {"Sine wave", 10, 0x2B1, 0, 0, 0, R, 0, 0, 5, 4},
        {"Caispring Surging", 11, 0x2B3, 0, 0, 0, R, 0, 0, 5, 4},
        {"Flowers blooming", 12, 0x2B3, 0, 0, 0, R, 0, 0, 5, 4},
        {"Laser", 14, 0x2B1, 0, 0, 0, R, 0, 0, 5, 4},
        {"Peak turn", 15, 0x2B3, 0, 0, 0, R, 0, 0, 4, 4},
        {"Inclined Rain", 16, 0x2B1, 0, 0, 0, R, 0, 0, 5, 4},
        {"Snow", 17, 0x2B1, 0, 0, 0, R, 0, 0, 4, 4},
        {"Meteor", 18, 0x2B1, 0, 0, 0, R, 0, 0, 4, 4},
        {"Through the snow (non trace)", 19, 0x2B1, 0, 0, 0, R, 0, 0, 4, 4},
    };
    ExpectModeRows(d->modes, modes);
    ExpectBrightnessRanges(d->modes, 0, 4, 4, true);
    EXPECT_EQ(d->modes[d->active_mode].name, "Off");
    ASSERT_EQ(d->leds.size(), 1u);
    EXPECT_EQ(d->leds[0].name, "Keyboard LEDs");
    d.reset();
    EXPECT_EQ(DetectOnFake(DetectEpomakerKeyboards, Keyboard(), "Epomaker TH80 Pro (USB Cable)", true), nullptr);
    FakeHid::Reset();
}

TEST(EpomakerTest, Traffic)
{
    // In byte 5 the high digit is the direction and the low digit the colour choice, 7 for fixed
    // and 8 for random. Drift upwards gives 37 or 38, Steady stream 18 to the right and 08 to the
    // left.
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
             // The mode's own report has to be out before the colour changes; otherwise the two
             // expected reports, black first and then the colour, would not be told apart.
             ASSERT_TRUE(WaitForDeviceIdle(d));
             d.colors[0] = ToRGBColor(0x11, 0x22, 0x33);
             d.UpdateLEDs();
         },
         {"feature 00 07 02 04 04 07 00 00 00 07 /65", "feature 00 07 02 04 04 07 11 22 33 01 /65"}},
        {"Colour 255 pushes the sum past 256",
         [](RGBController& d) {
             SelectMode(d, ModeIndexOrFail(d, "Breathing"));
             ASSERT_TRUE(WaitForDeviceIdle(d));
             // The sum is 0x18 + 0xFF = 0x117, which takes nine bits. Inverted within those it is
             // 0x1FF - 0x117 = 0xE8, which still fits the checksum byte.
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
    // The extra record shares path, ids and interface with the first keyboard, so four records on
    // three paths have to end as three controllers.
    second.interface_number = 2;
    second.usage_page       = 0x0C;
    FakeHid::AddDevice(second);
    RunPass();
    // Nameless fakes take the generic model's name.
    EXPECT_EQ(ControllerNames(), (std::vector<std::string>(3, "ROYUAN Keyboard")));
}
