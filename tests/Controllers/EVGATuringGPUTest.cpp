/*
 * Tests the lighting of EVGA Turing graphics cards on a simulated I2C bus in both directions:
 * register contents read back into modes, colours, speed and brightness, and changes written out
 * as register traffic. The device takes its starting state from the chip during detection, so a
 * test must fill the registers before it calls Detect. Writes are compared as one string, which
 * makes their order count as much as their values.
 */
#include "I2CCardTraffic.h"
#include "I2CFamilyDetection.h"
#include "ModeRows.h"

#include "Controllers/EVGAGPUv2Controller/EVGAGPUv2Controller.h"
#include "Controllers/EVGAGPUv2Controller/EVGAGPUv2ControllerDetect.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{
using Lines = std::vector<std::string>;

// Each row holds the name, PCI vendor and device, subsystem vendor and device, and I2C address.
// The order is part of the registration check.
const I2CPCIRegistration EVGA_TURING_ROWS[] = {
    {"EVGA GeForce RTX 2070 XC Black", 0x10DE, 0x1F02, 0x3842, 0x2071, 0x49},
    {"EVGA GeForce RTX 2070 XC Gaming", 0x10DE, 0x1F07, 0x3842, 0x2172, 0x49},
    {"EVGA GeForce RTX 2070 XC OC", 0x10DE, 0x1F07, 0x3842, 0x2173, 0x49},
    {"EVGA GeForce RTX 2070 FTW3 Ultra OC", 0x10DE, 0x1F07, 0x3842, 0x2277, 0x49},
    {"EVGA GeForce RTX 2070 SUPER XC Gaming", 0x10DE, 0x1E84, 0x3842, 0x3172, 0x49},
    {"EVGA GeForce RTX 2070 SUPER XC Ultra", 0x10DE, 0x1E84, 0x3842, 0x3173, 0x49},
    {"EVGA GeForce RTX 2070 SUPER XC Ultra+", 0x10DE, 0x1E84, 0x3842, 0x3175, 0x49},
    {"EVGA GeForce RTX 2070 SUPER FTW3 Ultra", 0x10DE, 0x1E84, 0x3842, 0x3277, 0x49},
    {"EVGA GeForce RTX 2070 SUPER FTW3 Ultra+", 0x10DE, 0x1E84, 0x3842, 0x3377, 0x49},
    {"EVGA GeForce RTX 2080 Black", 0x10DE, 0x1E82, 0x3842, 0x2081, 0x49},
    {"EVGA GeForce RTX 2080 XC Black", 0x10DE, 0x1E87, 0x3842, 0x2082, 0x49},
    {"EVGA GeForce RTX 2080 XC Gaming", 0x10DE, 0x1E87, 0x3842, 0x2182, 0x49},
    {"EVGA GeForce RTX 2080 XC Ultra Gaming", 0x10DE, 0x1E87, 0x3842, 0x2183, 0x49},
    {"EVGA GeForce RTX 2080 XC Hybrid Gaming", 0x10DE, 0x1E87, 0x3842, 0x2184, 0x49},
    {"EVGA GeForce RTX 2080 SUPER XC Gaming", 0x10DE, 0x1E81, 0x3842, 0x3182, 0x49},
    {"EVGA GeForce RTX 2080 SUPER XC Ultra", 0x10DE, 0x1E81, 0x3842, 0x3183, 0x49},
    {"EVGA GeForce RTX 2080 SUPER XC Hybrid Gaming", 0x10DE, 0x1E81, 0x3842, 0x3188, 0x49},
    {"EVGA GeForce RTX 2080 SUPER FTW3 Ultra", 0x10DE, 0x1E81, 0x3842, 0x3287, 0x49},
    {"EVGA GeForce RTX 2080 SUPER FTW3 Hybrid OC", 0x10DE, 0x1E81, 0x3842, 0x3288, 0x49},
    {"EVGA GeForce RTX 2080 SUPER FTW3 Ultra Hydro Copper", 0x10DE, 0x1E81, 0x3842, 0x3289, 0x49},
    {"EVGA GeForce RTX 2080 Ti Black", 0x10DE, 0x1E04, 0x3842, 0x2281, 0x49},
    {"EVGA GeForce RTX 2080 Ti XC Ultra", 0x10DE, 0x1E07, 0x3842, 0x2383, 0x49},
    {"EVGA GeForce RTX 2080 Ti XC HYBRID GAMING", 0x10DE, 0x1E07, 0x3842, 0x2384, 0x49},
    {"EVGA GeForce RTX 2080 Ti XC HYDRO COPPER", 0x10DE, 0x1E04, 0x3842, 0x2389, 0x49},
    {"EVGA GeForce RTX 2080 Ti FTW3 Ultra", 0x10DE, 0x1E07, 0x3842, 0x2487, 0x49},
    {"EVGA GeForce RTX 2080 Ti FTW3 Ultra Hydro Copper", 0x10DE, 0x1E07, 0x3842, 0x2489, 0x49},
};

// Picked by position, counted from zero: the RTX 2080 XC Gaming with subsystem device 0x2182. A
// row inserted above it would change the card that the other tests use.
const I2CPCIRegistration& CARD = EVGA_TURING_ROWS[11];

const std::string OPEN   = "(0e e5) (0e e9) (0e f5) (0e f9)";
const std::string COMMIT = "(08 01) (0e f0) (0e e0)";

// Empty writes add no second space; the result is then the open sequence, one space and the commit
// sequence.
std::string Bracketed(const std::string& writes)
{
    return OPEN + " " + (writes.empty() ? "" : writes + " ") + COMMIT;
}

using EVGATuringDetectionTest = I2CFamilyDetectionTest<&DetectEVGATuringGPUControllers>;
}

TEST_F(EVGATuringDetectionTest, RegistersEveryCardInOrder)
{
    ASSERT_NO_FATAL_FAILURE(ExpectI2CPCIRegistrations(pci_records, EVGA_TURING_ROWS));
}

// Nothing but the registration's ids tells the card: only the adapter whose
// controller acknowledges a receive byte gets a device, and the others see
// nothing but that read.
TEST_F(EVGATuringDetectionTest, TheChipOnOneOfTwoAdaptersGivesOneDevice)
{
    // Neither bus offers the quick command, so the probe has to be a receive byte. Both carry the
    // same ids, so only the chip on the second one makes the difference.
    SimulatedSMBus& ddc      = AddBus({.quick_command = false});
    SimulatedSMBus& lighting = AddBus({.quick_command = false});
    SetGPUBusIds(ddc, CARD, "NVIDIA i2c adapter 1 at 1:00.0");
    SetGPUBusIds(lighting, CARD, "NVIDIA i2c adapter 3 at 1:00.0");
    lighting.Add<RegisterFileChip>(0x49);

    RunPass();

    EXPECT_EQ(ControllerNames(), Lines{CARD.name});
    EXPECT_EQ(ControllerLocations(), Lines{"I2C: NVIDIA i2c adapter 3 at 1:00.0, address 0x49"});
    // The exclamation mark stands for the failed read: with nothing at 0x49, this bus is probed
    // once and then left alone.
    EXPECT_EQ(ddc.Log(), Lines{"49 R byte !"});
}

TEST(EVGATuringGPU, PortOtherThanOneIsNotTouched)
{
    I2CCard card(CARD);
    // A chip is present at the right address, so the port alone causes the refusal, and the empty
    // log shows that it comes before any bus access.
    card.bus.port_id = 2;
    card.bus.Add<RegisterFileChip>(0x49);
    EXPECT_FALSE(card.Detect(DetectEVGATuringGPUControllers, 0x49));
    EXPECT_EQ(card.bus.Log(), Lines{});
}

// The mode register is asked again after a 0xFF; 0x22 is breathing when
// 0x64/0x65 hold a time, else flashing.
TEST(EVGATuringGPU, ReadsTheCardBack)
{
    // Register 0x60 holds the mode code: 0x01 is Direct, 0x0F is Spectrum Cycle, and 0x00 or an
    // unknown code such as 0x05 ends in Off. Registers missing from a row must read 0, or the
    // pulse with no time would not give Flashing. A failed read is treated like a 0xFF: one more
    // attempt follows, but not a third.
    struct Case
    {
        const char*                 what;
        std::map<uint8_t, uint8_t>  regs;
        int                         failed_reads;   // of the first byte-data reads
        const char*                 active;
        int                         mode_reads;
    } cases[] = {
        {"static", {{0x60, 0x01}}, 0, "Direct", 1},
        {"cycle", {{0x60, 0x0F}}, 0, "Spectrum Cycle", 1},
        {"pulse with a time", {{0x60, 0x22}, {0x64, 0x00}, {0x65, 0x01}}, 0, "Breathing", 1},
        {"pulse with no time", {{0x60, 0x22}}, 0, "Flashing", 1},
        {"off", {{0x60, 0x00}}, 0, "Off", 1},
        {"unknown code", {{0x60, 0x05}}, 0, "Off", 1},
        {"first read fails, second answers", {{0x60, 0x01}}, 1, "Direct", 2},
        {"0xFF twice", {{0x60, 0xFF}}, 0, "Off", 2},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        I2CCard card(CARD);
        ChipWith(card.bus, 0x49, c.regs);
        // Zero failures leave the bus alone. One failure hits the mode register, because that is
        // the first byte-data read.
        card.bus.FailNext(SimOp::ByteData, c.failed_reads);
        ASSERT_TRUE(card.Detect(DetectEVGATuringGPUControllers, 0x49));
        RGBController& d = *card.device;
        EXPECT_EQ(d.modes[d.active_mode].name, c.active);
        int mode_reads = 0;
        for(const std::string& line : card.bus.Log())
        {
            mode_reads += line.starts_with("49 R byte_data 60") ? 1 : 0;
        }
        EXPECT_EQ(mode_reads, c.mode_reads);
    }
}

TEST(EVGATuringGPU, ColoursSpeedAndBrightnessRead)
{
    // Colour A sits in 0x6C to 0x6E and colour B in 0x70 to 0x72, each as red, green, blue. An
    // all-black B gives one mode colour, while 00 00 01 is already enough for a second. The
    // non-zero 0x64 makes Breathing the active mode.
    struct Case
    {
        const char*                 what;
        std::map<uint8_t, uint8_t>  regs;
        std::vector<rgb_color>      pulse_colors;
    } cases[] = {
        {"colour B black", {{0x60, 0x22}, {0x64, 0x01}, {0x6C, 0x10}, {0x6D, 0x20}, {0x6E, 0x30}},
         {ToRGBColor(0x10, 0x20, 0x30)}},
        {"colour B set", {{0x60, 0x22}, {0x64, 0x01}, {0x6C, 0x10}, {0x6D, 0x20}, {0x6E, 0x30}, {0x72, 0x01}},
         {ToRGBColor(0x10, 0x20, 0x30), ToRGBColor(0x00, 0x00, 0x01)}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        I2CCard                    card(CARD);
        std::map<uint8_t, uint8_t> regs = c.regs;
        // The low byte comes first, so EE and 02 make 0x02EE, and the speed is a tenth of that
        // time.
        regs[0x66] = 0xEE;   // t1 = 750: speed 75
        regs[0x67] = 0x02;
        regs[0x6F] = 0xC8;
        ChipWith(card.bus, 0x49, regs);
        ASSERT_TRUE(card.Detect(DetectEVGATuringGPUControllers, 0x49, CARD.name));
        RGBController& d = *card.device;
        EXPECT_EQ(d.colors, std::vector<rgb_color>{ToRGBColor(0x10, 0x20, 0x30)});
        EXPECT_EQ(d.modes[ModeIndex(d, "Breathing")].colors, c.pulse_colors);
        // Both pulsing modes receive the colours read from the card, though only Breathing is
        // active.
        EXPECT_EQ(d.modes[ModeIndex(d, "Flashing")].colors, c.pulse_colors);
        EXPECT_EQ(d.modes[d.active_mode].speed, 75u);
        EXPECT_EQ(d.modes[d.active_mode].brightness, 0xC8u);
        EXPECT_EQ(d.GetName(), CARD.name);
        EXPECT_EQ(d.GetVendor(), "EVGA");
        EXPECT_EQ(d.GetDescription(), "EVGA Turing RGB GPU Device");
        EXPECT_EQ(d.zones.size(), 1u);
        EXPECT_EQ(d.zones[0].name, "GPU Zone");
        EXPECT_EQ(d.leds[0].name, "GPU LED");
    }
}

namespace
{
const rgb_color RED  = ToRGBColor(0xFF, 0x00, 0x00);
const rgb_color BLUE = ToRGBColor(0x00, 0x00, 0xFF);

// Fills in the mode before activating it, because SetActiveMode sends the values; anything set
// later would miss the traffic under test. An empty colour list keeps the colours the mode already
// has.
void Select(RGBController& d, const char* name, uint32_t speed, uint32_t brightness, std::vector<rgb_color> colors)
{
    mode& m      = d.modes[ModeIndexOrFail(d, name)];
    m.speed      = speed;
    m.brightness = brightness;
    if(!colors.empty())
    {
        m.colors = colors;
    }
    // Differs from the mode colours in use, so the writes show their source: 0a 0b 0c turns up for
    // Direct but not for the pulsing modes.
    d.colors[0] = ToRGBColor(0x0A, 0x0B, 0x0C);
    d.SetActiveMode(ModeIndexOrFail(d, name));
}
}

// Every change goes out between the open and commit sequences.
TEST(EVGATuringGPU, ModesAndColours)
{
    // A time is ten times the speed, low byte first: 75 gives 750 or 0x02EE, sent as ee 02, and
    // 150 gives 1500 or 0x05DC, sent as dc 05. t1 goes to 0x66/0x67 and 0x68/0x69, t2 to
    // 0x62/0x63, 0x64/0x65 and 0x74/0x75. The zero t2 of Flashing is what tells it from Breathing
    // on reading back. Brightness is sent unscaled, so 100 becomes 0x64.
    struct Case
    {
        const char*                          what;
        std::function<void(RGBController&)> action;
        std::string                          writes;
    } cases[] = {
        {"Breathing at speed 75: t1 = t2 = 0x02EE",
         [](RGBController& d) { Select(d, "Breathing", 75, 100, {RED, BLUE}); },
         Bracketed("(60 22) (6c ff) (6d 00) (6e 00) (6f 64) (70 00) (71 00) (72 ff) (73 64) (74 ee) (75 02) "
                   "(64 ee) (65 02) (68 ee) (69 02) (62 ee) (63 02) (66 ee) (67 02) (61 01) (6a 00) (6b 00)")},
        {"Flashing at speed 150: t1 = 1500, t2 = 0, one colour",
         [](RGBController& d) { Select(d, "Flashing", 150, 50, {RED}); },
         Bracketed("(60 22) (6c ff) (6d 00) (6e 00) (6f 32) (70 00) (71 00) (72 00) (73 32) (74 00) (75 00) "
                   "(64 00) (65 00) (68 dc) (69 05) (62 00) (63 00) (66 dc) (67 05) (61 01) (6a 00) (6b 00)")},
        {"Direct: static code, LED colour A", [](RGBController& d) { Select(d, "Direct", 0, 40, {}); },
         Bracketed("(60 01) (6c 0a) (6d 0b) (6e 0c) (6f 28)")},
        {"Spectrum Cycle", [](RGBController& d) { Select(d, "Spectrum Cycle", 0, 90, {}); },
         Bracketed("(60 0f) (6f 5a) (19 11)")},
        {"Off", [](RGBController& d) { Select(d, "Off", 0, 0, {}); }, Bracketed("(60 00)")},
        {"LED update in Direct: colour A, black B, the mode's brightness",
         [](RGBController& d) {
             // The mode is set directly and not through SetActiveMode, so the LED update is seen
             // without a write to 0x60.
             d.modes[ModeIndex(d, "Direct")].brightness = 40;
             d.active_mode                              = ModeIndex(d, "Direct");
             d.SetAllColors(ToRGBColor(0x01, 0x02, 0x03));
             d.UpdateLEDs();
         },
         Bracketed("(6c 01) (6d 02) (6e 03) (6f 28) (70 00) (71 00) (72 00) (73 28)")},
        {"save", [](RGBController& d) { d.SaveMode(); }, "(0e e5) (0e e9) (0e f0) (1f e5) (23 e5) (0e e0) (0e e0)"},
    };
    // A new card for each row keeps registers and device state from carrying over. The save row is
    // not built with Bracketed: it leaves out f5, f9 and the write to 0x08, and puts 0x1F and 0x23
    // between f0 and a doubled e0.
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        I2CCard card(CARD);
        card.bus.Add<RegisterFileChip>(0x49);
        ASSERT_TRUE(card.Detect(DetectEVGATuringGPUControllers, 0x49));
        EXPECT_EQ(ByteDataWrites(card.Traffic(c.action), 0x49), c.writes);
    }
}

TEST(EVGATuringGPU, UnknownModeSendsOnlyTheSequences)
{
    I2CCard card(CARD);
    card.bus.Add<RegisterFileChip>(0x49);
    EVGAGPUv2Controller controller(&card.bus, 0x49, CARD.name);
    // The mode table ends at value 4, so 5 is the first unknown one. The call goes straight to the
    // controller because the device offers modes from that table only.
    controller.SetMode(5, RED, BLUE, 75, 100);
    EXPECT_EQ(ByteDataWrites(card.bus, 0x49), Bracketed(""));
}

TEST(EVGATuringGPU, ModeTable)
{
    I2CCard card(CARD);
    // Code 0 starts the card in Off, and the rows expect the pulsing modes at their own starting
    // speeds, 75 and 150.
    ChipWith(card.bus, 0x49, {{0x60, 0x00}});
    ASSERT_TRUE(card.Detect(DetectEVGATuringGPUControllers, 0x49));
    // name, value, flags, colours min/max/at start, colour mode, direction, speed min/max/value
    const ModeRow rows[] = {
        {"Off", 0, 0, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Direct", 1, 0x130, 1, 1, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Spectrum Cycle", 2, 0x110, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Breathing", 3, 0x141, 1, 2, 1, MODE_COLORS_MODE_SPECIFIC, 0, 125, 25, 75},
        {"Flashing", 4, 0x141, 1, 2, 1, MODE_COLORS_MODE_SPECIFIC, 0, 250, 50, 150},
    };
    const std::vector<mode>& modes = card.device->modes;
    // A mismatch ends the test here, since the loop below relies on Off being the first mode.
    ASSERT_NO_FATAL_FAILURE(ExpectModeRows(modes, rows));
    // brightness min / max / start: 0 for "Off", 1 / 100 / 100 for the rest
    for(size_t i = 0; i < modes.size(); i++)
    {
        SCOPED_TRACE(modes[i].name);
        const uint32_t top = i == 0 ? 0 : 100;
        EXPECT_EQ(modes[i].brightness_min, i == 0 ? 0u : 1u);
        EXPECT_EQ(modes[i].brightness_max, top);
        EXPECT_EQ(modes[i].brightness, top);
    }
}
