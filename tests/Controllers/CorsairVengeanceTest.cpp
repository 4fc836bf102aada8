/*
 * Tests for the Corsair Vengeance RGB memory driver, run against simulated SMBus buses. The
 * detection half gives each case its own bus, fills it with SPD data and lighting chips, then runs
 * a single pass and checks which addresses became devices and how often the others were touched.
 * The other half puts an adapter directly on one chip and compares its description and its bus log
 * with fixed expectations. A log line gives address, direction, transfer type, register and value,
 * so the order of writes is tested too.
 */
#include "AdapterHelpers.h"
#include "DeviceIdle.h"
#include "I2CFamilyDetection.h"
#include "ModeRows.h"
#include "SimulatedSMBus.h"
#include "SMBusTraffic.h"
#include "ZoneRows.h"

#include "Controllers/Common/I2CHelpers.h"
#include "SimulatedSpd.h"

#include "Controllers/CorsairVengeanceController/CorsairVengeanceController.h"
#include "Controllers/CorsairVengeanceController/CorsairVengeanceControllerDetect.h"
#include "Controllers/CorsairVengeanceController/RGBController_CorsairVengeance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A lighting controller whose identification registers 0xA0-0xAF read 0xBA.
RegisterFileChip& VengeanceChip(SimulatedSMBus& bus, uint8_t address)
{
    auto& chip = bus.Add<RegisterFileChip>(address);
    // The end pointer is exclusive, so 0xAF is the last register set. The caller gets a reference
    // to the chip on the bus and can still spoil a register, as the rejection case does.
    std::fill(chip.regs + 0xA0, chip.regs + 0xB0, 0xBA);
    return chip;
}

class CorsairVengeanceDetectionTest : public I2CFamilyDetectionTest<&DetectCorsairVengeanceControllers>
{
};
}

TEST_F(CorsairVengeanceDetectionTest, RegisteredForCorsairDDR4Slots)
{
    const I2CDIMMRegistration rows[] = {{"Corsair Vengeance RGB DRAM", 0x021D, 0x0C}};
    // A fatal assertion inside a helper only leaves the helper; the wrapper ends the test as well.
    ASSERT_NO_FATAL_FAILURE(ExpectI2CDIMMRegistrations(dimm_records, rows));
}

TEST_F(CorsairVengeanceDetectionTest, CandidatesBesideEachModule)
{
    struct Case
    {
        const char*                          what;
        uint8_t                              spd;
        bool                                 corsair;
        std::function<void(SimulatedSMBus&)> chips;
        std::vector<uint8_t>                 built;
        uint8_t                              quiet;   // an address left untouched, 0 for none
    };
    // Each module has two candidates, its SPD address plus 0x08 and minus 0x38: 0x50 gives 0x58
    // and 0x18, 0x53 gives 0x5B and 0x1B. Locations are compared in order, so a built list has to
    // name the upper candidate first.
    const Case cases[] = {
        {"a module answering on both candidates gives two devices", 0x50, true,
         [](SimulatedSMBus& bus) {
             VengeanceChip(bus, 0x58);
             VengeanceChip(bus, 0x18);
         },
         {0x58, 0x18}, 0},
        {"the lower candidate alone", 0x53, true, [](SimulatedSMBus& bus) { VengeanceChip(bus, 0x1B); }, {0x1B}, 0},
        {"one identification register reading 0x00 rejects it", 0x52, true,
         [](SimulatedSMBus& bus) { VengeanceChip(bus, 0x5A).regs[0xAF] = 0x00; }, {}, 0},
        {"nothing answers the quick write: no register is read", 0x51, true, [](SimulatedSMBus&) {}, {}, 0},
        {"a module of another maker is not probed", 0x54, false, [](SimulatedSMBus& bus) { VengeanceChip(bus, 0x5C); },
         {}, 0x5C},
    };
    // Entry i belongs to cases[i]. The pointers are used after later AddChipsetBus calls, so a bus
    // must stay at its address once added.
    std::vector<SimulatedSMBus*> case_buses;
    for(const Case& c : cases)
    {
        SimulatedSMBus& bus = AddChipsetBus();
        Ddr4SpdSet      spd(bus);
        spd.AddModule(c.spd, c.corsair ? Ddr4SpdImage(0x02, 0x9E, "CMR16GX4M2C3200C16")
                                       : Ddr4SpdImage(0x04, 0x6F, "TEAMGROUP-UD4-3600"));
        c.chips(bus);
        case_buses.push_back(&bus);
    }
    RunPass();
    std::vector<std::string> built = ControllerLocations();
    for(size_t i = 0; i < std::size(cases); i++)
    {
        const Case&     c   = cases[i];
        SimulatedSMBus& bus = *case_buses[i];
        SCOPED_TRACE(c.what);
        std::vector<std::string> expected;
        for(uint8_t address : c.built)
        {
            expected.push_back(I2CLocation(&bus, address));
        }
        EXPECT_EQ(LocationsOnBus(built, bus), expected);
        if(c.quiet)
        {
            EXPECT_EQ(LinesTo(bus.Log(), c.quiet).size(), 0u);
        }
    }
    // The rejected candidate had all sixteen registers read; the silent ones only the quick write.
    EXPECT_EQ(LinesTo(case_buses[2]->Log(), 0x5A).size(), 17u);
    // Module 0x51's candidates are 0x59 and 0x19, and each gets its quick write although nothing
    // answers. The seventeen above is one quick write plus sixteen reads; the spoiled register
    // 0xAF is the last one, so that count would also hold if reading stopped at the first
    // mismatch.
    EXPECT_EQ(LinesTo(case_buses[3]->Log(), 0x59).size(), 1u);
    EXPECT_EQ(LinesTo(case_buses[3]->Log(), 0x19).size(), 1u);
}

namespace
{
struct Module
{
    // Declared before dev so that it is destroyed after it: the controller inside the adapter was
    // given a pointer to this bus.
    SimulatedSMBus                                  bus;
    std::unique_ptr<RGBController_CorsairVengeance> dev;

    Module()
    {
        std::snprintf(bus.device_name, sizeof(bus.device_name), "SMBus 0");
        VengeanceChip(bus, 0x58);
        dev = std::make_unique<RGBController_CorsairVengeance>(new CorsairVengeanceController(&bus, 0x58));
    }

    std::vector<std::string> Traffic()
    {
        // The log is read only once the device is idle; read earlier, it could miss writes still
        // pending from an update.
        EXPECT_TRUE(WaitForDeviceIdle(*dev));
        return bus.Log();
    }
};
}

TEST(CorsairVengeanceTest, IdentityAndZone)
{
    Module         m;
    RGBController& dev = *m.dev;
    EXPECT_EQ(dev.GetName(), "Corsair Vengeance RGB");
    EXPECT_EQ(dev.GetVendor(), "Corsair");
    EXPECT_EQ(dev.GetDescription(), "Corsair Vengeance RGB Device");
    EXPECT_EQ(dev.GetLocation(), "I2C: SMBus 0, address 0x58");
    EXPECT_EQ(dev.GetDeviceType(), DEVICE_TYPE_DRAM);
    // name, value, flags, colours min/max/at start, colour mode, direction, speed min/max/default
    const ModeRow modes[] = {
        {"Static", 0, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Fade", 1, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Pulse", 2, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
    };
    ExpectModeRows(dev.modes, modes);
    ExpectModeBrightness(dev.modes, std::vector<BrightnessRow>(3, BrightnessRow{0, 0, 0}));
    EXPECT_EQ(dev.modes[dev.GetActiveMode()].name, "Static");
    const ZoneRow zones[] = {{"Corsair Zone", ZONE_TYPE_SINGLE, 1, 1, 1, 0}};
    ExpectZoneRows(dev.zones, zones);
    EXPECT_EQ(LEDNamesAndValues(dev.leds), (std::vector<std::pair<std::string, uint32_t>>{{"Corsair LED", 0}}));
    // Construction sends nothing.
    EXPECT_TRUE(m.bus.Log().empty());
}

TEST(CorsairVengeanceTest, Traffic)
{
    struct Case
    {
        const char*                         what;
        std::function<void(RGBController&)> act;
        std::vector<std::string>            traffic;
    };
    const Case cases[] = {
        {"the colour between its two markers", [](RGBController& d) {
             d.SetColor(0, ToRGBColor(0x11, 0x22, 0x33));
             d.UpdateLEDs();
         },
         {"58 W byte_data a4 00", "58 W byte_data b0 11", "58 W byte_data b1 22", "58 W byte_data b2 33",
          "58 W byte_data a6 00"}},
        {"Fade ends like a colour update", [](RGBController& d) { d.SetActiveMode(ModeIndex(d, "Fade")); },
         {"58 W byte_data a6 00"}},
        {"Pulse the same", [](RGBController& d) { d.SetActiveMode(ModeIndex(d, "Pulse")); }, {"58 W byte_data a6 00"}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A fresh module per case keeps one case's writes out of the next one's log.
        Module m;
        c.act(*m.dev);
        EXPECT_EQ(m.Traffic(), c.traffic);
    }
}
