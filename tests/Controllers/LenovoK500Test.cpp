/*
 * Drives the Lenovo Legion K500 controller against a fake HID device and compares the reports it
 * sends with expected text. Expected output reports are built by ModeLine, while the lambdas from
 * SelectNamedMode and CustomWith put the controller into the state that should produce them.
 * Updates go out asynchronously, so a test waits for the device to be idle before it reads or
 * clears traffic. The fake's state is shared between tests, so those that use it directly end by
 * destroying the controller and then resetting the fake. The remaining tests pin the mode table,
 * key layout, log text, failure handling and registration.
 */
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "IdentityRow.h"
#include "LogRecorder.h"
#include "ModeRows.h"
#include "ZoneRows.h"

#include "Controllers/LenovoControllers/LenovoDetect.h"

#include <gtest/gtest.h>

#include <bit>

namespace
{
const FakeHid::VirtualDevice K500{"/dev/hidraw21", 0x17EF, 0x60D5};
const char                   NAME[] = "Lenovo Legion K500";

// Colours reach the report in red, green, blue order: ToRGBColor(0x12, 0x34, 0x56) is expected as
// 12 34 56, so BLUE is 00 00 ff.
constexpr rgb_color RED   = ToRGBColor(0xFF, 0, 0);
constexpr rgb_color GREEN = ToRGBColor(0, 0xFF, 0);
constexpr rgb_color BLUE  = ToRGBColor(0, 0, 0xFF);

// LED indices.
constexpr uint32_t ESCAPE = 0, Q = 38, W = 39, E = 40, KEY_A = 59;

// Expected ahead of each output report in the traffic tables. Trailing zeros are left out of the
// text and the number after the slash is the full length, here 9 bytes.
const char PREPARE[] = "feature 00 14 00 5a /9";

// Bytes 17 to 46 as the keyboard gets them unless a colour replaces one.
const std::string DEFAULT_BLOCK = "ff 00 00 00 ff ff ff 00 00 ff 00 00 00 00 ff "
                                  "00 ff 00 ff 00 ff 00 ff ff 00 00 00 ff ff 00";

// The block with colour 1 (its first three bytes) replaced.
std::string WithColor1(const std::string& rgb)
{
    // Cuts the eight characters of "ff 00 00" but keeps the space that follows, so rgb must be
    // three bytes with no trailing space. "12 34 56" gives a block starting 12 34 56 00 ff ff ff.
    return rgb + DEFAULT_BLOCK.substr(8);
}

// The output report: mode code, brightness and speed (`head`), twelve zeros,
// the colour block, two zeros and the key mask.
std::string ModeLine(const std::string& head, const std::string& block = DEFAULT_BLOCK, const std::string& mask = "")
{
    // These zeros are bytes 5 to 16, after 00 01 and the three bytes of head. That puts the block
    // at 17 and, after two more zeros, the mask at 49, the offsets the tests below use to read raw
    // reports. Because trailing zeros are trimmed, a mask may be written short or left empty.
    const std::string twelve_zeros = "00 00 00 00 00 00 00 00 00 00 00 00";
    return TrimTrailingZeroBytes("output 00 01 " + head + " " + twelve_zeros + " " + block + " 00 00" +
                                 (mask.empty() ? "" : " " + mask) + " /65");
}

std::function<void(RGBController&)> CustomWith(std::vector<std::pair<uint32_t, rgb_color>> keys)
{
    // The keys are captured by value because the lambda runs after CustomWith has returned.
    // Colours are set before the mode is selected, so the mode update already sees them and one
    // report carries both.
    return [keys](RGBController& d) {
        for(const auto& [led, color] : keys)
        {
            d.SetColor(led, color);
        }
        SelectMode(d, ModeIndexOrFail(d, "Custom"));
    };
}

// Lets the mode update go out, then clears the traffic, so a case sees only
// what follows.
void SettleAndClear(RGBController& d)
{
    // Clearing before the device is idle could let a late report land in the traffic of the next
    // step. ASSERT_TRUE needs a function returning void and leaves only this helper, not the
    // calling test.
    ASSERT_TRUE(WaitForDeviceIdle(d));
    FakeHid::ClearReports();
}

// Ties the shared detection fixture to this detector for the registration test. The other tests
// are plain TESTs and pass the detector function themselves.
class LenovoK500DetectionTest : public HIDFamilyDetectionTest<&DetectLenovoK500Controllers>
{
};
}

TEST(LenovoK500Test, ModeReports)
{
    // Colours in the block are four bytes apart: the dual colour case puts red in block bytes 0 to
    // 2 and blue in 4 to 6, then keeps the default from byte 7, which is character 20. Mask bits
    // do not follow LED indices: A is LED 59 but bit 49, the 02 in mask byte 6.
    const TrafficCase cases[] = {
        {"Spiral with its defaults", SelectNamedMode("Spiral"), {PREPARE, ModeLine("02 02 03")}},
        {"Static sends its own colour on a mode update",
         SelectNamedMode("Static", [](mode& m) { m.colors = {ToRGBColor(0x12, 0x34, 0x56)}; }),
         {PREPARE, ModeLine("01 02 03", WithColor1("12 34 56"))}},
        {"a mode arriving without its colour keeps the default one",
         SelectNamedMode("Static", [](mode& m) { m.colors.clear(); }), {PREPARE, ModeLine("01 02 03")}},
        {"Starlight (Dual Colors) fills colours 1 and 2",
         SelectNamedMode("Starlight (Dual Colors)", [](mode& m) { m.colors = {RED, BLUE}; }),
         {PREPARE, ModeLine("0a 02 03", "ff 00 00 00 00 00 ff" + DEFAULT_BLOCK.substr(20))}},
        {"Breathing sends its code, not its index, and its black colour", SelectNamedMode("Breathing", [](mode& m) {
             // Breathing sits at index 5 with code 7, so the two cannot be confused. With these
             // values the head becomes 07 01 00 instead of the default 07 02 03.
             m.brightness = 1;
             m.speed      = 0;
         }),
         {PREPARE, ModeLine("07 01 00", WithColor1("00 00 00"))}},
        {"Custom lights the mask bits of the lit keys in the first lit colour",
         CustomWith({{ESCAPE, BLUE}, {KEY_A, BLUE}}),
         {PREPARE, ModeLine("06 02 03", WithColor1("00 00 ff"), "01 00 00 00 00 00 02")}},
        {"Custom with every key black", CustomWith({}), {PREPARE, ModeLine("06 02 03", WithColor1("00 00 00"))}},
        {"Custom on a mode update takes the first lit key's colour, without a merge",
         CustomWith({{Q, RED}, {W, GREEN}}), {PREPARE, ModeLine("06 02 03", WithColor1("ff 00 00"), "00 00 00 00 06")}},
    };
    ExpectTrafficTable(DetectLenovoK500Controllers, K500, NAME, cases);
}

TEST(LenovoK500Test, LEDUpdates)
{
    auto in_mode = [](const char* mode_name, std::function<void(RGBController&)> then) {
        return [=](RGBController& d) {
            SelectMode(d, ModeIndexOrFail(d, mode_name));
            // Selecting the mode sends reports of its own, which must be gone before the update
            // under test runs.
            SettleAndClear(d);
            then(d);
        };
    };
    auto escape_red_then = [](std::function<void(RGBController&)> update) {
        return [=](RGBController& d) {
            // Index 0 is Static, as DeviceModel checks. Its own colour is blue, Escape is red and
            // A is green, so the colour in the report shows which source was used.
            d.modes[0].colors = {BLUE};
            d.SetColor(ESCAPE, RED);
            d.SetColor(KEY_A, GREEN);
            update(d);
        };
    };
    const std::vector<std::string> static_red = {PREPARE, ModeLine("01 02 03", WithColor1("ff 00 00"))};
    const TrafficCase cases[] = {
        {"Static sends the Escape key's colour, not its own",
         in_mode("Static", escape_red_then([](RGBController& d) { d.UpdateLEDs(); })), static_red},
        {"a zone update sends the whole keyboard",
         in_mode("Static", escape_red_then([](RGBController& d) { d.UpdateZoneLEDs(0); })), static_red},
        {"a single-LED update sends the whole keyboard",
         in_mode("Static", escape_red_then([](RGBController& d) { d.UpdateSingleLED(KEY_A); })), static_red},
        {"other effects send nothing", in_mode("Spiral", escape_red_then([](RGBController& d) {
                                           d.UpdateLEDs();
                                           d.UpdateZoneLEDs(0);
                                       })),
         {}},
        {"Custom: the key that changed gives its colour to every lit key", [](RGBController& d) {
             CustomWith({{Q, RED}, {W, RED}})(d);
             SettleAndClear(d);
             // This first update gives the merge something to compare with. Without it each lit
             // key would count as changed and Q, the first, would win with red.
             d.UpdateLEDs();
             SettleAndClear(d);
             // E is now the one key that differs from the last update, so its green replaces the
             // red of Q and W. Its bit 08 joins their 06 in mask byte 4, giving 0e.
             d.SetColor(E, GREEN);
             d.UpdateLEDs();
         },
         {PREPARE, ModeLine("06 02 03", WithColor1("00 ff 00"), "00 00 00 00 0e")}},
    };
    ExpectTrafficTable(DetectLenovoK500Controllers, K500, NAME, cases);
}

TEST(LenovoK500Test, CustomMergeShowsWhatTheKeyboardShows)
{
    std::unique_ptr<RGBController> dev = DetectOnFake(DetectLenovoK500Controllers, K500, NAME);
    ASSERT_NE(dev, nullptr);
    CustomWith({{Q, RED}, {W, GREEN}, {E, BLUE}})(*dev);
    SettleAndClear(*dev);

    // The steps run in order on one controller and each builds on the colours the last one left.
    // The merge writes its result back to the lit keys: painting E blue turns W blue as well,
    // while Q, switched off a step earlier, stays 0. Moving or removing a step changes what the
    // later ones must expect.
    const struct
    {
        const char*                          what;
        std::function<void(RGBController&)>  paint;
        std::vector<rgb_color>               q_w_e;
        std::string                          color1;
    } steps[] = {
        // Nothing sent before: the first lit key changed.
        {"first update", [](RGBController&) {}, {RED, RED, RED}, "ff 00 00"},
        {"nothing changed", [](RGBController&) {}, {RED, RED, RED}, "ff 00 00"},
        {"a key turned off is no new colour", [](RGBController& d) { d.SetColor(Q, 0); }, {0, RED, RED}, "ff 00 00"},
        {"a later key changed", [](RGBController& d) { d.SetColor(E, BLUE); }, {0, BLUE, BLUE}, "00 00 ff"},
        {"a key lit again", [](RGBController& d) { d.SetColor(Q, GREEN); }, {GREEN, GREEN, GREEN}, "00 ff 00"},
    };
    for(const auto& step : steps)
    {
        SCOPED_TRACE(step.what);
        step.paint(*dev);
        dev->UpdateLEDs();
        ASSERT_TRUE(WaitForDeviceIdle(*dev));
        EXPECT_EQ((std::vector<rgb_color>{dev->GetColor(Q), dev->GetColor(W), dev->GetColor(E)}), step.q_w_e);
        const std::vector<std::vector<uint8_t>> sent = OutputReports(K500.path);
        // An update sends one output report even when no colour changed. The check also has to
        // stop the test before sent[0] is read.
        ASSERT_EQ(sent.size(), 1u);
        // Bytes 17 to 19 are colour 1, the start of the colour block.
        EXPECT_EQ(Hex(std::vector<uint8_t>(sent[0].begin() + 17, sent[0].begin() + 20)), step.color1);
        FakeHid::ClearReports();
    }
    // The controller uses the fake device, so it is destroyed before the fake is reset.
    dev.reset();
    FakeHid::Reset();
}

TEST(LenovoK500Test, KeyMask)
{
    // One key at a time (the ones outside the runs of their row), then all.
    const struct
    {
        // Bits count from the lowest bit of mask byte 0. Page Up is LED 32 but bit 62, so byte 7
        // holds 40; Num Lock, the next LED, is bit 96, so byte 12 holds 01.
        const char* key;
        uint32_t    led;
        std::string mask;
    } cases[] = {
        {"Page Up", 32, "00 00 00 00 00 00 00 40"},
        {"Right Arrow", 101, "00 00 00 00 00 00 00 00 00 80"},
        {"Num Lock", 33, "00 00 00 00 00 00 00 00 00 00 00 00 01"},
        {"Number Pad .", 103, "00 00 00 00 00 00 00 00 00 00 00 00 00 20"},
    };
    std::unique_ptr<RGBController> dev = DetectOnFake(DetectLenovoK500Controllers, K500, NAME);
    ASSERT_NE(dev, nullptr);
    SelectMode(*dev, ModeIndexOrFail(*dev, "Custom"));
    auto sent_mask = [&] {
        SettleAndClear(*dev);
        // A mode update sends the key colours as they are, whereas UpdateLEDs would merge them
        // first.
        dev->UpdateMode();
        EXPECT_TRUE(WaitForDeviceIdle(*dev));
        const std::vector<std::vector<uint8_t>> out = OutputReports(K500.path);
        // Returns the 16 mask bytes, 49 to 64. A wrong number or size of reports gives an empty
        // vector, so the caller's comparison fails instead of reading past the end.
        return out.size() == 1 && out[0].size() == 65 ? std::vector<uint8_t>(out[0].begin() + 49, out[0].end())
                                                       : std::vector<uint8_t>{};
    };
    for(const auto& c : cases)
    {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(dev->GetLEDName(c.led), std::string("Key: ") + c.key);
        // Turns off the key of the previous case, so that one bit at most is set.
        dev->SetAllColors(0);
        dev->SetColor(c.led, GREEN);
        EXPECT_EQ(Hex(sent_mask()), Hex(Bytes(c.mask, 16)));
    }

    // Every key lit: 104 bits, the unused ones clear.
    dev->SetAllColors(GREEN);
    const std::vector<uint8_t> all = sent_mask();
    EXPECT_EQ(Hex(all), "ff ff ff ff ff ff ff df ff cf 27 cf ff 3f 0b 00");
    int bits = 0;
    for(uint8_t b : all)
    {
        bits += std::popcount(b);
    }
    // One bit for each LED: two keys sharing a bit would lower the count.
    EXPECT_EQ(bits, 104);
    dev.reset();
    FakeHid::Reset();
}

TEST(LenovoK500Test, DeviceModel)
{
    // The odd name is deliberate input: the identity below must still say Lenovo Legion K500, so
    // the controller does not take its name from the registration.
    std::unique_ptr<RGBController> dev = DetectOnFake(DetectLenovoK500Controllers, K500, "any registration name");
    ASSERT_NE(dev, nullptr);
    ExpectIdentity(*dev, {"Lenovo Legion K500", "Lenovo", "Lenovo Legion K500 Device", "", "", "HID: /dev/hidraw21",
                          DEVICE_TYPE_KEYBOARD});

    // Row order is mode index and the first number is the code sent in the report. They part at
    // Breathing, index 5 with code 7, while Custom is index 6 with code 6. The flags go with the
    // colour mode: 0x251 for mode-specific colours, 0x231 for per-LED and 0x211 for none.
    const ModeRow modes[] = {
        {"Static", 1, 0x251, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 3, 3},
        {"Spiral", 2, 0x211, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 3, 3},
        {"Laser", 3, 0x211, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 3, 3},
        {"Drifting", 4, 0x211, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 3, 3},
        {"Fading Trace", 5, 0x251, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 3, 3},
        {"Breathing", 7, 0x251, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 3, 3},
        {"Custom", 6, 0x231, 0, 0, 104, MODE_COLORS_PER_LED, 0, 0, 3, 3},
        {"Breathing (Rainbow)", 8, 0x211, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 3, 3},
        {"Starlight", 9, 0x251, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 3, 3},
        {"Starlight (Dual Colors)", 10, 0x251, 2, 2, 2, MODE_COLORS_MODE_SPECIFIC, 0, 0, 3, 3},
        {"Surfing", 11, 0x211, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 3, 3},
    };
    ExpectModeRows(dev->modes, modes);
    for(const mode& m : dev->modes)
    {
        EXPECT_EQ(std::make_tuple(m.brightness_min, m.brightness_max, m.brightness), std::make_tuple(0u, 2u, 2u))
            << m.name;
    }
    EXPECT_EQ(dev->active_mode, 0);

    const ZoneRow zones[] = {{"Keyboard", ZONE_TYPE_MATRIX, 104, 104, 104, 0}};
    ExpectZoneRows(dev->zones, zones);
    ASSERT_EQ(dev->leds.size(), 104u);
    for(uint32_t i = 0; i < dev->leds.size(); i++)
    {
        EXPECT_EQ(dev->leds[i].value, i);
    }
    const std::pair<uint32_t, const char*> names[] = {
        {0, "Key: Escape"}, {29, "Key: Backspace"}, {50, "Key: \\"}, {70, "Key: Enter"},
        {94, "Key: Space"}, {100, "Key: Down Arrow"}, {103, "Key: Number Pad ."},
    };
    for(const auto& [led, key] : names)
    {
        EXPECT_EQ(dev->leds[led].name, key);
    }

    // Every key in exactly one cell, the other 34 cells empty.
    const matrix_map& map = dev->zones[0].matrix_map;
    ASSERT_EQ(map.height, 6u);
    ASSERT_EQ(map.width, 23u);
    // Counts how often each LED appears in the map. The 6 by 23 grid has 138 cells, so 104 keys
    // leave 34 empty; comparing with all ones catches a missing key as well as a doubled one.
    std::vector<int> cells_of(104, 0);
    int              empty = 0;
    for(uint32_t cell : map.map)
    {
        if(cell == 0xFFFFFFFF)
        {
            empty++;
        }
        else if(cell < cells_of.size())
        {
            cells_of[cell]++;
        }
        else
        {
            ADD_FAILURE() << "cell holds " << cell;
        }
    }
    EXPECT_EQ(empty, 34);
    EXPECT_EQ(cells_of, std::vector<int>(104, 1));
    // Cells are stored row by row, so a cell is row * 23 + column: Space is in row 5, column 6,
    // which is cell 121.
    EXPECT_EQ(map.map[5 * 23 + 6], 94u);     // Space
    EXPECT_EQ(map.map[1 * 23 + 22], 36u);    // Number Pad -

    // Creating the adapter sends nothing.
    EXPECT_TRUE(HidTraffic(K500.path).empty());
    // The zone has a fixed size, so a request for 10 LEDs must leave all 104.
    dev->ResizeZone(0, 10);
    EXPECT_EQ(dev->zones[0].leds_count, 104u);
    dev.reset();
    FakeHid::Reset();
}

TEST(LenovoK500Test, LogsEveryModeItSets)
{
    std::unique_ptr<RGBController> dev = DetectOnFake(DetectLenovoK500Controllers, K500, NAME);
    ASSERT_NE(dev, nullptr);
    // Created after detection, so only messages from the mode change are counted.
    LogRecorder log;
    SelectMode(*dev, ModeIndexOrFail(*dev, "Spiral"));
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    EXPECT_EQ(log.Texts(LL_DEBUG, "[Lenovo Legion K500]"),
              std::vector<std::string>{"[Lenovo Legion K500] Setting mode 02, brightness 2, speed 3"});
    EXPECT_EQ(log.Count(LL_ERROR) + log.Count(LL_WARNING) + log.Count(LL_INFO), 0u);
    dev.reset();
    FakeHid::Reset();
}

TEST(LenovoK500Test, FailedReportsAreSentAgainNextTime)
{
    std::unique_ptr<RGBController> dev = DetectOnFake(DetectLenovoK500Controllers, K500, NAME);
    ASSERT_NE(dev, nullptr);
    LogRecorder log;
    // Only the feature report of the first selection fails. Selecting Laser again must send in
    // full, not be skipped because the mode is already active.
    FakeHid::FailNext(K500.path, FakeHid::Report::Feature);
    SelectMode(*dev, ModeIndexOrFail(*dev, "Laser"));
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    SelectMode(*dev, ModeIndexOrFail(*dev, "Laser"));
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    // The failed feature report does not hold back the output report.
    const std::vector<std::string> sent = HidTraffic(K500.path);
    // Counts only the output report for Laser, code 3: one from the selection with the failure and
    // one from the repeat.
    EXPECT_EQ(std::count(sent.begin(), sent.end(), ModeLine("03 02 03")), 2);
    EXPECT_EQ(log.Count(LL_ERROR) + log.Count(LL_WARNING), 0u);
    dev.reset();
    FakeHid::Reset();
}

TEST(LenovoK500Test, NoDeviceWhenItCannotBeOpened)
{
    // Detection must hand back no controller here, so there is none to destroy before the reset.
    EXPECT_EQ(DetectOnFake(DetectLenovoK500Controllers, K500, NAME, true), nullptr);
    FakeHid::Reset();
}

TEST_F(LenovoK500DetectionTest, RegistrationFindsTheKeyboardOnInterfaceThree)
{
    const HIDRegistration rows[] = {{"Lenovo Legion K500", 0x17EF, 0x60D5, 3}};
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));
    EXPECT_EQ(AddHIDDevicesFor(rows, 30), std::vector<std::string>{"Lenovo Legion K500"});
    FakeHid::VirtualDevice other_interface{"/dev/hidraw40", 0x17EF, 0x60D5};
    // Same vendor and product IDs but interface 0 where the registration asks for 3. The different
    // path lets the location check show which of the two devices was picked.
    other_interface.interface_number = 0;
    FakeHid::AddDevice(other_interface);
    RunPass();
    EXPECT_EQ(ControllerNames(), std::vector<std::string>{"Lenovo Legion K500"});
    EXPECT_EQ(ControllerLocations(), std::vector<std::string>{"HID: /dev/hidraw30"});
}
