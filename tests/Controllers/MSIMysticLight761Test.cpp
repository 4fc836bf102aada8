#include "DeviceIdle.h"
#include "FakeClock.h"
#include "HidTraffic.h"
#include "MSIMysticLightTestSupport.h"

#include "Controllers/MSIMotherboardController/MSIMotherboard761Controller/RGBController_MSIMotherboard761.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace MSITest;
using C761 = MSIMotherboard761Controller;

namespace
{
const char* PATH    = "/dev/hidraw5";
const char* EDGE_TI = "MSI MPG X870E EDGE TI WIFI (MS-7E59)";
const char* TOMA    = "MSI MAG X870 TOMAHAWK WIFI (MS-7E51)";

class MSI761Test : public ::testing::Test
{
protected:
    void SetUp() override { FakeHid::Reset(); }
    void TearDown() override { FakeHid::Reset(); }

    std::unique_ptr<C761> Make(const std::string& name)
    {
        FakeHid::Reset();
        return std::make_unique<C761>(OpenBoard(PATH, 0x0DB0, 0x0076), PATH, name);
    }

    FakeClock clock;
};

std::string Record(const std::vector<uint8_t>& config, std::size_t k)
{
    return Hex(std::vector<uint8_t>(config.begin() + 1 + 16 * k, config.begin() + 17 + 16 * k));
}
}

TEST_F(MSI761Test, BoardNamesMatchExactly)
{
    EXPECT_NO_THROW(Make(TOMA));
    for(const char* name : {"MSI MAG X870 TOMAHAWK WIFI (ms-7e51)", "MSI MAG X870 TOMAHAWK WIFI  (MS-7E51)", "MSI "})
    {
        try
        {
            Make(name);
            ADD_FAILURE() << name;
        }
        catch(const std::runtime_error& e)
        {
            EXPECT_STREQ(e.what(), "No Config Found For Board");
        }
        EXPECT_EQ(FakeHid::OpenHandles(PATH), 0) << "the handle closes with the failed construction";
    }
}

TEST_F(MSI761Test, ConfigurationReportAndStartUpTraffic)
{
    const std::string argb  = "09 ff 00 00 00 ff 00 00 00 ff ff ff ff 03 15 78";
    const std::string other = "09 ff 00 00 00 ff 00 00 00 ff ff ff ff 03 95 1e";
    const std::string empty = "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 1e";
    struct Case
    {
        const char* name;
        std::string record4;
        unsigned    io_leds;
    };
    for(const Case& c : {Case{EDGE_TI, other, 10}, Case{TOMA, empty, 0}})
    {
        SCOPED_TRACE(c.name);
        auto                        ctl    = Make(c.name);
        const std::vector<uint8_t>& config = ctl->ConfigReport();
        ASSERT_EQ(config.size(), 290u);
        EXPECT_EQ(config[0], 0x50);
        for(std::size_t k = 0; k < 4; k++)
        {
            EXPECT_EQ(Record(config, k), argb) << k;
        }
        EXPECT_EQ(Record(config, 4), c.record4);
        for(std::size_t k = 5; k < 17; k++)
        {
            EXPECT_EQ(Record(config, k), empty) << k;
        }
        EXPECT_EQ(Record(config, 17), other);
        EXPECT_EQ(config[289], 0);
        EXPECT_EQ(ctl->GetZoneLedCount(3), c.io_leds);
        EXPECT_EQ(ctl->GetDeviceName(), "MSI MYSTIC LIGHT");
        EXPECT_EQ(ctl->GetFirmwareVersion(), "AP/LD  / ");

        std::vector<std::vector<uint8_t>> sent = FeatureReports(PATH);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0], config);
        EXPECT_FALSE(ctl->IsConfigChanged());
    }
}

TEST_F(MSI761Test, LedCountsGoToTheConfigurationOnlyWhenTheyChange)
{
    auto ctl = Make(TOMA);
    ctl->SetZoneLedCount(25, 60);
    EXPECT_EQ(ctl->ConfigReport()[16], 60);
    EXPECT_TRUE(ctl->IsConfigChanged());
    ctl->SendConfiguration();
    EXPECT_FALSE(ctl->IsConfigChanged());
    ctl->SetZoneLedCount(25, 60);
    EXPECT_FALSE(ctl->IsConfigChanged());
    ctl->SetZoneLedCount(3, 5);
    ctl->SetZoneLedCount(26, 9999);
    EXPECT_EQ(ctl->ConfigReport()[32], 240) << "a count beyond the channel is cut to 240";

    // A failed send keeps the change for the next try.
    LogCapture log;
    FakeHid::FailNext(PATH, FakeHid::Report::Feature);
    ctl->SendConfiguration();
    EXPECT_TRUE(ctl->IsConfigChanged());
    EXPECT_EQ(log.CountContaining("failed to send configuration"), 1u);
    ctl->SendConfiguration();
    EXPECT_FALSE(ctl->IsConfigChanged());
}

TEST_F(MSI761Test, ChannelReportsAndWhatAnUpdateSends)
{
    auto ctl = Make(TOMA);
    ctl->SetLedColor(26, 239, {0x11, 0x22, 0x33});
    ctl->SetLedColor(26, 240, {0x44, 0x55, 0x66});
    ctl->SetLedColor(3, 0, {0x44, 0x55, 0x66});
    FakeHid::ClearReports();
    ASSERT_TRUE(ctl->SendUpdate());
    std::vector<std::vector<uint8_t>> sent = FeatureReports(PATH);
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(Hex(std::vector<uint8_t>(sent[0].begin(), sent[0].begin() + 7)), "51 09 08 00 00 00 f0");    // JAF
    EXPECT_EQ(Hex(std::vector<uint8_t>(sent[1].begin(), sent[1].begin() + 7)), "51 09 04 00 00 00 f0");
    EXPECT_EQ(Hex(std::vector<uint8_t>(sent[3].begin(), sent[3].begin() + 7)), "51 09 04 02 00 00 f0");
    ASSERT_EQ(sent[2].size(), 727u);
    EXPECT_EQ(Hex(std::vector<uint8_t>(sent[2].begin(), sent[2].begin() + 7)), "51 09 04 01 00 00 f0");
    EXPECT_EQ(Hex(std::vector<uint8_t>(sent[2].begin() + 724, sent[2].end())), "11 22 33");

    FakeHid::ClearReports();
    ASSERT_TRUE(ctl->SendUpdate());
    EXPECT_EQ(FeatureReports(PATH).size(), 4u) << "without an IO Shield every header goes out every time";
}

TEST_F(MSI761Test, WithAnIoShieldOnlyChangedChannelsGoOutAndFailuresAreRetried)
{
    auto ctl = Make(EDGE_TI);
    ctl->SetLedColor(3, 10, {1, 2, 3});
    FakeHid::ClearReports();
    ASSERT_TRUE(ctl->SendUpdate());
    EXPECT_TRUE(FeatureReports(PATH).empty()) << "index 10 is past the ten IO Shield LEDs";

    ctl->SetLedColor(3, 9, {1, 2, 3});
    ctl->SetLedColor(24, 0, {4, 5, 6});
    FakeHid::FailNext(PATH, FakeHid::Report::Feature);
    EXPECT_FALSE(ctl->SendUpdate());
    EXPECT_EQ(HidTraffic(PATH).size(), 2u);

    FakeHid::ClearReports();
    ASSERT_TRUE(ctl->SendUpdate());
    std::vector<std::string> traffic = HidTraffic(PATH);
    ASSERT_EQ(traffic.size(), 1u) << "the failed JAF report goes out again, the IO Shield one does not";
    EXPECT_EQ(traffic[0], "feature 51 09 08 00 00 00 f0 04 05 06 /727");
}

TEST_F(MSI761Test, AdapterZonesAndResize)
{
    RGBController_MSIMotherboard761 adapter(Make(EDGE_TI));
    ASSERT_EQ(adapter.zones.size(), 5u);
    std::vector<std::string> names;
    for(const zone& z : adapter.zones)
    {
        names.push_back(z.name + "/" + std::to_string(z.leds_min) + "-" + std::to_string(z.leds_max) + "/" +
                        std::to_string(z.leds_count));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"JAF/0-240/0", "JARGB 1/0-240/0", "JARGB 2/0-240/0", "JARGB 3/0-240/0",
                                               "IO Shield/10-10/10"}));
    ASSERT_EQ(adapter.leds.size(), 10u);
    EXPECT_EQ(adapter.leds[0].name, "IO Shield, LED 1");
    EXPECT_EQ(adapter.leds[9].name, "IO Shield, LED 10");
    EXPECT_EQ(adapter.leds[9].value, 3u);
    EXPECT_EQ(adapter.modes.size(), 1u);
    EXPECT_EQ(adapter.description, "MSI Mystic Light Device (761-byte)");

    FakeHid::ClearReports();
    adapter.ResizeZone(2, 60);
    std::vector<std::vector<uint8_t>> sent = FeatureReports(PATH);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].size(), 290u);
    EXPECT_EQ(sent[0][32], 60) << "JARGB 2 is the second configuration record";
    EXPECT_EQ(adapter.leds.size(), 70u);
    EXPECT_EQ(adapter.leds[0].name, "JARGB 2, LED 1");
    EXPECT_EQ(adapter.leds[0].value, 26u);

    adapter.SetAllColors(ToRGBColor(0x10, 0x20, 0x30));
    FakeHid::ClearReports();
    adapter.UpdateSingleLED(69);
    std::vector<std::string> traffic = HidTraffic(PATH);
    ASSERT_EQ(traffic.size(), 1u);
    EXPECT_EQ(traffic[0], "feature 51 09 06 00 00 00 0a 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
                          "00 00 00 00 10 20 30 /727");
}
