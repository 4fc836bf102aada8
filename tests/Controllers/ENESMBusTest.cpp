#include "AdapterHelpers.h"
#include "DetectionFixture.h"
#include "ModeRows.h"
#include "SimulatedENEChip.h"
#include "SimulatedSMBus.h"

#include "Controllers/ENESMBusController/ENESMBusController.h"
#include "Controllers/ENESMBusController/ENESMBusInterface_i2c_smbus.h"
#include "Controllers/ENESMBusController/RGBController_ENESMBus.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr uint8_t ADDR = 0x70;

using Traffic = std::vector<std::string>;

/*---------------------------------------------------------*\
| Transport                                                 |
\*---------------------------------------------------------*/
TEST(ENESMBusTransport, SelectsHighByteFirstAndFallsBackToByteWrites)
{
    SimulatedSMBus bus;
    std::snprintf(bus.device_name, sizeof(bus.device_name), "%s", "i801 SMBus");
    bus.Add<IndirectChip>(0x71).memory[0x1C05] = 0x5A;
    bus.Add<IndirectChip>(ADDR);
    ENESMBusInterface_i2c_smbus transport(&bus);

    EXPECT_EQ(transport.GetLocation(), "I2C: i801 SMBus");
    EXPECT_EQ(transport.GetMaxBlock(), 3);
    EXPECT_EQ(transport.GetInterfaceType(), ENE_INTERFACE_TYPE_I2C_SMBUS);

    EXPECT_EQ(transport.ReadRegister(0x71, 0x1C05), 0x5A);
    EXPECT_EQ(bus.Log(), (Traffic{"71 W word 00 051c", "71 R byte_data 81 -> 5a"}));
    EXPECT_EQ(transport.ReadRegister(0x72, 0x8021), 0xFF) << "a failed read arrives as 0xFF";

    uint8_t bytes[] = {0x11, 0x33, 0x22};
    bus.ClearLog();
    transport.WriteRegisterBlock(ADDR, 0x8100, bytes, 3);
    EXPECT_EQ(bus.Log(), (Traffic{"70 W word 00 0081", "70 W block 03 n=3 11 33 22"}));

    bus.ClearLog();
    bus.FailNext(SimOp::BlockData);
    transport.WriteRegisterBlock(ADDR, 0x8100, bytes, 3);
    EXPECT_EQ(bus.Log(), (Traffic{"70 W word 00 0081", "70 W block 03 n=3 11 33 22 !", "70 W byte_data 01 11",
                                  "70 W byte_data 01 33", "70 W byte_data 01 22"}));
}

/*---------------------------------------------------------*\
| Controller                                                |
\*---------------------------------------------------------*/
struct VersionCase
{
    const char* version;
    uint8_t     byte02;
    uint8_t     byte03;
    unsigned    led_count;
    const char* first_direct;   // SetLEDColorDirect(0, ...)
    const char* first_effect;   // SetLEDColorEffect(0, ...), before the apply
    const char* zone0;          // channel 5 at 0x13, 134 at 0x1B
};

TEST(ENESMBusController, VersionTablePicksBasesChannelsAndCount)
{
    const VersionCase CASES[] = {
        {"LED-0116", 8, 1, 8, "8000<01 03 02", "8010<01 03 02", "DRAM"},
        {"DIMM_LED-0102", 8, 1, 8, "8000<01 03 02", "8010<01 03 02", "DRAM"},
        {"DIMM_LED-0103", 8, 1, 8, "8000<01 03 02", "8010<01 03 02", "DRAM"},
        {"AUMA0-E8K4-0101", 6, 1, 6, "8000<01 03 02", "8010<01 03 02", "DRAM"},
        {"AUDA0-E6K5-0101", 7, 1, 7, "8100<01 03 02", "8160<01 03 02", "DRAM"},
        {"AUMA0-E6K5-0104", 5, 12, 5, "8100<01 03 02", "8160<01 03 02", "RGB Header"},
        {"AUMA0-E6K5-0105", 5, 12, 5, "8100<01 03 02", "8160<01 03 02", "RGB Header"},
        {"AUMA0-E6K5-0106", 5, 12, 5, "8100<01 03 02", "8160<01 03 02", "RGB Header"},
        {"ROG STRIX ARION", 5, 12, 5, "8100<01 03 02", "8160<01 03 02", "RGB Header"},
        {"AUMA0-E6K5-0107", 5, 12, 12, "8100<01 03 02", "8160<01 03 02", "RGB Header"},
        {"AUMA0-E6K5-1107", 5, 12, 12, "8100<01 03 02", "8160<01 03 02", "RGB Header"},
        {"AUMA0-E6K5-1110", 5, 12, 12, "8100<01 03 02", "8160<01 03 02", "RGB Header"},
        {"AUMA0-E6K5-1111", 5, 12, 12, "8100<01 03 02", "8160<01 03 02", "RGB Header"},
        {"AUMA0-E6K5-1113", 5, 12, 12, "8100<01 03 02", "8160<01 03 02", "RGB Header"},
        {"AUMA0-E6K5-1114", 5, 12, 12, "8100<01 03 02", "8160<01 03 02", "RGB Header"},
        {"AUMA0-E6K5-0008", 5, 12, 12, "8100<01 03 02", "8160<01 03 02", "DRAM"},
        {"AUMA0-XXXX-9999", 5, 12, 0, "8000<01 03 02", "8010<01 03 02", "DRAM"},
    };
    for(const VersionCase& c : CASES)
    {
        SCOPED_TRACE(c.version);
        SimulatedSMBus bus;
        MakeENEChip(bus.Add<IndirectChip>(ADDR), c.version, {{0x02, c.byte02}, {0x03, c.byte03}, {0x13, 5}, {0x1B, 134}});
        ENESMBusController controller(new ENESMBusInterface_i2c_smbus(&bus), ADDR, "ENE DRAM", 1);

        EXPECT_EQ(controller.GetDeviceVersion(), c.version);
        EXPECT_EQ(controller.GetTotalLEDCount(), c.led_count);
        EXPECT_EQ(controller.GetChannelName(0), c.zone0);
        EXPECT_FALSE(controller.SupportsMode14());
        bus.ClearLog();
        controller.SetLEDColorDirect(0, 1, 2, 3);
        controller.SetLEDColorEffect(0, 1, 2, 3);
        EXPECT_EQ(ENERegisterTraffic(bus.Log(), ADDR), (Traffic{c.first_direct, c.first_effect, "80a0=01"}));
    }
}

TEST(ENESMBusController, ChannelNamesByType)
{
    struct Case
    {
        uint8_t     channel;
        const char* name;
    };
    const Case cases[] = {
        {5, "DRAM"},         {14, "DRAM"},         {138, "DRAM"},      {130, "Center"},    {131, "Center"},
        {132, "Audio"},      {133, "Back I/O"},    {134, "RGB Header"}, {145, "RGB Header"}, {135, "RGB Header 2"},
        {136, "Backplate"},  {139, "PCIe"},        {0, "Unknown"},     {137, "Unknown"},   {255, "Unknown"},
    };
    for(size_t first = 0; first < std::size(cases); first += 8)
    {
        SimulatedSMBus            bus;
        std::map<uint8_t, uint8_t> config;
        for(size_t z = 0; z < 8 && first + z < std::size(cases); z++)
        {
            config[static_cast<uint8_t>(0x13 + z)] = cases[first + z].channel;
        }
        MakeENEChip(bus.Add<IndirectChip>(ADDR), "DIMM_LED-0103", config);
        ENESMBusController controller(new ENESMBusInterface_i2c_smbus(&bus), ADDR, "ENE DRAM", 1);
        for(size_t z = 0; z < 8 && first + z < std::size(cases); z++)
        {
            EXPECT_EQ(controller.GetChannelName(static_cast<unsigned>(z)), cases[first + z].name)
                << "channel " << int(cases[first + z].channel);
        }
    }
}

TEST(ENESMBusController, DoubleFadeNeedsChannelFourteen)
{
    for(auto [channel1, supported] : {std::pair{14, true}, std::pair{5, false}})
    {
        SimulatedSMBus bus;
        MakeENEChip(bus.Add<IndirectChip>(ADDR), "AUDA0-E6K5-0101", {{0x13, 5}, {0x14, uint8_t(channel1)}});
        ENESMBusController controller(new ENESMBusInterface_i2c_smbus(&bus), ADDR, "ENE DRAM", 1);
        EXPECT_EQ(controller.SupportsMode14(), supported) << "second channel " << channel1;
    }
}

TEST(ENESMBusController, ReadsVersionAndTableThenDrivesRegisters)
{
    SimulatedSMBus bus;
    IndirectChip&  chip = bus.Add<IndirectChip>(ADDR);
    MakeENEChip(chip, "DIMM_LED-0103", {{0x02, 8}});
    chip.memory[0x100F] = 'X';   // a 16th character the text never shows
    ENESMBusController controller(new ENESMBusInterface_i2c_smbus(&bus), ADDR, "ENE DRAM", 1);

    Traffic reads = ENERegisterTraffic(bus.Log(), ADDR);
    ASSERT_EQ(reads.size(), 16u + 64u);
    EXPECT_EQ(reads.front(), "1000?");
    EXPECT_EQ(reads[16], "1c00?");
    EXPECT_EQ(reads.back(), "1c3f?");
    EXPECT_EQ(controller.GetDeviceVersion(), "DIMM_LED-0103");
    EXPECT_EQ(controller.GetDeviceLocation(), "I2C: , address 0x70");

    bus.ClearLog();
    std::vector<rgb_color> colors(8, ToRGBColor(0x11, 0x22, 0x33));
    controller.SetAllColorsDirect(colors);
    Traffic frame = ENERegisterTraffic(bus.Log(), ADDR);
    ASSERT_EQ(frame.size(), 8u) << "one block per LED, no apply";
    EXPECT_EQ(frame.front(), "8000<11 33 22");
    EXPECT_EQ(frame.back(), "8015<11 33 22");

    bus.ClearLog();
    controller.SetMode(9, 2, 1);
    controller.SaveMode();
    EXPECT_EQ(ENERegisterTraffic(bus.Log(), ADDR), (Traffic{"8021=09", "8022=02", "8023=01", "80a0=01", "80a0=aa"}));
}

TEST(ENESMBusController, WholeChipWritesNeverReadPastTheColours)
{
    SimulatedSMBus bus;
    MakeENEChip(bus.Add<IndirectChip>(ADDR), "DIMM_LED-0103", {{0x02, 4}});
    ENESMBusController controller(new ENESMBusInterface_i2c_smbus(&bus), ADDR, "ENE DRAM", 1);
    bus.ClearLog();

    // The chip drives 4 LEDs, the zones hold 2: the rest go out black.
    std::vector<rgb_color> colors{ToRGBColor(1, 2, 3), ToRGBColor(4, 5, 6)};
    controller.SetAllColorsEffect(colors);
    EXPECT_EQ(ENERegisterTraffic(bus.Log(), ADDR),
              (Traffic{"8010<01 03 02", "8013<04 06 05", "8016<00 00 00", "8019<00 00 00", "80a0=01"}));

    bus.ClearLog();
    controller.SetAllColorsDirect({});
    EXPECT_EQ(ENERegisterTraffic(bus.Log(), ADDR).size(), 4u);
}

// A transport of another kind: registers in memory, reads counted.
class MemoryTransport : public ENESMBusInterface
{
public:
    MemoryTransport(ene_interface_type type, std::string location, int max_block)
        : type(type), location(std::move(location)), max_block(max_block)
    {
    }
    ene_interface_type GetInterfaceType() override { return type; }
    std::string        GetLocation() override { return location; }
    int                GetMaxBlock() override { return max_block; }
    uint8_t            ReadRegister(ene_dev_id, ene_register reg) override
    {
        reads++;
        return memory[reg];
    }
    void WriteRegister(ene_dev_id, ene_register reg, uint8_t val) override { memory[reg] = val; }
    int  WriteRegisterBlock(ene_dev_id, ene_register reg, uint8_t*, uint8_t sz) override
    {
        blocks.push_back({reg, sz});
        return 0;
    }

    ene_interface_type                  type;
    std::string                         location;
    int                                 max_block;
    std::map<ene_register, uint8_t>     memory;
    int                                 reads = 0;
    std::vector<std::pair<ene_register, int>> blocks;
};

TEST(ENESMBusController, EnclosureGetsTheFixedTableWithoutReads)
{
    auto* transport = new MemoryTransport(ENE_INTERFACE_TYPE_ROG_ARION, "SCSI: /dev/sg2", 24);
    ENESMBusController controller(transport, 0x67, "ASUS ROG Arion", 14);

    EXPECT_EQ(transport->reads, 0);
    EXPECT_EQ(controller.GetDeviceVersion(), "ROG STRIX ARION");
    EXPECT_EQ(controller.GetTotalLEDCount(), 4u);
    EXPECT_EQ(controller.GetLEDCount(0), 4u);
    EXPECT_EQ(controller.GetChannelName(0), "SSD");
    EXPECT_EQ(controller.GetChannelName(5), "SSD");
    EXPECT_EQ(controller.GetDeviceLocation(), "SCSI: /dev/sg2, address 0x67");

    controller.SetAllColorsDirect(std::vector<rgb_color>(4, 0));
    EXPECT_EQ(transport->blocks, (std::vector<std::pair<ene_register, int>>{{0x8100, 12}})) << "pieces of the transport's size";
}

/*---------------------------------------------------------*\
| Adapter                                                   |
\*---------------------------------------------------------*/
// The hooks, callable from the test thread.
class ENEDevice : public RGBController_ENESMBus
{
public:
    using RGBController_ENESMBus::DeviceSaveMode;
    using RGBController_ENESMBus::DeviceUpdateLEDs;
    using RGBController_ENESMBus::DeviceUpdateMode;
    using RGBController_ENESMBus::DeviceUpdateSingleLED;
    using RGBController_ENESMBus::DeviceUpdateZoneLEDs;
    using RGBController_ENESMBus::RGBController_ENESMBus;
};

// A fresh detection manager gives the adapter its settings store.
class ENEAdapterTest : public DetectionFixture
{
protected:
    IndirectChip& Chip(const std::string& version, const std::map<uint8_t, uint8_t>& config)
    {
        IndirectChip& chip = bus.Add<IndirectChip>(ADDR);
        MakeENEChip(chip, version, config);
        return chip;
    }

    ENEDevice& Build(int device_type = 1, const std::string& name = "ENE DRAM")
    {
        device = std::make_unique<ENEDevice>(new ENESMBusController(new ENESMBusInterface_i2c_smbus(&bus), ADDR, name,
                                                                    device_type));
        bus.ClearLog();
        return *device;
    }

    ENEDevice& DRAM(uint8_t leds = 8)
    {
        Chip("DIMM_LED-0103", ENEConfig(leds, {{5, 8}}));
        return Build();
    }

    Traffic Registers() { return ENERegisterTraffic(bus.Log(), ADDR); }

    void TearDown() override
    {
        device.reset();
        DetectionFixture::TearDown();
    }

    SimulatedSMBus             bus;
    std::unique_ptr<ENEDevice> device;
};

struct ZoneCase
{
    const char*                              name;
    const char*                              version;
    std::vector<std::pair<uint8_t, uint8_t>> channels;   // channel byte, LED count
    std::vector<std::string>                 zones;      // "name type count"
    std::vector<std::string>                 led_names;  // first and last
};

TEST_F(ENEAdapterTest, ZonesMergeByChannelName)
{
    const ZoneCase CASES[] = {
        {"memory module", "DIMM_LED-0103", {{5, 8}}, {"DRAM 1 8"}, {"DRAM LED 1", "DRAM LED 8"}},
        {"two headers make one zone", "AUMA0-E8K4-0101", {{134, 1}, {134, 2}}, {"RGB Header 1 3"},
         {"RGB Header LED 1", "RGB Header LED 3"}},
        {"single LED and unknown channel", "AUMA0-E8K4-0101", {{139, 1}, {0, 0}, {200, 2}},
         {"PCIe 0 1", "Unknown 1 2"}, {"PCIe LED 1", "Unknown LED 2"}},
        {"no LEDs", "AUMA0-E8K4-0101", {{5, 0}, {133, 0}}, {}, {}},
    };
    for(const ZoneCase& c : CASES)
    {
        SCOPED_TRACE(c.name);
        bus.Detach(ADDR);
        Chip(c.version, ENEConfig(8, c.channels));
        Build();
        std::vector<std::string> zones;
        for(const zone& z : device->zones)
        {
            zones.push_back(z.name + " " + std::to_string(z.type) + " " + std::to_string(z.leds_count));
        }
        EXPECT_EQ(zones, c.zones);
        if(!c.led_names.empty())
        {
            ASSERT_FALSE(device->leds.empty());
            EXPECT_EQ(device->leds.front().name, c.led_names.front());
            EXPECT_EQ(device->leds.back().name, c.led_names.back());
            EXPECT_EQ(device->leds.back().value, device->leds.size() - 1);
        }
        EXPECT_EQ(device->leds.size(), device->colors.size());
    }
}

TEST_F(ENEAdapterTest, IdentityAndVendor)
{
    Chip("DIMM_LED-0103", ENEConfig(8, {{5, 8}}));
    Build();
    EXPECT_EQ(device->GetName(), "ENE DRAM");
    EXPECT_EQ(device->GetVendor(), "ENE");
    EXPECT_EQ(device->GetDescription(), "ENE SMBus Device");
    EXPECT_EQ(device->GetLocation(), "I2C: , address 0x70");
    EXPECT_EQ(device->GetDeviceType(), DEVICE_TYPE_DRAM);

    struct VendorCase
    {
        const char* version;
        const char* location;
        const char* vendor;
    };
    const VendorCase CASES[] = {
        {"AUDA0-E6K5-0101", "I2C: bus", "ENE"},
        {"AUMA0-E6K5-0104", "I2C: bus", "ASUS"},
        {"AUMA0-E6K5-0104", "NVMe: /dev/nvme0", "XPG"},
        {"DIMM_LED-0103", "NVMe: /dev/nvme0", "ENE"},
        {"ROG STRIX ARION", "SCSI: /dev/sg1", "ASUS"},
    };
    for(const VendorCase& c : CASES)
    {
        auto* transport = new MemoryTransport(ENE_INTERFACE_TYPE_SPECTRIX_S40G, c.location, 24);
        for(size_t i = 0; c.version[i]; i++)
        {
            transport->memory[static_cast<ene_register>(0x1000 + i)] = static_cast<uint8_t>(c.version[i]);
        }
        RGBController_ENESMBus other(new ENESMBusController(transport, 0x67, "drive", 14));
        EXPECT_EQ(other.GetVendor(), c.vendor) << c.version << " at " << c.location;
    }
}

TEST_F(ENEAdapterTest, ModesFollowTheSaveSetting)
{
    const std::string SAVEABLE[] = {"Off", "Static", "Breathing", "Flashing", "Spectrum Cycle", "Rainbow",
                                    "Chase Fade", "Chase", "Random Flicker"};
    struct SaveCase
    {
        nlohmann::json section;
        bool           save;
    };
    const SaveCase CASES[] = {
        {{{"enable_save", true}}, true},
        {{{"enable_save", 1}}, false},
        {{{"enable_save", "true"}}, false},
        {{{"enable_save", false}}, false},
        {nlohmann::json::object(), false},
        {nlohmann::json::array({true}), false},
    };
    for(const SaveCase& c : CASES)
    {
        SCOPED_TRACE(c.section.dump());
        settings->SetSettings("ENESMBusSettings", c.section);
        bus.Detach(ADDR);
        Chip("AUDA0-E6K5-0101", ENEConfig(8, {{5, 4}, {14, 4}}));
        Build();
        ASSERT_EQ(device->modes.size(), 11u) << "Double Fade on a chip listing channel 14";
        EXPECT_EQ(device->modes[0].name, "Direct");
        EXPECT_EQ(device->modes[0].flags, MODE_FLAG_HAS_PER_LED_COLOR);
        EXPECT_EQ(device->modes[10].name, "Double Fade");
        EXPECT_EQ(device->modes[10].flags, MODE_FLAG_HAS_SPEED);
        for(size_t i = 1; i < 10; i++)
        {
            EXPECT_EQ(device->modes[i].name, SAVEABLE[i - 1]);
            EXPECT_EQ((device->modes[i].flags & MODE_FLAG_MANUAL_SAVE) != 0, c.save) << device->modes[i].name;
        }
    }
    // The last chip was built without saving.
    const ModeRow rows[] = {
        {"Direct", 0xFFFF, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Off", 0, 0x00, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Static", 1, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Breathing", 2, 0xA1, 0, 0, 0, MODE_COLORS_PER_LED, 0, 4, 0, 2},
        {"Flashing", 3, 0x21, 0, 0, 0, MODE_COLORS_PER_LED, 0, 4, 0, 2},
        {"Spectrum Cycle", 4, 0x01, 0, 0, 0, MODE_COLORS_NONE, 0, 4, 0, 2},
        {"Rainbow", 5, 0x03, 0, 0, 0, MODE_COLORS_NONE, 0, 4, 0, 2},
        {"Chase Fade", 7, 0xA3, 0, 0, 0, MODE_COLORS_PER_LED, 0, 4, 0, 2},
        {"Chase", 9, 0xA3, 0, 0, 0, MODE_COLORS_PER_LED, 0, 4, 0, 2},
        {"Random Flicker", 13, 0x01, 0, 0, 0, MODE_COLORS_NONE, 0, 4, 0, 2},
        {"Double Fade", 14, 0x01, 0, 0, 0, MODE_COLORS_NONE, 0, 4, 0, 2},
    };
    ExpectModeRows(device->modes, rows);
    for(const mode& m : device->modes)
    {
        EXPECT_EQ(m.brightness_min | m.brightness_max, 0u) << m.name;
    }
}

struct ReadBackCase
{
    const char* name;
    uint8_t     direct;      // 0x8020
    uint8_t     chip_mode;   // 0x8021
    const char* active;
    uint32_t    color_mode;
    bool        effect_colours;
};

TEST_F(ENEAdapterTest, ReadsTheChipStateBack)
{
    const ReadBackCase CASES[] = {
        {"direct wins over the effect", 1, 4, "Direct", MODE_COLORS_PER_LED, false},
        {"random chase fade", 0, 8, "Chase Fade", MODE_COLORS_RANDOM, true},
        {"plain breathing", 0, 2, "Breathing", MODE_COLORS_PER_LED, true},
        {"rainbow has no colours", 0, 5, "Rainbow", MODE_COLORS_NONE, true},
        {"unknown effect", 0, 11, "Direct", MODE_COLORS_PER_LED, false},
    };
    for(const ReadBackCase& c : CASES)
    {
        SCOPED_TRACE(c.name);
        bus.Detach(ADDR);
        IndirectChip& chip = Chip("DIMM_LED-0103", ENEConfig(2, {{5, 2}}));
        chip.memory[0x8020] = c.direct;
        chip.memory[0x8021] = c.chip_mode;
        SetRegisters(chip, 0x8022, "03 01");   // speed, direction
        // LED 1 red, blue, green: direct at 0x8003, effect at 0x8013.
        SetRegisters(chip, 0x8003, "10 30 20");
        SetRegisters(chip, 0x8013, "40 60 50");
        Build();

        const mode& m = device->modes[device->active_mode];
        EXPECT_EQ(m.name, c.active);
        EXPECT_EQ(m.color_mode, c.color_mode);
        if(m.flags & MODE_FLAG_HAS_SPEED)
        {
            EXPECT_EQ(m.speed, 3u);
        }
        if(m.flags & MODE_FLAG_HAS_DIRECTION_LR)
        {
            EXPECT_EQ(m.direction, 1u);
        }
        ASSERT_EQ(device->colors.size(), 2u);
        EXPECT_EQ(device->colors[1], c.effect_colours ? ToRGBColor(0x40, 0x50, 0x60) : ToRGBColor(0x10, 0x20, 0x30));
    }
}

struct ModeCase
{
    const char* mode;
    uint32_t    color_mode;
    uint32_t    speed;
    uint32_t    direction;
    Traffic     writes;
};

TEST_F(ENEAdapterTest, ModeSelectionWritesTheEffect)
{
    const ModeCase CASES[] = {
        {"Breathing", MODE_COLORS_RANDOM, 3, 0, {"8021=06", "8022=03", "8023=00", "80a0=01", "8020=00", "80a0=01"}},
        {"Breathing", MODE_COLORS_PER_LED, 1, 0, {"8021=02", "8022=01", "8023=00", "80a0=01", "8020=00", "80a0=01"}},
        {"Chase", MODE_COLORS_RANDOM, 0, 0, {"8021=0a", "8022=00", "8023=00", "80a0=01", "8020=00", "80a0=01"}},
        {"Rainbow", MODE_COLORS_NONE, 2, MODE_DIRECTION_RIGHT,
         {"8021=05", "8022=02", "8023=01", "80a0=01", "8020=00", "80a0=01"}},
        {"Rainbow", MODE_COLORS_NONE, 2, MODE_DIRECTION_LEFT,
         {"8021=05", "8022=02", "8023=00", "80a0=01", "8020=00", "80a0=01"}},
        {"Static", MODE_COLORS_PER_LED, 3, MODE_DIRECTION_RIGHT,
         {"8021=01", "8022=00", "8023=00", "80a0=01", "8020=00", "80a0=01"}},
        {"Direct", MODE_COLORS_PER_LED, 0, 0, {"8020=01", "80a0=01"}},
    };
    DRAM();
    for(const ModeCase& c : CASES)
    {
        SCOPED_TRACE(std::string(c.mode) + " colour mode " + std::to_string(c.color_mode));
        device->active_mode = ModeIndexOrFail(*device, c.mode);
        mode& m             = device->modes[device->active_mode];
        m.color_mode        = c.color_mode;
        m.speed             = c.speed;
        m.direction         = c.direction;
        bus.ClearLog();
        device->DeviceUpdateMode();
        EXPECT_EQ(Registers(), c.writes);
    }

    device->active_mode = ModeIndexOrFail(*device, "Off");
    bus.ClearLog();
    device->DeviceSaveMode();
    EXPECT_EQ(Registers(), (Traffic{"8021=00", "8022=00", "8023=00", "80a0=01", "8020=00", "80a0=01", "80a0=aa"}));
}

TEST_F(ENEAdapterTest, LEDUpdatesPickDirectOrEffectRegisters)
{
    DRAM(8);
    device->colors.assign(device->colors.size(), ToRGBColor(1, 2, 3));
    device->colors[2] = ToRGBColor(7, 8, 9);

    device->active_mode = 0;
    device->DeviceUpdateSingleLED(2);
    EXPECT_EQ(Registers(), (Traffic{"8006<07 09 08"}));

    bus.ClearLog();
    device->active_mode = ModeIndexOrFail(*device, "Static");
    device->DeviceUpdateSingleLED(2);
    device->DeviceUpdateSingleLED(99);
    EXPECT_EQ(Registers(), (Traffic{"8016<07 09 08", "80a0=01"})) << "an LED out of range sends nothing";

    bus.ClearLog();
    device->DeviceUpdateZoneLEDs(0);
    EXPECT_EQ(Registers().size(), 16u) << "8 LEDs, each with its apply";

    bus.ClearLog();
    device->DeviceUpdateLEDs();
    Traffic frame = Registers();
    ASSERT_EQ(frame.size(), 9u);
    EXPECT_EQ(frame[0], "8010<01 03 02");
    EXPECT_EQ(frame[8], "80a0=01");
}

// The chip's count beyond the 8 colours of the zones goes out black, up to
// the longest frame a count byte gives.
TEST_F(ENEAdapterTest, ChipCountAboveTheZonesSendsBlack)
{
    struct CountCase
    {
        uint8_t                       leds;     // byte 0x02
        std::map<size_t, std::string> writes;   // frame entry -> register write
    };
    const CountCase CASES[] = {
        {10, {{7, "8015<aa cc bb"}, {8, "8018<00 00 00"}, {9, "801b<00 00 00"}}},
        {255, {{7, "8015<aa cc bb"}, {8, "8018<00 00 00"}, {254, "82fa<00 00 00"}}},
    };
    for(const CountCase& c : CASES)
    {
        SCOPED_TRACE(static_cast<int>(c.leds));
        bus.Detach(ADDR);
        DRAM(c.leds);
        ASSERT_EQ(device->colors.size(), 8u);
        device->colors.assign(8, ToRGBColor(0xAA, 0xBB, 0xCC));
        device->active_mode = 0;
        device->DeviceUpdateLEDs();
        Traffic frame = Registers();
        ASSERT_EQ(frame.size(), c.leds);
        for(const auto& [index, write] : c.writes)
        {
            EXPECT_EQ(frame[index], write) << "entry " << index;
        }
    }
}
}
