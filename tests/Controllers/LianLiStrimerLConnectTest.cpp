/*
 * Runs the adapter for a twelve-strip LED device against a fake HID device and compares the
 * reports it sends, written as text, with expected bytes. The fixture detects one adapter on
 * STRIMER; Traffic performs an action, waits for idle and returns what was sent. The string
 * helpers build the expected side in sending order: a channel's colours before its mode, and one
 * commit after the last channel. Updates are limited by time and the clock stands still until a
 * test advances it, so a test that needs a second full update sent must move the clock first.
 */
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "HexBytes.h"
#include "ManualClock.h"
#include "ModeRows.h"

#include "Controllers/LianLiStrimerLConnectController/LianLiStrimerLConnectController.h"
#include "Controllers/LianLiStrimerLConnectController/LianLiStrimerLConnectControllerDetect.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace
{
// The interface, usage page and usage have to agree with the row checked in the Registration test,
// while the strings and the path come back in the adapter's description, serial and location.
const FakeHid::VirtualDevice STRIMER = [] {
    FakeHid::VirtualDevice v{"/dev/hidraw24", 0x0CF2, 0xA200};
    v.manufacturer_string = L"ENE";
    v.product_string      = L"LianLi-Strimer";
    v.serial_number       = L"STR-1";
    v.interface_number    = 1;
    v.usage_page          = 0xFF72;
    v.usage               = 0xA1;
    return v;
}();

// Expected lines leave out trailing zero bytes and end in the full report length, so this is a
// 255-byte report whose bytes after ff are all zero.
const std::string COMMIT = "output e0 2c 0f ff /255";

// Gives the single hex digit that forms the low half of the report's second byte: 11 becomes "0b"
// and then "b". One digit is enough only for channels 0 to 15.
std::string ChannelHex(int channel)
{
    return Hex(std::vector<uint8_t>{static_cast<uint8_t>(channel)}).substr(1);
}

// Colours are written in wire order, red, blue, green. With none given the line stops after the
// channel byte, which stands for a strip that is entirely black.
std::string ColourReport(int channel, const std::string& colours = "")
{
    return "output e0 3" + ChannelHex(channel) + (colours.empty() ? "" : " " + colours) + " /255";
}

// The fields are mode value, speed code, direction and brightness code. A brightness code of 00 is
// a trailing zero and must be left off, as in "05 00 01".
std::string ModeReport(int channel, const std::string& fields)
{
    return "output e0 1" + ChannelHex(channel) + " " + fields + " /255";
}

// The reports of every channel in order, then the commit.
std::vector<std::string> EveryChannel(const std::function<std::vector<std::string>(int)>& reports)
{
    std::vector<std::string> out;
    for(int channel = 0; channel < 12; channel++)
    {
        std::vector<std::string> r = reports(channel);
        out.insert(out.end(), r.begin(), r.end());
    }
    out.push_back(COMMIT);
    return out;
}

// An LED update with every LED black.
std::vector<std::string> FullUpdate(const std::string& mode_fields)
{
    // Comes to 25 reports: a colour and a mode report for each of the 12 channels, plus the
    // commit.
    return EveryChannel([&](int ch) { return std::vector<std::string>{ColourReport(ch), ModeReport(ch, mode_fields)}; });
}

// One adapter on a fake device, the clock moved only by the test.
class LianLiStrimerLConnectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dev = DetectOnFake(DetectLianLiStrimerLConnectControllers, STRIMER, "Lian Li Strimer L Connect");
        ASSERT_NE(dev, nullptr);
    }

    void TearDown() override
    {
        // The adapter goes first, while the fake device it was opened on still exists.
        dev.reset();
        FakeHid::Reset();
    }

    // The reports an action sends once the update thread is idle.
    std::vector<std::string> Traffic(const std::function<void()>& act)
    {
        // Drops whatever detection or an earlier step sent, so the result belongs to this action
        // alone.
        FakeHid::ClearReports();
        act();
        EXPECT_TRUE(WaitForDeviceIdle(*dev));
        return HidTraffic(STRIMER.path);
    }

    ManualClock                    clock;
    std::unique_ptr<RGBController> dev;
};
}

TEST_F(LianLiStrimerLConnectTest, IdentityModesAndStrips)
{
    EXPECT_EQ(dev->GetName(), "Lian Li Strimer L Connect");
    // Manufacturer and product strings joined by a space.
    EXPECT_EQ(dev->GetDescription(), "ENE LianLi-Strimer");
    EXPECT_EQ(dev->GetSerial(), "STR-1");
    EXPECT_EQ(dev->GetLocation(), "HID: /dev/hidraw24");
    EXPECT_EQ(dev->GetDeviceType(), DEVICE_TYPE_LEDSTRIP);
    ASSERT_EQ(dev->modes.size(), 26u);
    EXPECT_EQ(dev->modes[1].speed_max, 0u);
    EXPECT_EQ(dev->modes[25].name, "Drizzling");
    EXPECT_EQ(dev->modes[25].value, 37);
    EXPECT_EQ(dev->modes[8].colors.size(), 2u);
    EXPECT_EQ(dev->modes[8].colors_min, 2u);
    ASSERT_EQ(dev->zones.size(), 12u);
    EXPECT_EQ(dev->zones[5].name, "24 Pin ATX Strip 5");
    EXPECT_EQ(dev->zones[6].name, "8 Pin GPU Strip 0");
    EXPECT_EQ(dev->zones[6].leds_count, 27u);
    EXPECT_EQ(dev->zones[6].flags, 0u);
    // Strip 0 holds LEDs 0 to 19, so LED 20 is the first of strip 1.
    EXPECT_EQ(dev->GetLEDName(20), "24 Pin ATX Strip 1 LED 0");
    EXPECT_EQ(dev->colors.size(), 6u * 20 + 6u * 27);
}

TEST_F(LianLiStrimerLConnectTest, ModeTable)
{
    // name, value, flags, colours min/max/at start, colour mode, direction, speed min/max/value
    const ModeRow rows[] = {
        {"Off", 1, 0x0, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Direct", 1, 0x21, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Breathing", 2, 0x31, 0, 0, 0, MODE_COLORS_PER_LED, MODE_DIRECTION_LEFT, 0, 4, 2},
        {"Flashing", 3, 0x31, 0, 0, 0, MODE_COLORS_PER_LED, MODE_DIRECTION_LEFT, 0, 4, 2},
        {"Breathing Cycle", 6, 0x11, 0, 0, 0, MODE_COLORS_NONE, MODE_DIRECTION_LEFT, 0, 4, 2},
        {"Rainbow", 5, 0x13, 0, 0, 0, MODE_COLORS_NONE, MODE_DIRECTION_LEFT, 0, 4, 2},
        {"Rainbow Morph", 4, 0x11, 0, 0, 0, MODE_COLORS_NONE, MODE_DIRECTION_LEFT, 0, 4, 2},
        {"Snooker", 25, 0x51, 6, 6, 6, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_LEFT, 0, 4, 2},
        {"Mixing", 26, 0x51, 2, 2, 2, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_LEFT, 0, 4, 2},
        {"Ping Pong", 27, 0x51, 6, 6, 6, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_LEFT, 0, 4, 2},
        {"Runway", 28, 0x51, 2, 2, 2, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_LEFT, 0, 4, 2},
        {"Painting", 29, 0x51, 6, 6, 6, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_LEFT, 0, 4, 2},
        {"Tide", 30, 0x51, 6, 6, 6, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_LEFT, 0, 4, 2},
        {"Blow Up", 31, 0x51, 6, 6, 6, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_LEFT, 0, 4, 2},
        {"Meteor", 32, 0x53, 6, 6, 6, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_LEFT, 0, 4, 2},
        {"Color Transfer", 39, 0x53, 6, 6, 6, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_LEFT, 0, 4, 2},
        {"Fade Out", 38, 0x51, 6, 6, 6, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_LEFT, 0, 4, 2},
        {"Contest", 42, 0x53, 6, 6, 6, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_LEFT, 0, 4, 2},
        {"Cross Over", 40, 0x53, 6, 6, 6, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_LEFT, 0, 4, 2},
        {"Bullet Stack", 36, 0x13, 0, 0, 0, MODE_COLORS_NONE, MODE_DIRECTION_LEFT, 0, 4, 2},
        {"Twinkle", 41, 0x11, 0, 0, 0, MODE_COLORS_NONE, MODE_DIRECTION_LEFT, 0, 4, 2},
        {"Parallel", 43, 0x53, 6, 6, 6, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_LEFT, 0, 4, 2},
        {"Shock Wave", 33, 0x53, 6, 6, 6, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_LEFT, 0, 4, 2},
        {"Ripple", 34, 0x51, 6, 6, 6, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_LEFT, 0, 4, 2},
        {"Voice", 35, 0x51, 6, 6, 6, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_LEFT, 0, 4, 2},
        {"Drizzling", 37, 0x53, 6, 6, 6, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_LEFT, 0, 4, 2},
    };
    ASSERT_NO_FATAL_FAILURE(ExpectModeRows(dev->modes, rows));
    // Starts at 2 because the first two rows, "Off" and "Direct", have no brightness range to
    // check here.
    for(size_t i = 2; i < dev->modes.size(); i++)
    {
        SCOPED_TRACE(dev->modes[i].name);
        EXPECT_EQ(dev->modes[i].brightness_min, 0u);
        EXPECT_EQ(dev->modes[i].brightness_max, 4u);
        EXPECT_EQ(dev->modes[i].brightness, 4u);
    }
}

TEST_F(LianLiStrimerLConnectTest, UpdatesWithinNinetyMillisecondsAreDropped)
{
    // Direct: value 1, speed 0 (0x02), direction Left, brightness 0 (0x08).
    SelectMode(*dev, 1);
    const std::vector<std::string> direct = FullUpdate("01 02 01 08");
    EXPECT_EQ(Traffic([&] { dev->UpdateLEDs(); }), direct);

    // The waits add up from the last update that was sent, since a dropped one does not restart
    // the window: 50 and 40 make 90 ms, still too early, and 1 more makes 91, which passes.
    struct Step
    {
        std::chrono::milliseconds after;
        bool                      sent;
    } steps[] = {{50ms, false}, {40ms, false}, {1ms, true}, {91ms, true}};
    for(const Step& s : steps)
    {
        SCOPED_TRACE(s.after.count());
        clock.Advance(s.after);
        EXPECT_EQ(Traffic([&] { dev->UpdateLEDs(); }), s.sent ? direct : std::vector<std::string>{});
    }

    // A mode change is limited as well; a single LED is not.
    EXPECT_TRUE(Traffic([&] { SelectMode(*dev, ModeIndex(*dev, "Rainbow")); }).empty());
    // The dropped mode change still made Rainbow the active mode, so the mode report below carries
    // value 05. LED 20 lies on strip 1, hence reports 31 and 11, and no other channel is sent.
    dev->SetColor(20, ToRGBColor(0x10, 0x20, 0x30));
    EXPECT_EQ(Traffic([&] { dev->UpdateSingleLED(20); }),
              (std::vector<std::string>{"output e0 31 10 30 20 /255", ModeReport(1, "05 00 01"), COMMIT}));
}

TEST_F(LianLiStrimerLConnectTest, ModeHook)
{
    const rgb_color colour = ToRGBColor(0x10, 0x20, 0x30);
    struct Case
    {
        const char*                     mode;
        std::function<void(int)>        tweak;
        std::vector<std::string>        traffic;
    } cases[] = {
        // Per-LED: the colours go out with the next LED update.
        {"Breathing", nullptr, {}},
        {"Rainbow", [&](int m) { dev->SetModeSpeed(m, 0); },
         EveryChannel([](int ch) { return std::vector<std::string>{ModeReport(ch, "05 02 01")}; })},
        {"Mixing", [&](int m) {
             dev->SetModeColor(m, 0, colour);
             dev->SetModeColor(m, 1, colour);
         },
         EveryChannel([](int ch) {
             return std::vector<std::string>{ColourReport(ch, "10 30 20 10 30 20"), ModeReport(ch, "1a 00 01")};
         })},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        // Moves past the 90 ms window left by the previous case; without it that case's traffic
        // would suppress this one.
        clock.Advance(100ms);
        const int index = ModeIndex(*dev, c.mode);
        if(c.tweak)
        {
            // Adjusts the mode before it is selected and outside Traffic, so only the selection
            // itself is recorded.
            c.tweak(index);
        }
        EXPECT_EQ(Traffic([&] { SelectMode(*dev, index); }), c.traffic);
    }

    // After Breathing's silence its first LED update carries value 2 for every channel.
    SelectMode(*dev, ModeIndex(*dev, "Breathing"));
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    clock.Advance(100ms);
    EXPECT_EQ(Traffic([&] { dev->UpdateLEDs(); }), FullUpdate("02 00 01"));
}

TEST_F(LianLiStrimerLConnectTest, GPUStripCarriesTwentySevenLEDs)
{
    for(uint32_t i = 0; i < 27; i++)
    {
        // Blue counts up from 1 while red and green stay fixed, so a shifted, missing or swapped
        // LED shows up in the bytes. LED 4 goes out as 01 05 02.
        dev->SetColor(dev->zones[11].start_idx + i, ToRGBColor(0x01, 0x02, i + 1));
    }
    std::string expected = "output e0 3b";
    for(uint32_t i = 0; i < 27; i++)
    {
        expected += " 01 " + Hex(std::vector<uint8_t>{static_cast<uint8_t>(i + 1)}) + " 02";
    }
    expected += " /255";
    std::vector<std::string> traffic = Traffic([&] { dev->UpdateZoneLEDs(11); });
    // A zone update is just the colour and mode report of its own channel, with no commit behind
    // them.
    ASSERT_EQ(traffic.size(), 2u);
    EXPECT_EQ(traffic[0], expected);
    EXPECT_EQ(traffic[1], ModeReport(11, "01 02 01 08"));    // "Off", the first mode
    // 27 LEDs end at byte 82.
    std::vector<uint8_t> colours = FakeHid::Reports(STRIMER.path)[0].bytes;
    // Two header bytes and 27 times 3 colour bytes fill indexes 0 to 82, so 82 is the last LED's
    // green and 83 is untouched.
    EXPECT_EQ(colours[82], 0x02);
    EXPECT_EQ(colours[83], 0x00);
}

// The Strimer's speed codes end 0xFE, 0xFF: the other way round from the SL hubs'.
TEST_F(LianLiStrimerLConnectTest, ModeReportCodes)
{
    // Uses the protocol object directly, below the time limit: the five calls follow each other
    // with the clock standing still and each one sends its report.
    LianLiStrimerLConnectController strimer(hid_open_path(STRIMER.path.c_str()), STRIMER.path.c_str());
    // Speeds 0 to 4 become 02, 01, 00, fe, ff and brightnesses 0 to 4 become 08, 03, 02, 01, 00.
    // The last row has three fields because its brightness code is a trailing zero.
    struct Case
    {
        uint8_t     speed, brightness, direction_left;
        const char* fields;
    } cases[] = {
        {0, 0, 1, "05 02 01 08"}, {1, 1, 0, "05 01 00 03"}, {2, 2, 0, "05 00 00 02"},
        {3, 3, 0, "05 fe 00 01"}, {4, 4, 1, "05 ff 01"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.fields);
        FakeHid::ClearReports();
        strimer.SetMode(5, 7, c.speed, c.brightness, c.direction_left);
        EXPECT_EQ(HidTraffic(STRIMER.path), std::vector<std::string>{ModeReport(7, c.fields)});
    }
}

TEST_F(LianLiStrimerLConnectTest, ColourReportHoldsAtMostEightyFourLEDs)
{
    LianLiStrimerLConnectController strimer(hid_open_path(STRIMER.path.c_str()), STRIMER.path.c_str());
    // Far more colours than fit: 255 bytes less the 2 header bytes leave 253, room for 84 whole
    // LEDs with one byte over.
    const std::vector<rgb_color> colours(255, ToRGBColor(0x0A, 0x0B, 0x0C));
    FakeHid::ClearReports();
    strimer.SetLEDColours(2, colours.data(), 255);
    std::vector<FakeHid::Report> sent = FakeHid::Reports(STRIMER.path);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].bytes.size(), 255u);
    // LED 83, the last to fit, starts at 2 + 83 * 3 = 251 and ends at 253. Byte 254 is the one
    // left over and stays zero.
    EXPECT_EQ(Hex({sent[0].bytes[0], sent[0].bytes[1], sent[0].bytes[251], sent[0].bytes[252], sent[0].bytes[253]}),
              "e0 32 0a 0c 0b");
    EXPECT_EQ(sent[0].bytes[254], 0x00);
}

TEST(LianLiStrimerLConnectDetectionTest, Registration)
{
    std::vector<HIDDetectorRecord> records = RegisteredHIDRecords(
        std::vector<HIDDetectFunctionPointer>{&DetectLianLiStrimerLConnectControllers});
    // Name, vendor id, product id, interface, usage page and usage, the same values STRIMER
    // presents.
    const HIDRegistration rows[] = {{"Lian Li Strimer L Connect", 0x0CF2, 0xA200, 1, 0xFF72, 0xA1}};
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));
}
