/*
 * Runs the detection and control code for two generations of graphics cards against a simulated
 * SMBus and compares the traffic with text lines. The detection tests share a fixture and check
 * the registered rows, the probe reads at each address and a whole detection pass. The other tests
 * put a chip on a card's bus first and then build the adapter, because building it reads the
 * chip's registers. A log line such as "23 R byte_data 00 -> 30" gives address, direction,
 * register and value in hex, and "!" in place of a value marks a read that got no answer. Whole
 * vectors are compared, so the order of bus accesses counts as well as their content.
 */
#include "I2CCardTraffic.h"
#include "I2CFamilyDetection.h"
#include "ModeRows.h"

#include "Controllers/GalaxGPUController/GalaxGPUControllerDetect.h"
#include "Controllers/GalaxGPUController/GalaxGPUv1Controller.h"
#include "Controllers/GalaxGPUController/GalaxGPUv2Controller.h"
#include "Controllers/GalaxGPUController/RGBController_GalaxGPUv1.h"
#include "Controllers/GalaxGPUController/RGBController_GalaxGPUv2.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
// The order matters twice: the registration test compares the rows in sequence, and the two
// references below pick rows by index. The last column is the I2C address, and the three addresses
// used here, 0x23, 0x50 and 0x51, each have their own identification rule in ProbeByAddress.
const I2CPCIRegistration GALAX_ROWS[] = {
    {"KFA2 GeForce RTX 2070 EX", 0x10DE, 0x1F02, 0x10DE, 0x12FE, 0x23},
    {"KFA2 GeForce RTX 2070 OC", 0x10DE, 0x1F07, 0x10DE, 0x12FF, 0x23},
    {"GALAX GeForce RTX 2070 SUPER EX Gamer Black", 0x10DE, 0x1E84, 0x10DE, 0x139F, 0x23},
    {"KFA2 GeForce RTX 2080 EX OC", 0x10DE, 0x1E82, 0x10DE, 0x12B0, 0x23},
    {"KFA2 GeForce RTX 2080 SUPER EX OC", 0x10DE, 0x1E81, 0x10DE, 0x13A1, 0x23},
    {"KFA2 GeForce RTX 2080 Ti EX OC", 0x10DE, 0x1E04, 0x10DE, 0x1323, 0x23},
    {"GALAX GeForce RTX 3070 1-Click OC", 0x10DE, 0x2484, 0x10DE, 0x146B, 0x23},
    {"GALAX GeForce RTX 3080 SG", 0x10DE, 0x2206, 0x10DE, 0x1455, 0x23},
    {"KFA2 GeForce RTX 4080 SG 1-Click OC", 0x10DE, 0x2704, 0x10DE, 0x1795, 0x50},
    {"GALAX GeForce RTX 5070 Ti EX Gamer 1-Click OC", 0x10DE, 0x2C05, 0x10DE, 0x205C, 0x51},
};

// Must stay a row at 0x23, the address at which the first-generation tests place their chip.
const I2CPCIRegistration& V1_CARD = GALAX_ROWS[0];
// Index 8 is the row at 0x50, the address BuildV2 uses. A row inserted above it would shift the
// index.
const I2CPCIRegistration& V2_CARD = GALAX_ROWS[8];

using GalaxDetectionTest = I2CFamilyDetectionTest<&DetectGalaxGPUControllers>;
}

TEST_F(GalaxDetectionTest, RegistersEveryCardInOrder)
{
    // A fatal assertion inside a helper only leaves the helper, so the macro is needed to stop the
    // test itself.
    ASSERT_NO_FATAL_FAILURE(ExpectI2CPCIRegistrations(pci_records, GALAX_ROWS));
}

// What the identification registers decide at each address. A first-generation
// card is registered by the detect function itself, which returns nothing.
TEST_F(GalaxDetectionTest, ProbeByAddress)
{
    // Tells the loop where to look for the new controller: V1 shows up in the registered names, V2
    // in the returned list, NONE in neither.
    enum Built
    {
        NONE,
        V1,
        V2,
    };
    struct Case
    {
        const char*                what;
        uint8_t                    address;
        std::map<uint8_t, uint8_t> regs;    // no chip when empty
        Built                      built;
        std::vector<std::string>   probe;   // the first bus lines
    } cases[] = {
        {"0x23 id 0x30", 0x23, {{0x00, 0x30}}, V1, {"23 R byte_data 00 -> 30", "23 R byte_data 02 -> 00"}},
        {"0x23 id 0x27", 0x23, {{0x00, 0x27}}, V1, {"23 R byte_data 00 -> 27", "23 R byte_data 02 -> 00"}},
        {"0x23 takes no 0x26", 0x23, {{0x00, 0x26}}, NONE, {"23 R byte_data 00 -> 26"}},
        {"0x23 silent", 0x23, {}, NONE, {"23 R byte_data 00 !"}},
        {"0x32 both ids", 0x32, {{0x00, 0x26}, {0x01, 0x20}}, V1,
         {"32 R byte_data 00 -> 26", "32 R byte_data 01 -> 20", "32 R byte_data 02 -> 00"}},
        {"0x32 wrong second id", 0x32, {{0x00, 0x27}, {0x01, 0x30}}, NONE,
         {"32 R byte_data 00 -> 27", "32 R byte_data 01 -> 30"}},
        {"0x32 wrong first id", 0x32, {{0x00, 0x30}, {0x01, 0x10}}, NONE, {"32 R byte_data 00 -> 30"}},
        {"0x50 both ids", 0x50, {{0x00, 0x01}, {0x01, 0x08}}, V2,
         {"50 R byte_data 00 -> 01", "50 R byte_data 01 -> 08", "50 R byte_data 02 -> 00"}},
        {"0x50 wrong second id", 0x50, {{0x00, 0x01}, {0x01, 0x18}}, NONE,
         {"50 R byte_data 00 -> 01", "50 R byte_data 01 -> 18"}},
        {"0x51 never reads 0x01", 0x51, {{0x00, 0x80}, {0x01, 0x55}}, V2,
         {"51 R byte_data 00 -> 80", "51 R byte_data 02 -> 00"}},
        {"other address", 0x49, {{0x00, 0x30}}, NONE, {}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case gets a new bus, so its log holds the traffic of this case alone.
        SimulatedSMBus& bus = AddBus({.quick_command = false});
        // The same PCI ids serve all cases, the second-generation ones included, so different
        // outcomes come from the address and the registers.
        SetGPUBusIds(bus, V1_CARD);
        // With an empty map no chip is put on the bus, which is how the silent case gets its
        // failed read "23 R byte_data 00 !".
        if(!c.regs.empty())
        {
            ChipWith(bus, c.address, c.regs);
        }
        // First-generation controllers from earlier cases stay registered while the loop runs, so
        // only the growth of the list says what this case added.
        size_t before = ControllerNames().size();

        DetectedControllers found = DetectGalaxGPUControllers(&bus, c.address, c.what);

        std::vector<std::string> log = bus.Log();
        // A controller that gets built goes on to read its colour and mode registers, so the log
        // is cut to the length of the expected probe. For id 0x30 at 0x23 two lines are kept: the
        // id read and the first colour read, which shows that identification was over. A log
        // shorter than the probe stays short and fails the comparison.
        log.resize(std::min(log.size(), c.probe.size()));
        EXPECT_EQ(log, c.probe);
        EXPECT_EQ(found.size(), c.built == V2 ? 1u : 0u);
        EXPECT_EQ(ControllerNames().size() - before, c.built == V1 ? 1u : 0u);
        if(c.built == V2)
        {
            EXPECT_EQ(found[0]->GetDescription(), "GALAX RTX 40+ GPU");
        }
        // The detect function is called directly here, so the devices it returns belong to the
        // test and are deleted by it.
        for(RGBController* device : found)
        {
            delete device;
        }
    }
}

// In a pass the first-generation card appears once, although its detect
// function hands nothing back.
TEST_F(GalaxDetectionTest, FirstGenerationCardRegisteredDuringThePass)
{
    // The span covers the first row only, so a single card is simulated. Register 0x00 holds the
    // accepted id 0x30, and 0x02 to 0x04 hold the colour expected from the device below.
    std::vector<SimulatedSMBus*> buses = AddGPUBusesFor(std::span(GALAX_ROWS, 1), [](SimulatedSMBus& bus, const I2CPCIRegistration&) {
        ChipWith(bus, 0x23, {{0x00, 0x30}, {0x02, 0x12}, {0x03, 0x34}, {0x04, 0x56}});
    });
    RunPass();
    // Fatal on purpose, because the code below takes element 0 of the controller list.
    ASSERT_EQ(ControllerNames(), std::vector<std::string>{V1_CARD.name});
    dm->LockRGBControllers();
    RGBController* device = dm->GetRGBControllers()[0];
    dm->UnlockRGBControllers();
    EXPECT_EQ(device->GetVendor(), "GALAX");
    EXPECT_EQ(device->GetDescription(), "GALAX / KFA2 RTX GPU");
    EXPECT_EQ(device->GetLocation(), "I2C: NVIDIA i2c bus, address 0x23");
    EXPECT_EQ(device->colors[0], ToRGBColor(0x12, 0x34, 0x56));
}

// The mode is decided by registers 0x05 and 0x06 together: 0x84 in the first means Rainbow with
// 0x02 in the second, Cycle Breathing with 0x40, and neither with 0x00. A pair that matches no
// mode, such as 0xFF and 0xFF, falls back to Direct.
TEST(GalaxGPUv1, EffectRegistersGiveTheActiveMode)
{
    struct Case
    {
        uint8_t     reg05, reg06;
        const char* mode;
    } cases[] = {
        {0x00, 0x01, "Direct"},
        {0x04, 0x00, "Breathing"},
        {0x84, 0x02, "Rainbow"},
        {0x84, 0x40, "Cycle Breathing"},
        {0x84, 0x00, "Direct"},
        {0xFF, 0xFF, "Direct"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        I2CCard card(V1_CARD);
        ChipWith(card.bus, 0x23, {{0x05, c.reg05}, {0x06, c.reg06}});
        card.Adopt(new RGBController_GalaxGPUv1(new GalaxGPUv1Controller(&card.bus, 0x23, "v1")));
        EXPECT_EQ(card.device->modes[card.device->active_mode].name, c.mode);
        // Building the controller and its adapter makes exactly five reads, colour first and then
        // the mode pair, and no writes, so the card keeps its state when it is detected.
        EXPECT_EQ(card.bus.Log(), (std::vector<std::string>{
                                      "23 R byte_data 02 -> 00", "23 R byte_data 03 -> 00", "23 R byte_data 04 -> 00",
                                      "23 R byte_data 05 -> " + Hex(&c.reg05, 1), "23 R byte_data 06 -> " + Hex(&c.reg06, 1)}));
    }
}

// Goes the opposite way to the test above: choosing a mode writes register 0x05 and then 0x06, and
// the pairs are ones that read back as the same mode.
TEST(GalaxGPUv1, ModesWriteTheirPairAndColoursTheirRegisters)
{
    I2CCard card(V1_CARD);
    ChipWith(card.bus, 0x23, {});
    card.Adopt(new RGBController_GalaxGPUv1(new GalaxGPUv1Controller(&card.bus, 0x23, "v1")));
    struct Case
    {
        const char*              mode;
        std::vector<std::string> writes;
    } cases[] = {
        {"Rainbow", {"23 W byte_data 05 84", "23 W byte_data 06 02"}},
        {"Cycle Breathing", {"23 W byte_data 05 84", "23 W byte_data 06 40"}},
        {"Breathing", {"23 W byte_data 05 04", "23 W byte_data 06 00"}},
        {"Direct", {"23 W byte_data 05 00", "23 W byte_data 06 01"}},
    };
    // The values 1 to 4 are the adapter's own numbering and don't appear on the bus. Rainbow, for
    // example, has value 3 but is sent as 0x84 and 0x02.
    const ModeRow modes[] = {
        {"Direct", 1, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Breathing", 2, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Rainbow", 3, 0, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Cycle Breathing", 4, 0, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
    };
    ExpectModeRows(card.device->modes, modes);
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(card.SelectMode(ModeIndex(*card.device, c.mode)), c.writes);
    }
    // A colour goes out as red, green and blue to 0x02, 0x03 and 0x04, without the mode pair being
    // sent again.
    EXPECT_EQ(card.SendColor(ToRGBColor(0x10, 0x20, 0x30)),
              (std::vector<std::string>{"23 W byte_data 02 10", "23 W byte_data 03 20", "23 W byte_data 04 30"}));
}

namespace
{
// A second-generation card whose registers hold `regs`, with its adapter.
void BuildV2(I2CCard& card, const std::map<uint8_t, uint8_t>& regs)
{
    // The chip has to be there before the next line, because building the adapter reads colour,
    // effect, sync, brightness and speed from it.
    ChipWith(card.bus, 0x50, regs);
    card.Adopt(new RGBController_GalaxGPUv2(new GalaxGPUv2Controller(&card.bus, 0x50, "v2")));
}
}

// Register 0x27 is decisive only when it holds 1: External Sync is then reported although 0x30
// holds the Rainbow code 0x16. With 0 or 2 in 0x27 the effect register decides, and an effect code
// without a mode of its own, such as 0x05, gives Direct.
TEST(GalaxGPUv2, StateReadBack)
{
    struct Case
    {
        const char* what;
        uint8_t     sync, effect;
        const char* mode;
    } cases[] = {
        {"sync wins over the effect", 1, 0x16, "External Sync"},
        {"breathing", 0, 0x02, "Breathing"},
        {"rainbow", 0, 0x16, "Rainbow"},
        {"off", 0, 0x19, "Off"},
        {"unknown effect", 0, 0x05, "Direct"},
        {"sync other than 1", 2, 0x19, "Off"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        I2CCard card(V2_CARD);
        // Brightness comes from 0x2D and speed from 0x21. The values 7 and 12 lie above the limits
        // of 3 and 9 listed in ModeTable, so clamping while reading would show up here.
        BuildV2(card, {{0x02, 0x11}, {0x03, 0x22}, {0x04, 0x33}, {0x27, c.sync}, {0x30, c.effect}, {0x2D, 0x07},
                       {0x21, 0x0C}});
        const RGBController& d = *card.device;
        EXPECT_EQ(d.modes[d.active_mode].name, c.mode);
        // Stored as read, outside the ranges too.
        EXPECT_EQ(d.modes[d.active_mode].brightness, 7u);
        EXPECT_EQ(d.modes[d.active_mode].speed, 12u);
        EXPECT_EQ(d.colors[0], ToRGBColor(0x11, 0x22, 0x33));
    }
    I2CCard card(V2_CARD);
    // An empty map still puts a chip on the bus here, with its registers reading 00. The log pins
    // the read order, in which the effect at 0x30 is fetched before the sync flag at 0x27 although
    // sync takes precedence.
    BuildV2(card, {});
    EXPECT_EQ(card.bus.Log(), (std::vector<std::string>{"50 R byte_data 02 -> 00", "50 R byte_data 03 -> 00",
                                                        "50 R byte_data 04 -> 00", "50 R byte_data 30 -> 00",
                                                        "50 R byte_data 27 -> 00", "50 R byte_data 2d -> 00",
                                                        "50 R byte_data 21 -> 00"}));
    EXPECT_EQ(card.device->GetDescription(), "GALAX RTX 40+ GPU");
}

// Direct and External Sync share effect code 01 and differ only in the sync register. That is why
// 0x27 is written for every mode: without the 00, a card leaving External Sync would keep its sync
// flag.
TEST(GalaxGPUv2, EffectCodesPerMode)
{
    struct Case
    {
        const char* mode;
        const char* sync;
        const char* effect;
    } cases[] = {
        {"Direct", "00", "01"},
        {"Breathing", "00", "02"},
        {"Rainbow", "00", "16"},
        {"External Sync", "01", "01"},
        {"Off", "00", "19"},
    };
    I2CCard card(V2_CARD);
    // Register 0x30 holds the code for Off, so the device starts there. Speed and brightness read
    // 00, and the modes start with both at 0, which accounts for the 00 in the last three writes
    // of each case.
    BuildV2(card, {{0x30, 0x19}});
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        std::string s = c.sync, e = c.effect;
        EXPECT_EQ(card.SelectMode(ModeIndex(*card.device, c.mode)),
                  (std::vector<std::string>{"50 W byte_data 27 " + s, "50 W byte_data 30 " + e, "50 W byte_data 21 00",
                                            "50 W byte_data 22 00", "50 W byte_data 2d 00"}));
    }
}

TEST(GalaxGPUv2, SaveSendsTheModeThenStoresAndColourGoesAlone)
{
    I2CCard card(V2_CARD);
    BuildV2(card, {});
    // Done outside the measured call, so the writes of this first selection are not part of the
    // list below.
    card.SelectMode(ModeIndex(*card.device, "Rainbow"));
    // The two setters send nothing on their own, since a single run of writes appears. SaveMode
    // sends the whole mode with the new values, speed 9 going to both 0x21 and 0x22 and brightness
    // 3 to 0x2D. The write of 0x5A to 0x40 comes last, after the settings it is to store.
    EXPECT_EQ(card.Traffic([](RGBController& d) {
        d.SetModeSpeed(d.GetActiveMode(), 9);
        d.SetModeBrightness(d.GetActiveMode(), 3);
        d.SaveMode();
    }),
              (std::vector<std::string>{"50 W byte_data 27 00", "50 W byte_data 30 16", "50 W byte_data 21 09",
                                        "50 W byte_data 22 09", "50 W byte_data 2d 03", "50 W byte_data 40 5a"}));
    // Only the three colour registers are written: neither the mode nor the store command at 0x40
    // is repeated.
    EXPECT_EQ(card.SendColor(ToRGBColor(0xA0, 0xB0, 0xC0)),
              (std::vector<std::string>{"50 W byte_data 02 a0", "50 W byte_data 03 b0", "50 W byte_data 04 c0"}));
}

TEST(GalaxGPUv2, ModeTable)
{
    I2CCard card(V2_CARD);
    BuildV2(card, {{0x30, 0x19}});
    // name, value, flags, colours min/max/at start, colour mode, direction, speed min/max/value
    const ModeRow rows[] = {
        {"Direct", 0, 0x131, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Breathing", 1, 0x131, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 9, 0},
        {"Rainbow", 2, 0x111, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 9, 0},
        {"External Sync", 3, 0x100, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Off", 4, 0x100, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
    };
    const std::vector<mode>& modes = card.device->modes;
    // Checked before the loop because the loop tells the modes apart by position.
    ASSERT_NO_FATAL_FAILURE(ExpectModeRows(modes, rows));
    for(size_t i = 0; i < modes.size(); i++)
    {
        SCOPED_TRACE(modes[i].name);
        // Direct, Breathing and Rainbow, at indices 0 to 2, have a brightness range of 1 to 3,
        // while External Sync and Off have none. The current value is 0 in all five, which for the
        // first three is below the minimum.
        EXPECT_EQ(modes[i].brightness_min, i < 3 ? 1u : 0u);
        EXPECT_EQ(modes[i].brightness_max, i < 3 ? 3u : 0u);
        EXPECT_EQ(modes[i].brightness, 0u);
    }
}
