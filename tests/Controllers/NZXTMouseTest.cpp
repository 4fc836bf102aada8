/*
 * Runs mouse detection against a fake HID device and checks the traffic it causes and the
 * controller that comes out. Detection itself sends one version request and reads the answer, so
 * the version cases only feed in replies and look at the resulting string. The LED cases then
 * change colours through the generic controller interface and compare the report sent with text.
 * The last tests cover the adapter's names, zones and modes, and the HID IDs under which the
 * detector is registered.
 */
#include "AdapterHelpers.h"
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "ModeRows.h"

#include "Controllers/NZXTMouseController/NZXTMouseController.h"
#include "Controllers/NZXTMouseController/NZXTMouseControllerDetect.h"

#include <gtest/gtest.h>

namespace
{
const char* const NAME = "NZXT Lift";

const FakeHid::VirtualDevice MOUSE = HidRecord("/dev/hidraw9", 0x1E71, 0x2100, 0, 0xFFCA, 0x0001);

// In traffic text the number after the slash is the report length, and the zeros that fill the
// report up to it are left out.
const std::string VERSION_REQUEST = "output 43 81 00 01 /64";
// The last three bytes are the version parts, each printed in decimal, so 01 02 0A becomes
// "1.2.10".
const std::vector<uint8_t> ANSWER_1_2_10 = {0x43, 0x86, 0x00, 0x01, 0x02, 0x0A};

class NZXTMouseDetectionTest : public HIDFamilyDetectionTest<&DetectNZXTMouseControllers>
{
};
}

TEST(NZXTMouseTest, VersionRead)
{
    const struct
    {
        const char*                       what;
        std::vector<std::vector<uint8_t>> replies;
        std::string                       version;
    } cases[] = {
        {"answer first", {ANSWER_1_2_10}, "1.2.10"},
        {"mouse reports and a wrong command skipped", {{0x01, 0x00, 0x05}, {0x43, 0x87, 0, 9, 9, 9}, ANSWER_1_2_10},
         "1.2.10"},
        {"largest bytes", {{0x43, 0x86, 0x00, 0xFF, 0xFF, 0xFF}}, "255.255.255"},
        {"answer too short", {{0x43, 0x86, 0x00, 0x01, 0x02}}, ""},
        {"no answer", {}, ""},
        {"only mouse reports", std::vector<std::vector<uint8_t>>(40, {0x01, 0x00}), ""},
    };
    for(const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<RGBController> d = DetectWithReads(DetectNZXTMouseControllers, MOUSE, NAME, c.replies);
        // A missing version must not cost the user the device: the controller has to exist in the
        // cases without an answer too.
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->version, c.version);
        EXPECT_EQ(HidTraffic(MOUSE.path), std::vector<std::string>{VERSION_REQUEST});
    }
    FakeHid::Reset();
}

TEST(NZXTMouseTest, LEDReport)
{
    const std::string header = "output 43 ae 00 10 02 3f 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 06";
    // Colours start after the 25 header bytes, in slots of four with a zero last. The left zone
    // goes out backwards: blue LED 2 as 00 00 ff 00, green LED 1 as 00 ff 00 00, then red LED 0 as
    // ff 00 00, whose final zeros merge into the padding.
    const std::string lefts  = header + " 00 00 ff 00 00 ff 00 00 ff /64";
    const std::string all    = header + " c1 c2 c3 00 b1 b2 b3 00 a1 a2 a3 00 11 22 33 00 44 55 66 00 77 88 99 /64";
    auto set_left = [](RGBController& d) {
        d.SetColor(0, ToRGBColor(0xFF, 0, 0));
        d.SetColor(1, ToRGBColor(0, 0xFF, 0));
        d.SetColor(2, ToRGBColor(0, 0, 0xFF));
    };
    auto set_all = [](RGBController& d) {
        d.SetColor(0, ToRGBColor(0xA1, 0xA2, 0xA3));
        d.SetColor(1, ToRGBColor(0xB1, 0xB2, 0xB3));
        d.SetColor(2, ToRGBColor(0xC1, 0xC2, 0xC3));
        d.SetColor(3, ToRGBColor(0x11, 0x22, 0x33));
        d.SetColor(4, ToRGBColor(0x44, 0x55, 0x66));
        d.SetColor(5, ToRGBColor(0x77, 0x88, 0x99));
    };
    // One report carries all six LEDs, so a zone or single LED update must send the colours of the
    // others as well.
    const TrafficCase cases[] = {
        {"detection sends the version request", nullptr, {VERSION_REQUEST}},
        {"left zone reversed in the report", [&](RGBController& d) { set_left(d); d.UpdateLEDs(); }, {lefts}},
        {"all six", [&](RGBController& d) { set_all(d); d.UpdateLEDs(); }, {all}},
        {"zone update sends all", [&](RGBController& d) { set_all(d); d.UpdateZoneLEDs(1); }, {all}},
        {"single LED sends all", [&](RGBController& d) { set_all(d); d.UpdateSingleLED(4); }, {all}},
        {"mode update sends all", [&](RGBController& d) { set_all(d); SelectMode(d, 0); }, {all}},
    };
    ExpectTrafficTable(DetectNZXTMouseControllers, MOUSE, NAME, cases);
}

TEST(NZXTMouseTest, AdapterDescribesTheMouse)
{
    std::unique_ptr<RGBController> d = DetectOnFake(DetectNZXTMouseControllers, MOUSE, NAME);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->vendor, "NZXT");
    EXPECT_EQ(d->description, "NZXT Mouse Device");
    EXPECT_EQ(d->location, "HID: /dev/hidraw9");
    const ModeRow modes[] = {{"Direct", 0xFFFF, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}};
    ExpectModeRows(d->modes, modes);
    ASSERT_EQ(d->zones.size(), 2u);
    EXPECT_EQ(d->zones[0].name, "Left");
    EXPECT_EQ(d->zones[1].name, "Right");
    EXPECT_EQ(LEDNames(*d), (std::vector<std::string>{"Left LED 0", "Left LED 1", "Left LED 2", "Right LED 0", "Right LED 1",
                                               "Right LED 2"}));
    // A device that is found but cannot be opened must yield no controller.
    EXPECT_EQ(DetectOnFake(DetectNZXTMouseControllers, MOUSE, NAME, /*open_fails=*/true), nullptr);
    FakeHid::Reset();
}

TEST_F(NZXTMouseDetectionTest, RegistrationFindsTheMouse)
{
    const HIDRegistration rows[] = {{NAME, 0x1E71, 0x2100, 0, 0xFFCA, 0x0001}};
    // A fatal failure inside a helper only leaves that helper; the wrapper makes it end this test
    // too.
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));
    EXPECT_EQ(AddHIDDevicesFor(rows, 10), std::vector<std::string>{NAME});
    RunPass();
    ASSERT_EQ(ControllerNames(), std::vector<std::string>{NAME});
}
