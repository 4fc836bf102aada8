#include "DeviceIdle.h"
#include "FakeClock.h"
#include "HidTraffic.h"
#include "MSIMysticLightTestSupport.h"
#include "ModeRows.h"

#include "Controllers/MSIMotherboardController/MSIMotherboard112Controller/RGBController_MSIMotherboard112.h"
#include "Controllers/MSIMotherboardController/MSIMotherboard162Controller/RGBController_MSIMotherboard162.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace MSITest;

namespace
{
const char* PATH = "/dev/hidraw3";

// 0x52, byte 0 of each record 0x01, the rest 0.
std::vector<uint8_t> DefaultState(std::size_t size)
{
    std::vector<uint8_t> r(size, 0);
    r[0] = 0x52;
    for(std::size_t off = 1; off + 10 <= size; off += 10)
    {
        r[off] = 0x01;
    }
    return r;
}

// What the controller holds after start-up without a board state: the onboard flags set.
std::vector<uint8_t> StartState(std::size_t size)
{
    std::vector<uint8_t> r = DefaultState(size);
    r[49]                  = 0x81;
    return r;
}

class MSIZoneRecordTest : public ::testing::Test
{
protected:
    void SetUp() override { FakeHid::Reset(); }
    void TearDown() override { FakeHid::Reset(); }

    std::unique_ptr<MSIMotherboardZoneRecordController> Make(int generation, uint16_t pid = 0x7B93)
    {
        HidDevice dev = OpenBoard(PATH, 0x1462, pid);
        if(generation == 112)
        {
            return std::make_unique<MSIMotherboard112Controller>(std::move(dev), PATH, "MSI B450 TEST");
        }
        return std::make_unique<MSIMotherboard162Controller>(std::move(dev), PATH, pid, "MSI B450 TEST");
    }

    FakeClock clock;
};
}

TEST_F(MSIZoneRecordTest, FirmwareVersionsAreNibblesAndAnUnansweredRequestGivesZero)
{
    QueueFirmware(PATH, "35", "");
    auto c = Make(112);
    EXPECT_EQ(c->GetFirmwareVersion(), "APROM: 3.5, LDROM: 0.0");
    EXPECT_EQ(c->GetLocation(), std::string("HID: ") + PATH);

    std::vector<std::string> writes = HidTraffic(PATH);
    ASSERT_GE(writes.size(), 2u);
    EXPECT_EQ(writes[0].substr(0, 15), "output 01 b0 cc");
    EXPECT_EQ(writes[1].substr(0, 15), "output 01 b6 cc");
    for(const FakeHid::Report& r : FakeHid::Reports(PATH))
    {
        if(r.kind == FakeHid::Report::Read)
        {
            EXPECT_GE(r.timeout_ms, 0) << "firmware reads must not block for ever";
        }
    }
}

TEST_F(MSIZoneRecordTest, BoardStateIsTakenOnlyWhenTheWholeReportCame)
{
    struct Case
    {
        int         generation;
        std::string reply;    // empty: none
        bool        taken;
    };
    std::vector<uint8_t> full112 = DefaultState(112);
    full112[2]                   = 0xAB;
    std::vector<uint8_t> full162 = DefaultState(162);
    full162[152]                 = 0xCD;
    const Case cases[]           = {
        {112, Hex(full112), true},
        {112, "52 01 ab 00 00", false},
        {162, Hex(full162), true},
        {162, Hex(std::vector<uint8_t>(full162.begin(), full162.begin() + 161)), false},
        {162, "", false},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.generation) + " " + c.reply.substr(0, 20));
        FakeHid::Reset();
        OpenBoard(PATH, 0x1462, 0x7B93);
        if(!c.reply.empty())
        {
            FakeHid::QueueReplyForId(PATH, FakeHid::Report::GetFeature, 0x52, Bytes(c.reply));
        }
        auto                 ctl      = Make(c.generation);
        std::vector<uint8_t> expected = StartState(c.generation);
        if(c.taken)
        {
            expected[c.generation == 112 ? 2 : 152] = c.generation == 112 ? 0xAB : 0xCD;
        }
        EXPECT_EQ(Diff(expected, ctl->StateReport()), "");
    }
}

TEST_F(MSIZoneRecordTest, ZoneModeWritesTheRecordsOfItsCode)
{
    struct Case
    {
        int         generation;
        int         code;
        uint8_t     mode;
        bool        random;
        std::string diff;
    };
    // Speed 1, brightness 10: 0x29; modes above 4 add bit 7 there and bit 0 in the flags.
    const Case cases[] = {
        {112, 13, 2, false, "41=02 45=29 49=80 51=02 55=29 59=80"},
        {112, 13, 7, false, "41=07 45=a9"},
        {112, 15, 3, false, "71=03 75=29 79=80"},
        {112, 15, 7, false, ""},
        {112, 19, 1, false, ""},
        {162, 19, 3, false, "111=03 115=29 119=80"},
        {112, 1, 2, true, "1=02 5=29"},
        {162, 9, 5, false, "141=05 145=a9 149=81"},
        {162, 23, 5, false, ""},    // codes above 13 never write their own record
        {112, 2, 5, false, ""},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.generation) + " code " + std::to_string(c.code) + " mode " +
                     std::to_string(c.mode));
        FakeHid::Reset();
        auto ctl = Make(c.generation);
        ctl->SetZoneMode(c.code, c.mode, 1, 10, c.random);
        EXPECT_EQ(Diff(StartState(c.generation), ctl->StateReport()), c.diff);
    }
}

TEST_F(MSIZoneRecordTest, ColoursOfAnOnboardCodeGoToTheNextRecordAndSharedRecordsReadAlike)
{
    auto ctl = Make(162);
    ctl->SetZoneColors(13, {0x11, 0x22, 0x33}, {0x44, 0x55, 0x66});
    EXPECT_EQ(Diff(StartState(162), ctl->StateReport()),
              "42=11 43=22 44=33 46=44 47=55 48=66 52=11 53=22 54=33 56=44 57=55 58=66");

    ctl->SetZoneColors(9, {1, 2, 3}, {4, 5, 6});
    auto shared = ctl->GetZoneState(23);
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->color1.red, 1);
    EXPECT_EQ(shared->color1.blue, 3);
    EXPECT_FALSE(ctl->GetZoneState(10)) << "JRAINBOW3 has no record on this generation";
}

TEST_F(MSIZoneRecordTest, DirectReportOf112Bytes)
{
    auto ctl  = Make(112);
    auto* c112 = static_cast<MSIMotherboard112Controller*>(ctl.get());
    EXPECT_EQ(Diff(DefaultState(112), c112->DirectReport()),
              "5=28 9=80 15=28 19=80 45=28 49=80 55=28 59=80 65=28 69=80 75=28 79=80 85=28 89=80 95=28 99=80 "
              "105=28 109=80");

    std::vector<uint8_t> before = c112->DirectReport();
    c112->SetDirectColor(13, {0x11, 0x22, 0x33});
    EXPECT_EQ(Diff(before, c112->DirectReport()), "52=11 53=22 54=33 56=11 57=22 58=33");

    FakeHid::ClearReports();
    c112->SetDirectMode(true);
    ASSERT_TRUE(c112->SendUpdate(true));
    std::vector<std::vector<uint8_t>> sent = FeatureReports(PATH);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], c112->DirectReport());
    EXPECT_EQ(sent[0][111], 0) << "the direct report carries no save flag";

    c112->SetDirectMode(false);
    ASSERT_TRUE(c112->SendUpdate(true));
    sent = FeatureReports(PATH);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].size(), 112u);
    EXPECT_EQ(sent[1][111], 1);
    EXPECT_EQ(Diff(StartState(112), sent[1]), "111=01");
}

TEST_F(MSIZoneRecordTest, AFailedSendIsReportedAndLoggedOnce)
{
    auto       ctl = Make(162);
    LogCapture log;
    FakeHid::FailNext(PATH, FakeHid::Report::Feature, -1, 2);
    EXPECT_FALSE(ctl->SendUpdate(false));
    EXPECT_FALSE(ctl->SendUpdate(false));
    FakeHid::FailNext(PATH, FakeHid::Report::Feature, 100);
    EXPECT_FALSE(ctl->SendUpdate(false)) << "a short write is a failure";
    EXPECT_TRUE(ctl->SendUpdate(false));
    EXPECT_EQ(log.CountContaining("[MSIMotherboard162] Sending a 162-byte report failed"), 1u);
}

TEST_F(MSIZoneRecordTest, BoardTableOf162Bytes)
{
    struct Case
    {
        uint16_t         pid;
        std::vector<int> zones;
        unsigned         onboard;
    };
    const Case cases[] = {
        {0xB926, {8, 13}, 3},
        {0x7B50, {1, 2, 8, 9, 13}, 6},
        {0x7B85, {1, 2, 8, 11, 13}, 7},
        {0x1234, {1, 2, 8, 11, 13}, 10},
    };
    for(const Case& c : cases)
    {
        FakeHid::Reset();
        auto ctl = Make(162, c.pid);
        EXPECT_EQ(ctl->GetZoneList(), c.zones) << std::hex << c.pid;
        EXPECT_EQ(ctl->GetOnboardLedCount(), c.onboard) << std::hex << c.pid;
    }
}

/*---------------------------------------------------------*\
| Adapters                                                  |
\*---------------------------------------------------------*/
namespace
{
std::vector<std::string> ZoneNames(RGBController& c)
{
    std::vector<std::string> out;
    for(const zone& z : c.zones)
    {
        out.push_back(z.name + "/" + std::to_string(z.leds_count) + "/" + std::to_string(z.type));
    }
    return out;
}
}

TEST_F(MSIZoneRecordTest, ZonesOfThe112ByteBoard)
{
    RGBController_MSIMotherboard112 adapter(
        std::make_unique<MSIMotherboard112Controller>(OpenBoard(PATH, 0x1462, 0x7B93), PATH, "MSI B450 TEST"));
    EXPECT_EQ(ZoneNames(adapter), (std::vector<std::string>{"JRGB1/1/0", "JRAINBOW1/1/0", "JCORSAIR/1/0",
                                                            "Onboard LEDs/7/1"}));
    ASSERT_EQ(adapter.leds.size(), 10u);
    EXPECT_EQ(adapter.leds[0].name, "JRGB1 LED ");
    EXPECT_EQ(adapter.leds[0].value, 1u);
    EXPECT_EQ(adapter.leds[5].name, "Onboard LEDs LED 3");
    for(uint32_t i = 0; i < 7; i++)
    {
        EXPECT_EQ(adapter.leds[3 + i].value, 13 + i);
    }
    EXPECT_EQ(adapter.description, "MSI Mystic Light Device (112-byte)");
    const ModeRow modes[] = {
        {"Direct", 100, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        // Read back from the board, which gave no state: random colours, brightness 0.
        {"Static", 1, 0x130, 0, 0, 0, MODE_COLORS_RANDOM, 0, 0, 0, 0},
        {"Breathing", 2, 0x131, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 2, 1},
        {"Flashing", 3, 0x1B1, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 2, 1},
        {"Double flashing", 4, 0x1B1, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 2, 1},
        {"Lightning", 5, 0x131, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 2, 1},
        {"Meteor", 7, 0x1B1, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 2, 1},
        {"Stack", 8, 0x1B1, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 2, 1},
        {"Rainbow", 15, 0x1B1, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 2, 1},
        {"Planetary", 16, 0x191, 0, 0, 0, MODE_COLORS_RANDOM, 0, 0, 2, 1},
        {"Double meteor", 17, 0x191, 0, 0, 0, MODE_COLORS_RANDOM, 0, 0, 2, 1},
        {"Energy", 18, 0x191, 0, 0, 0, MODE_COLORS_RANDOM, 0, 0, 2, 1},
        {"Blink", 19, 0x1B1, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 2, 1},
        {"Clock", 20, 0x191, 0, 0, 0, MODE_COLORS_RANDOM, 0, 0, 2, 1},
        {"Color pulse", 21, 0x1B1, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 2, 1},
        {"Color shift", 22, 0x191, 0, 0, 0, MODE_COLORS_RANDOM, 0, 0, 2, 1},
        {"Color wave", 23, 0x1B1, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 2, 1},
        {"Marquee", 24, 0x131, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 2, 1},
        {"Rainbow wave", 26, 0x191, 0, 0, 0, MODE_COLORS_RANDOM, 0, 0, 2, 1},
        {"Visor", 27, 0x1B1, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 2, 1},
        {"Rainbow flashing", 29, 0x191, 0, 0, 0, MODE_COLORS_RANDOM, 0, 0, 2, 1},
        {"Rainbow double flashing", 30, 0x191, 0, 0, 0, MODE_COLORS_RANDOM, 0, 0, 2, 1},
    };
    ExpectModeRows(adapter.modes, modes);
    const BrightnessRow brightness[] = {{10, 10, 10}, {0, 10, 0}, {0, 10, 10}, {0, 10, 10}, {0, 10, 10}, {0, 10, 10},
                                        {0, 10, 10}, {0, 10, 10}, {0, 10, 10}, {0, 10, 10}, {0, 10, 10}, {0, 10, 10},
                                        {0, 10, 10}, {0, 10, 10}, {0, 10, 10}, {0, 10, 10}, {0, 10, 10}, {0, 10, 10},
                                        {0, 10, 10}, {0, 10, 10}, {0, 10, 10}, {0, 10, 10}};
    ExpectModeBrightness(adapter.modes, brightness);
}

TEST_F(MSIZoneRecordTest, The162ByteBoardB926)
{
    RGBController_MSIMotherboard162 adapter(std::make_unique<MSIMotherboard162Controller>(
        OpenBoard(PATH, 0x1462, 0xB926), PATH, 0xB926, "MSI B926 TEST"));
    EXPECT_EQ(ZoneNames(adapter), (std::vector<std::string>{"JRAINBOW1/1/0", "Onboard LEDs/3/1"}));
    EXPECT_EQ(adapter.modes[0].name, "Direct");
    EXPECT_EQ(adapter.modes[0].value, 1);
    EXPECT_EQ(adapter.modes[0].flags, 0x130u);
    EXPECT_EQ(adapter.modes[0].brightness_min, 0u);
    // The board gave no state: JRAINBOW1's own-colour bit is clear, so the read-back makes it random.
    EXPECT_EQ(adapter.modes[0].color_mode, MODE_COLORS_RANDOM);
    EXPECT_EQ(adapter.active_mode, 0) << "default state: onboard mode 1";
}

TEST_F(MSIZoneRecordTest, StartUpReadsColoursAndModeBackWithinTheModeRanges)
{
    std::vector<uint8_t> state = DefaultState(112);
    // JRGB1: Breathing, red, speed 3 and brightness 31 (beyond the mode's ranges), random colours.
    state[1] = 0x02;
    state[2] = 0xFF;
    state[5] = 0x7F;
    state[9] = 0x00;
    // Onboard group plays Lightning.
    state[41] = 0x05;
    OpenBoard(PATH, 0x1462, 0x7B93);
    FakeHid::QueueReplyForId(PATH, FakeHid::Report::GetFeature, 0x52, state);

    RGBController_MSIMotherboard112 adapter(
        std::make_unique<MSIMotherboard112Controller>(HidDevice::OpenPath(PATH), PATH, "MSI B450 TEST"));
    EXPECT_EQ(adapter.modes[adapter.active_mode].name, "Lightning");
    EXPECT_EQ(adapter.colors[0], ToRGBColor(0xFF, 0, 0));
    const mode& breathing = adapter.modes[2];
    ASSERT_EQ(breathing.name, "Breathing");
    EXPECT_EQ(breathing.speed, 2u);
    EXPECT_EQ(breathing.brightness, 10u);
    EXPECT_EQ(breathing.color_mode, MODE_COLORS_RANDOM);
}

TEST_F(MSIZoneRecordTest, DirectOnThe112ByteBoardSendsOnTheNextLedUpdate)
{
    RGBController_MSIMotherboard112 adapter(
        std::make_unique<MSIMotherboard112Controller>(OpenBoard(PATH, 0x1462, 0x7B93), PATH, "MSI B450 TEST"));
    adapter.SetActiveMode(0);    // asks for the mode update itself
    ASSERT_TRUE(WaitForDeviceIdle(adapter));
    FakeHid::ClearReports();

    adapter.SetAllColors(ToRGBColor(0xFF, 0, 0));
    adapter.UpdateLEDs();
    ASSERT_TRUE(WaitForDeviceIdle(adapter));
    std::vector<std::vector<uint8_t>> sent = FeatureReports(PATH);
    ASSERT_EQ(sent.size(), 1u);
    // Every record with a code gets red twice; code 13's LED addresses record 14 and so on.
    std::vector<uint8_t> direct = DefaultState(112);
    for(std::size_t off : {1, 11, 41, 51, 61, 71, 81, 91, 101})
    {
        direct[off + 4] = 0x28;
        direct[off + 8] = 0x80;
    }
    EXPECT_EQ(Diff(direct, sent[0]), "2=ff 6=ff 12=ff 16=ff 22=ff 26=ff 52=ff 56=ff 62=ff 66=ff 72=ff 76=ff 82=ff "
                                     "86=ff 92=ff 96=ff 102=ff 106=ff");
}

TEST_F(MSIZoneRecordTest, HardwareModeOnThe112ByteBoard)
{
    RGBController_MSIMotherboard112 adapter(
        std::make_unique<MSIMotherboard112Controller>(OpenBoard(PATH, 0x1462, 0x7B93), PATH, "MSI B450 TEST"));
    FakeHid::ClearReports();
    adapter.SetAllColors(ToRGBColor(0, 0xFF, 0));
    adapter.SetActiveMode(2);    // Breathing: speed 1, brightness 10; asks for the mode update itself
    ASSERT_TRUE(WaitForDeviceIdle(adapter));

    std::vector<std::vector<uint8_t>> sent = FeatureReports(PATH);
    ASSERT_EQ(sent.size(), 1u);
    std::string expected = "1=02 3=ff 5=29 7=ff 9=80 11=02 13=ff 15=29 17=ff 19=80 21=02 23=ff 25=29 27=ff 29=80";
    for(int off = 41; off <= 101; off += 10)
    {
        expected += " " + std::to_string(off) + "=02 " + std::to_string(off + 2) + "=ff " + std::to_string(off + 4) +
                    "=29 " + std::to_string(off + 6) + "=ff " + std::to_string(off + 8) + "=80";
    }
    EXPECT_EQ(Diff(StartState(112), sent[0]), expected);

    FakeHid::ClearReports();
    adapter.SaveMode();
    sent = FeatureReports(PATH);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][111], 1);
}
