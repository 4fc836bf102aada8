/*
 * Checks the M300 detector's controller and the checksummed lighting report that each kind of
 * update sends. `Select` prepares a mode with given colours and brightness, and `Lighting` builds
 * the full report expected for it. Nothing is sent at detection; afterwards LED, zone and mode
 * updates alike send the active mode's report, with colours taken from the mode and not from the
 * LED.
 */
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "IdentityRow.h"
#include "ModeRows.h"
#include "ZoneRows.h"

#include "Controllers/LenovoControllers/LenovoDetect.h"

#include <gtest/gtest.h>

namespace
{
const char* PATH = "/dev/hidraw11";
const char* NAME = "Lenovo Legion M300";

FakeHid::VirtualDevice Device()
{
    return HidRecord(PATH, 0x17EF, 0x60E4, 0, 0xFF01, 0x01);
}

// The lighting report: bytes 6 to 17 after the fixed head, zeros, then the checksum.
std::string Lighting(const std::string& from_byte_6, uint8_t checksum)
{
    // Pads the head and the given bytes with zeros to 65, which leaves the last byte, index 64,
    // for the checksum.
    std::vector<uint8_t> report = Bytes("00 25 00 01 01 0c " + from_byte_6, 65);
    // The expected checksums are the low byte of the sum of all bytes before. The head adds up to
    // 0x33, so Off gives 0x33 + 0x03 = 0x36. Static at 50 gives 0x33 + 0x03 + 0x32 + 0x12 + 0x34 +
    // 0x56 = 0x104, of which 0x04 is kept.
    report[64]                  = checksum;
    return TrafficLine("output", report, 65);
}

const rgb_color RED  = ToRGBColor(0xFF, 0, 0);
const rgb_color BLUE = ToRGBColor(0, 0, 0xFF);

// The default brightness of 100 appears as 0x64 in the reports.
std::function<void(RGBController&)> Select(const char* name, std::vector<rgb_color> colors, uint32_t brightness = 100)
{
    // Captured by copy, because the action runs after this function has returned.
    return SelectNamedMode(name, [=](mode& m) {
        m.colors     = colors;
        m.brightness = brightness;
    });
}

class LenovoM300DetectionTest : public HIDFamilyDetectionTest<&DetectLenovoM300Controllers>
{
};
}

TEST(LenovoM300Test, ModesZoneAndIdentity)
{
    std::unique_ptr<RGBController> dev = DetectOnFake(DetectLenovoM300Controllers, Device(), NAME);
    ASSERT_NE(dev, nullptr);
    EXPECT_TRUE(HidTraffic(PATH).empty()) << "nothing is sent until an update";
    ExpectIdentity(*dev, {NAME, "Lenovo", "Lenovo M300 Device", "", "", std::string("HID: ") + PATH,
                          DEVICE_TYPE_MOUSE});
    // Position and value differ here: Static is mode 0 but has value 3. Calls such as
    // SetActiveMode take the position.
    const ModeRow rows[] = {
        {"Static", 3, 0x250, 0, 0, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 0, 0},
        {"Off", 0, 0x200, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Breathing", 2, 0x250, 0, 0, 2, MODE_COLORS_MODE_SPECIFIC, 0, 0, 0, 0},
        {"Spectrum Cycle", 1, 0x200, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
    };
    ExpectModeRows(dev->modes, rows);
    // Minimum, maximum and start value, in the order of the rows above. Off and Spectrum Cycle
    // have no brightness to set.
    const uint32_t brightness[][3] = {{1, 100, 100}, {0, 0, 0}, {1, 100, 100}, {0, 0, 0}};
    for(size_t i = 0; i < dev->modes.size(); i++)
    {
        const mode& m = dev->modes[i];
        EXPECT_EQ((std::vector<uint32_t>{m.brightness_min, m.brightness_max, m.brightness}),
                  (std::vector<uint32_t>(brightness[i], brightness[i] + 3)))
            << m.name;
    }
    const ZoneRow zones[] = {{"Mouse", ZONE_TYPE_SINGLE, 1, 1, 1, 0}};
    ExpectZoneRows(dev->zones, zones);
    ASSERT_EQ(dev->leds.size(), 1u);
    EXPECT_EQ(dev->leds[0].name, "LED 1");
    EXPECT_EQ(dev->active_mode, 0);
    dev.reset();
    FakeHid::Reset();
}

// Every update sends the active mode's report; the LED's colour never goes out.
TEST(LenovoM300Test, LightingReportsAndChecksums)
{
    // Off is sent as Static's 03 with zero brightness and no colour. Breathing sends 0x64 even
    // when its brightness is 50. A colour missing from the mode's list goes out as black, so a
    // short or empty list is valid input.
    const TrafficCase cases[] = {
        {"Off", SelectNamedMode("Off"), {Lighting("03", 0x36)}},
        {"Spectrum Cycle", SelectNamedMode("Spectrum Cycle"), {Lighting("01 64 00 0a", 0xA2)}},
        {"Static red", Select("Static", {RED}), {Lighting("03 64 00 ff 00 00", 0x99)}},
        {"Static at 50, the sum past 0xff", Select("Static", {ToRGBColor(0x12, 0x34, 0x56)}, 50),
         {Lighting("03 32 00 12 34 56", 0x04)}},
        {"Static at 1", Select("Static", {RED}, 1), {Lighting("03 01 00 ff 00 00", 0x36)}},
        {"Breathing red and blue", Select("Breathing", {RED, BLUE}), {Lighting("02 64 00 02 03 00 ff 00 00 00 00 ff", 0x9C)}},
        {"Breathing black", Select("Breathing", {0, 0}), {Lighting("02 64 00 02 03", 0x9E)}},
        {"Breathing keeps full brightness in its report", Select("Breathing", {0, 0}, 50),
         {Lighting("02 64 00 02 03", 0x9E)}},
        {"Breathing with its second colour missing: black", Select("Breathing", {RED}),
         {Lighting("02 64 00 02 03 00 ff 00 00", 0x9D)}},
        {"Breathing with no colours", Select("Breathing", {}), {Lighting("02 64 00 02 03", 0x9E)}},
        {"Static with no colour", Select("Static", {}), {Lighting("03 64", 0x9A)}},
        {"an LED update sends Static, not the LED's colour",
         [](RGBController& d) {
             // Blue is set on the LED, but Static's own colour is still black, so the report ends
             // after 03 64.
             d.SetColor(0, BLUE);
             d.UpdateLEDs();
         },
         {Lighting("03 64", 0x9A)}},
        {"a single-LED update on the caller's thread", [](RGBController& d) { d.UpdateSingleLED(0); },
         {Lighting("03 64", 0x9A)}},
        {"a zone update", [](RGBController& d) { d.UpdateZoneLEDs(0); }, {Lighting("03 64", 0x9A)}},
        // The custom mode asks twice, the selection and a further mode update,
        // which the thread serves in one pass or in two: the report is taken
        // from one update once both were served.
        {"the custom mode is Static",
         [](RGBController& d) {
             // Starts from Spectrum Cycle, so that the switch to Static is a real change.
             d.SetActiveMode(3);
             ASSERT_TRUE(WaitForDeviceIdle(d));
             d.modes[0].colors = {RED};
             d.SetCustomMode();
             EXPECT_EQ(d.GetActiveMode(), 0);
             ASSERT_TRUE(WaitForDeviceIdle(d));
             // Discards the reports of the selection, whose number may vary, before the one update
             // that is compared.
             FakeHid::ClearReports();
             d.UpdateMode();
         },
         {Lighting("03 64 00 ff 00 00", 0x99)}},
    };
    ExpectTrafficTable(DetectLenovoM300Controllers, Device(), NAME, cases);
}

TEST_F(LenovoM300DetectionTest, FoundByAPass)
{
    // Interface -1 matches any interface; usage page and usage still have to fit.
    const HIDRegistration rows[] = {{NAME, 0x17EF, 0x60E4, -1, 0xFF01, 0x01}};
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));
    EXPECT_EQ(AddHIDDevicesFor(rows, 11, 2), std::vector<std::string>{NAME});
    RunPass();
    EXPECT_EQ(ControllerNames(), std::vector<std::string>{NAME});
    EXPECT_EQ(ControllerLocations(), std::vector<std::string>{"HID: /dev/hidraw11"});
    // A failed open must give null, not a controller.
    EXPECT_EQ(DetectOnFake(DetectLenovoM300Controllers, Device(), NAME, true), nullptr) << "open fails";
    FakeHid::Reset();
}
