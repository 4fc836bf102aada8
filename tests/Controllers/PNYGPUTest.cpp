/*
 * Exercises the PNY detectors and controllers on a simulated I2C bus and judges them by the text
 * log of that bus. A row of PNY_ROWS gives a card its PCI ids, Build puts a register chip at 0x60,
 * runs one detector and empties the log. The tests then change colours or modes on the resulting
 * RGBController and compare the new log lines with strings made by Block. The device exists only
 * after a successful detection, so Build has to come before any use of card.device.
 */
#include "AdapterHelpers.h"
#include "I2CCardTraffic.h"
#include "I2CFamilyDetection.h"
#include "ModeRows.h"

#include "Controllers/PNYGPUController/PNYGPUControllerDetect.h"
#include "Controllers/PNYGPUController/PNYLovelaceGPUController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Each row holds a name, four PCI ids and the I2C address. Names may repeat: two 5070Ti OC rows
// differ only in their last id, 0x143A against 0x144A. The references below pick rows by position,
// so a row inserted near the top shifts them to other cards.
const I2CPCIRegistration PNY_ROWS[] = {
    {"PNY GeForce RTX 5060Ti ARGB Epic-X OC", 0x10DE, 0x2D04, 0x196E, 0x143E, 0x60},
    {"PNY GeForce RTX 5070 ARGB Epic-X OC", 0x10DE, 0x2F04, 0x196E, 0x1439, 0x60},
    {"PNY GeForce RTX 5070Ti ARGB Epic-X", 0x10DE, 0x2C05, 0x196E, 0x143B, 0x60},
    {"PNY GeForce RTX 5070Ti ARGB Epic-X OC", 0x10DE, 0x2C05, 0x196E, 0x143A, 0x60},
    {"PNY GeForce RTX 5070Ti ARGB Epic-X OC", 0x10DE, 0x2C05, 0x196E, 0x144A, 0x60},
    {"PNY GeForce RTX 5080 ARGB Epic-X OC", 0x10DE, 0x2C02, 0x196E, 0x1435, 0x60},
    {"PNY GeForce RTX 5090 ARGB Epic-X OC", 0x10DE, 0x2B85, 0x196E, 0x1446, 0x60},
    {"PNY GeForce RTX 4070 Ti XLR8 VERTO Epic-X", 0x10DE, 0x2782, 0x196E, 0x13D4, 0x60},
    {"PNY GeForce RTX 4070 Ti XLR8 VERTO REV1", 0x10DE, 0x2782, 0x196E, 0x13B1, 0x60},
    {"PNY GeForce RTX 4070 Ti XLR8 VERTO REV2", 0x10DE, 0x2782, 0x196E, 0x13D5, 0x60},
    {"PNY GeForce RTX 4070 Ti XLR8 VERTO OC", 0x10DE, 0x2782, 0x196E, 0x13B2, 0x60},
    {"PNY GeForce RTX 4070 Ti Super XLR8 VERTO OC", 0x10DE, 0x2705, 0x196E, 0x141C, 0x60},
    {"PNY GeForce RTX 4080 XLR8 UPRISING", 0x10DE, 0x2704, 0x196E, 0x13C2, 0x60},
    {"PNY GeForce RTX 4080 XLR8 VERTO", 0x10DE, 0x2704, 0x196E, 0x13BB, 0x60},
    {"PNY GeForce RTX 4080 SUPER XLR8 VERTO", 0x10DE, 0x2702, 0x196E, 0x1418, 0x60},
    {"PNY GeForce RTX 4080 XLR8 Verto Epic-X", 0x10DE, 0x2704, 0x196E, 0x13BC, 0x60},
    {"PNY GeForce RTX 4090 XLR8 VERTO", 0x10DE, 0x2684, 0x196E, 0x13AE, 0x60},
    {"PNY GeForce RTX 4090 XLR8 Verto Epic-X", 0x10DE, 0x2684, 0x196E, 0x13D8, 0x60},
    {"PNY GeForce RTX 4090 XLR8 Verto Epic-X OC", 0x10DE, 0x2684, 0x196E, 0x13D9, 0x60},
};

const I2CPCIRegistration& EPIC_X_CARD    = PNY_ROWS[0];
const I2CPCIRegistration& REAR_LOGO_CARD = PNY_ROWS[5];
const I2CPCIRegistration& LOVELACE_CARD  = PNY_ROWS[7];

using PNYDetectionTest = I2CFamilyDetectionTest<&DetectPNYARGBEpicXGPUControllers,
                                                &DetectPNYARGBEpicXGPURearLogoControllers,
                                                &DetectPNYLovelaceGPUControllers>;

// Common signature of the three detectors, which lets a case table choose one per row.
typedef DetectedControllers (*Detect)(i2c_smbus_interface*, uint8_t, const std::string&);

// A card whose chip at 0x60 acknowledges the receive byte.
void Build(I2CCard& card, Detect detect)
{
    // The chip has to be on the bus before detection, because the detector probes it with a
    // receive byte.
    card.bus.Add<RegisterFileChip>(0x60);
    ASSERT_TRUE(card.Detect(detect, 0x60));
    // Drops the probe's own line so that later comparisons see only what the test itself causes.
    card.bus.ClearLog();
}

// Builds the log line expected for a seven-byte block write to the chip at 0x60. Block(0x04, "09
// ff 14 00 01 02 03") gives "60 W i2c_block 04 n=7 09 ff 14 00 01 02 03". The count is fixed in
// the format, so bytes must spell exactly seven two-digit hex values.
std::string Block(uint8_t reg, const char* bytes)
{
    char line[64];
    std::snprintf(line, sizeof(line), "60 W i2c_block %02x n=7 %s", reg, bytes);
    return line;
}

// Flattens each zone to its name and LED count, such as "Side Logo 4". The count always follows
// the last space, which is how a test below can split names that contain spaces.
std::vector<std::string> Zones(const RGBController& d)
{
    std::vector<std::string> out;
    for(const zone& z : d.zones)
    {
        out.push_back(z.name + " " + std::to_string(z.leds_count));
    }
    return out;
}
}

TEST_F(PNYDetectionTest, RegistersEveryCardInOrder)
{
    ASSERT_NO_FATAL_FAILURE(ExpectI2CPCIRegistrations(pci_records, PNY_ROWS));
}

// Nothing is read from the chip; a receive byte says which adapter it is on.
TEST(PNYGPU, BuiltOnlyWhereTheChipAnswersOnPortOne)
{
    // The log column also pins the order of the checks. On port 0 it is empty although a chip is
    // present, so the port is rejected before any transfer. On port 1 without a chip, the receive
    // byte is tried and fails, shown by "!".
    struct Case
    {
        const char*              what;
        Detect                   detect;
        bool                     chip;
        int                      port_id;
        bool                     built;
        std::vector<std::string> log;
    } cases[] = {
        {"Epic-X", DetectPNYARGBEpicXGPUControllers, true, 1, true, {"60 R byte -> 00"}},
        {"Epic-X rear logo", DetectPNYARGBEpicXGPURearLogoControllers, true, 1, true, {"60 R byte -> 00"}},
        {"Lovelace", DetectPNYLovelaceGPUControllers, true, 1, true, {"60 R byte -> 00"}},
        {"no chip", DetectPNYLovelaceGPUControllers, false, 1, false, {"60 R byte !"}},
        {"Epic-X port 0", DetectPNYARGBEpicXGPUControllers, true, 0, false, {}},
        {"Lovelace port 0", DetectPNYLovelaceGPUControllers, true, 0, false, {}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The same ids serve all three detectors, since the detector is called directly here and
        // the outcome follows from the port and the chip.
        I2CCard card(EPIC_X_CARD);
        card.bus.port_id = c.port_id;
        if(c.chip)
        {
            card.bus.Add<RegisterFileChip>(0x60);
        }
        EXPECT_EQ(card.Detect(c.detect, 0x60), c.built);
        EXPECT_EQ(card.bus.Log(), c.log);
    }
}

TEST_F(PNYDetectionTest, OneDeviceForACardWithTwoAdapters)
{
    // Both buses carry the same PCI ids and refuse quick writes, so finding the card has to work
    // through the receive byte alone.
    SimulatedSMBus& monitor_line = AddBus({.quick_command = false});
    SimulatedSMBus& lighting     = AddBus({.quick_command = false});
    SetGPUBusIds(monitor_line, LOVELACE_CARD);
    SetGPUBusIds(lighting, LOVELACE_CARD);
    // Only this bus gets a chip, so the other adapter must drop out at its probe.
    lighting.Add<RegisterFileChip>(0x60);

    RunPass();

    EXPECT_EQ(ControllerNames(), std::vector<std::string>{LOVELACE_CARD.name});
    // One failed receive byte and nothing after it: no further traffic may reach the adapter
    // without the chip.
    EXPECT_EQ(monitor_line.Log(), std::vector<std::string>{"60 R byte !"});
}

TEST(PNYEpicXGPU, ZonesAndTheRegisterAndIndexOfEachZonesFirstLED)
{
    // Logo and Front share register 0x04. Front takes indexes 0 to 19, so the first Logo LED has
    // index 20, sent as 0x14, even though Logo is the first zone. Arrow uses register 0x02 and
    // Rear Logo 0x0F, each counting from 0 again. The LED totals are the zone sums: 4 + 20 + 17 =
    // 41 and 4 + 20 + 19 + 1 = 44.
    struct Case
    {
        const I2CPCIRegistration& row;
        Detect                    detect;
        std::vector<std::string>  zones;
        size_t                    leds;
        std::vector<std::string>  first_leds;   // one block per zone
    } cases[] = {
        {EPIC_X_CARD, DetectPNYARGBEpicXGPUControllers, {"Logo 4", "Front 20", "Arrow 17"}, 41,
         {Block(0x04, "09 ff 14 00 01 02 03"), Block(0x04, "09 ff 00 00 01 02 03"),
          Block(0x02, "09 ff 00 00 01 02 03")}},
        {REAR_LOGO_CARD, DetectPNYARGBEpicXGPURearLogoControllers,
         {"Side Logo 4", "Front 20", "Arrow 19", "Rear Logo 1"}, 44,
         {Block(0x04, "09 ff 14 00 01 02 03"), Block(0x04, "09 ff 00 00 01 02 03"),
          Block(0x02, "09 ff 00 00 01 02 03"), Block(0x0F, "09 ff 00 00 01 02 03")}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.row.name);
        I2CCard card(c.row);
        ASSERT_NO_FATAL_FAILURE(Build(card, c.detect));
        RGBController& d = *card.device;
        EXPECT_EQ(d.GetDescription(), "PNY ARGB Epic-X GPU Device");
        EXPECT_EQ(Zones(d), c.zones);
        EXPECT_EQ(d.leds.size(), c.leds);
        EXPECT_EQ(d.leds[0].name, c.zones[0].substr(0, c.zones[0].rfind(' ')) + " LED 0");
        std::vector<std::pair<std::string, int>> counted;
        for(const std::string& z : c.zones)
        {
            // Splits at the last space, so "Side Logo 4" becomes the name "Side Logo" and the
            // count 4.
            counted.push_back({z.substr(0, z.rfind(' ')), std::stoi(z.substr(z.rfind(' ') + 1))});
        }
        std::vector<std::string> expected_names = NumberedLEDNames(counted, " LED ", 0);
        // The single rear LED carries no number. Replacing the last name works because Rear Logo
        // is the last zone.
        if(counted.back().first == "Rear Logo")
        {
            expected_names.back() = "Rear Logo LED";
        }
        EXPECT_EQ(LEDNames(d), expected_names);
        const uint32_t      RANDOM  = MODE_COLORS_RANDOM;
        // The second column is the mode's value, which becomes the first byte of a block: 9 for
        // Direct, 4 for Neon. The last number of the inner braces is the mode's own speed.
        const BrightModeRow modes[] = {
            {{"Direct", 9, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}, 0, 0, 0},
            {{"Off", 0, 0x00, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0}, 0, 0, 0},
            {{"Spectrum Cycle", 3, 0x91, 0, 0, 0, RANDOM, 0, 15, 0, 9}, 0, 255, 255},
            {{"Neon", 4, 0x91, 0, 0, 0, RANDOM, 0, 95, 0, 9}, 0, 255, 255},
            {{"Infinity", 7, 0x91, 0, 0, 0, RANDOM, 0, 95, 0, 9}, 0, 255, 255},
            {{"Streamer", 8, 0x91, 0, 0, 0, RANDOM, 0, 95, 0, 9}, 0, 255, 255},
            {{"Rainbow Wave", 10, 0x91, 0, 0, 0, RANDOM, 0, 95, 0, 9}, 0, 255, 255},
        };
        ExpectModeRows(d.modes, modes);
        std::vector<std::string> sent;
        for(const zone& z : d.zones)
        {
            std::vector<std::string> lines = card.Traffic([&](RGBController& dev) {
                // The colour is stored under the LED's device-wide index before the update, which
                // sends what it finds there.
                dev.colors[z.start_idx] = ToRGBColor(1, 2, 3);
                dev.UpdateSingleLED(z.start_idx);
            });
            // Lines are gathered in zone order and compared as one list, so an update that wrote
            // more than one block would fail as well.
            sent.insert(sent.end(), lines.begin(), lines.end());
        }
        EXPECT_EQ(sent, c.first_leds);
    }
}

TEST(PNYEpicXGPU, NeonWritesEveryGroupAndNoColours)
{
    // Blocks go out per register, not per zone. Logo and Front share 0x04, so three zones need two
    // blocks and four zones need three. The third byte is Neon's own speed of 9, and the colour
    // bytes stay 0.
    struct Case
    {
        const I2CPCIRegistration& row;
        Detect                    detect;
        std::vector<std::string>  blocks;
    } cases[] = {
        {EPIC_X_CARD, DetectPNYARGBEpicXGPUControllers,
         {Block(0x04, "04 ff 09 00 00 00 00"), Block(0x02, "04 ff 09 00 00 00 00")}},
        {REAR_LOGO_CARD, DetectPNYARGBEpicXGPURearLogoControllers,
         {Block(0x04, "04 ff 09 00 00 00 00"), Block(0x02, "04 ff 09 00 00 00 00"),
          Block(0x0F, "04 ff 09 00 00 00 00")}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.row.name);
        I2CCard card(c.row);
        ASSERT_NO_FATAL_FAILURE(Build(card, c.detect));
        EXPECT_EQ(card.SelectMode(ModeIndexOrFail(*card.device, "Neon")), c.blocks);
    }
}

TEST(PNYEpicXGPU, DirectWritesTheGroupsThenEveryLEDInOrder)
{
    I2CCard card(EPIC_X_CARD);
    ASSERT_NO_FATAL_FAILURE(Build(card, DetectPNYARGBEpicXGPUControllers));
    // Leaves Direct first, so that selecting it below is a real change of mode. The traffic of
    // this step is not part of the captured lines.
    card.SelectMode(ModeIndexOrFail(*card.device, "Off"));
    std::vector<std::string> lines = card.Traffic([](RGBController& d) {
        // Both colours are set before the mode change, because that change is what sends them.
        d.colors[0]  = ToRGBColor(0x10, 0x20, 0x30);
        d.colors[40] = ToRGBColor(0x40, 0x50, 0x60);
        d.SetActiveMode(ModeIndex(d, "Direct"));
    });
    // Two group blocks come first, then one per LED. This must stop the test on a mismatch, since
    // index 42 is read below.
    ASSERT_EQ(lines.size(), 2u + 41u);
    EXPECT_EQ(lines[0], Block(0x04, "09 ff 00 00 00 00 00"));
    EXPECT_EQ(lines[1], Block(0x02, "09 ff 00 00 00 00 00"));
    EXPECT_EQ(lines[2], Block(0x04, "09 ff 14 00 10 20 30"));    // Logo LED 0
    EXPECT_EQ(lines[6], Block(0x04, "09 ff 00 00 00 00 00"));    // Front LED 0
    EXPECT_EQ(lines[42], Block(0x02, "09 ff 10 00 40 50 60"));   // Arrow LED 16
}

TEST(PNYLovelaceGPU, ModeBlocks)
{
    // For the animated modes the third byte is the mode's maximum minus its speed: Breath gives 25
    // - 9 = 16 (0x10), Wave 191 - 96 = 95 (0x5f), and Flash at speed 0 gives 77 (0x4d). For Direct
    // that byte is the LED index instead, with one block per LED.
    struct Case
    {
        const char*              mode;
        int                      speed;   // -1: the mode's own
        std::vector<std::string> blocks;
    } cases[] = {
        {"Cycle", -1, {Block(0x02, "03 ff 29 00 aa 00 00")}},    // 178 - 137
        {"Cycle", 178, {Block(0x02, "03 ff 00 00 aa 00 00")}},
        {"Breath", -1, {Block(0x02, "02 ff 10 01 0a 0b 0c")}},
        {"Wave", -1, {Block(0x02, "04 ff 5f 00 aa 00 00")}},
        {"Flash", 0, {Block(0x02, "05 ff 4d 00 0a 0b 0c")}},
        {"Off", -1, {Block(0x02, "00 00 00 00 00 00 00")}},
        {"Direct", -1,
         {Block(0x02, "06 ff 00 00 01 02 03"), Block(0x02, "06 ff 01 00 04 05 06"),
          Block(0x02, "06 ff 02 00 07 08 09")}},
    };
    I2CCard card(LOVELACE_CARD);
    ASSERT_NO_FATAL_FAILURE(Build(card, DetectPNYLovelaceGPUControllers));
    RGBController& d = *card.device;
    EXPECT_EQ(d.GetDescription(), "PNY RGB GPU Device");
    EXPECT_EQ(d.modes[d.active_mode].name, "Direct");
    const uint32_t      SPEC    = MODE_COLORS_MODE_SPECIFIC;
    const BrightModeRow modes[] = {
        {{"Direct", 6, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}, 0, 0, 0},
        {{"Cycle", 3, 0x11, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 178, 137}, 0, 255, 255},
        {{"Breath", 2, 0x41, 1, 1, 1, SPEC, 0, 0, 25, 9}, 0, 0, 0},
        {{"Wave", 4, 0x11, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 191, 96}, 0, 255, 255},
        {{"Flash", 5, 0x51, 1, 1, 1, SPEC, 0, 0, 77, 39}, 0, 255, 255},
        {{"Off", 0, 0x00, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0}, 0, 0, 0},
    };
    ExpectModeRows(d.modes, modes);
    // One colour for each of the three LEDs; only the Direct case sends them.
    d.colors = {ToRGBColor(1, 2, 3), ToRGBColor(4, 5, 6), ToRGBColor(7, 8, 9)};
    // All cases share one device, so a changed speed stays. Cycle with its own speed therefore has
    // to come before Cycle at 178, and Direct comes last because the LED update after the loop
    // relies on it being active.
    for(const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.speed));
        int index = ModeIndexOrFail(d, c.mode);
        if(c.speed >= 0)
        {
            d.modes[index].speed = static_cast<uint32_t>(c.speed);
        }
        // Modes without colours of their own have an empty list, where writing element 0 would be
        // out of bounds.
        if(!d.modes[index].colors.empty())
        {
            d.modes[index].colors[0] = ToRGBColor(0x0A, 0x0B, 0x0C);
        }
        EXPECT_EQ(card.SelectMode(index), c.blocks);
    }
    // An LED update rewrites the active mode: with "Direct", all three LEDs.
    EXPECT_EQ(card.SendColor(ToRGBColor(1, 2, 3)),
              (std::vector<std::string>{Block(0x02, "06 ff 00 00 01 02 03"), Block(0x02, "06 ff 01 00 01 02 03"),
                                        Block(0x02, "06 ff 02 00 01 02 03")}));
}

// The speed byte is worked out modulo 256.
TEST(PNYLovelaceGPU, SpeedBeyondTheMaximumWraps)
{
    // Uses the chip class directly, without detection, so the log holds nothing but the two writes
    // and needs no clearing.
    I2CCard                  card(LOVELACE_CARD);
    card.bus.Add<RegisterFileChip>(0x60);
    PNYLovelaceGPUController chip(&card.bus, 0x60, "Card");
    chip.SetBreath(0x19, 1, 2, 3);
    // The maximum is 25: 0x19 gives 25 - 25 = 0, while 0x1A gives 25 - 26 = -1, which as a byte is
    // 0xff.
    chip.SetBreath(0x1A, 1, 2, 3);
    EXPECT_EQ(card.bus.Log(), (std::vector<std::string>{Block(0x02, "02 ff 00 01 01 02 03"),
                                                         Block(0x02, "02 ff ff 01 01 02 03")}));
}
