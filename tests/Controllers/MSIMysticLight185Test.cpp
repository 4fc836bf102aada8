#include "DeviceIdle.h"
#include "FakeClock.h"
#include "HidTraffic.h"
#include "MSIMysticLightTestSupport.h"

#include "Controllers/MSIMotherboardController/MSIMotherboard185Controller/RGBController_MSIMotherboard185.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

using namespace MSITest;
using C185 = MSIMotherboard185Controller;

namespace
{
const char* PATH = "/dev/hidraw4";

std::vector<uint8_t> Default185()
{
    std::vector<uint8_t> r(185, 0);
    r[0] = 0x52;
    for(std::size_t off : {1, 11, 21, 31, 42, 53, 64, 74, 84, 94, 104, 114, 124, 134, 144, 154, 164, 174})
    {
        r[off] = 0x01;
    }
    r[41] = 100;
    r[52] = 100;
    r[57] = 0x28;
    return r;
}

// The start-up state without a board reply.
std::vector<uint8_t> Start185()
{
    std::vector<uint8_t> r = Default185();
    r[82]                  = 0x81;
    return r;
}

class MSI185Test : public ::testing::Test
{
protected:
    void SetUp() override { FakeHid::Reset(); }
    void TearDown() override { FakeHid::Reset(); }

    std::unique_ptr<C185> Make(uint16_t pid, const std::wstring& serial = L"", const std::string& aprom = "")
    {
        FakeHid::Reset();
        HidDevice dev = OpenBoard(PATH, pid == 0x0076 ? 0x0DB0 : 0x1462, pid, serial);
        QueueFirmware(PATH, aprom, "");
        return std::make_unique<C185>(std::move(dev), PATH, pid, "MSI TEST BOARD");
    }

    FakeClock clock;
};
}

TEST_F(MSI185Test, BoardIdTableAndFirmwareFloor)
{
    struct Case
    {
        uint16_t         pid;
        std::wstring     serial;
        std::string      aprom;
        uint16_t         board_id;
        bool             too_old;
        std::vector<int> zones;
        MSIPerLedKind    kind;
    };
    const Case cases[] = {
        {0x0076, L"7D29A1B2C3", "", 0x7D29, false, {8}, MSI_PER_LED_REPORTS},
        // A serial number without a hex id falls back to the product id's own row.
        {0x0076, L"XYZ123", "", 0x0076, false, {1, 2, 8, 9}, MSI_PER_LED_REPORTS},
        {0x0076, L"", "", 0x0076, false, {1, 2, 8, 9}, MSI_PER_LED_REPORTS},
        {0x7C56, L"", "05", 0x7C56, true, {}, MSI_PER_LED_NONE},
        {0x7C56, L"", "06", 0x7C56, false, {1, 8, 9, 13}, MSI_PER_LED_REPORTS},
        {0x7C56, L"", "", 0x7C56, true, {}, MSI_PER_LED_NONE},
        {0x1234, L"", "", 0x1234, false, {1, 2, 8, 9, 11, 3, 4, 13}, MSI_PER_LED_NONE},
        {0x7E28, L"", "", 0x7E28, false, {1, 2, 8, 9, 11, 3, 4, 13}, MSI_PER_LED_ZONE_REPORT},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.pid) + " aprom " + c.aprom);
        LogCapture log;
        auto       ctl = Make(c.pid, c.serial, c.aprom);
        EXPECT_EQ(ctl->GetBoardId(), c.board_id);
        EXPECT_EQ(ctl->IsFirmwareTooOld(), c.too_old);
        EXPECT_EQ(ctl->GetZoneList(), c.zones);
        EXPECT_EQ(ctl->GetPerLedKind(), c.kind);
        EXPECT_EQ(log.CountContaining("holds no board id"), c.pid == 0x0076 && c.board_id == 0x0076 ? 1u : 0u);
    }
}

TEST_F(MSI185Test, RecordLayoutMovesFromBoard7D03On)
{
    struct Case
    {
        uint16_t    pid;
        int         code;
        std::string diff;
    };
    const Case cases[] = {
        {0x7C56, 2, "175=11 176=22 177=33 179=11 180=22 181=33"},
        {0x7D06, 2, "135=11 136=22 137=33 139=11 140=22 141=33"},
        {0x7C56, 19, "135=11 136=22 137=33 139=11 140=22 141=33"},
        {0x7D06, 19, "65=11 66=22 67=33 69=11 70=22 71=33"},
        {0x7D06, 5, ""},
        // Without onboard LEDs the onboard record takes the colours of codes 1 to 4 as well.
        {0x7D03, 2, "75=11 76=22 77=33 79=11 80=22 81=33 135=11 136=22 137=33 139=11 140=22 141=33"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.pid) + " code " + std::to_string(c.code));
        auto ctl = Make(c.pid, L"", "06");
        ctl->SetZoneColors(c.code, {0x11, 0x22, 0x33}, {0x11, 0x22, 0x33});
        EXPECT_EQ(Diff(Start185(), ctl->StateReport()), c.diff);
    }
}

TEST_F(MSI185Test, ZoneModeOnBoardsWithAndWithoutOnboardLeds)
{
    struct Case
    {
        uint16_t    pid;
        int         code;
        uint8_t     mode;
        std::string diff;
    };
    // Speed 1, brightness 10: 0x29.
    const Case cases[] = {
        // 7C34 has no onboard LEDs: the onboard record takes the mode; mode 7 sets the effect bits.
        {0x7C34, 1, 7, "1=07 5=29 9=80 74=07 78=80 82=b1"},
        {0x7C34, 14, 2, ""},
        {0x7C60, 10, 2, "53=02 57=29 61=80 62=04"},
        // Onboard group on a board with six onboard LEDs: records of codes 14 to 19 follow simple modes.
        {0x7C56, 13, 2, "74=02 78=29 84=02 88=29 92=80 94=02 98=29 102=80 104=02 108=29 112=80 114=02 118=29 "
                        "122=80 124=02 128=29 132=80 134=02 138=29 142=80"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.pid) + " code " + std::to_string(c.code));
        auto ctl = Make(c.pid, L"", "06");
        ctl->SetZoneMode(c.code, c.mode, 1, 10, false);
        EXPECT_EQ(Diff(Start185(), ctl->StateReport()), c.diff);
    }
}

TEST_F(MSI185Test, EnableReportAndTheSingleReportLayout)
{
    auto ctl = Make(0x7D31);    // JRGB1, JRAINBOW1-3, PIPE1, onboard; per-LED reports
    FakeHid::ClearReports();
    // The board starts with 100 LEDs on JRAINBOW1 and 2; nothing is sent outside direct mode.
    ctl->SetZoneLedCount(8, 40);
    ctl->SetZoneLedCount(9, 40);
    EXPECT_TRUE(FeatureReports(PATH).empty());
    ctl->SetDirectMode(true);
    std::vector<std::vector<uint8_t>> sent = FeatureReports(PATH);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Diff(Default185(), sent[0]),
              "5=08 9=80 15=2a 19=80 25=2a 29=80 35=29 39=80 41=28 46=29 50=80 52=28 57=29 61=82 63=78 68=28 72=80 "
              "74=25 78=a9 82=bf 88=28 92=80 98=28 102=80 108=28 112=80 118=28 122=80 128=28 132=80 138=28 142=80 "
              "148=28 152=80 158=28 162=80 168=28 172=80 178=2a 182=80");

    struct Step
    {
        int         code;
        unsigned    count;
        bool        single;
    };
    const Step steps[] = {{8, 40, true}, {9, 40, true}, {10, 120, true}, {8, 41, false}, {8, 40, true}};
    for(const Step& s : steps)
    {
        ctl->SetZoneLedCount(s.code, s.count);
        EXPECT_EQ(ctl->IsSingleReportLayout(), s.single) << s.code << " " << s.count;
    }
    ctl->SetZoneLedCount(9, 241);
    EXPECT_EQ(Diff(sent[0], ctl->EnableReport()), "31=25 41=c8 42=25 52=f0 53=25 63=f0 82=b1");

    FakeHid::ClearReports();
    ctl->SetZoneLedCount(11, 50);
    EXPECT_TRUE(FeatureReports(PATH).empty()) << "JCORSAIR has no count of its own";
}

TEST_F(MSI185Test, PerLedSlotsAreBoundedByTheirArea)
{
    // 7D31: four onboard LEDs, eight PIPE1 LEDs, two JRGB slots.
    struct Case
    {
        int         code;
        unsigned    index;
        bool        single;
        std::string diff;    // against the main per-LED report
    };
    const Case cases[] = {
        {13, 3, true, "14=11 15=22 16=33"},
        {13, 4, true, ""},
        {3, 7, true, "38=11 39=22 40=33"},
        {1, 0, true, "41=11 42=22 43=33"},
        {1, 1, true, ""},
        {8, 0, true, "47=11 48=22 49=33"},
        {8, 39, true, "164=11 165=22 166=33"},
        {8, 199, true, ""},
        {8, 199, false, ""},    // goes to the JRAINBOW1 report instead
        {10, 119, true, "644=11 645=22 646=33"},
        {5, 0, true, ""},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE("code " + std::to_string(c.code) + " index " + std::to_string(c.index));
        auto ctl = Make(0x7D31);
        ctl->SetZoneLedCount(8, c.single ? 40 : 200);
        ctl->SetZoneLedCount(9, 40);
        ctl->SetDirectMode(true);
        std::vector<uint8_t> before = ctl->MainPerLedReport();
        ctl->SetLedColor(c.code, c.index, {0x11, 0x22, 0x33});
        EXPECT_EQ(Diff(before, ctl->MainPerLedReport()), c.diff);
    }
}

TEST_F(MSI185Test, DirectFramesInSeparateReports)
{
    auto ctl = Make(0x7D31);
    ctl->SetZoneLedCount(8, 200);
    ctl->SetDirectMode(true);
    ctl->SetLedColor(8, 199, {0x11, 0x22, 0x33});
    ctl->SetLedColor(13, 0, {0x44, 0x55, 0x66});
    FakeHid::ClearReports();
    clock.ClearSleeps();
    ASSERT_TRUE(ctl->SendUpdate(false));

    std::vector<std::string> traffic = HidTraffic(PATH);
    std::string              j1      = "feature 53 25 04 00 00";
    for(int i = 0; i < 199; i++)
    {
        j1 += " 00 00 00";
    }
    EXPECT_EQ(traffic, (std::vector<std::string>{j1 + " 11 22 33 /725", "feature 53 25 04 01 /725", "feature 53 25 05 /725",
                                                 "feature 53 25 06 00 00 44 55 66 /725"}));
    EXPECT_EQ(clock.Sleeps(), std::vector<Clock::duration>(3, std::chrono::milliseconds(13)));
}

TEST_F(MSI185Test, DirectWithNothingToColourSendsNothing)
{
    auto ctl = Make(0x7D88);    // JRGB1 only
    ctl->SetDirectMode(true);
    FakeHid::ClearReports();
    EXPECT_FALSE(ctl->SendUpdate(false));
    EXPECT_TRUE(FeatureReports(PATH).empty());
}

TEST_F(MSI185Test, AFailedEnableIsNotRecordedAsSent)
{
    auto ctl = Make(0x7D31);
    ctl->SetZoneLedCount(8, 40);
    ctl->SetZoneLedCount(9, 40);
    FakeHid::FailNext(PATH, FakeHid::Report::Feature);
    ctl->SetDirectMode(true);
    FakeHid::ClearReports();
    ASSERT_TRUE(ctl->SendUpdate(false));
    std::vector<std::vector<uint8_t>> sent = FeatureReports(PATH);
    ASSERT_EQ(sent.size(), 2u) << "the enable report goes out again before the frame";
    EXPECT_EQ(sent[0], ctl->EnableReport());
    EXPECT_EQ(sent[1].size(), 725u);
}

TEST_F(MSI185Test, ZoneReportBoards)
{
    auto ctl = Make(0x7B93);    // per-LED kind 2, six onboard LEDs
    std::vector<uint8_t> before = ctl->DirectZoneReport();
    EXPECT_EQ(Diff(Default185(), before),
              "5=28 9=80 15=28 19=80 25=28 29=80 35=28 39=80 46=28 50=80 78=28 82=80 88=28 92=80 98=28 102=80 108=28 "
              "112=80 118=28 122=80 128=28 132=80 138=28 142=80 148=28 152=80 158=28 162=80 168=28 172=80 178=28 "
              "182=80");
    ctl->SetLedColor(13, 2, {0x11, 0x22, 0x33});
    ctl->SetLedColor(8, 1, {0x44, 0x55, 0x66});
    ctl->SetLedColor(13, 4000000000u, {0x44, 0x55, 0x66});
    EXPECT_EQ(Diff(before, ctl->DirectZoneReport()), "105=11 106=22 107=33 109=11 110=22 111=33");

    std::vector<uint8_t> state = ctl->StateReport();
    ctl->SetZoneMode(14, 2, 1, 10, false);
    EXPECT_EQ(state, ctl->StateReport());

    ctl->SetDirectMode(true);
    FakeHid::ClearReports();
    ASSERT_TRUE(ctl->SendUpdate(false));
    std::vector<std::vector<uint8_t>> sent = FeatureReports(PATH);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], ctl->DirectZoneReport());
}

TEST_F(MSI185Test, UpdateOutsideDirectEchoesTheBoardStateFirst)
{
    auto                 ctl   = Make(0x7C60);
    std::vector<uint8_t> board = Default185();
    board[2]                   = 0x77;
    board[184]                 = 1;
    FakeHid::QueueReplyForId(PATH, FakeHid::Report::GetFeature, 0x52, board);
    FakeHid::ClearReports();
    ASSERT_TRUE(ctl->SendUpdate(false));
    std::vector<std::vector<uint8_t>> sent = FeatureReports(PATH);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(Diff(Default185(), sent[0]), "2=77");
    EXPECT_EQ(sent[1], ctl->StateReport());
    EXPECT_EQ(Diff(Start185(), sent[1]), "");

    // A short reply is not echoed.
    FakeHid::QueueReplyForId(PATH, FakeHid::Report::GetFeature, 0x52, Bytes("52 01 02"));
    FakeHid::ClearReports();
    ASSERT_TRUE(ctl->SendUpdate(true));
    sent = FeatureReports(PATH);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][184], 1);
}

/*---------------------------------------------------------*\
| Adapter                                                   |
\*---------------------------------------------------------*/
TEST_F(MSI185Test, HeaderZonesByPerLedKind)
{
    struct Case
    {
        uint16_t pid;
        bool     has_direct;
        uint32_t jrainbow_max;
        uint32_t jrainbow_flags;
    };
    const Case cases[] = {
        {0x7C56, true, 200, 0x3E},
        {0x7B93, true, 30, 0x01},
        {0x7C59, false, 1, 0x3E},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.pid));
        RGBController_MSIMotherboard185 adapter(Make(c.pid, L"", "06"));
        EXPECT_EQ(adapter.modes[0].name == "Direct", c.has_direct);
        ASSERT_GE(adapter.zones.size(), 2u);
        const zone& j1 = adapter.zones[1];
        EXPECT_EQ(j1.name, "JRAINBOW1");
        EXPECT_EQ(j1.leds_count, 0u);
        EXPECT_EQ(j1.leds_max, c.jrainbow_max);
        EXPECT_EQ(j1.flags, c.jrainbow_flags);
    }
}

TEST_F(MSI185Test, ResizingAHeaderBuildsItsLedsAndTellsTheBoard)
{
    RGBController_MSIMotherboard185 adapter(Make(0x7C56, L"", "06"));    // JRGB1, JRAINBOW1, JRAINBOW2, ONBOARD
    EXPECT_EQ(adapter.zones[3].name, "ONBOARD");
    EXPECT_EQ(adapter.zones[3].leds_count, 6u);

    adapter.ResizeZone(1, 3);
    ASSERT_EQ(adapter.zones[1].leds_count, 3u);
    std::vector<std::string> names;
    for(const led& l : adapter.leds)
    {
        if(l.value == 8)
        {
            names.push_back(l.name);
        }
    }
    EXPECT_EQ(names, (std::vector<std::string>{"JRAINBOW1, LED 1", "JRAINBOW1, LED 2", "JRAINBOW1, LED 3"}));

    adapter.ResizeZone(2, 100000);
    EXPECT_EQ(adapter.zones[2].leds_count, 240u) << "a configured size stays inside the header's range";
    EXPECT_EQ(adapter.leds.size(), 1u + 3u + 240u + 6u);
    EXPECT_EQ(adapter.colors.size(), adapter.leds.size());
}

TEST_F(MSI185Test, DirectModeFramesFromTheAdapter)
{
    RGBController_MSIMotherboard185 adapter(Make(0x7C56, L"", "06"));
    adapter.SetActiveMode(0);    // asks for the mode update itself
    ASSERT_TRUE(WaitForDeviceIdle(adapter));
    adapter.SetAllColors(ToRGBColor(0x10, 0x20, 0x30));
    FakeHid::ClearReports();
    adapter.UpdateLEDs();
    ASSERT_TRUE(WaitForDeviceIdle(adapter));
    // Six onboard slots, then JRGB1 at slot 6 (JRAINBOW zones are still empty).
    std::vector<std::string> expected = {"feature 53 25 06 00 00 10 20 30 10 20 30 10 20 30 10 20 30 10 20 30 10 20 30 10 20 "
                                         "30 /725"};
    EXPECT_EQ(HidTraffic(PATH), expected);
}
