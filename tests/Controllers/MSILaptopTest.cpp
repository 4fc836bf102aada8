/*
 * Runs the MSI laptop detector and its controllers against a fake HID device and fake DMI strings,
 * then compares what they build and send with tables written out here. The usual path is Laptop,
 * which sets the strings the detector matches, then Detect, then an action on the controller and a
 * look at the recorded traffic. Expected reports are text: the hex bytes without their trailing
 * zeros, then a slash and the full length. The fake HID state is shared between tests, so those
 * that call Detect end with a reset.
 */
#include "AdapterHelpers.h"
#include "AdapterTables.h"
#include "DeviceIdle.h"
#include "FakeSysfs.h"
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "IdentityRow.h"
#include "MatrixRows.h"
#include "ZoneRows.h"

#include "Controllers/MSILaptopController/MSILaptopController.h"
#include "Controllers/MSILaptopController/MSILaptopControllerDetect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
const char* const MSI = "Micro-Star International Co., Ltd.";
const char* const GE68HX = "Raider GE68HX 13VF";
const char* const A18    = "Raider A18 HX A9WJG";

const uint16_t KEYBOARD   = 0x1122;
const uint16_t LIGHTBAR   = 0x1161;
// The lightbar with this product id gets its colours in two reports and a commit, while 0x1161
// gets them in one report.
const uint16_t CHUNKED    = 0x114B;

// The frame codes of the 102 keys in LED order.
const char* const KEY_CODES =
    "04 05 06 07 08 09 0a 0b 0c 0d 0e 0f 10 11 12 13 14 15 16 17 18 19 1a 1b 1c 1d "
    "1e 1f 20 21 22 23 24 25 26 27 29 2b 2c 2d 2e 2f 30 33 34 35 36 37 38 39 "
    "3a 3b 3c 3d 3e 3f 40 41 42 43 44 45 46 47 49 4b 4c 4e 4f 50 51 52 53 54 55 56 57 58 "
    "59 5a 5b 5c 5d 5e 5f 60 61 62 63 66 e0 e1 e2 e3 e4 f0 28 2a 31 64 e5 e6";

// Only the product id varies. The path and serial set here come back in the identity check of
// LaptopIdentityAndProductId.
FakeHid::VirtualDevice Node(uint16_t pid)
{
    return HidRecord("/dev/hidraw4", 0x1038, pid, 0, 0xFF00, 0x0001, L"KB01");
}

// LED i is red i, green 0x22, blue 0x33.
void Paint(RGBController& d)
{
    for(uint32_t i = 0; i < d.leds.size(); i++)
    {
        // Red equals the LED index, so a wrong order shows up in the frame: LED 101 must appear as
        // 65 22 33.
        d.SetColor(i, ToRGBColor(i, 0x22, 0x33));
    }
}

std::string Hex2(unsigned v)
{
    char s[4];
    // The mask keeps the output at two digits, which with the terminator fits the buffer for any
    // v.
    std::snprintf(s, sizeof(s), "%02x", v & 0xFF);
    return s;
}

// The 4-byte slots of a keyboard or logo-last lightbar frame, painted as
// Paint does, then "ff" slots up to 130.
std::string Slots(const std::vector<std::string>& codes)
{
    std::string out;
    // 130 slots of 4 bytes and the 5 header bytes put in front by the callers make up the 525
    // bytes of the report.
    for(size_t i = 0; i < 130; i++)
    {
        out += " " + (i < codes.size() ? codes[i] + " " + Hex2(i) + " 22 33" : std::string("ff 00 00 00"));
    }
    return out;
}

// One 12-byte entry of a chunked lightbar frame.
std::string Entry(unsigned led, unsigned code)
{
    // The LED's red, 0x22 and 0x33 fill bytes 0 to 2, and the code is the last of the 12 bytes.
    // LED 4 with code 4 gives "04 22 33", six zero bytes, then "01 00 04".
    return " " + Hex2(led) + " 22 33 00 00 00 00 00 00 01 00 " + Hex2(code);
}

std::string Chunk(unsigned first, unsigned count)
{
    // The fourth header byte is the number of entries, so a chunk of 30 has 1e there. Code and red
    // are both the LED index, which goes on counting across chunks: the second one starts at 30,
    // not at 0.
    std::string out = "feature 00 0e 00 " + Hex2(count) + " 00";
    for(unsigned j = 0; j < count; j++)
    {
        out += Entry(first + j, first + j);
    }
    return TrimTrailingZeroBytes(out + " /525");
}

std::vector<std::string> Split(const std::string& hex)
{
    std::vector<std::string> out;
    // Each step of 3 skips two digits and a space. The bound also accepts a last code with no
    // space after it, so KEY_CODES gives exactly one entry per key.
    for(size_t at = 0; at + 2 <= hex.size(); at += 3)
    {
        out.push_back(hex.substr(at, 2));
    }
    return out;
}

// Codes for a lightbar whose slot codes equal the LED index: a count of 53 gives "00" to "34".
std::vector<std::string> Counting(unsigned count)
{
    std::vector<std::string> out;
    for(unsigned i = 0; i < count; i++)
    {
        out.push_back(Hex2(i));
    }
    return out;
}

// Expected after the last chunk, and also when there were no LEDs to send.
const std::string COMMIT = "output 00 0d 00 02 /65";

class MSILaptopTest : public HIDFamilyDetectionTest<&DetectMSILaptopControllers>
{
protected:
    // Has to run before Detect or RunPass, because the detector's result depends on these two
    // strings.
    void Laptop(const std::string& manufacturer, const std::string& model)
    {
        sysfs.SetDmi("board_vendor", manufacturer);
        sysfs.SetDmi("product_name", model);
    }

    std::unique_ptr<RGBController> Detect(uint16_t pid, bool open_fails = false)
    {
        // The record is kept in the fixture so that Frames can look up the traffic by its path.
        // The registered name stays the same for each product id, so a lightbar detected this way
        // is called a keyboard too.
        return DetectOnFake(DetectMSILaptopControllers, node = Node(pid), "MSI Laptop Keyboard", open_fails);
    }

    FakeSysfs              sysfs;
    FakeHid::VirtualDevice node;
};
}

TEST_F(MSILaptopTest, RegistrationsOnAListedLaptop)
{
    const HIDRegistration rows[] = {
        {"MSI GE68HX Keyboard", 0x1038, 0x113A, 0},
        {"MSI GE68HX Lightbar", 0x1038, 0x114B, 0},
        {"MSI Laptop Lightbar", 0x1038, 0x1161, 0},
        {"MSI Laptop Keyboard", 0x1038, 0x1122, 0},
    };
    // A fatal failure inside the helper would not end this test by itself; without the wrapper the
    // pass would go on with rows already known to be wrong.
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));
    const std::vector<std::string> names = AddHIDDevicesFor(rows, 20);
    Laptop(MSI, GE68HX);
    RunPass();
    std::vector<std::string> found = ControllerNames();
    // The comparison is about which controllers exist, so the order in which the pass added them
    // is taken out.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, names);
}

// Both DMI strings must match a listed row exactly: a trailing space, a change of case or a mere
// prefix leaves the laptop undetected. The product id must be listed as well, and a failed open
// gives no controller.
TEST_F(MSILaptopTest, LaptopIdentityAndProductId)
{
    struct Case
    {
        const char* what;
        std::string manufacturer;
        std::string model;
        uint16_t    pid;
        bool        open_fails;
        bool        found;
    } cases[] = {
        {"first row", MSI, "Raider A18 HX A9WJG", KEYBOARD, false, true},
        {"second row", MSI, "Raider A18 HX A7VHG", KEYBOARD, false, true},
        {"third row", MSI, "Raider 18 HX AI A2XWIG", KEYBOARD, false, true},
        {"fourth row", MSI, GE68HX, 0x113A, false, true},
        {"model with a trailing space", MSI, "Raider GE68HX 13VF ", KEYBOARD, false, false},
        {"manufacturer with a trailing space", std::string(MSI) + " ", GE68HX, KEYBOARD, false, false},
        {"model in another case", MSI, "raider GE68HX 13VF", KEYBOARD, false, false},
        {"model prefix", MSI, "Raider GE68HX", KEYBOARD, false, false},
        {"another maker", "ASUSTeK COMPUTER INC.", GE68HX, KEYBOARD, false, false},
        {"unlisted product id", MSI, GE68HX, 0x1160, false, false},
        {"open fails", MSI, GE68HX, KEYBOARD, true, false},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Laptop(c.manufacturer, c.model);
        std::unique_ptr<RGBController> d = Detect(c.pid, c.open_fails);
        ASSERT_EQ(d != nullptr, c.found);
        if(d)
        {
            // The description is joined from the two DMI strings, while the vendor stays
            // "SteelSeries" whatever the board vendor says.
            ExpectIdentity(*d, {"MSI Laptop Keyboard", "SteelSeries", c.manufacturer + " " + c.model + " RGB Device", "",
                                "KB01", "HID: /dev/hidraw4", DEVICE_TYPE_KEYBOARD});
        }
    }
    FakeHid::Reset();
}

// Checks type, zones, LED names and the single Direct mode for each kind of device. The kind
// depends on the model as well as the product id: 0x1161 has 3 lightbar LEDs on the A18 and 52 on
// the GE68HX.
TEST_F(MSILaptopTest, ZonesByKind)
{
    std::vector<std::string> keys;
    for(char c = 'A'; c <= 'Z'; c++)
    {
        keys.push_back(std::string("Key: ") + c);
    }
    for(const char* n : {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "Escape", "Tab", "Space", "-", "=", "[", "]",
                         ";", "'", "`", ",", ".", "/", "Caps Lock", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8",
                         "F9", "F10", "F11", "F12", "Print Screen", "Scroll Lock", "Insert"})
    {
        keys.push_back(std::string("Key: ") + n);
    }
    // Pushed on its own because this name has no "Key: " prefix. It is LED 65, after 26 letters
    // and the 39 names above.
    keys.push_back("Home/Page Up");
    for(const char* n : {"Delete", "Page Down", "Right Arrow", "Left Arrow", "Down Arrow", "Up Arrow", "Num Lock",
                         "Number Pad /", "Number Pad *", "Number Pad -", "Number Pad +", "Number Pad Enter",
                         "Number Pad 1", "Number Pad 2", "Number Pad 3", "Number Pad 4", "Number Pad 5",
                         "Number Pad 6", "Number Pad 7", "Number Pad 8", "Number Pad 9", "Number Pad 0",
                         "Number Pad .", "Power", "Left Control", "Left Shift", "Left Alt", "Left Windows",
                         "Right Windows", "Right Fn", "Enter", "Backspace", "\\", "\\ (ISO)", "Right Shift",
                         "Right Alt"})
    {
        keys.push_back(std::string("Key: ") + n);
    }
    const std::vector<std::string> list_a = {"Lightbar 1", "Lightbar 2", "Lightbar 3", "Logo"};
    // Used for both lightbars with 53 LEDs. The logo is LED 0 in this list, whichever of the two
    // zones comes first in the zone table.
    std::vector<std::string>       list_b = {"Logo"};
    for(const std::string& n : NumberedLEDNames({{"Lightbar", 52}}, " "))
    {
        list_b.push_back(n);
    }
    struct Case
    {
        const char*                     model;
        uint16_t                        pid;
        device_type                     type;
        std::vector<ZoneRow>            zones;
        const std::vector<std::string>& names;
    } cases[] = {
        {A18, KEYBOARD, DEVICE_TYPE_KEYBOARD, {{"Keyboard", ZONE_TYPE_MATRIX, 102, 102, 102, 0}}, keys},
        {A18, LIGHTBAR, DEVICE_TYPE_LEDSTRIP,
         {{"Lightbar", ZONE_TYPE_LINEAR, 3, 3, 3, 0}, {"Logo", ZONE_TYPE_SINGLE, 1, 1, 1, 0}}, list_a},
        {GE68HX, LIGHTBAR, DEVICE_TYPE_LEDSTRIP,
         {{"Lightbar", ZONE_TYPE_LINEAR, 52, 52, 52, 0}, {"Logo", ZONE_TYPE_SINGLE, 1, 1, 1, 0}}, list_b},
        {GE68HX, CHUNKED, DEVICE_TYPE_LEDSTRIP,
         {{"Logo", ZONE_TYPE_SINGLE, 1, 1, 1, 0}, {"Lightbar", ZONE_TYPE_LINEAR, 52, 52, 52, 0}}, list_b},
    };
    // Catches a key dropped from or doubled in the lists above before it shows up as a long run of
    // shifted names.
    ASSERT_EQ(keys.size(), 102u);
    for(const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.model) + " " + std::to_string(c.pid));
        Laptop(MSI, c.model);
        std::unique_ptr<RGBController> d = Detect(c.pid);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->type, c.type);
        ExpectZoneRows(d->zones, c.zones);
        ExpectLEDNames(d->leds, c.names);
        ASSERT_EQ(d->modes.size(), 1u);
        EXPECT_EQ(d->modes[0].name, "Direct");
        EXPECT_EQ(d->modes[0].value, 0);
        EXPECT_EQ(d->modes[0].flags, MODE_FLAG_HAS_PER_LED_COLOR);
    }
    FakeHid::Reset();
}

// Key 99 (\ (ISO)) has no cell.
TEST_F(MSILaptopTest, KeyGrid)
{
    Laptop(MSI, GE68HX);
    std::unique_ptr<RGBController> d = Detect(KEYBOARD);
    ASSERT_NE(d, nullptr);
    // Each number is an LED index and each dot a cell without a key. The top left cell holds 36,
    // Escape, and the last cell of that row holds 89, Power.
    const char* const rows[] = {
        "36 . 50 51 52 53 . 54 55 56 57 . 58 59 60 61 62 63 . . . . 89",
        "45 26 27 28 29 30 31 32 33 34 35 39 40 97 . 64 65 . 72 73 74 75 .",
        "37 16 22 4 17 19 24 20 8 14 15 41 42 98 . 66 67 . 84 85 86 76 .",
        "49 0 18 3 5 6 7 9 10 11 43 44 96 . . . . . 81 82 83 . .",
        "91 25 23 2 21 1 13 12 46 47 48 100 . . . . 71 . 78 79 80 77 .",
        "90 93 92 . . . 38 . . . 101 94 95 . 69 70 68 . 87 . 88 . .",
    };
    ExpectMatrixRows(d->zones[0].matrix_map, rows, 23);
    FakeHid::Reset();
}

// Whole-device, zone and single-LED updates each send the complete frame, as does selecting
// Direct. The second lightbar case updates just LED 0 and still expects all 53 slots.
TEST_F(MSILaptopTest, Frames)
{
    struct Case
    {
        const char*                         what;
        const char*                         model;
        uint16_t                            pid;
        std::function<void(RGBController&)> act;
        std::vector<std::string>            traffic;
    } cases[] = {
        {"keyboard LED update", A18, KEYBOARD, [](RGBController& d) { d.UpdateLEDs(); },
         {TrimTrailingZeroBytes("feature 00 0c 00 66 00" + Slots(Split(KEY_CODES)) + " /525")}},
        {"keyboard Direct mode writes the frame", A18, KEYBOARD, SelectNamedMode("Direct"),
         {TrimTrailingZeroBytes("feature 00 0c 00 66 00" + Slots(Split(KEY_CODES)) + " /525")}},
        {"logo-last lightbar", A18, LIGHTBAR, [](RGBController& d) { d.UpdateZoneLEDs(1); },
         {TrimTrailingZeroBytes("feature 00 0c 00 06 00" + Slots({"00", "01", "02", "03"}) + " /525")}},
        {"logo-last lightbar of list B", GE68HX, LIGHTBAR, [](RGBController& d) { d.UpdateSingleLED(0); },
         {TrimTrailingZeroBytes("feature 00 0c 00 06 00" + Slots(Counting(53)) + " /525")}},
        {"chunked lightbar: 30, 23, commit", GE68HX, CHUNKED, [](RGBController& d) { d.UpdateLEDs(); },
         {Chunk(0, 30), Chunk(30, 23), COMMIT}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Laptop(MSI, c.model);
        std::unique_ptr<RGBController> d = Detect(c.pid);
        ASSERT_NE(d, nullptr);
        Paint(*d);
        // Drops whatever was recorded up to here, so the comparison sees just the reports caused
        // by the action.
        FakeHid::ClearReports();
        c.act(*d);
        // The traffic may be read only once the controller has finished its pending update.
        ASSERT_TRUE(WaitForDeviceIdle(*d));
        EXPECT_EQ(HidTraffic(node.path), c.traffic);
    }
    FakeHid::Reset();
}

// Drives the controller directly with more LEDs than colours. LEDs beyond the last colour are left
// out: three LEDs and two colours give two slots or entries. The slot report keeps 66 as its count
// byte all the same, while the chunked one counts the two entries it holds.
TEST_F(MSILaptopTest, FramesCarryOnlyLEDsWithColours)
{
    led a;
    a.value = 0x104;    // only the low byte is the code
    led b;
    b.value = 0x05;
    const std::vector<led> three = {a, b, b};
    const std::vector<rgb_color> two = {ToRGBColor(0, 0x22, 0x33), ToRGBColor(1, 0x22, 0x33)};
    struct Case
    {
        int                      kind;
        std::vector<led>         leds;
        std::vector<std::string> traffic;
    } cases[] = {
        {0, three, {TrimTrailingZeroBytes("feature 00 0c 00 66 00" + Slots({"04", "05"}) + " /525")}},
        {2, three, {TrimTrailingZeroBytes("feature 00 0e 00 02 00" + Entry(0, 4) + Entry(1, 5) + " /525"), COMMIT}},
        {2, {}, {COMMIT}},
    };
    const FakeHid::VirtualDevice dev = Node(KEYBOARD);
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        FakeHid::Reset();
        FakeHid::AddDevice(dev);
        // The kind is passed in, so the keyboard's product id in the record serves for both report
        // formats.
        MSILaptopController controller(hid_open_path(dev.path.c_str()), dev.path.c_str(), "x", c.kind);
        controller.SetLEDs(c.leds, two);
        EXPECT_EQ(HidTraffic(dev.path), c.traffic);
    }
    FakeHid::Reset();
}
