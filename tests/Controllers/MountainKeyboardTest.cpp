/*
 * Tests two keyboard families on a fake HID bus: the Everest, which takes 65-byte output reports,
 * and the Everest 60, where each command is a feature report followed by a read-back. Helpers turn
 * short hex texts into expected log lines, and Pick turns mode settings into an action to run on a
 * device. A traffic check clears the log, acts, waits until the device is idle and then compares
 * what was sent. Test clocks replace real time where pauses, timeouts or the keep-alive thread
 * matter. Each family's tests reset the fake when they end.
 */
#include "DeviceIdle.h"
#include "FakeClock.h"
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "HexBytes.h"
#include "HidTrafficWaits.h"
#include "IdentityRow.h"
#include "ManualClock.h"
#include "MatrixRows.h"
#include "ModeRows.h"
#include "PauseWatchClock.h"

#include "Controllers/MountainKeyboardController/MountainEverest60Controller/Mountain60KeyboardController.h"
#include "Controllers/MountainKeyboardController/MountainEverest60Controller/Mountain60KeyboardControllerDetect.h"
#include "Controllers/MountainKeyboardController/MountainEverestController/MountainKeyboardControllerDetect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace
{
// The arguments run in the order of the registration rows, with the path in front and the serial
// number at the end.
const FakeHid::VirtualDevice EVEREST   = HidRecord("/dev/hidraw41", 0x3282, 0x0001, 3, 0xFF00, 0x01, L"EV-1");
const FakeHid::VirtualDevice EVEREST60 = HidRecord("/dev/hidraw42", 0x3282, 0x0005, 2, 0xFFFF, 0x01, L"E60-7");

// In static start-up order: the Everest 60 folder links first.
const HIDRegistration MOUNTAIN_ROWS[] = {
    {"Mountain Everest 60", 0x3282, 0x0005, 2, 0xFFFF, 0x01},
    {"Mountain Everest 60", 0x3282, 0x0006, 2, 0xFFFF, 0x01},
    {"Mountain Everest", 0x3282, 0x0001, 3, 0xFF00, 0x01},
};

// A 65-byte output report as HidTraffic lists it.
std::string Out(const std::string& hex)
{
    // Zeros at the end are trimmed, so an expected text may stop early or spell them out: both
    // forms compare equal.
    return TrimTrailingZeroBytes("output " + hex + " /65");
}

// A feature report of the Everest 60 and its read-back, as HidExchange lists them.
std::vector<std::string> Exchange(const std::string& command_and_payload)
{
    // The first two characters are the command, and 46 23 ea goes in behind it: "16 01" becomes
    // "feature 00 16 46 23 ea 01 /65". The rest keeps its leading space, so the pieces join
    // without another; a bare command has no rest.
    const std::string cmd  = command_and_payload.substr(0, 2);
    const std::string rest = command_and_payload.size() > 2 ? command_and_payload.substr(2) : "";
    return {TrimTrailingZeroBytes("feature 00 " + cmd + " 46 23 ea" + rest + " /65"), "get 00 /65"};
}

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> out;
    for(const auto& p : parts)
    {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

// An exchange list without the keep-alives (each report with its read-back).
std::vector<std::string> WithoutKeepAlives(const std::vector<std::string>& lines)
{
    std::vector<std::string> out;
    for(size_t i = 0; i < lines.size(); i++)
    {
        // Steps over two lines, this one and its read-back: the extra increment here and the
        // loop's own. The filter is needed because the keep-alive thread may send at moments that
        // the expected lists cannot foresee.
        if(lines[i].rfind("feature 00 08 ", 0) == 0)
        {
            i++;    // its read-back
            continue;
        }
        out.push_back(lines[i]);
    }
    return out;
}

const rgb_color C1 = ToRGBColor(0x01, 0x02, 0x03);
const rgb_color C2 = ToRGBColor(0x04, 0x05, 0x06);

// Sets a mode's colours, speed and direction, then selects it.
auto Pick(int idx, std::vector<rgb_color> colors, uint32_t speed = 3, uint32_t direction = 0,
          int color_mode = -1)
{
    // Copies the arguments, since the action runs after Pick has returned. The colours replace the
    // mode's whole list, so their number changes too, and a color_mode of -1 keeps what the mode
    // has. Editing the mode sends nothing; SelectMode at the end does.
    return [=](RGBController& d) {
        d.modes[idx].colors    = colors;
        d.modes[idx].speed     = speed;
        d.modes[idx].direction = direction;
        if(color_mode >= 0)
        {
            d.modes[idx].color_mode = static_cast<uint32_t>(color_mode);
        }
        SelectMode(d, idx);
    };
}

std::vector<std::string> KeyChunks(const std::string& brightness)
{
    std::vector<std::string> out;
    for(int i = 0; i < 7; i++)
    {
        // Chunk number, then brightness, then colours that are all black and so trimmed away. The
        // "0" in front gives two digits as long as the number stays below ten.
        out.push_back(Out("00 14 2c 00 01 0" + std::to_string(i) + " " + brightness));
    }
    return out;
}

std::vector<std::string> EdgeChunks()
{
    // Edge uploads have their own command, 2d, and three chunks. The ff after the chunk number is
    // the same for Direct and Custom, unlike the brightness of the key chunks.
    return {Out("00 14 2d 0a 00 00 ff"), Out("00 14 2d 0a 00 01 ff"), Out("00 14 2d 0a 00 02 ff")};
}

// Seven bytes and 58 times ff fill the 65-byte report exactly.
const std::string              BEGIN_CUSTOM = Out("00 14 2c 0a 00 ff 64" + RepeatBytes(58, "ff"));
// Three reports, numbered in their last byte, close an upload; the number 00 of the first is
// trimmed.
const std::vector<std::string> COMMIT       = {Out("00 14 a0"), Out("00 14 a0 01"), Out("00 14 a0 02")};

class MountainDetectionTest
    : public HIDFamilyDetectionTest<&DetectMountainKeyboardControllers, &DetectMountain60KeyboardControllers>
{
};
}

TEST_F(MountainDetectionTest, RegistrationsFindBothKeyboards)
{
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, MOUNTAIN_ROWS));
    EXPECT_EQ(AddHIDDevicesFor(MOUNTAIN_ROWS, 40),
              (std::vector<std::string>{"Mountain Everest", "Mountain Everest 60", "Mountain Everest 60"}));
    RunPass();
    std::vector<std::string> found = ControllerNames();
    // Sorted because the order in which a pass finds the devices is not what is tested.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{"Mountain Everest", "Mountain Everest 60", "Mountain Everest 60"}));
}

TEST(MountainEverestTest, IdentityModesAndZones)
{
    std::unique_ptr<RGBController> dev = DetectOnFake(DetectMountainKeyboardControllers, EVEREST, "Mountain Everest");
    ASSERT_NE(dev, nullptr);
    ExpectIdentity(*dev, {"Mountain Everest", "Mountain", "Mountain Everest Keyboard", "", "EV-1",
                          "HID: /dev/hidraw41", DEVICE_TYPE_KEYBOARD});
    // Some modes share a value: Direct and Custom both have 6, Rainbow Wave and ColorWave both
    // have 1. The traffic test relies on this, as switching within such a pair sends no select
    // report.
    const ModeRow modes[] = {
        {"Direct", 6, 0x020, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Custom", 6, 0x130, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Off", 8, 0x100, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Static", 0, 0x150, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 0, 0},
        {"Rainbow Wave", 1, 0x197, 0, 0, 0, MODE_COLORS_RANDOM, 0, 0, 4, 3},
        {"ColorWave", 1, 0x157, 1, 2, 2, MODE_COLORS_MODE_SPECIFIC, 0, 0, 4, 3},
        {"Tornado", 2, 0x1D3, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 4, 3},
        {"Breathing", 3, 0x1D1, 1, 2, 2, MODE_COLORS_MODE_SPECIFIC, 0, 0, 4, 3},
        {"Reactive", 4, 0x151, 1, 2, 2, MODE_COLORS_MODE_SPECIFIC, 0, 0, 4, 3},
        {"Matrix", 5, 0x151, 1, 2, 2, MODE_COLORS_MODE_SPECIFIC, 0, 0, 4, 3},
    };
    ExpectModeRows(dev->modes, modes);
    const BrightnessRow brightness[] = {{0, 0, 0}, {0, 100, 100}, {0, 0, 0}, {0, 100, 100}, {0, 100, 100},
                                        {0, 100, 100}, {0, 100, 100}, {0, 100, 100}, {0, 100, 100}, {0, 100, 100}};
    ExpectModeBrightness(dev->modes, brightness);

    // The counts add up to 151 and give the first LED of each zone: 0, 87, 104, 136 and 150. The
    // LED names and colour indices used later build on these starts.
    const struct
    {
        const char* name;
        uint32_t    type, count, height, width;
    } zones[] = {{"Keyboard", ZONE_TYPE_MATRIX, 87, 6, 19}, {"Numpad", ZONE_TYPE_MATRIX, 17, 6, 4},
                 {"Keyboard Edge", ZONE_TYPE_MATRIX, 32, 6, 14}, {"Numpad Edge", ZONE_TYPE_MATRIX, 14, 6, 5},
                 {"Wheel Selector", ZONE_TYPE_SINGLE, 1, 0, 0}};
    ASSERT_EQ(dev->zones.size(), 5u);
    for(size_t i = 0; i < 5; i++)
    {
        SCOPED_TRACE(zones[i].name);
        const zone& z = dev->zones[i];
        EXPECT_EQ(z.name, zones[i].name);
        EXPECT_EQ(z.type, zones[i].type);
        EXPECT_EQ(z.leds_count, zones[i].count);
        EXPECT_EQ(z.leds_min, zones[i].count);
        EXPECT_EQ(z.matrix_map.height, zones[i].height);
        EXPECT_EQ(z.matrix_map.width, zones[i].width);
    }
    EXPECT_EQ(dev->colors.size(), 151u);
    EXPECT_EQ(dev->GetLEDName(0), "Key: Escape");
    EXPECT_EQ(dev->GetLEDName(86), "Key: Right Arrow");
    EXPECT_EQ(dev->GetLEDName(87 + 16), "Key: Number Pad Enter");
    EXPECT_EQ(dev->GetLEDName(104), "Keyboard Edge LED:1");
    EXPECT_EQ(dev->GetLEDName(136), "Numpad Edge LED:1");
    EXPECT_EQ(dev->GetLEDName(150), "Wheel Selector LED");
    // Row 5, column 18 of a grid 19 cells wide: the bottom right cell holds Right Arrow.
    // 0xFFFFFFFF marks a cell without an LED, which the grids below write as a dot.
    EXPECT_EQ(dev->zones[0].matrix_map.map[5 * 19 + 18], 86u);
    EXPECT_EQ(dev->zones[0].matrix_map.map[1], 0xFFFFFFFFu);
    // Every LED name, and the four key grids whole.
    std::vector<std::string> names;
    for(const led& l : dev->leds)
    {
        names.push_back(l.name);
    }
    const std::vector<std::string> want = {
        "Key: Escape", "Key: `", "Key: Tab", "Key: Caps Lock", "Key: Left Shift", "Key: Left Control", "Key: 1",
        "Key: Left Windows", "Key: F1", "Key: 2", "Key: Q", "Key: A", "Key: Z", "Key: Left Alt", "Key: F2", "Key: 3",
        "Key: W", "Key: S", "Key: X", "Key: F3", "Key: 4", "Key: E", "Key: D", "Key: C", "Key: F4", "Key: 5",
        "Key: R", "Key: F", "Key: V", "Key: 6", "Key: F5", "Key: 7", "Key: T", "Key: G", "Key: B", "Key: Space",
        "Key: F6", "Key: 8", "Key: Y", "Key: H", "Key: F7", "Key: 9", "Key: U", "Key: J", "Key: N", "Key: F8",
        "Key: 0", "Key: I", "Key: K", "Key: M", "Key: O", "Key: L", "Key: ,", "Key: F9", "Key: -", "Key: P", "Key: ;",
        "Key: .", "Key: Right Alt", "Key: F10", "Key: =", "Key: [", "Key: '", "Key: /", "Key: Right Windows",
        "Key: F11", "Key: Backspace", "Key: ]", "Key: Right Shift", "Key: Right Fn", "Key: F12", "Key: \\ (ANSI)",
        "Key: Enter", "Key: Right Control", "Key: Print Screen", "Key: Insert", "Key: Delete", "Key: Left Arrow",
        "Key: Scroll Lock", "Key: Home", "Key: End", "Key: Up Arrow", "Key: Down Arrow", "Key: Pause/Break",
        "Key: Page Up", "Key: Page Down", "Key: Right Arrow", "Key: Num Lock", "Key: Number Pad 7",
        "Key: Number Pad 4", "Key: Number Pad 1", "Key: Number Pad 0", "Key: Number Pad /", "Key: Number Pad 8",
        "Key: Number Pad 5", "Key: Number Pad 2", "Key: Number Pad *", "Key: Number Pad 9", "Key: Number Pad 6",
        "Key: Number Pad 3", "Key: Number Pad .", "Key: Number Pad -", "Key: Number Pad +", "Key: Number Pad Enter",
        "Keyboard Edge LED:1", "Keyboard Edge LED:2", "Keyboard Edge LED:3", "Keyboard Edge LED:4",
        "Keyboard Edge LED:5", "Keyboard Edge LED:6", "Keyboard Edge LED:7", "Keyboard Edge LED:8",
        "Keyboard Edge LED:9", "Keyboard Edge LED:10", "Keyboard Edge LED:11", "Keyboard Edge LED:12",
        "Keyboard Edge LED:13", "Keyboard Edge LED:14", "Keyboard Edge LED:15", "Keyboard Edge LED:16",
        "Keyboard Edge LED:17", "Keyboard Edge LED:18", "Keyboard Edge LED:19", "Keyboard Edge LED:20",
        "Keyboard Edge LED:21", "Keyboard Edge LED:22", "Keyboard Edge LED:23", "Keyboard Edge LED:24",
        "Keyboard Edge LED:25", "Keyboard Edge LED:26", "Keyboard Edge LED:27", "Keyboard Edge LED:28",
        "Keyboard Edge LED:29", "Keyboard Edge LED:30", "Keyboard Edge LED:31", "Keyboard Edge LED:32",
        "Numpad Edge LED:1", "Numpad Edge LED:2", "Numpad Edge LED:3", "Numpad Edge LED:4", "Numpad Edge LED:5",
        "Numpad Edge LED:6", "Numpad Edge LED:7", "Numpad Edge LED:8", "Numpad Edge LED:9", "Numpad Edge LED:10",
        "Numpad Edge LED:11", "Numpad Edge LED:12", "Numpad Edge LED:13", "Numpad Edge LED:14", "Wheel Selector LED"};
    EXPECT_EQ(names, want);
    // LED numbers run down the columns, not along the rows: 0 to 5 are Escape down to Left
    // Control. That is how the key "2" comes to be LED 9, which a traffic case changes.
    const char* const keyboard[] = {"0 . 8 14 19 24 . 30 36 40 45 . 53 59 65 70 74 78 83",
                                    "1 6 9 15 20 25 29 31 37 41 46 . 54 60 66 . 75 79 84",
                                    "2 . 10 16 21 26 . 32 38 42 47 50 55 61 67 71 76 80 85",
                                    "3 . 11 17 22 27 . 33 39 43 48 51 56 62 . 72 . . .",
                                    "4 . 12 18 23 28 . 34 . 44 49 52 57 63 68 . . 81 .",
                                    "5 7 13 . . . . 35 . . . . 58 64 69 73 77 82 86"};
    // Numbers start again at 0 in each zone: this 16 is LED 87 + 16 = 103 of the device, Number
    // Pad Enter.
    const char* const numpad[] = {". . . .", "0 5 9 14", "1 6 10 15", "2 7 11 .", "3 8 12 16", "4 . 13 ."};
    const char* const keyboard_edge[] = {". 4 6 8 10 12 14 16 18 20 22 24 26 .", "0 . . . . . . . . . . . . 28",
                                         "1 . . . . . . . . . . . . 29", "2 . . . . . . . . . . . . 30",
                                         "3 . . . . . . . . . . . . 31", ". 5 7 9 11 13 15 17 19 21 23 25 27 ."};
    const char* const numpad_edge[] = {". 4 6 8 .", "0 . . . 10", "1 . . . 11", "2 . . . 12", "3 . . . 13",
                                       ". 5 7 9 ."};
    ExpectMatrixRows(dev->zones[0].matrix_map, keyboard, 19);
    ExpectMatrixRows(dev->zones[1].matrix_map, numpad, 4);
    ExpectMatrixRows(dev->zones[2].matrix_map, keyboard_edge, 14);
    ExpectMatrixRows(dev->zones[3].matrix_map, numpad_edge, 5);
    dev.reset();
    FakeHid::Reset();
}

TEST(MountainEverestTest, EffectAndPerKeyTraffic)
{
    FakeClock clock;    // the 200 ms select pauses
    const std::string select_direct = Out("00 14 00 00 00 01 06");
    // Writes the colour array directly and then updates, so the upload has to find out for itself
    // which chunk changed.
    auto set_led = [](uint32_t led, rgb_color c) {
        return [=](RGBController& d) {
            d.colors[led] = c;
            d.UpdateLEDs();
        };
    };
    // ColorWave shows how an effect report is built. The 64 is a brightness of 100, and two
    // colours become four stops, each a position and a colour: 19, 32, 4b and 64 are 25, 50, 75
    // and 100, with the two colours taking turns. Speeds go out as codes that fall as the speed
    // rises: in ColorWave speed 1 gives 09 and speed 3 gives 07, in Breathing speed 0 gives 05 and
    // speed 4 gives 00.
    const TrafficCase cases[] = {
        {"Static: select, then the colour", Pick(3, {C1}),
         {Out("00 14 00 00 00 01"), Out("00 14 2c 00 00 ff 64 00 ff ff 01 02 03")}},
        {"Breathing with two colours", Pick(7, {C1, C2}),
         {Out("00 14 00 00 00 01 03"), Out("00 14 2c 01 00 01 64 10 ff ff 01 02 03 04 05 06")}},
        {"Breathing with one colour", Pick(7, {C1}, 0),
         {Out("00 14 00 00 00 01 03"), Out("00 14 2c 01 00 05 64 00 ff ff 01 02 03")}},
        {"Breathing in random colours", Pick(7, {C1, C2}, 4, 0, MODE_COLORS_RANDOM),
         {Out("00 14 00 00 00 01 03"), Out("00 14 2c 01 00 00 64 02 ff ff")}},
        {"ColorWave with two colours: four stops", Pick(5, {C1, C2}, 3, MODE_DIRECTION_RIGHT),
         {Out("00 14 00 00 00 01 01"),
          Out("00 14 2c 04 00 07 64 00 00 02 04 19 01 02 03 32 04 05 06 4b 01 02 03 64 04 05 06")}},
        {"ColorWave with one colour", Pick(5, {C1}, 1, MODE_DIRECTION_UP),
         {Out("00 14 00 00 00 01 01"), Out("00 14 2c 04 00 09 64 00 06 00 01 64 01 02 03 ff")}},
        {"Rainbow Wave after ColorWave sends no select",
         [](RGBController& d) {
             // ColorWave and Rainbow Wave share value 1. The reports of the first switch are
             // waited for and cleared, which leaves only what the second one sends.
             SelectMode(d, 5);
             ASSERT_TRUE(WaitForDeviceIdle(d));
             FakeHid::ClearReports();
             SelectMode(d, 4);
         },
         {Out("00 14 2c 04 00 07 64 02 04 02 00 ff 00 00 00 ff")}},
        {"Tornado turning left", Pick(6, {C1}, 2, MODE_DIRECTION_LEFT),
         {Out("00 14 00 00 00 01 02"), Out("00 14 2c 07 00 08 64 00 0a 00 01 64 01 02 03 ff")}},
        {"Reactive with one colour: the second is black", Pick(8, {C1}, 2),
         {Out("00 14 00 00 00 01 04"), Out("00 14 2c 03 00 03 64 00 ff ff 01 02 03")}},
        {"Matrix", Pick(9, {C1, C2}, 1),
         {Out("00 14 00 00 00 01 05"), Out("00 14 2c 09 00 0f 64 00 ff ff 01 02 03 00 00 00 00 00 00 04 05 06")}},
        {"Off", Pick(2, {}), {Out("00 14 00 00 00 01 08"), Out("00 14 2c 0c 00 ff 64 ff ff ff")}},
        {"the first Direct upload sends every chunk", [](RGBController& d) { SelectMode(d, 0); },
         Join({{select_direct}, KeyChunks("00"), EdgeChunks()})},
        {"Direct after Direct with unchanged colours sends nothing",
         [](RGBController& d) {
             // The first update sends all the chunks and becomes the state that later updates are
             // compared with. Only the second update is measured.
             d.UpdateLEDs();
             ASSERT_TRUE(WaitForDeviceIdle(d));
             FakeHid::ClearReports();
             d.UpdateLEDs();
         },
         {}},
        {"one changed key sends the chunk of its slot",
         [&](RGBController& d) {
             d.UpdateLEDs();
             ASSERT_TRUE(WaitForDeviceIdle(d));
             FakeHid::ClearReports();
             // A key chunk carries 57 colour bytes, 19 slots of three, so slots 0 to 18 are in
             // chunk 0.
             set_led(9, ToRGBColor(0xFF, 0, 0))(d);    // "2", slot 19: first of chunk 1
         },
         {Out("00 14 2c 00 01 01 00 00 ff")}},
        {"one changed edge LED sends its edge chunk",
         [&](RGBController& d) {
             d.UpdateLEDs();
             ASSERT_TRUE(WaitForDeviceIdle(d));
             FakeHid::ClearReports();
             // Edge chunks hold 57 colour bytes as well: chunk 2 begins at byte 114, so the blue
             // byte 137 is at offset 23, behind 23 zeros.
             set_led(104 + 26, ToRGBColor(0, 0, 0x7F))(d);    // slot 45, bytes 135-137: chunk 2
         },
         {Out("00 14 2d 0a 00 02 ff 00" + RepeatBytes(23, "00") + " 7f")}},
        {"Custom after Direct: no select, framed uploads of every chunk",
         [](RGBController& d) {
             // Direct has already put value 6 in place, hence no select. Unlike Direct, Custom
             // sends its key chunks with brightness 64 and puts keys and edges each between a
             // begin and a commit. Unchanged colours do not shorten it: all ten chunks go out.
             SelectMode(d, 0);
             ASSERT_TRUE(WaitForDeviceIdle(d));
             FakeHid::ClearReports();
             SelectMode(d, 1);
         },
         Join({{BEGIN_CUSTOM}, KeyChunks("64"), COMMIT, {BEGIN_CUSTOM}, EdgeChunks(), COMMIT})},
    };
    ExpectTrafficTable(DetectMountainKeyboardControllers, EVEREST, "Mountain Everest", cases);
}

TEST(MountainEverestTest, StateQueryGivesUpAfterAThousandTries)
{
    FakeClock clock;
    // The hook switches on timed reads for the detection itself, because that is when the state
    // query under test runs. No reply is queued, so the reads run out.
    std::unique_ptr<RGBController> dev = DetectOnFake(DetectMountainKeyboardControllers, EVEREST, "Mountain Everest",
                                                      false, [] { FakeHid::SetTimedReads(); });
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(CountTraffic(EVEREST.path, Out("00 11 14")), 1000u);
    // Each try waits 1 ms for its reply: a thousand tries take a second of the fake clock, not of
    // real time.
    EXPECT_EQ(ReadTimeouts(EVEREST.path), std::vector<int>(1000, 1));
    EXPECT_GE(clock.ElapsedMs(), 1000);

    // Saving without a state reply: the save-mode report and the query, no wheel colour.
    FakeHid::ClearReports();
    dev->SaveMode();
    std::vector<std::string> traffic = HidTraffic(EVEREST.path);
    // One save-mode report and another thousand queries; with no state received, there is nothing
    // to send the wheel colour back in.
    ASSERT_EQ(traffic.size(), 1001u);
    EXPECT_EQ(traffic[0], Out("00 13 55 00 00 06"));
    dev.reset();
    FakeHid::Reset();
}

TEST(MountainEverestTest, WheelColourComesFromTheStateAndGoesBackWithTheSave)
{
    FakeClock clock;
    std::vector<uint8_t> state(65, 0);
    // 0x11 0x14 at the front mark the reply as the state, and bytes 7 to 9 are the wheel colour.
    state[0]  = 0x11;
    state[1]  = 0x14;
    state[2]  = 0x33;
    state[7]  = 0xAA;
    state[8]  = 0xBB;
    state[9]  = 0xCC;
    state[64] = 0x5A;    // the reply's last byte is not sent back
    // The second byte is 0x15 instead of 0x14: this reply must be passed over, which costs the
    // second query counted below.
    const std::vector<uint8_t> other = {0x11, 0x15, 0x01};
    std::unique_ptr<RGBController> dev =
        DetectWithReads(DetectMountainKeyboardControllers, EVEREST, "Mountain Everest", {other, state});
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(CountTraffic(EVEREST.path, Out("00 11 14")), 2u);

    auto saved = [&](std::function<void()> before) {
        // Each save asks for the state again. Without a queued reply it would go through all its
        // tries and send no colour.
        FakeHid::QueueReply(EVEREST.path, FakeHid::Report::Read, state);
        before();
        // An ASSERT would not compile here, as it returns without a value and this lambda returns
        // a list.
        EXPECT_TRUE(WaitForDeviceIdle(*dev));
        FakeHid::ClearReports();
        dev->SaveMode();
        return HidTraffic(EVEREST.path);
    };
    // The state's own colour at first; then the static colour; then the wheel LED.
    const std::string state_echo = "00 11 14 00 01 02 00 00 ";
    // The echo is the state moved one place by the report id. Bytes 2 to 4 go out as 00 01 02, so
    // the 33 stored above is gone, and aa bb cc moves from 7 to 8.
    EXPECT_EQ(saved([] {}), (std::vector<std::string>{Out("00 13 55 00 00 06"), Out("00 11 14"),
                                                      Out(state_echo + "aa bb cc")}));
    // Static has value 0, so the mode byte is trimmed from the first line. Its colour replaces the
    // one in the state.
    EXPECT_EQ(saved([&] { Pick(3, {ToRGBColor(0x10, 0x20, 0x30)})(*dev); }),
              (std::vector<std::string>{Out("00 13 55"), Out("00 11 14"), Out(state_echo + "10 20 30")}));
    EXPECT_EQ(saved([&] {
                  // LED 150 is the wheel selector. Once Direct is active again, the wheel takes
                  // this LED's colour and no longer Static's.
                  dev->colors[150] = ToRGBColor(0x44, 0x55, 0x66);
                  SelectMode(*dev, 0);
              }),
              (std::vector<std::string>{Out("00 13 55 00 00 06"), Out("00 11 14"), Out(state_echo + "44 55 66")}));
    dev.reset();
    FakeHid::Reset();
}

TEST(MountainEverest60Test, IdentityAndLayout)
{
    std::unique_ptr<RGBController> dev =
        DetectOnFake(DetectMountain60KeyboardControllers, EVEREST60, "Mountain Everest 60");
    ASSERT_NE(dev, nullptr);
    ExpectIdentity(*dev, {"Mountain Everest 60", "Mountain", "Mountain Everest Keyboard 60% Device", "", "E60-7",
                          "HID: /dev/hidraw42", DEVICE_TYPE_KEYBOARD});
    // name, value, flags, colours min/max/at start, colour mode, direction, speed min/max/value
    const ModeRow modes[] = {
        {"Direct", 7, 0x130, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Off", 9, 0x100, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Static", 1, 0x150, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 0, 0},
        {"Rainbow Wave", 2, 0x197, 0, 0, 0, MODE_COLORS_RANDOM, 0, 0, 4, 2},
        {"ColorWave", 2, 0x157, 1, 2, 2, MODE_COLORS_MODE_SPECIFIC, 0, 0, 4, 2},
        {"Tornado", 3, 0x1D3, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 4, 2},
        {"Breathing", 4, 0x1D1, 1, 2, 2, MODE_COLORS_MODE_SPECIFIC, 0, 0, 4, 2},
        {"Reactive", 5, 0x151, 1, 2, 2, MODE_COLORS_MODE_SPECIFIC, 0, 0, 4, 2},
        {"Matrix", 6, 0x151, 1, 2, 2, MODE_COLORS_MODE_SPECIFIC, 0, 0, 4, 2},
        {"Yeti", 8, 0x151, 1, 2, 2, MODE_COLORS_MODE_SPECIFIC, 0, 0, 4, 2},
    };
    ASSERT_NO_FATAL_FAILURE(ExpectModeRows(dev->modes, modes));
    for(const mode& m : dev->modes)
    {
        SCOPED_TRACE(m.name);
        const uint32_t top = m.name == "Off" ? 0 : 4;    // brightness 0..4, 4 where it has one
        EXPECT_EQ(m.brightness_min, 0u);
        EXPECT_EQ(m.brightness_max, top);
        EXPECT_EQ(m.brightness, top);
    }
    ASSERT_EQ(dev->zones.size(), 1u);
    EXPECT_EQ(dev->zones[0].name, "Mountain Everest 60");
    EXPECT_EQ(dev->zones[0].type, ZONE_TYPE_MATRIX);
    EXPECT_EQ(dev->zones[0].leds_count, dev->leds.size());
    // Gathered over the whole list. These values are the key codes an upload sends in front of
    // each colour, one byte each, so even the highest, 191, has to stay below 256.
    uint32_t max_code = 0;
    bool     edge_44 = false, numpad_enter = false;
    for(const led& l : dev->leds)
    {
        max_code     = std::max(max_code, l.value);
        edge_44      = edge_44 || (l.name == "Edge 44" && l.value == 169);
        numpad_enter = numpad_enter || (l.name == "Key: Number Pad Enter" && l.value == 125);
    }
    EXPECT_EQ(max_code, 191u);
    EXPECT_TRUE(edge_44);
    EXPECT_TRUE(numpad_enter);
    dev.reset();
    FakeHid::Reset();
}

TEST(MountainEverest60Test, ModeAndColourExchanges)
{
    // A change of effect takes three exchanges: 16 selects, 17 carries the effect, 1a saves. After
    // the mode value and a 00, the 17 holds speed and brightness in steps of 25 (speed 4 is 64,
    // speed 1 is 19), then a colour code (00 for one, 10 for two, 02 for random), a direction
    // code, a 00 and the colours.
    const TrafficCase cases[] = {
        {"Static: speed code 50 whatever the speed, then saved", Pick(2, {C1}, 0, MODE_DIRECTION_LEFT),
         Join({Exchange("16 01 00 00 00 01"), Exchange("17 01 00 32 64 00 04 00 01 02 03"),
               Exchange("1a 01")})},
        {"Rainbow Wave: random colour code and no colour bytes", Pick(3, {}, 4, MODE_DIRECTION_RIGHT),
         Join({Exchange("16 01 00 00 00 02"), Exchange("17 02 00 64 64 02 00"), Exchange("1a 02")})},
        {"ColorWave after Rainbow Wave: no select",
         [](RGBController& d) {
             // Both modes have value 2, so the 16 is left out while the effect and the save still
             // go out.
             SelectMode(d, 3);
             ASSERT_TRUE(WaitForDeviceIdle(d));
             FakeHid::ClearReports();
             Pick(4, {C1, C2}, 1, MODE_DIRECTION_DOWN)(d);
         },
         Join({Exchange("17 02 00 19 64 10 02 00 01 02 03 04 05 06"), Exchange("1a 02")})},
        {"Tornado turning right", Pick(5, {C1}, 2, MODE_DIRECTION_RIGHT),
         Join({Exchange("16 01 00 00 00 03"), Exchange("17 03 00 32 64 00 09 00 01 02 03"),
               Exchange("1a 03")})},
        {"Off holds no colour", Pick(1, {}, 0),
         Join({Exchange("16 01 00 00 00 09"), Exchange("17 09 00 00 00 00 04"), Exchange("1a 09")})},
        {"Direct after Off: only the select", [](RGBController& d) {
             SelectMode(d, 1);
             ASSERT_TRUE(WaitForDeviceIdle(d));
             FakeHid::ClearReports();
             d.SetActiveMode(0);
         },
         Exchange("16 01 00 00 00 07")},
        {"Save To Device", [](RGBController& d) { d.SaveMode(); }, Exchange("1a 07")},
    };
    // Written out instead of calling ExpectTrafficTable, because here the read-backs belong to the
    // comparison and the keep-alives have to be filtered out.
    for(const TrafficCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<RGBController> dev =
            DetectOnFake(DetectMountain60KeyboardControllers, EVEREST60, "Mountain Everest 60");
        ASSERT_NE(dev, nullptr);
        // Removes what detection itself sent, such as the 03 exchange made by the constructor.
        FakeHid::ClearReports();
        c.act(*dev);
        ASSERT_TRUE(WaitForDeviceIdle(*dev));
        EXPECT_EQ(WithoutKeepAlives(HidExchange(EVEREST60.path)), c.traffic);
        dev.reset();
    }
    FakeHid::Reset();
}

// Each entry is key code, red, green, blue: the first two keys get a distinct
// value in every channel, the rest of the first chunk stays black.
TEST(MountainEverest60Test, PerKeyEntriesAreCodeRedGreenBlue)
{
    std::unique_ptr<RGBController> dev =
        DetectOnFake(DetectMountain60KeyboardControllers, EVEREST60, "Mountain Everest 60");
    ASSERT_NE(dev, nullptr);
    // A full chunk is 14 keys, and the loop below reads that many LEDs.
    ASSERT_GE(dev->leds.size(), 14u);
    dev->SetAllColors(0);
    dev->SetColor(0, ToRGBColor(0x11, 0x22, 0x33));
    dev->SetColor(1, ToRGBColor(0x44, 0x55, 0x66));
    FakeHid::ClearReports();
    dev->UpdateLEDs();
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    const char* const    first_two[] = {"11 22 33", "44 55 66"};
    // 0e is 14, the number of keys in the chunk; four bytes for each of them follow.
    std::string          chunk       = "35 0e 00 00 00";
    for(size_t i = 0; i < 14; i++)
    {
        const uint8_t code = static_cast<uint8_t>(dev->leds[i].value);
        chunk += " " + Hex(&code, 1) + " " + (i < 2 ? first_two[i] : "00 00 00");
    }
    const std::vector<std::string> traffic = WithoutKeepAlives(HidExchange(EVEREST60.path));
    ASSERT_GE(traffic.size(), 4u);
    EXPECT_EQ(traffic[2], Exchange(chunk)[0]);
    dev.reset();
    FakeHid::Reset();
}

TEST(MountainEverest60Test, ColourUploadsInChunksOfFourteenKeys)
{
    FakeHid::Reset();
    FakeHid::AddDevice(EVEREST60);
    hid_device* handle = hid_open_path(EVEREST60.path.c_str());
    ASSERT_NE(handle, nullptr);
    Mountain60KeyboardController controller(handle, EVEREST60.path.c_str(), "Mountain Everest 60");
    EXPECT_EQ(HidExchange(EVEREST60.path), Exchange("03"));

    // The 4 given to SendColors goes out as 64, the same steps of 25 as in the mode exchanges.
    const std::vector<std::string> start = Exchange("34 64 c0");
    const std::vector<std::string> end   = Exchange("36");
    // 57 bytes are one more than the 56 of a full chunk, which forces a second chunk with a single
    // byte of data and 55 of filling.
    std::vector<uint8_t>           entries(57, 0x11);
    const struct
    {
        const char*              what;
        std::size_t              length;
        std::vector<std::string> chunks;
    } cases[] = {
        {"14 keys fill one chunk", 56, Exchange("35 0e 00 00 00" + RepeatBytes(56, "11"))},
        {"a shorter remainder is marked and filled with ff", 57,
         Join({Exchange("35 0e 00 00 00" + RepeatBytes(56, "11")),
               Exchange("35 0a 00 00 00 11" + RepeatBytes(55, "ff"))})},
        {"no keys: start and end alone", 0, {}},
    };
    for(const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        FakeHid::ClearReports();
        controller.SendColors(4, std::span<const uint8_t>(entries.data(), c.length));
        EXPECT_EQ(HidExchange(EVEREST60.path), Join({start, c.chunks, end}));
    }
    FakeHid::Reset();
}

TEST(MountainEverest60Test, KeepAliveEveryHalfSecondFromTheStart)
{
    PauseWatchClock clock;
    FakeHid::Reset();
    FakeHid::AddDevice(EVEREST60);
    hid_device* handle = hid_open_path(EVEREST60.path.c_str());
    ASSERT_NE(handle, nullptr);
    const std::string keepalive = "feature 00 08 46 23 ea /65";
    {
        Mountain60KeyboardController controller(handle, EVEREST60.path.c_str(), "Mountain Everest 60");
        controller.StartKeepAlive();
        // The thread has to be in its pause before time moves, or the steps below would not add up
        // to its 500 ms.
        ASSERT_TRUE(clock.WaitForPause(500ms));    // its first check sent nothing
        clock.Advance(499ms);
        // Real time, to let the thread send if it woke too early; without it a count of 0 would
        // prove little.
        std::this_thread::sleep_for(20ms);
        EXPECT_EQ(CountTraffic(EVEREST60.path, keepalive), 0u);
        // Completes the 500 ms, so the first keep-alive is due exactly now.
        clock.Advance(1ms);
        ASSERT_TRUE(WaitForTraffic(EVEREST60.path, keepalive, 1));
        for(size_t n = 2; n <= 3; n++)
        {
            ASSERT_TRUE(clock.WaitForPause(500ms));
            clock.Advance(500ms);
            ASSERT_TRUE(WaitForTraffic(EVEREST60.path, keepalive, n));
        }
        // Stopped before the final count, so that no fourth keep-alive can slip in.
        controller.StopKeepAlive();
    }
    EXPECT_EQ(CountTraffic(EVEREST60.path, keepalive), 3u);
    FakeHid::Reset();
}

TEST(MountainEverest60Test, KeepAliveNeverSplitsAnUpload)
{
    ManualClock clock;
    std::unique_ptr<RGBController> dev =
        DetectOnFake(DetectMountain60KeyboardControllers, EVEREST60, "Mountain Everest 60");
    ASSERT_NE(dev, nullptr);
    // Keep-alives fall due all the time while uploads run back to back.
    std::atomic<bool> done{false};
    // The clock jumps a whole keep-alive interval in each round. The limit on the rounds ends the
    // thread even if done stays false.
    std::thread       ticker([&] {
        for(int i = 0; i < 100000 && !done; i++)
        {
            clock.Advance(500ms);
            std::this_thread::sleep_for(100us);
        }
    });
    for(int i = 0; i < 200; i++)
    {
        // Red is i, so a key gets a new colour in each round: at i = 64 the first key goes from 0
        // to 64.
        dev->colors[static_cast<size_t>(i % 64)] = ToRGBColor(i, 1, 2);
        dev->UpdateLEDs();
        // Recorded and left by break, not by ASSERT: a return from here would destroy the ticker
        // thread while it is still joinable, which terminates the program.
        if(!WaitForDeviceIdle(*dev))
        {
            ADD_FAILURE() << "upload " << i << " did not finish";
            break;
        }
    }
    done = true;
    ticker.join();
    // With the ticker joined and the device gone, the log read below no longer grows.
    dev.reset();

    size_t uploads = 0, keepalives = 0;
    bool   inside  = false;
    for(const std::string& line : HidTraffic(EVEREST60.path))
    {
        // "feature 00 " is eleven characters long, so the command starts at 11. HidExchange would
        // not do here: its "get 00 /65" lines have ten characters, and substr(11) would throw.
        const std::string command = line.substr(11, 2);
        // 34 opens an upload and 36 closes it; a keep-alive between the two is the failure looked
        // for.
        if(command == "34")
        {
            inside = true;
            uploads++;
        }
        else if(command == "36")
        {
            inside = false;
        }
        else if(command == "08")
        {
            keepalives++;
            EXPECT_FALSE(inside) << "a keep-alive inside upload " << uploads;
        }
    }
    EXPECT_EQ(uploads, 200u);
    // With no keep-alive in the log, the check inside the loop would pass without having tested
    // anything.
    EXPECT_GT(keepalives, 0u);
    FakeHid::Reset();
}
