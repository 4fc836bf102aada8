#include "FakeClock.h"
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "HexBytes.h"
#include "HidTraffic.h"
#include "HidTrafficWaits.h"
#include "LogRecorder.h"

#include "Controllers/Common/Checksum.h"
#include "Controllers/Common/KeyboardMatrixZone.h"
#include "Controllers/WootingKeyboardController/WootingKeyboardControllerDetect.h"
#include "Controllers/WootingKeyboardController/WootingV1KeyboardController.h"
#include "Controllers/WootingKeyboardController/WootingV2KeyboardController/WootingV2KeyboardController.h"
#include "Controllers/WootingKeyboardController/WootingV3KeyboardController/WootingV3KeyboardController.h"
#include "LogManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace
{
const char*         PATH      = "/dev/hidraw30";
const std::string   INIT      = "feature 00 d0 da 21 /8";
constexpr uint16_t  VID       = 0x31E3;
constexpr uint16_t  OLD_VID   = 0x03EB;
constexpr uint16_t  V2_PAGE   = 0x1337;
constexpr uint16_t  V3_PAGE   = 0xFF55;

FakeHid::VirtualDevice Keyboard(uint16_t vid, uint16_t pid, uint16_t usage_page)
{
    FakeHid::VirtualDevice v{PATH, vid, pid};
    v.usage_page          = usage_page;
    v.interface_number    = 2;
    v.manufacturer_string = L"Wooting";
    v.product_string      = L"Wooting keyboard";
    v.serial_number       = L"WOOT-001";
    return v;
}

// The key grids of the layouts, row by row; null is a cell without a key.
const std::vector<std::vector<const char*>> FULL_SIZE = {
    {"Key: Escape", nullptr, "Key: F1", "Key: F2", "Key: F3", "Key: F4", "Key: F5", "Key: F6", "Key: F7", "Key: F8", "Key: F9", "Key: F10", "Key: F11", "Key: F12", "Key: Print Screen", "Key: Pause/Break", "Key: Scroll Lock", "Key: Custom1", "Key: Custom2", "Key: Custom3", "Key: Mode"},
    {"Key: `", "Key: 1", "Key: 2", "Key: 3", "Key: 4", "Key: 5", "Key: 6", "Key: 7", "Key: 8", "Key: 9", "Key: 0", "Key: -", "Key: +", "Key: Backspace", "Key: Insert", "Key: Home", "Key: Page Up", "Key: Num Lock", "Key: Number Pad /", "Key: Number Pad *", "Key: Number Pad -"},
    {"Key: Tab", "Key: Q", "Key: W", "Key: E", "Key: R", "Key: T", "Key: Y", "Key: U", "Key: I", "Key: O", "Key: P", "Key: [", "Key: ]", "Key: \\", "Key: Delete", "Key: End", "Key: Page Down", "Key: Number Pad 7", "Key: Number Pad 8", "Key: Number Pad 9", "Key: Number Pad +"},
    {"Key: Caps Lock", "Key: A", "Key: S", "Key: D", "Key: F", "Key: G", "Key: H", "Key: J", "Key: K", "Key: L", "Key: ;", "Key: '", "Key: #", "Key: Enter", nullptr, nullptr, nullptr, "Key: Number Pad 4", "Key: Number Pad 5", "Key: Number Pad 6", nullptr},
    {"Key: Left Shift", "Key: \\ (ISO)", "Key: Z", "Key: X", "Key: C", "Key: V", "Key: B", "Key: N", "Key: M", "Key: ,", "Key: .", "Key: /", nullptr, "Key: Right Shift", nullptr, "Key: Up Arrow", nullptr, "Key: Number Pad 1", "Key: Number Pad 2", "Key: Number Pad 3", "Key: Number Pad Enter"},
    {"Key: Left Control", "Key: Left Windows", "Key: Left Alt", nullptr, nullptr, nullptr, "Key: Space", nullptr, nullptr, nullptr, "Key: Right Alt", "Key: Right Windows", "Key: Right Fn", "Key: Right Control", "Key: Left Arrow", "Key: Down Arrow", "Key: Right Arrow", nullptr, "Key: Number Pad 0", "Key: Number Pad .", nullptr},
};

const std::vector<std::vector<const char*>> EIGHTY = {
    {"Key: Escape", "Key: F1", "Key: F2", "Key: F3", "Key: F4", "Key: F5", "Key: F6", "Key: F7", "Key: F8", nullptr, "Key: F9", "Key: F10", "Key: F11", "Key: F12", "Key: Mode", "Key: Print Screen", "Key: Pause/Break"},
    {"Key: `", "Key: 1", "Key: 2", "Key: 3", "Key: 4", "Key: 5", "Key: 6", "Key: 7", "Key: 8", "Key: 9", "Key: 0", "Key: -", "Key: +", "Key: JIS Specific TODO", "Key: Backspace", "Key: Insert", "Key: Home"},
    {"Key: Tab", "Key: Q", "Key: W", "Key: E", "Key: R", "Key: T", "Key: Y", "Key: U", "Key: I", "Key: O", "Key: P", "Key: [", "Key: ]", nullptr, "Key: \\", "Key: Delete", "Key: End"},
    {"Key: Caps Lock", "Key: A", "Key: S", "Key: D", "Key: F", "Key: G", "Key: H", "Key: J", "Key: K", "Key: L", "Key: ;", "Key: '", "Key: #", nullptr, "Key: Enter", nullptr, nullptr},
    {"Key: Left Shift", "Key: \\ (ISO)", "Key: Z", "Key: X", "Key: C", "Key: V", "Key: B", "Key: N", "Key: M", "Key: ,", "Key: .", "Key: /", nullptr, "Key: JIS Specific TODO", "Key: Right Shift", "Key: Up Arrow", nullptr},
    {"Key: Left Control", "Key: Left Windows", "Key: Left Alt", "Key: JIS Specific TODO", "Spacebar LED 1", "Spacebar LED 2", "Key: Space", "Spacebar LED 3", "Spacebar LED 4", "Key: JIS Specific TODO", "Key: Right Alt", "Key: Right Windows", "Key: Right Fn", nullptr, "Key: Left Arrow", "Key: Down Arrow", "Key: Right Arrow"},
};

const std::vector<std::vector<const char*>> SIXTY = {
    {"Key: Escape", "Key: 1", "Key: 2", "Key: 3", "Key: 4", "Key: 5", "Key: 6", "Key: 7", "Key: 8", "Key: 9", "Key: 0", "Key: -", "Key: +", "Key: Backspace"},
    {"Key: Tab", "Key: Q", "Key: W", "Key: E", "Key: R", "Key: T", "Key: Y", "Key: U", "Key: I", "Key: O", "Key: P", "Key: [", "Key: ]", "Key: \\"},
    {"Key: Caps Lock", "Key: A", "Key: S", "Key: D", "Key: F", "Key: G", "Key: H", "Key: J", "Key: K", "Key: L", "Key: ;", "Key: '", "Key: #", "Key: Enter"},
    {"Key: Left Shift", "Key: \\ (ISO)", "Key: Z", "Key: X", "Key: C", "Key: V", "Key: B", "Key: N", "Key: M", "Key: ,", "Key: .", "Key: /", nullptr, "Key: Right Shift"},
    {"Key: Left Control", "Key: Left Windows", "Key: Left Alt", nullptr, "Spacebar LED 1", "Spacebar LED 2", "Key: Space", "Spacebar LED 3", "Spacebar LED 4", nullptr, "Key: Right Alt", "Key: Menu", "Key: Right Control", "Key: Right Fn"},
};

const std::vector<std::vector<const char*>> KEYPAD = {
    {"Lightbar 14", nullptr, "Lightbar 13", nullptr, "Lightbar 12", nullptr, "Lightbar 11"},
    {"Lighbar 1", nullptr, nullptr, nullptr, nullptr, nullptr, "Lightbar 10"},
    {"Lightbar 2", "Keypad 1", nullptr, "Keypad 2", nullptr, "Keypad 3", "Lightbar 9"},
    {"Lightbar 3", nullptr, nullptr, nullptr, nullptr, nullptr, "Lightbar 8"},
    {nullptr, "Lightbar 4", "Lightbar 5", nullptr, "Lightbar 6", "Lightbar 7", nullptr},
};

// Builds the keyboard's adapter on a fresh fake node, with the detection
// traffic cleared.
std::unique_ptr<RGBController> Build(uint16_t vid, uint16_t pid, uint16_t usage_page,
                                     const std::string& name = "Wooting Two")
{
    std::unique_ptr<RGBController> dev = DetectOnFake(DetectWootingKeyboard, Keyboard(vid, pid, usage_page), name);
    FakeHid::ClearReports();
    return dev;
}

// Sends one frame with every LED `color` except `others` by name.
std::vector<std::vector<uint8_t>> Frame(RGBController& dev, rgb_color color,
                                        const std::vector<std::pair<std::string, rgb_color>>& others = {})
{
    dev.SetAllColors(color);
    for(const auto& [key, c] : others)
    {
        for(std::size_t i = 0; i < dev.leds.size(); i++)
        {
            if(dev.leds[i].name == key)
            {
                dev.colors[i] = c;
            }
        }
    }
    FakeHid::ClearReports();
    dev.UpdateLEDs();
    EXPECT_TRUE(WaitForDeviceIdle(dev));
    return OutputReports(PATH);
}

std::string Cell(const std::vector<uint8_t>& report, std::size_t cell)
{
    return Hex(&report[4 + 2 * cell], 2);
}

const led* LEDNamed(const RGBController& dev, const std::string& name)
{
    auto it = std::find_if(dev.leds.begin(), dev.leds.end(), [&](const led& l) { return l.name == name; });
    return it == dev.leds.end() ? nullptr : &*it;
}

class WootingTest : public ::testing::Test
{
protected:
    void TearDown() override { FakeHid::Reset(); }

    FakeClock clock;
};

class WootingDetectionTest : public HIDFamilyDetectionTest<&DetectWootingKeyboard>
{
protected:
    FakeClock clock;
};
}

TEST_F(WootingDetectionTest, RowsAndOneKeyboardPerNode)
{
    const HIDRegistration rows[] = {
        {"Wooting 60HE (ARM)", VID, 0x1312}, {"Wooting 60HE (ARM)", VID, 0x1311}, {"Wooting 60HE (ARM)", VID, 0x1310},
        {"Wooting 60HE", VID, 0x1302}, {"Wooting 60HE", VID, 0x1301}, {"Wooting 60HE", VID, 0x1300},
        {"Wooting 60HE+", VID, 0x1322}, {"Wooting 60HE+", VID, 0x1321}, {"Wooting 60HE+", VID, 0x1320},
        {"Wooting 60HEv2", VID, 0x1342}, {"Wooting 60HEv2", VID, 0x1341}, {"Wooting 60HEv2", VID, 0x1340},
        {"Wooting 80HE", VID, 0x1402}, {"Wooting 80HE", VID, 0x1401}, {"Wooting 80HE", VID, 0x1400},
        {"Wooting One", VID, 0x1102}, {"Wooting One", VID, 0x1101}, {"Wooting One", VID, 0x1100},
        {"Wooting Two HE (ARM)", VID, 0x1232}, {"Wooting Two HE (ARM)", VID, 0x1231},
        {"Wooting Two HE (ARM)", VID, 0x1230},
        {"Wooting Two HE", VID, 0x1222}, {"Wooting Two HE", VID, 0x1221}, {"Wooting Two HE", VID, 0x1220},
        {"Wooting Two Lekker Edition", VID, 0x1212}, {"Wooting Two Lekker Edition", VID, 0x1211},
        {"Wooting Two Lekker Edition", VID, 0x1210},
        {"Wooting Two", VID, 0x1202}, {"Wooting Two", VID, 0x1201}, {"Wooting Two", VID, 0x1200},
        {"Wooting UwU RGB", VID, 0x1512}, {"Wooting UwU RGB", VID, 0x1511}, {"Wooting UwU RGB", VID, 0x1510},
        {"Wooting One (Legacy)", OLD_VID, 0xFF01, -1, V2_PAGE},
        {"Wooting Two (Legacy)", OLD_VID, 0xFF02, -1, V2_PAGE},
    };
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));

    // Every node lists a keyboard collection and then its lighting
    // collection; some nodes list two lighting collections, one keyboard
    // all the same.
    std::vector<std::string> expected;
    for(std::size_t i = 0; i < std::size(rows); i++)
    {
        const HIDRegistration& r = rows[i];
        FakeHid::VirtualDevice v{"/dev/hidraw" + std::to_string(100 + i), static_cast<uint16_t>(r.vid),
                                 static_cast<uint16_t>(r.pid)};
        v.interface_number = 0;
        v.usage_page       = 0x0001;
        FakeHid::AddDevice(v);
        v.usage_page = r.vid == OLD_VID || i % 2 ? V2_PAGE : V3_PAGE;
        FakeHid::AddDevice(v);
        if(i % 3 == 0)
        {
            v.usage_page = v.usage_page == V2_PAGE ? V3_PAGE : V2_PAGE;
            FakeHid::AddDevice(v);
        }
        expected.push_back(std::string(r.name) + " zone");
    }
    // A node of another vendor's keyboard matches no row.
    FakeHid::AddDevice({"/dev/hidraw99", 0x1234, 0x1200, L"", L"", L"", 0, V2_PAGE});

    RunPass();
    std::vector<std::string> names = ControllerNames();
    std::sort(names.begin(), names.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
}

TEST_F(WootingTest, ProtocolAndLayoutPerInterface)
{
    struct Case
    {
        const char*  what;
        uint16_t     vid, pid, usage_page;
        std::size_t  leds;                    // 0: no device
        uint32_t     height, width;
        std::vector<std::string> frame;       // output reports, as sizes
    } cases[] = {
        {"Two on page 0x1337: V2, full size", VID, 0x1200, V2_PAGE, 110, 6, 21, {"/257"}},
        {"Two Lekker on page 0xFF55: V3, full size", VID, 0x1211, V3_PAGE, 110, 6, 21, {"/2046"}},
        {"One (legacy): V1, tenkeyless", OLD_VID, 0xFF01, V2_PAGE, 89, 6, 17, {"/129", "/129", "/129", "/129", "/129"}},
        {"Two (legacy): V1, full size", OLD_VID, 0xFF02, V2_PAGE, 110, 6, 21, {"/129", "/129", "/129", "/129", "/129"}},
        {"One: tenkeyless", VID, 0x1102, V3_PAGE, 89, 6, 17, {"/2046"}},
        {"60HEv2: 60 %", VID, 0x1341, V3_PAGE, 67, 5, 14, {"/2046"}},
        {"60HE (ARM): 60 %", VID, 0x1312, V2_PAGE, 67, 5, 14, {"/257"}},
        {"80HE: 80 %", VID, 0x1400, V3_PAGE, 94, 6, 17, {"/2046"}},
        {"UwU RGB: keypad", VID, 0x1510, V3_PAGE, 17, 5, 7, {"/2046"}},
        {"Two HE (ARM): full size", VID, 0x1232, V3_PAGE, 110, 6, 21, {"/2046"}},
        {"keyboard collection", VID, 0x1200, 0x0001, 0, 0, 0, {}},
        {"vendor page 0xFF00", VID, 0x1200, 0xFF00, 0, 0, 0, {}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<RGBController> dev = DetectOnFake(DetectWootingKeyboard, Keyboard(c.vid, c.pid, c.usage_page),
                                                          "Wooting Two");
        if(c.leds == 0)
        {
            EXPECT_EQ(dev, nullptr);
            EXPECT_EQ(FakeHid::OpenHandles(PATH), 0);
            continue;
        }
        ASSERT_NE(dev, nullptr);
        EXPECT_EQ(HidTraffic(PATH), std::vector<std::string>{INIT});
        EXPECT_EQ(dev->leds.size(), c.leds);
        ASSERT_EQ(dev->zones.size(), 1u);
        EXPECT_EQ(dev->zones[0].leds_count, c.leds);
        EXPECT_EQ(dev->zones[0].matrix_map.height, c.height);
        EXPECT_EQ(dev->zones[0].matrix_map.width, c.width);
        std::vector<std::string> sizes;
        for(const std::vector<uint8_t>& report : Frame(*dev, 0))
        {
            sizes.push_back("/" + std::to_string(report.size()));
        }
        EXPECT_EQ(sizes, c.frame);
        for(const led& l : dev->leds)
        {
            EXPECT_LT(l.value, 126u) << l.name;
        }
    }

    // A node that cannot be opened gives nothing and sends nothing.
    EXPECT_EQ(DetectOnFake(DetectWootingKeyboard, Keyboard(VID, 0x1200, V2_PAGE), "Wooting Two", true), nullptr);
    EXPECT_TRUE(HidTraffic(PATH).empty());
}

TEST_F(WootingTest, IdentityInitialisationAndLayouts)
{
    LogRecorder log;
    std::unique_ptr<RGBController> two = DetectOnFake(DetectWootingKeyboard, Keyboard(VID, 0x1200, V2_PAGE), "Wooting Two");
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(HidTraffic(PATH), std::vector<std::string>{INIT});
    EXPECT_EQ(clock.Sleeps(), std::vector<Clock::duration>{std::chrono::milliseconds(50)});
    EXPECT_TRUE(log.Has(LL_DEBUG, "[Wooting] Send feature returned - 0008 expected 0008"));
    EXPECT_TRUE(log.Has(LL_INFO, "[Wooting] Detected Wooting device type 1 for device at path /dev/hidraw30"));

    EXPECT_EQ(two->GetName(), "Wooting Two zone");
    EXPECT_EQ(two->zones[0].name, "Wooting Two zone");
    EXPECT_EQ(two->GetVendor(), "Wooting");
    EXPECT_EQ(two->GetDescription(), "Wooting keyboard");
    EXPECT_EQ(two->GetSerial(), "WOOT-001");
    EXPECT_EQ(two->GetLocation(), "HID: /dev/hidraw30");
    EXPECT_EQ(two->GetDeviceType(), DEVICE_TYPE_KEYBOARD);
    ASSERT_EQ(two->modes.size(), 1u);
    EXPECT_EQ(two->modes[0].name, "Direct");
    EXPECT_EQ(two->modes[0].value, 0xFFFF);
    EXPECT_EQ(two->modes[0].flags, 0x20u);
    EXPECT_EQ(two->modes[0].color_mode, MODE_COLORS_PER_LED);
    const matrix_map& map = two->zones[0].matrix_map;
    EXPECT_EQ(map.map[1], NO_KEY);
    EXPECT_EQ(map.map[0], 0u);
    EXPECT_EQ(map.map[2], 1u);
    EXPECT_EQ(two->leds[map.map[5 * 21 + 18]].name, "Key: Number Pad 0");
    EXPECT_EQ(two->leds[map.map[5 * 21 + 18]].value, 5u * 21 + 18);
    two.reset();

    struct Key
    {
        uint16_t    pid;
        std::string name;
        uint32_t    value;
    } keys[] = {
        {0x1102, "Key: Custom1", 16},       // tenkeyless: no Scroll Lock
        {0x1102, "Key: Pause/Break", 15},
        {0x1200, "Key: Scroll Lock", 16},
        {0x1200, "Key: Custom1", 17},
        {0x1341, "Key: Escape", 21},        // 60 %: one row down on the frame
        {0x1341, "Key: Right Fn", 118},
        {0x1341, "Key: Menu", 116},
        {0x1400, "Key: Pause/Break", 16},
        {0x1400, "Spacebar LED 4", 5 * 21 + 8},
        {0x1510, "Lighbar 1", 21},
        {0x1510, "Lightbar 7", 4 * 21 + 5},
    };
    for(const Key& k : keys)
    {
        SCOPED_TRACE(k.name);
        std::unique_ptr<RGBController> dev = Build(VID, k.pid, V3_PAGE);
        ASSERT_NE(dev, nullptr);
        const led* l = LEDNamed(*dev, k.name);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->value, k.value);
    }
    std::unique_ptr<RGBController> tkl = Build(VID, 0x1102, V3_PAGE);
    EXPECT_EQ(LEDNamed(*tkl, "Key: Scroll Lock"), nullptr);
    std::unique_ptr<RGBController> sixty = Build(VID, 0x1341, V3_PAGE);
    EXPECT_EQ(sixty->leds.front().name, "Key: Escape");
    EXPECT_EQ(sixty->leds.back().name, "Key: Right Fn");
    std::unique_ptr<RGBController> pad = Build(VID, 0x1511, V3_PAGE);
    EXPECT_EQ(pad->leds[pad->zones[0].matrix_map.map[7]].name, "Lighbar 1");
}

TEST_F(WootingTest, EveryLayoutWhole)
{
    // Tenkeyless: the first 17 columns of the full-size grid, Custom1 where Scroll Lock was.
    std::vector<std::vector<const char*>> tkl;
    for(const std::vector<const char*>& row : FULL_SIZE)
    {
        tkl.emplace_back(row.begin(), row.begin() + 17);
    }
    tkl[0][16] = "Key: Custom1";
    const struct
    {
        const char*                                  what;
        uint16_t                                     pid;
        const std::vector<std::vector<const char*>>& grid;
        uint32_t                                     row_offset;    // on the 6 x 21 colour frame
    } cases[] = {
        {"full size", 0x1200, FULL_SIZE, 0}, {"tenkeyless", 0x1102, tkl, 0}, {"80 %", 0x1400, EIGHTY, 0},
        {"60 %", 0x1341, SIXTY, 1},          {"keypad", 0x1510, KEYPAD, 0},
    };
    for(const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<RGBController> dev = Build(VID, c.pid, V3_PAGE);
        ASSERT_NE(dev, nullptr);
        std::vector<std::pair<std::string, uint32_t>> keys;
        std::vector<uint32_t>                         matrix;
        for(uint32_t row = 0; row < c.grid.size(); row++)
        {
            for(uint32_t column = 0; column < c.grid[row].size(); column++)
            {
                const char* name = c.grid[row][column];
                matrix.push_back(name ? static_cast<uint32_t>(keys.size()) : NO_KEY);
                if(name)
                {
                    keys.emplace_back(name, (row + c.row_offset) * 21 + column);
                }
            }
        }
        std::vector<std::pair<std::string, uint32_t>> leds;
        for(const led& l : dev->leds)
        {
            leds.emplace_back(l.name, l.value);
        }
        EXPECT_EQ(leds, keys);
        const matrix_map& map = dev->zones.at(0).matrix_map;
        EXPECT_EQ(map.height, c.grid.size());
        EXPECT_EQ(map.width, c.grid[0].size());
        EXPECT_EQ(map.map, matrix);
    }
}

TEST_F(WootingTest, RGB565Frames)
{
    const rgb_color WHITE = ToRGBColor(255, 255, 255);
    const rgb_color RED   = ToRGBColor(255, 0, 0);
    struct Case
    {
        const char* what;
        uint16_t    usage_page;
        std::string header;
        std::size_t size;
    } cases[] = {
        {"V2", V2_PAGE, "00 d0 da 0b", 257},
        {"V3", V3_PAGE, "04 d1 da 0b", 2046},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        LogRecorder log;
        std::unique_ptr<RGBController> dev = Build(VID, 0x1200, c.usage_page);
        ASSERT_NE(dev, nullptr);
        std::vector<std::vector<uint8_t>> reports = Frame(*dev, RED, {{"Key: F1", WHITE}, {"Key: Mode", ToRGBColor(8, 4, 16)}});
        ASSERT_EQ(reports.size(), 1u);
        const std::vector<uint8_t>& r = reports[0];
        ASSERT_EQ(r.size(), c.size);
        EXPECT_EQ(Hex(r.data(), 4), c.header);
        EXPECT_EQ(Cell(r, 0), "00 f8");      // Escape, red
        EXPECT_EQ(Cell(r, 1), "00 00");      // no key there
        EXPECT_EQ(Cell(r, 2), "ff ff");      // F1, white
        EXPECT_EQ(Cell(r, 20), "22 08");     // (1 << 11) | (1 << 5) | 2
        EXPECT_EQ(Cell(r, 125), "00 00");
        EXPECT_TRUE(std::all_of(r.begin() + 4 + 2 * 126, r.end(), [](uint8_t b) { return b == 0; }));
        EXPECT_TRUE(log.Has(LL_DEBUG, "[WootingTWO] Send buffer returned - " +
                                          std::string(c.size == 257 ? "0257 expected 0257" : "2046 expected 2046")));
    }
}

TEST_F(WootingTest, RGB565CellLimits)
{
    std::vector<rgb_color> frame(1100, ToRGBColor(255, 255, 255));
    struct Case
    {
        const char* what;
        bool        v3;
        std::size_t count;
        std::size_t white_cells;
    } cases[] = {
        {"V2 at its limit", false, 126, 126},
        {"V2 cut to 126", false, 127, 126},
        {"V2 with fewer cells", false, 3, 3},
        {"V3 at its limit", true, 1021, 1021},
        {"V3 cut to 1021", true, 1100, 1021},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FakeHid::Reset();
        FakeHid::AddDevice(Keyboard(VID, 0x1200, c.v3 ? V3_PAGE : V2_PAGE));
        std::unique_ptr<WootingKeyboardController> controller;
        if(c.v3)
        {
            controller = std::make_unique<WootingV3KeyboardController>(hid_open_path(PATH), PATH, 1, "Wooting Two");
        }
        else
        {
            controller = std::make_unique<WootingV2KeyboardController>(hid_open_path(PATH), PATH, 1, "Wooting Two");
        }
        FakeHid::ClearReports();
        controller->SendDirect(frame.data(), c.count);
        std::vector<std::vector<uint8_t>> reports = OutputReports(PATH);
        ASSERT_EQ(reports.size(), 1u);
        const std::vector<uint8_t>& r = reports[0];
        std::size_t white = 0;
        for(std::size_t i = 4; i + 1 < r.size(); i += 2)
        {
            white += r[i] == 0xFF && r[i + 1] == 0xFF;
        }
        EXPECT_EQ(white, c.white_cells);
        EXPECT_EQ(r[4 + 2 * c.white_cells - 1], 0xFF);
        EXPECT_EQ(r.back(), c.v3 && c.white_cells == 1021 ? 0xFF : 0x00);
        controller.reset();
        EXPECT_EQ(FakeHid::OpenHandles(PATH), 0);
    }
}

TEST_F(WootingTest, V1PartsAndChecksums)
{
    struct Case
    {
        const char*              what;
        std::vector<std::pair<std::string, rgb_color>> keys;    // on black
        // Report index, byte and value that must differ from zero.
        std::vector<std::tuple<std::size_t, std::size_t, uint8_t>> bytes;
    } cases[] = {
        {"all black", {}, {}},
        // Channel 116, part 4 at position 58.
        {"Key: Mode", {{"Key: Mode", ToRGBColor(0x11, 0x22, 0x33)}}, {{4, 64, 0x11}, {4, 80, 0x22}, {4, 96, 0x33}}},
        // Channel 95, part 3 at position 61.
        {"Key: -", {{"Key: -", ToRGBColor(0x44, 0x55, 0x66)}}, {{3, 67, 0x44}, {3, 83, 0x55}, {3, 99, 0x66}}},
        // Channel 0, part 0 at position 0; channel 25 (Key: 5), part 1 at position 1.
        {"Escape and 5", {{"Key: Escape", ToRGBColor(1, 2, 3)}, {"Key: 5", ToRGBColor(4, 5, 6)}},
         {{0, 6, 1}, {0, 22, 2}, {0, 38, 3}, {1, 7, 4}, {1, 23, 5}, {1, 39, 6}}},
    };
    const std::string part_codes[] = {"00 00", "00 60", "01 00", "01 60", "02 00"};
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<RGBController> dev = Build(OLD_VID, 0xFF02, V2_PAGE, "Wooting Two (Legacy)");
        ASSERT_NE(dev, nullptr);
        std::vector<std::vector<uint8_t>> reports = Frame(*dev, 0, c.keys);
        ASSERT_EQ(reports.size(), 5u);
        for(std::size_t part = 0; part < 5; part++)
        {
            std::vector<uint8_t> expected(129, 0x00);
            std::vector<uint8_t> head = Bytes("00 d0 da 0b " + part_codes[part]);
            std::copy(head.begin(), head.end(), expected.begin());
            for(const auto& [report, at, value] : c.bytes)
            {
                if(report == part)
                {
                    expected[at] = value;
                }
            }
            uint16_t crc  = Crc16(std::span<const uint8_t>(expected.data(), 127), 0x0000);
            expected[127] = static_cast<uint8_t>(crc & 0xFF);
            expected[128] = static_cast<uint8_t>(crc >> 8);
            EXPECT_EQ(Hex(reports[part]), Hex(expected)) << "part " << part;
        }
    }

    // The all-black part 0 report closes with a known CRC-16/XMODEM, low byte first.
    std::unique_ptr<RGBController> dev = Build(OLD_VID, 0xFF01, V2_PAGE, "Wooting One (Legacy)");
    std::vector<std::vector<uint8_t>> black = Frame(*dev, 0);
    ASSERT_EQ(black.size(), 5u);
    EXPECT_EQ(Hex(&black[0][127], 2), "a5 c4");
    EXPECT_EQ(Hex(&black[4][127], 2), "eb 9f");
    dev.reset();

    // Part codes stop at 4.
    FakeHid::Reset();
    FakeHid::AddDevice(Keyboard(OLD_VID, 0xFF02, V2_PAGE));
    WootingV1KeyboardController v1(hid_open_path(PATH), PATH, WOOTING_TYPE_FULL_SIZE, "Wooting Two (Legacy)");
    FakeHid::ClearReports();
    const uint8_t part[96] = {};
    EXPECT_FALSE(v1.SendColorPart(5, part));
    EXPECT_TRUE(v1.SendColorPart(4, part));
    EXPECT_EQ(HidTraffic(PATH), std::vector<std::string>{"output 00 d0 da 0b 02 00" + RepeatBytes(121, "00") + " eb 9f /129"});
}

TEST_F(WootingTest, EveryLEDHookSendsTheWholeFrame)
{
    const std::string BLACK_FRAME = "output 00 d0 da 0b /257";
    const TrafficCase cases[] = {
        {"detection", nullptr, {INIT}},
        {"LEDs", [](RGBController& d) { d.UpdateLEDs(); }, {BLACK_FRAME}},
        {"one zone", [](RGBController& d) { d.UpdateZoneLEDs(0); }, {BLACK_FRAME}},
        {"one LED", [](RGBController& d) { d.UpdateSingleLED(3); }, {BLACK_FRAME}},
        {"one LED of Escape's colour", [](RGBController& d) {
             d.SetColor(0, ToRGBColor(255, 255, 255));
             d.UpdateSingleLED(0);
         },
         {"output 00 d0 da 0b ff ff /257"}},
        {"the mode alone sends nothing", [](RGBController& d) { d.UpdateMode(); }, {}},
    };
    ExpectTrafficTable(DetectWootingKeyboard, Keyboard(VID, 0x1200, V2_PAGE), "Wooting Two", cases);
}
