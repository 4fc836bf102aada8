#include "Backstop.h"
#include "DeviceIdle.h"
#include "FakeHidapi.h"
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "HexBytes.h"
#include "HidTraffic.h"
#include "HidTrafficWaits.h"
#include "ManualClock.h"
#include "ModeRows.h"
#include "AdapterTables.h"
#include "MatrixRows.h"
#include "ZoneRows.h"

#include "Controllers/HyperXKeyboardController/HyperXAlloyOrigins/HyperXAlloyOriginsController.h"
#include "Controllers/HyperXKeyboardController/HyperXAlloyOrigins/HyperXAlloyOriginsControllerDetect.h"
#include "Controllers/HyperXKeyboardController/HyperXAlloyOriginsCoreController/HyperXAlloyOriginsCoreControllerDetect.h"
#include "Controllers/HyperXKeyboardController/HyperXEve1800/HyperXEve1800Controller.h"
#include "Controllers/HyperXKeyboardController/HyperXEve1800/HyperXEve1800ControllerDetect.h"
#include "Controllers/HyperXKeyboardController/HyperXOrigins2_65/HyperXOrigins2_65Controller.h"
#include "Controllers/HyperXKeyboardController/HyperXOrigins2_65/HyperXOrigins2_65ControllerDetect.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace
{

// The single "Direct" mode of these keyboards, with `flags` and a brightness range of 0 to `top`.
void ExpectDirectOnly(const RGBController& dev, int value, uint32_t flags, uint32_t top)
{
    const ModeRow direct[] = {{"Direct", value, flags, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}};
    ExpectModeRows(dev.modes, direct);
    ExpectBrightnessRanges(dev.modes, 0, top, top);
}
const char* PATH = "/dev/hidraw3";

struct KeyboardFixture : ::testing::Test
{
    void TearDown() override
    {
        dev.reset();
        FakeHid::Reset();
    }

    // Builds the adapter and lets its first keep-alive upload go out.
    void Make(FamilyDetect detect, uint16_t vid, uint16_t pid, const std::string& name, const std::string& first_line)
    {
        FakeHid::VirtualDevice v{PATH, vid, pid};
        v.serial_number = L"HX-7";
        dev             = DetectOnFake(detect, v, name);
        ASSERT_NE(dev, nullptr);
        if(!first_line.empty())
        {
            ASSERT_TRUE(WaitForTraffic(PATH, first_line, 1));
            ASSERT_TRUE(WaitForDeviceIdle(*dev));
        }
        FakeHid::ClearReports();
    }

    std::vector<std::string> Upload(rgb_color color)
    {
        dev->SetAllColors(color);
        FakeHid::ClearReports();
        dev->UpdateLEDs();
        EXPECT_TRUE(WaitForDeviceIdle(*dev));
        return HidTraffic(PATH);
    }

    // Moves the clock on a tick at a time until `line` went out (bounded).
    bool AdvanceUntil(const std::string& line)
    {
        for(int i = 0; i < BACKSTOP_MS && CountTraffic(PATH, line) == 0; i++)
        {
            clock.Advance(10ms);
            std::this_thread::sleep_for(1ms);
        }
        return CountTraffic(PATH, line) > 0;
    }

    // Nothing reaches the node once the adapter is gone, however far the clock moves.
    void ExpectSilentAfterDestruction() { EXPECT_TRUE(SilentAfterDestruction(dev, clock, PATH, 100ms)); }

    ManualClock                    clock;
    std::unique_ptr<RGBController> dev;
};

/*---------------------------------------------------------*\
| Alloy Origins, Origins 60 and 65                          |
\*---------------------------------------------------------*/
const std::string ORIGINS_HEADER = "feature 00 04 f2 00 00 00 00 00 00 09 /65";
const std::string COMPACT_HEADER = "feature 00 04 f2 00 00 00 00 00 00 05 /65";

std::string Slots(unsigned n)
{
    return "feature 00" + RepeatBytes(n, "81 11 22 33") + " /65";
}

using OriginsTest = KeyboardFixture;
}

TEST_F(OriginsTest, LayoutsByProductId)
{
    struct Case
    {
        FamilyDetect detect;
        uint16_t     vid, pid;
        const char*  name;
        const char*  description;
        unsigned     leds, height, width;
        const char*  last_led;
        const char*  header;
    } cases[] = {
        {DetectHyperXAlloyOriginsController, 0x0951, 0x16E5, "HyperX Alloy Origins",
         "HyperX Alloy Origins Keyboard Device", 107, 6, 23, "Key: Number Pad Enter", ORIGINS_HEADER.c_str()},
        {DetectHyperXAlloyOrigins60and65Controller, 0x0951, 0x1734, "HyperX Alloy Origins 60",
         "HyperX Alloy Origins 60 Keyboard Device", 71, 5, 14, "Key: Right Fn", COMPACT_HEADER.c_str()},
        {DetectHyperXAlloyOrigins60and65Controller, 0x03F0, 0x0C8E, "HyperX Alloy Origins 60 (HP)",
         "HyperX Alloy Origins 60 Keyboard Device", 71, 5, 14, "Key: Right Fn", COMPACT_HEADER.c_str()},
        {DetectHyperXAlloyOrigins60and65Controller, 0x03F0, 0x038F, "HyperX Alloy Origins 65 (HP)",
         "HyperX Alloy Origins 65 Keyboard Device", 77, 5, 15, "Key: Right Arrow", COMPACT_HEADER.c_str()},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Make(c.detect, c.vid, c.pid, c.name, c.header);
        EXPECT_EQ(dev->name, c.name);
        EXPECT_EQ(dev->vendor, "HyperX");
        EXPECT_EQ(dev->description, c.description);
        EXPECT_EQ(dev->location, std::string("HID: ") + PATH);
        EXPECT_EQ(dev->serial, "HX-7");
        ExpectDirectOnly(*dev, 0xFFFF, 0x20, 0);
        ASSERT_EQ(dev->zones.size(), 1u);
        EXPECT_EQ(dev->zones[0].leds_count, c.leds);
        EXPECT_EQ(dev->zones[0].matrix_map.height, c.height);
        EXPECT_EQ(dev->zones[0].matrix_map.width, c.width);
        ASSERT_EQ(dev->leds.size(), c.leds);
        EXPECT_EQ(dev->leds.back().name, c.last_led);
        dev.reset();
    }
}

// The three layouts whole: every LED name (values all 0) and every matrix cell.
TEST_F(OriginsTest, WholeKeyMaps)
{
    const std::vector<std::string> full_names = {
        "Key: Escape", "Key: `", "Key: Tab", "Key: Caps Lock", "Key: Left Shift", "Key: Left Control",
        "Key: \\ (ISO)", "Key: 1", "Key: Q", "Key: A", "Key: Z", "Key: Left Windows", "Key: F1", "Key: 2",
        "Key: W", "Key: S", "Key: X", "Key: Left Alt", "Key: F2", "Key: 3", "Key: E", "Key: D", "Key: C",
        "Key: F3", "Key: 4", "Key: R", "Key: F", "Key: V", "Key: F4", "Key: 5", "Key: T", "Key: G", "Key: B",
        "Key: Space", "Key: F5", "Key: 6", "Key: Y", "Key: H", "Key: N", "Key: F6", "Key: 7", "Key: U",
        "Key: J", "Key: M", "Key: F7", "Key: 8", "Key: I", "Key: K", "Key: ,", "Key: Right Alt", "Key: F8",
        "Key: 9", "Key: O", "Key: L", "Key: .", "Key: F9", "Key: 0", "Key: P", "Key: ;", "Key: /",
        "Key: Right Fn", "Key: F10", "Key: -", "Key: [", "Key: '", "Key: F11", "Key: =", "Key: ]", "Key: #",
        "Key: / (ABNT)", "Key: Menu", "Key: F12", "Key: Backspace", "Key: \\ (ANSI)", "Key: Enter",
        "Key: Right Shift", "Key: Right Control", "Key: Print Screen", "Key: Insert", "Key: Delete",
        "Key: Left Arrow", "Key: Scroll Lock", "Key: Home", "Key: End", "Key: Up Arrow", "Key: Down Arrow",
        "Key: Pause/Break", "Key: Page Up", "Key: Page Down", "Key: Right Arrow", "Key: Num Lock",
        "Key: Number Pad 7", "Key: Number Pad 4", "Key: Number Pad 1", "Key: Number Pad 0", "Key: Number Pad /",
        "Key: Number Pad 8", "Key: Number Pad 5", "Key: Number Pad 2", "Key: Number Pad *", "Key: Number Pad 9",
        "Key: Number Pad 6", "Key: Number Pad 3", "Key: Number Pad .", "Key: Number Pad -", "Key: Number Pad +",
        "Key: Number Pad Enter",
    };
    // Row 1, column 14 may hold F12 (71) a second time or nothing; it is read as empty here.
    const char* const full_rows[] = {
        "0 . 12 18 23 28 . 34 39 44 50 . 55 61 65 71 77 81 86 . . . .",
        "1 7 13 19 24 29 35 40 45 51 56 . 62 66 . 72 78 82 87 90 95 99 104",
        "2 . 8 14 20 25 . 30 36 41 46 52 57 63 67 73 79 83 88 91 96 100 105",
        "3 . 9 15 21 26 . 31 37 42 47 53 58 64 68 74 . . . 92 97 101 .",
        "4 6 10 16 22 27 . 32 . 38 43 48 54 59 69 75 . 84 . 93 98 102 106",
        "5 11 17 . . . . 33 . . . . 49 60 70 76 80 85 89 94 . 103 .",
    };
    const std::vector<std::string> compact_names = {
        "", "Key: Escape", "Key: 1", "Key: 2", "Key: 3", "Key: 4", "Key: 5", "Key: 6", "Key: 7", "Key: 8",
        "Key: 9", "Key: 0", "Key: -", "Key: =", "", "Key: Backspace", "Key: Tab", "Key: Q", "Key: W", "Key: E",
        "Key: R", "Key: T", "Key: Y", "Key: U", "Key: I", "Key: O", "Key: P", "Key: [", "Key: ]",
        "Key: \\ (ANSI)", "Key: Caps Lock", "Key: A", "Key: S", "Key: D", "Key: F", "Key: G", "Key: H", "Key: J",
        "Key: K", "Key: L", "Key: ;", "Key: '", "", "Key: Enter", "Key: Left Shift", "", "Key: Z", "Key: X",
        "Key: C", "Key: V", "Key: B", "Key: N", "Key: M", "Key: ,", "Key: .", "Key: /", "", "Key: Right Shift",
        "Key: Left Control", "Key: Left Windows", "Key: Left Alt", "Left Space", "Key: Space", "Right Space",
        "Key: Right Alt",
    };
    std::vector<std::string> names_60 = compact_names;
    for(const char* n : {"Key: Menu", "Key: Right Control", "", "", "", "Key: Right Fn"})
    {
        names_60.push_back(n);
    }
    std::vector<std::string> names_65 = compact_names;
    for(const char* n : {"", "", "", "Key: Right Fn", "Key: Home", "Key: Delete", "Key: Page Up", "Key: Page Down",
                         "Key: Up Arrow", "Key: Left Arrow", "Key: Down Arrow", "Key: Right Arrow"})
    {
        names_65.push_back(n);
    }
    const char* const rows_60[] = {
        "1 2 3 4 5 6 7 8 9 10 11 12 13 15",
        "16 17 18 19 20 21 22 23 24 25 26 27 28 29",
        "30 31 32 33 34 35 36 37 38 39 40 41 . 43",
        "44 . 46 47 48 49 50 51 52 53 54 55 . 57",
        "58 59 60 61 . . 62 . . 63 64 65 66 70",
    };
    const char* const rows_65[] = {
        "1 2 3 4 5 6 7 8 9 10 11 12 13 15 69",
        "16 17 18 19 20 21 22 23 24 25 26 27 28 29 70",
        "30 31 32 33 34 35 36 37 38 39 40 41 . 43 71",
        "44 . 46 47 48 49 50 51 52 53 54 55 57 73 72",
        "58 59 60 61 . . 62 . . 63 64 68 74 75 76",
    };
    struct Case
    {
        FamilyDetect                    detect;
        uint16_t                        pid;
        const std::string&              header;
        const std::vector<std::string>& names;
        std::span<const char* const>    rows;
        uint32_t                        width;
    } cases[] = {
        {DetectHyperXAlloyOriginsController, 0x16E5, ORIGINS_HEADER, full_names, full_rows, 23},
        {DetectHyperXAlloyOrigins60and65Controller, 0x1734, COMPACT_HEADER, names_60, rows_60, 14},
        {DetectHyperXAlloyOrigins60and65Controller, 0x038F, COMPACT_HEADER, names_65, rows_65, 15},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.pid);
        Make(c.detect, 0x0951, c.pid, "Origins", c.header);
        ASSERT_EQ(dev->zones.size(), 1u);
        EXPECT_EQ(dev->zones[0].name, "Keyboard");
        EXPECT_EQ(dev->zones[0].type, ZONE_TYPE_MATRIX);
        ExpectLEDNamesWithValue(dev->leds, c.names, 0);
        matrix_map map = dev->zones[0].matrix_map;
        if(c.width == 23 && map.map.size() > 37 && map.map[23 + 14] == 71)
        {
            map.map[23 + 14] = 0xFFFFFFFF;
        }
        ExpectMatrixRows(map, c.rows, c.width);
        dev.reset();
    }
}

TEST_F(OriginsTest, FullSizeUploadLeavesTheBlankSlotsBlack)
{
    Make(DetectHyperXAlloyOriginsController, 0x0951, 0x16E5, "HyperX Alloy Origins", ORIGINS_HEADER);
    std::vector<std::string> t = Upload(ToRGBColor(0x11, 0x22, 0x33));
    // Slots 23 and 29 (and so on) stay black: reports 1 and 2 show the first two.
    const std::string blank = " 81 00 00 00";
    std::vector<std::string> expected = {
        ORIGINS_HEADER,
        Slots(16),
        "feature 00" + RepeatBytes(7, "81 11 22 33") + blank + RepeatBytes(5, "81 11 22 33") + blank
            + RepeatBytes(2, "81 11 22 33") + " /65",
    };
    ASSERT_EQ(t.size(), 10u);
    EXPECT_EQ(t[0], expected[0]);
    EXPECT_EQ(t[1], expected[1]);
    EXPECT_EQ(t[2], expected[2]);
    // The eighth data report holds the last 14 slots, the ninth the filler.
    std::vector<uint8_t> eighth = FakeHid::Reports(PATH)[8].bytes;
    ASSERT_EQ(eighth.size(), 65u);
    EXPECT_EQ(eighth[53], 0x81);
    for(size_t i = 57; i < 65; i++)
    {
        EXPECT_EQ(eighth[i], 0) << i;
    }
    EXPECT_EQ(t[9], "feature 00 81 /65");

    // Whatever the colours, the 19 inserted slots carry no colour.
    std::vector<uint8_t> slots;
    for(size_t r = 1; r < 10; r++)
    {
        const std::vector<uint8_t> b = FakeHid::Reports(PATH)[r].bytes;
        slots.insert(slots.end(), b.begin() + 1, b.end());
    }
    for(size_t pos : {23, 29, 41, 47, 59, 70, 71, 87, 88, 93, 99, 100, 102, 108, 113, 114, 120, 123, 124})
    {
        EXPECT_EQ(Hex({slots.begin() + 4 * pos, slots.begin() + 4 * pos + 4}), "81 00 00 00") << pos;
    }
    // LED 23 (F3) goes to slot 24 and LED 28 (F4) to slot 30.
    dev->colors.assign(dev->colors.size(), 0);
    dev->colors[23] = ToRGBColor(0xAA, 0, 0);
    dev->colors[28] = ToRGBColor(0xBB, 0, 0);
    FakeHid::ClearReports();
    dev->UpdateLEDs();
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    const std::vector<uint8_t> r2 = FakeHid::Reports(PATH)[2].bytes;
    EXPECT_EQ(r2[1 + 4 * (24 - 16) + 1], 0xAA);
    EXPECT_EQ(r2[1 + 4 * (30 - 16) + 1], 0xBB);
}

TEST_F(OriginsTest, CompactUploadsAreFiveDataReports)
{
    struct Case
    {
        uint16_t pid;
        unsigned last_slots;
    } cases[] = {{0x1734, 7}, {0x038F, 13}};
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.pid);
        Make(DetectHyperXAlloyOrigins60and65Controller, 0x03F0, c.pid, "Compact", COMPACT_HEADER);
        EXPECT_EQ(Upload(ToRGBColor(0x11, 0x22, 0x33)),
                  (std::vector<std::string>{COMPACT_HEADER, Slots(16), Slots(16), Slots(16), Slots(16),
                                            Slots(c.last_slots)}));
        dev.reset();
    }
}

TEST(OriginsPacketTest, ADataReportTakesAtMostSixteenColours)
{
    FakeHid::Reset();
    FakeHid::AddDevice({PATH, 0x0951, 0x16E5});
    {
        HyperXAlloyOriginsController c(hid_open_path(PATH), PATH, "x");
        std::vector<rgb_color> colors(20, ToRGBColor(0x11, 0x22, 0x33));
        c.SendDirectPacket(colors.data(), colors.size());
    }
    EXPECT_EQ(HidTraffic(PATH), (std::vector<std::string>{Slots(16)}));
    FakeHid::Reset();
}

TEST_F(OriginsTest, KeepaliveUploadsOnceTheLastIsOlderThan50ms)
{
    // Made with the first tick's upload: the keep-alive asks at once.
    Make(DetectHyperXAlloyOrigins60and65Controller, 0x0951, 0x1734, "HyperX Alloy Origins 60", COMPACT_HEADER);
    clock.Advance(30ms);
    dev->UpdateLEDs();
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    FakeHid::ClearReports();
    clock.Advance(40ms);    // 40 ms after the last upload
    std::this_thread::sleep_for(10ms);
    EXPECT_EQ(CountTraffic(PATH, COMPACT_HEADER), 0u);
    clock.Advance(20ms);    // 60 ms
    EXPECT_TRUE(WaitForTraffic(PATH, COMPACT_HEADER, 1));
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    ExpectSilentAfterDestruction();
}

namespace
{
using OriginsDetectionTest =
    HIDFamilyDetectionTest<&DetectHyperXAlloyOriginsController, &DetectHyperXAlloyOrigins60and65Controller>;

const HIDRegistration ORIGINS_REGISTRATIONS[] = {
    {"HyperX Alloy Origins", 0x0951, 0x16E5, 3},
    {"HyperX Alloy Origins (HP)", 0x03F0, 0x0591, 3, 0xFF90},
    {"HyperX Alloy Origins 60", 0x0951, 0x1734, 3},
    {"HyperX Alloy Origins 60 (HP)", 0x03F0, 0x0C8E, 3},
    {"HyperX Alloy Origins 65 (HP)", 0x03F0, 0x038F, 3},
};
}

TEST_F(OriginsDetectionTest, Registrations)
{
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, ORIGINS_REGISTRATIONS));
}

/*---------------------------------------------------------*\
| Alloy Origins Core                                        |
\*---------------------------------------------------------*/
namespace
{
const std::string CORE_LAST_REPORT = "output 00 a2 06 00 14 /25";

std::vector<uint8_t> VariantReply(uint8_t variant)
{
    std::vector<uint8_t> r(65, 0);
    r[56] = variant;
    return r;
}

struct OriginsCoreTest : KeyboardFixture
{
    void MakeCore(const std::vector<std::vector<uint8_t>>& replies)
    {
        FakeHid::VirtualDevice v{PATH, 0x0951, 0x16E6};
        v.release_number = 0x0105;
        dev              = DetectWithReads(DetectHyperXAlloyOriginsCoreControllers, v, "HyperX Alloy Origins Core",
                                           replies);
        ASSERT_NE(dev, nullptr);
        ASSERT_TRUE(WaitForTraffic(PATH, CORE_LAST_REPORT, 1));    // the first send comes at once
    }

    // Where the last whole send starts among the node's reports (a clear can fall inside a send).
    size_t LastSendStart(const std::vector<FakeHid::Report>& reports)
    {
        size_t start = reports.size();
        for(size_t i = 0; i + 7 <= reports.size(); i++)
        {
            if(reports[i].bytes.size() > 2 && reports[i].bytes[1] == 0xA2 && reports[i].bytes[2] == 0)
            {
                start = i;
            }
        }
        return start;
    }

    // The colour buffer of the last whole send, from its seven reports.
    std::vector<uint8_t> LastBuffer()
    {
        std::vector<FakeHid::Report> reports = FakeHid::Reports(PATH);
        std::vector<uint8_t>         buffer;
        size_t                       start = LastSendStart(reports);
        if(start < reports.size())
        {
            for(size_t r = 0; r < 7; r++)
            {
                const std::vector<uint8_t>& b = reports[start + r].bytes;
                buffer.insert(buffer.end(), b.begin() + 5, b.end());
            }
        }
        return buffer;
    }
};
}

TEST_F(OriginsCoreTest, VariantPicksTheKeyList)
{
    using Keys = std::vector<std::pair<std::string, uint32_t>>;
    // The tenkeyless keys row by row with their device codes.
    const Keys base = {
        {"Key: Escape", 0}, {"Key: F1", 1}, {"Key: F2", 2}, {"Key: F3", 3}, {"Key: F4", 4}, {"Key: F5", 5},
        {"Key: F6", 6}, {"Key: F7", 7}, {"Key: F8", 48}, {"Key: F9", 49}, {"Key: F10", 50}, {"Key: F11", 51},
        {"Key: F12", 52}, {"Key: Print Screen", 53}, {"Key: Scroll Lock", 54}, {"Key: Pause/Break", 55},
        {"Key: `", 8}, {"Key: 1", 9}, {"Key: 2", 10}, {"Key: 3", 11}, {"Key: 4", 12}, {"Key: 5", 13},
        {"Key: 6", 14}, {"Key: 7", 15}, {"Key: 8", 16}, {"Key: 9", 56}, {"Key: 0", 57}, {"Key: -", 58},
        {"Key: =", 59}, {"Key: Backspace", 60}, {"Key: Insert", 61}, {"Key: Home", 62}, {"Key: Page Up", 63},
        {"Key: Tab", 17}, {"Key: Q", 18}, {"Key: W", 19}, {"Key: E", 20}, {"Key: R", 21}, {"Key: T", 22},
        {"Key: Y", 23}, {"Key: U", 24}, {"Key: I", 64}, {"Key: O", 65}, {"Key: P", 66}, {"Key: [", 67},
        {"Key: ]", 68}, {"Key: \\ (ANSI)", 69}, {"Key: Delete", 70}, {"Key: End", 71}, {"Key: Page Down", 72},
        {"Key: Caps Lock", 25}, {"Key: A", 26}, {"Key: S", 27}, {"Key: D", 28}, {"Key: F", 29}, {"Key: G", 30},
        {"Key: H", 31}, {"Key: J", 32}, {"Key: K", 73}, {"Key: L", 74}, {"Key: ;", 75}, {"Key: '", 76},
        {"Key: #", 77}, {"Key: Enter", 78},
        {"Key: Left Shift", 33}, {"Key: \\ (ISO)", 34}, {"Key: Z", 35}, {"Key: X", 36}, {"Key: C", 37},
        {"Key: V", 38}, {"Key: B", 39}, {"Key: N", 40}, {"Key: M", 79}, {"Key: ,", 80}, {"Key: .", 81},
        {"Key: /", 82}, {"Key: Right Shift", 84}, {"Key: Up Arrow", 85},
        {"Key: Left Control", 41}, {"Key: Left Windows", 42}, {"Key: Left Alt", 43}, {"Key: Space", 45},
        {"Key: Right Alt", 86}, {"Key: Right Fn", 87}, {"Key: Menu", 88}, {"Key: Right Control", 89},
        {"Key: Left Arrow", 90}, {"Key: Down Arrow", 91}, {"Key: Right Arrow", 92},
    };
    // ANSI drops # and \ (ISO).
    Keys ansi;
    for(const auto& k : base)
    {
        if(k.first != "Key: #" && k.first != "Key: \\ (ISO)")
        {
            ansi.push_back(k);
        }
    }
    // ABNT2: six keys shown by their alternate names, \ (ANSI) gone, ; (82) before / (now 83).
    const std::pair<const char*, const char*> shown_as[] = {{"Key: `", "Key: '"}, {"Key: [", "Key: ´ `"},
                                                            {"Key: ]", "Key: ["}, {"Key: ;", "Key: ç"},
                                                            {"Key: '", "Key: ~"}, {"Key: #", "Key: ]"}};
    Keys abnt2;
    for(auto k : base)
    {
        for(const auto& [from, to] : shown_as)
        {
            if(k.first == from)
            {
                k.first = to;
                break;
            }
        }
        if(k.first == "Key: /")
        {
            abnt2.emplace_back("Key: ;", 82);
            k.second = 83;
        }
        if(k.first != "Key: \\ (ANSI)")
        {
            abnt2.push_back(k);
        }
    }
    const char* const ansi_rows[] = {
        "0 . 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15",
        "16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 31 32",
        "33 34 35 36 37 38 39 40 41 42 43 44 45 46 47 48 49",
        "50 51 52 53 54 55 56 57 58 59 60 61 . 62 . . .",
        "63 . 64 65 66 67 68 69 70 71 72 73 . 74 . 75 .",
        "76 77 78 . . . 79 . . . 80 81 82 83 84 85 86",
    };
    const char* const abnt2_rows[] = {
        "0 . 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15",
        "16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 31 32",
        "33 34 35 36 37 38 39 40 41 42 43 44 45 . 46 47 48",
        "49 50 51 52 53 54 55 56 57 58 59 60 61 62 . . .",
        "63 64 65 66 67 68 69 70 71 72 73 74 75 76 . 77 .",
        "78 79 80 . . . 81 . . . 82 83 84 85 86 87 88",
    };
    struct Case
    {
        const char*                       what;
        std::vector<std::vector<uint8_t>> replies;
        const Keys&                       keys;
        std::span<const char* const>      rows;
    } cases[] = {
        {"no answer", {}, ansi, ansi_rows},
        {"ANSI answer", {VariantReply(0x11)}, ansi, ansi_rows},
        {"ABNT2 answer", {VariantReply(0x10)}, abnt2, abnt2_rows},
    };
    ASSERT_EQ(ansi.size(), 87u);
    ASSERT_EQ(abnt2.size(), 89u);
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        MakeCore(c.replies);
        // The query waits a bounded time, never forever.
        EXPECT_EQ(ReadTimeouts(PATH), std::vector<int>{1000});
        EXPECT_EQ(HidTraffic(PATH)[0], "output 00 10 /65");
        EXPECT_EQ(dev->version, "01.05");
        EXPECT_EQ(dev->description, "HyperX Alloy Origins Core Keyboard Device");
        ExpectDirectOnly(*dev, 0xFFFF, 0x30, 255);
        const uint32_t    count   = static_cast<uint32_t>(c.keys.size());
        const ZoneRow     zones[] = {{"Keyboard", ZONE_TYPE_MATRIX, count, count, count, 0}};
        ExpectZoneRows(dev->zones, zones);
        EXPECT_EQ(LEDNamesAndValues(dev->leds), c.keys);
        ExpectMatrixRows(dev->zones[0].matrix_map, c.rows, 17);
        dev.reset();
    }
}

TEST_F(OriginsCoreTest, ColoursLandAtTheirPlaneOffsets)
{
    MakeCore({});
    dev->SetAllColors(0);
    struct Case
    {
        const char* key;
        size_t      green;
    } cases[] = {{"Key: Escape", 0}, {"Key: F6", 8}, {"Key: Right Arrow", 346}};
    for(size_t i = 0; i < dev->leds.size(); i++)
    {
        for(const Case& c : cases)
        {
            if(dev->leds[i].name == c.key)
            {
                dev->colors[i] = ToRGBColor(0x11, 0x22, 0x33);
            }
        }
    }
    dev->UpdateZoneLEDs(0);
    FakeHid::ClearReports();
    // The last report of the send now carries Right Arrow's red and blue bytes.
    const std::string last = "output 00 a2 06 00 14 00 00 11" + RepeatBytes(15, "00") + " 33 /25";
    ASSERT_TRUE(AdvanceUntil(last));
    ASSERT_TRUE(WaitForDeviceIdle(*dev));

    // The keep-alive may have started further sends; the last whole one is checked.
    std::vector<FakeHid::Report> reports = FakeHid::Reports(PATH);
    size_t                       start   = LastSendStart(reports);
    ASSERT_LT(start, reports.size());
    for(size_t r = 0; r < 7; r++)
    {
        const std::vector<uint8_t>& b = reports[start + r].bytes;
        EXPECT_EQ(b.size(), r < 6 ? 65u : 25u);
        EXPECT_EQ(Hex({b.begin(), b.begin() + 5}),
                  Hex({0x00, 0xA2, static_cast<uint8_t>(r), 0x00, static_cast<uint8_t>(r < 6 ? 60 : 20)}));
    }
    std::vector<uint8_t> buffer = LastBuffer();
    ASSERT_EQ(buffer.size(), 380u);
    std::vector<uint8_t> expected(380, 0);
    for(const Case& c : cases)
    {
        expected[c.green]      = 0x22;
        expected[c.green + 16] = 0x11;
        expected[c.green + 32] = 0x33;
    }
    EXPECT_EQ(Hex(buffer), Hex(expected));
}

TEST_F(OriginsCoreTest, ModeSendsOnlyBrightnessAndSendsStopWithTheDevice)
{
    MakeCore({});
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    dev->modes[0].brightness = 0x80;
    FakeHid::ClearReports();
    dev->UpdateMode();
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    EXPECT_EQ(HidTraffic(PATH), std::vector<std::string>{"output 00 a7 00 00 01 80 /65"});
    ExpectSilentAfterDestruction();
}

TEST_F(OriginsCoreTest, SendsAreNeverTornByColourUpdates)
{
    MakeCore({});
    // Each update paints every key one shade; a whole send carries one shade only.
    std::atomic<bool> done{false};
    std::thread       ticker([&] {
        for(int i = 0; i < 5000 && !done; i++)
        {
            clock.Advance(10ms);
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    });
    for(int i = 0; i < 400; i++)
    {
        const uint8_t shade = static_cast<uint8_t>(1 + i % 250);
        dev->colors.assign(dev->colors.size(), ToRGBColor(shade, shade, shade));
        dev->UpdateZoneLEDs(0);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    done = true;
    ticker.join();

    std::vector<FakeHid::Report> reports = FakeHid::Reports(PATH);
    size_t                       frames  = 0;
    for(size_t i = 0; i < reports.size(); i++)
    {
        if(reports[i].bytes.size() < 5 || reports[i].bytes[1] != 0xA2 || reports[i].bytes[2] != 0)
        {
            continue;
        }
        if(i + 7 > reports.size())
        {
            break; // the keep-alive's last send was still under way when the reports were taken
        }
        uint8_t shade = 0;
        for(size_t r = 0; r < 7; r++)
        {
            const std::vector<uint8_t>& b = reports[i + r].bytes;
            ASSERT_EQ(b[2], r) << "interleaved send at report " << i;
            for(size_t k = 5; k < b.size(); k++)
            {
                if(b[k] && !shade)
                {
                    shade = b[k];
                }
                ASSERT_TRUE(b[k] == 0 || b[k] == shade) << "torn send at report " << i;
            }
        }
        frames++;
    }
    EXPECT_GT(frames, 1u);
}

namespace
{
using OriginsCoreDetectionTest = HIDFamilyDetectionTest<&DetectHyperXAlloyOriginsCoreControllers>;

const HIDRegistration ORIGINS_CORE_REGISTRATIONS[] = {
    {"HyperX Alloy Origins Core (HP)", 0x03F0, 0x098F, 2},
    {"HyperX Alloy Origins Core", 0x0951, 0x16E6, 2},
};
}

TEST_F(OriginsCoreDetectionTest, Registrations)
{
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, ORIGINS_CORE_REGISTRATIONS));
}

/*---------------------------------------------------------*\
| Origins 2 65                                              |
\*---------------------------------------------------------*/
namespace
{
const std::string O2_START = "output 44 01 04 /65";

std::string O2Packet(unsigned p, unsigned colours)
{
    return TrimTrailingZeroBytes("output 44 02 0" + std::to_string(p) + " 00" + RepeatBytes(colours, "11 22 33")
                                 + " /65");
}

using Origins2_65Test = KeyboardFixture;
}

TEST_F(Origins2_65Test, FramesAndKeepalive)
{
    Make(DetectHyperXOrigins2_65Controllers, 0x03F0, 0x0CC2, "HyperX Origins 2 65 (HP)", O2_START);
    EXPECT_EQ(dev->description, "");
    ExpectDirectOnly(*dev, 0xFFFF, 0x20, 0);
    ASSERT_EQ(dev->zones.size(), 1u);
    EXPECT_EQ(dev->zones[0].type, ZONE_TYPE_MATRIX);
    const std::vector<std::string> names = {
        "Key: Escape", "Key: 1", "Key: 2", "Key: 3", "Key: 4", "Key: 5", "Key: 6", "Key: 7", "Key: 8", "Key: 9",
        "Key: 0", "Key: -", "Key: =", "Key: Backspace", "Key: Delete", "Key: Tab", "Key: Q", "Key: W", "Key: E",
        "Key: R", "Key: T", "Key: Y", "Key: U", "Key: I", "Key: O", "Key: P", "Key: [", "Key: ]", "", "Key: Home",
        "Key: Caps Lock", "Key: A", "Key: S", "Key: D", "Key: F", "Key: G", "Key: H", "Key: J", "Key: K", "Key: L",
        "Key: ;", "Key: '", "Key: #", "Key: Enter (ISO)", "Key: Page Up", "Key: Left Shift", "Key: Z", "Key: X",
        "Key: C", "Key: V", "Key: B", "Key: N", "Key: M", "Key: ,", "Key: .", "Key: /", "Key: Right Shift",
        "Key: Up Arrow", "", "Key: Page Down", "Key: Left Control", "Key: \\ (ISO)", "Key: Left Windows",
        "Key: Left Alt", "", "Left Space", "Key: Space", "Right Space", "", "Key: Right Alt", "Key: Right Fn",
        "Key: Left Arrow", "Key: Down Arrow", "Key: Right Arrow",
    };
    ExpectLEDNamesWithValue(dev->leds, names, 0);
    const char* const rows[] = {
        "0 1 2 3 4 5 6 7 8 9 10 11 12 13 14",
        "15 16 17 18 19 20 21 22 23 24 25 26 27 . 29",
        "30 31 32 33 34 35 36 37 38 39 40 41 42 43 44",
        "45 61 46 47 48 49 50 51 52 53 54 55 56 57 59",
        "60 62 63 65 . . 66 . . 68 69 70 71 72 73",
    };
    ExpectMatrixRows(dev->zones[0].matrix_map, rows, 15);
    EXPECT_EQ(Upload(ToRGBColor(0x11, 0x22, 0x33)),
              (std::vector<std::string>{O2_START, O2Packet(0, 20), O2Packet(1, 20), O2Packet(2, 20), O2Packet(3, 14)}));

    FakeHid::ClearReports();
    clock.Advance(40ms);
    std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(HidTraffic(PATH).empty());
    clock.Advance(20ms);
    EXPECT_TRUE(WaitForTraffic(PATH, O2Packet(3, 14), 1));
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    ExpectSilentAfterDestruction();
}

TEST(Origins2_65PacketTest, ShortListsLeaveEmptyPackets)
{
    FakeHid::Reset();
    FakeHid::AddDevice({PATH, 0x03F0, 0x0CC2});
    {
        HyperXOrigins2_65Controller c(hid_open_path(PATH), PATH, "x");
        c.SendColors(std::vector<rgb_color>(20, ToRGBColor(0x11, 0x22, 0x33)));
    }
    EXPECT_EQ(HidTraffic(PATH),
              (std::vector<std::string>{O2_START, O2Packet(0, 20), O2Packet(1, 0), O2Packet(2, 0), O2Packet(3, 0)}));
    FakeHid::Reset();
}

namespace
{
using KeyboardDetectionTest =
    HIDFamilyDetectionTest<&DetectHyperXOrigins2_65Controllers, &DetectHyperXEve1800Controllers>;
}

TEST_F(KeyboardDetectionTest, Origins2_65AndEve1800Registrations)
{
    const HIDRegistration expected[] = {{"HyperX Eve 1800 (HP)", 0x03F0, 0x08C2, 2},
                                        {"HyperX Origins 2 65 (HP)", 0x03F0, 0x0CC2, 3}};
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, expected));
}

/*---------------------------------------------------------*\
| Eve 1800                                                  |
\*---------------------------------------------------------*/
using Eve1800Test = KeyboardFixture;

TEST_F(Eve1800Test, UploadModeAndKeepalive)
{
    const std::string zones = TrimTrailingZeroBytes("output 44 02 00 00" + RepeatBytes(10, "00 00 00") + " /65");
    Make(DetectHyperXEve1800Controllers, 0x03F0, 0x08C2, "HyperX Eve 1800 (HP)", zones);
    EXPECT_EQ(dev->description, "HyperX Eve 1800 Keyboard Device");
    ExpectDirectOnly(*dev, 0xFFFF, 0x30, 255);
    ASSERT_EQ(dev->zones.size(), 1u);
    EXPECT_EQ(dev->zones[0].name, "Keyboard");
    EXPECT_EQ(dev->zones[0].type, ZONE_TYPE_LINEAR);
    std::vector<std::string> names;
    for(const led& l : dev->leds)
    {
        names.push_back(l.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Zone 1", "Zone 2", "Zone 3", "Zone 4", "Zone 5", "Zone 6", "Zone 7",
                                               "Zone 8", "Zone 9", "Zone 10"}));
    const std::string lit = "output 44 02 00 00" + RepeatBytes(10, "11 22 33") + " /65";
    EXPECT_EQ(Upload(ToRGBColor(0x11, 0x22, 0x33)), (std::vector<std::string>{O2_START, lit}));

    FakeHid::ClearReports();
    dev->UpdateMode();
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    EXPECT_EQ(HidTraffic(PATH), (std::vector<std::string>{"output 40 01 00 00 ff /65", O2_START, lit}));

    FakeHid::ClearReports();
    clock.Advance(40ms);
    std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(HidTraffic(PATH).empty());
    clock.Advance(20ms);
    EXPECT_TRUE(WaitForTraffic(PATH, lit, 1));
    ASSERT_TRUE(WaitForDeviceIdle(*dev));

    // Every zone its own colour, in zone order.
    for(uint32_t k = 0; k < 10; k++)
    {
        dev->SetColor(k, ToRGBColor(0x10 + k, 0x20 + k, 0x30 + k));
    }
    FakeHid::ClearReports();
    dev->UpdateLEDs();
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    const std::vector<std::string> distinct = HidTraffic(PATH);
    ASSERT_FALSE(distinct.empty());
    EXPECT_EQ(distinct.back(), "output 44 02 00 00 10 20 30 11 21 31 12 22 32 13 23 33 14 24 34 15 25 35 16 26 36 17 27"
                               " 37 18 28 38 19 29 39 /65");
    ExpectSilentAfterDestruction();
}

TEST(Eve1800PacketTest, AtMostTwentyColoursAndAnEmptyList)
{
    FakeHid::Reset();
    FakeHid::AddDevice({PATH, 0x03F0, 0x08C2});
    {
        HyperXEve1800Controller c(hid_open_path(PATH), PATH, "x");
        std::vector<rgb_color>  many(25, ToRGBColor(0x11, 0x22, 0x33));
        c.SendColorPacket(many.data(), many.size());
        c.SetLEDs({});
    }
    EXPECT_EQ(HidTraffic(PATH), (std::vector<std::string>{"output 44 02 00 00" + RepeatBytes(20, "11 22 33") + " /65",
                                                          O2_START, "output 44 02 /65"}));
    FakeHid::Reset();
}
