/*
 * The tests check a keyboard family on fake HID devices, from identification to the output
 * reports. Detection sends a version query and reads the replies; the product string and the
 * version text then settle maker, layout and size, and these settle the key list and the report
 * position of each key. Scripted replies must be in place before detection, because the query runs
 * while the adapter is being built. Later tests compare mode and colour changes with expected
 * report lines, including the second report for a board with a logo light.
 */
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "HexBytes.h"
#include "HidTraffic.h"
#include "IdentityRow.h"
#include "LogRecorder.h"
#include "ModeRows.h"
#include "WinbondKeyboardTestSupport.h"
#include "ZoneRows.h"

#include "Controllers/WinbondGamingKeyboardController/WinbondGamingKeyboardControllerDetect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
// This is the registration name, and also the name and description of a keyboard without a product
// string.
const char* const NAME = "Winbond Gaming Keyboard";
const char* const PATH = "/dev/hidraw31";

// Each key's colour position by name: 0x10000 + 256 x report + slot; the
// media keys of a full-size board sit in report 1.
std::map<std::string, uint32_t> KeyValues()
{
    std::map<std::string, uint32_t> values = {{"Key: Media Volume +", 0x10100}, {"Key: Media Volume -", 0x10101},
                                              {"Key: Media Mute", 0x10102},     {"Key: Cylinder?!", 0x10103}};
    for(const WinbondKeySlotRow& row : WinbondKeySlotRows())
    {
        // The number pad's dot, in report 7 at slot 5, becomes 0x10000 + 0x700 + 5 = 0x10705.
        values[row.name] = static_cast<uint32_t>(0x10000 + 256 * row.report + row.slot);
    }
    return values;
}

FakeHid::VirtualDevice Keyboard(const std::wstring& product = L"")
{
    // The serial number WB-77 comes back in the identity rows. The empty default product stands
    // for a board that does not name itself.
    FakeHid::VirtualDevice v = HidRecord(PATH, 0x0416, 0xB23C, 0, 0xFF1B, 0x91, L"WB-77");
    v.product_string         = product;
    return v;
}

// PLAIN takes the generic path through detection. PULSAR has a logo light, so its mode changes
// send a second report.
const FakeHid::VirtualDevice PLAIN  = Keyboard();
const FakeHid::VirtualDevice PULSAR = Keyboard(L"PCMK TKL");

// A version reply: the header, then the text from byte 5.
std::vector<uint8_t> VersionReply(const std::string& text, uint8_t command = 0x0D, uint8_t byte4 = 0x00)
{
    // The defaults make a reply that is accepted. Tests change the command or byte 4 to make one
    // that must be passed over.
    std::vector<uint8_t> reply = {0x01, command, 0x00, 0x00, byte4};
    reply.insert(reply.end(), text.begin(), text.end());
    return reply;
}

// The layout the key list shows.
std::string LayoutOf(const RGBController& d)
{
    // The yen key marks JIS, so it is looked for before the backslash keys that separate ISO from
    // ANSI.
    if(LedIndex(d, "Key: ¥") >= 0)
    {
        return "JIS";
    }
    if(LedIndex(d, "Key: \\ (ISO)") >= 0)
    {
        // No test expects "both" or "none". A key list with both backslash keys, or with neither,
        // therefore fails with a word that says what went wrong.
        return LedIndex(d, "Key: \\ (ANSI)") >= 0 ? "both" : "ISO";
    }
    return LedIndex(d, "Key: \\ (ANSI)") >= 0 ? "ANSI" : "none";
}

// Every LED black but one, then an LED update.
std::function<void(RGBController&)> Light(const char* key, rgb_color c)
{
    return [=](RGBController& d) {
        const int i = LedIndex(d, key);
        // The check has to precede the cast below, which would turn a missing key's negative index
        // into a huge one.
        ASSERT_GE(i, 0) << key;
        // With the rest black, the one coloured key is the only source of non-zero bytes, and its
        // report and slot can be read from the traffic.
        d.SetAllColors(0);
        d.SetColor(static_cast<uint32_t>(i), c);
        d.UpdateLEDs();
    };
}

// Gives the lines of a whole key update in which report `r` carries `payload`. The defaults stand
// for a board with every key black, which the logo test uses.
std::vector<std::string> ColorReports(int r = -1, const std::string& payload = "")
{
    return ColorReportLines("09", r, payload);
}

// The bytes of n black slots, as a traffic line spells them.
std::string ZeroSlots(int n)
{
    std::string out;
    // A slot takes three bytes, so 14 slots give 42. The space after the last byte lets the next
    // payload be joined on directly.
    for(int i = 0; i < 3 * n; i++)
    {
        out += "00 ";
    }
    return out;
}

class WinbondGamingKeyboardDetectionTest : public HIDFamilyDetectionTest<&DetectWinbondGamingKeyboardControllers>
{
};
}

TEST_F(WinbondGamingKeyboardDetectionTest, RegistrationFindsTheKeyboard)
{
    // The interface is left open with -1, so usage page and usage have to pick the right one of
    // the keyboard's HID interfaces.
    const HIDRegistration rows[] = {{NAME, 0x0416, 0xB23C, -1, 0xFF1B, 0x91}};
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));
    EXPECT_EQ(AddHIDDevicesFor(rows, 30), std::vector<std::string>{NAME});
    RunPass();
    EXPECT_EQ(ControllerNames(), std::vector<std::string>{NAME});
}

TEST(WinbondGamingKeyboardTest, ProductAndVersionToModel)
{
    struct Case
    {
        const char*                       what;
        std::wstring                      product;
        std::vector<std::vector<uint8_t>> replies;
        IdentityRow                       identity;
        std::string                       layout;
        // Counts the keys alone; a logo LED is added separately below. ISO has one key more than
        // ANSI: 109 against 108 at full size, 88 against 87 tenkeyless.
        std::size_t                       keys;
        bool                              logo;
    };
    const std::string loc = std::string("HID: ") + PATH;
    // The version runs from the last V, so "VXUSCVRGB-V2" gives V2. The two letters before CVRGB
    // set the layout: UK is ISO, JP is JIS, others ANSI. They count only if CVRGB starts beyond
    // index 2, which is why "UKCVRGB-V1" leaves Hator's ANSI and "xUKCVRGB-V1" turns it into ISO.
    // Without a usable region, Hator stays ANSI and the others ISO. The maker is put in front of
    // the product even if already there, hence "Pulsar Pulsar PCMK 60".
    const Case cases[] = {
        {"no product string, no reply", L"", {},
         {NAME, "Winbond", NAME, "???", "WB-77", loc, DEVICE_TYPE_KEYBOARD}, "ISO", 109, false},
        {"UK before CVRGB: ISO", L"", {VersionReply("ABUKCVRGB-V1.2")},
         {NAME, "Winbond", NAME, "V1.2", "WB-77", loc, DEVICE_TYPE_KEYBOARD}, "ISO", 109, false},
        {"JP before CVRGB: JIS", L"", {VersionReply("K2JPCVRGB V3.01")},
         {NAME, "Winbond", NAME, "V3.01", "WB-77", loc, DEVICE_TYPE_KEYBOARD}, "JIS", 109, false},
        {"any other region: ANSI, from the last V", L"", {VersionReply("VXUSCVRGB-V2")},
         {NAME, "Winbond", NAME, "V2", "WB-77", loc, DEVICE_TYPE_KEYBOARD}, "ANSI", 108, false},
        {"no V: version ???", L"", {VersionReply("abcdef")},
         {NAME, "Winbond", NAME, "???", "WB-77", loc, DEVICE_TYPE_KEYBOARD}, "ISO", 109, false},
        {"a wrong reply is passed over", L"", {VersionReply("ABUSCVRGB-V9", 0x0E), VersionReply("ABUSCVRGB-V1")},
         {NAME, "Winbond", NAME, "V1", "WB-77", loc, DEVICE_TYPE_KEYBOARD}, "ANSI", 108, false},
        {"byte 4 set: no reply", L"", {VersionReply("ABUSCVRGB-V9", 0x0D, 0x01)},
         {NAME, "Winbond", NAME, "???", "WB-77", loc, DEVICE_TYPE_KEYBOARD}, "ISO", 109, false},
        {"an empty text: no reply", L"", {{0x01, 0x0D, 0x00, 0x00, 0x00, 0x20, 0x20}},
         {NAME, "Winbond", NAME, "???", "WB-77", loc, DEVICE_TYPE_KEYBOARD}, "ISO", 109, false},
        {"Pulsar TKL: logo light", L"PCMK TKL", {},
         {"PCMK TKL", "Pulsar", "Pulsar PCMK TKL", "???", "WB-77", loc, DEVICE_TYPE_KEYBOARD}, "ISO", 88, true},
        {"Pulsar 60", L"Pulsar PCMK 60", {},
         {"Pulsar PCMK 60", "Pulsar", "Pulsar Pulsar PCMK 60", "???", "WB-77", loc, DEVICE_TYPE_KEYBOARD}, "ISO", 62,
         false},
        {"Pulsar full size", L"PCMK", {},
         {"PCMK", "Pulsar", "Pulsar PCMK", "???", "WB-77", loc, DEVICE_TYPE_KEYBOARD}, "ISO", 109, false},
        {"Hator TKL: ANSI", L"Rockfall 2 TKL", {},
         {"Rockfall 2 TKL", "Hator", "Hator Rockfall 2 TKL", "???", "WB-77", loc, DEVICE_TYPE_KEYBOARD}, "ANSI", 87,
         false},
        {"Hator full size", L"Skyfall", {},
         {"Skyfall", "Hator", "Hator Skyfall", "???", "WB-77", loc, DEVICE_TYPE_KEYBOARD}, "ANSI", 108, false},
        {"CVRGB at index 2 leaves the Hator layout", L"Skyfall", {VersionReply("UKCVRGB-V1")},
         {"Skyfall", "Hator", "Hator Skyfall", "V1", "WB-77", loc, DEVICE_TYPE_KEYBOARD}, "ANSI", 108, false},
        {"the region overrides the Hator layout", L"Skyfall", {VersionReply("xUKCVRGB-V1")},
         {"Skyfall", "Hator", "Hator Skyfall", "V1", "WB-77", loc, DEVICE_TYPE_KEYBOARD}, "ISO", 109, false},
        {"another product: Winbond", L"Gaming KB", {},
         {"Gaming KB", "Winbond", "Winbond Gaming KB", "???", "WB-77", loc, DEVICE_TYPE_KEYBOARD}, "ISO", 109, false},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const FakeHid::VirtualDevice   device = Keyboard(c.product);
        // The replies are handed over together with the device, as the version is read during
        // detection. An empty list stands for a keyboard that does not answer.
        std::unique_ptr<RGBController> d = DetectWithReads(DetectWinbondGamingKeyboardControllers, device, NAME,
                                                           c.replies);
        ASSERT_NE(d, nullptr);
        ExpectIdentity(*d, c.identity);
        EXPECT_EQ(LayoutOf(*d), c.layout);
        std::vector<ZoneRow> zones = {{"Keyboard", ZONE_TYPE_MATRIX, (uint32_t)c.keys, (uint32_t)c.keys,
                                       (uint32_t)c.keys, 0}};
        // A logo adds a zone and an LED after the keys, so the key indexes are the same with and
        // without it.
        if(c.logo)
        {
            zones.push_back({"Logo Light", ZONE_TYPE_SINGLE, 1, 1, 1, 0});
        }
        ExpectZoneRows(d->zones, zones);
        ASSERT_EQ(d->leds.size(), c.keys + (c.logo ? 1 : 0));
        if(c.logo)
        {
            EXPECT_EQ(d->leds.back().name, "Logo LEDs");
            // This value lies far above those of the keys, whose highest report is 7, so the logo
            // cannot be mistaken for a key position.
            EXPECT_EQ(d->leds.back().value, 0x1FF00u);
        }
    }
    FakeHid::Reset();
}

TEST(WinbondGamingKeyboardTest, VersionQuery)
{
    // Ten reads of 150 ms at most; an eleventh reply is never read.
    std::vector<std::vector<uint8_t>> replies(10, VersionReply("ABUSCVRGB-V9", 0x0E));
    replies.push_back(VersionReply("ABUSCVRGB-V1"));
    LogRecorder                    log;
    std::unique_ptr<RGBController> d = DetectWithReads(DetectWinbondGamingKeyboardControllers, PLAIN, NAME, replies);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetVersion(), "???");
    // The query goes out once. A wrong reply leads to another read, not to another query.
    EXPECT_EQ(HidTraffic(PATH), std::vector<std::string>{"output 01 0d /64"});
    // Ten reads of 150 ms hold detection up for at most 1.5 seconds on a keyboard that gives no
    // usable reply.
    EXPECT_EQ(ReadTimeouts(PATH), std::vector<int>(10, 150));
    // This has to be checked before the detections below, since the same recorder collects their
    // messages too.
    EXPECT_EQ(log.Count(LL_DEBUG, "Version response"), 0u);
    d.reset();

    d = DetectWithReads(DetectWinbondGamingKeyboardControllers, PLAIN, NAME, {VersionReply("ABCDCVRGB-V1")});
    ASSERT_NE(d, nullptr);
    // The first valid reply ends the reading, so a keyboard that answers costs a single read.
    EXPECT_EQ(ReadTimeouts(PATH), std::vector<int>{150});
    EXPECT_TRUE(log.Has(LL_DEBUG, "[Winbond Gaming Keyboard] Version response was: 'ABCDCVRGB-V1'"));
    // CD is neither UK nor JP, so the region falls to ANSI.
    EXPECT_TRUE(log.Has(LL_DEBUG, "[Winbond Gaming Keyboard] Detected ANSI layout from that version string"));
    d.reset();

    // A text without CVRGB is still a valid reply and is logged as one. Only the layout falls
    // back.
    d = DetectWithReads(DetectWinbondGamingKeyboardControllers, PLAIN, NAME, {VersionReply("V1")});
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(log.Has(LL_DEBUG, "Couldn't detect any layout from that string (didn't contain \"CVRGB\"), "
                                  "defaulting to ISO"));
    d.reset();
    FakeHid::Reset();
}

TEST(WinbondGamingKeyboardTest, OpenFailureLogsAndBuildsNothing)
{
    LogRecorder log;
    // The last argument makes opening the device fail. The empty traffic below shows that no
    // version query is tried after that.
    EXPECT_EQ(DetectOnFake(DetectWinbondGamingKeyboardControllers, PLAIN, NAME, true), nullptr);
    EXPECT_TRUE(log.Has(LL_WARNING, std::string("Couldn't open hid dev ") + PATH + ": "));
    EXPECT_EQ(HidTraffic(PATH), std::vector<std::string>{});
    FakeHid::Reset();
}

TEST(WinbondGamingKeyboardTest, KeyValuesAndLayoutMaps)
{
    struct Case
    {
        std::wstring product;
        const char*  key;
        uint32_t     value;
    };
    // A value splits into report and slot: 0x10411 is report 4, slot 17, and 0x1060F is report 6,
    // slot 15. The same key may sit elsewhere on another board.
    const Case cases[] = {
        {L"", "Key: Escape", 0x10000},
        {L"", "Key: F5", 0x10007},
        {L"", "Key: \\ (ISO)", 0x10411},
        {L"", "Key: #", 0x10407},
        {L"", "Key: Number Pad .", 0x10705},
        {L"", "Key: Media Volume +", 0x10100},
        {L"", "Key: Cylinder?!", 0x10103},
        {L"Rockfall 2 TKL", "Key: \\ (ANSI)", 0x10304},
        {L"Gaming KB", "Key: Down Arrow", 0x10700},
        // Sixty percent: Escape takes the grave key's place and no position.
        {L"PCMK 60", "Key: Escape", 0},
        {L"PCMK 60", "Key: 1", 0x10105},
        {L"PCMK 60", "Key: Right Control", 0x1060F},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.key);
        std::unique_ptr<RGBController> d = DetectOnFake(DetectWinbondGamingKeyboardControllers, Keyboard(c.product),
                                                        NAME);
        ASSERT_NE(d, nullptr);
        const int i = LedIndex(*d, c.key);
        // Without this stop a missing key would index the LED list with a negative number.
        ASSERT_GE(i, 0);
        EXPECT_EQ(d->leds[i].value, c.value);
    }

    // Every key of a full-size and a Hator tenkeyless keyboard at its own position.
    const struct
    {
        // The ANSI backslash is the one key whose expected position is set per board; the rest
        // comes from the shared table.
        std::wstring product;
        uint32_t     ansi_backslash;
    } boards[] = {{L"", 0x10303}, {L"Rockfall 2 TKL", 0x10304}};
    for(const auto& board : boards)
    {
        // Copying the wide characters one by one is enough here, because the product names are
        // plain ASCII.
        SCOPED_TRACE(std::string(board.product.begin(), board.product.end()));
        std::unique_ptr<RGBController> d = DetectOnFake(DetectWinbondGamingKeyboardControllers,
                                                        Keyboard(board.product), NAME);
        ASSERT_NE(d, nullptr);
        std::map<std::string, uint32_t> expected = KeyValues();
        expected["Key: \\ (ANSI)"]              = board.ansi_backslash;
        std::set<std::string> seen;
        for(const led& l : d->leds)
        {
            // The name is checked first because operator[] on the map would quietly add an unknown
            // key with position 0.
            ASSERT_TRUE(expected.count(l.name)) << l.name;
            EXPECT_EQ(l.value, expected[l.name]) << l.name;
            // insert reports false for a name already seen, so a key listed twice fails here. A
            // key left out would not; the key counts in the identity test cover that.
            EXPECT_TRUE(seen.insert(l.name).second) << l.name;
        }
    }

    std::unique_ptr<RGBController> d = DetectOnFake(DetectWinbondGamingKeyboardControllers, PLAIN, NAME);
    ASSERT_NE(d, nullptr);
    // The reference points into the adapter, so it must not be used after the reset below.
    const matrix_map& map = d->zones[0].matrix_map;
    ASSERT_EQ(map.height, 6u);
    ASSERT_EQ(map.width, 21u);
    EXPECT_EQ(map.map[20], static_cast<uint32_t>(LedIndex(*d, "Key: Cylinder?!")));
    // Cells are numbered row by row: row 5, column 19 of a 21-column map is 5 * 21 + 19 = 124.
    EXPECT_EQ(map.map[5 * 21 + 19], static_cast<uint32_t>(LedIndex(*d, "Key: Number Pad .")));
    d.reset();

    d = DetectOnFake(DetectWinbondGamingKeyboardControllers, Keyboard(L"Rockfall 2 TKL"), NAME);
    ASSERT_NE(d, nullptr);
    // The tenkeyless map is four columns narrower than the full-size one, 17 against 21.
    EXPECT_EQ(d->zones[0].matrix_map.width, 17u);
    d.reset();
    FakeHid::Reset();
}

TEST(WinbondGamingKeyboardTest, Modes)
{
    std::unique_ptr<RGBController> d = DetectOnFake(DetectWinbondGamingKeyboardControllers, PLAIN, NAME);
    ASSERT_NE(d, nullptr);
    // The list order is not the value order: Neon, 3, stands before Breathing, 1. The value is
    // what goes into the report. Directions are starting values; modes that ignore direction show
    // LEFT here, and Ripple shares its flags with Neon and Breathing.
    const ModeRow rows[] = {
        {"Custom", 10, 0x230, 0, 0, 0, MODE_COLORS_PER_LED, MODE_DIRECTION_LEFT, 0, 4, 2},
        {"Static", 0, 0x250, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_LEFT, 0, 4, 2},
        {"Neon", 3, 0x2D1, 0, 2, 2, MODE_COLORS_RANDOM, MODE_DIRECTION_LEFT, 0, 4, 2},
        {"Breathing", 1, 0x2D1, 0, 2, 2, MODE_COLORS_RANDOM, MODE_DIRECTION_LEFT, 0, 4, 2},
        {"Wave", 2, 0x2DF, 0, 2, 2, MODE_COLORS_RANDOM, MODE_DIRECTION_RIGHT, 0, 4, 2},
        {"Snake", 5, 0x2D5, 0, 2, 2, MODE_COLORS_RANDOM, MODE_DIRECTION_DOWN, 0, 4, 2},
        {"Aurora (on keypress)", 7, 0x2D9, 0, 2, 2, MODE_COLORS_RANDOM, MODE_DIRECTION_HORIZONTAL, 0, 4, 2},
        {"Ripple (on keypress)", 8, 0x2D1, 0, 2, 2, MODE_COLORS_RANDOM, MODE_DIRECTION_LEFT, 0, 4, 2},
        {"Reactive (on keypress)", 6, 0x2D1, 0, 2, 2, MODE_COLORS_RANDOM, MODE_DIRECTION_LEFT, 0, 4, 2},
    };
    // Colours are checked apart: ExpectModeRows wants black ones.
    std::vector<mode> uncoloured = d->modes;
    // The colours are blacked out in a copy, so the adapter's own are still there for the checks
    // below.
    for(mode& m : uncoloured)
    {
        std::fill(m.colors.begin(), m.colors.end(), 0);
    }
    ExpectModeRows(uncoloured, rows);
    EXPECT_EQ(d->modes[1].colors, std::vector<rgb_color>{0xFFFFFF});
    // Red sits in the lowest byte of a colour, so 0x0000FF is red and goes out as "ff 00 00". The
    // second colour starts black.
    EXPECT_EQ(d->modes[2].colors, (std::vector<rgb_color>{0x0000FF, 0}));
    for(const mode& m : d->modes)
    {
        EXPECT_EQ(m.brightness_max, 4u);
        // The default of 1 out of 4 is the 01 in byte 7 of the mode reports.
        EXPECT_EQ(m.brightness, 1u);
    }
    d.reset();
    FakeHid::Reset();
}

TEST(WinbondGamingKeyboardTest, Traffic)
{
    const rgb_color          white = 0xFFFFFF;
    // Key colours are scaled by 193 / 255 and rounded down. 0x7F gives 127 * 193 / 255 = 96, or
    // 0x60; 0x40 gives 48, or 0x30; 0x01 gives 0. Zero bytes at the end are not spelled out in a
    // traffic line, so the last channel does not appear.
    std::vector<std::string> down  = ColorReports(7, "60 30");
    // In a mode report byte 6 is the mode's value, 7 the brightness, 8 the speed, 9 to 14 two
    // colours, 15 the direction and 16 the random flag. Directions go out as 0 right, 1 left, 4
    // horizontal, 5 vertical, 6 down and 7 up. Key colours use separate reports with three bytes
    // per slot: F12 in slot 14 comes after 42 zero bytes.
    const TrafficCase        cases[] = {
        {"detection asks for the version", nullptr, {"output 01 0d /64"}},
        {"a key at report 2, slot 0, scaled to 193", Light("Key: Backspace", white), ColorReports(2, "c1 c1 c1")},
        {"report 7 is short", Light("Key: Down Arrow", ToRGBColor(0x7F, 0x40, 0x01)), down},
        {"a slot further in", Light("Key: F12", ToRGBColor(0xFF, 0, 0)),
         ColorReports(0, ZeroSlots(14) + "c1")},
        {"Static white", SelectNamedMode("Static"), {"output 01 07 00 00 00 0e 00 01 02 ff ff ff /64"}},
        {"Static at brightness 4, speed 0", SelectNamedMode("Static", [](mode& m) {
             // Changed values reach the report as they are: brightness 4 and speed 0 become "04
             // 00" in place of the default "01 02".
             m.brightness = 4;
             m.speed      = 0;
         }),
         {"output 01 07 00 00 00 0e 00 04 00 ff ff ff /64"}},
        {"Custom: blue, random flag", SelectNamedMode("Custom"),
         {"output 01 07 00 00 00 0e 0a 01 02 00 00 ff 00 00 00 00 01 /64"}},
        {"Neon random", SelectNamedMode("Neon"), {"output 01 07 00 00 00 0e 03 01 02 ff 00 00 00 00 00 00 01 /64"}},
        {"Breathing in two colours", SelectNamedMode("Breathing", [](mode& m) {
             // Leaving the random colour mode clears byte 16, so the line ends with the second
             // colour.
             m.color_mode = MODE_COLORS_MODE_SPECIFIC;
             m.colors     = {ToRGBColor(0, 0xFF, 0), ToRGBColor(0x11, 0x22, 0x33)};
         }),
         {"output 01 07 00 00 00 0e 01 01 02 00 ff 00 11 22 33 /64"}},
        {"Wave Right", WithDirection("Wave", MODE_DIRECTION_RIGHT),
         {"output 01 07 00 00 00 0e 02 01 02 ff 00 00 00 00 00 00 01 /64"}},
        {"Wave Left", WithDirection("Wave", MODE_DIRECTION_LEFT),
         {"output 01 07 00 00 00 0e 02 01 02 ff 00 00 00 00 00 01 01 /64"}},
        {"Wave Vertical", WithDirection("Wave", MODE_DIRECTION_VERTICAL),
         {"output 01 07 00 00 00 0e 02 01 02 ff 00 00 00 00 00 05 01 /64"}},
        {"Snake Down", WithDirection("Snake", MODE_DIRECTION_DOWN),
         {"output 01 07 00 00 00 0e 05 01 02 ff 00 00 00 00 00 06 01 /64"}},
        {"Snake Up", WithDirection("Snake", MODE_DIRECTION_UP),
         {"output 01 07 00 00 00 0e 05 01 02 ff 00 00 00 00 00 07 01 /64"}},
        {"Aurora Horizontal", WithDirection("Aurora (on keypress)", MODE_DIRECTION_HORIZONTAL),
         {"output 01 07 00 00 00 0e 07 01 02 ff 00 00 00 00 00 04 01 /64"}},
        {"Aurora Vertical", WithDirection("Aurora (on keypress)", MODE_DIRECTION_VERTICAL),
         {"output 01 07 00 00 00 0e 07 01 02 ff 00 00 00 00 00 05 01 /64"}},
        {"Ripple ignores a direction", WithDirection("Ripple (on keypress)", MODE_DIRECTION_UP),
         {"output 01 07 00 00 00 0e 08 01 02 ff 00 00 00 00 00 00 01 /64"}},
    };
    ExpectTrafficTable(DetectWinbondGamingKeyboardControllers, PLAIN, NAME, cases);
}

TEST(WinbondGamingKeyboardTest, LogoReports)
{
    // An LED update sends the key reports first, black here because only the logo is lit, and the
    // logo's own report after them.
    std::vector<std::string> leds = ColorReports();
    // The logo keeps the full ff where a key would be scaled to c1. Byte 8 is 03 here, while the
    // mode reports carry the speed there.
    leds.push_back("output 01 08 00 00 00 0d 00 01 03 ff /64");
    // A mode change sends the keyboard's report, then a logo report laid out the same way with 08
    // and 0d in bytes 1 and 5. The logo has its own codes: Neon's 3 becomes 4, and Snake's 5
    // becomes 2, which is also Wave, with down sent as 1 and up as 0. Aurora and Custom use code 0
    // with speed and direction cleared, though brightness and colours are still filled in.
    const TrafficCase cases[] = {
        {"the logo LED in its own report, unscaled", Light("Logo LEDs", ToRGBColor(0xFF, 0, 0)), leds},
        {"Static as it is", SelectNamedMode("Static"),
         {"output 01 07 00 00 00 0e 00 01 02 ff ff ff /64", "output 01 08 00 00 00 0d 00 01 02 ff ff ff /64"}},
        {"Neon as logo code 4", SelectNamedMode("Neon"),
         {"output 01 07 00 00 00 0e 03 01 02 ff 00 00 00 00 00 00 01 /64",
          "output 01 08 00 00 00 0d 04 01 02 ff 00 00 00 00 00 00 01 /64"}},
        {"Snake Down as logo code 2, direction 1", WithDirection("Snake", MODE_DIRECTION_DOWN),
         {"output 01 07 00 00 00 0e 05 01 02 ff 00 00 00 00 00 06 01 /64",
          "output 01 08 00 00 00 0d 02 01 02 ff 00 00 00 00 00 01 01 /64"}},
        {"Snake Up as logo code 2, direction 0", WithDirection("Snake", MODE_DIRECTION_UP),
         {"output 01 07 00 00 00 0e 05 01 02 ff 00 00 00 00 00 07 01 /64",
          "output 01 08 00 00 00 0d 02 01 02 ff 00 00 00 00 00 00 01 /64"}},
        {"Wave as it is", WithDirection("Wave", MODE_DIRECTION_LEFT),
         {"output 01 07 00 00 00 0e 02 01 02 ff 00 00 00 00 00 01 01 /64",
          "output 01 08 00 00 00 0d 02 01 02 ff 00 00 00 00 00 01 01 /64"}},
        {"Aurora: logo off, no speed or direction", SelectNamedMode("Aurora (on keypress)"),
         {"output 01 07 00 00 00 0e 07 01 02 ff 00 00 00 00 00 04 01 /64",
          "output 01 08 00 00 00 0d 00 01 00 ff 00 00 00 00 00 00 01 /64"}},
        {"Custom: logo off", SelectNamedMode("Custom"),
         {"output 01 07 00 00 00 0e 0a 01 02 00 00 ff 00 00 00 00 01 /64",
          "output 01 08 00 00 00 0d 00 01 00 00 00 ff 00 00 00 00 01 /64"}},
    };
    // PULSAR is used because its product string gives the adapter a logo LED. On PLAIN the same
    // modes send the keyboard report alone.
    ExpectTrafficTable(DetectWinbondGamingKeyboardControllers, PULSAR, NAME, cases);
}
