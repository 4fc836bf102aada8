#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "IdentityRow.h"
#include "LogRecorder.h"
#include "ModeRows.h"
#include "ZoneRows.h"

#include "Controllers/SonyGamepadController/SonyGamepadControllerDetect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
FakeHid::VirtualDevice Pad(uint16_t pid, int interface_number)
{
    FakeHid::VirtualDevice v{"/dev/hidraw7", 0x054C, pid};
    v.interface_number = interface_number;
    v.serial_number    = L"a0:b1:c2:d3:e4:f5";
    if(interface_number < 0)
    {
        v.bus_type = HID_API_BUS_BLUETOOTH;
    }
    return v;
}

const FakeHid::VirtualDevice DS4             = Pad(0x09CC, 3);
const FakeHid::VirtualDevice DUALSENSE_USB   = Pad(0x0CE6, 3);
const FakeHid::VirtualDevice DUALSENSE_BT    = Pad(0x0CE6, -1);

// n zero bytes as a golden line spells them.
std::string Zeros(int n)
{
    std::string out;
    for(int i = 0; i < n; i++)
    {
        out += "00 ";
    }
    return out;
}

// Colours 0-5, the brightness of the mode named, then that mode and an LED update.
std::function<void(RGBController&)> Send(std::vector<rgb_color> colors, const char* mode_name, uint32_t brightness)
{
    return [=](RGBController& d) {
        for(size_t i = 0; i < colors.size(); i++)
        {
            d.SetColor(static_cast<uint32_t>(i), colors[i]);
        }
        SelectNamedMode(mode_name, [=](mode& m) { m.brightness = brightness; })(d);
        d.UpdateLEDs();
    };
}

const rgb_color BAR = ToRGBColor(0x12, 0x34, 0x56);
const rgb_color ON  = ToRGBColor(0x00, 0x00, 0x01);

class SonyDetectionTest : public HIDFamilyDetectionTest<&DetectSonyDS4Controllers, &DetectSonyDualSenseControllers>
{
};
}

TEST(SonyGamepadTest, DualShock4LinkFromTheFirstFiveInputReports)
{
    const std::vector<uint8_t> usb = Bytes("01 80 80 80 80");
    const std::vector<uint8_t> bt  = Bytes("11 c0 00 80 80");
    struct Case
    {
        const char*                       what;
        std::vector<std::vector<uint8_t>> reads;
        size_t                            reads_made;
        std::string                       red_report;
    };
    const std::string usb_red = "output 05 07 00 00 00 00 12 34 56 /11";
    const std::string bt_red  = "output 11 c0 00 07 00 00 00 00 12 34 56 " + Zeros(63) + "0c 2c c8 53 /78";
    const Case cases[] = {
        {"nothing arrives", {}, 5, usb_red},
        {"five USB reports", {usb, usb, usb, usb, usb}, 5, usb_red},
        {"0x11 first", {bt, usb}, 1, bt_red},
        {"0x11 fifth", {usb, usb, usb, usb, bt}, 5, bt_red},
        {"0x11 only sixth", {usb, usb, usb, usb, usb, bt}, 5, usb_red},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<RGBController> d = DetectWithReads(DetectSonyDS4Controllers, DS4, "Sony DualShock 4", c.reads);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(HidExchange(DS4.path), std::vector<std::string>{"get 02 /64"});
        EXPECT_EQ(ReadTimeouts(DS4.path).size(), c.reads_made);
        FakeHid::ClearReports();
        d->SetColor(0, BAR);
        d->UpdateLEDs();
        ASSERT_TRUE(WaitForDeviceIdle(*d));
        EXPECT_EQ(HidTraffic(DS4.path), std::vector<std::string>{c.red_report});
    }
    FakeHid::Reset();
}

TEST(SonyGamepadTest, DualShock4Adapter)
{
    std::unique_ptr<RGBController> d = DetectOnFake(DetectSonyDS4Controllers, DS4, "Sony DualShock 4");
    ASSERT_NE(d, nullptr);
    ExpectIdentity(*d, {"Sony DualShock 4", "Sony", "Sony DualShock 4 Device", "", "a0:b1:c2:d3:e4:f5",
                        "HID: /dev/hidraw7", DEVICE_TYPE_GAMEPAD});
    const ModeRow modes[] = {{"Direct", 0, MODE_FLAG_HAS_PER_LED_COLOR, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}};
    ExpectModeRows(d->modes, modes);
    const ZoneRow zones[] = {{"Controller Zone", ZONE_TYPE_SINGLE, 1, 1, 1, 0}};
    ExpectZoneRows(d->zones, zones);
    ASSERT_EQ(d->leds.size(), 1u);
    EXPECT_EQ(d->leds[0].name, "Controller LED");

    // A single LED or zone update resends the light bar.
    FakeHid::ClearReports();
    d->SetColor(0, BAR);
    d->UpdateSingleLED(0);
    d->UpdateZoneLEDs(0);
    EXPECT_EQ(HidTraffic(DS4.path), (std::vector<std::string>{"output 05 07 00 00 00 00 12 34 56 /11",
                                                              "output 05 07 00 00 00 00 12 34 56 /11"}));
    d.reset();
    EXPECT_EQ(DetectOnFake(DetectSonyDS4Controllers, DS4, "Sony DualShock 4", true), nullptr);
    EXPECT_TRUE(FakeHid::Reports(DS4.path).empty());
    FakeHid::Reset();
}

TEST(SonyGamepadTest, DualSenseUsbReports)
{
    const TrafficCase cases[] = {
        {"detection sends nothing", nullptr, {}},
        {"all black, Direct at the middle brightness", Send({}, "Direct", 1),
         {"output 02 0f 55 00 00 00 00 00 00 01 " + Zeros(29) + "ff 00 00 00 01 20 /48"}},
        {"only player 5, brightest: mask 0x30, brightness byte 0",
         Send({BAR, 0, 0, 0, 0, ON}, "Direct", 2),
         {"output 02 0f 55 00 00 00 00 00 00 01 " + Zeros(29) + "ff 00 00 00 00 30 12 34 56 /48"}},
        {"all players, Mic Off, dimmest: mask 0x3f, brightness byte 2",
         Send({0, ON, ON, ON, ON, ON}, "Mic Off (Direct)", 0),
         {"output 02 0f 55 " + Zeros(36) + "ff 00 00 00 02 3f /48"}},
        {"Mic Pulse", Send({}, "Mic Pulse (Direct)", 1),
         {"output 02 0f 55 00 00 00 00 00 00 02 " + Zeros(29) + "ff 00 00 00 01 20 /48"}},
        {"a mode alone sends nothing", SelectNamedMode("Mic Pulse (Direct)"), {}},
    };
    ExpectTrafficTable(DetectSonyDualSenseControllers, DUALSENSE_USB, "Sony DualSense", cases);
}

TEST(SonyGamepadTest, DualSenseBluetoothReports)
{
    const TrafficCase cases[] = {
        {"bar, players 1 and 3, brightest", Send({BAR, ON, 0, ON, 0, 0}, "Direct", 2),
         {"output 31 02 0f 55 00 00 00 00 00 00 01 " + Zeros(29) + "ff 00 00 02 00 25 12 34 56 " + Zeros(25)
          + "35 15 2c 88 /78"}},
        {"black, Mic Pulse, dimmest", Send({}, "Mic Pulse (Direct)", 0),
         {"output 31 02 0f 55 00 00 00 00 00 00 02 " + Zeros(29) + "ff 00 00 02 02 20 " + Zeros(28)
          + "94 44 14 44 /78"}},
    };
    ExpectTrafficTable(DetectSonyDualSenseControllers, DUALSENSE_BT, "Sony DualSense", cases);
}

TEST(SonyGamepadTest, FailedWritesAreSilent)
{
    struct Case
    {
        FamilyDetect           detect;
        FakeHid::VirtualDevice device;
        const char*            name;
    };
    const Case cases[] = {
        {DetectSonyDS4Controllers, DS4, "Sony DualShock 4"},
        {DetectSonyDualSenseControllers, DUALSENSE_USB, "Sony DualSense"},
        {DetectSonyDualSenseControllers, DUALSENSE_BT, "Sony DualSense"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.device.interface_number);
        std::unique_ptr<RGBController> d = DetectOnFake(c.detect, c.device, c.name);
        ASSERT_NE(d, nullptr);
        ASSERT_TRUE(WaitForDeviceIdle(*d));
        FakeHid::ClearReports();
        LogRecorder log;
        FakeHid::FailNext(c.device.path, FakeHid::Report::Write, -1, 2);
        d->UpdateSingleLED(0);
        d->UpdateSingleLED(0);
        EXPECT_EQ(HidTraffic(c.device.path).size(), 2u);
        EXPECT_EQ(log.Count(LL_ERROR), 0u);
    }
    FakeHid::Reset();
}

TEST(SonyGamepadTest, DualSenseAdapterByLink)
{
    struct Case
    {
        FakeHid::VirtualDevice device;
        const char*            registered;
        const char*            name;
    };
    const Case cases[] = {
        {DUALSENSE_USB, "Sony DualSense", "Sony DualSense"},
        {Pad(0x0DF2, 0), "Sony DualSense Edge", "Sony DualSense Edge"},
        {DUALSENSE_BT, "Sony DualSense", "Sony DualSense (BT)"},
        {Pad(0x0DF2, -1), "Sony DualSense Edge", "Sony DualSense Edge (BT)"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::unique_ptr<RGBController> d = DetectOnFake(DetectSonyDualSenseControllers, c.device, c.registered);
        ASSERT_NE(d, nullptr);
        ExpectIdentity(*d, {c.name, "Sony", "Sony DualSense Device", "", "a0:b1:c2:d3:e4:f5", "HID: /dev/hidraw7",
                            DEVICE_TYPE_GAMEPAD});
    }
    std::unique_ptr<RGBController> d = DetectOnFake(DetectSonyDualSenseControllers, DUALSENSE_USB, "Sony DualSense");
    ASSERT_NE(d, nullptr);
    const uint32_t flags   = MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_PER_LED_COLOR;
    const ModeRow  modes[] = {
        {"Direct", 1, flags, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Mic Off (Direct)", 0, flags, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Mic Pulse (Direct)", 2, flags, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
    };
    ExpectModeRows(d->modes, modes);
    for(const mode& m : d->modes)
    {
        EXPECT_EQ(m.brightness_min, 0u);
        EXPECT_EQ(m.brightness_max, 2u);
        EXPECT_EQ(m.brightness, 1u);
    }
    const ZoneRow zones[] = {{"Lightbar", ZONE_TYPE_SINGLE, 1, 1, 1, 0}, {"Player LEDs", ZONE_TYPE_LINEAR, 5, 5, 5, 0}};
    ExpectZoneRows(d->zones, zones);
    std::vector<std::string> names;
    for(const led& l : d->leds)
    {
        names.push_back(l.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"LED 1", "Player 1", "Player 2", "Player 3", "Player 4", "Player 5"}));
    EXPECT_EQ(d->colors.size(), 6u);
    d.reset();
    EXPECT_EQ(DetectOnFake(DetectSonyDualSenseControllers, DUALSENSE_USB, "Sony DualSense", true), nullptr);
    FakeHid::Reset();
}

TEST_F(SonyDetectionTest, RegistrationsFindEveryPad)
{
    const HIDRegistration rows[] = {
        {"Sony DualShock 4", 0x054C, 0x0BA0},     {"Sony DualShock 4", 0x054C, 0x05C4},
        {"Sony DualShock 4", 0x054C, 0x09CC},     {"Sony DualSense Edge", 0x054C, 0x0DF2},
        {"Sony DualSense", 0x054C, 0x0CE6},
    };
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));
    AddHIDDevicesFor(rows, 20, 0);
    RunPass();
    EXPECT_EQ(ControllerNames(), (std::vector<std::string>{"Sony DualShock 4", "Sony DualShock 4", "Sony DualShock 4",
                                                           "Sony DualSense Edge", "Sony DualSense"}));
}
