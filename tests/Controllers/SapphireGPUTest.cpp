/*
 * Checks how two generations of Sapphire graphics card lighting are detected and driven over
 * simulated I2C buses, with the chip at address 0x55 or at 0x28. The card table feeds the
 * detection tests and also gives the device tests their card. A device test fills the simulated
 * registers, builds the device on them, and compares its modes, colour and logged bus lines with
 * the expected ones. The registers must be filled first, because the device reads its state while
 * it is being built.
 */
#include "I2CCardTraffic.h"
#include "I2CFamilyDetection.h"
#include "ModeRows.h"

#include "Controllers/SapphireGPUController/RGBController_SapphireNitroGlowV1.h"
#include "Controllers/SapphireGPUController/RGBController_SapphireNitroGlowV3.h"
#include "Controllers/SapphireGPUController/SapphireGPUControllerDetect.h"
#include "Controllers/SapphireGPUController/SapphireNitroGlowV1Controller.h"
#include "Controllers/SapphireGPUController/SapphireNitroGlowV3Controller.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
// The registrations are compared with these rows in this order. The columns are name, PCI vendor,
// device, sub-vendor, sub-device and I2C address; the first five rows use 0x55, the others 0x28.
// Names may repeat: the two RX 570/580/590 rows differ only in the sub-device, 0xE366 or 0xE399.
const I2CPCIRegistration SAPPHIRE_ROWS[] = {
    {"Sapphire Radeon RX 470/480 Nitro+", 0x1002, 0x67DF, 0x174B, 0xE347, 0x55},
    {"Sapphire Radeon RX 570/580/590 Nitro+", 0x1002, 0x67DF, 0x1DA2, 0xE366, 0x55},
    {"Sapphire Radeon RX 570/580/590 Nitro+", 0x1002, 0x67DF, 0x1DA2, 0xE399, 0x55},
    {"Sapphire Radeon RX 580 Nitro+ (2048SP)", 0x1002, 0x6FDF, 0x1DA2, 0xE366, 0x55},
    {"Sapphire Radeon RX Vega 56/64 Nitro+", 0x1002, 0x687F, 0x1DA2, 0xE37F, 0x55},
    {"Sapphire Radeon RX 5500 XT Nitro+", 0x1002, 0x7340, 0x1DA2, 0xE423, 0x28},
    {"Sapphire Radeon RX 5700 XT Nitro+", 0x1002, 0x731F, 0x1DA2, 0xE409, 0x28},
    {"Sapphire Radeon RX 5700 XT Nitro+", 0x1002, 0x731F, 0x1DA2, 0xE410, 0x28},
    {"Sapphire Radeon RX 5700 XT Nitro+", 0x1002, 0x731F, 0x1DA2, 0x426E, 0x28},
    {"Sapphire Radeon RX 6600 XT Nitro+", 0x1002, 0x73FF, 0x1DA2, 0xE448, 0x28},
    {"Sapphire Radeon RX 6650 XT Nitro+", 0x1002, 0x73EF, 0x1DA2, 0xE448, 0x28},
    {"Sapphire Radeon RX 6700 XT Nitro+", 0x1002, 0x73DF, 0x1DA2, 0xE445, 0x28},
    {"Sapphire Radeon RX 6750 XT Nitro+", 0x1002, 0x73DF, 0x1DA2, 0xE465, 0x28},
    {"Sapphire Radeon RX 6800 Nitro+", 0x1002, 0x73BF, 0x1DA2, 0xE439, 0x28},
    {"Sapphire Radeon RX 6800 XT Nitro+ SE", 0x1002, 0x73BF, 0x1DA2, 0x438E, 0x28},
    {"Sapphire Radeon RX 6800 XT/6900 XT Nitro+", 0x1002, 0x73BF, 0x1DA2, 0xE438, 0x28},
    {"Sapphire Radeon RX 6900 XT Nitro+ SE", 0x1002, 0x73BF, 0x1DA2, 0x440E, 0x28},
    {"Sapphire Radeon RX 6900 XT Toxic", 0x1002, 0x73AF, 0x1DA2, 0xF440, 0x28},
    {"Sapphire Radeon RX 6900 XT Toxic", 0x1002, 0x73BF, 0x1DA2, 0x440F, 0x28},
    {"Sapphire Radeon RX 6900 XT Toxic Limited Edition", 0x1002, 0x73BF, 0x1DA2, 0xF441, 0x28},
    {"Sapphire Radeon RX 6950 XT Toxic", 0x1002, 0x73A5, 0x1DA2, 0xD440, 0x28},
    {"Sapphire Radeon RX 6950 XT Nitro+", 0x1002, 0x73A5, 0x1DA2, 0x441D, 0x28},
    {"Sapphire Radeon RX 6950 XT Nitro+ Pure", 0x1002, 0x73A5, 0x1DA2, 0x440D, 0x28},
    {"Sapphire Radeon RX 7700 XT Nitro+", 0x1002, 0x747E, 0x1DA2, 0xF475, 0x28},
    {"Sapphire Radeon RX 7800 XT Nitro+", 0x1002, 0x747E, 0x1DA2, 0xD475, 0x28},
    {"Sapphire Radeon RX 7900 GRE Nitro+", 0x1002, 0x744C, 0x1DA2, 0xE475, 0x28},
    {"Sapphire Radeon RX 7900 XTX Nitro+", 0x1002, 0x744C, 0x1DA2, 0xE471, 0x28},
    {"Sapphire Radeon RX 9060 XT Pure", 0x1002, 0x7590, 0x1DA2, 0x493E, 0x28},
    {"Sapphire Radeon RX 9060 XT Nitro+", 0x1002, 0x7590, 0x1DA2, 0xE493, 0x28},
    {"Sapphire Radeon RX 9070 Pure", 0x1002, 0x7550, 0x1DA2, 0x4499, 0x28},
    {"Sapphire Radeon RX 9070 XT Nitro+", 0x1002, 0x7550, 0x1DA2, 0xE489, 0x28},
    {"Sapphire Radeon RX 9070 XT Nitro+", 0x1002, 0x7550, 0x1DA2, 0x4892, 0x28},
    {"Sapphire Radeon RX 9070 XT Pure", 0x1002, 0x7550, 0x1DA2, 0x3490, 0x28},
};

const I2CPCIRegistration& V1_CARD = SAPPHIRE_ROWS[0];
// Index 30 is the RX 9070 XT Nitro+ with sub-device 0xE489. The choice is by position, so a row
// inserted above it silently selects another card.
const I2CPCIRegistration& V3_CARD = SAPPHIRE_ROWS[30];
const char* const         OEM_BUS = "AMDGPU DM i2c OEM bus";

// Builds the log text of one byte transfer: Line(0x55, 'R', 0x05, 0x33) gives "55 R byte_data 05
// -> 33", and with 'W' it gives "55 W byte_data 05 33". Only the low byte of the value is printed,
// so the default of -1 shows as ff.
std::string Line(uint8_t address, char rw, uint8_t reg, int value = -1)
{
    char text[40];
    if(rw == 'R')
    {
        std::snprintf(text, sizeof(text), "%02x R byte_data %02x -> %02x", address, reg, value & 0xFF);
    }
    else
    {
        std::snprintf(text, sizeof(text), "%02x W byte_data %02x %02x", address, reg, value & 0xFF);
    }
    return text;
}

// Seeds the chip before building the device, since construction reads the registers at once.
// Registers left out of the map read as 0, so an empty map starts the device in "Sapphire Blue".
void BuildV1(I2CCard& card, const std::map<uint8_t, uint8_t>& regs)
{
    ChipWith(card.bus, 0x55, regs);
    card.Adopt(new RGBController_SapphireNitroGlowV1(new SapphireNitroGlowV1Controller(&card.bus, 0x55, "V1")));
}

void BuildV3(I2CCard& card, const std::map<uint8_t, uint8_t>& regs)
{
    ChipWith(card.bus, 0x28, regs);
    card.Adopt(new RGBController_SapphireNitroGlowV3(new SapphireNitroGlowV3Controller(&card.bus, 0x28, "V3")));
}

// The reference points into the card's device, so a device must have been adopted and must outlive
// the use of the result.
const mode& ActiveMode(const I2CCard& card)
{
    return card.device->modes[card.device->active_mode];
}

using SapphireDetectionTest = I2CFamilyDetectionTest<&DetectSapphireNitroGlowV1Controllers,
                                                     &DetectSapphireNitroGlowV3Controllers>;
}

TEST_F(SapphireDetectionTest, RegistersEveryCardInOrder)
{
    ASSERT_NO_FATAL_FAILURE(ExpectI2CPCIRegistrations(pci_records, SAPPHIRE_ROWS));
}

// The second bus combines a device, sub-vendor and sub-device that each occur in the table, but
// never together in one row. Its chip could answer at 0x55, so the empty log shows that the bus
// was passed over before any transfer.
TEST_F(SapphireDetectionTest, OnlyTheRegisteredIdsAreOffered)
{
    SimulatedSMBus& offered = AddBus({.quick_command = false});
    SetGPUBusIds(offered, V1_CARD, OEM_BUS);
    ChipWith(offered, 0x55, {});
    SimulatedSMBus& other = AddBus({.quick_command = false});
    SetGPUBusIds(other, {"same device, maker's sub-vendor", 0x1002, 0x67DF, 0x1DA2, 0xE347, 0x55}, OEM_BUS);
    ChipWith(other, 0x55, {});

    RunPass();

    EXPECT_EQ(ControllerNames(), std::vector<std::string>{V1_CARD.name});
    EXPECT_EQ(other.Log(), std::vector<std::string>{});
}

// On an AMD card the bus name is tested before the address is read. "AMD ADL bus 3" passes while
// "Card AMD ADL" does not, so the text has to stand at the start. With vendor 0x10DE the name is
// not tested and the read follows directly.
TEST(SapphireGPU, BusNameFilterThenReceiveByte)
{
    struct Case
    {
        const char*              what;
        int                      vendor;
        const char*              bus_name;
        bool                     chip;
        bool                     found;
        std::vector<std::string> lines;
    } cases[] = {
        {"ADL name with more text", 0x1002, "AMD ADL bus 3", true, true, {"55 R byte -> 00"}},
        {"display engine OEM line", 0x1002, "AMDGPU DM i2c OEM bus", true, true, {"55 R byte -> 00"}},
        {"bit-banged OEM line", 0x1002, "AMDGPU i2c bit bus OEM 0x97", true, true, {"55 R byte -> 00"}},
        {"ADL further in", 0x1002, "Card AMD ADL", true, false, {}},
        {"monitor line", 0x1002, "AMDGPU DM i2c hw bus 0", true, false, {}},
        {"another vendor skips the name test", 0x10DE, "NVIDIA i2c bus", true, true, {"55 R byte -> 00"}},
        {"no chip", 0x1002, OEM_BUS, false, false, {"55 R byte !"}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        I2CCard card(V1_CARD, c.bus_name);
        card.bus.pci_vendor = c.vendor;
        if(c.chip)
        {
            ChipWith(card.bus, 0x55, {});
        }
        EXPECT_EQ(card.Detect(DetectSapphireNitroGlowV1Controllers, 0x55), c.found);
        std::vector<std::string> lines = card.bus.Log();
        // A detected device goes on to read its registers, so the log is cut to the number of
        // lines the case lists. With none listed this comparison passes whatever happened, which
        // is why the last check also demands an untouched bus.
        lines.resize(std::min(lines.size(), c.lines.size()));
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(card.bus.Log().empty(), c.lines.empty());
    }
}

// Codes 0, 1, 4 and 5 select the mode with that value, while the unknown codes 6 and 0xFF fall
// back to "Sapphire Blue". Colour and brightness are read for every code, even for "Off".
TEST(SapphireNitroGlowV1, StateRead)
{
    struct Case
    {
        uint8_t     effect;
        const char* mode;
    } cases[] = {
        {0, "Sapphire Blue"}, {1, "Rainbow Wave"}, {4, "Static"}, {5, "Off"}, {6, "Sapphire Blue"}, {0xFF, "Sapphire Blue"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        I2CCard card(V1_CARD, OEM_BUS);
        BuildV1(card, {{0x00, c.effect}, {0x01, 7}, {0x03, 0x11}, {0x04, 0x22}, {0x05, 0x33}});
        EXPECT_EQ(ActiveMode(card).name, c.mode);
        if(c.effect != 5)
        {
            EXPECT_EQ(ActiveMode(card).brightness, 7u);   // unchecked against the 2-0 range
        }
        EXPECT_EQ(card.device->colors[0], ToRGBColor(0x11, 0x22, 0x33));
        // This is the entire start-up traffic: the colour from 0x05 down to 0x03, then the effect
        // and the brightness. An extra or reordered read fails the test.
        EXPECT_EQ(card.bus.Log(), (std::vector<std::string>{Line(0x55, 'R', 0x05, 0x33), Line(0x55, 'R', 0x04, 0x22),
                                                            Line(0x55, 'R', 0x03, 0x11), Line(0x55, 'R', 0x00, c.effect),
                                                            Line(0x55, 'R', 0x01, 7)}));
    }
    I2CCard card(V1_CARD, OEM_BUS);
    BuildV1(card, {});
    EXPECT_EQ(card.device->GetDescription(), "Sapphire Nitro Glow V1 Device");
    EXPECT_EQ(card.device->GetLocation(), "I2C: AMDGPU DM i2c OEM bus, address 0x55");
    // The number after each name is the effect code for register 0x00. Codes 2 and 3 are covered
    // here only, not by the state cases above.
    const BrightModeRow modes[] = {
        {{"Sapphire Blue", 0, 0x10, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0}, 2, 0, 0},
        {{"Rainbow Wave", 1, 0x10, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0}, 2, 0, 0},
        {{"PCB Temperature", 2, 0x10, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0}, 2, 0, 0},
        {{"Fan Speed", 3, 0x10, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0}, 2, 0, 0},
        {{"Static", 4, 0x30, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}, 2, 0, 0},
        {{"Off", 5, 0x00, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0}, 0, 0, 0},
    };
    ExpectModeRows(card.device->modes, modes);
    ASSERT_EQ(card.device->zones.size(), 1u);
    EXPECT_EQ(card.device->zones[0].name + ": " + card.device->leds[0].name, "GPU Zone: GPU LED");
    EXPECT_EQ(card.device->leds.size(), 1u);
}

// The brightness is set before the mode is selected, so that the selection sends it, right after
// the effect code. No colour goes out at that point; a colour update writes red, green and blue to
// 0x03, 0x04 and 0x05.
TEST(SapphireNitroGlowV1, ModeAndColourWrites)
{
    I2CCard card(V1_CARD, OEM_BUS);
    BuildV1(card, {});
    int static_mode = ModeIndex(*card.device, "Static");
    EXPECT_EQ(card.Traffic([static_mode](RGBController& d) {
        d.SetModeBrightness(static_mode, 1);
        d.SetActiveMode(static_mode);
    }),
              (std::vector<std::string>{Line(0x55, 'W', 0x00, 4), Line(0x55, 'W', 0x01, 1)}));
    EXPECT_EQ(card.SendColor(ToRGBColor(0xA1, 0xB2, 0xC3)),
              (std::vector<std::string>{Line(0x55, 'W', 0x03, 0xA1), Line(0x55, 'W', 0x04, 0xB2),
                                        Line(0x55, 'W', 0x05, 0xC3)}));
}

// Register 0x0F outranks the mode code in 0x10: with 0x0F at 1 and 0x10 at 7 the device shows
// "External Control" and keeps its colour. Without 0x0F the same registers give "Off" and colour
// 0. Codes 4 and 8 both show as "Static", whose own value is 6.
TEST(SapphireNitroGlowV3, StateRead)
{
    struct Case
    {
        const char*                what;
        std::map<uint8_t, uint8_t> regs;
        const char*                mode;
        rgb_color                  color;
    } cases[] = {
        {"external control", {{0x0F, 1}, {0x10, 7}, {0x1A, 1}, {0x1B, 2}, {0x1C, 3}}, "External Control", ToRGBColor(1, 2, 3)},
        {"off clears the colour", {{0x10, 7}, {0x1A, 1}, {0x1B, 2}, {0x1C, 3}}, "Off", 0},
        {"runway", {{0x10, 1}}, "Runway", 0},
        {"serial", {{0x10, 3}}, "Serial", 0},
        {"code 4 is static", {{0x10, 4}}, "Static", 0},
        {"code 8 is static", {{0x10, 8}}, "Static", 0},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        I2CCard card(V3_CARD, OEM_BUS);
        BuildV3(card, c.regs);
        EXPECT_EQ(ActiveMode(card).name, c.mode);
        EXPECT_EQ(card.device->colors[0], c.color);
    }

    I2CCard card(V3_CARD, OEM_BUS);
    // Four different speeds reveal a mode that takes its speed from another mode's register. All
    // four are loaded, although only "Rainbow Wave" is active.
    BuildV3(card, {{0x15, 100}, {0x11, 20}, {0x13, 25}, {0x16, 200}});
    const RGBController& d = *card.device;
    EXPECT_EQ(d.modes[ModeIndex(d, "Rainbow Wave")].speed, 100u);
    EXPECT_EQ(d.modes[ModeIndex(d, "Runway")].speed, 20u);
    EXPECT_EQ(d.modes[ModeIndex(d, "Spectrum Cycle")].speed, 25u);
    EXPECT_EQ(d.modes[ModeIndex(d, "Serial")].speed, 200u);
    // The range runs downwards, from 255 to 5, so code that limits a speed cannot take speed_min
    // for the smaller number.
    EXPECT_EQ(d.modes[ModeIndex(d, "Serial")].speed_min, 255u);
    EXPECT_EQ(d.modes[ModeIndex(d, "Serial")].speed_max, 5u);
    EXPECT_EQ(ActiveMode(card).name, "Rainbow Wave");
    std::vector<std::string> reads;
    for(uint8_t reg : {0x15, 0x11, 0x13, 0x16, 0x1B, 0x1C, 0x1A, 0x0F, 0x10})
    {
        reads.push_back(Line(0x28, 'R', reg, reg == 0x15 ? 100 : reg == 0x11 ? 20 : reg == 0x13 ? 25 : reg == 0x16 ? 200 : 0));
    }
    EXPECT_EQ(card.bus.Log(), reads);
}

TEST(SapphireNitroGlowV3, FailedReadsShowExternalControl)
{
    // No chip is put on this bus, so the reads fail. The device must still come up, with 0xFF in
    // each colour channel.
    I2CCard card(V3_CARD, OEM_BUS);
    card.Adopt(new RGBController_SapphireNitroGlowV3(new SapphireNitroGlowV3Controller(&card.bus, 0x28, "V3")));
    EXPECT_EQ(ActiveMode(card).name, "External Control");
    EXPECT_EQ(card.device->colors[0], ToRGBColor(0xFF, 0xFF, 0xFF));
}

// The colour read at start is the one the card shows, and writing it back
// leaves every colour register as it was.
TEST(SapphireNitroGlowV3, ColourRoundTrip)
{
    I2CCard card(V3_CARD, OEM_BUS);
    // Code 6 is a mode that keeps its colour, unlike "Off". The three distinct bytes would expose
    // swapped channels, as start-up reads 0x1B, 0x1C, 0x1A but the update writes 0x1A, 0x1B, 0x1C.
    BuildV3(card, {{0x10, 6}, {0x1A, 0x11}, {0x1B, 0x22}, {0x1C, 0x33}});
    EXPECT_EQ(card.device->colors[0], ToRGBColor(0x11, 0x22, 0x33));
    // The speed registers read 0 here, the modes' own default.
    const ModeRow modes[] = {
        {"Static", 6, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Rainbow Wave", 0, 0x01, 0, 0, 0, MODE_COLORS_NONE, 0, 10, 250, 0},
        {"Runway", 1, 0x01, 0, 0, 0, MODE_COLORS_NONE, 0, 5, 50, 0},
        {"Spectrum Cycle", 2, 0x01, 0, 0, 0, MODE_COLORS_NONE, 0, 30, 1, 0},
        {"Serial", 3, 0x01, 0, 0, 0, MODE_COLORS_NONE, 0, 255, 5, 0},
        {"External Control", 255, 0x00, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Off", 7, 0x00, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
    };
    ExpectModeRows(card.device->modes, modes);
    EXPECT_EQ(card.device->zones[0].name + ": " + card.device->leds[0].name, "GPU Zone: GPU LED");
    EXPECT_EQ(card.Traffic([](RGBController& d) { d.UpdateLEDs(); }),
              (std::vector<std::string>{Line(0x28, 'W', 0x1A, 0x11), Line(0x28, 'W', 0x1B, 0x22),
                                        Line(0x28, 'W', 0x1C, 0x33)}));
}

// Register 0x0F is written first and the mode code in 0x10 last, after the speed or the
// blacked-out colour. The 0 for 0x0F is sent even when it is already 0, as for "Spectrum Cycle"
// straight after "Static".
TEST(SapphireNitroGlowV3, ModeWrites)
{
    I2CCard card(V3_CARD, OEM_BUS);
    // Start-up loads these speeds into the modes, and selecting a mode writes its own speed back:
    // 255 in 0x16 returns with "Serial".
    BuildV3(card, {{0x13, 30}, {0x15, 10}, {0x11, 5}, {0x16, 255}});
    struct Case
    {
        const char*              mode;
        std::vector<std::string> writes;
    } cases[] = {
        {"External Control", {Line(0x28, 'W', 0x0F, 1)}},
        // The colour follows only with an LED update.
        {"Static", {Line(0x28, 'W', 0x0F, 0), Line(0x28, 'W', 0x10, 6)}},
        {"Spectrum Cycle", {Line(0x28, 'W', 0x0F, 0), Line(0x28, 'W', 0x13, 30), Line(0x28, 'W', 0x10, 2)}},
        {"Rainbow Wave", {Line(0x28, 'W', 0x0F, 0), Line(0x28, 'W', 0x15, 10), Line(0x28, 'W', 0x10, 0)}},
        {"Runway", {Line(0x28, 'W', 0x0F, 0), Line(0x28, 'W', 0x11, 5), Line(0x28, 'W', 0x10, 1)}},
        {"Serial", {Line(0x28, 'W', 0x0F, 0), Line(0x28, 'W', 0x16, 255), Line(0x28, 'W', 0x10, 3)}},
        {"Off",
         {Line(0x28, 'W', 0x0F, 0), Line(0x28, 'W', 0x1A, 0), Line(0x28, 'W', 0x1B, 0), Line(0x28, 'W', 0x1C, 0),
          Line(0x28, 'W', 0x10, 7)}},
    };
    // One card serves all cases, so each case starts in the mode the previous one selected.
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(card.SelectMode(ModeIndex(*card.device, c.mode)), c.writes);
    }
}
