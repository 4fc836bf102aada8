/*
 * Tests the ASRock GPU lighting code over a simulated SMBus: which cards and buses are probed, how
 * two query replies become zones, and which packets the device then sends. A scripted chip at
 * address 0x36 answers first with a channel mask and then with a table of LED counts, and the
 * channels set in the mask become zones. The bus log keeps the transfers, so the tests can compare
 * exact packets and tell from the number of transfers where a query stopped. A fake clock records
 * waits and a log recorder the messages; they are created before the card so that they are in
 * place during detection.
 */
#include "FakeClock.h"
#include "I2CCardTraffic.h"
#include "I2CFamilyDetection.h"
#include "LogRecorder.h"

#include "Controllers/ASRockSMBusController/ASRockGPUSMBusController/ASRockGPUSMBusControllerDetect.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace
{
using Lines = std::vector<std::string>;

// The order counts twice: the registration test compares the rows in sequence, and the cards used
// by the other tests are picked by index.
const I2CPCIRegistration ASROCK_ROWS[] = {
    {"ASRock Radeon RX 7900 XTX Phantom Gaming", 0x1002, 0x744C, 0x1849, 0x5304, 0x36},
    {"ASRock Radeon RX 7900 XTX Taichi 24GB OC", 0x1002, 0x744C, 0x1849, 0x5305, 0x36},
    {"ASRock Radeon RX 7900 XT Phantom Gaming 20GB OC", 0x1002, 0x744C, 0x1849, 0x5308, 0x36},
    {"ASRock Radeon RX 9070 XT Steel Legend", 0x1002, 0x7550, 0x1849, 0x5403, 0x36},
    {"ASRock Radeon RX 9070 XT Steel Legend Dark", 0x1002, 0x7550, 0x1849, 0x5414, 0x36},
    {"ASRock Radeon RX 9070 XT Taichi 16GB OC", 0x1002, 0x7550, 0x1849, 0x5401, 0x36},
    {"ASRock Radeon RX 9060 XT Steel Legend", 0x1002, 0x7590, 0x1849, 0x5407, 0x36},
    {"ASRock Intel Arc B580 Steel Legend 12GB OC", 0x8086, 0xE20B, 0x1849, 0x6020, 0x36},
};

// Index 3 is the RX 9070 XT Steel Legend and index 7 the Arc B580. A row inserted ahead of them
// changes the card under test, so these indexes must move with it.
const I2CPCIRegistration& RADEON  = ASROCK_ROWS[3];
const I2CPCIRegistration& ARC     = ASROCK_ROWS[7];
const char* const         OEM_BUS = "AMDGPU DM i2c OEM bus";

// The two requests differ only in their third byte: 01 asks for the channel mask, 02 for the LED
// counts.
const std::string REQUEST_CHANNELS = "36 W i2c n=12 14 00 01 00 00 00 00 00 00 00 00 00";
const std::string REQUEST_COUNTS   = "36 W i2c n=12 14 00 02 00 00 00 00 00 00 00 00 00";

// The two replies of a card whose channel mask is `mask`; channel n reports n + 1 LEDs,
// 3 and 6 report 12 and 8.
ScriptedChip& ChannelChip(SimulatedSMBus& bus, uint16_t mask)
{
    std::vector<uint8_t> channels(32, 0);
    // The mask goes in low byte first: 0x8280 becomes 80 82, which sets bits 7, 9 and 15.
    channels[4] = static_cast<uint8_t>(mask & 0xFF);
    channels[5] = static_cast<uint8_t>(mask >> 8);
    std::vector<uint8_t> counts(32, 0);
    for(int n = 0; n < 16; n++)
    {
        // A different count per channel makes a read from the wrong slot visible: channel 9 has
        // its count in byte 13, and it is 10.
        counts[4 + n] = static_cast<uint8_t>(n + 1);
    }
    counts[7]  = 12;
    counts[10] = 8;
    // The mask reply is queued first because the channel query comes before the count query.
    return bus.Add<ScriptedChip>(0x36).Reply(channels).Reply(counts);
}

std::vector<std::string> ZoneNames(const RGBController& d)
{
    std::vector<std::string> names;
    for(const zone& z : d.zones)
    {
        names.push_back(z.name);
    }
    return names;
}

std::string Packet(const std::string& hex)
{
    return "36 W i2c n=12 " + hex;
}

using ASRockGPUDetectionTest = I2CFamilyDetectionTest<&DetectASRockGPUSMBusControllers>;
}

TEST_F(ASRockGPUDetectionTest, RegistersEveryCardInOrder)
{
    ASSERT_NO_FATAL_FAILURE(ExpectI2CPCIRegistrations(pci_records, ASROCK_ROWS));
}

TEST(ASRockGPU, ChannelMaskGivesZones)
{
    FakeClock   clock;
    LogRecorder log;
    I2CCard     card(RADEON, OEM_BUS);
    // 0x0048 has bits 3 and 6 set, the two channels that report 12 and 8 LEDs.
    ChannelChip(card.bus, 0x0048);
    ASSERT_TRUE(card.Detect(DetectASRockGPUSMBusControllers, 0x36, RADEON.name));

    Lines bus_log = card.bus.Log();
    ASSERT_EQ(bus_log.size(), 4u);
    EXPECT_EQ(bus_log[0], REQUEST_CHANNELS);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // It covers the reply up to the mask, 48 00, and leaves the rest open.
    EXPECT_EQ(bus_log[1].rfind("36 R i2c n=32 -> n=32 00 00 00 00 48 00 00", 0), 0u);
    EXPECT_EQ(bus_log[2], REQUEST_COUNTS);
    EXPECT_EQ(bus_log[3].rfind("36 R i2c n=32 -> n=32 ", 0), 0u);
    // The card gets 20 ms after each request before its answer is read.
    EXPECT_EQ(clock.Sleeps(), (std::vector<Clock::duration>{std::chrono::milliseconds(20), std::chrono::milliseconds(20)}));

    RGBController& d = *card.device;
    EXPECT_EQ(ZoneNames(d), (Lines{"ARGB Header", "Top Side"}));
    // Each zone has a single LED even though the channels report 12 and 8; here those counts show
    // up only in the log messages.
    EXPECT_EQ(d.leds.size(), 2u);
    EXPECT_EQ(d.leds[1].name, "Top Side");
    EXPECT_EQ(d.modes[d.active_mode].name, "Direct");
    EXPECT_EQ(d.GetVendor(), "ASRock");
    EXPECT_EQ(d.GetDescription(), "ASRock GPU RGB Controller");
    EXPECT_EQ(d.GetLocation(), "I2C: AMDGPU DM i2c OEM bus, address 0x36");
    EXPECT_EQ(log.Texts(LL_DEBUG, "[ASRock GPU] Channel"),
              (Lines{"[ASRock GPU] Channel 3 (ARGB Header) active with 12 LEDs",
                     "[ASRock GPU] Channel 6 (Top Side) active with 8 LEDs"}));
    EXPECT_TRUE(log.Has(LL_DEBUG, "[ASRock GPU] Found 2 active channels"));
    EXPECT_TRUE(log.Has(LL_TRACE, "[ASRock GPU] Channel bits: 0x0048"));
}

TEST(ASRockGPU, UnlabelledChannelIsNamedByNumber)
{
    FakeClock   clock;
    LogRecorder log;
    I2CCard     card(RADEON, OEM_BUS);
    ChannelChip(card.bus, 0x8280);   // 7, 9 and 15
    ASSERT_TRUE(card.Detect(DetectASRockGPUSMBusControllers, 0x36));
    // Channel 7 has a label. Channels 9 and 15 have none, so the zone name falls back to the
    // number while the log says Unknown.
    EXPECT_EQ(ZoneNames(*card.device), (Lines{"Fan", "Channel 9", "Channel 15"}));
    EXPECT_TRUE(log.Has(LL_DEBUG, "[ASRock GPU] Channel 9 (Unknown) active with 10 LEDs"));
    EXPECT_TRUE(log.Has(LL_DEBUG, "[ASRock GPU] Channel 15 (Unknown) active with 16 LEDs"));
}

// A controller that answers the channel query but refuses the count request.
class CountRequestRefused : public ScriptedChip
{
public:
    bool I2c(char read_write, std::vector<uint8_t>& bytes) override
    {
        // The third byte tells the two requests apart, and the size check keeps a shorter write
        // from being read past its end. Everything else goes to the base class, so the channel
        // query is still answered and the failure falls on the third transfer.
        if(read_write == I2C_SMBUS_WRITE && bytes.size() > 2 && bytes[2] == 0x02)
        {
            return false;
        }
        return ScriptedChip::I2c(read_write, bytes);
    }
};

// Every failed step of the channel query leaves the card without a device.
TEST(ASRockGPU, FailedQueryBuildsNothing)
{
    // A failed transfer counts as well: 1 is the channel request, 2 its read, 3 the count request
    // and 4 its read. The two rows that fail at the count stage have 01 in byte 4, so channel 0 is
    // active and an empty mask cannot be the cause.
    struct Case
    {
        const char*                          what;
        std::function<void(SimulatedSMBus&)> setup;
        const char*                          warning;
        size_t                               transfers;
    } cases[] = {
        {"no controller", [](SimulatedSMBus&) {}, "[ASRock GPU] Failed to request enabled channels", 1},
        {"no channel answer", [](SimulatedSMBus& bus) { bus.Add<ScriptedChip>(0x36); },
         "[ASRock GPU] Failed to read enabled channels", 2},
        {"count request refused",
         [](SimulatedSMBus& bus) { bus.Add<CountRequestRefused>(0x36).Reply(Bytes("00 00 00 00 01", 32)); },
         "[ASRock GPU] Failed to request LED counts", 3},
        {"no count answer", [](SimulatedSMBus& bus) { bus.Add<ScriptedChip>(0x36).Reply(Bytes("00 00 00 00 01", 32)); },
         "[ASRock GPU] Failed to read LED counts", 4},
        {"no channel active", [](SimulatedSMBus& bus) { ChannelChip(bus, 0x0000); },
         "[ASRock GPU] No active channels found, device not registered", 4},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FakeClock   clock;
        LogRecorder log;
        I2CCard     card(RADEON, OEM_BUS);
        c.setup(card.bus);
        EXPECT_FALSE(card.Detect(DetectASRockGPUSMBusControllers, 0x36));
        EXPECT_EQ(card.bus.Log().size(), c.transfers);
        EXPECT_TRUE(log.Has(LL_WARNING, c.warning));
        // This closing warning is expected whichever step failed, in addition to the row's own; in
        // the last row the two are the same message.
        EXPECT_TRUE(log.Has(LL_WARNING, "[ASRock GPU] No active channels found, device not registered"));
    }
}

// The Arc cards' lighting is on the designware adapter, the Radeon cards' on
// the OEM lines whatever the vendor id says.
TEST(ASRockGPU, BusRules)
{
    struct Case
    {
        const I2CPCIRegistration& card;
        int                       vendor;
        const char*               bus_name;
        bool                      probed;
    } cases[] = {
        {ARC, 0x8086, "Synopsys DesignWare I2C adapter", true},
        {ARC, 0x1002, "Synopsys DesignWare I2C adapter", false},
        {ARC, 0x8086, "AMD ADL", true},
        {ARC, 0x8086, "i915 gmbus dpb", false},
        {RADEON, 0x1002, "AMDGPU i2c bit bus OEM 0x97", true},
        {RADEON, 0x1002, "AMDGPU DM i2c hw bus 0", false},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.bus_name) + " " + std::to_string(c.vendor));
        FakeClock   clock;
        LogRecorder log;
        I2CCard     card(c.card, c.bus_name);
        // Set after the card is built, so that the bus vendor can differ from the card's own, as
        // in the Arc row with 0x1002.
        card.bus.pci_vendor = c.vendor;
        // The chip is present in every row, so zero transfers means the bus was turned down before
        // anything was sent, not that nobody answered.
        ChannelChip(card.bus, 0x0040);
        EXPECT_EQ(card.Detect(DetectASRockGPUSMBusControllers, 0x36), c.probed);
        EXPECT_EQ(card.bus.Log().size(), c.probed ? 4u : 0u);
        EXPECT_EQ(log.Has(LL_DEBUG, "[ASRock GPU] Checking GPU I2C bus for RGB controller at 0x36"), c.probed);
    }
}

namespace
{
// A detected card with channels 3 and 6, colours 11 22 33 and 44 55 66.
void TwoChannelCard(I2CCard& card)
{
    ChannelChip(card.bus, 0x0048);
    ASSERT_TRUE(card.Detect(DetectASRockGPUSMBusControllers, 0x36));
    // One colour per zone: the first goes out on channel 3, the second on channel 6.
    card.device->colors = {ToRGBColor(0x11, 0x22, 0x33), ToRGBColor(0x44, 0x55, 0x66)};
}

// Only changes the fields and sends nothing, which leaves the choice of update call to the test
// row.
void SetMode(RGBController& d, const char* name, uint32_t speed, uint32_t brightness)
{
    d.active_mode                   = ModeIndexOrFail(d, name);
    d.modes[d.active_mode].speed      = speed;
    d.modes[d.active_mode].brightness = brightness;
}
}

TEST(ASRockGPU, Packets)
{
    // In the colour packets, counting from 0, byte 2 is the channel, byte 3 the mode, bytes 4 to 6
    // the colour, byte 7 the speed and byte 8 the brightness. Breathing at speed 200 and
    // brightness 100 on channel 3 gives 03 02 11 22 33 c8 64. Direct goes out as mode e1 with 80
    // and ff.
    struct Case
    {
        const char*                          what;
        std::function<void(RGBController&)> action;
        Lines                                packets;
    } cases[] = {
        {"Direct colours", [](RGBController& d) { d.UpdateLEDs(); },
         {Packet("10 00 03 e1 11 22 33 80 ff 00 1a 00"), Packet("10 00 06 e1 44 55 66 80 ff 00 1a 00")}},
        {"Breathing",
         [](RGBController& d) {
             SetMode(d, "Breathing", 200, 100);
             d.UpdateMode();
         },
         {Packet("10 00 03 02 11 22 33 c8 64 00 1a 00"), Packet("10 00 06 02 44 55 66 c8 64 00 1a 00")}},
        {"an LED update outside Direct sends the mode",
         [](RGBController& d) {
             SetMode(d, "Spectrum Cycle", 10, 20);
             d.UpdateLEDs();
         },
         {Packet("10 00 03 04 11 22 33 0a 14 00 1a 00"), Packet("10 00 06 04 44 55 66 0a 14 00 1a 00")}},
        {"Off: default speed and brightness",
         [](RGBController& d) {
             // The sevens must not reach the card: the packets for Off still carry 80 and ff.
             SetMode(d, "Off", 7, 7);
             d.UpdateMode();
         },
         {Packet("10 00 03 00 11 22 33 80 ff 00 1a 00"), Packet("10 00 06 00 44 55 66 80 ff 00 1a 00")}},
        {"save: every channel's mode, then flash",
         [](RGBController& d) { d.SaveMode(); },
         {Packet("10 00 03 e1 11 22 33 80 ff 00 1a 00"), Packet("10 00 06 e1 44 55 66 80 ff 00 1a 00"),
          Packet("12 00 00 00 00 00 00 00 00 00 00 00")}},
        {"zone 1 alone", [](RGBController& d) { d.UpdateZoneLEDs(1); }, {Packet("10 00 06 e1 44 55 66 80 ff 00 1a 00")}},
        {"zone 1 in Strobe",
         [](RGBController& d) {
             // Different values for speed and brightness would reveal a swap: they arrive as 01
             // 02. Zone 1 is the second active channel, so the packet names channel 06.
             SetMode(d, "Strobe", 1, 2);
             d.UpdateZoneLEDs(1);
         },
         {Packet("10 00 06 03 44 55 66 01 02 00 1a 00")}},
        {"LED 0 alone", [](RGBController& d) { d.UpdateSingleLED(0); }, {Packet("10 00 03 e1 11 22 33 80 ff 00 1a 00")}},
        {"zone past the channels", [](RGBController& d) { d.UpdateZoneLEDs(2); }, {}},
        {"LED past the channels", [](RGBController& d) { d.UpdateSingleLED(16); }, {}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FakeClock clock;
        // A new card per row keeps a mode set by one action from leaking into the next.
        I2CCard   card(RADEON, OEM_BUS);
        ASSERT_NO_FATAL_FAILURE(TwoChannelCard(card));
        EXPECT_EQ(card.Traffic(c.action), c.packets);
        // A packet goes out with no pause after it.
        clock.ClearSleeps();
        // Detection's two 20 ms waits have just been cleared, so the action runs a second time and
        // a sleep recorded now can only come from it.
        card.Traffic(c.action);
        EXPECT_TRUE(clock.Sleeps().empty());
    }
}
