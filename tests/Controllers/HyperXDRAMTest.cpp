/*
 * Runs the HyperX DRAM detector and RGB adapter against simulated SMBus buses and compares the
 * results as text. The detection tests fill buses with SPD images and an optional controller chip,
 * run one detection pass over all of them, and check names, zones and locations. The other tests
 * skip detection: they build the adapter from a slot mask, act on it, and compare the register
 * writes it makes, each shown as "(register value)" in hex. Expected strings are exact, so an
 * extra, missing or reordered write fails.
 */
#include "AdapterHelpers.h"
#include "I2CFamilyDetection.h"
#include "ModeRows.h"
#include "SMBusTraffic.h"
#include "SimulatedSMBus.h"
#include "SimulatedSpd.h"

#include "Controllers/HyperXDRAMController/HyperXDRAMController.h"
#include "Controllers/HyperXDRAMController/HyperXDRAMControllerDetect.h"
#include "Controllers/HyperXDRAMController/RGBController_HyperXDRAM.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr uint8_t CONTROLLER = 0x27;

// Manufacturer-specific SPD byte 6 (DDR4 byte 353 + 6) tells Fury (1) from Predator.
constexpr size_t MODEL_BYTE = 353 + 6;

struct Module
{
    // Added to 0x50 to give the SPD address, so slot 4 sits at 0x54. Slots four apart, such as 0
    // and 4, form one pair and share a zone.
    int  slot;
    bool fury;
};

class HyperXDRAMDetectionTest : public I2CFamilyDetectionTest<&DetectHyperXDRAMControllers>
{
protected:
    // A chipset bus with HyperX DDR4 modules (JEDEC 0x0117) and, if asked, the controller.
    SimulatedSMBus& ChipsetBus(const std::vector<Module>& modules, bool controller)
    {
        // Tests keep pointers to several of these buses at once, so the reference has to stay
        // valid while more buses are added.
        SimulatedSMBus& bus = AddChipsetBus();
        Ddr4SpdSet      spd(bus);
        for(const Module& m : modules)
        {
            // The ID bytes must agree with the registered 0x0117: 0x98 without its top bit is
            // 0x18, and one less is 0x17.
            std::vector<uint8_t> image = Ddr4SpdImage(0x01, 0x98, "KF432C16BBAK2/16");
            image[MODEL_BYTE]          = m.fury ? 1 : 0;
            spd.AddModule(static_cast<uint8_t>(0x50 + m.slot), image);
        }
        if(controller)
        {
            bus.Add<RegisterFileChip>(CONTROLLER);
        }
        return bus;
    }
};
}

TEST_F(HyperXDRAMDetectionTest, RegisteredForHyperXDDR4Slots)
{
    const I2CDIMMRegistration rows[] = {{"HyperX DRAM", 0x0117, 0x0C}};
    ExpectI2CDIMMRegistrations(dimm_records, rows);
}

TEST_F(HyperXDRAMDetectionTest, OneDevicePerBusNamedAfterItsModules)
{
    struct Case
    {
        const char*         what;
        std::vector<Module> modules;
        bool                controller;
        const char*         found;   // "name: zones", or empty for none
    };
    // The device name depends on the mix of modules: all Fury, all Predator, or the neutral
    // "HyperX DRAM" for both. Zone numbers count occupied pairs and are not slot numbers: slots 1
    // and 3 give "Slot 1" and "Slot 2", while slots 0, 2 and 6 give two zones because 2 and 6 are
    // one pair.
    const Case cases[] = {
        {"slots 0 and 4 are one pair", {{0, true}, {4, true}}, true, "HyperX Fury RGB: HyperX Slot 1"},
        {"Predator modules only", {{1, false}, {3, false}}, true, "HyperX Predator RGB: HyperX Slot 1 HyperX Slot 2"},
        {"Fury and Predator together", {{0, true}, {2, false}, {6, false}}, true,
         "HyperX DRAM: HyperX Slot 1 HyperX Slot 2"},
        {"no controller answers at 0x27", {{0, true}}, false, ""},
    };
    std::vector<SimulatedSMBus*> case_buses;
    // All buses exist before the single pass, so the cases also show that modules on one bus don't
    // affect the device of another. The pointers stay in case order for the index lookup below.
    for(const Case& c : cases)
    {
        case_buses.push_back(&ChipsetBus(c.modules, c.controller));
    }
    RunPass();
    const std::vector<std::string> found = ControllerTexts([](RGBController& d) {
        // The layout "location|name: zone zone" must match the expected text built below,
        // including the space before each zone name.
        std::string text = d.GetLocation() + "|" + d.GetName() + ":";
        for(uint32_t z = 0; z < d.GetZoneCount(); z++)
        {
            text += " " + d.GetZoneName(z);
        }
        return text;
    });
    for(size_t i = 0; i < std::size(cases); i++)
    {
        SCOPED_TRACE(cases[i].what);
        std::vector<std::string> expected;
        // An empty `found` leaves the expected list empty, so the comparison then demands that the
        // bus has no device at all.
        if(*cases[i].found)
        {
            expected.push_back("I2C: " + BusName(case_buses[i]) + ", address 0x27|" + cases[i].found);
        }
        EXPECT_EQ(LocationsOnBus(found, *case_buses[i]), expected);
    }
}

namespace
{
// The controller at 0x27 for the modules of `slot_mask`, with its adapter.
struct HyperXBus
{
    // Declared before `dev` so that it is destroyed after it; the controller holds a pointer to
    // this bus.
    SimulatedSMBus                            bus;
    std::unique_ptr<RGBController_HyperXDRAM> dev;

    explicit HyperXBus(uint8_t slot_mask)
    {
        bus.Add<RegisterFileChip>(CONTROLLER);
        dev = std::make_unique<RGBController_HyperXDRAM>(
            new HyperXDRAMController(&bus, CONTROLLER, slot_mask, "HyperX DRAM"));
    }

    std::string Traffic(const std::function<void(RGBController&)>& action)
    {
        return ByteDataWrites(BusTraffic(bus, *dev, action), CONTROLLER);
    }
};

// Selects a mode by name and sends it.
std::function<void(RGBController&)> Select(const char* name, std::function<void(RGBController&, int)> tune = {})
{
    // Captures by copy because the returned action runs after Select has ended. `name` is copied
    // as a pointer, so pass a string literal or other text that lives long enough.
    return [=](RGBController& d) {
        int index = ModeIndex(d, name);
        // A failure here leaves just this lambda, so an unknown name never reaches SetActiveMode
        // with a negative index.
        ASSERT_GE(index, 0) << name;
        if(tune)
        {
            // Runs before the mode is activated, so the changed colour or speed is part of what
            // gets sent.
            tune(d, index);
        }
        d.SetActiveMode(index);
    };
}

// Ends a block of writes that began with (e1 01). It is a plain pointer, so a concatenation needs
// a std::string on its left.
const char* const APPLY = "(e1 02) (e1 03)";
}

TEST(HyperXDRAMTest, IdentityZonesAndLEDs)
{
    // Slots 0 and 5: pairs 0 and 1.
    HyperXBus      h(0x21);
    RGBController& d = *h.dev;
    EXPECT_EQ(d.GetName(), "HyperX DRAM");
    EXPECT_EQ(d.GetVendor(), "HyperX");
    EXPECT_EQ(d.GetDescription(), "HyperX DRAM Device");
    EXPECT_EQ(d.GetDeviceType(), DEVICE_TYPE_DRAM);
    EXPECT_EQ(d.GetActiveMode(), 0);
    // Stops the test here on a wrong count, since the checks below index zone 1.
    ASSERT_EQ(d.GetZoneCount(), 2u);
    EXPECT_EQ(d.GetZoneName(1), "HyperX Slot 2");
    EXPECT_EQ(d.GetZoneType(1), ZONE_TYPE_LINEAR);
    EXPECT_EQ(d.GetZoneLEDsMin(1), 5u);
    EXPECT_EQ(d.GetZoneLEDsMax(1), 5u);
    ASSERT_EQ(d.GetLEDCount(), 10u);
    std::vector<std::string> names;
    // LED values run on across zones: the first LED of the second zone is 5, not 0.
    for(uint32_t i = 0; i < d.GetLEDCount(); i++)
    {
        names.push_back(d.GetLEDName(i) + " = " + std::to_string(d.leds[i].value));
    }
    EXPECT_EQ(names, (std::vector<std::string>{
                         "HyperX Slot 1, LED 1 = 0", "HyperX Slot 1, LED 2 = 1", "HyperX Slot 1, LED 3 = 2",
                         "HyperX Slot 1, LED 4 = 3", "HyperX Slot 1, LED 5 = 4", "HyperX Slot 2, LED 1 = 5",
                         "HyperX Slot 2, LED 2 = 6", "HyperX Slot 2, LED 3 = 7", "HyperX Slot 2, LED 4 = 8",
                         "HyperX Slot 2, LED 5 = 9"}));
    // Modes with a speed start at their largest figure, 2000 or 1500, which is what the Traffic
    // cases send when they set none: 2000 is 0x07D0, sent as 07 then d0.
    const ModeRow modes[] = {
        {"Direct", 0, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Static", 1, 0x40, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 0, 0},
        {"Rainbow", 2, 0x01, 0, 0, 0, MODE_COLORS_NONE, 0, 2000, 100, 2000},
        {"Comet", 3, 0xC1, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 2000, 100, 2000},
        {"Heartbeat", 4, 0xC1, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 2000, 100, 2000},
        {"Spectrum Cycle", 5, 0x01, 0, 0, 0, MODE_COLORS_NONE, 0, 1500, 250, 1500},
        {"Breathing", 6, 0xC1, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 2000, 100, 2000},
        {"Bounce", 7, 0xC1, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 2000, 100, 2000},
        {"Blink", 8, 0xC1, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 2000, 500, 2000},
    };
    ExpectModeRows(d.modes, modes);
}

TEST(HyperXDRAMTest, Traffic)
{
    struct Case
    {
        const char*                         what;
        uint8_t                             slot_mask;
        std::function<void(RGBController&)> act;
        std::string                         traffic;
    };
    // In the mode cases, those that use their own colour select on 0xE4 and send that colour to
    // 0xEC-0xEE in a second block with its own apply; those without select on 0xE3 and stop after
    // one. Speeds are split into high and low bytes: 0x0123 goes out as 01 23, and 500 as 01 f4.
    // Heartbeat at 2000 also sends 1000 (03 e8).
    const Case cases[] = {
        {"slots 1 and 2: pair 2 comes first, so LED 0 is at 0x71 and LEDs 5-6 at 0x41", 0x06,
         [](RGBController& d) {
             d.SetColor(0, ToRGBColor(0x11, 0x22, 0x33));
             d.SetColor(5, ToRGBColor(0x44, 0x55, 0x66));
             d.SetColor(6, ToRGBColor(0x77, 0x88, 0x99));
             // Each LED takes three registers from its pair's base, and the 0x64 goes 0x10 above
             // the first of them. LED 6 is the second LED of the pair at 0x41, so its colour
             // starts at 0x44 and 0x64 goes to 0x54.
             d.UpdateSingleLED(0);
             d.UpdateSingleLED(5);
             d.UpdateSingleLED(6);
         },
         std::string("(e1 01) (71 11) (72 22) (73 33) (81 64) ") + APPLY +
             " (e1 01) (41 44) (42 55) (43 66) (51 64) " + APPLY +
             " (e1 01) (44 77) (45 88) (46 99) (54 64) " + APPLY},
        {"a zone sends its five LEDs, then applies once", 0x03,
         [](RGBController& d) {
             for(uint32_t n = 0; n < 10; n++)
             {
                 // Distinct values per LED and channel expose any swap: LED 9 must arrive as 19 29
                 // 39 at 0x4D, which is 0x41 + 4 * 3.
                 d.SetColor(n, ToRGBColor(0x10 + n, 0x20 + n, 0x30 + n));
             }
             d.UpdateZoneLEDs(1);
         },
         std::string("(e1 01) (41 15) (42 25) (43 35) (51 64) (e1 01) (44 16) (45 26) (46 36) (54 64) "
                     "(e1 01) (47 17) (48 27) (49 37) (57 64) (e1 01) (4a 18) (4b 28) (4c 38) (5a 64) "
                     "(e1 01) (4d 19) (4e 29) (4f 39) (5d 64) ") + APPLY},
        {"with another mode active a single LED sets all and applies twice", 0x01,
         [](RGBController& d) {
             Select("Rainbow")(d);
             // Lets the mode's writes finish first, so they come ahead of the LED's in the
             // expected text.
             WaitForDeviceIdle(d);
             d.SetColor(2, ToRGBColor(0x0a, 0x0b, 0x0c));
             // The colour of LED 2 goes to the shared registers 0xEC-0xEE here, not to an address
             // of its own.
             d.UpdateSingleLED(2);
         },
         std::string("(e1 01) (e3 05) (d1 07) (d2 d0) ") + APPLY + " (e1 01) (ec 0a) (ed 0b) (ee 0c) (dd 64) " +
             APPLY + " " + APPLY},
        {"Direct", 0x01, Select("Direct"), std::string("(e1 01) (e5 21) ") + APPLY},
        {"Static sends its colour", 0x01,
         Select("Static", [](RGBController& d, int m) { d.SetModeColor(m, 0, ToRGBColor(0x12, 0x34, 0x56)); }),
         std::string("(e1 01) (e4 09) ") + APPLY + " (e1 01) (ec 12) (ed 34) (ee 56) (dd 64) " + APPLY},
        {"Rainbow at 2000 sends the speed high byte first", 0x01, Select("Rainbow"),
         std::string("(e1 01) (e3 05) (d1 07) (d2 d0) ") + APPLY},
        {"Comet with random colour selects on 0xE3 and sends no colour", 0x01,
         Select("Comet", [](RGBController& d, int m) { d.SetModeColorMode(m, MODE_COLORS_RANDOM); }),
         std::string("(e1 01) (e3 08) (d1 07) (d2 d0) ") + APPLY},
        {"Heartbeat", 0x01, Select("Heartbeat"),
         std::string("(e1 01) (e4 07) (db 07) (dc d0) (d3 07) (d4 d0) (ea 03) (eb e8) ") + APPLY +
             " (e1 01) (ec 00) (ed 00) (ee 00) (dd 64) " + APPLY},
        {"Spectrum Cycle", 0x01, Select("Spectrum Cycle"),
         std::string("(e1 01) (e3 04) (d3 05) (d4 dc) (d5 05) (d6 dc) ") + APPLY},
        {"Breathing", 0x01, Select("Breathing", [](RGBController& d, int m) { d.SetModeSpeed(m, 0x0123); }),
         std::string("(e1 01) (e4 03) (d7 01) (d8 23) (d9 01) (da 23) (db 00) (dc 00) ") + APPLY +
             " (e1 01) (ec 00) (ed 00) (ee 00) (dd 64) " + APPLY},
        {"Bounce", 0x01, Select("Bounce"),
         std::string("(e1 01) (e4 02) (d1 07) (d2 d0) ") + APPLY + " (e1 01) (ec 00) (ed 00) (ee 00) (dd 64) " + APPLY},
        {"Blink", 0x01, Select("Blink", [](RGBController& d, int m) { d.SetModeSpeed(m, 500); }),
         std::string("(e1 01) (e4 06) (db 01) (dc f4) (d3 07) (d4 d4) ") + APPLY +
             " (e1 01) (ec 00) (ed 00) (ee 00) (dd 64) " + APPLY},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A fresh bus and adapter for each case, so no colour or active mode carries over from the
        // one before.
        HyperXBus h(c.slot_mask);
        EXPECT_EQ(h.Traffic(c.act), c.traffic);
    }
}
