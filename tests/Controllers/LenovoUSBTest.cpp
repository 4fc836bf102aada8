#include "FakeHidapi.h"
#include "HexBytes.h"
#include "HidTraffic.h"
#include "HidTrafficWaits.h"

#include "Controllers/LenovoControllers/LenovoUSBController/LenovoUSBController.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
const char* PATH = "/dev/hidraw3";

// `n` LED entries with ids from `first_id`, each coloured 33 22 11.
std::vector<LenovoLedColor> Entries(unsigned n, uint8_t first_id = 1)
{
    std::vector<LenovoLedColor> leds;
    for(unsigned i = 0; i < n; i++)
    {
        leds.push_back({static_cast<uint8_t>(first_id + i), ToRGBColor(0x33, 0x22, 0x11)});
    }
    return leds;
}

// "id 33 22 11" for each of `n` ids from `first_id`.
std::string EntryBytes(unsigned n, unsigned first_id = 1)
{
    std::string out;
    char        buf[16];
    for(unsigned i = 0; i < n; i++)
    {
        snprintf(buf, sizeof(buf), " %02x 33 22 11", (first_id + i) & 0xFF);
        out += buf;
    }
    return out;
}

class LenovoUSBProtocolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FakeHid::Reset();
        FakeHid::AddDevice(FakeHid::VirtualDevice{PATH, 0x048D, 0xC968});
        controller = std::make_unique<LenovoUSBController>(hid_open_path(PATH), PATH, 0xC968, "Lenovo Legion 7 Gen 6");
    }

    void TearDown() override
    {
        controller.reset();
        FakeHid::Reset();
    }

    std::unique_ptr<LenovoUSBController> controller;
};
}

TEST_F(LenovoUSBProtocolTest, OpensOnConstructionAndKeepsItsIdentity)
{
    EXPECT_EQ(HidTraffic(PATH), (std::vector<std::string>{"feature 07 b2 /192"}));
    EXPECT_EQ(controller->GetName(), "Lenovo Legion 7 Gen 6");
    EXPECT_EQ(controller->GetProductId(), 0xC968);
    EXPECT_EQ(controller->GetLocation(), PATH);

    FakeHid::ClearReports();
    controller->SendCloseCommand();
    EXPECT_EQ(HidTraffic(PATH), (std::vector<std::string>{"feature 07 b1 /192"}));
}

TEST_F(LenovoUSBProtocolTest, LedColoursGoOutInReportsOfFortySeven)
{
    struct Case
    {
        const char*                                   what;
        std::function<void(LenovoUSBController&)>     act;
        std::vector<std::string>                      traffic;
    } cases[] = {
        {"47 entries fill one report", [](LenovoUSBController& c) { c.SetGroupLeds(1, Entries(47)); },
         {"feature 07 a1 2f 00" + EntryBytes(47) + " /192"}},
        {"48 entries: a second report with one", [](LenovoUSBController& c) { c.SetGroupLeds(1, Entries(48)); },
         {"feature 07 a1 2f 00" + EntryBytes(47) + " /192", "feature 07 a1 01 00 30 33 22 11 /192"}},
        {"an empty list sends nothing", [](LenovoUSBController& c) { c.SetGroupLeds(1, {}); }, {}},
        {"group 3 as a3", [](LenovoUSBController& c) { c.SetGroupLeds(3, Entries(2, 0x2A)); },
         {"feature 07 a3 02 00 2a 33 22 11 2b 33 22 11 /192"}},
        {"group 0 as a0", [](LenovoUSBController& c) { c.SetGroupLeds(0, Entries(1, 0x2A)); },
         {"feature 07 a0 01 00 2a 33 22 11 /192"}},
        {"one LED", [](LenovoUSBController& c) { c.SetSingleLed(4, 0x07, ToRGBColor(0xFF, 0x00, 0x80)); },
         {"feature 07 a4 01 00 07 ff 00 80 /192"}},
        {"a group past 0x5f wraps", [](LenovoUSBController& c) { c.SetSingleLed(0x61, 0x01, 0); },
         {"feature 07 01 01 00 01 /192"}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FakeHid::ClearReports();
        c.act(*controller);
        EXPECT_EQ(HidTraffic(PATH), c.traffic);
    }
}

TEST_F(LenovoUSBProtocolTest, ReadInformationAsksAndReturnsTheReplyWithItsId)
{
    FakeHid::ClearReports();
    FakeHid::QueueReply(PATH, FakeHid::Report::GetFeature, Bytes("07 04 00 00 29 55"));
    EXPECT_EQ(Hex(controller->ReadInformation(4)), "07 04 00 00 29 55");
    std::vector<FakeHid::Report> reports = FakeHid::Reports(PATH);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].bytes, Bytes("07 04", 192));
    EXPECT_EQ(reports[1].kind, FakeHid::Report::GetFeature);
    EXPECT_EQ(reports[1].bytes, Bytes("07"));
    EXPECT_EQ(reports[1].length, 192u);

    // Nothing to read: an empty result, not the preset buffer.
    EXPECT_TRUE(controller->ReadInformation(1).empty());
    FakeHid::QueueReply(PATH, FakeHid::Report::GetFeature, Bytes("07 01 00 00 64", 300));
    EXPECT_EQ(controller->ReadInformation(1).size(), 192u);
}
