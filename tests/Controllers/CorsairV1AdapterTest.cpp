#include "CorsairV1TestSupport.h"
#include "ModeRows.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace CorsairV1Test;

namespace
{
constexpr uint32_t NA = 0xFFFFFFFF;

struct ZoneRow
{
    std::string name;
    uint32_t    type;
    uint32_t    leds;
    uint32_t    height = 0;
    uint32_t    width  = 0;
};

struct Cell
{
    uint32_t row, col, led;
};

class CorsairV1AdapterTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        dev.reset();
        FakeHid::Reset();
    }

    // Selects the mode by name after `setup` changed it through the device model.
    std::vector<std::string> Select(const std::string& mode_name,
                                    const std::function<void(RGBController&, uint32_t)>& setup = nullptr)
    {
        const int index = ModeIndexOrFail(*dev, mode_name);
        if(setup)
        {
            setup(*dev, static_cast<uint32_t>(index));
        }
        return TrafficOf(*dev, [index](RGBController& d) { d.SetActiveMode(index); });
    }

    std::unique_ptr<RGBController> dev;
};

const std::string SOFTWARE_CONTROL = "output 00 07 04 02 /65";
const std::string HARDWARE_CONTROL = "output 00 07 04 01 /65";
const std::string FILE_SELECT      = "output 00 07 17 05 00 6c 67 68 74 5f 30 30 2e 64 /65";    // "lght_00.d"

// The reports that store one effect, the record line given.
std::vector<std::string> Effect(const std::string& record, const std::string& brightness = "01")
{
    return {"output 00 07 05 02 00 " + brightness + " /65",
            FILE_SELECT,
            "output 00 7f 01 0d 00 " + record + " /65",
            "output 00 07 17 09 /65",
            "output 00 07 17 08 /65",
            HARDWARE_CONTROL};
}
}

TEST_F(CorsairV1AdapterTest, IdentityFromTheController)
{
    dev = Detect(0x1B49, {KEYBOARD, 0x1B, 0x49, 2, 3, 12}, "Corsair K70 RGB MK.2");
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(dev->GetName(), "Corsair K70 RGB MK.2");
    EXPECT_EQ(dev->GetVendor(), "Corsair");
    EXPECT_EQ(dev->GetDescription(), "Corsair RGB Peripheral Device");
    EXPECT_EQ(dev->GetDeviceType(), DEVICE_TYPE_KEYBOARD);
    EXPECT_EQ(dev->GetVersion(), "3.12");
    EXPECT_EQ(dev->GetLocation(), "HID: /dev/hidraw3");
    EXPECT_EQ(dev->GetSerial(), "CV1-0007");
    EXPECT_EQ(dev->GetActiveMode(), 0);
}

TEST_F(CorsairV1AdapterTest, ZonesLEDsAndMatrixMapsByKindAndModel)
{
    struct Case
    {
        const char*                               what;
        Firmware                                  reply;
        std::vector<ZoneRow>                      zones;
        std::vector<std::pair<uint32_t, const char*>> names;
        std::vector<Cell>                         cells;    // of the first zone's map
    } cases[] = {
        {"model 0: map A", Keyboard(0x1B13), {{"Keyboard", ZONE_TYPE_MATRIX, 113, 6, 23}},
         {{0, "Key: Escape"}, {80, "Key: \\ (ANSI)"}, {112, "Key: \\ (ISO)"}}, {{0, 0, 0}, {5, 21, 110}, {4, 1, 111}}},
        {"model 5: map A", Keyboard(0x1B4F), {{"Keyboard", ZONE_TYPE_MATRIX, 113, 6, 23}}, {{111, "Key: / (ISO)"}},
         {{3, 14, 98}}},
        {"model 6: map B", Keyboard(0x1B33), {{"Keyboard", ZONE_TYPE_MATRIX, 116, 7, 23}},
         {{113, "Key: Logo Left"}, {115, "Key: Profile"}}, {{0, 16, 107}, {0, 17, 8}, {2, 7, 56}, {6, 2, 14}}},
        {"model 4: map C", Keyboard(0x1B49), {{"Keyboard", ZONE_TYPE_MATRIX, 116, 7, 23}},
         {{114, "Key: Logo Right"}}, {{0, 3, 115}, {0, 11, 113}, {0, 19, 16}, {1, 0, 0}, {6, 21, 110}}},
        {"model 1: map D and the light bar", Keyboard(0x1B2D),
         {{"Keyboard", ZONE_TYPE_MATRIX, 120, 7, 24}, {"Light Bar", ZONE_TYPE_LINEAR, 19}},
         {{113, "Key: Macro G1"}, {119, "Key: Preset"}, {120, "Light Bar 1"}, {138, "Light Bar 19"}},
         {{0, 3, 119}, {0, 20, 16}, {1, 0, 113}, {1, 1, 0}, {6, 0, 118}, {6, 22, 110}}},
        {"model 2: map E", Keyboard(0x1B11), {{"Keyboard", ZONE_TYPE_MATRIX, 135, 7, 26}},
         {{130, "Key: Macro G18"}, {131, "Key: MR"}, {134, "Key: M3"}},
         {{0, 3, 131}, {0, 6, 134}, {0, 19, 107}, {0, 23, 16}, {1, 2, 115}, {6, 0, 128}, {6, 3, 5}}},
        {"model 3: three single zones", Keyboard(0x1B3D),
         {{"Left", ZONE_TYPE_SINGLE, 1}, {"Middle", ZONE_TYPE_SINGLE, 1}, {"Right", ZONE_TYPE_SINGLE, 1}},
         {{0, "LEFT"}, {1, "MIDDLE"}, {2, "RIGHT"}}, {}},
        {"mouse", {MOUSE}, {{"Mouse Zone", ZONE_TYPE_SINGLE, 15}}, {{0, "Mouse LED 1"}, {14, "Mouse LED 15"}}, {}},
        {"mousemat", {PAD}, {{"Mousemat Zone", ZONE_TYPE_LINEAR, 15}},
         {{0, "Mousemat LED 1"}, {14, "Mousemat LED 15"}}, {}},
        {"stand: the logo is LED 9", {PAD, 0x34, 0x0A},
         {{"Base LED Strip", ZONE_TYPE_LINEAR, 8}, {"Logo", ZONE_TYPE_SINGLE, 1}},
         {{7, "Mousemat LED 8"}, {8, "Mousemat LED 9"}}, {}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        dev = Detect(0x1B13, c.reply);
        ASSERT_NE(dev, nullptr);
        ASSERT_EQ(dev->zones.size(), c.zones.size());
        size_t leds = 0;
        for(size_t z = 0; z < c.zones.size(); z++)
        {
            const zone& got = dev->zones[z];
            EXPECT_EQ(got.name, c.zones[z].name);
            EXPECT_EQ(got.type, c.zones[z].type);
            EXPECT_EQ(got.leds_count, c.zones[z].leds);
            EXPECT_EQ(got.leds_min, c.zones[z].leds);
            EXPECT_EQ(got.leds_max, c.zones[z].leds);
            EXPECT_EQ(got.matrix_map.height, c.zones[z].height);
            EXPECT_EQ(got.matrix_map.width, c.zones[z].width);
            leds += got.leds_count;
        }
        EXPECT_EQ(dev->leds.size(), leds);
        EXPECT_EQ(dev->colors.size(), leds);
        for(const auto& [index, name] : c.names)
        {
            ASSERT_LT(index, dev->leds.size());
            EXPECT_EQ(dev->leds[index].name, name) << "LED " << index;
        }
        const matrix_map& map = dev->zones[0].matrix_map;
        ASSERT_EQ(map.map.size(), static_cast<size_t>(map.height) * map.width);
        std::set<uint32_t> seen;
        for(uint32_t cell : map.map)
        {
            if(cell != NA)
            {
                EXPECT_LT(cell, dev->zones[0].leds_count);
                EXPECT_TRUE(seen.insert(cell).second) << "LED " << cell << " twice";
            }
        }
        for(const Cell& cell : c.cells)
        {
            EXPECT_EQ(map.map[cell.row * map.width + cell.col], cell.led) << cell.row << "," << cell.col;
        }
    }
}

TEST_F(CorsairV1AdapterTest, MouseLEDNamesGoByTheExactDeviceName)
{
    std::vector<std::string> numbered;
    for(int i = 1; i <= 15; i++)
    {
        numbered.push_back("Mouse LED " + std::to_string(i));
    }
    auto named = [](std::vector<std::string> first) {
        first.resize(15);
        return first;
    };
    struct Case
    {
        const char*              name;
        std::vector<std::string> leds;
    } cases[] = {
        {"Corsair Ironclaw RGB", named({"", "", "Logo", "DPI", "Scroll Wheel"})},
        {"Corsair M65 RGB Elite", named({"", "", "Logo", "DPI", "Scroll Wheel"})},
        {"Corsair Sabre RGB", named({"", "Underglow", "Logo", "DPI", "Scroll Wheel"})},
        {"Corsair Sabre RGB Optical", numbered},
        {"Corsair Harpoon RGB PRO", named({"", "", "", "Logo"})},
        {"Corsair Harpoon RGB", numbered},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        dev = Detect(0x1B2F, {MOUSE}, c.name);
        ASSERT_NE(dev, nullptr);
        std::vector<std::string> names;
        for(const led& l : dev->leds)
        {
            names.push_back(l.name);
        }
        EXPECT_EQ(names, c.leds);
    }
}

TEST_F(CorsairV1AdapterTest, HardwareModesOnTheKeyboardsThatStoreThem)
{
    dev = Detect(0x1B55, Keyboard(0x1B55, 2));
    ASSERT_NE(dev, nullptr);
    const ModeRow rows[] = {
        {"Direct", 0xFF, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"ColorPulse", 1, 0x2D1, 0, 0, 2, MODE_COLORS_RANDOM, 0, 1, 3, 1},
        {"ColorShift", 0, 0x2D1, 0, 0, 2, MODE_COLORS_RANDOM, 0, 1, 3, 1},
        {"ColorWave", 4, 0x2D7, 0, 0, 2, MODE_COLORS_RANDOM, 0, 1, 3, 1},
        {"RainbowWave", 3, 0x217, 0, 0, 0, MODE_COLORS_NONE, 0, 1, 3, 1},
        {"Rain", 6, 0x2D1, 0, 0, 2, MODE_COLORS_RANDOM, 0, 1, 3, 1},
        {"Spiral", 2, 0x213, 0, 0, 0, MODE_COLORS_NONE, 0, 1, 3, 1},
        {"TypeKey", 8, 0x2D1, 0, 0, 2, MODE_COLORS_RANDOM, 0, 1, 3, 1},
        {"TypeRipple", 9, 0x2D1, 0, 0, 2, MODE_COLORS_RANDOM, 0, 1, 3, 1},
        {"Visor", 5, 0x2D1, 0, 0, 2, MODE_COLORS_RANDOM, 0, 1, 3, 1},
    };
    ExpectModeRows(dev->modes, rows);
    for(size_t i = 1; i < dev->modes.size(); i++)
    {
        EXPECT_EQ(dev->modes[i].brightness_min, 0u);
        EXPECT_EQ(dev->modes[i].brightness_max, 3u);
        EXPECT_EQ(dev->modes[i].brightness, 1u);
    }
}

TEST_F(CorsairV1AdapterTest, EachEffectIsStoredThenHardwareControl)
{
    const rgb_color red  = ToRGBColor(0xFF, 0, 0);
    const rgb_color blue = ToRGBColor(0, 0, 0xFF);
    struct Case
    {
        const char*                                   mode;
        std::function<void(RGBController&, uint32_t)> setup;
        std::vector<std::string>                      traffic;
    } cases[] = {
        {"ColorPulse", nullptr, Effect("01 01 01")},
        {"ColorShift",
         [&](RGBController& d, uint32_t m) {
             d.SetModeColorMode(m, MODE_COLORS_MODE_SPECIFIC);
             d.SetModeColor(m, 0, red);
             d.SetModeColor(m, 1, blue);
             d.SetModeSpeed(m, 3);
             d.SetModeBrightness(m, 3);
         },
         Effect("00 03 03 00 00 ff 00 00 ff 00 00 ff ff", "03")},
        {"TypeKey", [](RGBController& d, uint32_t m) { d.SetModeSpeed(m, 2); }, Effect("08 00 01 00 02")},
        {"RainbowWave", nullptr, Effect("03 01 00 01")},
        {"RainbowWave", [](RGBController& d, uint32_t m) { d.SetModeDirection(m, MODE_DIRECTION_UP); },
         Effect("03 01 00 03")},
        {"ColorWave", [](RGBController& d, uint32_t m) { d.SetModeDirection(m, MODE_DIRECTION_DOWN); },
         Effect("04 01 01 04")},
        {"Spiral", nullptr, Effect("02 01 00 05")},
        {"Spiral", [](RGBController& d, uint32_t m) { d.SetModeDirection(m, MODE_DIRECTION_RIGHT); },
         Effect("02 01 00 06")},
        {"Visor", nullptr, Effect("05 01 01")},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        dev = Detect(0x1B49, Keyboard(0x1B49, 2));
        ASSERT_NE(dev, nullptr);
        EXPECT_EQ(Select(c.mode, c.setup), c.traffic);
    }
}

TEST_F(CorsairV1AdapterTest, DirectSendsTheStartupSequenceAgain)
{
    dev = Detect(0x1B49, Keyboard(0x1B49, 2));
    ASSERT_NE(dev, nullptr);
    std::vector<std::string> startup = HidTraffic(PATH);
    startup.erase(startup.begin());    // the firmware request
    ASSERT_EQ(startup.size(), 7u);
    EXPECT_EQ(startup[0], SOFTWARE_CONTROL);

    Select("Rain");
    EXPECT_EQ(Select("Direct"), startup);
    dev->SetColor(0, ToRGBColor(1, 2, 3));
    EXPECT_EQ(TrafficOf(*dev, [](RGBController& d) { d.UpdateLEDs(); }).size(), 12u) << "frames again";
}
