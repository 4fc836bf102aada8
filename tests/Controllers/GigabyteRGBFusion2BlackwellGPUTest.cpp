#include "AdapterTables.h"
#include "FakeClock.h"
#include "I2CCardTraffic.h"
#include "I2CFamilyDetection.h"
#include "LogRecorder.h"
#include "ModeRows.h"
#include "RGBFusion2ZoneConfigs.h"

#include "Controllers/GigabyteRGBFusion2BlackwellGPUController/GigabyteRGBFusion2BlackwellGPUControllerDetect.h"
#include "Controllers/GigabyteRGBFusion2BlackwellGPUController/RGBController_RGBFusion2BlackwellGPU.h"
#include "Controllers/GigabyteRGBFusion2BlackwellGPUController/RGBFusion2BlackwellGPUController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
struct BlackwellRow
{
    I2CPCIRegistration card;
    uint8_t            layout;
};

const BlackwellRow BLACKWELL_ROWS[] = {
    {{"Gigabyte GeForce RTX 5060 Ti Aero OC", 0x10DE, 0x2D04, 0x1458, 0x4192, 0x75}, 0},
    {{"Gigabyte GeForce RTX 5060 Ti Gaming OC", 0x10DE, 0x2D04, 0x1458, 0x4191, 0x75}, 0},
    {{"Gigabyte GeForce RTX 5070 Aero OC", 0x10DE, 0x2F04, 0x1458, 0x4184, 0x75}, 0},
    {{"Gigabyte GeForce RTX 5070 Eagle OC", 0x10DE, 0x2F04, 0x1458, 0x417D, 0x75}, 0},
    {{"Gigabyte GeForce RTX 5070 Eagle OC ICE", 0x10DE, 0x2F04, 0x1458, 0x4185, 0x75}, 0},
    {{"Gigabyte GeForce RTX 5070 Gaming OC", 0x10DE, 0x2F04, 0x1458, 0x4174, 0x75}, 1},
    {{"Gigabyte GeForce RTX 5070 Ti Eagle OC", 0x10DE, 0x2C05, 0x1458, 0x4180, 0x75}, 0},
    {{"Gigabyte GeForce RTX 5070 Ti Eagle OC ICE", 0x10DE, 0x2C05, 0x1458, 0x4182, 0x75}, 0},
    {{"Gigabyte GeForce RTX 5070 Ti Aero OC", 0x10DE, 0x2C05, 0x1458, 0x417F, 0x75}, 0},
    {{"Gigabyte GeForce RTX 5070 Ti Gaming OC", 0x10DE, 0x2C05, 0x1458, 0x4181, 0x75}, 1},
    {{"Gigabyte GeForce RTX 5080 Aero OC", 0x10DE, 0x2C02, 0x1458, 0x4179, 0x75}, 0},
    {{"Gigabyte GeForce RTX 5080 Gaming OC", 0x10DE, 0x2C02, 0x1458, 0x4176, 0x75}, 1},
    {{"Gigabyte AORUS GeForce RTX 5080 MASTER", 0x10DE, 0x2C02, 0x1458, 0x4178, 0x75}, 4},
    {{"Gigabyte AORUS GeForce RTX 5080 XTREME WATERFORCE", 0x10DE, 0x2C02, 0x1458, 0x418A, 0x75}, 3},
    {{"Gigabyte GeForce RTX 5080 XTREME WATERFORCE", 0x10DE, 0x2C02, 0x1458, 0x418B, 0x75}, 2},
    {{"Gigabyte AORUS GeForce RTX 5080 MASTER ICE", 0x10DE, 0x2C02, 0x1458, 0x418C, 0x75}, 4},
    {{"Gigabyte GeForce RTX 5090 Gaming OC", 0x10DE, 0x2B85, 0x1458, 0x416F, 0x75}, 1},
    {{"Gigabyte GeForce RTX 5090 XTREME WATERFORCE", 0x10DE, 0x2B85, 0x1458, 0x4171, 0x75}, 1},
    {{"Gigabyte GeForce RTX 5090 XTREME WATERFORCE WB", 0x10DE, 0x2B85, 0x1458, 0x4172, 0x75}, 2},
    {{"Gigabyte AORUS GeForce RTX 5090 MASTER", 0x10DE, 0x2B85, 0x1458, 0x416E, 0x75}, 1},
    {{"Gigabyte AORUS GeForce RTX 5090 MASTER ICE", 0x10DE, 0x2B85, 0x1458, 0x4199, 0x75}, 1},
    {{"Gigabyte AORUS GeForce RTX 5090 D V2 MASTER ICE", 0x10DE, 0x2B8C, 0x1458, 0x41CA, 0x75}, 5},
    {{"Gigabyte Radeon RX 9060 GAMING OC 8G", 0x1002, 0x7590, 0x1458, 0x2430, 0x75}, 1},
    {{"Gigabyte Radeon RX 9060 XT GAMING", 0x1002, 0x7590, 0x1458, 0x2434, 0x75}, 1},
    {{"Gigabyte Radeon RX 9060 XT GAMING OC", 0x1002, 0x7590, 0x1458, 0x2429, 0x75}, 1},
    {{"Gigabyte Radeon RX 9060 XT GAMING OC ICE 16G", 0x1002, 0x7590, 0x1458, 0x2438, 0x75}, 1},
    {{"Gigabyte Radeon RX 9070 GRE GAMING OC 12G", 0x1002, 0x7550, 0x1458, 0x242E, 0x75}, 1},
    {{"Gigabyte AORUS Radeon RX 9070 XT Elite", 0x1002, 0x7550, 0x1458, 0x2426, 0x75}, 1},
    {{"Gigabyte Radeon RX 9070 XT GAMING OC", 0x1002, 0x7550, 0x1458, 0x2424, 0x75}, 1},
    {{"Gigabyte Radeon RX 9070 XT GAMING OC ICE", 0x1002, 0x7550, 0x1458, 0x2437, 0x75}, 1},
    {{"Gigabyte Radeon RX 9070 XT GAMING", 0x1002, 0x7550, 0x1458, 0x2431, 0x75}, 1},
    {{"Gigabyte Radeon RX 9070 GAMING OC", 0x1002, 0x7550, 0x1458, 0x2425, 0x75}, 1},
};

constexpr I2CPCIDetectFunctionPointer LAYOUT_ENTRY[] = {
    DetectGigabyteRGBFusion2BlackwellGPUControllersLayout0, DetectGigabyteRGBFusion2BlackwellGPUControllersLayout1,
    DetectGigabyteRGBFusion2BlackwellGPUControllersLayout2, DetectGigabyteRGBFusion2BlackwellGPUControllersLayout3,
    DetectGigabyteRGBFusion2BlackwellGPUControllersLayout4, DetectGigabyteRGBFusion2BlackwellGPUControllersLayout5,
};

const I2CPCIRegistration& NVIDIA_CARD = BLACKWELL_ROWS[5].card;
const I2CPCIRegistration& AMD_CARD    = BLACKWELL_ROWS[28].card;

const char* const WRITE     = "75 W i2c n=64 ";
const char* const PROBE     = "10 01";
const char* const PROBE_LOG = "[Gigabyte RGB Fusion2 Blackwell GPU] at address 0x75 invalid. Expected 0x01 0x01/0x02 "
                              "0x01 [0x*] but received:";

// The bus line of a 64-byte packet that begins with `head` (the rest zeros).
std::string Packet(const std::string& head)
{
    return WRITE + Hex(Bytes(head, RGBFUSION2_BLACKWELL_PACKET_BYTES));
}

// The bytes of a packet line.
std::vector<uint8_t> PacketBytes(const std::string& line)
{
    EXPECT_EQ(line.rfind(WRITE, 0), 0u) << line;
    return Bytes(line.substr(std::string(WRITE).size()));
}

// A card of this layout built by its entry point on an answering controller.
void BuildCard(I2CCard& card, uint8_t layout, const std::string& name = "Card")
{
    card.bus.Add<ScriptedChip>(0x75).Reply(Bytes("01 01 01 00"));
    ASSERT_TRUE(card.Detect(LAYOUT_ENTRY[layout], 0x75, name));
    card.bus.ClearLog();
}

// The mode table as the card's layout gives it: speed 1..6 (3) but for Static and Direct.
std::vector<ModeRow> BlackwellModeRows(uint8_t layout)
{
    const uint32_t PER_LED = MODE_COLORS_PER_LED, MS = MODE_COLORS_MODE_SPECIFIC, NONE = MODE_COLORS_NONE;
    struct Row
    {
        ModeRow row;
        bool    present;
    };
    const Row rows[] = {
        {{"Static", 1, 0x130, 0, 0, 0, PER_LED, 0, 0, 0, 0}, true},
        {{"Direct", 0, 0x130, 0, 0, 0, PER_LED, 0, 0, 0, 0}, true},
        {{"Pulse", 2, 0x121, 0, 0, 0, PER_LED, 0, 1, 6, 3}, true},
        {{"Flash", 3, 0x131, 0, 0, 0, PER_LED, 0, 1, 6, 3}, true},
        {{"Double Flash", 4, 0x131, 0, 0, 0, PER_LED, 0, 1, 6, 3}, true},
        {{"Color Cycle", 5, 0x111, 0, 0, 0, NONE, 0, 1, 6, 3}, true},
        {{"Wave", 6, 0x111, 0, 0, 0, NONE, 0, 1, 6, 3}, layout != 0},
        {{"Gradient", 7, 0x131, 0, 0, 0, PER_LED, 0, 1, 6, 3}, layout != 0},
        {{"Color Shift", 8, 0x151, 1, 8, 8, MS, 0, 1, 6, 3}, layout != 0},
        {{"Dazzle", 10, 0x151, 1, 8, 8, MS, 0, 1, 6, 3}, layout != 0 && layout != 3},
        {{"Claws", 12, 0x151, 0, 0, 0, MS, 0, 1, 6, 3}, layout == 4},
    };
    std::vector<ModeRow> out;
    for(const Row& r : rows)
    {
        if(r.present)
        {
            out.push_back(r.row);
            // Layout 4 gives every per-LED mode eight black entries it never sends.
            if(layout == 4 && r.row.color_mode == PER_LED)
            {
                out.back().colors_min = 1;
                out.back().colors_max = 8;
                out.back().colors     = 8;
            }
        }
    }
    return out;
}

std::vector<std::string> ModeNames(RGBController& d)
{
    std::vector<std::string> names;
    for(const mode& m : d.modes)
    {
        names.push_back(m.name);
    }
    return names;
}

const rgb_color RED   = ToRGBColor(0xFF, 0, 0);
const rgb_color BLUE  = ToRGBColor(0, 0, 0xFF);
const rgb_color GREEN = ToRGBColor(0, 0xFF, 0);

using BlackwellDetectionTest = I2CFamilyDetectionTest<
    &DetectGigabyteRGBFusion2BlackwellGPUControllersLayout0, &DetectGigabyteRGBFusion2BlackwellGPUControllersLayout1,
    &DetectGigabyteRGBFusion2BlackwellGPUControllersLayout2, &DetectGigabyteRGBFusion2BlackwellGPUControllersLayout3,
    &DetectGigabyteRGBFusion2BlackwellGPUControllersLayout4, &DetectGigabyteRGBFusion2BlackwellGPUControllersLayout5>;
}

TEST_F(BlackwellDetectionTest, RegistersEveryCardInOrderWithItsLayout)
{
    std::vector<I2CPCIRegistration> cards;
    for(const BlackwellRow& row : BLACKWELL_ROWS)
    {
        cards.push_back(row.card);
    }
    ASSERT_NO_FATAL_FAILURE(ExpectI2CPCIRegistrations(pci_records, cards));
    for(size_t i = 0; i < std::size(BLACKWELL_ROWS); i++)
    {
        SCOPED_TRACE(BLACKWELL_ROWS[i].card.name);
        const I2CPCIDetectFunctionPointer* target = pci_records[i].function.target<I2CPCIDetectFunctionPointer>();
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(*target, LAYOUT_ENTRY[BLACKWELL_ROWS[i].layout]);
    }
}

TEST(GigabyteRGBFusion2BlackwellGPU, ProbeAnswers)
{
    struct Case
    {
        const char*           what;
        const I2CPCIRegistration& row;
        const char*           bus_name;
        int                   port_id;
        const char*           answer;    // null: the read fails
        bool                  found;
        const char*           received;  // the Debug line's bytes; null: no line
    } cases[] = {
        {"second byte 0x02, last byte ignored", NVIDIA_CARD, "NVIDIA i2c bus", 1, "01 02 01 ff", true, nullptr},
        {"second byte 0x01", NVIDIA_CARD, "NVIDIA i2c bus", 1, "01 01 01 00", true, nullptr},
        {"no port test", NVIDIA_CARD, "NVIDIA i2c bus", 0, "01 01 01 00", true, nullptr},
        {"second byte 0x03", NVIDIA_CARD, "NVIDIA i2c bus", 1, "01 03 01 00", false, " 0x01 0x03 0x01 0x00"},
        {"third byte 0x02", NVIDIA_CARD, "NVIDIA i2c bus", 1, "01 01 02 00", false, " 0x01 0x01 0x02 0x00"},
        {"first byte 0x02", NVIDIA_CARD, "NVIDIA i2c bus", 1, "02 01 01 00", false, " 0x02 0x01 0x01 0x00"},
        {"short answer", NVIDIA_CARD, "NVIDIA i2c bus", 1, "01 01", false, " 0x01 0x01 0x00 0x00"},
        {"no answer", NVIDIA_CARD, "NVIDIA i2c bus", 1, nullptr, false, " 0x00 0x00 0x00 0x00"},
        {"AMD OEM line", AMD_CARD, "AMDGPU DM i2c OEM bus", 1, "01 01 01 00", true, nullptr},
        {"AMD ADL bus", AMD_CARD, "AMD ADL 2", 1, "01 01 01 00", true, nullptr},
        {"AMD monitor line", AMD_CARD, "AMDGPU DM i2c hw bus 0", 1, "01 01 01 00", false, nullptr},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        I2CCard       card(c.row, c.bus_name);
        LogRecorder   log;
        card.bus.port_id   = c.port_id;
        ScriptedChip& chip = card.bus.Add<ScriptedChip>(0x75);
        if(c.answer != nullptr)
        {
            chip.Reply(Bytes(c.answer));
        }
        EXPECT_EQ(card.Detect(DetectGigabyteRGBFusion2BlackwellGPUControllersLayout1, 0x75), c.found);

        std::vector<std::string> expected;
        bool                     tested = c.found || c.received != nullptr;
        if(tested)
        {
            std::string read = c.answer ? " -> n=" + std::to_string(Bytes(c.answer).size()) + " " + c.answer : " !";
            expected         = {Packet(PROBE), "75 R i2c n=4" + read};
        }
        EXPECT_EQ(card.bus.Log(), expected);
        EXPECT_EQ(log.Count(LL_DEBUG, "invalid. Expected"), c.received ? 1u : 0u);
        if(c.received)
        {
            EXPECT_TRUE(log.Has(LL_DEBUG, PROBE_LOG + std::string(c.received)));
        }
    }
}

TEST(GigabyteRGBFusion2BlackwellGPU, ZonePackets)
{
    struct Step
    {
        uint8_t                       zone;
        uint8_t                       mode;
        RGBFusion2BlackwellZoneConfig config;
        const char*                   packet;
    };
    struct Case
    {
        const char*       what;
        uint8_t           layout;
        std::vector<Step> steps;
    } cases[] = {
        {"layout 5 sends mode 0 as static", 5, {{0, 0, ZoneConfig(10, 0, {RED}), "12 01 01 00 0a ff 00 00 00 00 00"}}},
        {"layout 1 sends mode 0 with the direct command", 1,
         {{0, 0, ZoneConfig(10, 0, {RED}), "16 01 00 00 0a ff 00 00 00 00 00"}}},
        {"pulse at brightness 10", 1, {{2, 2, ZoneConfig(7, 3, {RED}), "12 01 02 03 0a ff 00 00 00 02 00"}}},
        // Bytes 5-7 of a zone's first packet with a list are black, not whatever the memory held.
        {"layout 4 list from byte 11", 4,
         {{0, 8, ZoneConfig(10, 3, {RED, GREEN, BLUE}, 3), "12 01 08 03 0a 00 00 00 00 00 03 ff 00 00 00 ff 00 00 00 ff"}}},
        {"layout 1 list from byte 12", 1,
         {{0, 8, ZoneConfig(10, 3, {RED, GREEN, BLUE}, 3),
           "12 01 08 03 0a 00 00 00 00 00 03 00 ff 00 00 00 ff 00 00 00 ff"}}},
        {"stored colour kept under a colour count", 1,
         {{1, 1, ZoneConfig(10, 0, {RED}), "12 01 01 00 0a ff 00 00 00 01 00"},
          {1, 8, ZoneConfig(10, 3, {BLUE, GREEN}, 2), "12 01 08 03 0a ff 00 00 00 01 02 00 00 00 ff 00 ff 00"},
          {1, 1, ZoneConfig(10, 0, {ToRGBColor(0xFF, 0xFF, 0xFF)}), "12 01 01 00 0a ff ff ff 00 01 00"}}},
        {"a count past the record's eight colours", 5,
         {{3, 8, ZoneConfig(10, 3, std::vector<rgb_color>(8, BLUE), 200),
           "12 01 08 03 0a 00 00 00 00 03 08 00 00 ff 00 00 ff 00 00 ff 00 00 ff 00 00 ff 00 00 ff 00 00 ff 00 00 ff"}}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        I2CCard card(NVIDIA_CARD);
        card.bus.Add<ScriptedChip>(0x75);
        RGBFusion2BlackwellGPUController controller(&card.bus, 0x75, "Card", c.layout);
        std::vector<std::string>         expected;
        for(const Step& s : c.steps)
        {
            controller.SetMode(s.zone, s.mode, s.config);
            expected.push_back(Packet(s.packet));
        }
        EXPECT_EQ(card.bus.Log(), expected);
    }
}

TEST(GigabyteRGBFusion2BlackwellGPU, NameLocationAndSave)
{
    FakeClock clock;
    I2CCard   card(NVIDIA_CARD);
    ASSERT_NO_FATAL_FAILURE(BuildCard(card, 1, "Gigabyte GeForce RTX 5070 Gaming OC"));
    RGBController& d = *card.device;
    EXPECT_EQ(d.GetName(), "Gigabyte GeForce RTX 5070 Gaming OC");
    EXPECT_EQ(d.GetVendor(), "Gigabyte");
    EXPECT_EQ(d.GetDescription(), "Gigabyte RGB Fusion 2 Blackwell GPU Device");
    EXPECT_EQ(d.GetLocation(), "I2C: NVIDIA i2c bus, address 0x75");
    EXPECT_EQ(d.GetDeviceType(), DEVICE_TYPE_GPU);
    // Whatever the mode, save sends only the save packet.
    d.SetActiveMode(ModeIndex(d, "Color Shift"));
    EXPECT_EQ(card.Traffic([](RGBController& dev) { dev.SaveMode(); }), std::vector<std::string>{Packet("13 01")});
}

TEST(GigabyteRGBFusion2BlackwellGPU, LayoutZonesModesAndHardwareZones)
{
    const std::vector<std::string> BASE_MODES = {"Static", "Direct", "Pulse", "Flash", "Double Flash", "Color Cycle"};
    const std::vector<std::string> ADDED      = {"Wave", "Gradient", "Color Shift", "Dazzle", "Claws"};
    struct Case
    {
        uint8_t                  layout;
        std::vector<std::string> zones;         // name, LED count
        size_t                   added_modes;   // how many of ADDED follow the base modes
        // Per packet in order: the hardware zone and the device zone whose colour it carries.
        std::vector<std::pair<int, int>> written;
    } cases[] = {
        {0, {"Side 1"}, 0, {{0, 0}}},
        {1, {"Right fan 1", "Left fan 1", "Center fan 1", "Side 1"}, 4, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 3}, {5, 3}}},
        {2, {"Waterblock 1", "Backplate 1"}, 4, {{0, 0}, {1, 1}, {2, 1}}},
        {3, {"Bottom Logo 1", "Radiator Fans 1", "Top Logo 1", "Side Logo 1"}, 3, {{1, 0}, {2, 1}, {3, 2}, {4, 3}}},
        {4, {"Right Fan 8", "Left Fan 8", "Middle Fan 8", "Side Logo 1", "Top Logo 1"}, 5,
         {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 4}}},
        {5, {"Right Fan 1", "Left Fan 1", "Middle Fan 1", "Backplate 1", "Side Logo 1"}, 4,
         {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 4}}},
    };
    FakeClock clock;
    for(const Case& c : cases)
    {
        SCOPED_TRACE("layout " + std::to_string(c.layout));
        I2CCard card(NVIDIA_CARD);
        ASSERT_NO_FATAL_FAILURE(BuildCard(card, c.layout));
        RGBController& d = *card.device;

        std::vector<std::string> zones;
        for(const zone& z : d.zones)
        {
            zones.push_back(z.name + " " + std::to_string(z.leds_count));
        }
        EXPECT_EQ(zones, c.zones);
        std::vector<std::string> modes = BASE_MODES;
        modes.insert(modes.end(), ADDED.begin(), ADDED.begin() + c.added_modes);
        EXPECT_EQ(ModeNames(d), modes);
        ExpectModeRows(d.modes, BlackwellModeRows(c.layout));
        ExpectBrightnessRanges(d.modes, 1, 10, 10);

        std::vector<std::string> lines = card.Traffic([](RGBController& dev) {
            for(uint32_t z = 0; z < dev.zones.size(); z++)
            {
                dev.SetAllZoneColors(z, ToRGBColor(0x10 * (z + 1), z, 0xA0));
            }
            dev.UpdateLEDs();
        });
        std::vector<std::pair<int, int>> written;
        for(const std::string& line : lines)
        {
            std::vector<uint8_t> p = PacketBytes(line);
            ASSERT_EQ(p.size(), RGBFUSION2_BLACKWELL_PACKET_BYTES);
            EXPECT_EQ(p[10], 0) << line;   // one colour per zone
            written.push_back({p[9], (p[5] >> 4) - 1});
            EXPECT_EQ(p[6], (p[5] >> 4) - 1) << line;
        }
        EXPECT_EQ(written, c.written);
    }
}

TEST(GigabyteRGBFusion2BlackwellGPU, MixedFanLEDsAndModeColours)
{
    const rgb_color C1 = ToRGBColor(0x11, 0x22, 0x33);
    const rgb_color C2 = ToRGBColor(0x44, 0x55, 0x66);
    const rgb_color C3 = ToRGBColor(0x77, 0x88, 0x99);
    struct Case
    {
        const char*              what;
        const char*              mode;
        std::vector<rgb_color>   mode_colors;
        std::vector<std::string> packets;
    } cases[] = {
        {"Direct: the mixed fan sends its eight LEDs",
         "Direct",
         {},
         {"16 01 00 00 0a 00 00 00 00 00 08 ff 00 00 ff 00 00 00 00 ff ff 00 00 ff 00 00 ff 00 00 ff 00 00 ff 00 00",
          "16 01 00 00 0a ff 00 00 00 01 00", "16 01 00 00 0a ff 00 00 00 02 00", "16 01 00 00 0a ff 00 00 00 03 00",
          "16 01 00 00 0a ff 00 00 00 04 00", "16 01 00 00 0a ff 00 00 00 05 00"}},
        {"Color Shift with three colours: the mixed fan keeps its other LEDs",
         "Color Shift",
         {C1, C2, C3},
         {"12 01 08 03 0a 00 00 00 00 00 08 11 22 33 44 55 66 77 88 99 ff 00 00 ff 00 00 ff 00 00 ff 00 00 ff 00 00",
          "12 01 08 03 0a 00 00 00 00 01 03 11 22 33 44 55 66 77 88 99",
          "12 01 08 03 0a 00 00 00 00 02 03 11 22 33 44 55 66 77 88 99",
          "12 01 08 03 0a 00 00 00 00 03 03 11 22 33 44 55 66 77 88 99",
          "12 01 08 03 0a 00 00 00 00 04 03 11 22 33 44 55 66 77 88 99",
          "12 01 08 03 0a 00 00 00 00 05 03 11 22 33 44 55 66 77 88 99"}},
    };
    FakeClock clock;
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        I2CCard card(NVIDIA_CARD);
        ASSERT_NO_FATAL_FAILURE(BuildCard(card, 4));
        RGBController& d   = *card.device;
        int            idx = ModeIndex(d, c.mode);
        d.SetModeColorsCount(idx, c.mode_colors.size() ? c.mode_colors.size() : 8);
        for(size_t i = 0; i < c.mode_colors.size(); i++)
        {
            d.SetModeColor(idx, i, c.mode_colors[i]);
        }
        d.SetAllColors(RED);
        d.SetZoneLEDColor(0, 2, BLUE);
        d.SetActiveMode(idx);
        std::vector<std::string> expected;
        for(const std::string& p : c.packets)
        {
            expected.push_back(Packet(p));
        }
        EXPECT_EQ(card.Traffic([](RGBController& dev) { dev.UpdateLEDs(); }), expected);
    }
}

TEST(GigabyteRGBFusion2BlackwellGPU, LayoutAboveFiveOnlyLogs)
{
    FakeClock   clock;
    I2CCard     card(NVIDIA_CARD);
    card.bus.Add<ScriptedChip>(0x75);
    card.Adopt(new RGBController_RGBFusion2BlackwellGPU(
        new RGBFusion2BlackwellGPUController(&card.bus, 0x75, "Card", 6), 6));
    RGBController& d = *card.device;
    EXPECT_TRUE(d.zones.empty());
    EXPECT_EQ(ModeNames(d), (std::vector<std::string>{"Static", "Direct", "Pulse", "Flash", "Double Flash",
                                                      "Color Cycle", "Wave", "Gradient", "Color Shift", "Dazzle"}));
    LogRecorder log;
    EXPECT_EQ(card.Traffic([](RGBController& dev) { dev.UpdateLEDs(); }), std::vector<std::string>{});
    EXPECT_EQ(log.Count(LL_TRACE, "[Card] Invalid GPU layout (6) when updating LEDs."), 1u);
}
