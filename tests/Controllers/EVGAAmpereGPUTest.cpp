/*
 * Runs the EVGA Ampere GPU detector, controller and RGB controller against a simulated SMBus and
 * compares the exact traffic, log texts and resulting device state. A scripted chip at address
 * 0x2D answers reads from a queue, so each test's replies must follow the order in which the code
 * reads: firmware, zone layout, then zone configurations. Most tests detect a card first and then
 * drive the built device; two use the low-level controller directly, with no detection traffic.
 * Since whole packets are compared as text, a change in register, byte order or packet order fails
 * a test.
 */
#include "I2CCardTraffic.h"
#include "I2CFamilyDetection.h"
#include "LogRecorder.h"

#include "Controllers/EVGAAmpereGPUController/EVGAAmpereGPUControllerDetect.h"
#include "Controllers/EVGAAmpereGPUController/RGBController_EVGAGPUv3.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace
{
using Lines = std::vector<std::string>;

// The expected registrations are in order, so a reordered row matters as much as a changed one.
// The two RTX 3070 rows share a name and differ only in the fifth field, 0x4467 against 0x4767.
const I2CPCIRegistration AMPERE_ROWS[] = {
    {"EVGA GeForce RTX 3060 Ti FTW3 Gaming", 0x10DE, 0x2486, 0x3842, 0x3665, 0x2D},
    {"EVGA GeForce RTX 3070 FTW3 Ultra LHR", 0x10DE, 0x2488, 0x3842, 0x4467, 0x2D},
    {"EVGA GeForce RTX 3070 FTW3 Ultra LHR", 0x10DE, 0x2488, 0x3842, 0x4767, 0x2D},
    {"EVGA GeForce RTX 3090 XC3 Ultra", 0x10DE, 0x2204, 0x3842, 0x3975, 0x2D},
    {"EVGA GeForce RTX 3090 K|NGP|N Hydro Copper", 0x10DE, 0x2204, 0x3842, 0x3999, 0x2D},
};
const I2CPCIRegistration& CARD = AMPERE_ROWS[0];

// A log line gives the address, direction, register and requested size, then after the arrow what
// came back. Here six bytes were asked for and six arrived, the first (05) counting the five that
// follow. An exclamation mark in place of the arrow stands for a failed read.
const char* const FIRMWARE_READ = "2d R i2c_block b1 n=6 -> n=6 05 00 00 00 07 0c";
const char* const SW_INT        = "2d W i2c_block b2 n=5 04 c6 eb ea 15";
const char* const FAILED_FW     = "[Test Card] Failed to get a valid FW version, does the i2c interface support "
                                  "`i2c_smbus_read_i2c_block_data`?";

// "09, four zone modes, four LED counts, sync" as the card reports it.
std::vector<uint8_t> Layout(const char* modes, const char* counts)
{
    // The leading 09 counts the bytes after it: four modes, four counts and the final 01, which
    // makes the ten bytes that the c0 read asks for. A zero count means the zone is absent, so
    // counts "01 00 00 14" give zones 0 and 3 only.
    return Bytes(std::string("09 ") + modes + " " + counts + " 01");
}

// The card on `card`'s bus: the firmware answer, the layout, then `replies`
// for the configuration reads, in read order.
ScriptedChip& AmpereChip(I2CCard& card, const std::vector<uint8_t>& layout,
                         const std::vector<std::vector<uint8_t>>& replies = {})
{
    ScriptedChip& chip = card.bus.Add<ScriptedChip>(0x2D);
    // Detection reads the firmware before the layout, so these two must be queued in this order
    // and ahead of any configuration reply.
    chip.Reply(Bytes("05 00 00 00 07 0c")).Reply(layout);
    for(const auto& r : replies)
    {
        chip.Reply(r);
    }
    return chip;
}

RGBController_EVGAGPUv3& Built(I2CCard& card)
{
    // The cast is unchecked and dereferences the device, so call this only after a detection that
    // was asserted to succeed.
    return static_cast<RGBController_EVGAGPUv3&>(*card.device);
}

// A card in "Off" with the front logo and the header: nothing read past the layout.
void BuildOffCard(I2CCard& card)
{
    AmpereChip(card, Layout("00 00 00 00", "01 00 00 14"));
    // A fatal assertion returns from this helper only. Callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE so that they stop too, rather than use a device that was not built.
    ASSERT_TRUE(card.Detect(DetectEVGAAmpereGPUControllers, 0x2D));
}

using EVGAAmpereDetectionTest = I2CFamilyDetectionTest<&DetectEVGAAmpereGPUControllers>;
}

TEST_F(EVGAAmpereDetectionTest, RegistersTheCardsWithKnownIdsInOrder)
{
    ASSERT_NO_FATAL_FAILURE(ExpectI2CPCIRegistrations(pci_records, AMPERE_ROWS));
    // Only the sum is fixed: moving a card from the names without ids to the registered rows keeps
    // it at 60, while dropping or adding one changes it.
    EXPECT_EQ(EVGA_AMPERE_GPU_ROW_COUNT + EVGA_AMPERE_GPU_NAMES_WITHOUT_IDS_COUNT, 60u);
}

// The firmware read is the presence test; only a six-byte answer builds a card.
TEST(EVGAAmpereGPU, FirmwareReadDecidesDetection)
{
    // Each case sets up its own chip and port. The port is tested before any bus access, so the
    // last case expects empty traffic although its chip would answer correctly.
    struct Case
    {
        const char*                what;
        int                        port_id;
        std::function<void(I2CCard&)> chip;
        Lines                      traffic;   // up to the firmware read
        const char*                version;    // null: not built
    } cases[] = {
        {"firmware 1.07.12", 1, [](I2CCard& c) { AmpereChip(c, Layout("00 00 00 00", "00 00 00 00")); },
         {FIRMWARE_READ}, "1.07.12"},
        {"short answer", 1, [](I2CCard& c) { c.bus.Add<ScriptedChip>(0x2D).Reply(Bytes("05 00 00 00 07")); },
         {"2d R i2c_block b1 n=6 -> n=5 05 00 00 00 07"}, nullptr},
        {"count that lies", 1,
         [](I2CCard& c) { c.bus.Add<FixedBlockChip>(0x2D, Bytes("05 00 00 00 07 0c"), 3); },
         {"2d R i2c_block b1 n=6 -> n=3 05 00 00"}, nullptr},
        {"no answer", 1, [](I2CCard& c) { c.bus.Add<ScriptedChip>(0x2D); }, {"2d R i2c_block b1 n=6 !"}, nullptr},
        {"not port 1", 0, [](I2CCard& c) { AmpereChip(c, Layout("00 00 00 00", "01 00 00 00")); }, {}, nullptr},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        I2CCard card(CARD);
        card.bus.port_id = c.port_id;
        c.chip(card);
        LogRecorder log;
        EXPECT_EQ(card.Detect(DetectEVGAAmpereGPUControllers, 0x2D), c.version != nullptr);
        Lines traffic = card.bus.Log();
        // A built card goes on to read its layout, so the log is cut to the length of the expected
        // prefix. The min keeps a shorter log from being padded with empty lines.
        traffic.resize(std::min(traffic.size(), c.traffic.size()));
        EXPECT_EQ(traffic, c.traffic);
        if(c.version)
        {
            // The last two firmware bytes, 07 and 0c, appear as "07" and "12": the final one is
            // printed in decimal.
            EXPECT_EQ(card.device->GetVersion(), c.version);
            EXPECT_EQ(log.Count(LL_INFO), 0u);
        }
        else
        {
            // The comparison above saw a trimmed log; this one takes it whole, so any packet sent
            // after a rejected firmware read fails here.
            EXPECT_EQ(card.bus.Log(), c.traffic) << "nothing more is sent";
            // A wrong port is passed over silently, while a bad answer on port 1 is reported once
            // at info level.
            EXPECT_EQ(log.Texts(LL_INFO), c.port_id == 1 ? Lines{FAILED_FW} : Lines{});
        }
    }
}

// Four zones in "Direct": the layout, the "SW int" packet, then each zone's
// static block; zone 0's mode rules the card.
TEST(EVGAAmpereGPU, ZoneLayoutAndStartingState)
{
    I2CCard card(CARD);
    // The layout gives the zones four different modes, yet every configuration is read from the
    // static registers c1 to c4, because zone 0's mode 01 is applied to all. The brightness bytes
    // 80, 40, 20 and 10 differ so that the one kept can be identified.
    AmpereChip(card, Layout("01 02 03 04", "01 01 01 3c"),
               {Bytes("04 80 11 22 33"), Bytes("04 40 44 55 66"), Bytes("04 20 77 88 99"), Bytes("04 10 aa bb cc")});
    ASSERT_TRUE(card.Detect(DetectEVGAAmpereGPUControllers, 0x2D));
    RGBController_EVGAGPUv3& d = Built(card);

    EXPECT_EQ(card.bus.Log(), (Lines{FIRMWARE_READ, "2d R i2c_block c0 n=10 -> n=10 09 01 02 03 04 01 01 01 3c 01",
                                     SW_INT, "2d R i2c_block c1 n=5 -> n=5 04 80 11 22 33",
                                     "2d R i2c_block c2 n=5 -> n=5 04 40 44 55 66",
                                     "2d R i2c_block c3 n=5 -> n=5 04 20 77 88 99",
                                     "2d R i2c_block c4 n=5 -> n=5 04 10 aa bb cc"}));
    EXPECT_EQ(d.GetName(), "Test Card");
    EXPECT_EQ(d.GetVendor(), "EVGA");
    EXPECT_EQ(d.GetDescription(), "EVGA Ampere RGB GPU Device");
    EXPECT_EQ(d.GetLocation(), "I2C: NVIDIA i2c bus, address 0x2D");
    EXPECT_EQ(d.GetDeviceType(), DEVICE_TYPE_GPU);
    ASSERT_EQ(d.zones.size(), 4u);
    const char* const names[] = {"Front Logo", "End plate Logo", "Back Logo", "Addressable Header"};
    for(size_t i = 0; i < 4; i++)
    {
        EXPECT_EQ(d.zones[i].name, names[i]);
        EXPECT_EQ(d.leds[i].name, names[i]);
        // The header reports 3c, or 60 LEDs, but is still exposed as a single LED, so each zone
        // takes one colour.
        EXPECT_EQ(d.zones[i].leds_count, 1u);
    }
    EXPECT_EQ(d.zone_index_list, (std::vector<uint8_t>{0, 1, 2, 3}));
    EXPECT_EQ(d.modes[d.active_mode].name, "Direct");
    EXPECT_EQ(d.colors, (std::vector<rgb_color>{ToRGBColor(0x11, 0x22, 0x33), ToRGBColor(0x44, 0x55, 0x66),
                                                ToRGBColor(0x77, 0x88, 0x99), ToRGBColor(0xaa, 0xbb, 0xcc)}));
    EXPECT_EQ(d.modes[d.active_mode].brightness, 0x10u) << "the last zone read sets it";
}

TEST(EVGAAmpereGPU, CardWithOnlyTheHeader)
{
    I2CCard card(CARD);
    AmpereChip(card, Layout("01 01 01 01", "00 00 00 14"), {Bytes("04 ff 01 02 03")});
    ASSERT_TRUE(card.Detect(DetectEVGAAmpereGPUControllers, 0x2D));
    RGBController_EVGAGPUv3& d = Built(card);
    ASSERT_EQ(d.zones.size(), 1u);
    EXPECT_EQ(d.zones[0].name, "Addressable Header");
    // The list maps a position in zones to the card's own zone number. With three zones absent,
    // position 0 stands for zone 3, and register choice depends on that number: colour reads and
    // writes go to c4, not c1.
    EXPECT_EQ(d.zone_index_list, std::vector<uint8_t>{3});
    EXPECT_EQ(card.bus.Log().back(), "2d R i2c_block c4 n=5 -> n=5 04 ff 01 02 03");
    EXPECT_EQ(card.SendColor(ToRGBColor(0x10, 0x20, 0x30)), Lines{"2d W i2c_block c4 n=5 04 ff 10 20 30"});
}

TEST(EVGAAmpereGPU, ModeSwitchesSendZoneBlocksThenTheModeBlock)
{
    I2CCard card(CARD);
    ASSERT_NO_FATAL_FAILURE(BuildOffCard(card));
    RGBController_EVGAGPUv3& d = Built(card);

    int cycle = ModeIndex(d, "Color Cycle");
    // The mode starts with two colours, so the count has to be raised before colour 2 can be set.
    d.SetModeColorsCount(cycle, 3);
    d.SetModeColor(cycle, 0, ToRGBColor(0x11, 0x22, 0x33));
    d.SetModeColor(cycle, 1, ToRGBColor(0x44, 0x55, 0x66));
    d.SetModeColor(cycle, 2, ToRGBColor(0x77, 0x88, 0x99));
    // After the length 1e (30) come seven four-byte slots of brightness, red, green and blue, then
    // the speed with its low byte first. Three slots are used, the other four are sixteen ff
    // bytes, and 88 13 is 0x1388, the default speed of 5000.
    const std::string cycle_block = " n=31 1e ff 11 22 33 ff 44 55 66 ff 77 88 99"
                                    " ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff 88 13";
    // Registers run one per zone from cd, so zone 3 uses d0. The colour count goes to e5 in the
    // slot of the zone concerned, with ff in the others. The mode block to c0 comes last, after
    // the zones' settings have been sent.
    EXPECT_EQ(card.SelectMode(cycle),
              (Lines{"2d W i2c_block cd" + cycle_block, "2d W i2c_block e5 n=5 04 03 ff ff ff",
                     "2d W i2c_block d0" + cycle_block, "2d W i2c_block e5 n=5 04 ff ff ff 03", SW_INT,
                     "2d W i2c_block c0 n=10 09 04 04 04 04 ff ff ff ff 01"}));

    int breathing = ModeIndex(d, "Breathing");
    d.SetModeColor(breathing, 0, ToRGBColor(0xff, 0x00, 0x00));
    // Breathing has room for two colours in its ten-byte block, and the unused second one is sent
    // as zeros. No separate count packet follows, unlike Color Cycle.
    EXPECT_EQ(card.SelectMode(breathing),
              (Lines{"2d W i2c_block c5 n=10 09 ff ff 00 00 00 00 00 88 13",
                     "2d W i2c_block c8 n=10 09 ff ff 00 00 00 00 00 88 13", SW_INT,
                     "2d W i2c_block c0 n=10 09 02 02 02 02 ff ff ff ff 01"}));

    // "Off" has no zone settings, so only the two closing packets are sent.
    EXPECT_EQ(card.SelectMode(ModeIndex(d, "Off")), (Lines{SW_INT, "2d W i2c_block c0 n=10 09 00 00 00 00 ff ff ff ff 01"}));
    EXPECT_EQ(card.Traffic([](RGBController& dev) { dev.SaveMode(); }), Lines{"2d W i2c_block 90 n=5 04 9e eb 00 90"});
}

// Configuring any zone sends its size to the header, held to 1..60.
TEST(EVGAAmpereGPU, HeaderResize)
{
    // The sizes cover both limits and the values around them. 300 matters because it does not fit
    // a byte: narrowed before the limit was applied it would become 44 (2c), not 60 (3c).
    struct Case
    {
        uint32_t    leds;
        const char* sent;
    } cases[] = {{0, "01"}, {200, "3c"}, {60, "3c"}, {300, "3c"}, {17, "11"}};
    I2CCard card(CARD);
    ASSERT_NO_FATAL_FAILURE(BuildOffCard(card));
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.leds);
        // Zone 0 is the front logo, not the header, yet its size ends up in the header's count,
        // the ninth byte of the c0 packet. The remaining payload bytes are ff.
        zone request       = card.device->GetZone(0);
        request.leds_count = c.leds;
        request.flags |= ZONE_FLAG_MANUALLY_CONFIGURED_SIZE;
        EXPECT_EQ(card.Traffic([&](RGBController& dev) { dev.ConfigureZone(0, request); }),
                  Lines{std::string("2d W i2c_block c0 n=10 09 ff ff ff ff ff ff ff ") + c.sent + " ff"});
    }
}

// A colour count above seven fills the seven slots the record has, no more.
TEST(EVGAAmpereGPU, ColourCountAboveSevenIsHeldToSeven)
{
    I2CCard card(CARD);
    // The length 1e is 30: seven slots of four bytes plus two speed bytes. The block therefore has
    // no place for the nine colours the count reply claims.
    std::vector<uint8_t> list = Bytes("1e");
    for(uint8_t i = 0; i < 7; i++)
    {
        // Red runs from 1 to 7, so a skipped or repeated slot shows up in the colour comparison.
        std::vector<uint8_t> slot = {0x80, static_cast<uint8_t>(i + 1), 0x00, 0x00};
        list.insert(list.end(), slot.begin(), slot.end());
    }
    // Speed is sent low byte first: 34 then 12 reads back as 0x1234.
    list.push_back(0x34);
    list.push_back(0x12);
    // The count reply is queued ahead of the colour block because it is read first. Its 09 sits in
    // zone 0's slot, the first after the length byte.
    AmpereChip(card, Layout("04 00 00 00", "01 00 00 00"), {Bytes("04 09 ff ff ff"), list});
    ASSERT_TRUE(card.Detect(DetectEVGAAmpereGPUControllers, 0x2D));
    const mode& m = card.device->modes[card.device->active_mode];
    EXPECT_EQ(m.name, "Color Cycle");
    ASSERT_EQ(m.colors.size(), 7u);
    for(size_t i = 0; i < 7; i++)
    {
        EXPECT_EQ(m.colors[i], ToRGBColor(static_cast<uint8_t>(i + 1), 0, 0));
    }
    EXPECT_EQ(m.speed, 0x1234u);
    EXPECT_EQ(m.brightness, 0x80u);
}

// Zone 0's mode byte 12 is no mode: the card starts in "Off" and no
// configuration is read.
TEST(EVGAAmpereGPU, UnknownModeByteStartsInOff)
{
    I2CCard card(CARD);
    // The configuration reply is queued but must stay unread; a stray configuration read would get
    // an answer and appear as an extra line in the log.
    AmpereChip(card, Layout("0c 0c 0c 0c", "01 01 00 00"), {Bytes("04 ff 01 02 03")});
    ASSERT_TRUE(card.Detect(DetectEVGAAmpereGPUControllers, 0x2D));
    EXPECT_EQ(card.device->modes[card.device->active_mode].name, "Off");
    EXPECT_EQ(card.bus.Log(), (Lines{FIRMWARE_READ, "2d R i2c_block c0 n=10 -> n=10 09 0c 0c 0c 0c 01 01 00 00 01", SW_INT}));
}

// A mode holding more colours than the card's seven slots sends seven.
TEST(EVGAAmpereGPU, ModeColoursBeyondSevenAreNotSent)
{
    I2CCard card(CARD);
    AmpereChip(card, Layout("00 00 00 00", "01 00 00 00"));
    ASSERT_TRUE(card.Detect(DetectEVGAAmpereGPUControllers, 0x2D));
    int stack = ModeIndex(*card.device, "Color Stack");
    // Writing to the vector directly gets past the mode's own maximum of seven colours, which
    // leaves the limit to the sending code.
    card.device->modes[stack].colors.assign(9, ToRGBColor(0x01, 0x02, 0x03));
    card.device->modes[stack].direction = 1;
    // Both the colour block and the count packet to e6 are held to seven. Direction has its own
    // packet to eb, and 28 00 is the default speed of 40. Only zone 0 exists, so there is one set
    // of zone packets.
    EXPECT_EQ(card.SelectMode(stack),
              (Lines{"2d W i2c_block dd n=31 1e ff 01 02 03 ff 01 02 03 ff 01 02 03 ff 01 02 03 ff 01 02 03"
                     " ff 01 02 03 ff 01 02 03 28 00",
                     "2d W i2c_block e6 n=5 04 07 ff ff ff", "2d W i2c_block eb n=5 04 01 ff ff ff", SW_INT,
                     "2d W i2c_block c0 n=10 09 08 08 08 08 ff ff ff ff 01"}));
}

// What a zone's configuration read gives when a read fails, and what the
// writes outside the mode list send.
TEST(EVGAAmpereGPU, ControllerEdgeCases)
{
    // The controller is built straight on the bus, so the script holds no firmware or layout reply
    // and starts with the first configuration read.
    SimulatedSMBus bus({.quick_command = false});
    bus.Add<ScriptedChip>(0x2D)
        .Reply({})                                      // colour-stack count read fails
        .Reply(Bytes("04 01 ff ff ff"))                 // direction
        .Reply(Bytes("1e 40 11 22 33"));                // configuration block cut short
    EVGAGPUv3Controller controller(&bus, 0x2D, "Card");
    LogRecorder         log;

    // Mode 0 takes nothing from the queue, so the scripted replies are still all there for the
    // next call. The result holds the defaults, and loading still counts as done.
    EVGAGPUv3ZoneConfig off = controller.ReadZoneConfig(0, 0);
    EXPECT_EQ(bus.Log(), Lines{}) << "mode 0 reads nothing";
    EXPECT_EQ(off.brightness, 0xFF);
    EXPECT_EQ(off.speed, 5000);
    EXPECT_EQ(off.num_colors, 0);
    EXPECT_EQ(log.Count(LL_DEBUG, "[Card] Done loading Zone 0 configuration from HW"), 1u);

    // The failed count read does not stop the sequence: direction and colour block are still
    // requested. Bytes that did arrive, such as 11 22 33, are not kept, so a partly read zone
    // never yields a mixture of old defaults and new colours.
    EVGAGPUv3ZoneConfig failed = controller.ReadZoneConfig(1, 8);
    EXPECT_EQ(bus.Log(), (Lines{"2d R i2c_block e6 n=5 !", "2d R i2c_block eb n=5 -> n=5 04 01 ff ff ff",
                                "2d R i2c_block de n=31 -> n=5 1e 40 11 22 33"}));
    EXPECT_EQ(failed.num_colors, 0);
    EXPECT_EQ(failed.direction, 0);
    EXPECT_EQ(failed.colors[0], 0u);
    EXPECT_EQ(log.Count(LL_DEBUG, "[Card] Failed while loading Zone 1 configuration from HW"), 1u);

    // Clearing the log leaves the next comparison to see only what the two writes send.
    bus.ClearLog();
    EVGAGPUv3ZoneConfig config;
    // Mode 9 is one past the last mode, 8, and is logged as not found. Mode 0 is known but has
    // nothing to write, so it sends nothing and adds no such message.
    controller.SetZoneConfig(0, 9, config);
    controller.SetZoneConfig(0, 0, config);
    EXPECT_EQ(bus.Log(), Lines{});
    EXPECT_EQ(log.Texts(LL_TRACE, "not found"), Lines{"[Card] Mode 09 not found"});
}

TEST(EVGAAmpereGPU, ModeTable)
{
    // In the modes with a speed, speed_min is the larger number (20000 against 1000), so code that
    // limits a speed must not assume min is below max. In flags, bit 0x20 is set in exactly the
    // rows with per-LED colours and 0x40 in exactly those with mode-specific colours.
    struct Expected
    {
        const char* name;
        uint32_t    flags;
        uint32_t    speed_min, speed_max, speed;
        uint32_t    brightness_max;
        uint32_t    colors_min, colors_max;
        size_t      colors;
        uint32_t    color_mode;
    } expected[] = {
        {"Off", 0x100, 0, 0, 0, 0, 0, 0, 0, MODE_COLORS_NONE},
        {"Direct", 0x130, 0, 0, 0, 255, 1, 1, 0, MODE_COLORS_PER_LED},
        {"Breathing", 0x151, 20000, 1000, 5000, 255, 1, 2, 1, MODE_COLORS_MODE_SPECIFIC},
        {"Spectrum Cycle", 0x111, 20000, 1000, 5000, 255, 0, 0, 0, MODE_COLORS_NONE},
        {"Color Cycle", 0x151, 20000, 1000, 5000, 255, 2, 7, 2, MODE_COLORS_MODE_SPECIFIC},
        {"Rainbow Wave", 0x111, 20000, 1000, 5000, 255, 0, 0, 0, MODE_COLORS_NONE},
        {"Wave", 0x131, 328, 10, 40, 255, 0, 0, 0, MODE_COLORS_PER_LED},
        {"Star", 0x191, 10000, 500, 2000, 255, 0, 0, 0, MODE_COLORS_NONE},
        {"Color Stack", 0x153, 328, 10, 40, 255, 2, 7, 2, MODE_COLORS_MODE_SPECIFIC},
    };
    I2CCard card(CARD);
    ASSERT_NO_FATAL_FAILURE(BuildOffCard(card));
    const std::vector<mode>& modes = card.device->modes;
    // This must be fatal, since the loop indexes the expected table by the device's mode count.
    ASSERT_EQ(modes.size(), std::size(expected));
    for(size_t i = 0; i < modes.size(); i++)
    {
        const Expected& e = expected[i];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(modes[i].name, e.name);
        // The value is also the mode byte sent to the card: Color Cycle at index 4 goes out as 04,
        // so reordering the list would select the wrong effect.
        EXPECT_EQ(modes[i].value, static_cast<int>(i));
        EXPECT_EQ(modes[i].flags, e.flags);
        EXPECT_EQ(modes[i].speed_min, e.speed_min);
        EXPECT_EQ(modes[i].speed_max, e.speed_max);
        EXPECT_EQ(modes[i].speed, e.speed);
        EXPECT_EQ(modes[i].brightness_max, e.brightness_max);
        // Modes start at their maximum brightness, hence the comparison with brightness_max.
        EXPECT_EQ(modes[i].brightness, e.brightness_max);
        EXPECT_EQ(modes[i].colors_min, e.colors_min);
        EXPECT_EQ(modes[i].colors_max, e.colors_max);
        EXPECT_EQ(modes[i].colors, std::vector<rgb_color>(e.colors, 0));
        EXPECT_EQ(modes[i].color_mode, e.color_mode);
        EXPECT_EQ(modes[i].brightness_min, 0u);
        EXPECT_EQ(modes[i].direction, 0u);
    }
}

// Each configuration layout read back field by field: every byte distinct, so
// a field taken from its neighbour's bytes shows.
TEST(EVGAAmpereGPU, ZoneConfigurationLayouts)
{
    // Each mode's block has its own length and register range, with the zone added to the range's
    // first register: breathing starts at c5, so zone 2 reads c7. Speed is low byte first, 78 56
    // giving 0x5678. The static block carries no speed and yields 0, not the 5000 that mode 0
    // returns.
    struct Case
    {
        const char*            what;
        uint8_t                zone, mode;
        const char*            reply;
        const char*            read;
        uint8_t                brightness;
        std::vector<rgb_color> colors;
        uint16_t               speed;
    } cases[] = {
        {"static", 1, 1, "04 81 11 22 33", "2d R i2c_block c2 n=5 -> n=5 04 81 11 22 33", 0x81,
         {ToRGBColor(0x11, 0x22, 0x33)}, 0},
        {"breathing", 2, 2, "09 82 11 22 33 44 55 66 78 56",
         "2d R i2c_block c7 n=10 -> n=10 09 82 11 22 33 44 55 66 78 56", 0x82,
         {ToRGBColor(0x11, 0x22, 0x33), ToRGBColor(0x44, 0x55, 0x66)}, 0x5678},
        {"spectrum cycle", 0, 3, "03 83 9a 0b", "2d R i2c_block c9 n=4 -> n=4 03 83 9a 0b", 0x83, {}, 0x0B9A},
        {"wave", 3, 6, "06 86 11 22 33 bc 0d", "2d R i2c_block d8 n=7 -> n=7 06 86 11 22 33 bc 0d", 0x86,
         {ToRGBColor(0x11, 0x22, 0x33)}, 0x0DBC},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SimulatedSMBus bus({.quick_command = false});
        bus.Add<ScriptedChip>(0x2D).Reply(Bytes(c.reply));
        EVGAGPUv3Controller controller(&bus, 0x2D, "Card");
        EVGAGPUv3ZoneConfig config = controller.ReadZoneConfig(c.zone, c.mode);
        EXPECT_EQ(bus.Log(), Lines{c.read});
        EXPECT_EQ(config.brightness, c.brightness);
        // Fatal because the next line uses num_colors to bound a range over config.colors; a wrong
        // count could run past its end.
        ASSERT_EQ(config.num_colors, c.colors.size());
        EXPECT_EQ(std::vector<rgb_color>(config.colors.begin(), config.colors.begin() + config.num_colors), c.colors);
        EXPECT_EQ(config.speed, c.speed);
    }
}
