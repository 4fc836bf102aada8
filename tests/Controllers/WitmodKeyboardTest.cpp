/*
 * Runs the Witmod keyboard detector against a fake HID device and checks the controller it builds:
 * identity, layout, key positions, modes, and the bytes and pauses it sends. Replies to the device
 * information query are queued before detection, because their text picks the model and with it
 * the 87 or 104 key layout. Tests that queue none get the 87 key default. The fake device is
 * shared state, so a test destroys its controller first and then resets the fake.
 */
#include "FakeClock.h"
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "HexBytes.h"
#include "HidTraffic.h"
#include "IdentityRow.h"
#include "LogRecorder.h"
#include "WinbondKeyboardTestSupport.h"

#include "Controllers/WitmodKeyboardController/WitmodKeyboardControllerDetect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Serves both as the registered detector name and as the controller name expected when the model
// is not recognised.
const char* const            NAME     = "Witmod Keyboard";
const char* const            PATH     = "/dev/hidraw32";
const FakeHid::VirtualDevice KEYBOARD = HidRecord(PATH, 0x0416, 0xC345, 2, 0xFF00, 0x01, L"WM-1");

std::vector<uint8_t> InfoReply(const std::string& text, uint8_t command = 0x0D)
{
    // Five header bytes come before the text, and no terminator follows it. The default command
    // 0x0D is the one the query sends; another value makes a reply that the controller has to
    // skip.
    std::vector<uint8_t> reply = {0x01, command, 0x00, 0x00, 0x00};
    reply.insert(reply.end(), text.begin(), text.end());
    return reply;
}

std::vector<std::string> ColorReports(int r = -1, const std::string& payload = "")
{
    return ColorReportLines("0f", r, payload);
}

// Escape alone in colour 0x123456, moved to image position `value`.
std::function<void(RGBController&)> EscapeAt(uint32_t value)
{
    return [=](RGBController& d) {
        // The value is the offset of the green byte in the 8 * 64 = 512 byte image, with red just
        // before it and blue just after. At 510 the colour fills bytes 509 to 511, the very end;
        // at 511 blue would need byte 512, which does not exist.
        d.leds[0].value = value;
        d.SetAllColors(0);
        // The lowest byte of the colour is red, so 0x123456 goes out as 56 34 12.
        d.SetColor(0, 0x123456);
        d.UpdateLEDs();
    };
}

// Report 7 with 56 34 12 in its last three bytes.
std::string LastSlotsOfReportSeven()
{
    std::string out;
    // The payload starts at byte 6 of the report, so 55 zero bytes fill 6 to 60 and the colour
    // takes 61 to 63. That lies beyond the 18 bytes the length field of report 7 declares.
    for(int i = 6; i < 61; i++)
    {
        out += "00 ";
    }
    return out + "56 34 12";
}

class WitmodKeyboardDetectionTest : public HIDFamilyDetectionTest<&DetectWitmodKeyboardControllers>
{
};
}

TEST_F(WitmodKeyboardDetectionTest, RegistrationFindsInterfaceTwo)
{
    const HIDRegistration rows[] = {{NAME, 0x0416, 0xC345, 2}};
    // A fatal assertion inside the helper would leave just the helper; the wrapper ends this test
    // as well.
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));
    EXPECT_EQ(AddHIDDevicesFor(rows, 30), std::vector<std::string>{NAME});
    // The first check covers the added device entries; controllers are looked at after the pass
    // has run the detector.
    RunPass();
    EXPECT_EQ(ControllerNames(), std::vector<std::string>{NAME});
}

TEST(WitmodKeyboardTest, InfoTextToModel)
{
    // Each row queues replies and states the identity, layout and log message that must follow.
    // Model and version are read independently: GK9000 V3 keeps the default name and 87 keys but
    // still reports V3.
    struct Case
    {
        const char*                       what;
        std::vector<std::vector<uint8_t>> replies;
        std::string                       name, version;
        std::size_t                       keys;
        uint32_t                          width;
        unsigned int                      level;
        // May be just part of the message, as in the rows that give "went unanswered".
        std::string                       line;
    };
    const Case cases[] = {
        {"GK8120: full size", {InfoReply("GK8120 V1.05")}, "Witmod GK8120", "V1.05", 104, 21, LL_INFO,
         "[Witmod Keyboard] GK8120 full size board, using the 104 key layout"},
        {"GK8110: tenkeyless", {InfoReply("VENDOR-GK8110-V2")}, "Witmod GK8110", "V2", 87, 17, LL_INFO,
         "[Witmod Keyboard] GK8110 TKL board, using the 87 key layout"},
        {"no version in the text", {InfoReply("GK8120")}, "Witmod GK8120", "", 104, 21, LL_INFO,
         "[Witmod Keyboard] Device info: GK8120"},
        {"another model keeps the defaults, not the version", {InfoReply("GK9000 V3")}, NAME, "V3", 87, 17,
         LL_WARNING, "[Witmod Keyboard] Unrecognised model, defaulting to the 87 key layout"},
        {"no reply", {}, NAME, "", 87, 17, LL_WARNING,
         "[Witmod Keyboard] Device info request went unanswered, defaulting to the 87 key layout"},
        {"a reply to another command is passed over", {InfoReply("GK8120 V1", 0x07), InfoReply("GK8110 V1")},
         "Witmod GK8110", "V1", 87, 17, LL_INFO, "GK8110 TKL board"},
        {"a reply of blanks is no reply", {{0x01, 0x0D, 0x20, 0x20}}, NAME, "", 87, 17, LL_WARNING,
         "went unanswered"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Must exist before detection starts, since the messages checked below are logged while
        // the controller is being built. A new recorder per row keeps an earlier row's message
        // from satisfying a later one.
        LogRecorder                    log;
        std::unique_ptr<RGBController> d = DetectWithReads(DetectWitmodKeyboardControllers, KEYBOARD, NAME, c.replies);
        ASSERT_NE(d, nullptr);
        ExpectIdentity(*d, {c.name, "Witmod", "Witmod Keyboard Device", c.version, "WM-1", std::string("HID: ") + PATH,
                            DEVICE_TYPE_KEYBOARD});
        ASSERT_EQ(d->zones.size(), 1u);
        EXPECT_EQ(d->zones[0].name, "Keyboard");
        EXPECT_EQ(d->zones[0].type, ZONE_TYPE_MATRIX);
        EXPECT_EQ(d->zones[0].leds_count, c.keys);
        EXPECT_EQ(d->leds.size(), c.keys);
        EXPECT_EQ(d->zones[0].matrix_map.height, 6u);
        EXPECT_EQ(d->zones[0].matrix_map.width, c.width);
        EXPECT_TRUE(log.Has(c.level, c.line));
    }
    FakeHid::Reset();
}

TEST(WitmodKeyboardTest, EveryKeyAtItsImagePosition)
{
    // Green byte of report r, slot k: 64 r + 7 + 3 k. Witmod boards move three
    // keys from the Winbond slots and drop # and \ (ISO) with the ANSI layout.
    const std::map<std::string, std::pair<int, int>> moved = {
        {"Key: \\ (ANSI)", {3, 4}}, {"Key: Number Pad 0", {7, 2}}, {"Key: Number Pad .", {7, 4}}};
    const struct
    {
        const char* info;
        bool        full_size;
    } boards[] = {{"GK8110 V1", false}, {"GK8120 V1", true}};
    for(const auto& board : boards)
    {
        SCOPED_TRACE(board.info);
        std::map<std::string, uint32_t> expected;
        for(const WinbondKeySlotRow& row : WinbondKeySlotRows())
        {
            const std::string name = row.name;
            // The table has 106 rows. Dropping these two leaves 104 for the full-size board, and
            // dropping the 17 number pad keys as well leaves 87.
            if(name == "Key: #" || name == "Key: \\ (ISO)" || (row.number_pad && !board.full_size))
            {
                continue;
            }
            // The Witmod place wins over the Winbond one. Number Pad 0 is expected at 64 * 7 + 7 +
            // 3 * 2 = 461, where the Winbond slot 3 would give 464.
            const auto place = moved.count(name) ? moved.at(name) : std::make_pair(row.report, row.slot);
            expected[name]   = static_cast<uint32_t>(64 * place.first + 7 + 3 * place.second);
        }
        std::unique_ptr<RGBController> d =
            DetectWithReads(DetectWitmodKeyboardControllers, KEYBOARD, NAME, {InfoReply(board.info)});
        ASSERT_NE(d, nullptr);
        std::map<std::string, uint32_t> values;
        for(const led& l : d->leds)
        {
            values[l.name] = l.value;
        }
        // A map keeps one entry per name, so a duplicated LED name would vanish from it; the count
        // catches that. Comparing the whole maps then finds missing, extra and misplaced keys
        // alike.
        EXPECT_EQ(d->leds.size(), board.full_size ? 104u : 87u);
        EXPECT_EQ(values, expected);
    }
    FakeHid::Reset();
}

TEST(WitmodKeyboardTest, InfoQueryIsBounded)
{
    // Ten replies to another command come first and the proper one is eleventh. The controller
    // gives up after ten reads, so it keeps the default name although a good answer was waiting.
    std::vector<std::vector<uint8_t>> replies(10, InfoReply("GK8120 V1", 0x0E));
    replies.push_back(InfoReply("GK8120 V1"));
    std::unique_ptr<RGBController> d = DetectWithReads(DetectWitmodKeyboardControllers, KEYBOARD, NAME, replies);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetName(), NAME);
    // Skipped replies must not cause the query to be sent again.
    EXPECT_EQ(HidTraffic(PATH), std::vector<std::string>{"output 01 0d /64"});
    // Ten reads of at most 150 ms limit the wait in detection to 1.5 seconds.
    EXPECT_EQ(ReadTimeouts(PATH), std::vector<int>(10, 150));
    d.reset();
    FakeHid::Reset();
}

TEST(WitmodKeyboardTest, OpenFailureBuildsNothingQuietly)
{
    LogRecorder log;
    // The final true makes opening the device fail; the detector must then return no controller
    // and log no warning.
    EXPECT_EQ(DetectOnFake(DetectWitmodKeyboardControllers, KEYBOARD, NAME, true), nullptr);
    EXPECT_EQ(log.Count(LL_WARNING), 0u);
    FakeHid::Reset();
}

TEST(WitmodKeyboardTest, Modes)
{
    std::unique_ptr<RGBController> d = DetectOnFake(DetectWitmodKeyboardControllers, KEYBOARD, NAME);
    ASSERT_NE(d, nullptr);
    struct Row
    {
        const char* name;
        // This number is also sent as the mode byte: Direct is 10 here and 0a in the traffic table
        // below.
        int         value;
        uint32_t    flags, speed_max, colors_max, color_mode;
        std::vector<rgb_color> colors;
    };
    const std::vector<rgb_color> two = {0xFFFFFF, 0};
    const Row rows[] = {
        {"Static", 0, 0x50, 0, 1, MODE_COLORS_MODE_SPECIFIC, {0xFFFFFF}},
        {"Direct", 10, 0x30, 0, 0, MODE_COLORS_PER_LED, {}},
        {"Wave", 2, 0xDF, 4, 2, MODE_COLORS_MODE_SPECIFIC, two},
        {"Breathing", 3, 0xD1, 4, 2, MODE_COLORS_MODE_SPECIFIC, two},
        {"Radar", 4, 0xD3, 4, 2, MODE_COLORS_MODE_SPECIFIC, two},
        {"Star (Interactive)", 6, 0xD1, 4, 2, MODE_COLORS_MODE_SPECIFIC, two},
        {"Line (Interactive)", 7, 0xD9, 4, 2, MODE_COLORS_MODE_SPECIFIC, two},
        {"Ripple (Interactive)", 8, 0xD1, 4, 2, MODE_COLORS_MODE_SPECIFIC, two},
        {"Stars", 9, 0xD1, 4, 2, MODE_COLORS_MODE_SPECIFIC, two},
        {"Cross (Interactive)", 11, 0xD1, 4, 2, MODE_COLORS_MODE_SPECIFIC, two},
        {"Horizontal bars (Interactive)", 12, 0xD4, 0, 2, MODE_COLORS_MODE_SPECIFIC, two},
        {"Ripple random", 14, 0xD1, 4, 2, MODE_COLORS_MODE_SPECIFIC, two},
        {"Running line", 15, 0xD3, 4, 2, MODE_COLORS_MODE_SPECIFIC, two},
        {"Fireworks (Interactive)", 16, 0xD1, 4, 2, MODE_COLORS_MODE_SPECIFIC, two},
    };
    // Stops the test before the loop indexes modes by row. The order counts too, as callers select
    // modes by index.
    ASSERT_EQ(d->modes.size(), std::size(rows));
    for(std::size_t i = 0; i < std::size(rows); i++)
    {
        const Row&  r = rows[i];
        const mode& m = d->modes[i];
        SCOPED_TRACE(r.name);
        EXPECT_EQ(m.name, r.name);
        EXPECT_EQ(m.value, r.value);
        EXPECT_EQ(m.flags, r.flags);
        EXPECT_EQ(m.speed_max, r.speed_max);
        // Modes with a speed range of 0 to 4 start in the middle at 2; the others stay at 0.
        EXPECT_EQ(m.speed, r.speed_max ? 2u : 0u);
        EXPECT_EQ(m.brightness_max, 4u);
        EXPECT_EQ(m.brightness, 4u);
        // Minimum and maximum share a column because the number of colours is fixed for each mode.
        EXPECT_EQ(m.colors_min, r.colors_max);
        EXPECT_EQ(m.colors_max, r.colors_max);
        EXPECT_EQ(m.color_mode, r.color_mode);
        EXPECT_EQ(m.colors, r.colors);
        EXPECT_EQ(m.direction, MODE_DIRECTION_LEFT);
    }
    d.reset();
    FakeHid::Reset();
}

TEST(WitmodKeyboardTest, Traffic)
{
    FakeClock         clock;
    // A mode packet carries the mode in byte 6, brightness in 7, speed in 8, two colours in 9 to
    // 14, the direction code in 15 and the random flag in 16. Direction codes depend on the mode:
    // Left is 0 for Wave but 7 for Radar and Running line, and Right is 1 for Wave but 6 for
    // Radar. A null action checks the traffic of detection itself.
    const TrafficCase cases[] = {
        {"detection asks for the device information", nullptr, {"output 01 0d /64"}},
        {"Escape at image byte 7, unscaled", [](RGBController& d) {
             // Escape keeps the position it got at detection here, unlike in the EscapeAt rows
             // that follow.
             d.SetAllColors(0);
             d.SetColor(0, 0x123456);
             d.UpdateLEDs();
         },
         ColorReports(0, "56 34 12")},
        {"the last image position ends report 7", EscapeAt(510), ColorReports(7, LastSlotsOfReportSeven())},
        {"a position past the image is left out", EscapeAt(511), ColorReports()},
        {"the largest value is left out", EscapeAt(0xFFFFFFFF), ColorReports()},
        {"Static: one colour", SelectNamedMode("Static"), {"output 01 07 00 00 00 00 00 04 00 ff ff ff /64"}},
        {"Direct: no colours", SelectNamedMode("Direct"), {"output 01 07 00 00 00 00 0a 04 /64"}},
        {"Wave Left: code 0", WithDirection("Wave", MODE_DIRECTION_LEFT),
         {"output 01 07 00 00 00 00 02 04 02 ff ff ff /64"}},
        {"Wave Right: code 1", WithDirection("Wave", MODE_DIRECTION_RIGHT),
         {"output 01 07 00 00 00 00 02 04 02 ff ff ff 00 00 00 01 /64"}},
        {"Line Vertical: code 5", WithDirection("Line (Interactive)", MODE_DIRECTION_VERTICAL),
         {"output 01 07 00 00 00 00 07 04 02 ff ff ff 00 00 00 05 /64"}},
        {"Radar Right: code 6", WithDirection("Radar", MODE_DIRECTION_RIGHT),
         {"output 01 07 00 00 00 00 04 04 02 ff ff ff 00 00 00 06 /64"}},
        {"Radar Left: code 7", WithDirection("Radar", MODE_DIRECTION_LEFT),
         {"output 01 07 00 00 00 00 04 04 02 ff ff ff 00 00 00 07 /64"}},
        {"Radar Up: code 0", WithDirection("Radar", MODE_DIRECTION_UP),
         {"output 01 07 00 00 00 00 04 04 02 ff ff ff /64"}},
        {"Running line Left: code 7", WithDirection("Running line", MODE_DIRECTION_LEFT),
         {"output 01 07 00 00 00 00 0f 04 02 ff ff ff 00 00 00 07 /64"}},
        {"Bars Down, no speed", WithDirection("Horizontal bars (Interactive)", MODE_DIRECTION_DOWN),
         {"output 01 07 00 00 00 00 0c 04 00 ff ff ff 00 00 00 03 /64"}},
        {"Breathing in two colours", SelectNamedMode("Breathing", [](mode& m) {
             m.colors = {ToRGBColor(0xFF, 0, 0), ToRGBColor(0, 0xFF, 0)};
         }),
         {"output 01 07 00 00 00 00 03 04 02 ff 00 00 00 ff /64"}},
        {"Breathing random: colour 1 only, random flag", SelectNamedMode("Breathing", [](mode& m) {
             // Two colours are set on purpose: the second must go out as zeros. The direction byte
             // is zero too, which puts the flag 01 seven bytes after the start of the first
             // colour.
             m.color_mode = MODE_COLORS_RANDOM;
             m.colors     = {ToRGBColor(0xFF, 0, 0), ToRGBColor(0, 0xFF, 0)};
         }),
         {"output 01 07 00 00 00 00 03 04 02 ff 00 00 00 00 00 00 01 /64"}},
        {"brightness and speed as set", SelectNamedMode("Stars", [](mode& m) {
             // Both values differ from each other and from the defaults 4 and 2, so swapped or
             // ignored settings would show up in bytes 7 and 8.
             m.brightness = 1;
             m.speed      = 3;
         }),
         {"output 01 07 00 00 00 00 09 01 03 ff ff ff /64"}},
    };
    ExpectTrafficTable(DetectWitmodKeyboardControllers, KEYBOARD, NAME, cases);
}

TEST(WitmodKeyboardTest, FullSizeReportSevenAndPauses)
{
    FakeClock                      clock;
    std::unique_ptr<RGBController> d =
        DetectWithReads(DetectWitmodKeyboardControllers, KEYBOARD, NAME, {InfoReply("GK8120 V1.05")});
    ASSERT_NE(d, nullptr);
    // Removes the information query of detection from the record, so that the count of eight below
    // covers the LED update alone. The sleeps are cleared for the same reason.
    FakeHid::ClearReports();
    clock.ClearSleeps();
    d->SetAllColors(ToRGBColor(0x0C, 0x0B, 0x0A));
    d->UpdateLEDs();
    // The update may still be in progress when UpdateLEDs returns; reading the record before the
    // device is idle could miss reports.
    ASSERT_TRUE(WaitForDeviceIdle(*d));

    const std::vector<std::string> traffic = HidTraffic(PATH);
    ASSERT_EQ(traffic.size(), 8u);
    // Down Arrow, Right Arrow, Number Pad 0 and Number Pad . in slots 0, 1, 2 and 4.
    EXPECT_EQ(traffic[7], "output 01 0f 00 00 07 12 0c 0b 0a 0c 0b 0a 0c 0b 0a 00 00 00 0c 0b 0a /64");
    // Escape in slot 0, F1 from slot 2 on, slot 1 unused.
    const std::string report0 = "output 01 0f 00 00 00 36 0c 0b 0a 00 00 00 0c 0b 0a";
    // Compares just the first three slots, as the rest of the line holds the other keys of report
    // 0.
    EXPECT_EQ(traffic[0].substr(0, report0.size()), report0);
    const std::vector<Clock::duration> sleeps = clock.Sleeps();
    // One 10 ms pause belongs to the whole update of eight reports, not to each report.
    EXPECT_EQ(std::count(sleeps.begin(), sleeps.end(), std::chrono::milliseconds(10)), 1);

    clock.ClearSleeps();
    // Index 0 is Static, whose single mode packet must be accompanied by one 10 ms pause as well.
    d->SetActiveMode(0);
    ASSERT_TRUE(WaitForDeviceIdle(*d));
    const std::vector<Clock::duration> after_mode = clock.Sleeps();
    EXPECT_EQ(std::count(after_mode.begin(), after_mode.end(), std::chrono::milliseconds(10)), 1);
    d.reset();
    FakeHid::Reset();
}
