/*
 * Checks the traffic and the identity of the Patriot Viper mouse driver against a simulated HID
 * device. Detection, or a controller built directly, opens the mouse described by Mouse(), and the
 * feature reports it then sends are compared as hex text with the lines built by ColorReport.
 * SetColors loads the same seven colours that ALL_SEVEN was worked out from, so the two tables
 * have to change together. FakeHid keeps shared state, which two of the tests clear themselves
 * with Reset.
 */
#include "FakeHidapi.h"
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "IdentityRow.h"
#include "ModeRows.h"
#include "ZoneRows.h"

#include "Controllers/PatriotViperMouseController/PatriotViperMouseController.h"
#include "Controllers/PatriotViperMouseController/PatriotViperMouseControllerDetect.h"

#include <gtest/gtest.h>

namespace
{
const char* NAME = "Patriot Viper V550";
const char* PATH = "/dev/hidraw31";

FakeHid::VirtualDevice Mouse(const wchar_t* serial = L"PV-550")
{
    FakeHid::VirtualDevice v{PATH, 0x0C45, 0x7E18};
    v.interface_number = 2;
    v.usage_page       = 0xFF18;
    v.usage            = 0x01;
    v.serial_number    = serial;
    return v;
}

const std::string STARTUP = "feature 01 00 12 12 00 00 00 00 70 00 00 00 ff ff ff ff ff ff ff ff 50 de 8d 77 09 df 8d "
                            "77 00 00 00 00 00 00 00 00 30 58 7c 77 78 81 43 00 30 58 7c 77 8c 5d 9b 77 00 00 3d 00 "
                            "98 f5 19 08 00 00 00 ee /64";

// The colour report of one LED with its check byte, worked out by hand.
std::string ColorReport(int led, const char* rgb, const char* check)
{
    // Seven bytes come first (01, 13, the LED number, ff and the three colour bytes), so the
    // padding fills indexes 7 to 62 and the check byte lands at index 63: 7 + 56 + 1 = 64. The
    // literal 0 before the number gives two digits for LEDs 0 to 9.
    std::string line = "feature 01 13 0" + std::to_string(led) + " ff " + rgb;
    for(int i = 7; i < 63; i++)
    {
        line += " 00";
    }
    return line + " " + check + " /64";
}

// LED 0 black, then red, green, blue, one mixed colour, grey and white.
const rgb_color COLORS[] = {ToRGBColor(0, 0, 0),          ToRGBColor(0xFF, 0, 0),       ToRGBColor(0, 0xFF, 0),
                            ToRGBColor(0, 0, 0xFF),       ToRGBColor(0x12, 0x34, 0x56), ToRGBColor(0x80, 0x80, 0x80),
                            ToRGBColor(0xFF, 0xFF, 0xFF)};
// Each check byte here equals the XOR of bytes 1 to 62; the leading 01 stays out of it. For LED 4
// that is 13 ^ 04 ^ ff ^ 12 ^ 34 ^ 56 = 98. Entry i belongs to COLORS[i].
const std::vector<std::string> ALL_SEVEN = {
    ColorReport(0, "00 00 00", "ec"), ColorReport(1, "ff 00 00", "12"), ColorReport(2, "00 ff 00", "11"),
    ColorReport(3, "00 00 ff", "10"), ColorReport(4, "12 34 56", "98"), ColorReport(5, "80 80 80", "69"),
    ColorReport(6, "ff ff ff", "15"),
};

void SetColors(RGBController& d)
{
    for(uint32_t i = 0; i < 7; i++)
    {
        d.SetColor(i, COLORS[i]);
    }
}

class PatriotViperMouseDetectionTest : public HIDFamilyDetectionTest<&DetectPatriotViperMouseControllers>
{
};
}

TEST(PatriotViperMouseTest, StartUpReportAndEveryUpdateSendsAllSevenLEDs)
{
    // The single-LED and zone rows expect the full set too, so a change that narrows those updates
    // to the LEDs asked for fails here. A null action leaves just what detection sent.
    const TrafficCase cases[] = {
        {"detection sends the start-up report", nullptr, {STARTUP}},
        {"LED update", [](RGBController& d) { SetColors(d); d.UpdateLEDs(); }, ALL_SEVEN},
        {"single-LED update", [](RGBController& d) { SetColors(d); d.UpdateSingleLED(3); }, ALL_SEVEN},
        {"zone update", [](RGBController& d) { SetColors(d); d.UpdateZoneLEDs(2); }, ALL_SEVEN},
        {"mode update", [](RGBController& d) { SetColors(d); SelectMode(d, 0); }, ALL_SEVEN},
    };
    ExpectTrafficTable(DetectPatriotViperMouseControllers, Mouse(), NAME, cases);
}

TEST(PatriotViperMouseTest, IdentityModeAndZones)
{
    struct Case
    {
        const wchar_t* serial;
        const char*    expected;
    };
    const Case cases[] = {{L"PV-550", "PV-550"}, {L"", ""}};
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.expected);
        std::unique_ptr<RGBController> dev = DetectOnFake(DetectPatriotViperMouseControllers, Mouse(c.serial), NAME);
        ASSERT_NE(dev, nullptr);
        ExpectIdentity(*dev, {NAME, "Patriot", "Patriot Viper Mouse", "", c.expected, "HID: /dev/hidraw31",
                              DEVICE_TYPE_MOUSE});
        const ModeRow modes[] = {{"Direct", 1, MODE_FLAG_HAS_PER_LED_COLOR, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}};
        ExpectModeRows(dev->modes, modes);
        const ZoneRow zones[] = {{"Left", ZONE_TYPE_LINEAR, 3, 3, 3, 0},
                                 {"Right", ZONE_TYPE_LINEAR, 3, 3, 3, 0},
                                 {"Mousewheel", ZONE_TYPE_SINGLE, 1, 1, 1, 0}};
        ExpectZoneRows(dev->zones, zones);
        ASSERT_EQ(dev->GetLEDCount(), 7u);
        for(uint32_t i = 0; i < 7; i++)
        {
            EXPECT_EQ(dev->GetLEDName(i), "LED " + std::to_string(i + 1));
        }
        dev.reset();
    }
    FakeHid::Reset();
}

// Only the first seven colours go out, and no more than the list holds.
TEST(PatriotViperMouseTest, SetColorsSendsAtMostSevenLEDs)
{
    struct Case
    {
        std::size_t colors;
        std::size_t reports;
    };
    const Case cases[] = {{9, 7}, {7, 7}, {3, 3}, {0, 0}};
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.colors);
        FakeHid::Reset();
        FakeHid::AddDevice(Mouse());
        PatriotViperMouseController controller(hid_open_path(PATH), PATH, NAME);
        // Drops whatever opening and constructing sent, so that the count below covers colour
        // reports alone.
        FakeHid::ClearReports();
        controller.SetColors(std::vector<rgb_color>(c.colors, ToRGBColor(0x12, 0x34, 0x56)));
        const std::vector<std::string> traffic = HidTraffic(PATH);
        ASSERT_EQ(traffic.size(), c.reports);
        // With an empty list there is no last report, and back() on an empty vector is undefined.
        if(!traffic.empty())
        {
            // The last report is for LED number reports - 1, and the check byte moves with it: 13
            // ^ 06 ^ ff ^ 12 ^ 34 ^ 56 = 9a after seven reports, 13 ^ 02 ^ ff ^ 12 ^ 34 ^ 56 = 9e
            // after three.
            EXPECT_EQ(traffic.back(), ColorReport(static_cast<int>(c.reports) - 1, "12 34 56",
                                                  c.reports == 7 ? "9a" : "9e"));
        }
    }
    FakeHid::Reset();
}

TEST_F(PatriotViperMouseDetectionTest, RegistrationFindsTheMouse)
{
    const HIDRegistration rows[] = {{NAME, 0x0C45, 0x7E18, 2, 0xFF18, 0x01}};
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));
    EXPECT_EQ(AddHIDDevicesFor(rows, 10), std::vector<std::string>{NAME});
    RunPass();
    EXPECT_EQ(ControllerNames(), std::vector<std::string>{NAME});
}
