/*
 * Tests the T-Force Xtreem memory modules on simulated SMBuses, from detection to the bytes a
 * controller writes. The detection tests put modules at the shared address 0x77 and check where
 * they are moved and which controllers result. Later tests skip that step and use a chip at 0x70:
 * its registers are filled first, since the controller takes its state from them while being
 * built, then an action runs and the register writes are compared as text tokens. A token such as
 * e021=0e is a single-register write, e12a<11 33 22 a block write.
 */
#include "AdapterHelpers.h"
#include "DeviceIdle.h"
#include "I2CFamilyDetection.h"
#include "LogRecorder.h"
#include "ModeRows.h"
#include "SimulatedENEChip.h"
#include "SimulatedSMBus.h"
#include "SimulatedSpd.h"

#include "Controllers/TForceXtreemController/RGBController_TForceXtreem.h"
#include "Controllers/TForceXtreemController/TForceXtreemController.h"
#include "Controllers/TForceXtreemController/TForceXtreemControllerDetect.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr uint8_t MODULE = 0x70;

// The module's signature: registers 0x90-0xA0 read 0x10-0x20.
void SetSignature(IndirectChip& chip)
{
    // Both ends count, hence 17: 0x90 + 16 is register 0xA0, and 0x10 + 16 is its value 0x20.
    chip.SetCommandRamp(0x90, 17, 0x10);
}

class TForceXtreemDetectionTest : public I2CFamilyDetectionTest<&DetectTForceXtreemControllers>
{
protected:
    // A chipset bus with a TeamGroup DDR4 module in each slot, all at 0x77.
    SimulatedSMBus& ChipsetBusWithModules(const std::vector<int>& slots)
    {
        SimulatedSMBus& bus = AddChipsetBus(0x8086, 0xA323);
        Ddr4SpdSet      spd(bus);
        // The modules share address 0x77 until they are moved, so they go into one group and are
        // not separate chips on the bus. The slot number also places the SPD image: slot 2 answers
        // at 0x52.
        auto&      group = bus.Add<IndirectChipGroup>(0x77, TFORCE_MODULE_GROUP);
        for(int slot : slots)
        {
            spd.AddModule(static_cast<uint8_t>(0x50 + slot), Ddr4SpdImage(0x04, 0x6F, "TEAMGROUP-UD4-3600"));
            SetSignature(group.AddModule(static_cast<uint8_t>(slot)));
        }
        return bus;
    }
};

// Keeps the writes that carry a module's slot (0xE0F8) and new address (0xE0F9) and drops other
// traffic at 0x77. Searching with rfind at position 0 is a starts-with test: e0f8=02 passes,
// e021=0e does not.
std::vector<std::string> RemapWrites(SimulatedSMBus& bus)
{
    std::vector<std::string> out;
    for(const std::string& token : ENERegisterTraffic(bus.Log(), 0x77))
    {
        if(token.rfind("e0f", 0) == 0)
        {
            out.push_back(token);
        }
    }
    return out;
}

std::string At(const SimulatedSMBus& bus, uint8_t address)
{
    char text[16];
    std::snprintf(text, sizeof(text), "0x%02X", address);
    return BusName(&bus) + ", address " + text;
}
}

TEST_F(TForceXtreemDetectionTest, RegisteredForTeamGroupDDR4Slots)
{
    const I2CDIMMRegistration rows[] = {{"T-Force Xtreem DDR4 DRAM", 0x046E, 0x0C}};
    ASSERT_NO_FATAL_FAILURE(ExpectI2CDIMMRegistrations(dimm_records, rows));
}

TEST_F(TForceXtreemDetectionTest, ModulesMoveOffTheStartupAddressSlotBySlot)
{
    struct Case
    {
        const char*              what;
        std::vector<int>         slots;
        std::vector<uint8_t>     taken;
        // A move is a pair of writes: the slot to 0xE0F8, then the new address shifted left by one
        // bit to 0xE0F9. Slot 2 going to 0x72 gives e0f8=02 and e0f9=e4.
        std::vector<std::string> remap;
        // Empty in the last case although 0x70 and 0x71 are free there: the search runs forward
        // from slot 2's entry, 0x72, and does not come back to earlier ones.
        std::vector<uint8_t>     built;
    };
    const Case cases[] = {
        {"two modules go to 0x70 and 0x71", {0, 1}, {},
         {"e0f8=00", "e0f9=e0", "e0f8=01", "e0f9=e2"}, {0x70, 0x71}},
        {"the search starts at the slot's own entry", {2}, {}, {"e0f8=02", "e0f9=e4"}, {0x72}},
        {"a taken address is passed over", {0}, {0x70}, {"e0f8=00", "e0f9=e2"}, {0x71}},
        {"no free address from the slot's entry on: the module stays and is not built", {2},
         {0x72, 0x73, 0x74, 0x75, 0x76, 0x78, 0x39, 0x3A, 0x3B, 0x3C, 0x3D}, {}, {}},
    };
    // One chipset bus per case, all in one pass.
    std::vector<SimulatedSMBus*> case_buses;
    for(const Case& c : cases)
    {
        SimulatedSMBus& bus = ChipsetBusWithModules(c.slots);
        for(uint8_t address : c.taken)
        {
            bus.Add<RegisterFileChip>(address);
        }
        case_buses.push_back(&bus);
    }
    RunPass();
    std::vector<std::string> built = ControllerLocations();
    for(size_t i = 0; i < std::size(cases); i++)
    {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RemapWrites(*case_buses[i]), c.remap);
        std::vector<std::string> expected, on_bus;
        for(uint8_t address : c.built)
        {
            expected.push_back(At(*case_buses[i], address));
        }
        for(const std::string& location : built)
        {
            // The locations cover the buses of all cases, so each case picks out its own. The
            // comma marks the end of the name; without it a bus name ending in 1 would also match
            // one ending in 10.
            if(location.rfind(BusName(case_buses[i]) + ",", 0) == 0)
            {
                on_bus.push_back(location);
            }
        }
        EXPECT_EQ(on_bus, expected);
    }
}

TEST(TForceXtreemTest, SignatureProbe)
{
    struct Case
    {
        const char*                          what;
        std::function<void(SimulatedSMBus&)> setup;
        bool                                 found;
        const char*                          line;   // Verbose line, or null for none
    };
    const Case cases[] = {
        {"registers 0x90-0xA0 read 0x10-0x20", [](SimulatedSMBus& bus) { SetSignature(bus.Add<IndirectChip>(MODULE)); },
         true, nullptr},
        {"0xA0 reading 0x21 fails there", [](SimulatedSMBus& bus) {
             auto& chip = bus.Add<IndirectChip>(MODULE);
             SetSignature(chip);
             // Has to follow SetSignature, which would otherwise put 0x20 back. 0xA0 is the last
             // register of the ramp, so the 16 before it match and the message names this one.
             chip.commands[0xA0] = 0x21;
         },
         false, "[TForce Xtreem Controller] Detection failed testing register A0.  Expected 20, got 21."},
        {"a module that NACKs a receive byte answers byte data", [](SimulatedSMBus& bus) {
             SetSignature(bus.Add<IndirectChip>(MODULE));
             bus.FailNext(SimOp::Byte);
         },
         true, nullptr},
        {"nothing at the address", [](SimulatedSMBus&) {}, false, nullptr},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SimulatedSMBus bus;
        c.setup(bus);
        LogRecorder log;
        EXPECT_EQ(TestForTForceXtreemController(&bus, MODULE), c.found);
        // The log tells an absent chip from a wrong one: the probe returns false for both, but an
        // empty address must stay silent.
        EXPECT_EQ(log.Count(LL_VERBOSE), c.line ? 1u : 0u);
        if(c.line)
        {
            EXPECT_TRUE(log.Has(LL_VERBOSE, c.line));
        }
    }
}

namespace
{
// A module at 0x70 whose registers hold `registers` when the adapter reads it.
struct Module
{
    // Members are destroyed in reverse order, so the bus, declared first, outlives dev, whose
    // controller points to it.
    SimulatedSMBus                              bus;
    IndirectChip*                               chip = nullptr;
    std::unique_ptr<RGBController_TForceXtreem> dev;

    explicit Module(const std::map<uint16_t, uint8_t>& registers)
    {
        std::snprintf(bus.device_name, sizeof(bus.device_name), "SMBus 3");
        chip         = &bus.Add<IndirectChip>(MODULE);
        // Has to come before the controller is built, because mode and colours are read from the
        // registers at that moment.
        chip->memory = registers;
        dev          = std::make_unique<RGBController_TForceXtreem>(new TForceXtreemController(&bus, MODULE));
        // Drops the traffic of construction, so that Traffic() shows what the test itself caused.
        bus.ClearLog();
    }

    std::vector<std::string> Traffic()
    {
        // Writes may still be under way when a call on the device returns, so the log is read once
        // it is idle. EXPECT is used because gtest's ASSERT macros cannot stand in a function that
        // returns a value; if the wait fails, the traffic so far is still returned.
        EXPECT_TRUE(WaitForDeviceIdle(*dev));
        return ENERegisterTraffic(bus.Log(), MODULE);
    }
};

// Starts the device in Direct, so that colour updates go to the bank at 0xE100 and not to the
// effect bank at 0xE300.
const std::map<uint16_t, uint8_t> DIRECT_ON = {{0xE020, 1}};
}

TEST(TForceXtreemTest, IdentityAndZone)
{
    Module m({});
    RGBController& dev = *m.dev;
    EXPECT_EQ(dev.GetName(), "T-Force Xtreem RGB");
    EXPECT_EQ(dev.GetVendor(), "TeamGroup");
    EXPECT_EQ(dev.GetDescription(), "TeamGroup T-Force Xtreem DRAM");
    EXPECT_EQ(dev.GetLocation(), "SMBus 3, address 0x70");
    EXPECT_EQ(dev.GetDeviceType(), DEVICE_TYPE_DRAM);
    // The module's speed runs from 4 (slow) down to 0.
    const ModeRow modes[] = {
        {"Direct", 0xFFFF, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Off", 0, 0, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Static", 1, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Breathing", 2, 0xA1, 0, 0, 0, MODE_COLORS_PER_LED, 0, 4, 0, 2},
        {"Flashing", 3, 0x21, 0, 0, 0, MODE_COLORS_PER_LED, 0, 4, 0, 2},
        {"Spectrum Cycle", 4, 0x01, 0, 0, 0, MODE_COLORS_NONE, 0, 4, 0, 2},
        {"Rainbow", 5, 0x03, 0, 0, 0, MODE_COLORS_NONE, 0, 4, 0, 2},
        {"Chase Fade", 7, 0xA3, 0, 0, 0, MODE_COLORS_PER_LED, 0, 4, 0, 2},
        {"Chase", 9, 0xA3, 0, 0, 0, MODE_COLORS_PER_LED, 0, 4, 0, 2},
        {"Random Flicker", 13, 0x01, 0, 0, 0, MODE_COLORS_NONE, 0, 4, 0, 2},
        {"Stack", 14, 0x03, 0, 0, 0, MODE_COLORS_NONE, 0, 4, 0, 2},
        {"Pong", 15, 0x03, 0, 0, 0, MODE_COLORS_NONE, 0, 4, 0, 2},
        {"Fill up", 16, 0x03, 0, 0, 0, MODE_COLORS_NONE, 0, 4, 0, 2},
        {"Neon Sign", 17, 0x01, 0, 0, 0, MODE_COLORS_NONE, 0, 4, 0, 2},
        {"Wave", 18, 0x01, 0, 0, 0, MODE_COLORS_NONE, 0, 4, 0, 2},
        {"Double Wave", 19, 0x01, 0, 0, 0, MODE_COLORS_NONE, 0, 4, 0, 2},
        {"Mixer", 20, 0x01, 0, 0, 0, MODE_COLORS_NONE, 0, 4, 0, 2},
        {"Spectrum Cycle 2", 21, 0x01, 0, 0, 0, MODE_COLORS_NONE, 0, 4, 0, 2},
        {"Fire Breathing", 22, 0x01, 0, 0, 0, MODE_COLORS_NONE, 0, 4, 0, 2},
        {"Spectrum Cycle 3", 23, 0x01, 0, 0, 0, MODE_COLORS_NONE, 0, 4, 0, 2},
        {"Slither", 24, 0x01, 0, 0, 0, MODE_COLORS_NONE, 0, 4, 0, 2},
        {"T-Force Xtreem", 25, 0x01, 0, 0, 0, MODE_COLORS_NONE, 0, 4, 0, 2},
    };
    // No row has effect 6 or 8: the tests below show them to be Breathing and Chase Fade with
    // random colours. The default speed 2 at the end of an effect's row is what goes out as
    // e022=02.
    ASSERT_NO_FATAL_FAILURE(ExpectModeRows(dev.modes, modes));
    ExpectModeBrightness(dev.modes, std::vector<BrightnessRow>(22, {0, 0, 0}));
    ASSERT_EQ(dev.zones.size(), 1u);
    EXPECT_EQ(dev.zones[0].name, "DRAM");
    EXPECT_EQ(dev.zones[0].type, ZONE_TYPE_LINEAR);
    EXPECT_EQ(dev.zones[0].leds_count, 15u);
    for(uint32_t n = 0; n < 15; n++)
    {
        EXPECT_EQ(dev.GetLEDName(n), "DRAM LED " + std::to_string(n));
        // The value is the LED's own index; its position on the chip is a separate mapping, which
        // the traffic test checks.
        EXPECT_EQ(dev.leds[n].value, n);
    }
}

// A name that fills the bus's array has no terminator; the bytes after it
// (the bus ids, -1 on a fresh bus) are not part of the location.
TEST(TForceXtreemTest, LocationOfAnUnterminatedBusName)
{
    SimulatedSMBus bus;
    std::memset(bus.device_name, 'x', sizeof(bus.device_name));
    TForceXtreemController controller(&bus, MODULE);
    EXPECT_EQ(controller.GetDeviceLocation(), std::string(sizeof(bus.device_name), 'x') + ", address 0x70");
}

// Fills the registers, builds a device on them and checks the state it took over. A colour's
// address is its bank plus three bytes per chip position: 0xE100 + 3 * 14 = 0xE12A, and likewise
// 0xE32A in the effect bank.
TEST(TForceXtreemTest, ModeAndColoursReadBack)
{
    // LED 1 sits at chip position 14: direct colour at 0xE12A, effect colour at 0xE32A.
    const std::map<uint16_t, uint8_t> led1 = {{0xE12A, 0x44}, {0xE12B, 0x55}, {0xE12C, 0x66},
                                              {0xE32A, 0x11}, {0xE32B, 0x22}, {0xE32C, 0x33}};
    struct Case
    {
        const char* what;
        uint8_t     direct, mode, speed, direction;
        const char* active;
        uint32_t    color_mode;
        uint32_t    speed_after;
        uint32_t    direction_after;
        // The chip stores red, blue, green: the bytes 11 22 33 read back as red 0x11, green 0x33,
        // blue 0x22.
        rgb_color   led1_color;
    };
    const Case cases[] = {
        {"Stack with a 0 direction byte is Right", 0, 14, 3, 0, "Stack", MODE_COLORS_PER_LED, 3, MODE_DIRECTION_RIGHT,
         ToRGBColor(0x11, 0x33, 0x22)},
        {"Rainbow with a 1 direction byte is Left", 0, 5, 1, 1, "Rainbow", MODE_COLORS_NONE, 1, MODE_DIRECTION_LEFT,
         ToRGBColor(0x11, 0x33, 0x22)},
        {"8 is Chase Fade with random colours", 0, 8, 4, 0, "Chase Fade", MODE_COLORS_RANDOM, 4, MODE_DIRECTION_RIGHT,
         ToRGBColor(0x11, 0x33, 0x22)},
        {"direct on wins over the effect", 1, 5, 1, 1, "Direct", MODE_COLORS_PER_LED, 0, MODE_DIRECTION_LEFT,
         ToRGBColor(0x44, 0x66, 0x55)},
        {"an unknown effect leaves Direct", 0, 11, 1, 1, "Direct", MODE_COLORS_PER_LED, 0, MODE_DIRECTION_LEFT,
         ToRGBColor(0x44, 0x66, 0x55)},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::map<uint16_t, uint8_t> registers = led1;
        registers[0xE020]                     = c.direct;
        registers[0xE021]                     = c.mode;
        registers[0xE022]                     = c.speed;
        registers[0xE023]                     = c.direction;
        Module         m(registers);
        RGBController& dev    = *m.dev;
        const mode&    active = dev.modes[dev.GetActiveMode()];
        EXPECT_EQ(active.name, c.active);
        EXPECT_EQ(active.color_mode, c.color_mode);
        EXPECT_EQ(active.speed, c.speed_after);
        EXPECT_EQ(active.direction, c.direction_after);
        // For effect 11 the direct register is 0, yet the colour comes from 0xE12A, since Direct
        // is the mode left active.
        EXPECT_EQ(dev.GetColor(1), c.led1_color);
        EXPECT_EQ(dev.GetColor(0), 0u);
    }
}

TEST(TForceXtreemTest, Traffic)
{
    struct Case
    {
        const char*                         what;
        std::map<uint16_t, uint8_t>         registers;
        std::function<void(RGBController&)> act;
        // An effect goes out as number, speed and direction, then e02f=01 to apply them; after
        // that direct is switched off and applied as well. Stack and Rainbow turn the direction
        // round, Left being 1 and Right 0, while Breathing and Static send 0.
        std::vector<std::string>            traffic;
    };
    const Case cases[] = {
        {"Stack writes 14, and Left goes out as 1", {}, [](RGBController& d) { d.SetActiveMode(ModeIndexOrFail(d, "Stack")); },
         {"e021=0e", "e022=02", "e023=01", "e02f=01", "e020=00", "e02f=01"}},
        {"Rainbow to the right goes out as 0", {}, [](RGBController& d) {
             d.SetModeDirection(ModeIndexOrFail(d, "Rainbow"), MODE_DIRECTION_RIGHT);
             d.SetActiveMode(ModeIndexOrFail(d, "Rainbow"));
         },
         {"e021=05", "e022=02", "e023=00", "e02f=01", "e020=00", "e02f=01"}},
        {"Breathing with random colours is effect 6", {}, [](RGBController& d) {
             d.SetModeColorMode(ModeIndexOrFail(d, "Breathing"), MODE_COLORS_RANDOM);
             d.SetModeSpeed(ModeIndexOrFail(d, "Breathing"), 3);
             d.SetActiveMode(ModeIndexOrFail(d, "Breathing"));
         },
         {"e021=06", "e022=03", "e023=00", "e02f=01", "e020=00", "e02f=01"}},
        {"Static sends speed and direction 0", {}, [](RGBController& d) { d.SetActiveMode(ModeIndexOrFail(d, "Static")); },
         {"e021=01", "e022=00", "e023=00", "e02f=01", "e020=00", "e02f=01"}},
        {"Direct only switches direct on", {}, [](RGBController& d) { d.SetActiveMode(0); },
         {"e020=01", "e02f=01"}},
        {"LED 1 is position 14 and LED 14 position 7", DIRECT_ON, [](RGBController& d) {
             // LED 14 gets no colour and goes out black at position 7, 0xE100 + 21 = 0xE115. In
             // Direct no apply write follows, unlike the effect colour in the next case.
             d.SetColor(1, ToRGBColor(0x11, 0x22, 0x33));
             d.UpdateSingleLED(1);
             d.UpdateSingleLED(14);
         },
         {"e12a<11 33 22", "e115<00 00 00"}},
        {"an effect colour is applied", {}, [](RGBController& d) {
             d.SetColor(1, ToRGBColor(0x11, 0x22, 0x33));
             d.UpdateSingleLED(1);
         },
         {"e32a<11 33 22", "e02f=01"}},
        {"the zone goes out in chip order, one position per write", DIRECT_ON, [](RGBController& d) {
             // LED n red n, green 0x40 + n, blue 0x80 + n; the chip takes red, blue, green.
             for(uint32_t n = 0; n < 15; n++)
             {
                 // An even LED n sits at position n / 2, an odd one at 14 - (n - 1) / 2. LED 13 is
                 // therefore at position 8, address 0xE118, and sends red 0d, blue 8d, green 4d.
                 d.SetColor(n, ToRGBColor(n, 0x40 + n, 0x80 + n));
             }
             d.UpdateLEDs();
         },
         {"e100<00 80 40", "e103<02 82 42", "e106<04 84 44", "e109<06 86 46", "e10c<08 88 48",
          "e10f<0a 8a 4a", "e112<0c 8c 4c", "e115<0e 8e 4e", "e118<0d 8d 4d", "e11b<0b 8b 4b",
          "e11e<09 89 49", "e121<07 87 47", "e124<05 85 45", "e127<03 83 43", "e12a<01 81 41"}},
        {"saving sends nothing: the module cannot store a mode", {}, [](RGBController& d) { d.SaveMode(); }, {}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Module m(c.registers);
        c.act(*m.dev);
        // The whole list is compared, so an extra, missing or reordered write fails too.
        EXPECT_EQ(m.Traffic(), c.traffic);
    }
}
