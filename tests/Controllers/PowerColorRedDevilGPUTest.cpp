/*
 * Checks detection and bus traffic of PowerColor Red Devil graphics cards against a scripted chip
 * on a fake I2C bus. A test queues the chip's replies, runs one of the two detect functions, and
 * compares the device it builds and the logged transfers with literal values. Replies are queued
 * without naming a register, so their order has to follow the order in which the controller reads.
 * First-generation cards answer the version at register 0x90 and show one LED; second-generation
 * cards answer at 0x82 and show 24. The clock is faked as well, so pauses between transfers can be
 * checked to the millisecond.
 */
#include "AdapterHelpers.h"
#include "FakeClock.h"
#include "I2CCardTraffic.h"
#include "I2CFamilyDetection.h"
#include "ModeRows.h"
#include "TimedBusLog.h"

#include "Controllers/PowerColorRedDevilGPUController/PowerColorRedDevilGPUControllerDetect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The rows are in the order in which the two detectors together must register them. RX6900XT is
// listed twice with subsystem 0x2408 because it appears under two device IDs, 0x73BF and 0x73AF.
const I2CPCIRegistration RED_DEVIL_ROWS[] = {
    {"PowerColor Red Devil RX5700", 0x1002, 0x731F, 0x148C, 0x2399, 0x22},
    {"PowerColor Red Devil RX5700XT", 0x1002, 0x731F, 0x148C, 0x2398, 0x22},
    {"PowerColor Red Devil RX6700XT", 0x1002, 0x73DF, 0x148C, 0x2409, 0x22},
    {"PowerColor Red Devil RX6750XT", 0x1002, 0x73DF, 0x148C, 0x2419, 0x22},
    {"PowerColor Red Devil RX6800XT", 0x1002, 0x73BF, 0x148C, 0x2406, 0x22},
    {"PowerColor Red Devil RX6900XT", 0x1002, 0x73BF, 0x148C, 0x2408, 0x22},
    {"PowerColor Red Devil RX6900XT", 0x1002, 0x73AF, 0x148C, 0x2408, 0x22},
    {"PowerColor Red Devil RX6900XT Ultimate", 0x1002, 0x73AF, 0x148C, 0x2414, 0x22},
    {"PowerColor Red Devil RX7900XTX", 0x1002, 0x744C, 0x148C, 0x2422, 0x22},
    {"PowerColor Red Devil RX9070XT", 0x1002, 0x7550, 0x148C, 0x2435, 0x22},
    {"PowerColor Red Devil RX9070", 0x1002, 0x7550, 0x148C, 0x2436, 0x22},
};
// These references pick rows by index. A row inserted above one of them makes it name another card
// without any compile error, so the indexes have to move with the table.
const I2CPCIRegistration& RX_5700    = RED_DEVIL_ROWS[0];   // no sync
const I2CPCIRegistration& RX_6800_XT = RED_DEVIL_ROWS[4];
const I2CPCIRegistration& RX_7900    = RED_DEVIL_ROWS[8];

constexpr uint8_t ADDR = 0x22;
const char* const BUS  = "AMD ADL";

using Detect = DetectedControllers (*)(i2c_smbus_interface*, uint8_t, const std::string&);

// Both generations accept this reply, as the version table below shows, so it cannot be used to
// tell them apart.
std::vector<uint8_t> V1_VERSION = {0x01, 0x05, 0x00};

// The lines without the address; reads without what came back.
std::vector<std::string> Transfers(const std::vector<std::string>& lines)
{
    std::vector<std::string> out;
    for(const std::string& line : lines)
    {
        // Cuts the address and its space: "22 R i2c_block 90 n=3 -> n=3 01 05 00 @0" becomes "R
        // i2c_block 90 n=3". A line shorter than three characters would make substr throw.
        std::string s = line.substr(3);
        // Without " ->" the search gives npos and the rest of the line is kept whole. That is how
        // the "!" of a failed read stays visible to the tests.
        out.push_back(s.substr(0, s.find(" ->")));
    }
    return out;
}

// A second-generation card: version, mode record, sync state, then 24 LEDs.
void BuildV2(I2CCard& card, std::vector<uint8_t> mode, std::vector<uint8_t> sync, rgb_color led = 0x030201)
{
    ScriptedChip& chip = card.bus.Add<ScriptedChip>(ADDR);
    // The controller takes these replies in the order version, mode record, sync state. An empty
    // mode or sync vector stands for a read that fails.
    chip.Reply({0x01, 0x32, 0x00}).Reply(mode).Reply(sync);
    for(int i = 0; i < 24; i++)
    {
        // An rgb_color holds red in its lowest byte, so the default 0x030201 goes out as the bytes
        // 01 02 03, once for each of the 24 LEDs.
        chip.Reply({static_cast<uint8_t>(RGBGetRValue(led)), static_cast<uint8_t>(RGBGetGValue(led)),
                    static_cast<uint8_t>(RGBGetBValue(led))});
    }
    // A failed ASSERT returns from this helper alone, which is why callers wrap it in
    // ASSERT_NO_FATAL_FAILURE before they touch card.device.
    ASSERT_TRUE(card.Detect(DetectPowerColorRedDevilV2Controllers, ADDR));
}

using RedDevilRegistrationTest =
    I2CFamilyDetectionTest<&DetectPowerColorRedDevilV1Controllers, &DetectPowerColorRedDevilV2Controllers>;
}

TEST_F(RedDevilRegistrationTest, RegistersEveryCardInOrder)
{
    ASSERT_NO_FATAL_FAILURE(ExpectI2CPCIRegistrations(pci_records, RED_DEVIL_ROWS));
}

// A card is built only if the version reply is one its generation knows: 01 05 00 for the first,
// 01 05 00 or 01 32 00 for the second. The bus name is tested before any transfer, so a display
// line sees no traffic at all, while "AMD ADL 2" still passes.
TEST(PowerColorRedDevil, VersionByGeneration)
{
    struct Case
    {
        const char*          what;
        Detect               detect;
        const char*          bus_name;
        std::vector<uint8_t> version;   // empty: the read fails
        bool                 built;
        const char*          read;      // null: nothing sent
    } cases[] = {
        {"first, 01 05 00", DetectPowerColorRedDevilV1Controllers, BUS, V1_VERSION, true, "R i2c_block 90 n=3"},
        {"first, 01 05 01", DetectPowerColorRedDevilV1Controllers, BUS, {0x01, 0x05, 0x01}, false, "R i2c_block 90 n=3"},
        {"first, 01 32 00", DetectPowerColorRedDevilV1Controllers, BUS, {0x01, 0x32, 0x00}, false, "R i2c_block 90 n=3"},
        {"first, failed read", DetectPowerColorRedDevilV1Controllers, BUS, {}, false, "R i2c_block 90 n=3 !"},
        {"second, 01 05 00", DetectPowerColorRedDevilV2Controllers, BUS, V1_VERSION, true, "R i2c_block 82 n=3"},
        {"second, 01 32 00", DetectPowerColorRedDevilV2Controllers, BUS, {0x01, 0x32, 0x00}, true, "R i2c_block 82 n=3"},
        {"second, 01 32 01", DetectPowerColorRedDevilV2Controllers, BUS, {0x01, 0x32, 0x01}, false, "R i2c_block 82 n=3"},
        {"second, failed read", DetectPowerColorRedDevilV2Controllers, BUS, {}, false, "R i2c_block 82 n=3 !"},
        {"OEM line with more after the name", DetectPowerColorRedDevilV1Controllers, "AMD ADL 2", V1_VERSION, true,
         "R i2c_block 90 n=3"},
        {"display line, first", DetectPowerColorRedDevilV1Controllers, "AMDGPU DM aux", V1_VERSION, false, nullptr},
        {"display line, second", DetectPowerColorRedDevilV2Controllers, "AMDGPU DM aux", V1_VERSION, false, nullptr},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FakeClock clock;
        I2CCard   card(c.detect == DetectPowerColorRedDevilV1Controllers ? RX_5700 : RX_7900, c.bus_name);
        // Nothing is scripted after the version, and the accepted cases are still expected to
        // build. The test therefore looks at the first transfer and ignores whatever follows it.
        card.bus.Add<ScriptedChip>(ADDR).Reply(c.version);
        EXPECT_EQ(card.Detect(c.detect, ADDR), c.built);
        std::vector<std::string> sent = Transfers(card.bus.Log());
        if(c.read)
        {
            // Stops the test before sent[0] would index an empty vector.
            ASSERT_FALSE(sent.empty());
            EXPECT_EQ(sent[0], c.read);
        }
        else
        {
            EXPECT_TRUE(sent.empty());
        }
    }
}

TEST(PowerColorRedDevilV1, StartStateAndSyncByPCIDevice)
{
    // Mode 2, brightness 0x80 = 128 and speed 0x20 = 32; the Breathing check further down expects
    // exactly these numbers.
    const std::vector<uint8_t> breathing = {0x02, 0x80, 0x20};
    const std::vector<uint8_t> led_0     = {0x11, 0x22, 0x33};
    struct Case
    {
        const I2CPCIRegistration&         row;
        // The sync reply comes first. If its first byte is 1 on a card that can sync, the mode
        // record is not read, so the last case queues the LED right after it. The RX 5700 still
        // performs the 0x92 read but goes on to the mode record whatever it returned.
        std::vector<std::vector<uint8_t>> replies;   // after the version
        size_t                            modes;
        const char*                       active;
        std::vector<std::string>          reads;     // after the version, 32 ms apart
    } cases[] = {
        // The RX 5700 cannot follow the motherboard: 0x92 is not looked at.
        {RX_5700, {{0x01, 0x00, 0x01}, breathing, led_0}, 10, "Breathing",
         {"R i2c_block 92 n=3", "R i2c_block 81 n=3", "R i2c_block 82 n=3"}},
        {RX_6800_XT, {{0x00, 0x00, 0x00}, breathing, led_0}, 11, "Breathing",
         {"R i2c_block 92 n=3", "R i2c_block 81 n=3", "R i2c_block 82 n=3"}},
        {RX_6800_XT, {{0x01, 0x00, 0x00}, led_0}, 11, "Sync with Motherboard",
         {"R i2c_block 92 n=3", "R i2c_block 82 n=3"}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.row.name) + " " + c.active);
        FakeClock     clock;
        I2CCard       card(c.row, BUS);
        TimedBusLog   timed(card.bus, clock);
        ScriptedChip& chip = card.bus.Add<ScriptedChip>(ADDR).Reply(V1_VERSION);
        for(const std::vector<uint8_t>& reply : c.replies)
        {
            chip.Reply(reply);
        }
        ASSERT_TRUE(card.Detect(DetectPowerColorRedDevilV1Controllers, ADDR, c.row.name));
        RGBController& d = *card.device;
        EXPECT_EQ(d.modes.size(), c.modes);
        // The sync mode has value 255 and is appended last, so 11 modes end in 255. Without it the
        // list ends in value 9.
        EXPECT_EQ(d.modes.back().value, c.modes == 11 ? 255 : 9);
        EXPECT_EQ(d.modes[d.active_mode].name, c.active);
        if(d.modes[d.active_mode].name == std::string("Breathing"))
        {
            EXPECT_EQ(d.modes[d.active_mode].brightness, 128u);
            EXPECT_EQ(d.modes[d.active_mode].speed, 32u);
        }
        EXPECT_EQ(d.colors, std::vector<rgb_color>{0x332211});
        std::vector<std::string> lines = timed.Lines();
        ASSERT_EQ(lines.size(), c.reads.size() + 1);
        EXPECT_EQ(lines[0], "22 R i2c_block 90 n=3 -> n=3 01 05 00 @0");
        for(size_t i = 0; i < c.reads.size(); i++)
        {
            EXPECT_EQ(Transfers({lines[i + 1]})[0], c.reads[i]);
            // The first read after the version follows without a pause, and each later one comes
            // 32 ms after the one before: @0, @32, @64.
            EXPECT_TRUE(lines[i + 1].ends_with(" @" + std::to_string(32 * i))) << lines[i + 1];
        }
    }
}

TEST(PowerColorRedDevilV1, Hooks)
{
    FakeClock clock;
    I2CCard   card(RX_6800_XT, BUS);
    // Static, brightness 0xFF.
    card.bus.Add<ScriptedChip>(ADDR).Reply(V1_VERSION).Reply({0, 0, 0}).Reply({0x01, 0xFF, 0x00}).Reply({1, 2, 3});
    ASSERT_TRUE(card.Detect(DetectPowerColorRedDevilV1Controllers, ADDR));
    RGBController& d = *card.device;
    EXPECT_EQ(d.GetLocation(), "I2C:AMD ADL, address 0x22");
    EXPECT_EQ(d.GetVendor(), "PowerColor");
    EXPECT_EQ(d.GetDescription(), "PowerColor Red Devil GPU Device");
    EXPECT_EQ(d.modes[d.active_mode].name, "Static");
    const uint32_t      SPEC    = MODE_COLORS_MODE_SPECIFIC, PER_LED = MODE_COLORS_PER_LED, NONE = MODE_COLORS_NONE;
    // Values run from 0 to 9 in list order, with 255 set apart for sync. Meteor and Ripple are the
    // two modes that carry a colour of their own instead of using the LED's.
    const BrightModeRow modes[] = {
        {{"Off", 0, 0x200, 0, 0, 0, NONE, 0, 0, 0, 0}, 0, 0, 0},
        {{"Static", 1, 0x230, 0, 0, 0, PER_LED, 0, 0, 0, 0}, 0, 255, 255},
        {{"Breathing", 2, 0x231, 0, 0, 0, PER_LED, 0, 100, 0, 50}, 0, 255, 255},
        {{"Neon", 3, 0x211, 0, 0, 0, NONE, 0, 100, 0, 50}, 0, 255, 255},
        {{"Blink", 4, 0x231, 0, 0, 0, PER_LED, 0, 100, 0, 50}, 0, 255, 255},
        {{"Double Blink", 5, 0x231, 0, 0, 0, PER_LED, 0, 100, 0, 50}, 0, 255, 255},
        {{"Color Shift", 6, 0x211, 0, 0, 0, NONE, 0, 100, 0, 50}, 0, 255, 255},
        {{"Meteor", 7, 0x251, 1, 1, 1, SPEC, 0, 100, 0, 50}, 0, 255, 255},
        {{"Ripple", 8, 0x251, 1, 1, 1, SPEC, 0, 100, 0, 50}, 0, 255, 255},
        {{"Seven Colors", 9, 0x211, 0, 0, 0, NONE, 0, 100, 0, 50}, 0, 255, 255},
        {{"Sync with Motherboard", 255, 0x200, 0, 0, 0, NONE, 0, 0, 0, 0}, 0, 0, 0},
    };
    ExpectModeRows(d.modes, modes);
    ASSERT_EQ(d.zones.size(), 1u);
    EXPECT_EQ(d.zones[0].name + ": " + d.leds[0].name, "GPU: GPU");
    EXPECT_EQ(d.leds.size(), 1u);

    // Setting the colour of the whole device goes to register 0x0e, whereas updating the single
    // LED goes to 0x02. Both send red, green, blue.
    EXPECT_EQ(card.SendColor(0x030201), std::vector<std::string>{"22 W i2c_block 0e n=3 01 02 03"});
    EXPECT_EQ(card.Traffic([](RGBController& dev) { dev.UpdateSingleLED(0); }),
              std::vector<std::string>{"22 W i2c_block 02 n=3 01 02 03"});
    int meteor = ModeIndex(d, "Meteor");
    // Sync is cleared at 0x12 before the mode is written. The mode write holds mode 7, brightness
    // 0xff and speed 0x32 = 50, the defaults from the table above.
    EXPECT_EQ(card.SelectMode(meteor),
              (std::vector<std::string>{"22 W i2c_block 12 n=3 00 00 00", "22 W i2c_block 01 n=3 07 ff 32"}));
    // A changed mode colour is written to 0x0f ahead of the other two writes. The earlier
    // selection, made with the colour untouched, sent no such write.
    EXPECT_EQ(card.Traffic([meteor](RGBController& dev) {
                  dev.modes[meteor].colors[0] = 0x0000AA;
                  dev.UpdateMode();
              }),
              (std::vector<std::string>{"22 W i2c_block 0f n=3 aa 00 00", "22 W i2c_block 12 n=3 00 00 00",
                                        "22 W i2c_block 01 n=3 07 ff 32"}));
    // Selecting sync sends the sync register alone, with no mode write after it.
    EXPECT_EQ(card.SelectMode(ModeIndex(d, "Sync with Motherboard")),
              std::vector<std::string>{"22 W i2c_block 12 n=3 01 00 01"});
}

TEST(PowerColorRedDevilV2, StartStateZonesAndHellstoneMatrix)
{
    // With sync on, mode 10 becomes active but still takes brightness and speed from the mode
    // record. A record that names mode 10 itself is not sync: 10 is that entry's place in the list
    // and its value is 255, so the device falls back to mode 0 and keeps 0x20 and 0x30 there.
    struct Case
    {
        const char*          what;
        std::vector<uint8_t> mode, sync;
        int                  active;
        unsigned             brightness, speed;
    } cases[] = {
        {"breathing", {0x02, 0x40, 0x10}, {0x00, 0x01, 0x01}, 2, 0x40, 0x10},
        {"synced", {0x02, 0x40, 0x10}, {0x01, 0x01, 0x01}, 10, 0x40, 0x10},
        {"mode number 10 without sync", {0x0A, 0x20, 0x30}, {0x00, 0x00, 0x00}, 0, 0x20, 0x30},
        {"failed reads", {}, {}, 0, 0, 0},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FakeClock clock;
        I2CCard   card(RX_7900, BUS);
        ASSERT_NO_FATAL_FAILURE(BuildV2(card, c.mode, c.sync));
        RGBController& d = *card.device;
        EXPECT_EQ(d.active_mode, c.active);
        EXPECT_EQ(d.modes[c.active].brightness, c.brightness);
        EXPECT_EQ(d.modes[c.active].speed, c.speed);
        EXPECT_EQ(d.colors, std::vector<rgb_color>(24, 0x030201));
    }

    FakeClock clock;
    I2CCard   card(RX_7900, BUS);
    // Start brightness and speed are stored in the active mode. Zeros make Off active, whose
    // expected brightness and speed are zero too, so the table below sees the defaults of the
    // other modes.
    ASSERT_NO_FATAL_FAILURE(BuildV2(card, {0, 0, 0}, {0, 0, 0}));
    RGBController& d = *card.device;
    EXPECT_EQ(d.GetDescription(), "PowerColor Red Devil V2 GPU Device");
    const uint32_t      PER_LED = MODE_COLORS_PER_LED, NONE = MODE_COLORS_NONE;
    const BrightModeRow modes[] = {
        {{"Off", 0, 0x200, 0, 0, 0, NONE, 0, 0, 0, 0}, 0, 0, 0},
        {{"Custom", 1, 0x230, 0, 0, 0, PER_LED, 0, 0, 0, 0}, 0, 255, 255},
        {{"Breathing", 2, 0x231, 0, 0, 0, PER_LED, 0, 255, 0, 50}, 0, 255, 255},
        {{"Secret Rainbow", 3, 0x211, 0, 0, 0, NONE, 0, 255, 0, 50}, 0, 255, 255},
        {{"Radiance", 4, 0x211, 0, 0, 0, NONE, 0, 255, 0, 50}, 0, 255, 255},
        {{"Diffuse", 5, 0x211, 0, 0, 0, NONE, 0, 255, 0, 50}, 0, 255, 255},
        {{"Color Shift", 6, 0x211, 0, 0, 0, NONE, 0, 255, 0, 50}, 0, 255, 255},
        {{"Meteor", 7, 0x231, 0, 0, 0, PER_LED, 0, 255, 0, 50}, 0, 255, 255},
        {{"Ripple", 8, 0x231, 0, 0, 0, PER_LED, 0, 255, 0, 50}, 0, 255, 255},
        {{"Rainbow", 9, 0x211, 0, 0, 0, NONE, 0, 255, 0, 50}, 0, 255, 255},
        {{"Sync with motherboard", 255, 0x200, 0, 0, 0, NONE, 0, 0, 0, 0}, 0, 0, 0},
    };
    ExpectModeRows(d.modes, modes);
    EXPECT_EQ(LEDNames(d), NumberedLEDNames({{"Stripe 1", 3}, {"Stripe 2", 3}, {"Hellstone", 14}, {"Devil", 4}}, " "));
    ASSERT_EQ(d.zones.size(), 4u);
    EXPECT_EQ(d.zones[2].name, "Hellstone");
    EXPECT_EQ(d.zones[2].type, ZONE_TYPE_MATRIX);
    EXPECT_EQ(d.zones[2].matrix_map.height, 2u);
    EXPECT_EQ(d.zones[2].matrix_map.width, 7u);
    // The strip runs forward along the top row and back along the bottom one, so LED 7 sits below
    // LED 6 and LED 13 below LED 0. Numbers count from the start of the zone; LED 0 here is LED 6
    // of the device.
    EXPECT_EQ(d.zones[2].matrix_map.map, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 6, 13, 12, 11, 10, 9, 8, 7}));
    EXPECT_EQ(d.zones[3].leds_count, 4u);
    EXPECT_EQ(d.leds[6].name, "Hellstone 1");
    EXPECT_EQ(d.leds[23].name, "Devil 4");
}

TEST(PowerColorRedDevilV2, SendsOnlyWhatChangedWith50MsPauses)
{
    FakeClock clock;
    I2CCard   card(RX_7900, BUS);
    ASSERT_NO_FATAL_FAILURE(BuildV2(card, {0x01, 0xFF, 0x00}, {0, 0, 0}));
    // Waits until set-up has finished, so that its traffic and pauses do not end up in the timed
    // log created next.
    ASSERT_TRUE(WaitForDeviceIdle(*card.device));
    TimedBusLog timed(card.bus, clock);

    // One colour for all 24 LEDs takes two writes, to 0x30 and 0x31, instead of one write per LED.
    card.device->SetAllColors(0x0000FF);
    card.device->UpdateLEDs();
    ASSERT_TRUE(WaitForDeviceIdle(*card.device));
    EXPECT_EQ(timed.Lines(),
              (std::vector<std::string>{"22 W i2c_block 30 n=3 ff 00 00 @0", "22 W i2c_block 31 n=3 ff 00 00 @50"}));

    timed.Restart();
    // The other 23 LEDs keep the colour already sent, so one write to 0x15 for LED 5 is all that
    // may appear.
    card.device->colors[5] = 0x00FF00;
    card.device->UpdateLEDs();
    ASSERT_TRUE(WaitForDeviceIdle(*card.device));
    EXPECT_EQ(timed.Lines(), std::vector<std::string>{"22 W i2c_block 15 n=3 00 ff 00 @0"});

    timed.Restart();
    // Sync is cleared first and the mode follows 50 ms later: mode 9, brightness 0xff, speed 0x32
    // = 50.
    card.device->SetActiveMode(ModeIndex(*card.device, "Rainbow"));
    ASSERT_TRUE(WaitForDeviceIdle(*card.device));
    EXPECT_EQ(timed.Lines(),
              (std::vector<std::string>{"22 W i2c_block 04 n=3 00 00 00 @0", "22 W i2c_block 01 n=3 09 ff 32 @50"}));

    timed.Restart();
    // Index 10 is the sync entry, which needs just the one write and no mode record.
    card.device->SetActiveMode(10);
    ASSERT_TRUE(WaitForDeviceIdle(*card.device));
    EXPECT_EQ(timed.Lines(), std::vector<std::string>{"22 W i2c_block 04 n=3 01 01 01 @0"});
}
