#include "CorsairV2TestSupport.h"
#include "LogRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

using namespace CorsairV2Test;

namespace
{
// The number of LED positions of a colour buffer (planar, or interleaved after its two-byte header).
size_t Positions(const std::vector<uint8_t>& buffer)
{
    return buffer.size() % 3 == 2 ? (buffer.size() - 2) / 3 : buffer.size() / 3;
}

std::vector<uint32_t> ValuesNamed(const RGBController& dev, const std::string& name)
{
    std::vector<uint32_t> values;
    for(const led& l : dev.leds)
    {
        if(l.name == name)
        {
            values.push_back(l.value);
        }
    }
    std::sort(values.begin(), values.end());
    return values;
}

class CorsairV2DeviceTableTest : public AdapterFixture
{
protected:
    // Sends the current colours once and returns that buffer.
    std::vector<uint8_t> Buffer()
    {
        FakeHid::ClearReports();
        dev->UpdateLEDs();
        EXPECT_TRUE(WaitForDeviceIdle(*dev));
        std::vector<std::vector<uint8_t>> sent = SentBuffers();
        return sent.size() == 1 ? sent[0] : std::vector<uint8_t>{};
    }
};
}

TEST_F(CorsairV2DeviceTableTest, EntriesGiveZonesLEDsAndBufferPositions)
{
    using Named = std::pair<const char*, std::vector<uint32_t>>;
    struct Case
    {
        const char*           what;
        uint16_t              pid;
        bool                  hw;
        device_type           type;
        std::vector<std::string> zones;
        size_t                leds;
        size_t                positions;
        std::vector<Named>    named;     // LED name and the sorted values of every LED of that name
    } cases[] = {
        {"K55 RGB PRO", 0x1BA4, false, DEVICE_TYPE_KEYBOARD, {"Keyboard"}, 6, 6,
         {{"Keyboard 0", {0}}, {"Keyboard 5", {5}}}},
        {"Dark Core RGB SE", 0x1B4B, true, DEVICE_TYPE_MOUSE,
         {"Scroll Wheel", "Side Buttons", "Rear Left", "Logo", "Rear Right", "DPI & Indicator Zone"}, 12, 12,
         {{"Side Buttons 0", {1}}, {"Side Buttons 3", {4}}, {"Rear Right 0", {7}},
          {"DPI & Indicator Zone 0", {8}}, {"DPI & Indicator Zone 3", {11}}}},
        {"MM700", 0x1B9B, false, DEVICE_TYPE_MOUSEMAT, {"Left", "Right", "Logo"}, 3, 3, {{"Logo 0", {2}}}},
        {"K60 RGB PRO TKL", 0x1BC7, true, DEVICE_TYPE_KEYBOARD, {"Keyboard"}, 87, 123,
         {{"Key: Scroll Lock", {71}}, {"Key: Right Fn", {122}}}},
        {"K70 Core TKL: one key fewer", 0x2B01, true, DEVICE_TYPE_KEYBOARD, {"Keyboard"}, 86, 123,
         {{"Key: Media Mute", {70}}, {"Key: Media Volume +", {72}}, {"Key: Scroll Lock", {}}, {"Key: Print Screen", {}}}},
        {"K65 Mini: two Space keys added", 0x1BAF, true, DEVICE_TYPE_KEYBOARD, {"Keyboard"}, 63, 123,
         {{"Key: Space", {0, 1, 44}}, {"Key: Escape", {41}}, {"Key: `", {}}}},
        {"K57: indicators and G keys", 0x1B6E, false, DEVICE_TYPE_KEYBOARD, {"Keyboard"}, 112, 137,
         {{"Power/Wireless Indicator", {0}}, {"Lock/Macro Indicator", {1}}, {"Key: G1", {131}}, {"Key: G6", {136}}}},
        {"K95 XT: two inserted rows", 0x1B89, true, DEVICE_TYPE_KEYBOARD, {"Keyboard"}, 137, 156,
         {{"Key: Right Windows", {112}}, {"Key: Right Fn", {}}, {"Profile", {128}}, {"G6", {136}},
          {"Top Bar 1", {137}}, {"Top Bar 19", {155}}}},
        {"K100: three inserted rows", 0x1B7C, true, DEVICE_TYPE_KEYBOARD, {"Keyboard"}, 173, 193,
         {{"iCue", {137}}, {"Logo R", {192}}, {"Key: Media Mute", {102}}, {"Underglow 1", {138}},
          {"Underglow 44", {181}}, {"Wheel 1", {182}}, {"Wheel 8", {189}}}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Make(c.pid, c.hw);
        EXPECT_EQ(dev->GetDeviceType(), c.type);
        std::vector<std::string> zones;
        for(const zone& z : dev->zones)
        {
            zones.push_back(z.name);
            EXPECT_EQ(z.leds_min, z.leds_count);
            EXPECT_EQ(z.leds_max, z.leds_count);
        }
        EXPECT_EQ(zones, c.zones);
        EXPECT_EQ(dev->leds.size(), c.leds);
        EXPECT_EQ(Positions(Buffer()), c.positions);
        for(const Named& n : c.named)
        {
            EXPECT_EQ(ValuesNamed(*dev, n.first), n.second) << n.first;
        }
        ASSERT_TRUE(DeleteAdapter(dev, clock));
    }
}

TEST_F(CorsairV2DeviceTableTest, KeyboardMatrixMapsHoldKeyIndices)
{
    Make(0x1B7C, true);
    ASSERT_EQ(dev->zones.size(), 1u);
    const zone& z = dev->zones[0];
    EXPECT_EQ(z.type, ZONE_TYPE_MATRIX);
    EXPECT_EQ(z.matrix_map.height, 12u);
    EXPECT_EQ(z.matrix_map.width, 24u);
    std::vector<uint32_t> cells = z.matrix_map.map;
    cells.erase(std::remove(cells.begin(), cells.end(), 0xFFFFFFFF), cells.end());
    ASSERT_FALSE(cells.empty());
    for(uint32_t cell : cells)
    {
        ASSERT_LT(cell, dev->leds.size());
    }
    std::sort(cells.begin(), cells.end());
    EXPECT_EQ(std::adjacent_find(cells.begin(), cells.end()), cells.end()) << "a key stands in one cell";
}

TEST_F(CorsairV2DeviceTableTest, PhysicalLayoutChoosesTheRegionalLayout)
{
    struct Case
    {
        const char* what;
        int         status;
        uint32_t    value;
        int         layout;    // the regional layout the key list was built for
        size_t      keys;
        bool        iso_keys;
    } cases[] = {
        {"2: ISO", 0, 2, KEYBOARD_LAYOUT_ISO_QWERTY, 105, true},
        {"4: JIS", 0, 4, KEYBOARD_LAYOUT_JIS, 105, true},
        {"failed read: ANSI", 1, 2, KEYBOARD_LAYOUT_ANSI_QWERTY, 104, false},
        {"other value: ANSI", 0, 3, KEYBOARD_LAYOUT_ANSI_QWERTY, 104, false},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        LogRecorder log;
        Make(0x1BA0, false, "Corsair K60 RGB PRO",
             [&] { ReplyTo({0x00, 0x08, 0x02, 0x41}, static_cast<uint8_t>(c.status), c.value); });
        EXPECT_TRUE(log.Has(LL_DEBUG, "[KLM] Regional overlay " + std::to_string(c.layout) + " was not found."));
        EXPECT_EQ(dev->leds.size(), c.keys);
        EXPECT_EQ(ValuesNamed(*dev, "Key: \\ (ISO)").size(), c.iso_keys ? 1u : 0u);
        EXPECT_EQ(ValuesNamed(*dev, "Key: #").size(), c.iso_keys ? 1u : 0u);
        EXPECT_EQ(ValuesNamed(*dev, "Key: \\ (ANSI)").size(), c.iso_keys ? 0u : 1u);
        ASSERT_TRUE(DeleteAdapter(dev, clock));
    }
}

TEST_F(CorsairV2DeviceTableTest, PositionsNoKeyUsesSendBlack)
{
    Make(0x1BC7, true);    // tenkeyless, ANSI, planar
    dev->SetAllColors(ToRGBColor(0xFF, 0x80, 0x40));
    std::vector<uint8_t> buffer = Buffer();
    ASSERT_EQ(buffer.size(), 3u * 123);
    // No key has the values 0 to 3, the ISO keys (50, 100), the number pad (83 to 99) or 112 to 121.
    for(size_t p : {0, 3, 50, 83, 99, 100, 112, 121})
    {
        SCOPED_TRACE(p);
        EXPECT_EQ(buffer[p], 0x00);
        EXPECT_EQ(buffer[123 + p], 0x00);
        EXPECT_EQ(buffer[246 + p], 0x00);
    }
    for(size_t p : {4, 41, 82, 122})
    {
        SCOPED_TRACE(p);
        EXPECT_EQ(buffer[p], 0xFF);
        EXPECT_EQ(buffer[123 + p], 0x80);
        EXPECT_EQ(buffer[246 + p], 0x40);
    }
}
