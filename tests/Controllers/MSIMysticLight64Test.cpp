#include "DeviceIdle.h"
#include "FakeClock.h"
#include "HidTraffic.h"
#include "MSIMysticLightTestSupport.h"
#include "ModeRows.h"

#include "Controllers/MSIMysticLightController/RGBController_MSIMysticLight64.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace MSITest;

namespace
{
const char* PATH = "/dev/hidraw6";

class MSI64Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FakeHid::Reset();
        adapter = std::make_unique<RGBController_MSIMysticLight64>(std::make_unique<MSIMysticLight64Controller>(
            OpenBoard(PATH, 0x1462, 0x1563, L"", 0x00FF, 0x01), PATH));
    }
    void TearDown() override
    {
        adapter.reset();
        FakeHid::Reset();
    }

    std::vector<std::string> Apply(int mode_idx, std::vector<rgb_color> colors = {})
    {
        FakeHid::ClearReports();
        if(!colors.empty())
        {
            adapter->modes[mode_idx].colors = colors;
        }
        adapter->SetActiveMode(mode_idx);    // asks for the mode update itself
        EXPECT_TRUE(WaitForDeviceIdle(*adapter));
        return HidTraffic(PATH);
    }

    FakeClock                                       clock;
    std::unique_ptr<RGBController_MSIMysticLight64> adapter;
};
}

TEST_F(MSI64Test, DeviceModesAndZone)
{
    EXPECT_EQ(adapter->GetName(), "MSI MYSTIC LIGHT");
    EXPECT_EQ(adapter->type, DEVICE_TYPE_KEYBOARD);
    EXPECT_EQ(adapter->description, "MSI Mystic Light Device (64-byte)");
    ASSERT_EQ(adapter->zones.size(), 1u);
    EXPECT_EQ(adapter->zones[0].name, "MSI Zone");
    EXPECT_EQ(adapter->leds[0].name, "MSI LED");
    EXPECT_EQ(adapter->active_mode, 0);
    constexpr uint32_t SPECIFIC = MODE_COLORS_MODE_SPECIFIC;
    const ModeRow      modes[] = {
        {"Off", 0, 0x00, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Static", 1, 0x50, 1, 1, 7, SPECIFIC, 0, 0, 0, 0},
        {"Breathing", 2, 0x51, 1, 7, 7, SPECIFIC, 0, 0, 2, 0},
        {"Flashing", 3, 0x51, 1, 7, 7, SPECIFIC, 0, 0, 2, 0},
        {"Double Flashing", 4, 0x51, 1, 7, 7, SPECIFIC, 0, 0, 2, 0},
        {"Spectrum Cycle", 5, 0x51, 1, 7, 7, SPECIFIC, 0, 0, 2, 0},
        {"Smooth Spectrum Cycle", 6, 0x51, 1, 7, 7, SPECIFIC, 0, 0, 2, 0},
    };
    ExpectModeRows(WithBlackColours(adapter->modes), modes);
    const BrightnessRow brightness[] = {{0, 0, 0},   {1, 10, 10}, {1, 10, 10}, {1, 10, 10},
                                        {1, 10, 10}, {1, 10, 10}, {1, 10, 10}};
    ExpectModeBrightness(adapter->modes, brightness);
    const std::vector<rgb_color> palette = {ToRGBColor(255, 0, 0),   ToRGBColor(255, 80, 0), ToRGBColor(255, 255, 0),
                                            ToRGBColor(0, 255, 0),   ToRGBColor(0, 0, 255),  ToRGBColor(150, 0, 255),
                                            ToRGBColor(255, 0, 255)};
    EXPECT_EQ(ModeColours(adapter->modes), (std::vector<std::vector<rgb_color>>{{}, palette, palette, palette, palette,
                                                                                 palette, palette}));
}

TEST_F(MSI64Test, ModeReports)
{
    const std::string rainbow = "ff 00 00 ff 50 00 ff ff 00 00 ff 00 00 00 ff 96 00 ff ff 00 ff";
    struct Case
    {
        int                    mode_idx;
        std::vector<rgb_color> colors;
        std::string            report;
    };
    std::vector<rgb_color> eight(8, ToRGBColor(1, 2, 3));
    eight[7]           = ToRGBColor(9, 9, 9);
    const Case cases[] = {
        {0, {}, "feature 02 /64"},
        {2, {}, "feature 02 00 02 00 0a 07 " + rainbow + " /64"},
        {4, eight, "feature 02 00 04 00 0a 07 01 02 03 01 02 03 01 02 03 01 02 03 01 02 03 01 02 03 01 02 03 /64"},
        {1, {ToRGBColor(0x10, 0x20, 0x30)}, "feature 02 00 01 00 0a 01 10 20 30 /64"},
    };
    for(const Case& c : cases)
    {
        EXPECT_EQ(Apply(c.mode_idx, c.colors), std::vector<std::string>{c.report}) << c.mode_idx;
    }
}
