#include "FakeClock.h"
#include "HIDFamilyTraffic.h"
#include "HexBytes.h"
#include "LogRecorder.h"
#include "SteelSeriesTestSupport.h"
#include "ModeRows.h"

#include "Controllers/SteelSeriesController/SteelSeriesControllerDetect.h"

#include <gtest/gtest.h>

#include <map>
#include <span>
#include <string>
#include <vector>

namespace
{
const char* const PATH = "/dev/hidraw72";
constexpr uint16_t VID  = STEELSERIES_TEST_VID;

const rgb_color RED   = ToRGBColor(0xFF, 0x00, 0x00);
const rgb_color GREEN = ToRGBColor(0x00, 0xFF, 0x00);
const rgb_color BLUE  = ToRGBColor(0x00, 0x00, 0xFF);
const rgb_color SOME  = ToRGBColor(0x11, 0x22, 0x33);

FakeHid::VirtualDevice Mouse(uint16_t pid, int interface = 3)
{
    return HidRecord(PATH, VID, pid, interface, 0xFFC0, 0x0001);
}

std::vector<std::string> Names(const std::vector<mode>& modes)
{
    std::vector<std::string> out;
    for(const mode& m : modes)
    {
        out.push_back(m.name);
    }
    return out;
}

std::vector<std::string> Names(const std::vector<led>& leds)
{
    std::vector<std::string> out;
    for(const led& l : leds)
    {
        out.push_back(l.name + "=" + std::to_string(l.value));
    }
    return out;
}
}

/*---------------------------------------------------------*\
| Device model                                              |
\*---------------------------------------------------------*/
TEST(SteelSeriesMouseTest, ModesAndLEDsFollowEachMouse)
{
    FakeClock clock;
    struct Case
    {
        const char*              what;
        FamilyDetect             detect;
        uint16_t                 pid;
        std::vector<std::string> modes;
        std::vector<std::string> leds;
        size_t                   zones;
        const char*              description;
    } cases[] = {
        {"Aerox 3 wired", DetectSteelSeriesAerox3, 0x1836, {"Direct"}, {"Front=0", "Middle=1", "Rear=2"}, 3,
         "SteelSeries Mouse Device"},
        {"Aerox 5 wired", DetectSteelSeriesAerox5, 0x1850, {"Direct"},
         {"Front=0", "Middle=1", "Rear=2", "Reactive=3"}, 4, "SteelSeries Mouse Device"},
        {"Aerox 3 wireless", DetectSteelSeriesAerox3Wireless, 0x1838, {"Direct", "Rainbow Breathing"},
         {"Front=0", "Middle=1", "Rear=2"}, 3, "SteelSeries Mouse Device"},
        {"Aerox 9 wireless", DetectSteelSeriesAerox9WirelessWired, 0x185A, {"Direct", "Rainbow Breathing"},
         {"Front=0", "Middle=1", "Rear=2", "Reactive=3"}, 4, "SteelSeries Mouse Device"},
        {"Rival 3 Wireless", DetectSteelSeriesRival3Wireless, 0x1830, {"Direct"}, {"Scroll Wheel=1"}, 1,
         "SteelSeries Mouse Device"},
        {"Rival 3", DetectSteelSeriesRival3, 0x184C, {"Direct", "Breathing", "Spectrum Cycle", "Rainbow Breathing"},
         {"Front=1", "Middle=2", "Rear=3", "Logo=4"}, 4, "SteelSeries Mouse Device"},
        {"Rival 5", DetectSteelSeriesRival5, 0x183C, {"Direct", "Reactive", "Rainbow"},
         {"Scroll Wheel=0", "Body Left 1=1", "Body Right 1=2", "Body Left 2=3", "Body Right 2=4", "Body Left 3=5",
          "Body Right 3=6", "Body Left 4=7", "Body Right 4=8", "Logo=9"},
         1, "SteelSeries Mouse Device"},
        {"Rival 100", DetectSteelSeriesRival100, 0x1702, {"Direct", "Pulsate"}, {"Logo=0"}, 1,
         "SteelSeries Rival Device"},
        {"Rival 300", DetectSteelSeriesRival300, 0x1710, {"Direct", "Pulsate"}, {"Logo=0", "Scroll Wheel=1"}, 2,
         "SteelSeries Rival Device"},
        {"Rival 650", DetectSteelSeriesRival650, 0x172B, {"Direct", "Pulsate"},
         {"Logo=17", "Scroll Wheel=16", "Left 1=18", "Left 2=20", "Left 3=22", "Right 1=19", "Right 2=21",
          "Right 3=23"},
         3, "SteelSeries Rival Device"},
        {"Rival 600", DetectSteelSeriesRival600, 0x1724, {"Direct", "Pulsate"},
         {"Logo=1", "Scroll Wheel=0", "Left top=2", "Left mid=4", "Left bottom=6", "Right top=3", "Right mid=5",
          "Right bottom=7"},
         3, "SteelSeries Rival Device"},
        {"Rival 310 on the Sensei driver", DetectSteelSeriesSensei, 0x1720, {"Direct", "Breathing", "Rainbow"},
         {"Logo=0", "Scroll Wheel=0"}, 2, "SteelSeries Sensei Device"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto d = DetectOnFake(c.detect, Mouse(c.pid), "SteelSeries Test Mouse");
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(Names(d->modes), c.modes);
        EXPECT_EQ(Names(d->leds), c.leds);
        EXPECT_EQ(d->zones.size(), c.zones);
        EXPECT_EQ(d->colors.size(), c.leds.size());
        EXPECT_EQ(d->GetName(), "SteelSeries Test Mouse");
        EXPECT_EQ(d->GetVendor(), "SteelSeries");
        EXPECT_EQ(d->GetDescription(), c.description);
        EXPECT_EQ(d->GetDeviceType(), DEVICE_TYPE_MOUSE);
        EXPECT_EQ(d->GetLocation(), std::string("HID: ") + PATH);
    }
    FakeHid::Reset();
}

TEST(SteelSeriesMouseTest, ModeTablesOfTheRival3AndRival5Adapters)
{
    FakeClock clock;
    auto      rival3 = DetectOnFake(DetectSteelSeriesRival3, Mouse(0x184C), "Rival 3");
    ASSERT_NE(rival3, nullptr);
    const ModeRow rival3_rows[] = {
        {"Direct", 4, 0x130, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Breathing", 3, 0x121, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 2, 1},
        {"Spectrum Cycle", 0, 0x100, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Rainbow Breathing", 5, 0x100, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
    };
    ExpectModeRows(rival3->modes, rival3_rows);
    EXPECT_EQ(rival3->modes[0].brightness_max, 100u);
    EXPECT_EQ(rival3->modes[0].brightness, 100u);
    rival3.reset();

    auto rival5 = DetectOnFake(DetectSteelSeriesRival5, Mouse(0x183C, 0), "Rival 5");
    ASSERT_NE(rival5, nullptr);
    const ModeRow rival5_rows[] = {
        {"Direct", 4, 0x30, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Reactive", 7, 0x40, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 0, 0},
        {"Rainbow", 8, 0x10, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
    };
    // The Reactive colour starts white; the rows compare colours as black.
    EXPECT_EQ(rival5->modes[1].colors, std::vector<rgb_color>{ToRGBColor(0xFF, 0xFF, 0xFF)});
    rival5->modes[1].colors = {0};
    ExpectModeRows(rival5->modes, rival5_rows);
    EXPECT_EQ(rival5->modes[2].brightness, 100u);
    rival5.reset();

    // The older Rivals share one table, the Sensei driver another.
    const ModeRow rival_rows[] = {
        {"Direct", 0, 0x120, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Pulsate", 1, 0x121, 0, 0, 0, MODE_COLORS_PER_LED, 0, 2, 4, 3},
    };
    const ModeRow sensei_rows[] = {
        {"Direct", 0, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Breathing", 1, 0x21, 0, 0, 0, MODE_COLORS_PER_LED, 0, 2, 4, 3},
        {"Rainbow", 2, 0x1, 0, 0, 0, MODE_COLORS_NONE, 0, 5, 7, 6},
    };
    const struct
    {
        const char*              what;
        FamilyDetect             detect;
        uint16_t                 pid;
        std::span<const ModeRow> rows;
    } older[] = {
        {"Rival 100", DetectSteelSeriesRival100, 0x1702, rival_rows},
        {"Rival 650", DetectSteelSeriesRival650, 0x172B, rival_rows},
        {"Sensei", DetectSteelSeriesSensei, 0x1720, sensei_rows},
    };
    for(const auto& c : older)
    {
        SCOPED_TRACE(c.what);
        auto d = DetectOnFake(c.detect, Mouse(c.pid), c.what);
        ASSERT_NE(d, nullptr);
        ExpectModeRows(d->modes, c.rows);
        ExpectModeBrightness(d->modes, std::vector<BrightnessRow>(c.rows.size(), {0, 0, 0}));
    }
    FakeHid::Reset();
}

/*---------------------------------------------------------*\
| Firmware versions                                         |
\*---------------------------------------------------------*/
TEST(SteelSeriesMouseTest, VersionQueriesWaitAtMost250msPerRead)
{
    FakeClock clock;
    const std::vector<uint8_t> noise(1, 0x01);
    std::vector<uint8_t>       long_text(21, 'A');
    long_text[0] = 0x90;
    struct Case
    {
        const char*                       what;
        FamilyDetect                      detect;
        uint16_t                          pid;
        std::vector<std::vector<uint8_t>> replies;
        std::string                       version;
        std::vector<int>                  reads;
    } cases[] = {
        {"Aerox answer", DetectSteelSeriesAerox3Wireless, 0x1838, {Bytes("90 31 2e 30 35")}, "1.05", {250}},
        {"Aerox answer after another report", DetectSteelSeriesAerox3Wireless, 0x1838,
         {Bytes("02 01"), Bytes("90 31 2e 30 35")}, "1.05", {250, 250}},
        {"Aerox text ends at 16 characters", DetectSteelSeriesAerox5, 0x1850, {long_text}, std::string(16, 'A'),
         {250}},
        {"silent Aerox", DetectSteelSeriesAerox3, 0x1836, {}, "", {250}},
        {"an Aerox that only sends other reports stops after 16 reads", DetectSteelSeriesAerox3, 0x1836,
         std::vector<std::vector<uint8_t>>(40, noise), "", std::vector<int>(16, 250)},
        {"Rival 3 answer", DetectSteelSeriesRival3, 0x184C, {Bytes("2c 01")}, "300", {250}},
        {"silent Rival 3", DetectSteelSeriesRival3, 0x184C, {}, "", {250}},
        {"Rival 3 half an answer", DetectSteelSeriesRival3, 0x184C, {Bytes("05")}, "", {250}},
        {"Rival 300 answer", DetectSteelSeriesRival300, 0x1710, {Bytes("10 27")}, "10000", {250}},
        {"silent Rival 700", DetectSteelSeriesRival700, 0x1700, {}, "", {250}},
        {"Rival 100 is not asked", DetectSteelSeriesRival100, 0x1702, {Bytes("10 27")}, "", {}},
        {"Rival 5 is not asked", DetectSteelSeriesRival5, 0x183C, {Bytes("10 27")}, "", {}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto d = DetectWithReads(c.detect, Mouse(c.pid), "SteelSeries", c.replies);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->GetVersion(), c.version);
        EXPECT_EQ(ReadTimeouts(PATH), c.reads);
    }
    FakeHid::Reset();
}

TEST(SteelSeriesMouseTest, VersionLogLinesNameEachAerox)
{
    FakeClock clock;
    struct Case
    {
        FamilyDetect                      detect;
        uint16_t                          pid;
        std::vector<std::vector<uint8_t>> replies;
        std::string                       line;
    } cases[] = {
        {DetectSteelSeriesAerox3, 0x1836, {Bytes("90 31 2e 30 35")}, "[SteelSeries Aerox 3] Version: 1.05 as string 1.05"},
        {DetectSteelSeriesAerox5, 0x1850, {}, "[SteelSeries Aerox 5] Unable to get version: giving up!"},
        {DetectSteelSeriesAerox3Wireless, 0x1838, {},
         "[SteelSeries Aerox 3 Wireless (2.4 GHz wireless mode)] Unable to get version: giving up!"},
        {DetectSteelSeriesAerox3WirelessWired, 0x183A, {},
         "[SteelSeries Aerox 3 Wireless (wired mode)] Unable to get version: giving up!"},
        {DetectSteelSeriesAerox5Wireless, 0x1852, {},
         "[SteelSeries Aerox 5 Wireless (2.4\u00A0GHz wireless mode)] Unable to get version: giving up!"},
        {DetectSteelSeriesAerox5DestinyWireless, 0x185C, {Bytes("90 32")},
         "[SteelSeries Aerox 5 Wireless Destiny 2 Edition (2.4\u00A0GHz wireless mode)] Version: 2 as string 2"},
        {DetectSteelSeriesAerox5DiabloWirelessWired, 0x1862, {},
         "[SteelSeries Aerox 5 Wireless Diablo IV Edition (wired mode)] Unable to get version: giving up!"},
        {DetectSteelSeriesAerox9Wireless, 0x1858, {},
         "[SteelSeries Aerox 9 Wireless (2.4 GHz wireless mode)] Unable to get version: giving up!"},
        {DetectSteelSeriesAerox3WirelessGen2, 0x1890, {},
         "[SteelSeries Aerox 3 Wireless Gen 2 (2.4 GHz wireless mode)] Unable to get version: giving up!"},
        {DetectSteelSeriesRival3Wireless, 0x1830, {},
         "[SteelSeries Rival 3 Wireless (2.4 GHz wireless mode)] Unable to get version: giving up!"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        LogRecorder log;
        auto        d = DetectWithReads(c.detect, Mouse(c.pid), "SteelSeries", c.replies);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(log.Texts(LL_DEBUG, "] Version: ").size() + log.Texts(LL_DEBUG, "] Unable to get").size(), 1u);
        EXPECT_TRUE(log.Has(LL_DEBUG, c.line));
    }
    FakeHid::Reset();
}

/*---------------------------------------------------------*\
| Aerox, Rival 3 and Rival 3 Wireless                       |
\*---------------------------------------------------------*/
TEST(SteelSeriesMouseTest, WiredAeroxTraffic)
{
    FakeClock         clock;
    const TrafficCase aerox3[] = {
        {"detection opens and asks for the version", nullptr, {SteelSeriesFeature("00 2d", 65), SteelSeriesFeature("00 90", 65)}},
        {"each zone in the 0x21 report, brightness once",
         [](RGBController& d) {
             d.SetAllColors(RED);
             d.UpdateLEDs();
         },
         {SteelSeriesOut("00 21 01 ff", 65), SteelSeriesOut("00 23 64", 65), SteelSeriesOut("00 21 02 00 00 00 ff", 65),
          SteelSeriesOut("00 21 04 00 00 00 00 00 00 ff", 65)}},
        {"the same brightness is not sent again",
         [](RGBController& d) {
             d.SetColor(1, GREEN);
             d.UpdateSingleLED(1);
             d.UpdateSingleLED(1);
         },
         {SteelSeriesOut("00 21 02 00 00 00 00 ff", 65), SteelSeriesOut("00 23 64", 65), SteelSeriesOut("00 21 02 00 00 00 00 ff", 65)}},
        {"saving", [](RGBController& d) { d.SaveMode(); }, {SteelSeriesOut("00 11", 65)}},
    };
    ExpectTrafficTable(DetectSteelSeriesAerox3, Mouse(0x1836), "SteelSeries Aerox 3 Wired", aerox3);

    const TrafficCase aerox5[] = {
        {"the reactive LED has a report of its own",
         [](RGBController& d) {
             d.SetColor(3, GREEN);
             d.SetModeBrightness(0, 40);
             d.UpdateSingleLED(3);
         },
         {SteelSeriesOut("00 26 01 00 00 ff", 65), SteelSeriesOut("00 23 28", 65)}},
    };
    ExpectTrafficTable(DetectSteelSeriesAerox5, Mouse(0x1850), "SteelSeries Aerox 5 Wired", aerox5);
}

TEST(SteelSeriesMouseTest, Aerox5PausesAfterColourAndBrightness)
{
    FakeClock clock;
    auto      d = DetectOnFake(DetectSteelSeriesAerox5, Mouse(0x1850), "SteelSeries Aerox 5 Wired");
    ASSERT_NE(d, nullptr);
    const std::vector<Clock::duration> one = {std::chrono::milliseconds(2)};
    const std::vector<Clock::duration> two = {std::chrono::milliseconds(2), std::chrono::milliseconds(2)};
    struct Case
    {
        const char*                  what;
        uint32_t                     led;
        std::vector<Clock::duration> sleeps;
    } cases[] = {
        {"colour and a new brightness", 0, two},
        {"colour alone", 1, one},
        {"the reactive LED", 3, one},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(WaitForDeviceIdle(*d));
        clock.ClearSleeps();
        d->UpdateSingleLED(c.led);
        ASSERT_TRUE(WaitForDeviceIdle(*d));
        EXPECT_EQ(clock.Sleeps(), c.sleeps);
    }
    d.reset();
    FakeHid::Reset();
}

TEST(SteelSeriesMouseTest, WirelessAeroxTraffic)
{
    FakeClock clock;
    auto      set_brightness_and_send = [](uint32_t brightness) {
        return [brightness](RGBController& d) {
            d.SetColor(0, RED);
            d.SetModeBrightness(0, brightness);
            d.UpdateSingleLED(0);
        };
    };
    const TrafficCase cable[] = {
        {"detection opens and asks for the version", nullptr, {SteelSeriesFeature("00 2d", 64), SteelSeriesFeature("00 90", 64)}},
        {"brightness 55 is level 5", set_brightness_and_send(55), {SteelSeriesOut("00 21 01 00 ff", 64), SteelSeriesOut("00 23 05", 64)}},
        {"brightness 100 is level 10", set_brightness_and_send(100),
         {SteelSeriesOut("00 21 01 00 ff", 64), SteelSeriesOut("00 23 0a", 64)}},
        {"levels already sent are not sent again",
         [](RGBController& d) {
             d.SetModeBrightness(0, 55);
             d.UpdateSingleLED(0);
             d.SetModeBrightness(0, 59);
             d.UpdateSingleLED(0);
         },
         {SteelSeriesOut("00 21 01", 64), SteelSeriesOut("00 23 05", 64), SteelSeriesOut("00 21 01", 64)}},
        {"Direct sends no effect", [](RGBController& d) { SelectModeNamed(d, "Direct"); }, {}},
        {"Rainbow Breathing", [](RGBController& d) { SelectModeNamed(d, "Rainbow Breathing"); }, {SteelSeriesOut("00 22 ff", 64)}},
        {"saving", [](RGBController& d) { d.SaveMode(); }, {SteelSeriesOut("00 11", 64)}},
    };
    ExpectTrafficTable(DetectSteelSeriesAerox3WirelessWired, Mouse(0x183A), "SteelSeries Aerox 3 Wireless Wired",
                       cable);

    const TrafficCase aerox9_receiver[] = {
        {"receiver reports carry 0x40, the reactive LED its own report",
         [](RGBController& d) {
             d.SetAllColors(BLUE);
             SelectModeNamed(d, "Rainbow Breathing");
             d.UpdateLEDs();
         },
         {SteelSeriesOut("00 62 ff", 64), SteelSeriesOut("00 61 01 00 00 00 ff", 64), SteelSeriesOut("00 63", 64), SteelSeriesOut("00 61 01 01 00 00 ff", 64),
          SteelSeriesOut("00 61 01 02 00 00 ff", 64), SteelSeriesOut("00 66 01 00 00 00 ff", 64), SteelSeriesOut("00 62 ff", 64)}},
    };
    ExpectTrafficTable(DetectSteelSeriesAerox9Wireless, Mouse(0x1858), "SteelSeries Aerox 9 Wireless",
                       aerox9_receiver);

    const TrafficCase rival3_wireless[] = {
        {"one LED in the 0x13 report",
         [](RGBController& d) {
             d.SetColor(0, RED);
             d.UpdateSingleLED(0);
         },
         {SteelSeriesOut("00 13 01 ff", 64), SteelSeriesOut("00 23 0a", 64)}},
        {"saving and effects send nothing",
         [](RGBController& d) {
             d.SaveMode();
             SelectModeNamed(d, "Direct");
         },
         {}},
    };
    ExpectTrafficTable(DetectSteelSeriesRival3Wireless, Mouse(0x1830), "SteelSeries Rival 3 Wireless",
                       rival3_wireless);
}

TEST(SteelSeriesMouseTest, ReceiverModelsReadTheAnswerToEachReport)
{
    FakeClock clock;
    struct Case
    {
        const char*  what;
        FamilyDetect detect;
        uint16_t     pid;
        std::string  save;
        size_t       reads;
    } cases[] = {
        {"Aerox 3 through its receiver", DetectSteelSeriesAerox3Wireless, 0x1838, SteelSeriesOut("00 51", 64), 1},
        {"Aerox 3 on its cable", DetectSteelSeriesAerox3WirelessWired, 0x183A, SteelSeriesOut("00 11", 64), 0},
        {"Aerox 3 Gen 2 through its receiver", DetectSteelSeriesAerox3WirelessGen2, 0x1890, SteelSeriesOut("00 51", 64), 1},
        {"Aerox 5 Diablo on its cable", DetectSteelSeriesAerox5DiabloWirelessWired, 0x1862, SteelSeriesOut("00 11", 64), 0},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto d = DetectOnFake(c.detect, Mouse(c.pid), "SteelSeries");
        ASSERT_NE(d, nullptr);
        FakeHid::ClearReports();
        d->SaveMode();
        EXPECT_EQ(HidTraffic(PATH), std::vector<std::string>{c.save});
        EXPECT_EQ(ReadTimeouts(PATH), std::vector<int>(c.reads, 250));
    }
    FakeHid::Reset();
}

TEST(SteelSeriesMouseTest, Rival3Traffic)
{
    FakeClock         clock;
    const TrafficCase cases[] = {
        {"detection asks for the version", nullptr, {SteelSeriesOut("00 10", 3)}},
        {"Breathing at speed 2 is effect 1; its brightness is 0",
         [](RGBController& d) {
             d.SetAllColors(RED);
             int idx = ModeIndexOrFail(d, "Breathing");
             d.SetModeSpeed(idx, 2);
             d.SetActiveMode(idx);
             d.UpdateLEDs();
         },
         {SteelSeriesOut("00 06 00 01", 4), SteelSeriesOut("00 05 00 01 ff", 8), SteelSeriesOut("00 05 00 02 ff", 8), SteelSeriesOut("00 05 00 03 ff", 8),
          SteelSeriesOut("00 05 00 04 ff", 8), SteelSeriesOut("00 06 00 01", 4)}},
        {"Direct at brightness 50",
         [](RGBController& d) {
             d.SetAllColors(RED);
             d.SetModeBrightness(0, 50);
             d.UpdateLEDs();
         },
         {SteelSeriesOut("00 05 00 01 ff 00 00 32", 8), SteelSeriesOut("00 05 00 02 ff 00 00 32", 8), SteelSeriesOut("00 05 00 03 ff 00 00 32", 8),
          SteelSeriesOut("00 05 00 04 ff 00 00 32", 8), SteelSeriesOut("00 06 00 04", 4)}},
        {"Spectrum Cycle", [](RGBController& d) { SelectModeNamed(d, "Spectrum Cycle"); }, {SteelSeriesOut("00 06 00 00", 4)}},
        {"saving", [](RGBController& d) { d.SaveMode(); }, {SteelSeriesOut("00 09", 10)}},
    };
    ExpectTrafficTable(DetectSteelSeriesRival3, Mouse(0x184C), "SteelSeries Rival 3", cases);
}

TEST(SteelSeriesMouseTest, Rival5Traffic)
{
    FakeClock         clock;
    const TrafficCase cases[] = {
        {"detection sends nothing", nullptr, {}},
        {"Reactive with its colour",
         [](RGBController& d) {
             int idx = ModeIndexOrFail(d, "Reactive");
             d.SetModeColor(idx, 0, GREEN);
             d.SetActiveMode(idx);
         },
         {SteelSeriesFeature("00 26 01 00 00 ff", 64)}},
        {"Direct turns Reactive off, then brightness and colours",
         [](RGBController& d) {
             d.SetColor(9, SOME);
             SelectModeNamed(d, "Direct");
         },
         {SteelSeriesFeature("00 26", 64), SteelSeriesFeature("00 23 64", 64), SteelSeriesLine("feature", 64, {{1, 0x21}, {2, 0xFF}, {3, 0x03}, {31, 0x11},
                                                                         {32, 0x22}, {33, 0x33}})}},
        {"Rainbow, and colours still sent in it",
         [](RGBController& d) {
             SelectModeNamed(d, "Rainbow");
             ASSERT_TRUE(WaitForDeviceIdle(d));
             d.UpdateLEDs();
         },
         {SteelSeriesFeature("00 22 ff 03", 64), SteelSeriesFeature("00 23 64", 64), SteelSeriesFeature("00 21 ff 03", 64)}},
        {"brightness steps and repeats",
         [](RGBController& d) {
             for(uint32_t b : {12u, 13u, 13u, 62u, 87u})
             {
                 d.SetModeBrightness(0, b);
                 d.UpdateSingleLED(0);
             }
         },
         {SteelSeriesFeature("00 23", 64), SteelSeriesFeature("00 21 ff 03", 64), SteelSeriesFeature("00 23 0c", 64), SteelSeriesFeature("00 21 ff 03", 64),
          SteelSeriesFeature("00 21 ff 03", 64), SteelSeriesFeature("00 23 19", 64), SteelSeriesFeature("00 21 ff 03", 64), SteelSeriesFeature("00 23 32", 64),
          SteelSeriesFeature("00 21 ff 03", 64)}},
        {"saving does nothing", [](RGBController& d) { d.SaveMode(); }, {}},
    };
    ExpectTrafficTable(DetectSteelSeriesRival5, Mouse(0x183C, 0), "SteelSeries Rival 5", cases);
}

/*---------------------------------------------------------*\
| Older Rival mice and the Sensei                           |
\*---------------------------------------------------------*/
TEST(SteelSeriesMouseTest, OlderRivalTraffic)
{
    FakeClock clock;
    struct Table
    {
        const char*              what;
        FamilyDetect             detect;
        uint16_t                 pid;
        std::vector<TrafficCase> cases;
    } tables[] = {
        {"Rival 300",
         DetectSteelSeriesRival300,
         0x1710,
         {{"Pulsate at speed 4",
           [](RGBController& d) {
               d.SetColor(0, RED);
               d.SetColor(1, BLUE);
               d.SetModeSpeed(1, 4);
               d.SetActiveMode(1);
           },
           {SteelSeriesOut("00 07 01 04", 10), SteelSeriesOut("00 07 02 04", 10), SteelSeriesOut("00 08 01 ff", 10), SteelSeriesOut("00 08 02 00 00 ff", 10)}},
          {"saving re-sends mode and colours",
           [](RGBController& d) { d.SaveMode(); },
           {SteelSeriesOut("00 07 01 01", 10), SteelSeriesOut("00 07 02 01", 10), SteelSeriesOut("00 08 01", 10), SteelSeriesOut("00 08 02", 10),
            SteelSeriesOut("00 09", 10)}}}},
        {"Rival 100",
         DetectSteelSeriesRival100,
         0x1702,
         {{"Direct",
           [](RGBController& d) {
               d.SetAllColors(SOME);
               d.SetActiveMode(0);
           },
           {SteelSeriesOut("00 07 00 01", 10), SteelSeriesOut("00 05 00 11 22 33", 10)}}}},
        {"Rival 600",
         DetectSteelSeriesRival600,
         0x1724,
         {{"a mask bit per LED code and no effect report",
           [](RGBController& d) {
               d.SetColor(1, SOME);
               d.SetColor(7, SOME);
               d.SetActiveMode(0);
           },
           {SteelSeriesOut("1c 27 00 02", 7), SteelSeriesOut("1c 27 00 01 11 22 33", 7), SteelSeriesOut("1c 27 00 04", 7), SteelSeriesOut("1c 27 00 10", 7),
            SteelSeriesOut("1c 27 00 40", 7), SteelSeriesOut("1c 27 00 08", 7), SteelSeriesOut("1c 27 00 20", 7), SteelSeriesOut("1c 27 00 80 11 22 33", 7)}}}},
        {"Rival 700",
         DetectSteelSeriesRival700,
         0x1700,
         {{"one feature report per LED and no effect report",
           [](RGBController& d) {
               d.SetColor(1, SOME);
               d.SetActiveMode(0);
           },
           {SteelSeriesLine("feature", 579, {{1, 0x05}, {13, 0x01}}),
            SteelSeriesLine("feature", 579, {{1, 0x05}, {3, 0x01}, {4, 0x11}, {5, 0x22}, {6, 0x33}, {12, 0x01}, {13, 0x01}})}}}},
        {"Rival 650",
         DetectSteelSeriesRival650,
         0x172B,
         {{"four writes per LED",
           [](RGBController& d) {
               d.SetColor(0, SOME);
               d.UpdateSingleLED(0);
           },
           {SteelSeriesLine("output", 61, {{1, 0x03},  {5, 0x30},  {7, 0x10},  {8, 0x27},  {23, 0x01}, {31, 0x04},
                                {32, 0x11}, {33, 0x22}, {34, 0x33}, {35, 0xFF}, {40, 0xFF}, {42, 0x54},
                                {45, 0xFF}, {46, 0x54}, {47, 0x11}, {48, 0x22}, {49, 0x33}, {50, 0x56}}),
            SteelSeriesOut("00 03 00 30 00 2c", 61), SteelSeriesOut("00 05 00 11 ff 00 00 00 00 5c", 61), SteelSeriesOut("00 1c 00 55 00 46", 61)}}}},
    };
    for(const Table& t : tables)
    {
        SCOPED_TRACE(t.what);
        ExpectTrafficTable(t.detect, Mouse(t.pid, 0), t.what, t.cases);
    }
}

TEST(SteelSeriesMouseTest, Rival650ModeUpdateSetsEveryLEDFirst)
{
    FakeClock clock;
    auto      d = DetectOnFake(DetectSteelSeriesRival650, Mouse(0x172B, 0), "SteelSeries Rival 650");
    ASSERT_NE(d, nullptr);
    FakeHid::ClearReports();
    d->SetModeSpeed(1, 2);
    d->SetActiveMode(1);
    ASSERT_TRUE(WaitForDeviceIdle(*d));
    std::vector<std::string> traffic = HidTraffic(PATH);
    ASSERT_EQ(traffic.size(), 8u + 8u * 4u);
    EXPECT_EQ(std::vector<std::string>(traffic.begin(), traffic.begin() + 8),
              std::vector<std::string>(8, SteelSeriesOut("00 00 00 02", 10)));
    d.reset();
    FakeHid::Reset();
}

TEST(SteelSeriesMouseTest, SenseiTraffic)
{
    FakeClock clock;
    auto      breathing = [](uint8_t zone, uint8_t r) {
        return SteelSeriesLine("output", 66, {{1, 0x5B}, {3, zone}, {4, 0x88}, {5, 0x13}, {28, 0x03}, {29, r}, {32, r},
                                   {39, 0x7F}, {40, r}, {43, 0x7F}});
    };
    auto rainbow = [](uint8_t zone, uint8_t g, uint8_t b) {
        return SteelSeriesLine("output", 66, {{1, 0x5B},  {3, zone},  {4, 0x20},  {5, 0x4E},  {28, 0x07}, {29, 0xFF},
                                   {30, g},    {31, b},    {32, 0xFF}, {35, 0x14}, {36, 0xFF}, {37, 0xFF},
                                   {39, 0x2B}, {41, 0xFF}, {43, 0x2B}, {45, 0xFF}, {46, 0xFF}, {47, 0x28},
                                   {50, 0xFF}, {51, 0x2B}, {52, 0xFF}, {54, 0xFF}, {55, 0x2B}, {56, 0xFF},
                                   {59, 0x14}});
    };
    const TrafficCase cases[] = {
        {"Direct: one colour stop per zone",
         [](RGBController& d) {
             d.SetColor(1, SOME);
             d.SetActiveMode(0);
         },
         {SteelSeriesLine("output", 66, {{1, 0x5B}, {20, 0x01}, {28, 0x01}}),
          SteelSeriesLine("output", 66, {{1, 0x5B}, {3, 0x01}, {20, 0x01}, {28, 0x01}, {29, 0x11}, {30, 0x22}, {31, 0x33},
                              {32, 0x11}, {33, 0x22}, {34, 0x33}})}},
        {"Breathing at speed 3",
         [](RGBController& d) {
             d.SetColor(0, RED);
             d.SetActiveMode(1);
         },
         {breathing(0, 0xFF), breathing(1, 0x00)}},
        {"Rainbow at speed 5 keeps green and blue of the colour, not its red",
         [](RGBController& d) {
             d.SetColor(0, SOME);
             d.SetModeSpeed(2, 5);
             d.SetActiveMode(2);
         },
         {rainbow(0, 0x22, 0x33), rainbow(1, 0x00, 0x00)}},
    };
    ExpectTrafficTable(DetectSteelSeriesSensei, Mouse(0x1722, 0), "SteelSeries Sensei 310", cases);
}
