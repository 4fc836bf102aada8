/*
 * Checks the cooler driver from detection to the reports its modes send, with a fake HID device
 * playing the cooler. Detection sends one firmware request and reads two replies, whose texts are
 * joined into the version. Selecting a mode or editing a colour then writes a single report built
 * from the active mode's value, brightness, speed, colours and direction. Replies are queued
 * before detection, because the reads happen while the adapter is being made.
 */
#include "FakeClock.h"
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "ModeRows.h"

#include "Controllers/LianLiGAIITrinityController/LianLiGAIITrinityController.h"
#include "Controllers/LianLiGAIITrinityController/LianLiGAIITrinityControllerDetect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{
const FakeHid::VirtualDevice COOLER = [] {
    FakeHid::VirtualDevice v{"/dev/hidraw21", 0x0416, 0x7373};
    v.serial_number    = L"GA2T-0815";
    v.interface_number = 2;
    return v;
}();

const std::string FIRMWARE_REQUEST = "output 01 86 /64";

// A firmware reply: `text` from byte 6, cut at the end of the report.
std::vector<uint8_t> FirmwareReply(const std::string& text)
{
    std::vector<uint8_t> reply(64, 0);
    // Text starts at byte 6 of 64, so 58 characters fit. The cut keeps copy_n inside the buffer,
    // and a text of all 58 fills byte 63 and leaves no terminating zero.
    std::copy_n(text.begin(), std::min<std::size_t>(text.size(), 58), reply.begin() + 6);
    return reply;
}

// Detects the cooler with these replies queued for its reads.
std::unique_ptr<RGBController> DetectWithReplies(const std::vector<std::vector<uint8_t>>& replies)
{
    // Clearing the fake first keeps unread replies of an earlier table row from being taken as
    // this row's firmware texts.
    FakeHid::Reset();
    FakeHid::AddDevice(COOLER);
    for(const std::vector<uint8_t>& r : replies)
    {
        FakeHid::QueueReply(COOLER.path, FakeHid::Report::Read, r);
    }
    hid_device_info info = FakeHid::InfoOf(COOLER);
    return TakeSingleAdapter(DetectLianLiGAIITrinityControllers(&info, "Lian Li GA II Trinity"));
}

std::string ModeReport(const std::string& tail)
{
    // The seven bytes here are fixed, so `tail` begins at byte 7: mode value, brightness, speed,
    // then up to four colours in bytes 10 to 21 and the direction in byte 22. Trailing zeros are
    // left out of the text.
    return "output 01 83 00 00 00 13 02 " + tail + " /64";
}

class LianLiGAIITrinityDetectionTest : public HIDFamilyDetectionTest<&DetectLianLiGAIITrinityControllers>
{
};
}

TEST(LianLiGAIITrinityTest, ModeReports)
{
    // Zeros between the speed and a set direction byte are not trailing, so they have to be
    // spelled out: twelve bytes for the four unused colours.
    const std::string zeros_10_to_21 = "00 00 00 00 00 00 00 00 00 00 00 00";
    const TrafficCase cases[] = {
        {"detection asks for the firmware texts", nullptr, {FIRMWARE_REQUEST}},
        {"Direct: brightness, no speed, inner then outer ring", [](RGBController& d) {
             d.SetColor(0, ToRGBColor(0x11, 0x22, 0x33));
             d.SetColor(1, ToRGBColor(0x44, 0x55, 0x66));
             SelectMode(d, ModeIndex(d, "Direct"));
         },
         {ModeReport("03 02 00 11 22 33 44 55 66")}},
        {"Rainbow turning right leaves byte 22 clear", [](RGBController& d) { SelectMode(d, ModeIndex(d, "Rainbow")); },
         {ModeReport("01 03 03")}},
        {"Rainbow turning left sets byte 22", [](RGBController& d) {
             // Mode setters take the position in the mode list, counted from 0, while the report
             // carries the mode's value, which is one higher: Rainbow is position 0 and value 1,
             // Meteor 5 and 6, Big Bang 12 and 13.
             d.SetModeDirection(0, MODE_DIRECTION_LEFT);
             SelectMode(d, 0);
         },
         {ModeReport("01 03 03 " + zeros_10_to_21 + " 01")}},
        {"Rainbow Morph never fills byte 22, though its direction is Left",
         [](RGBController& d) { SelectMode(d, ModeIndex(d, "Rainbow Morph")); }, {ModeReport("02 03 01")}},
        {"Meteor: four colours and its direction", [](RGBController& d) {
             d.SetModeDirection(5, MODE_DIRECTION_LEFT);
             SelectMode(d, ModeIndex(d, "Meteor"));
         },
         {ModeReport("06 04 04 32 32 32 64 64 64 b4 b4 b4 ff 00 00 01")}},
        {"Static Starry Night: one colour", [](RGBController& d) { SelectMode(d, ModeIndex(d, "Static Starry Night")); },
         {ModeReport("0b 02 00 ff ff")}},
        {"Big Bang: four colours, no direction", [](RGBController& d) {
             // The direction is set on purpose for a mode without one: byte 22 must stay clear
             // even so. The text ends at 00 ff because the fourth colour's blue byte is a trailing
             // zero.
             d.SetModeDirection(12, MODE_DIRECTION_LEFT);
             SelectMode(d, ModeIndex(d, "Big Bang"));
         },
         {ModeReport("0d 03 03 ff ff ff ff 00 00 ff ff ff 00 ff")}},
        {"a colour edit under an effect re-sends the effect", [](RGBController& d) {
             d.SetColor(0, ToRGBColor(1, 2, 3));
             d.UpdateSingleLED(0);
         },
         {ModeReport("01 03 03")}},
    };
    ExpectTrafficTable(DetectLianLiGAIITrinityControllers, COOLER, "Lian Li GA II Trinity", cases);
}

TEST(LianLiGAIITrinityTest, IdentityModesAndRings)
{
    std::unique_ptr<RGBController> dev = DetectWithReplies({FirmwareReply("1.2"), FirmwareReply("0.9")});
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(dev->GetName(), "Lian Li GAII Trinity");
    EXPECT_EQ(dev->GetDeviceType(), DEVICE_TYPE_COOLER);
    EXPECT_EQ(dev->GetDescription(), "Lian Li Galahad II Trinity AIO");
    EXPECT_EQ(dev->GetSerial(), "GA2T-0815");
    EXPECT_EQ(dev->GetLocation(), "HID: /dev/hidraw21");
    constexpr uint32_t RANDOM = MODE_COLORS_RANDOM, SPECIFIC = MODE_COLORS_MODE_SPECIFIC, RIGHT = MODE_DIRECTION_RIGHT;
    const ModeRow      modes[] = {
        {"Rainbow", 1, 0x93, 0, 0, 0, RANDOM, RIGHT, 0, 4, 3},
        {"Rainbow Morph", 2, 0x91, 0, 0, 0, RANDOM, 0, 0, 4, 1},
        {"Direct", 3, 0x30, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Breathing Color", 4, 0x51, 0, 0, 2, SPECIFIC, 0, 0, 4, 2},
        {"Runway", 5, 0x51, 0, 0, 2, SPECIFIC, 0, 0, 4, 3},
        {"Meteor", 6, 0x53, 0, 0, 4, SPECIFIC, RIGHT, 0, 4, 4},
        {"Vortex", 7, 0x53, 0, 0, 4, SPECIFIC, RIGHT, 0, 4, 4},
        {"Crossing Over", 8, 0x53, 0, 0, 4, SPECIFIC, RIGHT, 0, 4, 3},
        {"Tai Chi", 9, 0x53, 0, 0, 2, SPECIFIC, RIGHT, 0, 4, 2},
        {"Colorful Starry Night", 10, 0x91, 0, 0, 0, RANDOM, 0, 0, 4, 1},
        {"Static Starry Night", 11, 0x51, 0, 0, 1, SPECIFIC, 0, 0, 4, 0},
        {"Voice", 12, 0x51, 0, 0, 2, SPECIFIC, 0, 0, 4, 1},
        {"Big Bang", 13, 0x51, 0, 0, 4, SPECIFIC, 0, 0, 4, 3},
        {"Pump", 14, 0x53, 0, 0, 2, SPECIFIC, RIGHT, 0, 4, 3},
        {"Colors Morph", 15, 0x93, 0, 0, 0, RANDOM, RIGHT, 0, 4, 2},
    };
    // One row for each mode, in the order of the table above. The third number is the current
    // brightness and is what byte 8 of the report carries, for example 2 for Direct and 4 for
    // Meteor.
    const BrightnessRow brightness[] = {{0, 4, 3}, {0, 4, 3}, {0, 4, 2}, {0, 4, 4}, {0, 4, 2},
                                        {0, 4, 4}, {0, 4, 3}, {0, 4, 3}, {0, 4, 3}, {0, 4, 2},
                                        {0, 4, 2}, {0, 4, 4}, {0, 4, 3}, {0, 4, 3}, {0, 4, 4}};
    // Red is the low byte here: 0x0000FF is red, which Meteor's report sends as ff 00 00. Modes
    // with random or per-LED colours have an empty list.
    const std::vector<std::vector<rgb_color>> colours = {
        {}, {}, {}, {0xFFFFFF, 0x0000FF}, {0x000000, 0xFFFFFF},
        {0x323232, 0x646464, 0xB4B4B4, 0x0000FF}, {0x646464, 0x006400, 0xFFFFFF, 0x0000FF},
        {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF}, {0x0000FF, 0x00FF00}, {}, {0x00FFFF}, {0xFFFFFF, 0x828282},
        {0xFFFFFF, 0x0000FF, 0xFFFFFF, 0x00FF00}, {0x00FF00, 0x969696}, {}};
    ExpectModeRows(WithBlackColours(dev->modes), modes);
    ExpectModeBrightness(dev->modes, brightness);
    EXPECT_EQ(ModeColours(dev->modes), colours);
    ASSERT_EQ(dev->zones.size(), 1u);
    EXPECT_EQ(dev->zones[0].type, ZONE_TYPE_SINGLE);
    EXPECT_EQ(dev->GetLEDName(1), "Outer Ring LEDs");
    // The inner ring starts white and the outer ring blue.
    EXPECT_EQ(dev->colors, (std::vector<rgb_color>{0xFFFFFF, 0xFF0000}));
    dev.reset();
    FakeHid::Reset();
}

TEST(LianLiGAIITrinityTest, VersionText)
{
    // 57 is the longest text that is kept whole, as bytes 6 to 62 hold it and byte 63 ends it.
    const std::string fifty_seven(57, 'x');
    struct Case
    {
        const char*                       what;
        std::vector<std::vector<uint8_t>> replies;
        std::string                       version;
    } cases[] = {
        {"two texts, the second in parentheses", {FirmwareReply("V1.0.3"), FirmwareReply("2024-05")}, "V1.0.3 (2024-05)"},
        {"commas become blanks", {FirmwareReply("1,2"), FirmwareReply("a,b,c")}, "1 2 (a b c)"},
        {"byte 63 ends a text", {FirmwareReply(std::string(58, 'y')), FirmwareReply("b")}, std::string(57, 'y') + " (b)"},
        {"cut to 100 characters", {FirmwareReply(fifty_seven), FirmwareReply(fifty_seven)},
         (fifty_seven + " (" + fifty_seven).substr(0, 100)},
        {"an empty text", {FirmwareReply(""), FirmwareReply("b")}, " (b)"},
        {"a reply too short to hold a text", {{0x01, 0x86}, FirmwareReply("b")}, " (b)"},
        {"only one reply: no version", {FirmwareReply("V1.0")}, ""},
        {"no reply: no version", {}, ""},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<RGBController> dev = DetectWithReplies(c.replies);
        ASSERT_NE(dev, nullptr);
        EXPECT_EQ(dev->GetVersion(), c.version);
    }
    FakeHid::Reset();
}

TEST(LianLiGAIITrinityTest, SilentCoolerNeverStallsDetection)
{
    FakeClock clock;
    FakeHid::Reset();
    // No reply is queued, so a timed read runs out its timeout against the fake clock, which is
    // what makes the elapsed time below measurable.
    FakeHid::SetTimedReads();
    FakeHid::AddDevice(COOLER);
    hid_device_info info = FakeHid::InfoOf(COOLER);
    std::unique_ptr<RGBController> dev =
        TakeSingleAdapter(DetectLianLiGAIITrinityControllers(&info, "Lian Li GA II Trinity"));
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(dev->GetVersion(), "");
    // The serial comes from the device information, so a silent cooler is still detected with it.
    EXPECT_EQ(dev->GetSerial(), "GA2T-0815");

    // One bounded wait; the second reply is not awaited.
    std::vector<int> timeouts;
    for(const FakeHid::Report& r : FakeHid::Reports(COOLER.path))
    {
        if(r.kind == FakeHid::Report::Read)
        {
            timeouts.push_back(r.timeout_ms);
        }
    }
    // Comparing the whole list checks two things: the read has the bounded timeout, and there is
    // just one. A second wait would add an entry and double the delay.
    EXPECT_EQ(timeouts, std::vector<int>{LianLiGAIITrinityController::READ_TIMEOUT_MS});
    EXPECT_LE(clock.ElapsedMs(), LianLiGAIITrinityController::READ_TIMEOUT_MS);
    dev.reset();
    FakeHid::Reset();
}

TEST_F(LianLiGAIITrinityDetectionTest, BothModelsGiveAnAdapterEach)
{
    const HIDRegistration rows[] = {
        {"Lian Li GA II Trinity Performance", 0x0416, 0x7371, 2},
        {"Lian Li GA II Trinity", 0x0416, 0x7373, 2},
    };
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));
    AddHIDDevicesFor(rows, 30);
    RunPass();
    // Both models report the same adapter name, so it is the two entries that show neither was
    // skipped.
    EXPECT_EQ(ControllerNames(), (std::vector<std::string>{"Lian Li GAII Trinity", "Lian Li GAII Trinity"}));
}
