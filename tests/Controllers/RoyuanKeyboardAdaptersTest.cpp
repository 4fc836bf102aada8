/*
 * Runs the Akko and Skyloong GK68HE Pro detectors against virtual HID devices and checks the
 * controllers they build and the bytes those controllers send. A test queues a state answer,
 * detects, and compares the names, modes, keys and colours with fixed tables. The sending tests
 * then clear the report log, change modes or colours, trigger an update, wait for the device to go
 * idle and read the log back. That log and the queued answers live in FakeHid under the device
 * path, so the clear has to come after detection and before the update.
 */
#include "AdapterHelpers.h"
#include "DeviceIdle.h"
#include "FakeClock.h"
#include "FakeHidapi.h"
#include "HIDFamilyTraffic.h"
#include "HexBytes.h"
#include "HidTraffic.h"
#include "ModeRows.h"

#include "Controllers/RoyuanKeyboardController/RoyuanKeyboardControllerDetect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace std::chrono_literals;

namespace
{
// The path and serial come back in the identity test as "HID: /dev/hidraw72" and "SN-7", so a
// change here must be made there too. The two devices need different paths, because replies,
// reports and open handles are looked up by path.
const FakeHid::VirtualDevice AKKO{"/dev/hidraw72", 0x3151, 0x4003, L"SN-7", L"", L"", 0, 0x0001, 0x06, 0};
const FakeHid::VirtualDevice GK68{"/dev/hidraw73", 0x3151, 0x5029, L"SN-8", L"", L"", 0, 0xFF00, 0x01, 2};

// The 5 x 16 key grid, row by row: each key's LED name and picture slot, null for no key.
const struct
{
    // Null is the test for an empty cell. The slot cannot serve for that, since empty cells hold
    // 0, which is also Escape's slot.
    const char* name;
    // Counts down the columns, six slots to a column, so slot % 6 is the row: Z is 15 = 6 * 2 + 3,
    // in row 3. Slot / 6 need not be the grid column, as Z sits in column 1 here. The key's colour
    // starts at byte 3 * slot of the picture.
    uint32_t    slot;
} GK68_GRID[5][16] = {
    {{"Key: Escape", 0}, {"Key: 1", 6}, {"Key: 2", 12}, {"Key: 3", 18}, {"Key: 4", 24}, {"Key: 5", 30}, {"Key: 6", 36}, {"Key: 7", 42}, {"Key: 8", 48}, {"Key: 9", 54}, {"Key: 0", 60}, {"Key: -", 66}, {"Key: =", 72}, {"Key: Backspace", 78}, {nullptr, 0}, {nullptr, 0}},
    {{"Key: Tab", 1}, {"Key: Q", 7}, {"Key: W", 13}, {"Key: E", 19}, {"Key: R", 25}, {"Key: T", 31}, {"Key: Y", 37}, {"Key: U", 43}, {"Key: I", 49}, {"Key: O", 55}, {"Key: P", 61}, {"Key: [", 67}, {"Key: ]", 73}, {"Key: \\", 79}, {nullptr, 0}, {"Key: Delete", 85}},
    {{"Key: Caps Lock", 2}, {"Key: A", 8}, {"Key: S", 14}, {"Key: D", 20}, {"Key: F", 26}, {"Key: G", 32}, {"Key: H", 38}, {"Key: J", 44}, {"Key: K", 50}, {"Key: L", 56}, {"Key: ;", 62}, {"Key: '", 68}, {"Key: Enter", 80}, {nullptr, 0}, {nullptr, 0}, {"Key: Page Up", 86}},
    {{"Key: Left Shift", 3}, {"Key: Z", 15}, {"Key: X", 21}, {"Key: C", 27}, {"Key: V", 33}, {"Key: B", 39}, {"Key: N", 45}, {"Key: M", 51}, {"Key: ,", 57}, {"Key: .", 63}, {"Key: /", 69}, {"Key: Right Shift", 75}, {nullptr, 0}, {nullptr, 0}, {"Key: Up Arrow", 81}, {"Key: Page Down", 87}},
    {{"Key: Left Control", 4}, {"Key: Left Windows", 10}, {"Key: Left Alt", 16}, {"Key: Space", 40}, {nullptr, 0}, {nullptr, 0}, {nullptr, 0}, {nullptr, 0}, {nullptr, 0}, {nullptr, 0}, {"Key: Right Alt", 58}, {"Key: Right Fn", 64}, {"Key: Right Control", 70}, {"Key: Left Arrow", 76}, {"Key: Down Arrow", 82}, {"Key: Right Arrow", 88}},
};

// A device answering GET_LEDPARAM with mode, wire speed, brightness, options, red, green, blue.
std::unique_ptr<RGBController> Detect(const FamilyDetect& detect, const FakeHid::VirtualDevice& device,
                                      const std::string& fields)
{
    // The answer is queued from a callback, which lets DetectOnFake place it after setting up the
    // device. Byte 0 is the report ID and byte 1 the command 87, so the fields start at byte 2 and
    // the options land in byte 5.
    return DetectOnFake(detect, device, "", false, [&] {
        FakeHid::QueueReply(device.path, FakeHid::Report::GetFeature, Bytes("00 87 " + fields, 65));
    });
}

// Each feature report as its command and, for SET_LEDPARAM, its options
// byte: "07/38", "0e", "0c".
std::vector<std::string> Commands(const std::string& path)
{
    std::vector<std::string> out;
    for(const FakeHid::Report& r : FakeHid::Reports(path))
    {
        // The options are read from byte 5, so shorter reports are skipped, as is any report that
        // is not of the Feature kind. Detection's own 87 request would pass this filter and lead
        // the list if the log were not cleared first.
        if(r.kind != FakeHid::Report::Feature || r.bytes.size() < 6)
        {
            continue;
        }
        // The longest text is "07/38", five characters and the terminator.
        char text[8];
        if(r.bytes[1] == 0x07)
        {
            std::snprintf(text, sizeof(text), "07/%02x", r.bytes[5]);
        }
        else
        {
            std::snprintf(text, sizeof(text), "%02x", r.bytes[1]);
        }
        out.push_back(text);
    }
    return out;
}

// The first ten bytes of the last feature report since the reports were
// cleared, once the sender thread (which the fake clock runs out at once) has
// sent one; "" when none came.
std::string LastParameters(const std::string& path)
{
    // Polls for at least two seconds before giving up. Every turn takes a fresh copy of the log,
    // because the sender thread may add to it in the meantime. The last report counts whatever its
    // kind, so a log that was not cleared could answer with detection's request.
    for(int i = 0; i < 2000; i++)
    {
        std::vector<FakeHid::Report> reports = FakeHid::Reports(path);
        if(!reports.empty() && reports.back().bytes.size() >= 10)
        {
            // Ten bytes reach from the report ID to the checksum, which a 07 report carries in
            // byte 9, right after blue.
            return Hex(reports.back().bytes.data(), 10);
        }
        std::this_thread::sleep_for(1ms);
    }
    return "";
}
}

TEST(AkkoKeyboardTest, IdentityAndZone)
{
    // Declared before the controller so that it is destroyed after it, and the controller's thread
    // never outlives the clock.
    FakeClock                      clock;
    // Mode 1, wire speed 4, brightness 3, options 08, then the colour 11 22 33, which must come
    // back as the only LED's colour.
    std::unique_ptr<RGBController> dev = Detect(DetectAkkoKeyboardControllers, AKKO, "01 04 03 08 11 22 33");
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(dev->GetName(), "Akko 3068B Plus / PC75B Plus");
    EXPECT_EQ(dev->GetVendor(), "Akko");
    EXPECT_EQ(dev->GetDescription(), "Akko 3068B Plus / PC75B Plus lighting controller");
    EXPECT_EQ(dev->GetSerial(), "SN-7");
    EXPECT_EQ(dev->GetLocation(), "HID: /dev/hidraw72");
    EXPECT_EQ(dev->GetDeviceType(), DEVICE_TYPE_KEYBOARD);
    // The answer selects Static at its default brightness 3.
    const BrightModeRow modes[] = {
        // Off has no ranges but keeps the common default brightness 3.
        {{"Off", 0, 0x200, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0}, 0, 0, 3},
        {{"Static", 1, 0x2B0, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}, 0, 4, 3},
        {{"Breathing", 2, 0x2B1, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 4, 0}, 0, 4, 3},
        {{"Wave", 4, 0x2B7, 0, 0, 0, MODE_COLORS_PER_LED, 1, 0, 4, 0}, 0, 4, 3},
        {{"Ripple", 5, 0x2B1, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 4, 0}, 0, 4, 3},
        {{"Reactive", 8, 0x2B1, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 4, 0}, 0, 4, 3},
        {{"Neon", 3, 0x211, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 4, 0}, 0, 4, 3},
        {{"Raindrop", 6, 0x2B1, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 4, 0}, 0, 4, 3},
        {{"Snake", 7, 0x2B1, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 4, 0}, 0, 4, 3},
        {{"Converge", 9, 0x2B1, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 4, 0}, 0, 4, 3},
        {{"Sine Wave", 10, 0x2B1, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 4, 0}, 0, 4, 3},
        {{"Kaleidoscope", 11, 0x2B1, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 4, 0}, 0, 4, 3},
        {{"Line Wave", 12, 0x2B3, 0, 0, 0, MODE_COLORS_PER_LED, 1, 0, 4, 0}, 0, 4, 3},
        {{"Laser", 14, 0x2B1, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 4, 0}, 0, 4, 3},
        {{"Circle Wave", 15, 0x2B1, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 4, 0}, 0, 4, 3},
        {{"Dazzle", 16, 0x2B1, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 4, 0}, 0, 4, 3},
        {{"Rain Down", 17, 0x2B1, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 4, 0}, 0, 4, 3},
        {{"Meteor", 18, 0x2B1, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 4, 0}, 0, 4, 3},
        {{"Reactive Off", 19, 0x2B1, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 4, 0}, 0, 4, 3},
        {{"Train", 23, 0x2B1, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 4, 0}, 0, 4, 3},
        {{"Fireworks", 24, 0x2B3, 0, 0, 0, MODE_COLORS_PER_LED, 1, 0, 4, 0}, 0, 4, 3},
    };
    // The rows follow the controller's list order, not the mode values: Neon has value 3 but
    // stands after Reactive, value 8. Code that picks a mode must therefore look up its position.
    ExpectModeRows(dev->modes, modes);
    ASSERT_EQ(dev->zones.size(), 1u);
    EXPECT_EQ(dev->zones[0].name, "Keyboard");
    EXPECT_EQ(dev->zones[0].type, ZONE_TYPE_SINGLE);
    EXPECT_EQ(dev->zones[0].leds_count, 1u);
    ASSERT_EQ(dev->leds.size(), 1u);
    EXPECT_EQ(dev->leds[0].name, "Keyboard LEDs");
    EXPECT_EQ(dev->colors, std::vector<rgb_color>{ToRGBColor(0x11, 0x22, 0x33)});
    // The controller is destroyed by hand so that the handle count below shows whether its
    // destructor closed the device.
    dev.reset();
    EXPECT_EQ(FakeHid::OpenHandles(AKKO.path), 0);
}

// Decodes one answer per case. In the options byte the high digit is the direction (2 down, 3 up,
// 4 right) and the low digit the colour choice (7 random, 8 the chosen colour), so 27 on Wave
// reads as down and random.
TEST(AkkoKeyboardTest, StartsInTheKeyboardsState)
{
    FakeClock clock;
    struct Case
    {
        const char* answer;
        // An answer with an unlisted mode, such as 30, falls back to Off, which keeps its default
        // brightness 3 instead of the 2 in the answer.
        const char* mode;
        // Speed runs the other way on the wire: wire 1 on Neon becomes 4 - 1 = 3. Modes without a
        // speed or direction flag read 0 there whatever the answer says, as Static does with wire
        // speed 2 and options 17.
        uint32_t    direction, color_mode, speed, brightness;
    } cases[] = {
        {"04 00 02 27", "Wave", MODE_DIRECTION_DOWN, MODE_COLORS_RANDOM, 4, 2},
        {"30 00 02 27", "Off", 0, MODE_COLORS_NONE, 0, 3},
        {"01 02 01 17", "Static", 0, MODE_COLORS_RANDOM, 0, 1},
        {"03 01 04 37", "Neon", 0, MODE_COLORS_NONE, 3, 4},
        {"0c 03 00 38", "Line Wave", MODE_DIRECTION_UP, MODE_COLORS_PER_LED, 1, 0},
        {"18 04 04 48", "Fireworks", MODE_DIRECTION_RIGHT, MODE_COLORS_PER_LED, 0, 4},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.answer);
        std::unique_ptr<RGBController> dev = Detect(DetectAkkoKeyboardControllers, AKKO, c.answer);
        ASSERT_NE(dev, nullptr);
        const mode& m = dev->modes[dev->active_mode];
        EXPECT_EQ(m.name, c.mode);
        EXPECT_EQ(m.direction, c.direction);
        EXPECT_EQ(m.color_mode, c.color_mode);
        EXPECT_EQ(m.speed, c.speed);
        EXPECT_EQ(m.brightness, c.brightness);
        // Reading the state sends nothing.
        EXPECT_EQ(HidTraffic(AKKO.path), std::vector<std::string>{"feature 00 87 00 00 00 00 00 00 78 /65"});
    }
}

TEST(AkkoKeyboardTest, NothingBuiltWithoutAnAnswer)
{
    FakeClock clock;
    for(bool open_fails : {false, true})
    {
        SCOPED_TRACE(open_fails);
        // Calls DetectOnFake directly because Detect would queue an answer. With false the device
        // opens but stays silent, with true the open itself fails. Both must give null and leave
        // no handle open.
        EXPECT_EQ(DetectOnFake(DetectAkkoKeyboardControllers, AKKO, "", open_fails), nullptr);
        EXPECT_EQ(FakeHid::OpenHandles(AKKO.path), 0);
    }
}

TEST(AkkoKeyboardTest, HooksSendOptionsAndColour)
{
    // Condition waits block long enough for one update's calls to coalesce.
    FakeClock clock(100ms);
    struct Case
    {
        const char* what;
        const char* mode;
        // Together these make the options byte: up with the chosen colour is 38, left with random
        // 17. Right leaves the high digit 0, giving 08, although an answer of 48 is read as right.
        uint32_t    direction, color_mode;
        rgb_color   color;
        // Report ID, command 07, mode, wire speed, brightness, options, red, green, blue,
        // checksum. For Static the bytes add up to 07 + 01 + 04 + 03 + 08 + 10 + 20 + 30 = 77, and
        // FF - 77 = 88.
        const char* parameters;
    } cases[] = {
        {"Neon has no colour", "Neon", 0, MODE_COLORS_NONE, ToRGBColor(0x10, 0x20, 0x30),
         "00 07 03 02 04 07 00 00 00 e8"},
        {"Static with the chosen colour", "Static", 0, MODE_COLORS_PER_LED, ToRGBColor(0x10, 0x20, 0x30),
         "00 07 01 04 03 08 10 20 30 88"},
        {"Wave up, chosen colour", "Wave", MODE_DIRECTION_UP, MODE_COLORS_PER_LED, 0, "00 07 04 02 04 38 00 00 00 b6"},
        {"Wave left, random colour", "Wave", MODE_DIRECTION_LEFT, MODE_COLORS_RANDOM, 0,
         "00 07 04 02 04 17 00 00 00 d7"},
        {"Wave right adds no direction", "Wave", MODE_DIRECTION_RIGHT, MODE_COLORS_PER_LED, 0,
         "00 07 04 02 04 08 00 00 00 e6"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<RGBController> dev = Detect(DetectAkkoKeyboardControllers, AKKO, "01 04 03 08");
        ASSERT_NE(dev, nullptr);
        // Drops detection's state request, which would otherwise make the count at the end of the
        // loop two.
        FakeHid::ClearReports();
        const int index         = ModeIndexOrFail(*dev, c.mode);
        dev->modes[index].direction  = c.direction;
        dev->modes[index].color_mode = c.color_mode;
        // Static has no speed flag, so it keeps speed 0, sent as 04, and brightness 3. The other
        // modes here send wire speed 4 - 2 = 2 and brightness 4.
        if(dev->modes[index].flags & MODE_FLAG_HAS_SPEED)
        {
            dev->modes[index].speed      = 2;
            dev->modes[index].brightness = 4;
        }
        // Set before the mode is selected so that the single report can carry it. Neon gets a
        // colour too, to show that 00 00 00 is sent in its place.
        dev->colors[0] = c.color;
        SelectMode(*dev, index);
        ASSERT_TRUE(WaitForDeviceIdle(*dev));
        // Mode and colour reach the keyboard as one report.
        EXPECT_EQ(LastParameters(AKKO.path), c.parameters);
        EXPECT_EQ(HidTraffic(AKKO.path).size(), 1u);
    }
}

TEST(SkyloongGK68HEProTest, IdentityKeysAndStartState)
{
    FakeClock                      clock;
    // Mode 0d is 13, a value shared by all five custom profiles. The options byte tells them
    // apart, and 00 means Profile 1.
    std::unique_ptr<RGBController> dev = Detect(DetectSkyloongGK68HEProControllers, GK68, "0d 01 02 00 0a 0b 0c");
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(dev->GetName(), "Skyloong GK68HE Pro");
    EXPECT_EQ(dev->GetVendor(), "Skyloong");
    EXPECT_EQ(dev->GetDescription(), "Skyloong GK68HE Pro lighting controller");
    EXPECT_EQ(dev->GetSerial(), "SN-8");
    EXPECT_EQ(dev->GetLocation(), "HID: /dev/hidraw73");
    const ModeRow rows[] = {
        {"Direct", 21, 0x250, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 0, 0},
        {"Static", 1, 0x250, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 0, 0},
        {"Breathing", 2, 0x2D1, 1, 1, 1, MODE_COLORS_RANDOM, 0, 0, 4, 2},
        {"Spectrum Cycle", 3, 0x251, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 4, 2},
        {"Wave", 4, 0x2D7, 1, 1, 1, MODE_COLORS_RANDOM, MODE_DIRECTION_RIGHT, 0, 4, 2},
        {"Ripple", 5, 0x2D1, 1, 1, 1, MODE_COLORS_RANDOM, 0, 0, 4, 2},
        {"Starlight", 6, 0x2D1, 1, 1, 1, MODE_COLORS_RANDOM, 0, 0, 4, 2},
        {"Stream", 7, 0x2D3, 1, 1, 1, MODE_COLORS_RANDOM, MODE_DIRECTION_RIGHT, 0, 4, 2},
        {"Reactive", 8, 0x2D1, 1, 1, 1, MODE_COLORS_RANDOM, 0, 0, 4, 2},
        {"Mountain Wave", 9, 0x2D1, 1, 1, 1, MODE_COLORS_RANDOM, 0, 0, 4, 2},
        {"Sine Wave", 10, 0x2D1, 1, 1, 1, MODE_COLORS_RANDOM, 0, 0, 4, 2},
        {"Color Spring", 11, 0x2D1, 1, 1, 1, MODE_COLORS_RANDOM, 0, 0, 4, 2},
        {"Flower Wave", 12, 0x2D3, 1, 1, 1, MODE_COLORS_RANDOM, MODE_DIRECTION_RIGHT, 0, 4, 2},
        {"Custom Static Profile 1", 13, 0x230, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Custom Static Profile 2", 13, 0x230, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Custom Static Profile 3", 13, 0x230, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Custom Static Profile 4", 13, 0x230, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Custom Static Profile 5", 13, 0x230, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Kill Two Birds", 14, 0x2D1, 1, 1, 1, MODE_COLORS_RANDOM, 0, 0, 4, 2},
        {"Circle Wave", 15, 0x2D3, 1, 1, 1, MODE_COLORS_RANDOM, MODE_DIRECTION_RIGHT, 0, 4, 2},
        {"Colorful Cross", 16, 0x2D1, 1, 1, 1, MODE_COLORS_RANDOM, 0, 0, 4, 2},
        {"Snow Fall", 17, 0x2D1, 1, 1, 1, MODE_COLORS_RANDOM, 0, 0, 4, 2},
        {"Meteor", 18, 0x2D1, 1, 1, 1, MODE_COLORS_RANDOM, 0, 0, 4, 2},
        {"Traceless Snowstep", 19, 0x2D1, 1, 1, 1, MODE_COLORS_RANDOM, 0, 0, 4, 2},
    };
    // The mode colours hold the keyboard's colour (checked below); the rows count them.
    std::vector<mode> shapes = dev->modes;
    for(mode& m : shapes)
    {
        // Works on a copy and keeps the size of the colour lists, so the rows can be compared
        // without the keyboard's colour while dev->modes still holds it for the checks below.
        std::fill(m.colors.begin(), m.colors.end(), 0);
    }
    // A fatal assertion inside the helper only returns from the helper. This wrapper ends the test
    // as well.
    ASSERT_NO_FATAL_FAILURE(ExpectModeRows(shapes, rows));
    // Every mode 0-4, 4 but the active one, which takes the keyboard's brightness 2.
    std::vector<BrightnessRow> brightness(24, {0, 4, 4});
    // 13 is the list position of Custom Static Profile 1. That it equals the mode value is chance:
    // Direct has value 21 at position 0.
    brightness[13] = {0, 4, 2};
    ExpectModeBrightness(dev->modes, brightness);
    EXPECT_EQ(dev->modes[dev->active_mode].name, "Custom Static Profile 1");
    EXPECT_EQ(dev->modes[dev->active_mode].brightness, 2u);

    const rgb_color c = ToRGBColor(0x0a, 0x0b, 0x0c);
    for(const mode& m : dev->modes)
    {
        SCOPED_TRACE(m.name);
        // Modes with a colour of their own hold exactly one, the reported colour. Random-only and
        // per-key modes must hold none.
        EXPECT_EQ(m.colors, (m.flags & MODE_FLAG_HAS_MODE_SPECIFIC_COLOR) ? std::vector<rgb_color>{c}
                                                                          : std::vector<rgb_color>{});
    }
    EXPECT_EQ(dev->colors, std::vector<rgb_color>(67, c));

    ASSERT_EQ(dev->zones.size(), 1u);
    const zone& keyboard = dev->zones[0];
    EXPECT_EQ(keyboard.type, ZONE_TYPE_MATRIX);
    ASSERT_EQ(keyboard.matrix_map.height, 5u);
    ASSERT_EQ(keyboard.matrix_map.width, 16u);
    EXPECT_EQ(keyboard.leds_count, 67u);
    // LED indices run row-major over the keys of the grid.
    std::vector<uint32_t> matrix;
    std::vector<std::pair<std::string, uint32_t>> keys;
    for(const auto& row : GK68_GRID)
    {
        for(const auto& cell : row)
        {
            // keys.size() is the index this key is about to get, so the push has to come before
            // the key is added. Empty cells are marked 0xFFFFFFFF.
            matrix.push_back(cell.name ? static_cast<uint32_t>(keys.size()) : 0xFFFFFFFF);
            if(cell.name)
            {
                keys.emplace_back(cell.name, cell.slot);
            }
        }
    }
    EXPECT_EQ(keyboard.matrix_map.map, matrix);
    std::vector<std::pair<std::string, uint32_t>> leds;
    for(const led& l : dev->leds)
    {
        leds.emplace_back(l.name, l.value);
    }
    // Compares names and slots in order, so a swapped pair of keys fails even when the matrix map
    // is right.
    EXPECT_EQ(leds, keys);
}

TEST(SkyloongGK68HEProTest, ModeOptionBytes)
{
    FakeClock clock;
    struct Case
    {
        const char*              mode;
        // The low digit means the reverse of the Akko one: 7 is the mode's own colour and 8 is
        // random. Direction 7 is none of the named ones and gives 18, the same high digit as left.
        // For a custom profile the high digit is its index from 0, so Profile 3 gives 20.
        uint32_t                 direction, color_mode;
        // The full sequence in order, repeats included. Direct sends its mode once and then the
        // colour command 0e twice, while the other modes send the same 07 report twice.
        std::vector<std::string> commands;
    } cases[] = {
        {"Wave", MODE_DIRECTION_UP, MODE_COLORS_RANDOM, {"07/38", "07/38"}},
        {"Wave", MODE_DIRECTION_LEFT, MODE_COLORS_MODE_SPECIFIC, {"07/17", "07/17"}},
        {"Wave", 7, MODE_COLORS_RANDOM, {"07/18", "07/18"}},
        {"Breathing", 0, MODE_COLORS_RANDOM, {"07/08", "07/08"}},
        {"Breathing", 0, MODE_COLORS_MODE_SPECIFIC, {"07/07", "07/07"}},
        {"Custom Static Profile 3", 0, MODE_COLORS_PER_LED, {"07/20", "07/20"}},
        {"Static", 0, MODE_COLORS_MODE_SPECIFIC, {"07/07", "07/07"}},
        {"Direct", 0, MODE_COLORS_MODE_SPECIFIC, {"07/07", "0e", "0e"}},
    };
    for(const Case& c : cases)
    {
        // Wave and Breathing occur more than once, so the name alone would not tell which case
        // failed.
        SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.direction) + " " + std::to_string(c.color_mode));
        std::unique_ptr<RGBController> dev = Detect(DetectSkyloongGK68HEProControllers, GK68, "03 02 04 08");
        ASSERT_NE(dev, nullptr);
        FakeHid::ClearReports();
        const int index              = ModeIndexOrFail(*dev, c.mode);
        dev->modes[index].direction  = c.direction;
        dev->modes[index].color_mode = c.color_mode;
        SelectMode(*dev, index);
        ASSERT_TRUE(WaitForDeviceIdle(*dev));
        EXPECT_EQ(Commands(GK68.path), c.commands);
    }
}

TEST(SkyloongGK68HEProTest, DirectSendsTheFirstKeysColourAlone)
{
    FakeClock                      clock;
    // Mode 15 is hexadecimal for 21, the value of Direct.
    std::unique_ptr<RGBController> dev = Detect(DetectSkyloongGK68HEProControllers, GK68, "15 02 04 00");
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(dev->modes[dev->active_mode].name, "Direct");
    FakeHid::ClearReports();
    dev->colors[0] = ToRGBColor(0x11, 0x22, 0x33);
    // A different second colour proves that it stays out of the report, which has 00 after the
    // first key's 11 22 33.
    dev->colors[1] = ToRGBColor(0x44, 0x55, 0x66);
    dev->UpdateLEDs();
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    // UpdateLEDs sends the colour alone, with no 07 report before it. The checksum is FF - (0e +
    // 11 + 22 + 33) = 8b, in byte 8 here.
    EXPECT_EQ(HidTraffic(GK68.path), std::vector<std::string>{"feature 00 0e 11 22 33 00 00 00 8b /65"});
}

TEST(SkyloongGK68HEProTest, ProfilePicturesUploadOnlyChangedKeys)
{
    FakeClock                      clock;
    std::unique_ptr<RGBController> dev = Detect(DetectSkyloongGK68HEProControllers, GK68, "0d 02 04 00 01 02 03");
    ASSERT_NE(dev, nullptr);
    // Clears the log first, so what is read afterwards comes from this update alone. A failed
    // ASSERT leaves only the lambda, and the test goes on.
    auto update = [&] {
        FakeHid::ClearReports();
        dev->UpdateLEDs();
        ASSERT_TRUE(WaitForDeviceIdle(*dev));
    };

    // The keys still show what the keyboard reported.
    update();
    EXPECT_TRUE(HidTraffic(GK68.path).empty());

    // Another profile with the same colours: the cache matches, no upload.
    SelectMode(*dev, ModeIndexOrFail(*dev, "Custom Static Profile 3"));
    // The reports of the mode change have to be out before update() clears the log, or they would
    // be counted against the update.
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    update();
    EXPECT_TRUE(HidTraffic(GK68.path).empty());

    // LED 66 is the last key, Right Arrow. Changing it alone still sends the whole picture in
    // seven 0c reports, followed by a 07 report whose options 20 name Profile 3.
    dev->colors[66] = ToRGBColor(0xAA, 0xBB, 0xCC);
    update();
    EXPECT_EQ(Commands(GK68.path), (std::vector<std::string>{"0c", "0c", "0c", "0c", "0c", "0c", "0c", "07/20"}));
    auto uploaded = [] {
        std::vector<uint8_t> picture;
        for(const FakeHid::Report& r : FakeHid::Reports(GK68.path))
        {
            if(r.bytes[1] == 0x0C)
            {
                EXPECT_EQ(r.bytes[2], 2) << "profile";
                // Byte 4 is the part number and the picture data starts at byte 9. Parts 0 to 5
                // carry 56 bytes up to byte 65, and part 6 carries the last 48: 6 * 56 + 48 = 384.
                picture.insert(picture.end(), r.bytes.begin() + 9, r.bytes.begin() + (r.bytes[4] < 6 ? 65 : 57));
            }
        }
        return picture;
    };
    std::vector<uint8_t> picture = uploaded();
    // Fatal, because the checks below index up to byte 383.
    ASSERT_EQ(picture.size(), 384u);
    EXPECT_EQ(Hex(&picture[0], 3), "01 02 03");        // Escape, slot 0
    EXPECT_EQ(Hex(&picture[264], 3), "aa bb cc");      // Right Arrow, slot 88
    EXPECT_EQ(Hex(&picture[15], 3), "00 00 00");       // slot 5: no key
    // Right Arrow's colour ends at byte 266. The 117 bytes from 267 to the end belong to no key
    // and stay zero.
    EXPECT_EQ(Hex(&picture[267], 117), Hex(std::vector<uint8_t>(117, 0)));

    // The upload has updated the cache, so the same colours again send nothing.
    update();
    EXPECT_TRUE(HidTraffic(GK68.path).empty());

    // Key i red i + 1, green 0x50 + i, blue 0xA0 + i: each lands in its own slot.
    std::vector<uint8_t> expected(384, 0);
    uint8_t              key = 0;
    for(const auto& row : GK68_GRID)
    {
        for(const auto& cell : row)
        {
            if(cell.name)
            {
                // With 67 keys red runs 01 to 43, green 50 to 92 and blue A0 to E2. The ranges
                // don't overlap, so swapped channels show up as well as misplaced keys. Key 5,
                // slot 30, puts 06 55 a5 at bytes 90 to 92.
                dev->colors[key] = ToRGBColor(key + 1, 0x50 + key, 0xA0 + key);
                expected[3 * cell.slot]     = key + 1;
                expected[3 * cell.slot + 1] = 0x50 + key;
                expected[3 * cell.slot + 2] = 0xA0 + key;
                key++;
            }
        }
    }
    update();
    // Compares all 384 bytes, so a colour written to a slot without a key fails too.
    EXPECT_EQ(Hex(uploaded()), Hex(expected));
}
