#include "DeviceIdle.h"
#include "FakeClock.h"
#include "HidTraffic.h"
#include "MSIMysticLightTestSupport.h"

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
    ASSERT_EQ(adapter->modes.size(), 7u);
    EXPECT_EQ(adapter->active_mode, 0);
    const mode& stat = adapter->modes[1];
    EXPECT_EQ(stat.colors_max, 1u);
    EXPECT_EQ(stat.colors.size(), 7u);
    EXPECT_EQ(stat.brightness_min, 1u);
    EXPECT_EQ(adapter->modes[2].colors_max, 7u);
    EXPECT_EQ(adapter->modes[6].name, "Smooth Spectrum Cycle");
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
