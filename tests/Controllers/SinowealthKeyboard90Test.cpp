#include "DeviceIdle.h"
#include "FakeClock.h"
#include "FakeHidapi.h"
#include "HidTraffic.h"
#include "IdentityRow.h"
#include "LogRecorder.h"
#include "ModeRows.h"

#include "Controllers/SinowealthController/SinowealthKeyboard90Controller/RGBController_SinowealthKeyboard90.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
const char* PATH = "/dev/hidraw51";

const std::string MODE_START = "feature 0a 03 01 /8";
const std::string KEYS_END   = "feature 0a 0c 01 89 /8";

struct Keyboard90Test : ::testing::Test
{
    void SetUp() override
    {
        FakeHid::Reset();
        FakeHid::AddDevice({PATH, 0x258A, 0x0090, L"TH300"});
        dev = std::make_unique<RGBController_SinowealthKeyboard90>(
            new SinowealthKeyboard90Controller(hid_open_path(PATH), PATH, 0x0090, "Genesis Thor 300"));
        for(size_t i = 0; i < dev->colors.size(); i++)
        {
            dev->colors[i] = ToRGBColor(static_cast<uint8_t>(i), 0x10, 0x20);
        }
    }
    void TearDown() override
    {
        dev.reset();
        FakeHid::Reset();
    }

    std::vector<std::string> After(const std::function<void(RGBController&)>& act)
    {
        FakeHid::ClearReports();
        act(*dev);
        EXPECT_TRUE(WaitForDeviceIdle(*dev));
        return HidTraffic(PATH);
    }

    int Index(const std::string& name)
    {
        for(size_t i = 0; i < dev->modes.size(); i++)
        {
            if(dev->modes[i].name == name)
            {
                return static_cast<int>(i);
            }
        }
        ADD_FAILURE() << name;
        return 0;
    }

    FakeClock                                           clock;
    std::unique_ptr<RGBController_SinowealthKeyboard90> dev;
};
}

TEST_F(Keyboard90Test, IdentityModesAndKeys)
{
    ExpectIdentity(*dev, {"Genesis Thor 300", "Sinowealth", "Generic Sinowealth Keyboard", "", "TH300",
                          std::string("HID: ") + PATH, DEVICE_TYPE_KEYBOARD});
    ASSERT_EQ(dev->modes.size(), 21u);
    const uint32_t RANDOM = MODE_COLORS_RANDOM;
    const ModeRow rows[] = {
        {"Breathing", 1, 0x2D1, 1, 1, 1, RANDOM, 0, 0, 4, 2},
        {"CCW Rotation", 9, 0x211, 0, 0, 0, 0, 0, 0, 4, 2},
    };
    ExpectModeRows(std::vector<mode>(dev->modes.begin(), dev->modes.begin() + 2), rows);
    const mode& custom = dev->modes[19];
    EXPECT_EQ(custom.name, "Custom");
    EXPECT_EQ(custom.flags, 0x230u);
    EXPECT_EQ(custom.color_mode, MODE_COLORS_PER_LED);
    EXPECT_EQ(custom.brightness, 4u);
    EXPECT_EQ(custom.speed_max, 0u);
    const mode& off = dev->modes[20];
    EXPECT_EQ(off.name, "Off");
    EXPECT_EQ(off.value, 16);
    EXPECT_EQ(off.flags, 0x200u);
    EXPECT_EQ(off.brightness, 0u);
    EXPECT_EQ(dev->GetActiveMode(), 20);

    ASSERT_EQ(dev->zones.size(), 1u);
    const zone& z = dev->zones[0];
    EXPECT_EQ(z.name, "Keyboard");
    EXPECT_EQ(z.type, ZONE_TYPE_MATRIX);
    EXPECT_EQ(z.leds_count, 104u);
    ASSERT_EQ(z.matrix_map.height, 6u);
    ASSERT_EQ(z.matrix_map.width, 23u);
    // Each LED shows in exactly one cell.
    std::multiset<uint32_t> cells;
    for(uint32_t cell : z.matrix_map.map)
    {
        if(cell != 0xFFFFFFFF)
        {
            cells.insert(cell);
        }
    }
    ASSERT_EQ(cells.size(), 104u);
    for(uint32_t i = 0; i < 104; i++)
    {
        EXPECT_EQ(cells.count(i), 1u) << i;
    }
    EXPECT_EQ(z.matrix_map.map[5 * 23 + 22], 103u);    // Number Pad Enter, bottom right
}

TEST_F(Keyboard90Test, ModeReportsAndColourCodes)
{
    struct Case
    {
        const char*              what;
        const char*              mode;
        uint32_t                 color_mode;
        rgb_color                color;
        std::vector<std::string> traffic;
    } cases[] = {
        {"off: static at brightness 0", "Off", 0, 0, {MODE_START, "feature 0a 0a 10 00 00 07 /8"}},
        {"blue only", "Static", MODE_COLORS_MODE_SPECIFIC, 0xFF0000, {MODE_START, "feature 0a 0a 10 04 02 02 /8"}},
        {"red only", "Static", MODE_COLORS_MODE_SPECIFIC, 0x0000FF, {MODE_START, "feature 0a 0a 10 04 02 /8"}},
        {"grey: all three share a bit", "Static", MODE_COLORS_MODE_SPECIFIC, 0x808080,
         {MODE_START, "feature 0a 0a 10 04 02 06 /8"}},
        {"red and green share a bit", "Neon", MODE_COLORS_MODE_SPECIFIC, 0x00C0C0,
         {MODE_START, "feature 0a 0a 0d 04 02 03 /8"}},
        {"red and blue share a bit", "Neon", MODE_COLORS_MODE_SPECIFIC, 0x010001,
         {MODE_START, "feature 0a 0a 0d 04 02 04 /8"}},
        {"green and blue share a bit", "Neon", MODE_COLORS_MODE_SPECIFIC, 0x202000,
         {MODE_START, "feature 0a 0a 0d 04 02 05 /8"}},
        {"no two bytes share a bit: the first lit channel", "Static", MODE_COLORS_MODE_SPECIFIC, 0x804020,
         {MODE_START, "feature 0a 0a 10 04 02 /8"}},
        {"green alone", "Static", MODE_COLORS_MODE_SPECIFIC, 0x00FF00, {MODE_START, "feature 0a 0a 10 04 02 01 /8"}},
        {"black", "Static", MODE_COLORS_MODE_SPECIFIC, 0, {MODE_START, "feature 0a 0a 10 04 02 07 /8"}},
        {"random colours", "Static", MODE_COLORS_RANDOM, 0x0000FF, {MODE_START, "feature 0a 0a 10 04 02 07 /8"}},
        {"custom waits for the colours", "Custom", MODE_COLORS_PER_LED, 0, {}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(After([&](RGBController& d) {
                      int   index = Index(c.mode);
                      mode& m     = d.modes[index];
                      m.color_mode = c.color_mode;
                      if(!m.colors.empty())
                      {
                          m.colors[0] = c.color;
                      }
                      d.SetActiveMode(index);
                  }),
                  c.traffic);
    }
}

TEST_F(Keyboard90Test, ColourUploadIsOneReportPerKey)
{
    struct Case
    {
        const char*              what;
        const char*              mode;
        uint32_t                 brightness, speed;
        std::string              mode_line;
    } cases[] = {
        {"custom", "Custom", 4, 0, "feature 0a 0a 13 04 02 07 /8"},
        {"another mode: its brightness, speed 2 and code 7", "Neon", 3, 0, "feature 0a 0a 0d 03 02 07 /8"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        int index = Index(c.mode);
        dev->modes[index].brightness = c.brightness;
        dev->modes[index].speed      = c.speed;
        After([&](RGBController& d) { d.SetActiveMode(index); });
        std::vector<std::string> traffic = After([](RGBController& d) { d.UpdateLEDs(); });
        ASSERT_EQ(traffic.size(), 107u);
        EXPECT_EQ(traffic[0], MODE_START);
        EXPECT_EQ(traffic[1], c.mode_line);
        EXPECT_EQ(traffic[2], "feature 0a 0c 01 01 00 10 20 /8");      // Escape
        EXPECT_EQ(traffic[2 + 13], "feature 0a 0c 01 10 0d 10 20 /8"); // Print Screen
        EXPECT_EQ(traffic[2 + 103], "feature 0a 0c 01 72 67 10 20 /8"); // Number Pad Enter
        EXPECT_EQ(traffic[106], KEYS_END);
    }
}

TEST_F(Keyboard90Test, ZoneAndSingleKeyUpdatesSendTheWholeUpload)
{
    const std::function<void(RGBController&)> updates[] = {
        [](RGBController& d) { d.UpdateZoneLEDs(0); },
        [](RGBController& d) { d.UpdateSingleLED(103); },
    };
    for(const auto& update : updates)
    {
        std::vector<std::string> traffic = After(update);
        ASSERT_EQ(traffic.size(), 107u);
        EXPECT_EQ(traffic[2], "feature 0a 0c 01 01 00 10 20 /8");
        EXPECT_EQ(traffic.back(), KEYS_END);
    }
}

TEST_F(Keyboard90Test, AFailedReportIsDroppedWithoutALogLine)
{
    LogRecorder log;
    FakeHid::FailNext(PATH, FakeHid::Report::Feature, -1, 2);
    std::vector<std::string> traffic = After([](RGBController& d) { d.UpdateLEDs(); });
    EXPECT_EQ(traffic.size(), 107u);
    EXPECT_EQ(traffic.back(), KEYS_END);
    EXPECT_EQ(CountAtAnyLevel(log, "SinowealthKeyboard90"), 0u);
}
