/*
 * Tests one detect function that serves two keyboards, the VK99 and the VK99 Pro, on fake HID
 * devices. An update is a fixed exchange of 12 steps: a start report, a read, seven data reports,
 * a separator, an end report and a second read. The data reports carry four bytes per key, its
 * code and then red, green and blue. WhiteUpdate records such an exchange and DataReports cuts out
 * the middle, while the KEYS table supplies the expected layout for both models. Most traffic
 * tests use a fake clock, so the pauses between reports cost no real time.
 */
#include "FakeClock.h"
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "HexBytes.h"
#include "IdentityRow.h"

#include "Controllers/ValkyrieKeyboardController/ValkyrieKeyboardControllerDetect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace
{
const char* const            VK99      = "Valkyrie VK99";
const char* const            VK99_PRO  = "Valkyrie VK99 Pro";
// Both records share the vendor, product and usage values and differ in the interface, 2 or 3.
// Only this one has a serial, so the Pro is expected to report an empty one.
const FakeHid::VirtualDevice KEYBOARD  = HidRecord("/dev/hidraw4", 0x05AC, 0x024F, 2, 0xFF13, 0x01, L"VK-7");
const FakeHid::VirtualDevice PRO       = HidRecord("/dev/hidraw5", 0x05AC, 0x024F, 3, 0xFF13, 0x01);

const std::string START     = "feature 00 04 20 00 00 00 00 00 00 08 /65";
// All 65 bytes are zero, so trimming leaves nothing but the length.
const std::string SEPARATOR = "feature /65";
const std::string END       = "feature 00 04 02 /65";

// The VK99's keys in LED order: name, row, column and key code; the Pro lacks the four marked.
const struct
{
    const char* name;
    uint32_t    row, column;
    // First byte of the key's entry in a data report. Codes do not follow LED order: Backspace is
    // 103, right after 31 for "Key: +". The code therefore cannot be worked out from the index.
    uint8_t     code;
    // Marks Print Screen, Pause/Break, Home and End, LEDs 14 to 17 of the VK99. The Pro skips
    // them, so its later LEDs move down by four: "Key: `" is 18 on the VK99 and 14 on the Pro.
    bool        vk99_only;
} KEYS[] = {
    {"Key: Escape", 0, 0, 1, false}, {"Key: F1", 0, 2, 2, false}, {"Key: F2", 0, 3, 3, false}, {"Key: F3", 0, 4, 4, false},
    {"Key: F4", 0, 5, 5, false}, {"Key: F5", 0, 7, 6, false}, {"Key: F6", 0, 8, 7, false}, {"Key: F7", 0, 9, 8, false},
    {"Key: F8", 0, 10, 9, false}, {"Key: F9", 0, 12, 10, false}, {"Key: F10", 0, 13, 11, false}, {"Key: F11", 0, 14, 12, false},
    {"Key: F12", 0, 15, 13, false}, {"Key: Delete", 0, 17, 119, false}, {"Key: Print Screen", 0, 18, 112, true}, {"Key: Pause/Break", 0, 19, 115, true},
    {"Key: Home", 0, 20, 117, true}, {"Key: End", 0, 21, 120, true}, {"Key: `", 1, 0, 19, false}, {"Key: 1", 1, 1, 20, false},
    {"Key: 2", 1, 2, 21, false}, {"Key: 3", 1, 3, 22, false}, {"Key: 4", 1, 4, 23, false}, {"Key: 5", 1, 5, 24, false},
    {"Key: 6", 1, 6, 25, false}, {"Key: 7", 1, 7, 26, false}, {"Key: 8", 1, 8, 27, false}, {"Key: 9", 1, 9, 28, false},
    {"Key: 0", 1, 10, 29, false}, {"Key: -", 1, 11, 30, false}, {"Key: +", 1, 12, 31, false}, {"Key: Backspace", 1, 13, 103, false},
    {"Key: Insert", 1, 17, 116, false}, {"Key: Num Lock", 1, 18, 32, false}, {"Key: Number Pad /", 1, 19, 33, false}, {"Key: Number Pad *", 1, 20, 34, false},
    {"Key: Number Pad -", 1, 21, 122, false}, {"Key: Tab", 2, 0, 37, false}, {"Key: Q", 2, 2, 38, false}, {"Key: W", 2, 3, 39, false},
    {"Key: E", 2, 4, 40, false}, {"Key: R", 2, 5, 41, false}, {"Key: T", 2, 6, 42, false}, {"Key: Y", 2, 7, 43, false},
    {"Key: U", 2, 8, 44, false}, {"Key: I", 2, 9, 45, false}, {"Key: O", 2, 10, 46, false}, {"Key: P", 2, 11, 47, false},
    {"Key: [", 2, 12, 48, false}, {"Key: ]", 2, 13, 49, false}, {"Key: \\", 2, 14, 67, false}, {"Key: Page Up", 2, 17, 118, false},
    {"Key: Number Pad 7", 2, 18, 50, false}, {"Key: Number Pad 8", 2, 19, 51, false}, {"Key: Number Pad 9", 2, 20, 52, false}, {"Key: Number Pad +", 2, 21, 123, false},
    {"Key: Caps Lock", 3, 0, 55, false}, {"Key: A", 3, 3, 56, false}, {"Key: S", 3, 4, 57, false}, {"Key: D", 3, 5, 58, false},
    {"Key: F", 3, 6, 59, false}, {"Key: G", 3, 7, 60, false}, {"Key: H", 3, 8, 61, false}, {"Key: J", 3, 9, 62, false},
    {"Key: K", 3, 10, 63, false}, {"Key: L", 3, 11, 64, false}, {"Key: ;", 3, 12, 65, false}, {"Key: '", 3, 14, 66, false},
    {"Key: Enter", 3, 15, 85, false}, {"Key: Page Down", 3, 17, 121, false}, {"Key: Number Pad 4", 3, 18, 68, false}, {"Key: Number Pad 5", 3, 19, 69, false},
    {"Key: Number Pad 6", 3, 20, 70, false}, {"Key: Left Shift", 4, 0, 73, false}, {"Key: Z", 4, 3, 74, false}, {"Key: X", 4, 4, 75, false},
    {"Key: C", 4, 5, 76, false}, {"Key: V", 4, 6, 77, false}, {"Key: B", 4, 7, 78, false}, {"Key: N", 4, 8, 79, false},
    {"Key: M", 4, 9, 80, false}, {"Key: ,", 4, 10, 81, false}, {"Key: .", 4, 11, 82, false}, {"Key: /", 4, 12, 83, false},
    {"Key: Right Shift", 4, 13, 84, false}, {"Key: Up Arrow", 4, 16, 101, false}, {"Key: Number Pad 1", 4, 18, 86, false}, {"Key: Number Pad 2", 4, 19, 87, false},
    {"Key: Number Pad 3", 4, 20, 88, false}, {"Key: Number Pad Enter", 4, 21, 106, false}, {"Key: Left Control", 5, 0, 91, false}, {"Key: Left Windows", 5, 1, 92, false},
    {"Key: Left Alt", 5, 2, 93, false}, {"Key: Space", 5, 7, 94, false}, {"Key: Right Alt", 5, 12, 95, false}, {"Key: Right Fn", 5, 13, 96, false},
    {"Key: Right Control", 5, 14, 98, false}, {"Key: Left Arrow", 5, 15, 99, false}, {"Key: Down Arrow", 5, 16, 100, false}, {"Key: Right Arrow", 5, 17, 102, false},
    {"Key: Number Pad 0", 5, 19, 104, false}, {"Key: Number Pad .", 5, 20, 105, false},
};

// One data report: its entries as "code red green blue" groups.
std::string Data(const std::string& entries)
{
    // The leading 00 is byte 0 of the report, so sixteen entries of four bytes fill bytes 1 to 64.
    // Trimming also cuts the zero colour bytes of a final black key, which then shows only its
    // code.
    return TrimTrailingZeroBytes("feature 00 " + entries + " /65");
}

// The seven data reports between the start report's answer and the separator.
std::vector<std::string> DataReports(const std::vector<std::string>& exchange)
{
    // An exchange of another length gives an empty list. The callers' comparisons then fail
    // cleanly, and the iterators below never run past the end.
    if(exchange.size() != 12)
    {
        return {};
    }
    // Steps 0 and 1 are the start report and its read, steps 2 to 8 the data, and 9 to 11 the
    // separator, the end report and the last read.
    return std::vector<std::string>(exchange.begin() + 2, exchange.begin() + 9);
}

// Every key white, one update; the whole exchange.
std::vector<std::string> WhiteUpdate(const FakeHid::VirtualDevice& device, const char* name)
{
    std::unique_ptr<RGBController> dev = DetectOnFake(DetectValkyrieKeyboardControllers, device, name);
    // The empty result makes the caller's size check fail, so a failed detection is reported
    // there.
    if(!dev)
    {
        return {};
    }
    // White has no zero byte, so no colour byte is lost to trimming and the report lengths can be
    // checked.
    dev->SetAllColors(ToRGBColor(0xFF, 0xFF, 0xFF));
    FakeHid::ClearReports();
    dev->UpdateLEDs();
    EXPECT_TRUE(WaitForDeviceIdle(*dev));
    // The exchange has to be copied before the fake devices are reset. The controller goes first,
    // while its device is still there.
    std::vector<std::string> out = HidExchange(device.path);
    dev.reset();
    FakeHid::Reset();
    return out;
}

class ValkyrieDetectionTest : public HIDFamilyDetectionTest<&DetectValkyrieKeyboardControllers>
{
};
}

TEST(ValkyrieKeyboardTest, OneTransferPerUpdate)
{
    FakeClock                clock;
    std::vector<std::string> exchange = WhiteUpdate(KEYBOARD, VK99);
    ASSERT_EQ(exchange.size(), 12u);
    EXPECT_EQ(exchange[0], START);
    // Only the start of the read is fixed here. Its full text is compared with the closing read
    // below, so the two must match each other.
    EXPECT_EQ(exchange[1].substr(0, 7), "get 00 ");
    EXPECT_EQ(exchange[9], SEPARATOR);
    EXPECT_EQ(exchange[10], END);
    EXPECT_EQ(exchange[11], exchange[1]);

    // 1 ms after every report and read, 33 ms more at the end.
    std::vector<Clock::duration> pauses(12, 1ms);
    pauses.push_back(33ms);
    // The clock is created before the controller, so the list covers detection and destruction as
    // well. Thirteen entries, 45 ms in total, also show that neither of those sleeps.
    std::vector<Clock::duration> sleeps = clock.Sleeps();
    EXPECT_EQ(sleeps, pauses);
}

TEST(ValkyrieKeyboardTest, DataReportsCarryKeyCodesAndColours)
{
    FakeClock clock;
    // The VK99 has 102 keys, six full reports of sixteen and one of six; the Pro has 98, which
    // leaves two for the last report. Both therefore need seven. In the Pro's first report the
    // codes 13 and 14 follow 77 directly, where the VK99 has 70 and 73.
    struct Case
    {
        const char*                   what;
        FakeHid::VirtualDevice        device;
        const char*                   name;
        std::vector<std::pair<size_t, std::string>> reports;    // data report index, golden line
    } cases[] = {
        {"VK99: the top row first, the last report six keys", KEYBOARD, VK99,
         {{0, Data("01 ff ff ff 02 ff ff ff 03 ff ff ff 04 ff ff ff 05 ff ff ff 06 ff ff ff 07 ff ff ff 08 ff ff ff "
                   "09 ff ff ff 0a ff ff ff 0b ff ff ff 0c ff ff ff 0d ff ff ff 77 ff ff ff 70 ff ff ff 73 ff ff ff")},
          {6, Data("62 ff ff ff 63 ff ff ff 64 ff ff ff 66 ff ff ff 68 ff ff ff 69 ff ff ff")}}},
        {"VK99 Pro: no Print Screen to End, the last report two keys", PRO, VK99_PRO,
         {{0, Data("01 ff ff ff 02 ff ff ff 03 ff ff ff 04 ff ff ff 05 ff ff ff 06 ff ff ff 07 ff ff ff 08 ff ff ff "
                   "09 ff ff ff 0a ff ff ff 0b ff ff ff 0c ff ff ff 0d ff ff ff 77 ff ff ff 13 ff ff ff 14 ff ff ff")},
          {6, Data("68 ff ff ff 69 ff ff ff")}}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<std::string> data = DataReports(WhiteUpdate(c.device, c.name));
        ASSERT_EQ(data.size(), 7u);
        for(const auto& [index, line] : c.reports)
        {
            EXPECT_EQ(data[index], line) << "data report " << index;
        }
        // Reports 1 to 5 are full: sixteen entries end at byte 64.
        for(size_t p = 1; p < 6; p++)
        {
            // Skips the eight characters of "feature " and stops before the length suffix, which
            // leaves only the hex bytes to be counted.
            std::vector<uint8_t> report = Bytes(data[p].substr(8, data[p].rfind(" /") - 8));
            EXPECT_EQ(report.size(), 65u) << "data report " << p;
        }
    }
}

TEST(ValkyrieKeyboardTest, BlackKeysAndModeSelection)
{
    FakeClock         clock;
    const TrafficCase cases[] = {
        {"detection sends nothing", nullptr, {}},
        {"selecting Direct sends nothing", [](RGBController& d) { SelectMode(d, 0); }, {}},
    };
    ExpectTrafficTable(DetectValkyrieKeyboardControllers, KEYBOARD, VK99, cases);

    // All black still names every key: the first report holds codes with zero colours.
    std::unique_ptr<RGBController> dev = DetectOnFake(DetectValkyrieKeyboardControllers, KEYBOARD, VK99);
    ASSERT_NE(dev, nullptr);
    // A single-LED update still sends the complete transfer. No colour has been set, so every key
    // is black, and no earlier reports need clearing because detection sends nothing.
    dev->UpdateSingleLED(3);
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    std::vector<std::string> data = DataReports(HidExchange(KEYBOARD.path));
    ASSERT_EQ(data.size(), 7u);
    // The last entry shrinks to its code, 69, because its three zero colour bytes end the report
    // and are trimmed. The zeros between the other entries stay.
    EXPECT_EQ(data[6], Data("62 00 00 00 63 00 00 00 64 00 00 00 66 00 00 00 68 00 00 00 69"));
    dev.reset();
    FakeHid::Reset();
}

TEST(ValkyrieKeyboardTest, AdapterAndLayouts)
{
    struct Case
    {
        FakeHid::VirtualDevice device;
        const char*            name;
        size_t                 leds;
        size_t                 backtick;    // LED index of "Key: `"
        // Expected value of the matrix cell in row 0, column 18: LED 14 on the VK99, and the
        // empty-cell marker on the Pro, which has no key there.
        uint32_t               print_screen_cell;
        std::string            serial;
    } cases[] = {
        {KEYBOARD, VK99, 102, 18, 14, "VK-7"},
        {PRO, VK99_PRO, 98, 14, 0xFFFFFFFF, ""},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::unique_ptr<RGBController> d = DetectOnFake(DetectValkyrieKeyboardControllers, c.device, c.name);
        ASSERT_NE(d, nullptr);
        ExpectIdentity(*d, {c.name, "Valkyrie", "Valkyrie Keyboard Device", "", c.serial, "HID: " + c.device.path,
                            DEVICE_TYPE_KEYBOARD});
        ASSERT_EQ(d->modes.size(), 1u);
        EXPECT_EQ(d->modes[0].name, "Direct");
        EXPECT_EQ(d->modes[0].value, 0xFFFF);
        EXPECT_EQ(d->modes[0].flags, 0x20u);
        ASSERT_EQ(d->zones.size(), 1u);
        EXPECT_EQ(d->zones[0].name, "Keyboard");
        EXPECT_EQ(d->zones[0].leds_count, c.leds);
        EXPECT_EQ(d->zones[0].leds_min, c.leds);
        ASSERT_EQ(d->leds.size(), c.leds);
        EXPECT_EQ(d->leds[c.backtick].name, "Key: `");
        EXPECT_EQ(d->leds[c.leds - 1].name, "Key: Number Pad .");
        // "Key: `" and the twelve keys after it are the same on both models, so this offset holds
        // for either one.
        EXPECT_EQ(d->leds[c.backtick + 12].name, "Key: +");
        const matrix_map& m = d->zones[0].matrix_map;
        ASSERT_EQ(m.height, 6u);
        ASSERT_EQ(m.width, 22u);
        EXPECT_EQ(m.map[0 * 22 + 18], c.print_screen_cell);
        EXPECT_EQ(m.map[1 * 22 + 0], c.backtick);
        // The last LED, "Key: Number Pad .", sits in row 5, column 20 on both models, although its
        // index is 101 on one and 97 on the other.
        EXPECT_EQ(m.map[5 * 22 + 20], c.leds - 1);
        EXPECT_EQ(m.map[2 * 22 + 1], 0xFFFFFFFFu);
        EXPECT_EQ(d->leds[m.map[2 * 22 + 14]].name, "Key: \\");
    }
    EXPECT_EQ(DetectOnFake(DetectValkyrieKeyboardControllers, KEYBOARD, VK99, true), nullptr);
    FakeHid::Reset();
}

TEST(ValkyrieKeyboardTest, EveryKeyInItsCellWithItsCodeAndOwnColour)
{
    FakeClock clock;
    struct Case
    {
        FakeHid::VirtualDevice device;
        const char*            name;
        bool                   pro;
    } cases[] = {{KEYBOARD, VK99, false}, {PRO, VK99_PRO, true}};
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::unique_ptr<RGBController> d = DetectOnFake(DetectValkyrieKeyboardControllers, c.device, c.name);
        ASSERT_NE(d, nullptr);
        // LED i red i, green 0x80 + i, blue 0xFF - i.
        std::vector<std::string> names;
        std::vector<uint32_t>    matrix(6 * 22, 0xFFFFFFFF);
        std::vector<uint8_t>     entries;
        for(const auto& key : KEYS)
        {
            if(c.pro && key.vk99_only)
            {
                continue;
            }
            // Taken before the name is added and after the skip above, so this is the LED index on
            // the model under test. It stays at or below 101, so neither the green nor the blue
            // value wraps round in its byte.
            const uint8_t i = static_cast<uint8_t>(names.size());
            matrix[key.row * 22 + key.column] = i;
            names.push_back(key.name);
            // For "Key: `", code 0x13, the VK99 entry is 13 12 92 ed and the Pro entry 13 0e 8e
            // f1. Blue never reaches zero, so trimming removes nothing from these entries.
            entries.insert(entries.end(), {key.code, i, static_cast<uint8_t>(0x80 + i), static_cast<uint8_t>(0xFF - i)});
        }
        std::vector<std::string> led_names;
        for(const led& l : d->leds)
        {
            led_names.push_back(l.name);
        }
        EXPECT_EQ(led_names, names);
        EXPECT_EQ(d->zones.at(0).matrix_map.map, matrix);

        // Uses the same formula as the expected entries above; the two have to be changed
        // together.
        for(size_t i = 0; i < d->colors.size(); i++)
        {
            d->colors[i] = ToRGBColor(i, 0x80 + i, 0xFF - i);
        }
        FakeHid::ClearReports();
        d->UpdateLEDs();
        ASSERT_TRUE(WaitForDeviceIdle(*d));
        std::vector<std::string> expected;
        // Cuts the entries into blocks of 64 bytes, sixteen keys each. The VK99's 408 bytes leave
        // 24 for the seventh block and the Pro's 392 leave 8, so the end is capped at the size.
        for(size_t start = 0; start < entries.size(); start += 64)
        {
            const size_t end = std::min(entries.size(), start + 64);
            expected.push_back(Data(Hex(std::vector<uint8_t>(entries.begin() + start, entries.begin() + end))));
        }
        EXPECT_EQ(DataReports(HidExchange(c.device.path)), expected);
        // The controller is destroyed before the fake devices are reset, and the next model then
        // starts with an empty log.
        d.reset();
        FakeHid::Reset();
    }
}

TEST_F(ValkyrieDetectionTest, TheInterfaceTellsTheModelsApart)
{
    // The rows differ only in name and interface number. If the interface were ignored, both
    // records would match both rows, and the pass could not give exactly one controller per model.
    const HIDRegistration rows[] = {
        {VK99, 0x05AC, 0x024F, 2, 0xFF13, 0x01},
        {VK99_PRO, 0x05AC, 0x024F, 3, 0xFF13, 0x01},
    };
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));
    EXPECT_EQ(AddHIDDevicesFor(rows, 20), (std::vector<std::string>{VK99, VK99_PRO}));
    RunPass();
    EXPECT_EQ(ControllerNames(), (std::vector<std::string>{VK99, VK99_PRO}));
}
