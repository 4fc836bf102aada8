/*
 * Runs the SteelSeries Apex keyboard detection and controllers against a fake HID layer and
 * compares the resulting reports, identity, modes, zones and key grid with expected values. The
 * two fixture tests go through registration and whole detection passes; the others hand one detect
 * function to DetectKeyboard or ExpectTrafficTable. DetectKeyboard queues scripted replies, so a
 * case can play a certain firmware version, serial, region or brightness. A test then changes
 * colours or modes, waits for the device to go idle and reads the recorded traffic. The fake is
 * shared state, so tests clear its reports before the step they measure and reset it when they
 * finish.
 */
#include "DeviceIdle.h"
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "HexBytes.h"
#include "IdentityRow.h"
#include "LogRecorder.h"
#include "ModeRows.h"
#include "ZoneRows.h"

#include "Controllers/SteelSeriesController/SteelSeriesControllerDetect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{
// The single-keyboard tests share this path, which also shows up in the expected identity as the
// location "HID: /dev/hidraw70".
const char* const NODE = "/dev/hidraw70";
constexpr uint16_t VID = 0x1038;

// The key code of each key-list entry, in LED order.
const std::vector<uint8_t> KEY_CODES = Bytes(
    "04 05 06 07 08 09 0a 0b 0c 0d 0e 0f 10 11 12 13 14 15 16 17 18 19 1a 1b 1c 1d "
    "1e 1f 20 21 22 23 24 25 26 27 28 29 2a 2b 2c 2d 2e 2f 30 32 33 34 35 36 37 38 39 "
    "3a 3b 3c 3d 3e 3f 40 41 42 43 44 45 46 47 48 49 4a 4b 4c 4d 4e 4f 50 51 52 64 "
    "e0 e1 e2 e3 e4 e5 e6 e7 f0 31 87 88 89 8a 8b 53 54 55 56 57 58 "
    "59 5a 5b 5c 5d 5e 5f 60 61 62 63 fb");

// The interface number matters to the registration rows. A test that calls a detect function
// directly can keep the default of 1, as the M750 identity case does although its row asks for
// interface 2.
FakeHid::VirtualDevice Keyboard(uint16_t pid, int interface_number = 1)
{
    return HidRecord(NODE, VID, pid, interface_number, 0xFFC0, 0x0001);
}

// A reply that comes only after a report starting with `after` (hex).
struct Answer
{
    // This is a prefix, so "00 90" also fits the longer query "00 90 01". Lists that need both put
    // the longer one first, or the LED query would use up a reply meant for the keyboard version.
    std::string          after;
    // Empty means silence: the query is matched and used up, but the keyboard answers nothing.
    std::vector<uint8_t> reply;
};

// Builds a reply from one leading byte and the characters, without a closing NUL: Text(0x90,
// "1.2") gives 90 31 2e 32. The leading byte plays the echo of the query's command.
std::vector<uint8_t> Text(uint8_t first, const std::string& text)
{
    std::vector<uint8_t> out{first};
    for(char ch : text)
    {
        out.push_back(static_cast<uint8_t>(ch));
    }
    return out;
}

// Calls one detect function directly, without the registration rows. The answers are queued from
// the callback in list order, so two entries with the same prefix serve two successive queries.
// The result can be null, which is why callers assert on it before use.
std::unique_ptr<RGBController> DetectKeyboard(const FamilyDetect& detect, const FakeHid::VirtualDevice& device,
                                              const std::vector<Answer>& answers = {})
{
    return DetectOnFake(detect, device, "SteelSeries Test", false, [&] {
        for(const Answer& a : answers)
        {
            FakeHid::QueueReplyAfter(device.path, FakeHid::Report::Read, Bytes(a.after), a.reply);
        }
    });
}

// The per-key report with every key in one colour.
std::string PerKeyLine(uint8_t command, size_t size, uint8_t r, uint8_t g, uint8_t b)
{
    // The header is a zero report number, the command and the key count. With 112 keys (0x70) at
    // four bytes each, the content is 3 + 448 = 451 bytes, and the rest of the 513 or 643 byte
    // report is padding.
    std::vector<uint8_t> report = {0x00, command, static_cast<uint8_t>(KEY_CODES.size())};
    for(uint8_t code : KEY_CODES)
    {
        report.insert(report.end(), {code, r, g, b});
    }
    return TrafficLine("feature", report, size);
}

// SetAllColors changes the stored colours and UpdateLEDs starts the transfer. Callers wait for the
// device to go idle before they look at the traffic.
void SendAll(RGBController& dev, rgb_color color)
{
    dev.SetAllColors(color);
    dev.UpdateLEDs();
}

// Reads the key grid, which is stored row after row: with a width of 22, row 1 column 13 is entry
// 35. The at() calls turn a wrong position into an exception instead of a stray read.
uint32_t Cell(RGBController& dev, uint32_t row, uint32_t column)
{
    const matrix_map& m = dev.zones.at(0).matrix_map;
    return m.map.at(row * m.width + column);
}

// The grid value of a cell that has no LED.
constexpr uint32_t NONE = 0xFFFFFFFF;

// Registers the five Apex detect functions together, so that a pass shows whether two of them
// claim the same keyboard. The tests that don't need registration use plain TEST.
class SteelSeriesApexDetectionTest
    : public HIDFamilyDetectionTest<&DetectSteelSeriesApex, &DetectSteelSeriesApexM, &DetectSteelSeriesApexTZone,
                                    &DetectSteelSeriesApex8Zone, &DetectSteelSeriesApexOld>
{
};

// Product ids and names are not one to one: the wireless TKL models appear under two ids with one
// name, so a full pass is expected to report such a name twice.
const HIDRegistration APEX_ROWS[] = {
    {"SteelSeries Apex 350", VID, 0x1206, 0},
    {"SteelSeries Apex 3", VID, 0x161A, 3},
    {"SteelSeries Apex 3 TKL", VID, 0x1622, 1, 0xFFC0, 0x0001},
    {"SteelSeries Apex 5", VID, 0x161C, 1},
    {"SteelSeries Apex 7", VID, 0x1612, 1},
    {"SteelSeries Apex 7 TKL", VID, 0x1618, 1},
    {"SteelSeries Apex 9 Mini", VID, 0x1620, 1},
    {"SteelSeries Apex 9 TKL", VID, 0x1634, 1},
    {"SteelSeries Apex M750", VID, 0x0616, 2},
    {"SteelSeries Apex (OG)/Apex Fnatic", VID, 0x1202, 0},
    {"SteelSeries Apex Pro 3", VID, 0x1640, 1},
    {"SteelSeries Apex Pro", VID, 0x1610, 1},
    {"SteelSeries Apex Pro TKL 2023 Wired", VID, 0x1628, 1},
    {"SteelSeries Apex Pro TKL 2023 Wireless", VID, 0x1630, 3, 0xFFC0, 0x0001},
    {"SteelSeries Apex Pro TKL 2023 Wireless", VID, 0x1632, 3, 0xFFC0, 0x0001},
    {"SteelSeries Apex Pro TKL Gen 3 Wired", VID, 0x1642, 1},
    {"SteelSeries Apex Pro TKL Gen 3 Wireless", VID, 0x1644, 3, 0xFFC0, 0x0001},
    {"SteelSeries Apex Pro TKL Gen 3 Wireless", VID, 0x1646, 3, 0xFFC0, 0x0001},
    {"SteelSeries Apex Pro TKL", VID, 0x1614, 1},
};
}

TEST_F(SteelSeriesApexDetectionTest, KeyboardRowsAreRegisteredAndEachBuildsItsDevice)
{
    // A fatal failure inside a helper ends just the helper. The macro ends this test as well, so
    // the later steps don't run on wrong registrations.
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, APEX_ROWS));
    std::vector<std::string> expected = AddHIDDevicesFor(APEX_ROWS, 100);
    // A node that cannot be opened gives nothing.
    FakeHid::AddDevice(HidRecord("/dev/hidraw99", VID, 0x1612, 1, 0x0001, 0x0006));
    // This node has the id and interface of the Apex 7 row, so it does match a registration. Its
    // failed open must leave no extra name in the list compared below.
    FakeHid::FailOpen("/dev/hidraw99");
    RunPass();
    std::vector<std::string> found = ControllerNames();
    // The order in which keyboards are found is not under test. Only this side is sorted here, so
    // the expected list must already come in sorted order.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, expected);
}

// One physical keyboard can show up as several HID records with the same path, one per usage page.
// Detection must fold them into one controller and one open handle, also for rows that name no
// usage page.
TEST_F(SteelSeriesApexDetectionTest, ANodeListedOncePerCollectionGivesOneKeyboard)
{
    struct Case
    {
        const char* what;
        uint16_t    pid;
        int         interface_number;
        const char* name;
    } cases[] = {
        {"Apex 7", 0x1612, 1, "SteelSeries Apex 7"},
        {"Apex 3", 0x161A, 3, "SteelSeries Apex 3"},
        {"Apex (OG)", 0x1202, 0, "SteelSeries Apex (OG)/Apex Fnatic"},
    };
    // Safe mode leaves the device's path unset: its location tells the node.
    for(bool safe_mode : {false, true})
    {
        SetDetectorSettings({{"hid_safe_mode", safe_mode}});
        for(const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.what) + (safe_mode ? ", safe mode" : ""));
            // Clears the records of the previous case, which used the same path with another
            // product id.
            FakeHid::Reset();
            for(uint16_t page : {0x0001, 0x000C, 0xFFC0})
            {
                FakeHid::AddDevice(HidRecord(NODE, VID, c.pid, c.interface_number, page, 0x0001));
            }
            // The second pass finds the same keyboard again. One name and one open handle
            // afterwards show that the first controller was released and not kept beside the new
            // one.
            for(int pass = 0; pass < 2; pass++)
            {
                RunPass();
                EXPECT_EQ(ControllerNames(), std::vector<std::string>{c.name});
                EXPECT_EQ(FakeHid::OpenHandles(NODE), 1);
            }
        }
    }
}

// Walks the models and firmware versions that change the per-key command, the report size or the
// onboard command. Firmware 1.19.7 is the turning point for the Apex Pro TKL and the Apex 9
// models: 1.19.6 keeps the older commands. Version 2.0.0 guards the comparison itself, since its
// minor and patch numbers are lower than those of 1.19.7 and it must still count as newer.
TEST(SteelSeriesApexTest, GenerationDecidesThePerKeyAndOnboardReports)
{
    const std::vector<uint8_t> v1_19_6 = Text(0x90, "1.19.6");
    const std::vector<uint8_t> v1_19_7 = Text(0x90, "1.19.7");
    const std::vector<uint8_t> v2_0_0  = Text(0x90, "2.0.0");
    struct Case
    {
        const char*                         what;
        uint16_t                            pid;
        // Without a value no answers are queued and the keyboard stays silent, which leaves the
        // choice to the product id.
        std::optional<std::vector<uint8_t>> version;
        uint8_t                             command;
        // Report sizes count the leading report number byte, so 643 is 642 bytes of content and
        // 513 is 512.
        size_t                              size;
        const char*                         onboard;
    } cases[] = {
        {"Apex Pro", 0x1610, {}, 0x3A, 643, "output 00 3b /65"},
        {"Apex 7", 0x1612, {}, 0x3A, 643, "output 00 3b /65"},
        {"Apex 7 TKL", 0x1618, {}, 0x3A, 643, "output 00 3b /65"},
        {"Apex 5", 0x161C, {}, 0x3A, 643, "output 00 3b /65"},
        {"Apex Pro 3", 0x1640, {}, 0x3A, 643, "output 00 3b /65"},
        {"Apex Pro TKL on 1.19.6", 0x1614, v1_19_6, 0x3A, 643, "output 00 3b /65"},
        {"Apex Pro TKL on 1.19.7", 0x1614, v1_19_7, 0x40, 643, "output 00 41 /65"},
        {"Apex Pro TKL on 2.0.0", 0x1614, v2_0_0, 0x40, 643, "output 00 41 /65"},
        {"Apex 9 Mini", 0x1620, {}, 0x40, 513, "output 00 3b /65"},
        {"Apex 9 Mini on 1.19.7", 0x1620, v1_19_7, 0x40, 513, "output 00 41 /65"},
        {"Apex 9 TKL", 0x1634, {}, 0x40, 513, "output 00 3b /65"},
        {"Apex 9 TKL on 1.19.6", 0x1634, v1_19_6, 0x40, 513, "output 00 3b /65"},
        {"2023 Wired", 0x1628, {}, 0x40, 643, "output 00 3b /65"},
        {"2023 Wired ignores a new version", 0x1628, v2_0_0, 0x40, 643, "output 00 3b /65"},
        {"2023 Wireless", 0x1630, {}, 0x61, 643, "output 00 41 /65"},
        {"2023 Wireless, second id", 0x1632, {}, 0x61, 643, "output 00 41 /65"},
        {"Gen 3 Wired", 0x1642, {}, 0x40, 643, "output 00 41 /65"},
        {"Gen 3 Wireless", 0x1644, {}, 0x61, 643, "output 00 41 /65"},
        {"Gen 3 Wireless, second id", 0x1646, {}, 0x61, 643, "output 00 41 /65"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<Answer> answers;
        if(c.version)
        {
            // The LED firmware stays silent, so it takes neither version.
            answers = {{"00 90 01", {}}, {"00 90", *c.version}, {"00 90", *c.version}};
        }
        // The version reply is queued twice because the keyboard version is asked for twice: once
        // to settle the generation and once more for the identity text.
        auto dev = DetectKeyboard(DetectSteelSeriesApex, Keyboard(c.pid), answers);
        ASSERT_NE(dev, nullptr);
        ASSERT_EQ(dev->leds.size(), 112u);

        // Drops the detection queries, so the comparison below sees the colour update alone.
        FakeHid::ClearReports();
        SendAll(*dev, ToRGBColor(0x11, 0x22, 0x33));
        ASSERT_TRUE(WaitForDeviceIdle(*dev));
        // Comparing the whole list also proves that one update sends one report, with no commit or
        // extra query after it.
        EXPECT_EQ(HidTraffic(NODE), std::vector<std::string>{PerKeyLine(c.command, c.size, 0x11, 0x22, 0x33)});

        FakeHid::ClearReports();
        // Mode 1 is Onboard. With no brightness reply queued it has no brightness setting, so the
        // onboard command stands alone.
        SelectMode(*dev, 1);
        ASSERT_TRUE(WaitForDeviceIdle(*dev));
        EXPECT_EQ(HidTraffic(NODE), std::vector<std::string>{c.onboard});

        // Destroyed, the keyboard is handed back its own lighting.
        FakeHid::ClearReports();
        // The destructor sends the onboard command even though Onboard is already selected, and it
        // must also close the handle.
        dev.reset();
        EXPECT_EQ(HidTraffic(NODE), std::vector<std::string>{c.onboard});
        EXPECT_EQ(FakeHid::OpenHandles(NODE), 0);
    }
    // The fake outlives the test, so it is emptied by hand. By now the controllers of the loop are
    // gone and have sent their last report.
    FakeHid::Reset();
}

// Checks which queries detection sends, in what order, and what the replies turn into. Generation
// 0 asks for the serial; the later generations shown here report a five-digit layout code in its
// place. Generation 2 first sends the protocol switch 4b, then asks for brightness and, on the Gen
// 3 TKL, for the region.
TEST(SteelSeriesApexTest, DetectionQueriesAndIdentity)
{
    // Brightness, serial, keyboard version, LED version.
    const std::vector<std::string> GEN0_QUERIES = {"output 00 a3 /65", "output 00 ff /65", "output 00 90 /65", "output 00 90 01 /65"};
    // Protocol switch, brightness, region, keyboard version.
    const std::vector<std::string> GEN3_TKL_QUERIES = {"output 00 4b /65", "output 00 a3 /65", "output 00 f5 /65", "output 00 90 /65"};
    struct Case
    {
        const char*              what;
        FamilyDetect             detect;
        uint16_t                 pid;
        std::vector<Answer>      answers;
        std::vector<std::string> traffic;
        // From the 21-byte serial reply the first 19 bytes are kept, with the NUL in the middle,
        // so the final N and O drop out. The expected string needs its explicit length because a
        // plain literal would end at that NUL. For the Gen 3 TKL the third byte of the f5 reply
        // picks the code: 0a gives 64742, while an unknown 02 or a three-byte reply falls back to
        // 64865.
        std::string              serial;
        // A silent keyboard gives "Unsupported protocol", and an LED part is added when the LED
        // firmware answers. A leading 0x90 echo is skipped and NUL bytes are dropped, so 31 2e 00
        // 32 2e 30 reads as 1.2.0. Text without two dots, such as "1.2", leaves the version empty
        // after "KBD: ".
        std::string              version;
    } cases[] = {
        {"silent generation 0 keyboard",
         DetectSteelSeriesApex,
         0x1612,
         {},
         GEN0_QUERIES,
         "",
         "Unsupported protocol"},
        {"generation 0 answers serial and both versions",
         DetectSteelSeriesApex,
         0x1612,
         {{"00 ff", Bytes("36 34 36 33 34 41 42 00 43 44 45 46 47 48 49 4a 4b 4c 4d 4e 4f")},
          {"00 90 01", Text(0x00, "0.5.1")},
          {"00 90", Text(0x90, "1.2.3")}},
         GEN0_QUERIES,
         std::string("64634AB\0CDEFGHIJKLM", 19),
         "KBD: 1.2.3 / LED: 0.5.1"},
        {"only the LED firmware answers",
         DetectSteelSeriesApex,
         0x1612,
         {{"00 90 01", Text(0x00, "0.5.1")}},
         GEN0_QUERIES,
         "",
         "Unsupported protocol / LED: 0.5.1"},
        {"a version with one dot is dropped; NUL bytes and no echo",
         DetectSteelSeriesApex,
         0x1612,
         {{"00 90 01", Bytes("31 2e 00 32 2e 30")}, {"00 90", Text(0x90, "1.2")}},
         GEN0_QUERIES,
         "",
         "KBD:  / LED: 1.2.0"},
        {"firmware 1.19.7 moves the Apex Pro TKL to generation 2",
         DetectSteelSeriesApex,
         0x1614,
         {{"00 90 01", {}}, {"00 90", Text(0x90, "1.19.7")}, {"00 90", Text(0x90, "1.19.7")}},
         {"output 00 90 /65", "output 00 90 01 /65", "output 00 4b /65", "output 00 a3 /65", "output 00 90 /65"},
         "64865",
         "KBD: 1.19.7"},
        {"generation 1 asks only for the keyboard version",
         DetectSteelSeriesApex,
         0x1634,
         {},
         {"output 00 90 /65", "output 00 a3 /65", "output 00 90 /65"},
         "64847",
         "Unsupported protocol"},
        {"generation 2 switches protocol; the Gen 3 TKL reports its region",
         DetectSteelSeriesApex,
         0x1642,
         {{"00 f5", Bytes("f5 00 0a 00")}},
         GEN3_TKL_QUERIES,
         "64742",
         "Unsupported protocol"},
        {"Gen 3 TKL with an unknown region",
         DetectSteelSeriesApex,
         0x1642,
         {{"00 f5", Bytes("f5 00 02 00")}},
         GEN3_TKL_QUERIES,
         "64865",
         "Unsupported protocol"},
        {"Gen 3 TKL with too short an answer",
         DetectSteelSeriesApex,
         0x1642,
         {{"00 f5", Bytes("f5 00 0a")}},
         GEN3_TKL_QUERIES,
         "64865",
         "Unsupported protocol"},
        {"M750 is set up and asked nothing",
         DetectSteelSeriesApexM,
         0x0616,
         {},
         {"feature 00 00 00 00 01 00 85 /513", "feature 00 00 00 00 03 01 00 ff /513",
          "feature 00 00 00 00 01 00 85 /513"},
         "",
         "Unsupported protocol"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto dev = DetectKeyboard(c.detect, Keyboard(c.pid), c.answers);
        ASSERT_NE(dev, nullptr);
        // Nothing is cleared after detection here, because the detection queries themselves are
        // what is compared, order included.
        EXPECT_EQ(HidTraffic(NODE), c.traffic);
        ExpectIdentity(*dev, {"SteelSeries Test", "SteelSeries", "SteelSeries Apex RGB Device", c.version, c.serial,
                              std::string("HID: ") + NODE, DEVICE_TYPE_KEYBOARD});
        ASSERT_NO_FATAL_FAILURE(ExpectZoneRows(dev->zones, std::vector<ZoneRow>{{"Keyboard", ZONE_TYPE_MATRIX, 112, 112, 112, 0}}));
        // Six rows of 22 make 132 cells for 112 LEDs, so some cells stay empty on every layout.
        EXPECT_EQ(dev->zones[0].matrix_map.height, 6u);
        EXPECT_EQ(dev->zones[0].matrix_map.width, 22u);
    }
    FakeHid::Reset();
}

// The a3 reply decides at detection whether Onboard gets a brightness setting. The reply must
// start with the echo a3 and hold a third byte, the level: 10 is accepted and 11 refused. After a
// refused or absent reply the mode has no brightness flag and selecting it sends no brightness
// report.
TEST(SteelSeriesApexTest, OnboardBrightness)
{
    struct Case
    {
        const char*              what;
        uint16_t                 pid;
        std::vector<uint8_t>     brightness_reply;
        uint32_t                 flags, max, initial;
        // Brightness 15 asked for, Onboard selected, then Direct again.
        std::vector<std::string> onboard, direct;
    } cases[] = {
        {"answered", 0x1612, Bytes("a3 00 07"), MODE_FLAG_HAS_BRIGHTNESS, 10, 7,
         {"output 00 23 0a /65", "output 00 3b /65"}, {}},
        {"answered, generation 2 switches back", 0x1630, Bytes("a3 00 0a"), MODE_FLAG_HAS_BRIGHTNESS, 10, 10,
         {"output 00 23 0a /65", "output 00 41 /65"}, {"output 00 4b /65"}},
        {"silent", 0x1612, {}, 0, 0, 0, {"output 00 3b /65"}, {}},
        {"out of range", 0x1612, Bytes("a3 00 0b"), 0, 0, 0, {"output 00 3b /65"}, {}},
        {"wrong echo", 0x1612, Bytes("a2 00 05"), 0, 0, 0, {"output 00 3b /65"}, {}},
        {"short", 0x1612, Bytes("a3 00"), 0, 0, 0, {"output 00 3b /65"}, {}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<Answer> answers;
        // An empty reply in the table means that nothing is queued for the query, the silent case.
        if(!c.brightness_reply.empty())
        {
            answers.push_back({"00 a3", c.brightness_reply});
        }
        auto dev = DetectKeyboard(DetectSteelSeriesApex, Keyboard(c.pid), answers);
        ASSERT_NE(dev, nullptr);
        ASSERT_EQ(dev->modes.size(), 2u);
        const mode& onboard = dev->modes[1];
        EXPECT_EQ(onboard.name, "Onboard");
        EXPECT_EQ(onboard.flags, c.flags);
        EXPECT_EQ(onboard.brightness_max, c.max);
        EXPECT_EQ(onboard.brightness, c.initial);

        // Direct right after detection sends nothing.
        FakeHid::ClearReports();
        SelectMode(*dev, 0);
        ASSERT_TRUE(WaitForDeviceIdle(*dev));
        EXPECT_TRUE(HidTraffic(NODE).empty());

        // Above the keyboard's range (as a client may send it): held to 10.
        dev->modes[1].brightness = 15;
        SelectMode(*dev, 1);
        ASSERT_TRUE(WaitForDeviceIdle(*dev));
        EXPECT_EQ(HidTraffic(NODE), c.onboard);

        // Onboard has been left active by the step above, so this measures a real change back to
        // Direct, unlike the first selection.
        FakeHid::ClearReports();
        SelectMode(*dev, 0);
        ASSERT_TRUE(WaitForDeviceIdle(*dev));
        EXPECT_EQ(HidTraffic(NODE), c.direct);
    }
    FakeHid::Reset();
}

// Samples the cells and names that tell one layout from another; the later tests compare whole
// grids and the complete lists of renamed keys. The layout follows a code that comes from the
// serial, from the region reply or from the model.
TEST(SteelSeriesApexTest, LayoutCodeChoosesGridAndKeyNames)
{
    struct CellCase
    {
        uint32_t row, column, value;
    };
    struct NameCase
    {
        uint32_t    led;
        const char* name;
    };
    struct Case
    {
        const char*           what;
        FamilyDetect          detect;
        uint16_t              pid;
        // On generation 0 the first five characters of the serial are the code: 36 34 36 33 31 39
        // 39 reads 6463199 and selects the layout of 64631. On the Gen 3 TKL the region byte leads
        // to it, so 04 selects 64743.
        std::vector<Answer>   answers;
        // Cells hold LED indexes, so a key can move without its index changing. With an ISO code
        // LED 36, Enter, goes from row 3 column 13 to row 2 column 14, and LED 45 takes its old
        // cell.
        std::vector<CellCase> cells;
        // Indexes refer to the key list, which is the same for all layouts; a layout changes just
        // the name. LED 43 is "[" by default and "Å" on the Nordic one.
        std::vector<NameCase> names;
    } cases[] = {
        {"no code: the full grid",
         DetectSteelSeriesApex,
         0x1612,
         {},
         {{0, 0, 37}, {0, 15, 65}, {0, 17, 67}, {1, 0, 48}, {1, 18, 94}, {2, 14, 88}, {3, 13, 36}, {4, 1, NONE},
          {5, 18, 109}, {5, 21, NONE}},
         {{36, "Key: Enter"}, {43, "Key: ["}, {111, "Key: Media Play/Pause"}}},
        {"Apex 9 Mini (64837)",
         DetectSteelSeriesApex,
         0x1620,
         {},
         {{0, 0, NONE}, {0, 2, NONE}, {0, 17, NONE}, {1, 0, 37}, {1, 13, 38}, {1, 15, NONE}, {1, 21, NONE},
          {2, 15, NONE}, {3, 18, NONE}, {4, 16, NONE}, {5, 15, NONE}, {5, 14, 83}},
         {{37, "Key: Escape"}}},
        {"Apex 9 TKL (64847)",
         DetectSteelSeriesApex,
         0x1634,
         {},
         {{0, 15, NONE}, {0, 16, NONE}, {0, 17, 111}, {1, 15, 68}, {1, 18, NONE}, {2, 21, NONE}, {4, 16, 77},
          {5, 18, NONE}, {5, 17, 74}},
         {}},
        {"Nordic TKL (64742)",
         DetectSteelSeriesApex,
         0x1642,
         {{"00 f5", Bytes("f5 00 0a 00")}},
         {{2, 14, 36}, {3, 13, 45}, {4, 1, 78}, {1, 18, NONE}, {0, 17, 111}},
         {{36, "Key: Enter (ISO)"}, {43, "Key: Å"}, {48, "Key: § ½"}, {78, "Key: < >"}, {40, "Key: Space"}}},
        {"JIS TKL (64745)",
         DetectSteelSeriesApex,
         0x1642,
         {{"00 f5", Bytes("f5 00 0d 00")}},
         {{1, 13, 91}, {1, 14, 38}, {4, 12, 89}, {4, 13, 84}, {5, 3, 93}, {5, 12, 85}},
         {{48, "Key: E/J"}, {84, "Key: Right Shift"}, {91, "Key: ¥"}}},
        {"ISO TKL (64743)",
         DetectSteelSeriesApex,
         0x1642,
         {{"00 f5", Bytes("f5 00 04 00")}},
         {{2, 14, 36}, {3, 13, 45}, {4, 1, 78}, {1, 18, NONE}},
         {{36, "Key: Enter (ISO)"}, {43, "Key: ["}}},
        {"64741 has no layout of its own",
         DetectSteelSeriesApex,
         0x1642,
         {{"00 f5", Bytes("f5 00 03 00")}},
         {{1, 18, 94}, {2, 14, 88}, {0, 17, 67}},
         {{36, "Key: Enter"}}},
        {"full-size ISO from a generation 0 serial",
         DetectSteelSeriesApex,
         0x1612,
         {{"00 ff", Bytes("36 34 36 33 34")}},
         {{2, 14, 36}, {3, 13, 45}, {4, 1, 78}, {1, 18, 94}},
         {{36, "Key: Enter (ISO)"}}},
        {"full-size Nordic from a generation 0 serial",
         DetectSteelSeriesApex,
         0x1612,
         {{"00 ff", Bytes("36 34 36 33 31 39 39")}},
         {{2, 14, 36}, {1, 18, 94}},
         {{46, "Key: Ä Ø"}}},
        {"M750: the default grid", DetectSteelSeriesApexM, 0x0616, {}, {{1, 18, 94}, {0, 17, 67}}, {{36, "Key: Enter"}}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto dev = DetectKeyboard(c.detect, Keyboard(c.pid), c.answers);
        ASSERT_NE(dev, nullptr);
        ASSERT_EQ(dev->leds.size(), 112u);
        for(const CellCase& cell : c.cells)
        {
            SCOPED_TRACE(std::to_string(cell.row) + "," + std::to_string(cell.column));
            EXPECT_EQ(Cell(*dev, cell.row, cell.column), cell.value);
        }
        for(const NameCase& n : c.names)
        {
            EXPECT_EQ(dev->leds.at(n.led).name, n.name);
        }
    }
    FakeHid::Reset();
}

// LED indexes stay fixed while the label printed on the key differs by region. LED 43, for
// example, must read "@" on JIS and "Å" on Nordic.
TEST(SteelSeriesApexTest, EveryNameOverrideOfTheRegionalLayouts)
{
    using Names = std::map<uint32_t, std::string>;
    const Names iso    = {{36, "Key: Enter (ISO)"}};
    const Names jis    = {{36, "Key: Enter (ISO)"}, {42, "Key: ^"}, {43, "Key: @"}, {44, "Key: ["},
                          {45, "Key: ]"},           {47, "Key: :"}, {48, "Key: E/J"}, {84, "Key: Right Shift"}};
    const Names nordic = {{36, "Key: Enter (ISO)"}, {41, "Key: + ?"}, {42, "Key: ´ `"}, {43, "Key: Å"},
                          {44, "Key: ¨ ^"},         {45, "Key: ' *"}, {46, "Key: Ä Ø"}, {47, "Key: Ö Æ"},
                          {48, "Key: § ½"},         {51, "Key: - _"}, {78, "Key: < >"}};
    const struct
    {
        const char*  what;
        uint8_t      code;    // the layout code's last digit on an Apex with a layout query
        // A reference, so the three maps above have to outlive the table.
        const Names& names;
    } cases[] = {{"ISO (64743)", 0x04, iso}, {"JIS (64745)", 0x0d, jis}, {"Nordic (64742)", 0x0a, nordic}};
    for(const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The layout code is chosen by the third byte of the region reply: 04 leads to 64743, 0d
        // to 64745 and 0a to 64742.
        auto dev = DetectKeyboard(DetectSteelSeriesApex, Keyboard(0x1642), {{"00 f5", {0xf5, 0x00, c.code, 0x00}}});
        ASSERT_NE(dev, nullptr);
        for(const auto& [led, name] : c.names)
        {
            // The index is added to the failure message, since the loop would otherwise not tell
            // which key is wrong.
            EXPECT_EQ(dev->leds.at(led).name, name) << led;
        }
    }
    FakeHid::Reset();
}

// Rebuilds each expected grid from the default one plus a list of changed cells and compares it
// whole, so a cell that changes by mistake is caught too.
TEST(SteelSeriesApexTest, WholeGridsFromTheDefaultAndItsEdits)
{
    const uint32_t              __      = NONE;
    // Places 104 of the 112 LEDs. Indexes 45, 78, 89 to 93 and 111 belong to keys that this grid
    // lacks and get a cell when one of the edit lists below puts them there.
    const std::vector<uint32_t> DEFAULT = {
        37, __, 53, 54, 55, 56, __, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, __, __, __, __,
        48, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 41, 42, 38, __, 68, 69, 70, 94, 95, 96, 97,
        39, __, 16, 22, 4, 17, 19, 24, 20, 8, 14, 15, 43, 44, 88, 71, 72, 73, 106, 107, 108, 98,
        52, __, 0, 18, 3, 5, 6, 7, 9, 10, 11, 46, 47, 36, __, __, __, __, 103, 104, 105, __,
        80, __, 25, 23, 2, 21, 1, 13, 12, 49, 50, 51, 84, __, __, __, 77, __, 100, 101, 102, 99,
        79, 82, 81, __, __, __, __, 40, __, __, __, 85, 86, 87, 83, 75, 76, 74, 109, __, 110, __,
    };
    // The value is signed so that -1 can stand for an emptied cell.
    struct Edit
    {
        int row, column, value;
    };
    // Empties the number pad side and replaces LED 67 with LED 111 in row 0 column 17. Cells that
    // are empty in the default grid are not listed.
    const std::vector<Edit> TKL  = {{0,15,-1}, {0,16,-1}, {0,17,111}, {1,18,-1}, {1,19,-1}, {1,20,-1}, {1,21,-1}, {2,18,-1}, {2,19,-1}, {2,20,-1}, {2,21,-1}, {3,18,-1}, {3,19,-1}, {3,20,-1}, {4,18,-1}, {4,19,-1}, {4,20,-1}, {4,21,-1}, {5,18,-1}, {5,20,-1}};
    // Clears the top row and moves Escape, LED 37, down to row 1 column 0, where it replaces LED
    // 48.
    const std::vector<Edit> MINI = {{0,0,-1}, {0,2,-1}, {0,3,-1}, {0,4,-1}, {0,5,-1}, {0,7,-1}, {0,8,-1}, {0,9,-1}, {0,10,-1}, {0,11,-1}, {0,12,-1}, {0,13,-1}, {0,14,-1}, {0,15,-1}, {0,16,-1}, {0,17,-1}, {1,0,37}, {1,15,-1}, {1,16,-1}, {1,17,-1}, {1,18,-1}, {1,19,-1}, {1,20,-1}, {1,21,-1}, {2,15,-1}, {2,16,-1}, {2,17,-1}, {2,18,-1}, {2,19,-1}, {2,20,-1}, {2,21,-1}, {3,18,-1}, {3,19,-1}, {3,20,-1}, {4,16,-1}, {4,18,-1}, {4,19,-1}, {4,20,-1}, {4,21,-1}, {5,15,-1}, {5,16,-1}, {5,17,-1}, {5,18,-1}, {5,20,-1}};
    const std::vector<Edit> ISO  = {{2,14,36}, {3,13,45}, {4,1,78}};
    // Makes room for the extra keys by shifting others. In row 1, LED 91 takes column 13 and
    // Backspace, LED 38, moves to column 14. In row 5, LED 85 moves from column 11 to 12, which
    // leaves LED 86 without a cell.
    const std::vector<Edit> JIS  = {{1,13,91}, {1,14,38}, {2,14,36}, {3,13,45}, {4,12,89}, {4,13,84}, {5,3,93}, {5,10,92}, {5,11,90}, {5,12,85}};
    struct Case
    {
        const char*                          what;
        uint16_t                             pid;
        std::vector<Answer>                  answers;
        // Lists are applied one after another on the default grid. The TKL list touches no cell of
        // the ISO or JIS list, so their order makes no difference.
        std::vector<const std::vector<Edit>*> edits;
    } cases[] = {
        {"no code", 0x1612, {}, {}},
        {"Apex 9 Mini (64837)", 0x1620, {}, {&MINI}},
        {"Apex 9 TKL (64847)", 0x1634, {}, {&TKL}},
        {"ISO TKL (64743)", 0x1642, {{"00 f5", Bytes("f5 00 04 00")}}, {&TKL, &ISO}},
        {"JIS TKL (64745)", 0x1642, {{"00 f5", Bytes("f5 00 0d 00")}}, {&TKL, &JIS}},
        {"full-size ISO (64634)", 0x1612, {{"00 ff", Bytes("36 34 36 33 34")}}, {&ISO}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<uint32_t> expected = DEFAULT;
        for(const std::vector<Edit>* list : c.edits)
        {
            for(const Edit& e : *list)
            {
                // Row 4 column 1 is entry 4 * 22 + 1 = 89. A negative value turns into the empty
                // marker.
                expected[e.row * 22 + e.column] = e.value < 0 ? NONE : static_cast<uint32_t>(e.value);
            }
        }
        auto dev = DetectKeyboard(DetectSteelSeriesApex, Keyboard(c.pid), c.answers);
        ASSERT_NE(dev, nullptr);
        EXPECT_EQ(dev->zones.at(0).matrix_map.map, expected);
    }
    FakeHid::Reset();
}

// The M750 takes its colours as one frame ordered by slot instead of a list of key codes. Slots
// run from the bottom row up, 22 to a row: slot 0 is Left Control and slot 110 is Escape at the
// top left.
TEST(SteelSeriesApexTest, M750FrameFollowsThePhysicalSlots)
{
    auto dev = DetectKeyboard(DetectSteelSeriesApexM, Keyboard(0x0616, 2));
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(dev->modes.size(), 2u);
    EXPECT_EQ(dev->modes[1].flags, 0u);
    // Each LED's red byte is its key-list index, so a slot shows which key it carries.
    for(size_t i = 0; i < dev->colors.size(); i++)
    {
        // Green and blue are constant, so a key's slot reads "index 01 02" and differs from an
        // empty slot, which reads ff 32 00.
        dev->colors[i] = ToRGBColor(i, 0x01, 0x02);
    }
    FakeHid::ClearReports();
    dev->UpdateLEDs();
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    // The raw bytes are needed here because the checks go by offset into the frame.
    std::vector<FakeHid::Report> reports = FakeHid::Reports(NODE);
    ASSERT_EQ(reports.size(), 1u);
    ASSERT_EQ(reports[0].kind, FakeHid::Report::Feature);
    const std::vector<uint8_t>& r = reports[0].bytes;
    ASSERT_EQ(r.size(), 513u);
    EXPECT_EQ(Hex(r.data(), 9), "00 00 00 01 8e 01 03 06 16");
    // The bottom row: Left Control, Left Windows, Left Alt, a gap, Space...
    EXPECT_EQ(Hex(r.data() + 9, 15), "4f 01 02 52 01 02 51 01 02 ff 32 00 28 01 02");
    // Picks the ends of rows and the gaps, where a shifted slot would show first. Slot 114 holds
    // 0x38, LED 56, and slot 115 is a gap, although the key grid has LED 56 in column 5: slots
    // don't follow the grid's columns.
    struct Slot
    {
        size_t      slot;
        const char* bytes;
    } slots[] = {
        {21, "6e 01 02"}, {22, "50 01 02"}, {43, "63 01 02"}, {65, "ff 32 00"},  {80, "58 01 02"},
        {110, "25 01 02"}, {114, "38 01 02"}, {115, "ff 32 00"}, {127, "43 01 02"}, {131, "ff 32 00"},
    };
    for(const Slot& s : slots)
    {
        SCOPED_TRACE(s.slot);
        // Nine header bytes come first, then three per slot, so slot 110 starts at byte 339.
        EXPECT_EQ(Hex(r.data() + 9 + 3 * s.slot, 3), s.bytes);
    }
    // The 132 slots end at 9 + 132 * 3 = 405, and the remaining 108 of the 513 bytes must be zero.
    EXPECT_EQ(std::count(r.begin() + 405, r.end(), 0), 108);
    // Destroyed, it only closes.
    FakeHid::ClearReports();
    dev.reset();
    EXPECT_TRUE(HidTraffic(NODE).empty());
    EXPECT_EQ(FakeHid::OpenHandles(NODE), 0);
    FakeHid::Reset();
}

TEST(SteelSeriesApexTest, AFailedPerKeyReportIsLogged)
{
    auto dev = DetectKeyboard(DetectSteelSeriesApex, Keyboard(0x1634));
    ASSERT_NE(dev, nullptr);
    // Created after detection, so the messages counted below come from the failed update and not
    // from the unanswered queries.
    LogRecorder log;
    // Applies to the next feature report, which is the per-key one; the queries during detection
    // are output reports and have been sent already.
    FakeHid::FailNext(NODE, FakeHid::Report::Feature);
    SendAll(*dev, ToRGBColor(1, 2, 3));
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    EXPECT_TRUE(log.Has(LL_DEBUG, "[SteelSeries Test] Direct lighting update failed, 513 byte report"));
    EXPECT_EQ(log.Count(LL_ERROR), 0u);
    // Destroyed before the fake is reset, because the destructor still sends its onboard report to
    // the node.
    dev.reset();
    FakeHid::Reset();
}

// The two Apex 3 models differ in protocol and order: the TKL sends its eight colours and then the
// brightness, the full-size model sends the brightness and then its ten colours. The TKL also
// leaves out the brightness report while the level is unchanged, so repeating Rainbow Wave at 16
// (0x10) sends one report, and changing to 5 sends two.
TEST(SteelSeriesApex3Test, ZoneReports)
{
    // Zone i red i, green 0x40 + i, blue 0x80 + i.
    const std::string colors8 =
        "00 40 80 01 41 81 02 42 82 03 43 83 04 44 84 05 45 85 06 46 86 07 47 87";
    const std::string colors10 = colors8 + " 08 48 88 09 49 89";
    // Gives each zone its own colour, so that a swapped zone or channel shows up. Zone 8, for
    // instance, becomes 08 48 88.
    auto index_colors = [](RGBController& dev) {
        for(size_t i = 0; i < dev.colors.size(); i++)
        {
            dev.colors[i] = ToRGBColor(i, 0x40 + i, 0x80 + i);
        }
    };
    const TrafficCase tkl[] = {
        {"Direct, first update also sets the brightness",
         [&](RGBController& dev) {
             index_colors(dev);
             dev.UpdateLEDs();
         },
         {"output 00 21 ff " + colors8 + " /65", "output 00 23 10 /65"}},
        {"Rainbow Wave twice at one brightness, then another",
         [](RGBController& dev) {
             SelectMode(dev, 1);
             // Lets the first update finish before the next one starts, so that the reports of the
             // three updates come out separately and in order.
             ASSERT_TRUE(WaitForDeviceIdle(dev));
             dev.UpdateMode();
             ASSERT_TRUE(WaitForDeviceIdle(dev));
             dev.SetModeBrightness(1, 5);
             dev.UpdateMode();
         },
         {"output 00 22 ff /65", "output 00 23 10 /65", "output 00 22 ff /65", "output 00 22 ff /65",
          "output 00 23 05 /65"}},
        {"saving sends nothing", [](RGBController& dev) { dev.SaveMode(); }, {}},
    };
    ExpectTrafficTable(DetectSteelSeriesApex8Zone, Keyboard(0x1622), "Apex 3 TKL", tkl);

    // Ten colours fill the 33-byte report exactly: 3 + 30. The expected text leaves out trailing
    // zeros, so the all-red report ends in its last ff.
    const TrafficCase full[] = {
        {"Direct at brightness 100",
         [&](RGBController& dev) {
             index_colors(dev);
             dev.UpdateLEDs();
         },
         {"output 00 0a 00 64 /33", "output 00 0b 00 " + colors10 + " /33"}},
        {"a mode update sends the colours too",
         [](RGBController& dev) {
             // Brightness goes out as a plain number up to 100, so 40 becomes 0x28 in the report.
             dev.SetModeBrightness(0, 40);
             dev.SetAllColors(ToRGBColor(0xFF, 0, 0));
             dev.UpdateMode();
         },
         {"output 00 0a 00 28 /33",
          "output 00 0b 00 ff 00 00 ff 00 00 ff 00 00 ff 00 00 ff 00 00 ff 00 00 ff 00 00 ff 00 00 ff 00 00 ff /33"}},
        {"saving", [](RGBController& dev) { dev.SaveMode(); }, {"output 00 06 00 08 /33", "output 00 09 /33"}},
    };
    ExpectTrafficTable(DetectSteelSeriesApexTZone, Keyboard(0x161A, 3), "Apex 3", full);
}

TEST(SteelSeriesApex3Test, ModesZonesAndIdentity)
{
    struct Case
    {
        const char*          what;
        FamilyDetect         detect;
        uint16_t             pid;
        std::vector<ModeRow> modes;
        uint32_t             brightness_max;
        uint32_t             leds;
    } cases[] = {
        {"Apex 3 TKL",
         DetectSteelSeriesApex8Zone,
         0x1622,
         {{"Direct", 0, 0x30, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
          {"Rainbow Wave", 1, 0x10, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0}},
         16,
         8},
        {"Apex 3",
         DetectSteelSeriesApexTZone,
         0x161A,
         {{"Direct", 0, 0x130, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}},
         100,
         10},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FakeHid::VirtualDevice device = Keyboard(c.pid);
        // These models take the serial from the HID record and send no query for it, so the
        // identity has an empty version and detection leaves no traffic.
        device.serial_number          = L"APEX3SERIAL";
        auto dev                      = DetectKeyboard(c.detect, device);
        ASSERT_NE(dev, nullptr);
        ExpectIdentity(*dev, {"SteelSeries Test", "SteelSeries", "SteelSeries Apex 3 Device", "", "APEX3SERIAL",
                              std::string("HID: ") + NODE, DEVICE_TYPE_KEYBOARD});
        ASSERT_NO_FATAL_FAILURE(ExpectModeRows(dev->modes, c.modes));
        for(const mode& m : dev->modes)
        {
            EXPECT_EQ(m.brightness_min, 0u);
            EXPECT_EQ(m.brightness_max, c.brightness_max);
            // Brightness starts at the maximum, 16 on the TKL and 100 on the full-size model, in
            // each mode.
            EXPECT_EQ(m.brightness, c.brightness_max);
        }
        ASSERT_NO_FATAL_FAILURE(
            ExpectZoneRows(dev->zones, std::vector<ZoneRow>{{"Keyboard", ZONE_TYPE_LINEAR, c.leds, c.leds, c.leds, 0}}));
        EXPECT_EQ(dev->leds.front().name, "LED 0");
        EXPECT_EQ(dev->leds.back().name, "LED " + std::to_string(c.leds - 1));
        EXPECT_TRUE(HidTraffic(NODE).empty());
    }
    FakeHid::Reset();
}

// Five areas share one report of 3 + 5 * 4 = 23 content bytes, four per area: red, green, blue and
// a fixed 08. There is no smaller update, so any change sends the five areas again.
TEST(SteelSeriesOldApexTest, FiveAreasInOneReport)
{
    const std::string all_red = "output 00 07 00 ff 00 00 08 ff 00 00 08 ff 00 00 08 ff 00 00 08 ff 00 00 08 /33";
    const TrafficCase cases[] = {
        {"all five areas red",
         [](RGBController& dev) {
             SendAll(dev, ToRGBColor(0xFF, 0, 0));
         },
         {all_red}},
        {"each area its own colour",
         [](RGBController& dev) {
             for(uint32_t i = 0; i < 5; i++)
             {
                 dev.colors[i] = ToRGBColor(i + 1, 0x10 * (i + 1), 0xA0 + i);
             }
             // Asks for zone 2 alone, yet the report must hold the colours of the five areas.
             dev.UpdateZoneLEDs(2);
         },
         {"output 00 07 00 01 10 a0 08 02 20 a1 08 03 30 a2 08 04 40 a3 08 05 50 a4 08 /33"}},
        {"a mode update sends the same report",
         [](RGBController& dev) {
             dev.SetAllColors(ToRGBColor(0xFF, 0, 0));
             dev.UpdateMode();
         },
         {all_red}},
        {"detection sends nothing", nullptr, {}},
    };
    ExpectTrafficTable(DetectSteelSeriesApexOld, Keyboard(0x1202, 0), "Apex (OG)", cases);

    // The traffic table used product id 0x1202; the Apex 350 id goes through the same detect
    // function and must give the same kind of device.
    FakeHid::VirtualDevice device = Keyboard(0x1206, 0);
    device.serial_number          = L"OLD1";
    auto dev                      = DetectKeyboard(DetectSteelSeriesApexOld, device);
    ASSERT_NE(dev, nullptr);
    ExpectIdentity(*dev, {"SteelSeries Test", "SteelSeries", "SteelSeries Old Apex Device", "", "OLD1",
                          std::string("HID: ") + NODE, DEVICE_TYPE_KEYBOARD});
    const ModeRow modes[] = {{"Direct", 8, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}};
    ASSERT_NO_FATAL_FAILURE(ExpectModeRows(dev->modes, modes));
    const ZoneRow zones[] = {{"QWERTY", ZONE_TYPE_LINEAR, 1, 1, 1, 0},
                             {"TenKey", ZONE_TYPE_LINEAR, 1, 1, 1, 0},
                             {"FunctionKeys", ZONE_TYPE_LINEAR, 1, 1, 1, 0},
                             {"MXKeys", ZONE_TYPE_LINEAR, 1, 1, 1, 0},
                             {"Logo", ZONE_TYPE_LINEAR, 1, 1, 1, 0}};
    ASSERT_NO_FATAL_FAILURE(ExpectZoneRows(dev->zones, zones));
    // Each area is a zone with a single LED, so the LED index equals the zone index and the LED
    // bears the zone's name.
    EXPECT_EQ(dev->leds.at(3).name, "MXKeys");
    dev.reset();
    FakeHid::Reset();
}
