/*
 * Tests the QMK based Keychron controller and its adapter against a scripted fake keyboard.
 * FakeKeychron describes a keyboard, Script turns it into canned replies keyed by the start of
 * each request, and the controller reads them while it identifies the device. Replies must
 * therefore be queued before a controller is built or a detection pass runs. Requests then gives
 * back what was sent, in short hex form. The tests cover feature flags, the matrix walk with its
 * per-model position corrections, the effect and colour traffic, and detection.
 */
#include "FakeClock.h"
#include "FakeHidapi.h"
#include "HIDFamilyDetection.h"
#include "HidTraffic.h"
#include "AdapterTables.h"
#include "ModeRows.h"

#include "Controllers/KeychronController/QMKKeychronController.h"
#include "Controllers/KeychronController/QMKKeychronControllerDetect.h"
#include "Controllers/KeychronController/RGBController_QMKKeychron.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace
{
const char* PATH = "/dev/hidraw-keychron";

// The prefix starts with the report id 0 followed by the command bytes, while the reply starts
// directly with the echoed command byte.
void Reply(std::vector<uint8_t> prefix, std::vector<uint8_t> reply)
{
    FakeHid::QueueReplyAfter(PATH, FakeHid::Report::Read, std::move(prefix), std::move(reply));
}

struct FakeKeychron
{
    std::vector<uint8_t> receiver;    // reply to 0xB2, empty: none
    // The two bytes after the command are the flags, low byte first: 80 01 reads as 0x0180.
    std::vector<uint8_t> flags = {0xA2, 0x80, 0x01};
    uint16_t             rgb   = 1;
    uint16_t             leds  = 6;
    // Per matrix row, the LED index of each column.
    std::vector<std::vector<uint8_t>> rows = {{0, 1, 2}, {0xFF, 3, 4, 5}};
};

void Script(const FakeKeychron& k)
{
    if(!k.receiver.empty())
    {
        Reply({0, 0xB2}, k.receiver);
        Reply({0, 0xB3}, {0xB3, 'k', 'b', '2', 0});
    }
    Reply({0, 0x01}, {0x01, 0x00, 0x0C});
    Reply({0, 0xA0}, {0xA0, 2});
    Reply({0, 0xA1}, {0xA1, 'v', '1', '.', '0', 0});
    Reply({0, 0xA2}, k.flags);
    // The lighting version and the LED count go out high byte first, the opposite of the flags. A
    // count of 300 is sent as 01 2c.
    Reply({0, 0xA8, 0x01}, {0xA8, 0x01, uint8_t(k.rgb >> 8), uint8_t(k.rgb)});
    Reply({0, 0xA8, 0x05}, {0xA8, 0x05, uint8_t(k.leds >> 8), uint8_t(k.leds)});
    for(size_t row = 0; row < k.rows.size(); row++)
    {
        std::vector<uint8_t> r = {0xA8, 0x06, uint8_t(row)};
        r.insert(r.end(), k.rows[row].begin(), k.rows[row].end());
        Reply({0, 0xA8, 0x06, uint8_t(row)}, r);
        for(size_t col = 0; col < k.rows[row].size(); col++)
        {
            // The last byte is the keycode, 4 plus the column, so keys in the same column share a
            // code whatever their row. Column 0 gives 4, which the adapter names "Key: A".
            Reply({0, 0x04, 0, uint8_t(row), uint8_t(col)}, {0x04, 0, uint8_t(row), uint8_t(col), 0, uint8_t(4 + col)});
        }
    }
}

// Makes the device calls public so that tests can run them directly and read the traffic straight
// after, without waiting for a background update.
struct Hooked : RGBController_QMKKeychron
{
    using RGBController_QMKKeychron::DeviceSaveMode;
    using RGBController_QMKKeychron::DeviceUpdateLEDs;
    using RGBController_QMKKeychron::DeviceUpdateMode;
    using RGBController_QMKKeychron::RGBController_QMKKeychron;
};

// The requests after the report id, without trailing zeros.
std::vector<std::string> Requests()
{
    std::vector<std::string> out;
    for(const std::string& line : HidTraffic(PATH))
    {
        // Cuts "output 00 " from the front and " /33" from the end. The second length is that of
        // both parts together, which leaves just the bytes between them. A request of 07 03 03 00
        // comes out as "07 03 03", because its trailing zero was never printed.
        out.push_back(line.substr(std::string("output 00 ").size(), line.size() - std::string("output 00  /33").size()));
    }
    return out;
}

class KeychronTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FakeHid::Reset();
        FakeHid::VirtualDevice v = HidRecord(PATH, 0x3434, 0x0140, 1, 0xFF60, 0x61, L"KC-1");
        v.product_string         = L"Keychron Q1";
        FakeHid::AddDevice(v);
    }
    void TearDown() override { FakeHid::Reset(); }

    // The default product id 0x0999 has no entry in the correction table, so positions stay as
    // scripted unless a test passes a known id. The id is given separately and need not match the
    // 0x0140 of the fake device.
    std::unique_ptr<QMKKeychronController> Controller(const FakeKeychron& k, uint16_t pid = 0x0999)
    {
        Script(k);
        return std::make_unique<QMKKeychronController>(hid_open_path(PATH), PATH, pid);
    }
};

TEST_F(KeychronTest, FeatureFlagsTakeTheSecondPairWhenTheFirstByteIsZero)
{
    struct Row
    {
        std::vector<uint8_t> reply;
        uint16_t             flags;
        // In the first reply the pair 80 01 is used as it stands. In the second the first byte is
        // zero, so the next pair, 80 00, gives 0x0080. A reply with the wrong command byte or one
        // that is too short counts as no flags.
        bool                 rgb;
    } rows[] = {{{0xA2, 0x80, 0x01}, 0x0180, true}, {{0xA2, 0x00, 0x80, 0x00}, 0x0080, true},
                {{0xA3, 0x80, 0x01}, 0, false}, {{0xA2}, 0, false}};
    for(const Row& r : rows)
    {
        // Run again for each row to drop the replies queued for the previous one, which would
        // otherwise mix with the new script.
        SetUp();
        FakeKeychron k;
        k.flags = r.reply;
        // With the lighting version at 0, the rows that expect HasRGB to be true show that the
        // answer follows the flags and not the version.
        k.rgb   = 0;
        auto c  = Controller(k);
        EXPECT_EQ(c->GetFeatureFlags(), r.flags);
        EXPECT_EQ(c->HasRGB(), r.rgb);
    }
}

TEST_F(KeychronTest, IdentificationWalksTheMatrixAndCorrectsKnownModels)
{
    struct Row
    {
        const char*          what;
        std::vector<uint8_t> receiver;
        uint16_t             pid;
        std::vector<std::vector<uint8_t>> rows;
        // row, column of LED 5
        uint8_t              row5, col5;
        const char*          version_tail;
    } rows[] = {
        {"unknown model keeps its positions", {}, 0x0999, {{0, 1, 2}, {0xFF, 3, 4}, {}, {5}}, 3, 0, "Keychron FW: v1.0"},
        {"duplicate entry keeps the first", {}, 0x0999, {{0xFF, 5, 5}, {0, 1, 2, 3, 4}}, 0, 1, "Keychron FW: v1.0"},
        {"0x0140 moves (2,13) and (3,13)", {}, 0x0140,
         {{0, 1}, {2}, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 3},
          {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 5, 4}},
         3, 12, "Keychron FW: v1.0"},
        {"receiver's keyboard id picks the entry", {0xB2, 1, 0x01, 0x00, 0x30, 0x02}, 0x0999,
         {{0, 1}, {2}, {3}, {4}, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 5}},
         4, 12, "Dongle FW: v1.0\r\nKeyboard FW: kb2"},
    };
    for(const Row& r : rows)
    {
        SetUp();
        FakeKeychron k;
        k.receiver = r.receiver;
        k.rows     = r.rows;
        auto c     = Controller(k, r.pid);
        ASSERT_TRUE(c->HasRGB()) << r.what;
        QMKLEDRecord led5 = c->GetLEDPosition(5);
        // Fields 3 and 4 of the record are the matrix row and column after any correction.
        EXPECT_EQ(led5[5], 1) << r.what;
        EXPECT_EQ(led5[3], r.row5) << r.what;
        EXPECT_EQ(led5[4], r.col5) << r.what;
        std::string version = c->GetVersionString();
        EXPECT_EQ(version.substr(version.size() - std::string(r.version_tail).size()), r.version_tail) << r.what;
        // rfind with start position 0 can match at the very beginning or not at all, so this tests
        // the prefix. VIA 12 is the 0x000C from the scripted reply.
        EXPECT_EQ(version.rfind("VIA: 12\r\nKeychron: 2\r\nKeychron RGB: 1\r\n", 0), 0u) << r.what;
    }
    SetUp();
    auto c = Controller({});
    EXPECT_EQ(c->GetKeycode(1), 5u);    // matrix (0, 1)
    EXPECT_EQ(c->GetKeycode(3), 5u);    // matrix (1, 1)
    EXPECT_EQ(FindKeychronCorrections(0x0106)->count, 7u);
    EXPECT_EQ(FindKeychronCorrections(0x0107), nullptr);
}

TEST(KeychronTables, KnownModelCorrectionsWhole)
{
    // product id -> {from row, from column, to row, to column} in table order
    const std::vector<std::pair<uint16_t, std::vector<std::array<int32_t, 4>>>> expected = {
        {0x0106, {{0, 9, 0, 10}, {0, 10, 0, 11}, {0, 11, 0, 12}, {0, 12, 0, 13}, {0, 13, 0, 14}, {3, 13, 3, 12},
                  {4, 13, 4, 12}}},
        {0x0121, {{3, 12, 2, 16}, {3, 13, 3, 12}, {3, 14, 0, 16}, {3, 15, 1, 16}, {4, 13, 4, 12}, {4, 14, 5, 16}}},
        {0x0140, {{2, 13, 2, 12}, {3, 13, 3, 12}}},
        {0x0230, {{3, 13, 3, 12}, {4, 13, 4, 12}}},
    };
    for(const auto& [pid, moves] : expected)
    {
        SCOPED_TRACE(pid);
        const KeychronCorrectionEntry* e = FindKeychronCorrections(pid);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->count, moves.size());
        std::vector<std::array<int32_t, 4>> got;
        // A wrong count is reported above without stopping the test, so the loop is also bound by
        // the array size and cannot read past it.
        for(std::size_t i = 0; i < e->count && i < e->corrections.size(); i++)
        {
            const KeychronCorrection& c = e->corrections[i];
            got.push_back({c.from_row, c.from_column, c.to_row, c.to_column});
        }
        // The order counts as well. For 0x0106 the target of one move is the source of the next,
        // as in (0,9) to (0,10) and (0,10) to (0,11).
        EXPECT_EQ(got, moves);
    }
}

TEST_F(KeychronTest, ModesAndColoursGoOutAsEffectsAndHueBytes)
{
    // release gives up the test's ownership, and the adapter takes over the raw pointer.
    auto dev = std::make_unique<Hooked>(Controller({}).release());
    const uint32_t ONE = MODE_COLORS_MODE_SPECIFIC, RANDOM = MODE_COLORS_RANDOM;
    const ModeRow modes[] = {
        {"Direct", 0xFFFF, 0x020, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Solid Color", 1, 0x140, 1, 1, 1, ONE, 0, 0, 0, 0},
        {"Breathing", 2, 0x141, 1, 1, 1, ONE, 0, 0, 255, 127},
        {"Band Spiral", 3, 0x141, 1, 1, 1, ONE, 0, 0, 255, 127},
        {"Cycle All", 4, 0x191, 0, 0, 0, RANDOM, 0, 0, 255, 127},
        {"Cycle Left Right", 5, 0x191, 0, 0, 0, RANDOM, 0, 0, 255, 127},
        {"Cycle Up Down", 6, 0x191, 0, 0, 0, RANDOM, 0, 0, 255, 127},
        {"Rainbow Moving Chevron", 7, 0x191, 0, 0, 0, RANDOM, 0, 0, 255, 127},
        {"Cycle Out In", 8, 0x191, 0, 0, 0, RANDOM, 0, 0, 255, 127},
        {"Cycle Out In Dual", 9, 0x191, 0, 0, 0, RANDOM, 0, 0, 255, 127},
        {"Cycle Pinwheel", 10, 0x191, 0, 0, 0, RANDOM, 0, 0, 255, 127},
        {"Cycle Spiral", 11, 0x191, 0, 0, 0, RANDOM, 0, 0, 255, 127},
        {"Dual Beacon", 12, 0x191, 0, 0, 0, RANDOM, 0, 0, 255, 127},
        {"Rainbow Beacon", 13, 0x191, 0, 0, 0, RANDOM, 0, 0, 255, 127},
        {"Jellybean Raindrops", 14, 0x190, 0, 0, 0, RANDOM, 0, 0, 0, 0},
        {"Pixel Rain", 15, 0x190, 0, 0, 0, RANDOM, 0, 0, 0, 0},
        {"Typing Heatmap", 16, 0x190, 0, 0, 0, RANDOM, 0, 0, 0, 0},
        {"Digital Rain", 17, 0x181, 0, 0, 0, RANDOM, 0, 0, 255, 127},
        {"Solid Reactive Simple", 18, 0x141, 1, 1, 1, ONE, 0, 0, 255, 127},
        {"Solid Reactive Multiwide", 19, 0x141, 1, 1, 1, ONE, 0, 0, 255, 127},
        {"Solid Reactive Multinexus", 20, 0x141, 1, 1, 1, ONE, 0, 0, 255, 127},
        {"Splash", 21, 0x191, 0, 0, 0, RANDOM, 0, 0, 255, 127},
        {"Solid Splash", 22, 0x141, 1, 1, 1, ONE, 0, 0, 255, 127},
    };
    ExpectModeRows(dev->modes, modes);
    ExpectBrightnessRanges(dev->modes, 0, 255, 255, true);
    EXPECT_EQ(dev->active_mode, 0);
    EXPECT_EQ(dev->description, "QMK Keychron Device");
    EXPECT_EQ(dev->name, "Keychron Q1");
    struct Row
    {
        const char*              what;
        int                      mode;
        rgb_color                color;
        std::vector<std::string> sent;
    } rows[] = {
        {"Direct", 0, 0, {"07 03 02 17", "a8 08"}},
        {"Cycle All at 200", 4, 0, {"07 03 02 04", "07 03 04 00 ff", "07 03 01 c8", "07 03 03 7f"}},
        {"Solid Color red", 1, 0x0000FF, {"07 03 02 01", "07 03 04 00 ff", "07 03 01 ff", "07 03 03"}},
        {"Solid Color green", 1, 0x00FF00, {"07 03 02 01", "07 03 04 55 ff", "07 03 01 ff", "07 03 03"}},
        {"Solid Color blue", 1, 0xFF0000, {"07 03 02 01", "07 03 04 aa ff", "07 03 01 ff", "07 03 03"}},
    };
    for(const Row& r : rows)
    {
        FakeHid::ClearReports();
        dev->active_mode = r.mode;
        dev->modes[4].brightness = 200;
        dev->modes[1].colors     = {r.color};
        dev->DeviceUpdateMode();
        EXPECT_EQ(Requests(), r.sent) << r.what;
    }
    FakeHid::ClearReports();
    dev->DeviceSaveMode();
    EXPECT_EQ(Requests(), std::vector<std::string>{"a8 02"});

    // Per-LED colours as hue, saturation and value; channels kept apart.
    dev->colors = {ToRGBColor(0x11, 0x22, 0x33), ToRGBColor(0x44, 0x55, 0x66), ToRGBColor(0x77, 0x88, 0x99),
                   ToRGBColor(0xAA, 0xBB, 0xCC), ToRGBColor(0xDD, 0xEE, 0xFF), ToRGBColor(0x30, 0x20, 0x10)};
    FakeHid::ClearReports();
    dev->DeviceUpdateLEDs();
    EXPECT_EQ(Requests(),
              std::vector<std::string>{"a8 0a 00 06 95 aa 33 95 55 66 95 38 99 95 2a cc 95 22 ff 15 aa 30"});
}

TEST_F(KeychronTest, AdapterMapsPositionsAndSendsTheLowByteOfTheCount)
{
    FakeKeychron k;
    k.leds = 300;
    k.rows.clear();
    for(uint8_t row = 0; row < 6; row++)
    {
        std::vector<uint8_t> cols;
        for(uint8_t col = 0; col < 16; col++)
        {
            // Six rows of 16 columns place LEDs 0 to 95. LED 200 exists by the count but has no
            // matrix position, so its name is expected to be empty.
            cols.push_back(uint8_t(row * 16 + col));
        }
        k.rows.push_back(cols);
    }
    auto dev = std::make_unique<Hooked>(Controller(k).release());
    EXPECT_EQ(dev->zones[0].matrix_map.height, 6u);
    EXPECT_EQ(dev->zones[0].matrix_map.width, 16u);
    EXPECT_EQ(dev->zones[0].leds_count, 300u);
    EXPECT_EQ(dev->leds[0].name, "Key: A");
    EXPECT_EQ(dev->leds[200].name, "");
    FakeHid::ClearReports();
    dev->DeviceUpdateLEDs();
    unsigned sent = 0;
    std::vector<int> firsts;
    for(const auto& r : OutputReports(PATH))
    {
        firsts.push_back(r[3]);
        sent += r[4];
    }
    // The low byte of 300 is 300 - 256 = 44. At nine LEDs per report that gives four full reports
    // and one of eight, starting at 0, 9, 18, 27 and 36.
    EXPECT_EQ(sent, 44u);
    EXPECT_EQ(firsts, (std::vector<int>{0, 9, 18, 27, 36}));
}

TEST_F(KeychronTest, KeyboardWithoutLightingIsTriedTwiceAndDropped)
{
    FakeClock clock;
    FakeKeychron k;
    // These bytes read as 0x0001, without the 0x0080 that both accepted replies carry in the flags
    // test.
    k.flags = {0xA2, 0x01, 0x00};
    k.rgb   = 0;
    Script(k);
    FakeHid::VirtualDevice record = HidRecord(PATH, 0x3434, 0x0140, 1, 0xFF60, 0x61);
    hid_device_info        info   = FakeHid::InfoOf(record);
    Clock::time_point      start  = Clock::Now();
    EXPECT_TRUE(DetectQMKKeychronControllers(&info, "Keychron").empty());
    // Measured on the fake clock, so the pause between the two attempts is checked without really
    // waiting for it.
    EXPECT_GE(Clock::Now() - start, std::chrono::milliseconds(100));
    EXPECT_EQ(FakeHid::OpenHandles(PATH), 0);
    size_t status_requests = 0;
    for(const std::string& r : Requests())
    {
        // Each attempt sends the b2 request once, so counting it counts the attempts. The
        // comparison adds 1 for a match and 0 otherwise.
        status_requests += r == "b2";
    }
    EXPECT_EQ(status_requests, 2u);
}

class KeychronDetectionTest : public HIDFamilyDetectionTest<&DetectQMKKeychronControllers>
{
};

TEST_F(KeychronDetectionTest, AnyKeychronProductIsDetected)
{
    // The -1 entries leave the product id and the interface open, so the usage page and usage
    // decide among this vendor's devices. The unlisted id 0x0777 used below must therefore be
    // found, and its controller takes the product string as its name.
    const HIDRegistration rows[] = {{"Keychron RGB QMK/ZMK Keyboard", 0x3434, -1, -1, 0xFF60, 0x61}};
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));
    FakeHid::VirtualDevice v = HidRecord(PATH, 0x3434, 0x0777, 1, 0xFF60, 0x61);
    v.product_string         = L"Keychron V6";
    FakeHid::AddDevice(v);
    Script({});
    RunPass();
    EXPECT_EQ(ControllerNames(), std::vector<std::string>{"Keychron V6"});
}
}
