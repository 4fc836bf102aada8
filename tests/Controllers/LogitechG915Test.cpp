/*
 * Checks the wired and receiver drivers of one keyboard family on a fake HID node: identity,
 * modes, key layout, reports, read timeouts and the name probe that decides which devices behind
 * the second receiver get a controller. The full-size and TKL models share one LED order, with the
 * TKL stopping after 95 keys, so the expected key list is derived once and cut short. Key updates
 * send differences from the last frame and end in a commit, while the effect modes send zone
 * reports without one. Wired and receiver reports share a layout and differ in their device byte
 * and feature indexes.
 */
#include "HIDFamilyTraffic.h"
#include "IdentityRow.h"
#include "LogRecorder.h"
#include "LogitechKeyTable.h"
#include "MatrixRows.h"
#include "ModeRows.h"
#include "ZoneRows.h"

#include "Controllers/LogitechController/LogitechG915Controller/LogitechG915ControllerDetect.h"
#include "LogManager.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
constexpr uint16_t LOGITECH = 0x046D;
// Marks a matrix cell with no LED behind it; the layout test skips these cells before it checks
// the rest.
constexpr uint32_t EMPTY    = 0xFFFFFFFF;

const FakeHid::VirtualDevice WIRED    = HidRecord("/dev/hidraw70", LOGITECH, 0xC33E, 2, 0xFF00, 0x0002, L"G915SN");
const FakeHid::VirtualDevice RECEIVER = HidRecord("/dev/hidraw71", LOGITECH, 0xC541, 2, 0xFF00, 0x0002);
const FakeHid::VirtualDevice RECEIVER2 = HidRecord("/dev/hidraw72", LOGITECH, 0xC547, 2, 0xFF00, 0x0002);
const char* const WIRED_NAME     = "Logitech G915 Wireless RGB Mechanical Gaming Keyboard (Wired)";
const char* const RECEIVER_NAME  = "Logitech G915 Wireless RGB Mechanical Gaming Keyboard";
const char* const RECEIVER2_NAME = "Logitech G915 Wireless RGB Mechanical Gaming Keyboard (Receiver 2)";

// LEDs first..first+count-1 in one colour.
void Paint(RGBController& d, uint32_t first, uint32_t count, rgb_color color)
{
    // The end is exclusive: Paint(d, 3, 3, RED) sets LEDs 3, 4 and 5. It only sets colours, so the
    // caller still has to request an update.
    for(uint32_t i = first; i < first + count; i++)
    {
        d.SetColor(i, color);
    }
}

std::function<void(RGBController&)> PaintAndUpdate(uint32_t first, uint32_t count, rgb_color color)
{
    // Copies its arguments, since the table runs the function after PaintAndUpdate has returned.
    return [=](RGBController& d) {
        Paint(d, first, count, color);
        d.UpdateLEDs();
    };
}

const rgb_color RED = ToRGBColor(0xFF, 0x00, 0x00);
const rgb_color C   = ToRGBColor(0x11, 0x22, 0x33);

// The receiver's answer to the name request.
std::vector<uint8_t> NameAnswer(const std::string& device_name)
{
    // Zero filled, so a name shorter than the 16 bytes after the header ends in a zero. "G915
    // LIGHTSPEED", at 15 characters, still has one.
    std::vector<uint8_t> answer(20, 0);
    answer[0] = 0x11;
    answer[1] = 0x01;
    answer[2] = 0x03;
    answer[3] = 0x1E;
    for(size_t i = 0; i < device_name.size() && 4 + i < answer.size(); i++)
    {
        answer[4 + i] = static_cast<uint8_t>(device_name[i]);
    }
    return answer;
}

// The G915's key order: the G815's first 79 keys, then the rest regrouped,
// with the lighting key named after brightness.
std::vector<std::pair<std::string, uint32_t>> G915KeyTable()
{
    const std::vector<std::pair<std::string, uint32_t>> g815 = LogitechG815KeyTable();
    std::vector<std::pair<std::string, uint32_t>>       keys(g815.begin(), g815.begin() + 79);
    // The last index is inclusive, hence the + 1: take(96, 97) adds two keys, which become LEDs 79
    // and 80. The calls run in LED order, so moving one renumbers the keys after it.
    auto take = [&](size_t first, size_t last) {
        keys.insert(keys.end(), g815.begin() + first, g815.begin() + last + 1);
    };
    take(96, 97);     // ISO backslash, Menu
    take(98, 105);    // modifiers
    take(106, 110);   // media keys, Logo
    // Takes the place of entry 111 of the G815 table, which is not copied, and becomes LED 94. The
    // low byte 0x99 is the key code seen in the reports.
    keys.emplace_back("Key: Brightness", 64 * 256 + 0x99);
    // The TKL uses just the 95 entries added so far, so keys it lacks have to come after this
    // point. The 17 number pad keys become LEDs 95 to 111, which puts the G keys at 112 to 116,
    // the same as on the G815.
    take(79, 95);     // number pad
    take(112, 116);   // G keys
    return keys;
}

// Same shape as the G815 grid, with the indexes of G915KeyTable: the cell that holds 110 there
// holds 93 here. There are seven rows of 27 cells, with a dot for no LED.
const char* const FULL_GRID[] = {
    "93 . . . . . . . . . 94 . . . . . . . . . . . . . . . .",
    ". . 37 . 54 55 56 57 . 58 59 60 61 . 62 63 64 65 . 66 67 68 . 89 90 91 92",
    "112 . 49 26 27 28 29 30 31 32 33 34 35 . 41 42 38 . . 69 70 71 . 95 96 97 98",
    "113 . 39 . 16 22 4 17 . 19 24 20 8 14 15 43 44 45 . 72 73 74 . 107 108 109 99",
    "114 . 53 . 0 18 3 5 . 6 7 9 10 11 47 48 46 36 . . . . . 104 105 106 .",
    "115 . 82 79 25 23 2 21 . 1 . 13 12 50 51 52 86 . . . 78 . . 101 102 103 100",
    "116 . 81 84 83 . . . . 40 . . . . 87 88 80 85 . 76 77 75 . 110 . 111 .",
};

// Seven rows of 20 cells, without the G key column and the number pad, so the highest index is 94.
const char* const TKL_GRID[] = {
    "93 . . . . 94 . . . . . . 89 90 91 92 . . . .",
    "37 . 54 55 56 57 . 58 59 60 61 . 62 63 64 65 . 66 67 68",
    "49 26 27 28 29 30 31 32 33 34 35 . 41 42 38 . . 69 70 71",
    "39 . 16 22 4 17 . 19 24 20 8 14 15 43 44 45 . 72 73 74",
    "53 . 0 18 3 5 . 6 7 9 10 11 47 48 46 36 . . . .",
    "82 79 25 23 2 21 . 1 . 13 12 50 51 52 86 . . . 78 .",
    "81 84 83 . . . . 40 . . . . 87 88 80 85 . 76 77 75",
};

// The leading bytes of the request that the queued answers are tied to; the report itself is 7
// bytes long.
const std::vector<uint8_t> NAME_REQUEST = {0x10, 0x01, 0x03, 0x1E};
}

TEST(LogitechG915Test, IdentityModesAndLayoutOfEachRegistration)
{
    const struct Case
    {
        DetectedControllers (*detect)(hid_device_info*, const std::string&);
        uint16_t    pid;
        const char* name;
        const char* description;
        uint32_t    leds, columns;
        bool        tkl;
    } cases[] = {
        {DetectLogitechG915WiredControllers, 0xC33E, WIRED_NAME, "Logitech G915 Keyboard Device", 117, 27, false},
        {DetectLogitechG915WiredControllers, 0xC343,
         "Logitech G915TKL Wireless RGB Mechanical Gaming Keyboard (Wired)", "Logitech G915TKL Keyboard Device", 95,
         20, true},
        {DetectLogitechG915ReceiverControllers, 0xC541, RECEIVER_NAME, "Logitech G915 Keyboard Device", 117, 27, false},
        {DetectLogitechG915ReceiverControllers, 0xC545, "Logitech G915TKL Wireless RGB Mechanical Gaming Keyboard",
         "Logitech G915TKL Keyboard Device", 95, 20, true},
    };
    // The registrations share this list. Direct is entry 0 although its value is 0xFF, and tests
    // select by position. The last three numbers are the minimum, maximum and default speed;
    // Reactive (Ripple) goes down to 2 where the other effects with a speed stop at 10.
    const ModeRow modes[] = {
        {"Direct", 0xFF, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Static", 1, 0x40, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 0, 0},
        {"Off", 0, 0, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Breathing", 2, 0x51, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 200, 10, 50},
        {"Spectrum Cycle", 3, 0x11, 0, 0, 0, MODE_COLORS_NONE, 0, 200, 10, 50},
        {"Rainbow Wave", 4, 0x11, 0, 0, 0, MODE_COLORS_NONE, MODE_DIRECTION_VERTICAL, 200, 10, 50},
        {"Reactive (Ripple)", 5, 0x41, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 200, 2, 20},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const FakeHid::VirtualDevice device = HidRecord("/dev/hidraw73", LOGITECH, c.pid, 2, 0xFF00, 0x0002, L"SN");
        std::unique_ptr<RGBController> dev  = DetectOnFake(c.detect, device, c.name);
        ASSERT_NE(dev, nullptr);
        ExpectIdentity(*dev, {c.name, "Logitech", c.description, "", "SN", "HID: /dev/hidraw73",
                              DEVICE_TYPE_KEYBOARD});
        ExpectModeRows(dev->modes, modes);
        for(const mode& m : dev->modes)
        {
            // Brightness follows the flag: with it the range is 1 to 100 and the default 100,
            // without it all three stay 0. Breathing, Spectrum Cycle and Rainbow Wave have the
            // flag, 0x10 in their rows, but Reactive (Ripple) does not.
            const bool has_brightness = m.flags & MODE_FLAG_HAS_BRIGHTNESS;
            EXPECT_EQ(m.brightness_min, has_brightness ? 1u : 0u) << m.name;
            EXPECT_EQ(m.brightness_max, has_brightness ? 100u : 0u) << m.name;
            EXPECT_EQ(m.brightness, has_brightness ? 100u : 0u) << m.name;
        }
        EXPECT_EQ(dev->GetActiveMode(), 0);

        const ZoneRow zones[] = {{"Keyboard", ZONE_TYPE_MATRIX, c.leds, c.leds, c.leds, 0}};
        ExpectZoneRows(dev->zones, zones);
        ASSERT_EQ(dev->leds.size(), c.leds);
        const matrix_map& grid = dev->zones[0].matrix_map;
        EXPECT_EQ(grid.height, 7u);
        ASSERT_EQ(grid.width, c.columns);
        // Every LED sits in exactly one cell.
        std::vector<uint32_t> cells;
        for(uint32_t cell : grid.map)
        {
            if(cell != EMPTY)
            {
                cells.push_back(cell);
            }
        }
        std::sort(cells.begin(), cells.end());
        // The sorted cells must equal 0 to leds - 1, so a missing, repeated or out-of-range index
        // makes the two lists differ. For the TKL that is 0 to 94.
        std::vector<uint32_t> all(c.leds);
        for(uint32_t i = 0; i < c.leds; i++)
        {
            all[i] = i;
        }
        EXPECT_EQ(cells, all);
        std::vector<std::pair<std::string, uint32_t>> got;
        for(const led& l : dev->leds)
        {
            got.emplace_back(l.name, l.value);
        }
        std::vector<std::pair<std::string, uint32_t>> keys = G915KeyTable();
        keys.resize(c.leds);    // the TKL takes the first 95
        EXPECT_EQ(got, keys);
        if(c.tkl)
        {
            ExpectMatrixRows(grid, TKL_GRID, 20);
        }
        else
        {
            ExpectMatrixRows(grid, FULL_GRID, 27);
        }
    }
    FakeHid::Reset();
}

// Effect modes send three setup reports, then zone 1, then zone 0, and no commit. Direct takes
// zone 0 first and ends with a key report and a commit. The two zones can run different effects:
// Breathing puts effect 02 in zone 1 and 03 in zone 0, while Spectrum Cycle swaps them.
TEST(LogitechG915Test, WiredTraffic)
{
    // Five or more keys of one colour make a group of up to 13, as on the G815, but the remainder
    // differs: 14 keys give a group and a quad with one key, and 17 give a group and a full quad.
    // A null action leaves only the traffic of construction to compare.
    const TrafficCase cases[] = {
        {"nothing is sent at construction", nullptr, {}},
        {"no key changed: nothing is sent", [](RGBController& d) { d.UpdateLEDs(); }, {}},
        {"two red keys share one quad, ended by the marker",
         PaintAndUpdate(0, 2, RED),
         {"output 11 ff 0a 1f 01 ff 00 00 02 ff 00 00 ff /20", "output 11 ff 0a 7f /20"}},
        {"five keys of one colour are one group",
         PaintAndUpdate(0, 5, C),
         {"output 11 ff 0a 6f 11 22 33 01 02 03 04 05 ff /20", "output 11 ff 0a 7f /20"}},
        {"fourteen keys: a full group, then the last key in a quad",
         PaintAndUpdate(0, 14, C),
         {"output 11 ff 0a 6f 11 22 33 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d /20",
          "output 11 ff 0a 1f 0e 11 22 33 ff /20", "output 11 ff 0a 7f /20"}},
        {"seventeen keys: a full group, then a full quad without marker",
         PaintAndUpdate(0, 17, C),
         {"output 11 ff 0a 6f 11 22 33 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d /20",
          "output 11 ff 0a 1f 0e 11 22 33 0f 11 22 33 10 11 22 33 11 11 22 33 /20", "output 11 ff 0a 7f /20"}},
        {"three and three keys: quads across colours, lower colour value first",
         [](RGBController& d) {
             // Blue 1 compares higher than full red, 0x010000 against 0x0000FF, because blue is
             // the high byte of the colour value. So codes 04 to 06 go first, 01 fills the quad,
             // and 02 and 03 follow in the next.
             Paint(d, 0, 3, ToRGBColor(0x00, 0x00, 0x01));
             Paint(d, 3, 3, RED);
             d.UpdateLEDs();
         },
         {"output 11 ff 0a 1f 04 ff 00 00 05 ff 00 00 06 ff 00 00 01 00 00 01 /20",
          "output 11 ff 0a 1f 02 00 00 01 03 00 00 01 ff /20", "output 11 ff 0a 7f /20"}},
        {"wire codes of the modifier, logo, brightness, media and G keys",
         [](RGBController& d) {
             for(uint32_t led : {81u, 89u, 93u, 94u, 112u})
             {
                 // Five keys of one colour are enough for a group, so a single report shows the
                 // codes in LED order: 81 is 68, 89 is 9e, 93 is d2, 94 is 99 and 112 is b4.
                 d.SetColor(led, C);
             }
             d.UpdateLEDs();
         },
         {"output 11 ff 0a 6f 11 22 33 68 9e d2 99 b4 ff /20", "output 11 ff 0a 7f /20"}},
        {"only the keys changed since the last frame are sent",
         [](RGBController& d) {
             Paint(d, 0, 2, RED);
             d.UpdateLEDs();
             // The first frame has to be out before the next change; otherwise both could merge
             // into one difference and the expected four reports would not appear.
             ASSERT_TRUE(WaitForDeviceIdle(d));
             d.SetColor(1, C);
             d.UpdateSingleLED(1);
         },
         {"output 11 ff 0a 1f 01 ff 00 00 02 ff 00 00 ff /20", "output 11 ff 0a 7f /20",
          "output 11 ff 0a 1f 02 11 22 33 ff /20", "output 11 ff 0a 7f /20"}},
        {"Direct: the setup reports, the start key and the commit",
         [](RGBController& d) { SelectMode(d, 0); },
         {"output 11 ff 0e 3e /20", "output 11 ff 0e 1e /20",
          "output 11 ff 09 1e 00 00 00 00 00 00 00 00 00 00 00 00 01 /20",
          "output 11 ff 09 1e 01 00 00 00 00 00 00 00 00 00 00 00 01 /20", "output 11 ff 0a 1f 29 /20",
          "output 11 ff 0a 7f /20"}},
        {"Static: its colour in both zones",
         SelectNamedMode("Static", [](mode& m) { m.colors[0] = C; }),
         {"output 11 ff 09 5e 01 03 07 /20", "output 11 ff 0e 3e /20", "output 11 ff 0e 1e /20",
          "output 11 ff 09 1e 01 01 11 22 33 02 00 00 00 00 00 00 01 /20",
          "output 11 ff 09 1e 00 01 11 22 33 02 00 00 00 00 00 00 01 /20"}},
        {"Off",
         SelectNamedMode("Off"),
         {"output 11 ff 09 5e 01 03 07 /20", "output 11 ff 0e 3e /20", "output 11 ff 0e 1e /20",
          "output 11 ff 09 1e 01 00 00 00 00 00 00 00 00 00 00 00 01 /20",
          "output 11 ff 09 1e 00 00 00 00 00 00 00 00 00 00 00 00 01 /20"}},
        {"Breathing at speed 50: breathing in zone 1, colour cycle in zone 0",
         SelectNamedMode("Breathing", [](mode& m) { m.colors[0] = C; }),
         {"output 11 ff 09 5e 01 03 07 /20", "output 11 ff 0e 3e /20", "output 11 ff 0e 1e /20",
          "output 11 ff 09 1e 01 02 11 22 33 13 88 00 64 00 00 00 01 /20",
          "output 11 ff 09 1e 00 03 11 22 33 13 88 00 64 00 00 00 01 /20"}},
        {"Spectrum Cycle at speed 200 and brightness 40: zone 0 breathes",
         SelectNamedMode("Spectrum Cycle",
                         [](mode& m) {
                             // 200 times 100 is 20000, or 4e 20. Brightness 40 is 28 in hex, in
                             // the byte that reads 64 at the default of 100.
                             m.speed      = 200;
                             m.brightness = 40;
                         }),
         {"output 11 ff 09 5e 01 03 07 /20", "output 11 ff 0e 3e /20", "output 11 ff 0e 1e /20",
          "output 11 ff 09 1e 01 03 00 00 00 00 00 4e 20 28 00 00 01 /20",
          "output 11 ff 09 1e 00 02 00 00 00 00 00 4e 20 28 00 00 01 /20"}},
        {"Rainbow Wave at speed 10: the wave in zone 1, breathing in zone 0",
         SelectNamedMode("Rainbow Wave", [](mode& m) { m.speed = 10; }),
         {"output 11 ff 09 5e 01 03 07 /20", "output 11 ff 0e 3e /20", "output 11 ff 0e 1e /20",
          "output 11 ff 09 1e 01 04 00 00 00 00 00 00 e8 01 64 03 01 /20",
          "output 11 ff 09 1e 00 02 00 00 00 00 00 03 e8 64 00 00 01 /20"}},
        {"Reactive (Ripple): the unscaled speed in zone 1, static colour in zone 0",
         SelectNamedMode("Reactive (Ripple)", [](mode& m) { m.colors[0] = C; }),
         {"output 11 ff 09 5e 01 03 07 /20", "output 11 ff 0e 3e /20", "output 11 ff 0e 1e /20",
          "output 11 ff 09 1e 01 05 11 22 33 00 00 14 00 00 00 00 01 /20",
          "output 11 ff 09 1e 00 01 11 22 33 02 00 00 00 00 00 00 01 /20"}},
    };
    // The last two cases depart from the usual period field. Rainbow Wave at speed 10 splits 03
    // e8: e8 comes first, then 01 and the brightness 64, then 03. Reactive (Ripple) sends its
    // default 20 as a plain 14, without the factor of 100.
    ExpectTrafficTable(DetectLogitechG915WiredControllers, WIRED, WIRED_NAME, cases);
}

// The same reports as over the wire with other addressing: device byte 01 for ff, and feature
// indexes one higher, 0a for 09, 0b for 0a and 0f for 0e. Take care when changing an index, as 0a
// means zone effects here and key frames on the wired model.
TEST(LogitechG915Test, ReceiverTrafficCarriesItsDeviceAndFeatureIndexes)
{
    const TrafficCase cases[] = {
        {"Direct",
         [](RGBController& d) { SelectMode(d, 0); },
         {"output 11 01 0f 3e /20", "output 11 01 0f 1e /20",
          "output 11 01 0a 1e 00 00 00 00 00 00 00 00 00 00 00 00 01 /20",
          "output 11 01 0a 1e 01 00 00 00 00 00 00 00 00 00 00 00 01 /20", "output 11 01 0b 1f 29 /20",
          "output 11 01 0b 7f /20"}},
        {"a key update", PaintAndUpdate(0, 2, RED),
         {"output 11 01 0b 1f 01 ff 00 00 02 ff 00 00 ff /20", "output 11 01 0b 7f /20"}},
        {"a group", PaintAndUpdate(0, 5, C),
         {"output 11 01 0b 6f 11 22 33 01 02 03 04 05 ff /20", "output 11 01 0b 7f /20"}},
        {"Static",
         SelectNamedMode("Static", [](mode& m) { m.colors[0] = C; }),
         {"output 11 01 0a 5e 01 03 07 /20", "output 11 01 0f 3e /20", "output 11 01 0f 1e /20",
          "output 11 01 0a 1e 01 01 11 22 33 02 00 00 00 00 00 00 01 /20",
          "output 11 01 0a 1e 00 01 11 22 33 02 00 00 00 00 00 00 01 /20"}},
    };
    ExpectTrafficTable(DetectLogitechG915ReceiverControllers, RECEIVER, RECEIVER_NAME, cases);
}

TEST(LogitechG915Test, EveryAnswerWaitIsBounded)
{
    std::unique_ptr<RGBController> dev = DetectOnFake(DetectLogitechG915WiredControllers, WIRED, WIRED_NAME);
    ASSERT_NE(dev, nullptr);
    SelectMode(*dev, 0);
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    const std::vector<int> direct = ReadTimeouts(WIRED.path);
    // The four setup reports wait up to 1000 ms, the start key and the commit 300. On the G815 the
    // single key waits 1000 instead.
    EXPECT_EQ(direct, (std::vector<int>{1000, 1000, 1000, 1000, 300, 300}));
    dev.reset();
    FakeHid::Reset();
}

TEST(LogitechG915Test, TklEndsAtItsBrightnessKey)
{
    // The TKL's logo and brightness key are its last two LEDs.
    const FakeHid::VirtualDevice tkl = HidRecord("/dev/hidraw74", LOGITECH, 0xC343, 2, 0xFF00, 0x0002);
    std::unique_ptr<RGBController> dev = DetectOnFake(DetectLogitechG915WiredControllers, tkl, "TKL");
    ASSERT_NE(dev, nullptr);
    ASSERT_EQ(dev->colors.size(), 95u);
    FakeHid::ClearReports();
    Paint(*dev, 93, 2, RED);
    dev->UpdateLEDs();
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    EXPECT_EQ(HidTraffic(tkl.path),
              (std::vector<std::string>{"output 11 ff 0a 1f d2 ff 00 00 99 ff 00 00 ff /20", "output 11 ff 0a 7f /20"}));
    dev.reset();
    FakeHid::Reset();
}

TEST(LogitechG915Test, Receiver2PicksTheDriverByTheDeviceName)
{
    // The answers are tied to the name request, and log is text expected in a debug message. The
    // leds count matters only when a controller is built.
    const struct Case
    {
        const char* what;
        std::vector<std::vector<uint8_t>> answers;    // read after the name request, in order
        bool        built;
        uint32_t    leds;
        const char* log;
    } cases[] = {
        {"a G915 X is left to the HID++ 2.0 detector, though its name also holds G915 TKL",
         {NameAnswer("G915 X TKL... G915 TKL")}, false, 0, "G915 X -> unified controller, skipping legacy"},
        {"a G915 TKL", {NameAnswer("G915 TKL")}, true, 95, "probe returned name=\"G915 TKL\""},
        {"a G915", {NameAnswer("G915 LIGHTSPEED")}, true, 117, "probe returned name=\"G915 LIGHTSPEED\""},
        {"another keyboard", {NameAnswer("G513")}, false, 0, "unrecognised device name \"G513\", skipping"},
        {"no answer", {}, false, 0, "0xC547 name probe failed, skipping device"},
        {"a short answer and a foreign one are passed over; the third read is the last",
         {{0x11, 0x01, 0x03, 0x1E, 'G', '9', '1'}, {0x11, 0x01, 0x04, 0x1E, 'G', '9', '1', '5'},
          NameAnswer("G915")},
         true, 117, "probe returned name=\"G915\""},
        {"an answer after three reads is too late",
         {{0x10}, {0x10}, {0x10}, NameAnswer("G915")}, false, 0, "name probe failed"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // One recorder per case, so a message from an earlier case cannot satisfy the check.
        LogRecorder log;
        std::unique_ptr<RGBController> dev =
            DetectOnFake(DetectLogitechG915Receiver2Controllers, RECEIVER2, RECEIVER2_NAME, false, [&] {
                for(const std::vector<uint8_t>& a : c.answers)
                {
                    // Ties each answer to the name request, not to the 0e request sent before it.
                    // The driver reads at most three times: with three one-byte answers queued
                    // first, the valid fourth comes too late and the probe fails.
                    FakeHid::QueueReplyAfter(RECEIVER2.path, FakeHid::Report::Read, NAME_REQUEST, a);
                }
            });
        EXPECT_EQ(dev != nullptr, c.built);
        // The probe needs the node open before it is known whether a controller will follow, so a
        // refused device must show no handle left.
        EXPECT_EQ(FakeHid::OpenHandles(RECEIVER2.path), c.built ? 1 : 0);
        EXPECT_TRUE(log.Has(LL_DEBUG, c.log));
        // These two short requests are the whole traffic in each case; building the controller
        // adds nothing to them.
        EXPECT_EQ(HidTraffic(RECEIVER2.path),
                  (std::vector<std::string>{"output 10 01 03 0e /7", "output 10 01 03 1e /7"}));
        EXPECT_EQ(ReadTimeouts(RECEIVER2.path).front(), 100);
        if(dev)
        {
            // The controller keeps the name given to detection. The probed name decides the layout
            // but does not replace it.
            EXPECT_EQ(dev->GetName(), RECEIVER2_NAME);
            EXPECT_EQ(dev->leds.size(), c.leds);
            // Through the receiver: device index 0x01 and its frame feature.
            FakeHid::ClearReports();
            // No key has changed yet, so this adds no report; the one key painted next gives one
            // quad and one commit.
            dev->UpdateLEDs();
            Paint(*dev, 0, 1, RED);
            dev->UpdateLEDs();
            ASSERT_TRUE(WaitForDeviceIdle(*dev));
            EXPECT_EQ(HidTraffic(RECEIVER2.path),
                      (std::vector<std::string>{"output 11 01 0b 1f 01 ff 00 00 ff /20", "output 11 01 0b 7f /20"}));
        }
        dev.reset();
        EXPECT_EQ(FakeHid::OpenHandles(RECEIVER2.path), 0);
    }
    FakeHid::Reset();
}

TEST(LogitechG915Test, ANodeThatCannotBeOpenedBuildsNothing)
{
    const struct
    {
        DetectedControllers (*detect)(hid_device_info*, const std::string&);
        FakeHid::VirtualDevice device;
    } cases[] = {{DetectLogitechG915WiredControllers, WIRED},
                 {DetectLogitechG915ReceiverControllers, RECEIVER},
                 {DetectLogitechG915Receiver2Controllers, RECEIVER2}};
    for(const auto& c : cases)
    {
        SCOPED_TRACE(c.device.path);
        // The true argument makes the open fail. Detection must then return no controller, leave
        // no handle and send nothing, which for the second receiver includes the name probe.
        EXPECT_EQ(DetectOnFake(c.detect, c.device, "G915", true), nullptr);
        EXPECT_EQ(FakeHid::OpenHandles(c.device.path), 0);
        EXPECT_EQ(HidTraffic(c.device.path), std::vector<std::string>{});
    }
    FakeHid::Reset();
}
