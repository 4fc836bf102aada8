/*
 * Checks both generations of Palit detectors and controllers on a simulated I2C bus, the first at
 * address 0x08 and the second at 0x49. Register values are loaded into a chip before detection,
 * because the detectors read them to accept or reject the card and to pick up its current colour.
 * Later steps change modes or colours and compare the resulting register writes, in order, with
 * compact strings. BuildV2 does the setup for second-generation tests and leaves an empty log
 * behind.
 */
#include "I2CCardTraffic.h"
#include "I2CFamilyDetection.h"
#include "ModeRows.h"

#include "Controllers/PalitGPUController/PalitGPUControllerDetect.h"
#include "Controllers/PalitGPUController/PalitGPUv2Controller.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace
{
// The last column separates the generations: 0x08 for the first seven rows, 0x49 for the other
// five. V1_CARD and V2_CARD are picked by position, so V1_CARD must stay on a 0x08 row and V2_CARD
// on a 0x49 row.
const I2CPCIRegistration PALIT_ROWS[] = {
    {"Palit GeForce GTX 1060", 0x10DE, 0x1C03, 0x10DE, 0x1C03, 0x08},
    {"Palit GeForce GTX 1070", 0x10DE, 0x1B81, 0x10DE, 0x1B81, 0x08},
    {"Palit GeForce GTX 1070 Ti", 0x10DE, 0x1B82, 0x10DE, 0x1B82, 0x08},
    {"Palit GeForce GTX 1080", 0x10DE, 0x1B80, 0x10DE, 0x1B80, 0x08},
    {"Palit GeForce GTX 1080 Ti", 0x10DE, 0x1B06, 0x10DE, 0x1B06, 0x08},
    {"Gainward GeForce GTX 1080 Phoenix", 0x10DE, 0x1B80, 0x10B0, 0x1B80, 0x08},
    {"Gainward GeForce GTX 1080 Ti Phoenix", 0x10DE, 0x1B06, 0x10B0, 0x1B06, 0x08},
    {"Gainward GeForce GTX 1660 SUPER Ghost", 0x10DE, 0x21C4, 0x10DE, 0x21C4, 0x49},
    {"Gainward GeForce RTX 2080 Phoenix GS", 0x10DE, 0x1E82, 0x10B0, 0x1E87, 0x49},
    {"PNY GeForce RTX 2060 XLR8 OC EDITION", 0x10DE, 0x1E89, 0x196E, 0x1363, 0x49},
    {"Palit GeForce RTX 3070 Ti", 0x10DE, 0x2482, 0x1569, 0xF278, 0x49},
    {"Palit GeForce RTX 5090 Gamerock", 0x10DE, 0x2B85, 0x1569, 0xF318, 0x49},
};

const I2CPCIRegistration& V1_CARD = PALIT_ROWS[0];
const I2CPCIRegistration& V2_CARD = PALIT_ROWS[10];

using PalitDetectionTest = I2CFamilyDetectionTest<&DetectPalitGPUv1Controllers, &DetectPalitGPUv2Controllers>;

// A register chip whose reads of some registers go unacknowledged.
class DeafRegisterChip : public RegisterFileChip
{
public:
    // Registers listed here fail when read; all others behave as in the base class.
    std::set<uint8_t> deaf;

protected:
    bool ReadAt(uint8_t reg, uint8_t& value) override
    {
        // The set is checked first, so a deaf register never reaches the base read and value is
        // left untouched. The bus logs such a read with "!" in place of a result.
        return !deaf.contains(reg) && RegisterFileChip::ReadAt(reg, value);
    }
};

const std::map<uint8_t, uint8_t> LETTERS = {{0x07, 'P'}, {0x08, 'A'}, {0x09, 'L'}, {0x0A, 'I'}, {0x0B, 'T'}};
// Differs from LETTERS only in register 0x0B, so the first four letters match and the last one
// decides.
const std::map<uint8_t, uint8_t> LETTERS_S = {{0x07, 'P'}, {0x08, 'A'}, {0x09, 'L'}, {0x0A, 'I'}, {0x0B, 'S'}};

// Expected log of the five letter reads, registers 0x07 to 0x0B. For "PALIT" the first line is "08
// R byte_data 07 -> 50". The argument needs at least five characters.
std::vector<std::string> LetterReads(const char* letters)
{
    std::vector<std::string> lines;
    for(int i = 0; i < 5; i++)
    {
        char line[32];
        // The cast keeps a negative char from being widened to a long hex number.
        std::snprintf(line, sizeof(line), "08 R byte_data %02x -> %02x", 0x07 + i, static_cast<uint8_t>(letters[i]));
        lines.push_back(line);
    }
    return lines;
}

// Takes the first list by value, so the caller's list stays unchanged and calls can be nested.
std::vector<std::string> Plus(std::vector<std::string> lines, const std::vector<std::string>& more)
{
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
}

// A second-generation card built on a chip holding `regs`.
void BuildV2(I2CCard& card, const std::map<uint8_t, uint8_t>& regs = {})
{
    // With no registers given, the chip answers 0, which passes both the identification and the
    // effect check. Values passed in must be there before detection, as the colour is read while
    // the device is built.
    ChipWith(card.bus, 0x49, regs);
    ASSERT_TRUE(card.Detect(DetectPalitGPUv2Controllers, 0x49, V2_CARD.name));
    card.bus.ClearLog();
}
}

TEST_F(PalitDetectionTest, RegistersEveryCardInOrder)
{
    ASSERT_NO_FATAL_FAILURE(ExpectI2CPCIRegistrations(pci_records, PALIT_ROWS));
    // Five rows of PALIT_ROWS are second-generation cards with PCI ids; together with the cards
    // known by name only they make 61.
    EXPECT_EQ(PALIT_GPU_V2_NAMES_WITHOUT_IDS_COUNT + 5, 61u);
}

// A letterless first-generation card counts only on an acknowledged quick
// write, and a failed effect read rejects a second-generation one.
TEST(PalitGPU, DetectionByProbe)
{
    enum Generation
    {
        V1,
        V2,
    };
    struct Case
    {
        const char*                what;
        Generation                 generation;
        uint8_t                    address;
        std::map<uint8_t, uint8_t> regs;
        // False makes the bus refuse quick writes altogether, while fail_quick makes a single one
        // fail on a bus that supports them. Both appear as "08 W quick !".
        bool                       quick_command;
        bool                       fail_quick;
        std::set<uint8_t>          deaf;
        int                        port_id;
        bool                       built;
        std::vector<std::string>   log;
    };
    // These reads fetch the current colour and follow only when the card is accepted, so rejected
    // cases end without them.
    const std::vector<std::string> V1_COLOUR_READS = {"08 R byte_data 03 -> 00", "08 R byte_data 04 -> 00",
                                                      "08 R byte_data 05 -> 00"};
    // A first-generation card with all five letters needs no quick write. One wrong or unreadable
    // letter does not stop the remaining reads, but the quick write then decides. For the second
    // generation, register 0x00 must read 0 and 0xE0 at most 4: effect 4 is built, effect 5 is
    // not. The effect is read even when the identification is already wrong, whereas a wrong port
    // or address causes no traffic at all.
    const Case cases[] = {
        {"letters, no quick write", V1, 0x08, LETTERS, false, false, {}, 1, true,
         Plus(LetterReads("PALIT"), V1_COLOUR_READS)},
        {"0x0B reads 0x53, quick write acknowledged", V1, 0x08, LETTERS_S, true, false, {}, 1, true,
         Plus(Plus(LetterReads("PALIS"), {"08 W quick"}), V1_COLOUR_READS)},
        {"0x0B reads 0x53, quick write fails", V1, 0x08, LETTERS_S, true, true, {}, 1, false,
         Plus(LetterReads("PALIS"), {"08 W quick !"})},
        {"no letters on a bus without quick command", V1, 0x08, LETTERS_S, false, false, {}, 1, false,
         Plus(LetterReads("PALIS"), {"08 W quick !"})},
        {"first letter missing, the rest still read", V1, 0x08, {{0x08, 'A'}}, true, false, {0x07}, 1, true,
         {"08 R byte_data 07 !", "08 R byte_data 08 -> 41", "08 R byte_data 09 -> 00", "08 R byte_data 0a -> 00",
          "08 R byte_data 0b -> 00", "08 W quick", "08 R byte_data 03 -> 00", "08 R byte_data 04 -> 00",
          "08 R byte_data 05 -> 00"}},
        {"port 0", V1, 0x08, LETTERS, true, false, {}, 0, false, {}},
        {"effect 4", V2, 0x49, {{0xE0, 4}}, false, false, {}, 1, true,
         {"49 R byte_data 00 -> 00", "49 R byte_data e0 -> 04", "49 R byte_data 6c -> 00", "49 R byte_data 6d -> 00",
          "49 R byte_data 6e -> 00"}},
        {"effect 5", V2, 0x49, {{0xE0, 5}}, false, false, {}, 1, false,
         {"49 R byte_data 00 -> 00", "49 R byte_data e0 -> 05"}},
        {"effect read fails", V2, 0x49, {}, false, false, {0xE0}, 1, false,
         {"49 R byte_data 00 -> 00", "49 R byte_data e0 !"}},
        {"identification not 0", V2, 0x49, {{0x00, 1}}, false, false, {}, 1, false,
         {"49 R byte_data 00 -> 01", "49 R byte_data e0 -> 00"}},
        {"address not 0x49", V2, 0x4A, {}, false, false, {}, 1, false, {}},
        {"port 0", V2, 0x49, {}, false, false, {}, 0, false, {}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh bus, so its log starts empty and no earlier failure carries over.
        SimulatedSMBus bus({.quick_command = c.quick_command});
        SetGPUBusIds(bus, c.generation == V1 ? V1_CARD : V2_CARD);
        bus.port_id            = c.port_id;
        DeafRegisterChip& chip = bus.Add<DeafRegisterChip>(c.address);
        chip.deaf              = c.deaf;
        for(const auto& [reg, value] : c.regs)
        {
            chip.regs[reg] = value;
        }
        if(c.fail_quick)
        {
            // Has to be armed before detection, since the quick write happens inside the detector.
            bus.FailNext(SimOp::Quick);
        }
        auto detect = c.generation == V1 ? DetectPalitGPUv1Controllers : DetectPalitGPUv2Controllers;
        // A rejected card yields a null pointer here, which is what the built column is compared
        // with.
        std::unique_ptr<RGBController> device = TakeSingleAdapter(detect(&bus, c.address, "Card"));
        EXPECT_EQ(device != nullptr, c.built);
        EXPECT_EQ(bus.Log(), c.log);
    }
}

TEST(PalitGPU, FirstGenerationReadsItsColourAndWritesItBack)
{
    I2CCard card(V1_CARD);
    // The letters get the card accepted, and registers 0x03 to 0x05 hold the colour that the
    // device must show afterwards.
    ChipWith(card.bus, 0x08, {{0x03, 0x10}, {0x04, 0x20}, {0x05, 0x30}, {0x07, 'P'}, {0x08, 'A'}, {0x09, 'L'},
                              {0x0A, 'I'}, {0x0B, 'T'}});
    ASSERT_TRUE(card.Detect(DetectPalitGPUv1Controllers, 0x08, V1_CARD.name));
    EXPECT_EQ(card.device->GetName(), V1_CARD.name);
    EXPECT_EQ(card.device->GetVendor(), "Palit");
    EXPECT_EQ(card.device->GetDescription(), "Palit GPU V1 Device");
    EXPECT_EQ(card.device->GetLocation(), "I2C: NVIDIA i2c bus, address 0x08");
    EXPECT_EQ(card.device->colors[0], ToRGBColor(0x10, 0x20, 0x30));
    const ModeRow modes[] = {{"Direct", 1, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}};
    ExpectModeRows(card.device->modes, modes);
    ASSERT_EQ(card.device->zones.size(), 1u);
    EXPECT_EQ(card.device->zones[0].name + ": " + card.device->leds[0].name, "GPU: GPU");
    EXPECT_EQ(card.device->leds.size(), 1u);
    // Direct is the only mode, and selecting it writes nothing; the registers change only with a
    // colour update.
    EXPECT_EQ(card.SelectMode(0), std::vector<std::string>{});
    // The three colour bytes go to 0x03 to 0x05 first, and 0xff to register 0x06 comes last.
    EXPECT_EQ(ByteDataWrites(card.SendColor(ToRGBColor(0x99, 0x66, 0x33)), 0x08),
              "(03 99) (04 66) (05 33) (06 ff)");
}

TEST(PalitGPU, SecondGenerationStartsOffWithTheCardsColour)
{
    I2CCard card(V2_CARD);
    ASSERT_NO_FATAL_FAILURE(BuildV2(card, {{0x6C, 0x10}, {0x6D, 0x20}, {0x6E, 0x30}}));
    EXPECT_EQ(card.device->GetDescription(), "Palit GPU V2 Device");
    // The device starts in Off although the chip holds a colour, and that colour is still taken
    // over into the LED.
    EXPECT_EQ(card.device->modes[card.device->active_mode].name, "Off");
    EXPECT_EQ(card.device->colors[0], ToRGBColor(0x10, 0x20, 0x30));
    const uint32_t      SPEC    = MODE_COLORS_MODE_SPECIFIC;
    const BrightModeRow modes[] = {
        {{"Off", 0, 0x00, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0}, 0, 0, 0},
        {{"Direct", 1, 0x30, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}, 0, 100, 255},
        {{"Breathing", 2, 0x41, 2, 2, 2, SPEC, 0, 4900, 10, 0}, 0, 0, 0},
        {{"Spectrum Cycle", 3, 0x03, 0, 0, 0, MODE_COLORS_NONE, MODE_DIRECTION_LEFT, 100, 0, 3}, 0, 0, 0},
        {{"Strobe", 4, 0x43, 1, 1, 1, SPEC, MODE_DIRECTION_LEFT, 15, 0, 0}, 0, 0, 0},
    };
    ExpectModeRows(card.device->modes, modes);
    ASSERT_EQ(card.device->zones.size(), 1u);
    EXPECT_EQ(card.device->zones[0].name + ": " + card.device->leds[0].name, "GPU Zone: GPU LED");
    EXPECT_EQ(card.device->leds.size(), 1u);
}

TEST(PalitGPU, SecondGenerationModes)
{
    // Breathing splits its speed into two bytes: 4900 is 0x1324, so 0x24 goes to 0x62 and 0x64,
    // and 0x13 to 0x63 and 0x65. Its two colours go to 0x6C to 0x6E and 0x70 to 0x72, while
    // Strobe's colour goes to 0xE4 to 0xE6. Spectrum Cycle and Strobe send their speed in 0xE2
    // instead, 3 being the former's own value.
    struct Case
    {
        const char*            mode;
        uint32_t               speed;          // 0: the mode's own
        std::vector<rgb_color> colors;
        const char*            writes;
    } cases[] = {
        {"Off", 0, {}, "(e0 00) (60 00)"},
        {"Direct", 0, {}, "(e0 00) (60 01) (6c 11) (6e 33) (6d 22) (6f ff)"},
        {"Breathing", 4900, {ToRGBColor(1, 2, 3), ToRGBColor(4, 5, 6)},
         "(62 24) (64 24) (63 13) (65 13) (6c 01) (6d 02) (6e 03) (70 04) (71 05) (72 06) (e0 00) (60 22) (e2 02)"},
        {"Spectrum Cycle", 0, {}, "(e0 01) (60 01) (e2 03) (e1 00)"},
        {"Strobe", 7, {ToRGBColor(7, 8, 9)}, "(e4 07) (e5 08) (e6 09) (e0 02) (60 01) (e2 07) (e1 00)"},
    };
    I2CCard card(V2_CARD);
    // Direct has no colour in its row: the 11, 22 and 33 it writes are the values loaded here and
    // read during detection.
    ASSERT_NO_FATAL_FAILURE(BuildV2(card, {{0x6C, 0x11}, {0x6D, 0x22}, {0x6E, 0x33}}));
    // The cases share one device and their changes stay, which does no harm because each mode
    // occurs once.
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        int index = ModeIndexOrFail(*card.device, c.mode);
        // Speed and colours are set before the mode becomes active, since activating it is what
        // writes them.
        auto select = [&](RGBController& d) {
            if(c.speed)
            {
                d.modes[index].speed = c.speed;
            }
            if(!c.colors.empty())
            {
                d.modes[index].colors = c.colors;
            }
            d.SetActiveMode(index);
        };
        EXPECT_EQ(ByteDataWrites(card.Traffic(select), 0x49), c.writes);
    }
}

// An LED update puts the card back into the static colour, whatever is active.
TEST(PalitGPU, SecondGenerationLEDUpdateForcesTheStaticEffect)
{
    I2CCard card(V2_CARD);
    ASSERT_NO_FATAL_FAILURE(BuildV2(card));
    // Leaves 0x01 in register 0xE0, so the update below has something to undo.
    card.SelectMode(ModeIndexOrFail(*card.device, "Spectrum Cycle"));
    // The colour is written first, then 0xE0 goes back to 0. Unlike selecting Direct, this path
    // writes the colour registers in ascending order, skips 0x6F and ends with 0xE2.
    EXPECT_EQ(ByteDataWrites(card.SendColor(ToRGBColor(0x10, 0x20, 0x30)), 0x49),
              "(6c 10) (6d 20) (6e 30) (e0 00) (60 01) (e2 02)");
}
