/*
 * Checks the Instant mouse adapter on a fake device: the reports sent for mode and colour changes,
 * the mode table of each model, and detection by registration. Mouse supplies a device with the
 * interface and usage values of the REGISTRATIONS rows, so a test only picks the product id.
 * Expected traffic is a mode report, six colour reports, or both put together by Join in the order
 * they are sent.
 */
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "ModeRows.h"

#include "Controllers/InstantMouseController/InstantMouseControllerDetect.h"

#include <gtest/gtest.h>

#include <iterator>
#include <span>
#include <vector>

namespace
{
const char* PATH = "/dev/hidraw6";

FakeHid::VirtualDevice Mouse(uint16_t pid)
{
    FakeHid::VirtualDevice v{PATH, 0x30FA, pid};
    v.interface_number = 1;
    v.usage_page       = 0xFF01;
    v.usage            = 0x01;
    return v;
}

// Used both as the expected registrations and as the list of devices to plug in. The rows are in
// alphabetical order, like the sorted names they end up being compared with.
const HIDRegistration REGISTRATIONS[] = {
    {"Advanced GTA 250 USB Gaming Mouse", 0x30FA, 0x1030, 1, 0xFF01, 0x01},
    {"Anko KM43243952 USB Gaming Mouse", 0x30FA, 0x1440, 1, 0xFF01, 0x01},
    {"Anko KM43277483 USB Gaming Mouse", 0x30FA, 0x1540, 1, 0xFF01, 0x01},
    {"AntEsports GM600 USB Gaming Mouse", 0x30FA, 0x1040, 1, 0xFF01, 0x01},
};

// Six reports carry one colour, each with its own slot digit. The argument completes the slot's
// byte and adds the next: "7 0f" gives 07 0f for slot 0 and a7 0f for slot a.
std::vector<std::string> ColorReports(const std::string& rg_b)
{
    std::vector<std::string> out;
    for(const char* slot : {"0", "2", "4", "6", "8", "a"})
    {
        out.push_back("feature 07 14 " + std::string(slot) + rg_b + " /8");
    }
    return out;
}

std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class InstantMouseDetectionTest : public HIDFamilyDetectionTest<&DetectInstantMouseControllers>
{
};
}

TEST(InstantMouseTest, Traffic)
{
    // The fourth byte of a mode report joins the mode code and the speed, and the sixth is 0f
    // minus the brightness: Direct, code 10 at brightness 7, gives a0 and 08. Enrpatured, code BB
    // at speed 2, gives b2 and adds b0 as a seventh byte. Off has code FF in the mode table but
    // goes out as Direct's a0 with 0f, followed by black.
    const TrafficCase cases[] = {
        {"Direct at brightness 7", [](RGBController& d) { SelectMode(d, 0); }, {"feature 07 13 ff a0 0b 08 /8"}},
        {"Off: Direct at brightness 0, then black", [](RGBController& d) { SelectMode(d, 10); },
         Join({"feature 07 13 ff a0 0b 0f /8"}, ColorReports("f ff"))},
        {"colour reduced to inverted nibbles", [](RGBController& d) {
             // Each channel keeps its high nibble, inverted: red FF becomes 0, green 80 becomes 7
             // and blue 00 becomes f. Green sits beside the slot digit, red and blue share the
             // next byte, hence "7 0f".
             d.SetColor(0, ToRGBColor(0xFF, 0x80, 0x00));
             d.UpdateLEDs();
         },
         ColorReports("7 0f")},
        {"Enrpatured at speed 2 keeps the code's high nibble", [](RGBController& d) { SelectMode(d, 6); },
         {"feature 07 13 ff b2 0b 0f b0 /8"}},
        {"Rainbow wave right at speed 5", [](RGBController& d) {
             // Code 7 and speed 5 make 75; the direction to the right shows in the fifth byte, 1b
             // where the other cases have 0b.
             d.SetModeSpeed(1, 5);
             d.SetModeDirection(1, MODE_DIRECTION_RIGHT);
             SelectMode(d, 1);
         },
         {"feature 07 13 ff 75 1b 0f /8"}},
        {"Breathing sends its colour after the mode (GM600 code 9)", [](RGBController& d) {
             // The colour is set first because selecting the mode sends it. Pure green inverts to
             // green 0 with red and blue f, written "0 ff".
             d.SetModeColor(3, 0, ToRGBColor(0x00, 0xFF, 0x00));
             SelectMode(d, 3);
         },
         Join({"feature 07 13 ff 92 0b 0f /8"}, ColorReports("0 ff"))},
    };
    ExpectTrafficTable(DetectInstantMouseControllers, Mouse(0x1040), "AntEsports GM600 USB Gaming Mouse", cases);
}

TEST(InstantMouseTest, TheGM600HasElevenModes)
{
    const ModeRow gm600[] = {
        {"Direct", 10, 0x30, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Rainbow wave", 7, 0x03, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 5, 2},
        {"Spectrum cycle", 6, 0x01, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 5, 2},
        {"Breathing", 9, 0x41, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 5, 2},
        {"Fill", 3, 0x13, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 5, 2},
        {"Loop", 4, 0x13, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 5, 2},
        {"Enrpatured", 0xBB, 0x01, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 5, 2},
        {"Flicker", 0xB8, 0x01, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 5, 2},
        {"Ripple", 0xBA, 0x03, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 5, 2},
        {"Star treck", 0xB9, 0, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Off", 0xFF, 0, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
    };
    // The other models: the first six with Breathing on code 8, then Off.
    std::vector<ModeRow> others(std::begin(gm600), std::begin(gm600) + 6);
    // Index 3 is Breathing and gm600[10] is Off. The vector must be complete before cases takes
    // spans of it, since a later push_back could move its storage.
    others[3].value = 8;
    others.push_back(gm600[10]);
    struct Case
    {
        uint16_t             pid;
        std::span<const ModeRow> rows;
    } cases[] = {{0x1040, gm600}, {0x1030, others}, {0x1440, others}, {0x1540, others}};
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.pid);
        std::unique_ptr<RGBController> dev = DetectOnFake(DetectInstantMouseControllers, Mouse(c.pid), "Mouse");
        ASSERT_NE(dev, nullptr);
        ExpectModeRows(dev->modes, c.rows);
        ExpectBrightness(dev->modes, [](const mode& m) {
            // Only these three modes have a brightness, from 0 to 7 and starting at 7, which is
            // why Direct sends 08 without being set.
            const uint32_t top = (m.name == "Direct" || m.name == "Fill" || m.name == "Loop") ? 7u : 0u;
            return std::vector<uint32_t>{0, top, top};
        });
        EXPECT_EQ(dev->GetVendor(), "");
        EXPECT_EQ(dev->GetDescription(), "Instant USB Gaming Mouse");
    }
    FakeHid::Reset();
}

TEST_F(InstantMouseDetectionTest, EveryRegisteredMouseIsFound)
{
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, REGISTRATIONS));
    std::vector<std::string> expected = AddHIDDevicesFor(REGISTRATIONS, 10);
    // Shares its product id and usage values with a registered mouse, so the interface number
    // alone must keep it out of the result.
    FakeHid::VirtualDevice   other    = Mouse(0x1030);
    other.path                        = "/dev/hidraw30";
    other.interface_number            = 0;    // another interface: not driven
    FakeHid::AddDevice(other);
    RunPass();
    std::vector<std::string> found = ControllerNames();
    // Sorting makes the comparison independent of the order in which the mice were detected.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, expected);
}
