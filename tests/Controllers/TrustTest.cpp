/*
 * Runs the detect functions of two mice, the GXT 114 and GXT 180, on fake HID devices and compares
 * the recorded reports with golden lines. Each traffic case detects a controller, changes a mode
 * or colour, and checks the resulting feature report as text. The GXT 114 has to answer a state
 * request during detection, so its tests queue a reply before the detector runs. The remaining
 * tests cover modes, brightness ranges, handle closing and registration rows.
 */
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "HexBytes.h"
#include "ModeRows.h"

#include "Controllers/TrustController/TrustControllerDetect.h"

#include <gtest/gtest.h>

namespace
{
// The ids, interface and usage values reappear in the registration rows of
// RegistrationsFindTheMice, so a change here has to be made there too.
const FakeHid::VirtualDevice GXT114 = HidRecord("/dev/hidraw9", 0x145F, 0x026D, 1, 0xFF00, 0x0001);
const FakeHid::VirtualDevice GXT180 = HidRecord("/dev/hidraw8", 0x145F, 0x0248, 1, 0xFFA0, 0x0001);

// The GXT 114's state report with nothing but its fixed bytes.
const char* const GXT114_BASE = "04 00 00 00 00 00 00 00 4c 00 00 00 00 00 00 00"
                                " 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
                                " 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
                                " 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
                                " 00 00 00 00 00 00 00 11 b0 00 89 0e 9d a7 b7 80"
                                " 80 80 80 80 80 80 80 80 80 80 00 00 00 00 00 00"
                                " 00 00 00 00 00 ff 00 00 00 00 00 00 ff ff 00 00"
                                " 00 ff ff ff 00 ff ff ff 00 00 00 00 ff 00 00 ff"
                                " ff 00 00 ff 00 00 ff ff 00 00 ff ff 00 ff ff ff"
                                " ff 00 00 00 58 30 31 30 31 30";

// Builds the golden line by overwriting five bytes of the 154-byte base. Byte 96 has two uses: it
// holds the brightness in Static (162 is 0xA2) and the speed in Breathing and Blink (98 is 0x62).
std::string Gxt114Report(uint8_t mode, uint8_t level, uint8_t r, uint8_t g, uint8_t b)
{
    std::vector<uint8_t> bytes = Bytes(GXT114_BASE);
    bytes[93]  = mode;
    bytes[96]  = level;
    bytes[103] = r;
    bytes[104] = g;
    bytes[105] = b;
    return TrafficLine("feature", bytes, bytes.size());
}

// Detection of a GXT 114 that answers its state request.
DetectedControllers DetectAnsweringGxt114(hid_device_info* info, const std::string& name)
{
    // The reply has to be queued before the detector runs, because detection reads it and gives no
    // device without it. It is filled with 04 throughout, so a report that merely echoed the reply
    // would not match GXT114_BASE.
    FakeHid::QueueReply(GXT114.path, FakeHid::Report::GetFeature, std::vector<uint8_t>(154, 0x04));
    return DetectTrustGXT114Controllers(info, name);
}

void SetModeColor(RGBController& d, rgb_color c)
{
    // The colour goes into the active mode, not into the LED colours. The at(0) call throws if
    // that mode has no colour of its own, so this helper suits the GXT 114 modes but not the
    // per-LED GXT 180 ones.
    d.modes[d.active_mode].colors.at(0) = c;
}

class TrustDetectionTest : public HIDFamilyDetectionTest<&DetectTrustGXT114Controllers, &DetectTrustGXT180Controllers>
{
};
}

TEST(TrustTest, Gxt114Reports)
{
    // Breathing and Blink expect zero colour bytes because no mode colour is set in those cases.
    // Blink also leaves its speed alone, so 18 is the default speed. The last case sets only the
    // LED colour, and 12 34 56 must not appear in the report.
    const TrafficCase cases[] = {
        {"static red at brightness 162", [](RGBController& d) {
             SetModeColor(d, ToRGBColor(0xFF, 0, 0));
             d.UpdateMode();
         },
         {Gxt114Report(0x28, 0xA2, 0xFF, 0, 0)}},
        {"static 11 22 33: red, green, blue in their own bytes", [](RGBController& d) {
             SetModeColor(d, ToRGBColor(0x11, 0x22, 0x33));
             d.UpdateMode();
         },
         {Gxt114Report(0x28, 0xA2, 0x11, 0x22, 0x33)}},
        {"breathing at speed 98 sends the speed", SelectNamedMode("Breathing", [](mode& m) { m.speed = 98; }),
         {Gxt114Report(0x22, 0x62, 0, 0, 0)}},
        {"blink", SelectNamedMode("Blink"), {Gxt114Report(0x42, 18, 0, 0, 0)}},
        {"the device colour is not sent", [](RGBController& d) {
             d.SetColor(0, ToRGBColor(0x12, 0x34, 0x56));
             d.UpdateSingleLED(0);
         },
         {Gxt114Report(0x28, 0xA2, 0, 0, 0)}},
    };
    ExpectTrafficTable(DetectAnsweringGxt114, GXT114, "Trust GXT 114", cases);
}

TEST(TrustTest, Gxt180Reports)
{
    // The number after the slash is the full report length, and trailing zero bytes are left out
    // of the line. After the colour come the mode value, a zero, the brightness and the speed:
    // ColorShift with brightness 2 and speed 3 ends in 03 00 02 03, while Static ends at its
    // brightness, 05.
    const TrafficCase cases[] = {
        {"static", [](RGBController& d) {
             d.SetColor(0, ToRGBColor(0x12, 0x34, 0x56));
             d.UpdateLEDs();
         },
         {"feature 03 06 bb aa 2a 00 0a 00 12 34 56 01 00 05 /64"}},
        {"single LED resends the state", [](RGBController& d) {
             d.SetColor(0, ToRGBColor(0x12, 0x34, 0x56));
             d.UpdateSingleLED(0);
         },
         {"feature 03 06 bb aa 2a 00 0a 00 12 34 56 01 00 05 /64"}},
        {"colour shift keeps colour 0", [](RGBController& d) {
             d.SetColor(0, ToRGBColor(0x12, 0x34, 0x56));
             SelectNamedMode("ColorShift", [](mode& m) { m.speed = 3; m.brightness = 2; })(d);
         },
         {"feature 03 06 bb aa 2a 00 0a 00 12 34 56 03 00 02 03 /64"}},
        {"off sends no colour", [](RGBController& d) {
             d.SetColor(0, ToRGBColor(0x12, 0x34, 0x56));
             SelectNamedMode("Off")(d);
         },
         {"feature 03 06 bb aa 2a 00 0a 00 00 00 00 04 /64"}},
    };
    ExpectTrafficTable(DetectTrustGXT180Controllers, GXT180, "Trust GXT 180", cases);
}

TEST(TrustTest, AdaptersAndProbe)
{
    std::unique_ptr<RGBController> d114 = DetectOnFake(DetectAnsweringGxt114, GXT114, "Trust GXT 114");
    ASSERT_NE(d114, nullptr);
    EXPECT_EQ(d114->description, "Trust GXT 114 Device");
    EXPECT_EQ(d114->location, "HID: /dev/hidraw9");
    ASSERT_EQ(d114->leds.size(), 1u);
    EXPECT_EQ(d114->leds[0].name, "LED 0");
    const uint32_t  SPECIFIC = MODE_COLORS_MODE_SPECIFIC;
    const ModeRow   modes114[] = {
        {"Static", 0x28, 0x250, 1, 1, 1, SPECIFIC, 0, 0, 0, 0},
        {"Breathing", 0x22, 0x241, 1, 1, 1, SPECIFIC, 0, 18, 98, 18},
        {"Blink", 0x42, 0x241, 1, 1, 1, SPECIFIC, 0, 18, 98, 18},
    };
    ASSERT_NO_FATAL_FAILURE(ExpectModeRows(d114->modes, modes114));
    // Only Static has a brightness range. Its current value, 162, is the A2 that Gxt114Reports
    // expects without ever setting a brightness.
    const BrightnessRow brightness114[] = {{18, 162, 162}, {0, 0, 0}, {0, 0, 0}};
    ExpectModeBrightness(d114->modes, brightness114);
    EXPECT_EQ(HidExchange(GXT114.path), std::vector<std::string>{"get 04 /154"});
    // The first controller must be gone before the handle count below, which is meant to cover
    // only the failed detection on the same path.
    d114.reset();

    // No answer to the state request: no device, and the handle is closed.
    EXPECT_EQ(DetectOnFake(DetectTrustGXT114Controllers, GXT114, "Trust GXT 114"), nullptr);
    EXPECT_EQ(FakeHid::OpenHandles(GXT114.path), 0);

    std::unique_ptr<RGBController> d180 = DetectOnFake(DetectTrustGXT180Controllers, GXT180, "Trust GXT 180");
    ASSERT_NE(d180, nullptr);
    EXPECT_EQ(d180->leds.at(0).name, "LED 1");
    // Speed runs from 10 (slow) down to 0.
    const ModeRow modes180[] = {
        {"Static", 1, 0x230, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Breathing", 2, 0x231, 0, 0, 0, MODE_COLORS_PER_LED, 0, 10, 0, 10},
        {"ColorShift", 3, 0x291, 0, 0, 0, MODE_COLORS_RANDOM, 0, 10, 0, 10},
        {"Off", 4, 0x200, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
    };
    ASSERT_NO_FATAL_FAILURE(ExpectModeRows(d180->modes, modes180));
    const BrightnessRow brightness180[] = {{0, 5, 5}, {0, 5, 5}, {0, 5, 5}, {0, 0, 0}};
    ExpectModeBrightness(d180->modes, brightness180);
    EXPECT_TRUE(HidTraffic(GXT180.path).empty());
    d180.reset();
    EXPECT_EQ(DetectOnFake(DetectTrustGXT180Controllers, GXT180, "Trust GXT 180", true), nullptr);
    FakeHid::Reset();
}

TEST_F(TrustDetectionTest, RegistrationsFindTheMice)
{
    const HIDRegistration rows[] = {{"Trust GXT 114", 0x145F, 0x026D, 1, 0xFF00, 0x0001},
                                    {"Trust GXT 180", 0x145F, 0x0248, 1, 0xFFA0, 0x0001}};
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));
    AddHIDDevicesFor(rows, 10);
    // AddHIDDevicesFor numbers the paths from 10, so the first row, the GXT 114, sits at hidraw10.
    // Without this reply the pass would find only the GXT 180.
    FakeHid::QueueReply("/dev/hidraw10", FakeHid::Report::GetFeature, std::vector<uint8_t>(154, 0x04));
    RunPass();
    ASSERT_EQ(ControllerNames(), (std::vector<std::string>{"Trust GXT 114", "Trust GXT 180"}));
}
