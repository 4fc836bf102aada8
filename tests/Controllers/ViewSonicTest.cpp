/*
 * The tests check the two-zone lighting of ViewSonic monitors on fake HID devices, by comparing
 * the feature reports sent with expected lines of text. An action sets colours and picks a mode,
 * and the traffic table runs it on a freshly detected monitor. The tested models share one packet
 * layout and differ in report length, mode list and mode colour limits. Both zones travel in the
 * same report, so a change to one of them sends the other again.
 */
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "ModeRows.h"

#include "Controllers/ViewSonicController/ViewSonicControllerDetect.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// The numbers after the path repeat the registration rows at the end of these tests. The monitors
// have different vendor IDs and paths, so neither can stand in for the other.
const FakeHid::VirtualDevice XG270QC = HidRecord("/dev/hidraw9", 0x0543, 0xA002, 0, 0x0001, 0x0000);
const FakeHid::VirtualDevice XG270QG = HidRecord("/dev/hidraw8", 0x0416, 0x5020, 0, 0xFF00, 0x0001);

// Base red, rear blue, then the named mode.
std::function<void(RGBController&)> RedBlue(const char* mode_name)
{
    return [=](RGBController& d) {
        // The colours go in before the mode is chosen, since choosing it sends the report. The
        // other way round would send a first report with the old colours.
        d.SetColor(0, ToRGBColor(0xFF, 0, 0));
        d.SetColor(1, ToRGBColor(0, 0, 0xFF));
        SelectNamedMode(mode_name)(d);
    };
}

// Joins both detectors in one fixture, so that a single detection pass covers the registrations of
// both.
class ViewSonicDetectionTest
    : public HIDFamilyDetectionTest<&DetectViewSonicXG270QCControllers, &DetectViewSonicXG270QGControllers>
{
};
}

TEST(ViewSonicTest, Xg270qcLongReport)
{
    // Byte 1 holds the mode and bytes 2 to 4 the base colour; bytes 8 to 11 repeat this for the
    // rear. Static with red and blue gives "01 ff 00 00" and "01 00 00 ff". Modes without colours
    // send black whatever the LEDs hold. The number after the slash is the report length.
    const TrafficCase cases[] = {
        {"static", RedBlue("Static"), {"feature 02 01 ff 00 00 00 0a 00 01 00 00 ff 00 0a 00 01 /167"}},
        {"stack", RedBlue("Stack"), {"feature 02 09 ff 00 00 00 0a 00 09 00 00 ff 00 0a 00 01 /167"}},
        {"off is black", RedBlue("Off"), {"feature 02 00 00 00 00 00 0a 00 00 00 00 00 00 0a 00 01 /167"}},
        {"rainbow is black", RedBlue("Rainbow"), {"feature 02 07 00 00 00 00 0a 00 07 00 00 00 00 0a 00 01 /167"}},
        {"warp speed is black", RedBlue("Warp Speed"),
         {"feature 02 06 00 00 00 00 0a 00 06 00 00 00 00 0a 00 01 /167"}},
        {"one LED resends both zones", [](RGBController& d) {
             // No mode is chosen here, so the monitor is still in Off. The report therefore
             // carries mode 0 and black for both zones, although both LEDs have colours.
             d.SetColor(0, ToRGBColor(0x11, 0x22, 0x33));
             d.SetColor(1, ToRGBColor(0x44, 0x55, 0x66));
             d.UpdateSingleLED(1);
         },
         {"feature 02 00 00 00 00 00 0a 00 00 00 00 00 00 0a 00 01 /167"}},
    };
    ExpectTrafficTable(DetectViewSonicXG270QCControllers, XG270QC, "ViewSonic Monitor XG270QC", cases);
}

TEST(ViewSonicTest, Xg270qgShortReport)
{
    // The visible bytes are laid out as in the long report, and only the length drops to 32. The
    // mode byte is hexadecimal, so Elite's value 10 appears as 0a.
    const TrafficCase cases[] = {
        {"custom", RedBlue("Custom"), {"feature 02 01 ff 00 00 00 0a 00 01 00 00 ff 00 0a 00 01 /32"}},
        {"custom, each channel its own byte", [](RGBController& d) {
             // Six different values show where each channel lands: 11 22 33 in bytes 2 to 4 and 44
             // 55 66 in bytes 9 to 11.
             d.SetColor(0, ToRGBColor(0x11, 0x22, 0x33));
             d.SetColor(1, ToRGBColor(0x44, 0x55, 0x66));
             SelectNamedMode("Custom")(d);
         },
         {"feature 02 01 11 22 33 00 0a 00 01 44 55 66 00 0a 00 01 /32"}},
        {"elite", RedBlue("Elite"), {"feature 02 0a ff 00 00 00 0a 00 0a 00 00 ff 00 0a 00 01 /32"}},
        {"waterfall: 0x12 in both zones, black", RedBlue("Waterfall"),
         {"feature 02 12 00 00 00 00 0a 00 12 00 00 00 00 0a 00 01 /32"}},
        {"rainbow wave is black", RedBlue("Rainbow Wave"),
         {"feature 02 07 00 00 00 00 0a 00 07 00 00 00 00 0a 00 01 /32"}},
        {"an LED update in a colour mode", [](RGBController& d) {
             RedBlue("Breathing")(d);
             // Choosing Breathing sends a report of its own. Waiting before the clear keeps it
             // from arriving late and being counted with the update below.
             ASSERT_TRUE(WaitForDeviceIdle(d));
             FakeHid::ClearReports();
             // Only the rear turns green. The base stays red from RedBlue and is sent again, along
             // with mode 2.
             d.SetColor(1, ToRGBColor(0, 0xFF, 0));
             d.UpdateZoneLEDs(1);
         },
         {"feature 02 02 ff 00 00 00 0a 00 02 00 ff 00 00 0a 00 01 /32"}},
    };
    ExpectTrafficTable(DetectViewSonicXG270QGControllers, XG270QG, "ViewSonic Monitor XG270QG", cases);
}

TEST(ViewSonicTest, AdapterShape)
{
    struct Row
    {
        FamilyDetect              detect;
        FakeHid::VirtualDevice    device;
        const char*               name;
        std::vector<std::string>  modes;
        // This and the next field describe the mode at index 1, Static or Custom, which is the
        // first one in its list with colours.
        uint32_t                  colors_max;
        size_t                    mode_colors;
        std::vector<ModeRow>      mode_rows;
    };
    const uint32_t PER_LED = MODE_COLORS_PER_LED, NONE = MODE_COLORS_NONE;
    // The rows keep list order, which is not value order: Rainbow, 7, stands before Warp Speed, 6.
    // The value is what goes into the report's mode byte. Flag bit 0x20 separates the modes with
    // per-LED colour from those without.
    const Row rows[] = {
        {DetectViewSonicXG270QCControllers, XG270QC, "ViewSonic Monitor XG270QC",
         {"Off", "Static", "Breathing", "Rainbow", "Warp Speed", "Stack"}, 2, 0,
         {{"Off", 0, 0, 0, 0, 0, NONE, 0, 0, 0, 0},
          {"Static", 1, 0x220, 2, 2, 0, PER_LED, 0, 0, 0, 0},
          {"Breathing", 2, 0x220, 2, 2, 0, PER_LED, 0, 0, 0, 0},
          {"Rainbow", 7, 0x200, 0, 0, 0, NONE, 0, 0, 0, 0},
          {"Warp Speed", 6, 0x200, 0, 0, 0, NONE, 0, 0, 0, 0},
          {"Stack", 9, 0x220, 2, 2, 0, PER_LED, 0, 0, 0, 0}}},
        {DetectViewSonicXG270QGControllers, XG270QG, "ViewSonic Monitor XG270QG",
         {"Off", "Custom", "Rainbow Wave", "Breathing", "Waterfall", "Elite"}, 1, 1,
         {{"Off", 0, 0, 0, 0, 0, NONE, 0, 0, 0, 0},
          {"Custom", 1, 0x220, 1, 1, 1, PER_LED, 0, 0, 0, 0},
          {"Rainbow Wave", 7, 0x200, 0, 0, 0, NONE, 0, 0, 0, 0},
          {"Breathing", 2, 0x220, 1, 1, 1, PER_LED, 0, 0, 0, 0},
          {"Waterfall", 0x12, 0x200, 0, 0, 0, NONE, 0, 0, 0, 0},
          {"Elite", 10, 0x220, 1, 1, 1, PER_LED, 0, 0, 0, 0}}},
    };
    for(const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        std::unique_ptr<RGBController> d = DetectOnFake(r.detect, r.device, r.name);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->name, r.name);
        // The location is the bare device path, with no prefix in front.
        EXPECT_EQ(d->location, r.device.path);
        EXPECT_EQ(d->type, DEVICE_TYPE_MONITOR);
        std::vector<std::string> names;
        for(const mode& m : d->modes)
        {
            names.push_back(m.name);
        }
        EXPECT_EQ(names, r.modes);
        EXPECT_EQ(d->modes[1].colors_max, r.colors_max);
        EXPECT_EQ(d->modes[1].colors.size(), r.mode_colors);
        ExpectModeRows(d->modes, r.mode_rows);
        ASSERT_EQ(d->zones.size(), 2u);
        EXPECT_EQ(d->zones[0].name, "Base");
        EXPECT_EQ(d->zones[1].name, "Rear");
        EXPECT_EQ(d->leds.at(1).value, 1u);
        // Detection on its own must send nothing, so finding a monitor leaves its lighting as it
        // was.
        EXPECT_TRUE(HidTraffic(r.device.path).empty());
        // The adapter is released before the same device is detected again. The last argument
        // makes opening fail, and then no adapter may be built.
        d.reset();
        EXPECT_EQ(DetectOnFake(r.detect, r.device, r.name, true), nullptr);
    }
    FakeHid::Reset();
}

TEST_F(ViewSonicDetectionTest, RegistrationsFindTheMonitors)
{
    const HIDRegistration rows[] = {{"ViewSonic Monitor XG270QC", 0x0543, 0xA002, 0, 0x0001, 0x0000},
                                    {"ViewSonic Monitor XG271QG", 0x0543, 0xA004, 0, 0x0001, -1},
                                    {"ViewSonic Monitor XG270QG", 0x0416, 0x5020, 0, 0xFF00, 0x0001}};
    // A fatal failure inside the helper would only leave the helper. This wrapper ends the test as
    // well, so the pass does not run on wrong registrations.
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));
    const std::vector<std::string> expected = AddHIDDevicesFor(rows, 10);
    RunPass();
    std::vector<std::string> found = ControllerNames();
    // Sorting makes the comparison independent of the order in which the pass finds the monitors.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, expected);
}
