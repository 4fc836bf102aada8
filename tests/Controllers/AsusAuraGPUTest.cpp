#include "I2CCardTraffic.h"
#include "I2CFamilyDetection.h"
#include "LogRecorder.h"
#include "ModeRows.h"
#include "ZoneRows.h"

#include "Controllers/AsusAuraGPUController/AsusAuraGPUControllerDetect.h"
#include "Controllers/AsusAuraGPUController/RGBController_AuraGPU.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{
using Lines = std::vector<std::string>;

const I2CPCIRegistration AURA_ROWS[] = {
    {"ASUS ROG STRIX GeForce GTX 1080 Ti Gaming", 0x10DE, 0x1B06, 0x1043, 0x85F1, 0x29},
    {"ASUS ROG STRIX GeForce RTX 2080 Ti Gaming", 0x10DE, 0x1E07, 0x1043, 0x866C, 0x2A},
    {"ASUS TUF GeForce RTX 3060 Ti Gaming OC", 0x10DE, 0x2489, 0x1043, 0x87C6, 0x2A},
    {"ASUS ROG STRIX Radeon RX 580 Gaming OC", 0x1002, 0x67DF, 0x1043, 0x0517, 0x29},
    {"ASUS ROG STRIX Radeon RX 5600 XT Gaming OC", 0x1002, 0x731F, 0x1043, 0x04EC, 0x2A},
};

const I2CPCIRegistration& NVIDIA_CARD = AURA_ROWS[1];
const I2CPCIRegistration& AMD_CARD    = AURA_ROWS[3];

const char* const AMD_OEM_BUS = "AMDGPU DM i2c OEM bus";

// An Aura chip holding `regs` besides its identification.
void AuraChip(SimulatedSMBus& bus, uint8_t address, std::map<uint8_t, uint8_t> regs = {})
{
    regs.emplace(0x20, 0x15);
    regs.emplace(0x21, 0x89);
    ChipWith(bus, address, regs);
}

using AsusAuraGPUDetectionTest = I2CFamilyDetectionTest<&DetectAsusAuraGPUControllers>;
}

TEST_F(AsusAuraGPUDetectionTest, RegistersTheCardsWithKnownIdsInOrder)
{
    ASSERT_NO_FATAL_FAILURE(ExpectI2CPCIRegistrations(pci_records, AURA_ROWS));

    // Every card name in registration order; the rows above are registered,
    // the others are listed without ids, in the same order.
    std::vector<std::string> expected = {
    "ASUS ROG STRIX GeForce GTX 1050 Gaming OC",
    "ASUS ROG STRIX GeForce GTX 1050 Ti Gaming",
    "ASUS ROG STRIX GeForce GTX 1050 Ti Gaming OC",
    "ASUS ROG STRIX GeForce GTX 1050 Ti Gaming OC",
    "ASUS ROG STRIX GeForce GTX 1060 Gaming",
    "ASUS ROG STRIX GeForce GTX 1060 Gaming",
    "ASUS ROG STRIX GeForce GTX 1060 Gaming",
    "ASUS ROG STRIX GeForce GTX 1070 Gaming",
    "ASUS ROG STRIX GeForce GTX 1070 Gaming OC",
    "ASUS ROG STRIX GeForce GTX 1070 OC",
    "ASUS ROG STRIX GeForce GTX 1070 Ti Gaming",
    "ASUS ROG STRIX GeForce GTX 1070 A8G Ti Gaming",
    "ASUS ROG STRIX GeForce GTX 1080 Gaming OC",
    "ASUS ROG STRIX GeForce GTX 1080 Gaming OC",
    "ASUS ROG STRIX GeForce GTX 1080 A8G Gaming",
    "ASUS ROG STRIX GeForce GTX 1080 Gaming OC 11Gbps",
    "ASUS ROG STRIX GeForce GTX 1080 Ti Gaming",
    "ASUS ROG STRIX GeForce GTX 1080 Ti Gaming",
    "ASUS ROG STRIX GeForce GTX 1080 Ti Gaming OC",
    "ASUS ROG STRIX GeForce GTX 1080 Ti Gaming OC",
    "ASUS ROG Poseidon GeForce GTX 1080 Ti",
    "ASUS ROG STRIX GeForce GTX 1650 SUPER A4G Gaming",
    "ASUS ROG STRIX GeForce GTX 1650 SUPER Gaming OC",
    "ASUS ROG STRIX GeForce GTX 1660 SUPER Gaming OC",
    "ASUS ROG STRIX GeForce GTX 1660 SUPER Gaming",
    "ASUS ROG STRIX GeForce GTX 1660 Ti Gaming OC",
    "ASUS ROG STRIX GeForce RTX 2060 Gaming",
    "ASUS ROG STRIX GeForce RTX 2060 Gaming OC",
    "ASUS ROG STRIX GeForce RTX 2060 Gaming OC",
    "ASUS ROG STRIX GeForce RTX 2060 EVO Gaming",
    "ASUS ROG STRIX GeForce RTX 2060 EVO V2 Gaming",
    "ASUS ROG STRIX GeForce RTX 2060 EVO Gaming OC",
    "ASUS ROG STRIX GeForce RTX 2060 SUPER Gaming",
    "ASUS ROG STRIX GeForce RTX 2060 SUPER Gaming",
    "ASUS ROG STRIX GeForce RTX 2060 SUPER A8G EVO Gaming",
    "ASUS ROG STRIX GeForce RTX 2060 SUPER Gaming OC",
    "ASUS ROG STRIX GeForce RTX 2060 SUPER A8G Gaming",
    "ASUS ROG STRIX GeForce RTX 2060 SUPER A8G Gaming",
    "ASUS ROG STRIX GeForce RTX 2070 A8G Gaming",
    "ASUS ROG STRIX GeForce RTX 2070 Gaming OC",
    "ASUS ROG STRIX GeForce RTX 2070 SUPER A8G Gaming",
    "ASUS ROG STRIX GeForce RTX 2070 SUPER A8G Gaming",
    "ASUS ROG STRIX GeForce RTX 2070 SUPER A8G Gaming",
    "ASUS ROG STRIX GeForce RTX 2070 SUPER Gaming OC",
    "ASUS ROG STRIX GeForce RTX 2070 SUPER Gaming OC",
    "ASUS ROG STRIX GeForce RTX 2070 SUPER Gaming",
    "ASUS ROG STRIX GeForce RTX 2080 Gaming",
    "ASUS ROG STRIX GeForce RTX 2080 Gaming OC",
    "ASUS ROG STRIX GeForce RTX 2080 V2 Gaming OC",
    "ASUS ROG STRIX GeForce RTX 2080 SUPER A8G Gaming",
    "ASUS ROG STRIX GeForce RTX 2080 SUPER Gaming OC",
    "ASUS ROG STRIX GeForce RTX 2080 SUPER White OC",
    "ASUS ROG STRIX GeForce RTX 2080 Ti Gaming",
    "ASUS ROG STRIX GeForce RTX 2080 Ti Gaming",
    "ASUS ROG STRIX GeForce RTX 2080 Ti A11G Gaming",
    "ASUS ROG STRIX GeForce RTX 2080 Ti Gaming OC",
    "ASUS TUF GeForce RTX 3060 Ti Gaming OC",
    "ASUS AREZ STRIX Radeon RX Vega 56 Gaming OC",
    "ASUS ROG STRIX Radeon Vega 64",
    "ASUS ROG STRIX Radeon RX 470 Gaming OC",
    "ASUS ROG STRIX Radeon RX 480 Gaming",
    "ASUS ROG STRIX Radeon RX 480 Gaming OC",
    "ASUS ROG STRIX Radeon RX 560 Gaming",
    "ASUS ROG STRIX Radeon RX 560 Gaming",
    "ASUS ROG STRIX Radeon RX 570 Gaming OC",
    "ASUS ROG STRIX Radeon RX 570 Gaming OC",
    "ASUS ROG STRIX Radeon RX 580 Gaming OC",
    "ASUS ROG STRIX Radeon RX 580 Gaming TOP",
    "ASUS ROG STRIX Radeon RX 590 Gaming",
    "ASUS ROG STRIX Radeon RX 5600 XT Gaming OC",
    "ASUS ROG STRIX Radeon RX 5700 Gaming OC",
    "ASUS ROG STRIX Radeon RX 5700 XT Gaming OC",
    "ASUS ROG STRIX Radeon RX 5700 XT Gaming OC",
    "ASUS ROG STRIX Radeon RX 5700 XT Gaming OC",
    };
    ASSERT_EQ(expected.size(), 74u);
    for(const I2CPCIRegistration& row : AURA_ROWS)
    {
        auto it = std::find(expected.begin(), expected.end(), row.name);
        ASSERT_NE(it, expected.end()) << row.name;
        expected.erase(it);
    }
    EXPECT_EQ(std::vector<std::string>(ASUS_AURA_GPU_NAMES_WITHOUT_IDS,
                                       ASUS_AURA_GPU_NAMES_WITHOUT_IDS + ASUS_AURA_GPU_NAMES_WITHOUT_IDS_COUNT),
              expected);
}

// Only the OEM lines of an AMD card are read; any NVIDIA line is. The Debug
// line follows every identification read.
TEST(AsusAuraGPU, BusFilterAndIdentification)
{
    struct Case
    {
        const char*               what;
        const I2CPCIRegistration& card;
        const char*               bus_name;
        std::vector<int>          id;   // 0x20, 0x21; empty: no chip
        bool                      built;
        Lines                     reads;
        Lines                     debug;
    } cases[] = {
        {"ADL name with more text", AMD_CARD, "AMD ADL adapter 3", {0x15, 0x89}, true,
         {"29 R byte_data 20 -> 15", "29 R byte_data 21 -> 89"},
         {"[ASUS Aura GPU] Test GPU expect: 0x1589 received: 0x1589"}},
        {"bit-banged OEM line", AMD_CARD, "AMDGPU i2c bit bus OEM 0x97", {0x15, 0x89}, true,
         {"29 R byte_data 20 -> 15", "29 R byte_data 21 -> 89"},
         {"[ASUS Aura GPU] Test GPU expect: 0x1589 received: 0x1589"}},
        {"other AMDGPU line", AMD_CARD, "AMDGPU DM i2c hw bus 0", {0x15, 0x89}, false, {}, {}},
        {"NVIDIA bus of any name", NVIDIA_CARD, "AMDGPU DM i2c hw bus 0", {0x15, 0x89}, true,
         {"2a R byte_data 20 -> 15", "2a R byte_data 21 -> 89"},
         {"[ASUS Aura GPU] Test GPU expect: 0x1589 received: 0x1589"}},
        {"bytes swapped", AMD_CARD, AMD_OEM_BUS, {0x89, 0x15}, false,
         {"29 R byte_data 20 -> 89", "29 R byte_data 21 -> 15"},
         {"[ASUS Aura GPU] Test GPU expect: 0x1589 received: 0x8915"}},
        {"no chip", AMD_CARD, AMD_OEM_BUS, {}, false, {"29 R byte_data 20 !", "29 R byte_data 21 !"},
         {"[ASUS Aura GPU] Test GPU expect: 0x1589 received: 0xFFFF"}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        I2CCard     card(c.card, c.bus_name);
        LogRecorder log;
        const uint8_t address = c.card.i2c_address;
        if(!c.id.empty())
        {
            ChipWith(card.bus, address, {{0x20, c.id[0]}, {0x21, c.id[1]}});
        }
        EXPECT_EQ(card.Detect(DetectAsusAuraGPUControllers, address, c.card.name), c.built);
        Lines log_lines = card.bus.Log();
        log_lines.resize(std::min(log_lines.size(), size_t{2}));
        EXPECT_EQ(log_lines, c.reads);
        EXPECT_EQ(log.Texts(LL_DEBUG, "[ASUS Aura GPU]"), c.debug);
    }
}

TEST(AsusAuraGPU, ReadsColourAndModeBack)
{
    struct Case
    {
        uint8_t     mode_byte;
        const char* active;
    } cases[] = {{0x01, "Static"}, {0x02, "Breathing"}, {0x04, "Spectrum Cycle"}, {0x05, "Direct"}, {0xFF, "Direct"}};
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.active);
        I2CCard card(AMD_CARD, AMD_OEM_BUS);
        AuraChip(card.bus, 0x29, {{0x04, 0x11}, {0x05, 0x22}, {0x06, 0x33}, {0x07, c.mode_byte}});
        ASSERT_TRUE(card.Detect(DetectAsusAuraGPUControllers, 0x29, AMD_CARD.name));
        EXPECT_EQ(LinesTo(card.bus.Log(), 0x29),
                  (Lines{"29 R byte_data 20 -> 15", "29 R byte_data 21 -> 89", "29 R byte_data 04 -> 11",
                         "29 R byte_data 05 -> 22", "29 R byte_data 06 -> 33",
                         "29 R byte_data 07 -> " + Hex(std::vector<uint8_t>{c.mode_byte})}));
        RGBController& d = *card.device;
        EXPECT_EQ(d.modes[d.active_mode].name, c.active);
        EXPECT_EQ(d.colors, std::vector<rgb_color>{ToRGBColor(0x11, 0x22, 0x33)});
        EXPECT_EQ(d.GetName(), AMD_CARD.name);
        EXPECT_EQ(d.GetVendor(), "ASUS");
        EXPECT_EQ(d.GetDescription(), "ASUS Aura GPU Device");
        EXPECT_EQ(d.GetLocation(), "AMDGPU DM i2c OEM bus, address 0x29");
        EXPECT_EQ(d.GetDeviceType(), DEVICE_TYPE_GPU);
    }
}

TEST(AsusAuraGPU, ModesZoneAndLED)
{
    I2CCard card(NVIDIA_CARD);
    AuraChip(card.bus, 0x2A);
    ASSERT_TRUE(card.Detect(DetectAsusAuraGPUControllers, 0x2A));
    const RGBController& d = *card.device;
    // name, value, flags, colours min/max/at start, colour mode, direction, speed min/max/default
    const ModeRow modes[] = {
        {"Direct", 5, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Off", 0, 0x100, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Static", 1, 0x120, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Breathing", 2, 0x120, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Flashing", 3, 0x120, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Spectrum Cycle", 4, 0x100, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
    };
    ExpectModeRows(d.modes, modes);
    ExpectModeBrightness(d.modes, std::vector<BrightnessRow>(std::size(modes), BrightnessRow{0, 0, 0}));
    const ZoneRow zones[] = {{"GPU", ZONE_TYPE_SINGLE, 1, 1, 1, 0}};
    ExpectZoneRows(d.zones, zones);
    EXPECT_EQ(LEDNamesAndValues(d.leds), (std::vector<std::pair<std::string, uint32_t>>{{"GPU", 0}}));
}

// Off and Direct reach the card as static mode; the others as their own code.
TEST(AsusAuraGPU, ModesColoursAndSave)
{
    struct Case
    {
        const char*                          what;
        std::function<void(RGBController&)> action;
        const char*                          writes;
    } cases[] = {
        {"Off", [](RGBController& d) { d.SetActiveMode(ModeIndex(d, "Off")); }, "(04 00) (05 00) (06 00) (07 01)"},
        {"Direct", [](RGBController& d) { d.SetActiveMode(ModeIndex(d, "Direct")); }, "(07 01)"},
        {"Flashing", [](RGBController& d) { d.SetActiveMode(ModeIndex(d, "Flashing")); }, "(07 03)"},
        {"Spectrum Cycle", [](RGBController& d) { d.SetActiveMode(ModeIndex(d, "Spectrum Cycle")); }, "(07 04)"},
        {"colour",
         [](RGBController& d) {
             d.SetAllColors(ToRGBColor(0xA0, 0xB0, 0xC0));
             d.UpdateLEDs();
         },
         "(04 a0) (05 b0) (06 c0)"},
        {"save", [](RGBController& d) { d.SaveMode(); }, "(0e 01)"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        I2CCard card(NVIDIA_CARD);
        AuraChip(card.bus, 0x2A, {{0x07, 0x02}});
        ASSERT_TRUE(card.Detect(DetectAsusAuraGPUControllers, 0x2A));
        EXPECT_EQ(ByteDataWrites(card.Traffic(c.action), 0x2A), c.writes);
    }
}
