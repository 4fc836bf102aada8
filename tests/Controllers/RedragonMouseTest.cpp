/*
 * Checks a one-LED mouse controller against a fake HID device: the exact reports it sends, the
 * modes and the zone it exposes, and the registration of its model list. The first test is a table
 * whose rows name the reports expected from detection or from one action on the controller. The
 * second compares one detected controller field by field, and the last runs a detection pass over
 * all registered models and compares the resulting names. In the traffic table APPLY closes each
 * sequence, as a colour or mode report is followed by that second report.
 */
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "IdentityRow.h"
#include "ModeRows.h"
#include "ZoneRows.h"

#include "Controllers/RedragonController/RedragonMouseControllerDetect.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
const char* NAME = "Redragon M711 Cobra";
const char* PATH = "/dev/hidraw33";

const FakeHid::VirtualDevice MOUSE = [] {
    FakeHid::VirtualDevice v{PATH, 0x04D9, 0xFC30};
    v.interface_number = 2;
    v.usage_page       = 0xFFA0;
    v.usage            = 0x01;
    return v;
}();

const std::string APPLY = "feature 02 f1 02 04 /16";

// A mode report with the colour 10 20 30 and option 0; the mode byte last.
std::string ModeReport(const char* mode_byte)
{
    // From offset 8 on come the colour, 01, 00 and the mode byte, six bytes that agree with the 06
    // at offset 4; the plain colour report has 03 there. Do not pass "00": trailing zeros are not
    // listed, which is why the Wave row spells its report out.
    return std::string("feature 02 f3 49 04 06 00 00 00 10 20 30 01 00 ") + mode_byte + " /16";
}

void SetColor(RGBController& d)
{
    d.SetColor(0, ToRGBColor(0x10, 0x20, 0x30));
}

std::function<void(RGBController&)> ColoredMode(const char* name, uint32_t color_mode = MODE_COLORS_PER_LED)
{
    return [=](RGBController& d) {
        // The colour has to be in place before the mode is selected, because the mode report
        // carries it.
        SetColor(d);
        SelectNamedMode(name, [=](mode& m) { m.color_mode = color_mode; })(d);
    };
}

class RedragonMouseDetectionTest : public HIDFamilyDetectionTest<&DetectRedragonMouseControllers>
{
};
}

TEST(RedragonMouseTest, StartUpColourAndModeReports)
{
    // A null action checks what detection itself sent; the other rows do not expect those start-up
    // reports again.
    const TrafficCase cases[] = {
        {"detection: start-up, then apply", nullptr, {"feature 02 f3 2c 00 01 /16", APPLY}},
        {"LED update: colour, then apply", [](RGBController& d) { SetColor(d); d.UpdateLEDs(); },
         {"feature 02 f3 49 04 03 00 00 00 10 20 30 /16", APPLY}},
        {"single-LED update", [](RGBController& d) { SetColor(d); d.UpdateSingleLED(0); },
         {"feature 02 f3 49 04 03 00 00 00 10 20 30 /16", APPLY}},
        {"Static", ColoredMode("Static"), {ModeReport("02"), APPLY}},
        {"Wave sends mode byte 0", ColoredMode("Wave"), {"feature 02 f3 49 04 06 00 00 00 10 20 30 01 /16", APPLY}},
        {"Breathing per LED", ColoredMode("Breathing"), {ModeReport("04"), APPLY}},
        {"Breathing random sends 1", ColoredMode("Breathing", MODE_COLORS_RANDOM), {ModeReport("01"), APPLY}},
        {"Rainbow carries the colour too", ColoredMode("Rainbow", MODE_COLORS_NONE), {ModeReport("08"), APPLY}},
        {"Flashing", ColoredMode("Flashing"), {ModeReport("10"), APPLY}},
    };
    ExpectTrafficTable(DetectRedragonMouseControllers, MOUSE, NAME, cases);
}

TEST(RedragonMouseTest, IdentityModesAndZone)
{
    std::unique_ptr<RGBController> dev = DetectOnFake(DetectRedragonMouseControllers, MOUSE, NAME);
    ASSERT_NE(dev, nullptr);
    ExpectIdentity(*dev, {NAME, "Redragon", "Redragon Mouse Device", "", "", "HID: /dev/hidraw33", DEVICE_TYPE_MOUSE});
    // The values are the mode bytes of the traffic table in decimal: Flashing's 16 goes out as 10
    // hex, Breathing's 4 as 04, or as 01 with random colours.
    const ModeRow modes[] = {
        {"Static", 2, 0x220, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Wave", 0, 0x220, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Breathing", 4, 0x2A0, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Rainbow", 8, 0x200, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Flashing", 16, 0x220, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
    };
    ExpectModeRows(dev->modes, modes);
    const ZoneRow zones[] = {{"Mouse", ZONE_TYPE_SINGLE, 1, 1, 1, 0}};
    ExpectZoneRows(dev->zones, zones);
    ASSERT_EQ(dev->GetLEDCount(), 1u);
    EXPECT_EQ(dev->GetLEDName(0), "Mouse");
    dev.reset();
    FakeHid::Reset();
}

TEST_F(RedragonMouseDetectionTest, TwelveModelsEachUnderItsOwnName)
{
    const int               page   = 0xFFA0;
    const HIDRegistration rows[] = {
        {"Redragon M602 Griffin", 0x04D9, 0xFC38, 2, page},
        {"Redragon M711-FPS-1 Cobra FPS", 0x04D9, 0xFC62, 2, page},
        {"Redragon M711 Cobra", 0x04D9, 0xFC30, 2, page},
        {"Redragon M715 Dagger", 0x04D9, 0xFC39, 2, page},
        {"Redragon M716 Inquisitor", 0x04D9, 0xFC3A, 2, page},
        {"Redragon M801 Sniper", 0x04D9, 0xFC58, 2, page},
        {"Redragon M808 Storm", 0x04D9, 0xFC5F, 2, page},
        {"Redragon M810 Taipan", 0x04D9, 0xFA7E, 2, page},
        {"Redragon M901-K-2 Perdition", 0x04D9, 0xFC5E, 2, page},
        {"Redragon M908 Impact", 0x04D9, 0xFC4D, 2, page},
        {"Redragon M921 Azzinoth", 0x04D9, 0xFC40, 2, page},
        {"Redragon M987 Reaping", 0x04D9, 0xFC69, 2, page},
    };
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));
    const std::vector<std::string> expected = AddHIDDevicesFor(rows, 40);
    RunPass();
    std::vector<std::string> found = ControllerNames();
    // The rows are not in byte order (a space sorts before "-", so "M711 Cobra" precedes
    // "M711-FPS-1"); the comparison relies on both lists being sorted.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, expected);
    EXPECT_EQ(ControllerTexts([](RGBController& d) { return std::to_string(d.modes.size()) + " " + d.zones[0].name; }),
              std::vector<std::string>(12, "5 Mouse"));
}
