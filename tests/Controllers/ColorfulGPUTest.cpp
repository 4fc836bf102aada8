/*
 * Runs the detectors for Colorful graphics cards against scripted I2C chips and compares the
 * resulting bus traffic, written as text, byte for byte. Two protocols are covered: framed packets
 * that begin with aa ef at address 0x61, and short Turing packets at address 0x50. The protocol
 * tests take a card from the row table, queue the chip's replies, run the detector and then check
 * the built device or the packets it sends. Replies have to be queued before detection, because
 * both detectors read from the chip while they run.
 */
#include "I2CCardTraffic.h"
#include "I2CFamilyDetection.h"
#include "LogRecorder.h"
#include "ModeRows.h"
#include "ZoneRows.h"

#include "Controllers/ColorfulGPUController/ColorfulGPUControllerDetect.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

namespace
{
// Expected registrations in order: the rows for address 0x61 first, then the two for 0x50. The
// constants below pick rows by index, so a row inserted in the middle shifts them. Ids alone do
// not identify a row: 0x2783 with sub-device 0x1500 appears under two names.
const I2CPCIRegistration COLORFUL_ROWS[] = {
    {"iGame GeForce RTX 3060 Advanced OC 12G L-V", 0x10DE, 0x2504, 0x7377, 0x140A, 0x61},
    {"iGame GeForce RTX 3060 Ultra W OC 12G L-V", 0x10DE, 0x2503, 0x7377, 0x150A, 0x61},
    {"iGame GeForce RTX 3060 Ultra W OC 12G L-V", 0x10DE, 0x2504, 0x7377, 0x150A, 0x61},
    {"iGame GeForce RTX 3060 Ultra W OC 12G L-V", 0x10DE, 0x2503, 0x7377, 0x1501, 0x61},
    {"iGame GeForce RTX 3060 Ultra W OC 12G L-V", 0x10DE, 0x2504, 0x7377, 0x1501, 0x61},
    {"iGame GeForce RTX 3060 Ti Ultra W OC LHR-V", 0x10DE, 0x2489, 0x7377, 0x150A, 0x61},
    {"iGame GeForce RTX 3060 Ti Ultra W OC LHR-V", 0x10DE, 0x2489, 0x7377, 0x1501, 0x61},
    {"iGame GeForce RTX 3060 Ti Advanced OC-V", 0x10DE, 0x2489, 0x7377, 0x140A, 0x61},
    {"iGame GeForce RTX 3060 Ti Advanced OC-V", 0x10DE, 0x2489, 0x7377, 0x1401, 0x61},
    {"iGame GeForce RTX 3070 Advanced OC-V", 0x10DE, 0x2484, 0x7377, 0x140A, 0x61},
    {"iGame GeForce RTX 3070 Advanced OC-V", 0x10DE, 0x2484, 0x7377, 0x1401, 0x61},
    {"iGame GeForce RTX 3070 Ultra W OC-V", 0x10DE, 0x2484, 0x7377, 0x150A, 0x61},
    {"iGame GeForce RTX 3070 Ultra W OC LHR", 0x10DE, 0x2488, 0x7377, 0x150A, 0x61},
    {"iGame GeForce RTX 3070 Ti Ultra W OC LHR", 0x10DE, 0x2482, 0x7377, 0x1581, 0x61},
    {"iGame GeForce RTX 3070 Ti Advanced OC-V", 0x10DE, 0x2482, 0x7377, 0x1400, 0x61},
    {"iGame GeForce RTX 3080 Advanced OC 10G-V", 0x10DE, 0x2206, 0x7377, 0x1401, 0x61},
    {"iGame GeForce RTX 3080 Ti Advanced OC-V", 0x10DE, 0x2208, 0x7377, 0x1401, 0x61},
    {"iGame GeForce RTX 3080 Ultra W OC 10G LHR-V", 0x10DE, 0x2216, 0x7377, 0x1501, 0x61},
    {"iGame GeForce RTX 3080 Ultra W OC 10G LHR-V", 0x10DE, 0x2216, 0x7377, 0x150A, 0x61},
    {"iGame GeForce RTX 4070 Ti Advanced OC-V", 0x10DE, 0x2782, 0x7377, 0x1400, 0x61},
    {"iGame GeForce RTX 4070 Ti SUPER Advanced OC-V", 0x10DE, 0x2689, 0x7377, 0x1400, 0x61},
    {"iGame GeForce RTX 4070 Ti SUPER Ultra W", 0x10DE, 0x2705, 0x7377, 0x1500, 0x61},
    {"iGame GeForce RTX 4070 SUPER Ultra W OC", 0x10DE, 0x2783, 0x7377, 0x1500, 0x61},
    {"iGame GeForce RTX 4070 Vulcan OC-V", 0x10DE, 0x2786, 0x7377, 0x1200, 0x61},
    {"iGame GeForce RTX 4070 Ultra W OC-V", 0x10DE, 0x2786, 0x7377, 0x1500, 0x61},
    {"iGame GeForce RTX 4070 SUPER Ultra W OC-V", 0x10DE, 0x2783, 0x7377, 0x1500, 0x61},
    {"iGame GeForce RTX 4080 Ultra W OC-V", 0x10DE, 0x2704, 0x7377, 0x1500, 0x61},
    {"iGame GeForce RTX 4080 Ultra W OC-V", 0x10DE, 0x2704, 0x7377, 0x1501, 0x61},
    {"iGame GeForce RTX 4090 Neptune OC-V", 0x10DE, 0x2684, 0x7377, 0x1301, 0x61},
    {"iGame GeForce RTX 4090 Advanced OC-V", 0x10DE, 0x2684, 0x7377, 0x1400, 0x61},
    {"iGame GeForce RTX 4090 Advanced OC-V", 0x10DE, 0x2684, 0x7377, 0x1401, 0x61},
    {"iGame GeForce RTX 5060 Ultra W OC", 0x10DE, 0x2D05, 0x7377, 0x1500, 0x61},
    {"iGame GeForce RTX 5060 Ultra W OC", 0x10DE, 0x2D05, 0x7377, 0x1501, 0x61},
    {"iGame GeForce RTX 5060 Ultra W DUO OC", 0x10DE, 0x2D05, 0x7377, 0x1531, 0x61},
    {"iGame GeForce RTX 5060 Ti Ultra W DUO OC", 0x10DE, 0x2D04, 0x7377, 0x1531, 0x61},
    {"iGame GeForce RTX 5060 Ti Ultra W DUO OC", 0x10DE, 0x2D04, 0x7377, 0x1530, 0x61},
    {"iGame GeForce RTX 5070 Ultra W OC-V", 0x10DE, 0x2F04, 0x7377, 0x1500, 0x61},
    {"iGame GeForce RTX 5070 Ultra W OC-V", 0x10DE, 0x2F04, 0x7377, 0x1501, 0x61},
    {"iGame GeForce RTX 5070 Ti Ultra W OC", 0x10DE, 0x2C05, 0x7377, 0x1500, 0x61},
    {"iGame GeForce RTX 5080 Ultra W OC", 0x10DE, 0x2C02, 0x7377, 0x1501, 0x61},
    {"iGame GeForce RTX 2070 SUPER Advanced OC-V", 0x10DE, 0x1E84, 0x7377, 0x1401, 0x50},
    {"iGame GeForce RTX 2070 SUPER Advanced OC-V", 0x10DE, 0x1E84, 0x7377, 0x140A, 0x50},
};

// The sub-device id decides the colour packet: 0x1501 gets the 11-byte form, while 0x1200 and
// 0x1301 below get the 122-byte form.
const I2CPCIRegistration& SHORT_FORM_CARD = COLORFUL_ROWS[3];    // sub-device 0x1501
const I2CPCIRegistration& VULCAN_CARD     = COLORFUL_ROWS[23];   // 0x1200
const I2CPCIRegistration& NEPTUNE_CARD    = COLORFUL_ROWS[28];   // 0x1301
// First of the two rows at address 0x50, which are handled by the Turing detector.
const I2CPCIRegistration& TURING_CARD     = COLORFUL_ROWS[40];

// The last two bytes are a 16-bit sum of the bytes before them, low byte first: aa + ef + 81 + 02
// = 0x021c, sent as 1c 02.
const char* const HANDSHAKE = "61 W i2c n=6 aa ef 81 02 1c 02";

// A 27-byte status: mode code in bytes 2-4, colour in 5-7.
std::vector<uint8_t> TuringStatus(uint32_t code, uint8_t r, uint8_t g, uint8_t b)
{
    // 27 matches the length the detector asks for; bytes that are not set below stay 0.
    std::vector<uint8_t> s(27, 0);
    // The code is stored high byte first, so 0x013202 becomes 01 32 02.
    s[2] = static_cast<uint8_t>(code >> 16);
    s[3] = static_cast<uint8_t>(code >> 8);
    s[4] = static_cast<uint8_t>(code);
    s[5] = r;
    s[6] = g;
    s[7] = b;
    return s;
}

// A Turing card whose chip acknowledges the probe and reports `status` twice.
void BuildTuring(I2CCard& card, const std::vector<uint8_t>& status)
{
    // Replies are used up in order: one byte for the probe, then one status for each of the two
    // 27-byte reads made during detection.
    card.bus.Add<ScriptedChip>(0x50).Reply({0x00}).Reply(status).Reply(status);
    // A failed ASSERT only returns from this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE
    // to stop before they use a device that was not built.
    ASSERT_TRUE(card.Detect(DetectColorfulTuringGPUControllers, 0x50));
}

using ColorfulRegistrationTest = I2CFamilyDetectionTest<&DetectColorfulGPUControllers, &DetectColorfulTuringGPUControllers>;
}

TEST_F(ColorfulRegistrationTest, RegistersEveryCardInOrder)
{
    ASSERT_NO_FATAL_FAILURE(ExpectI2CPCIRegistrations(pci_records, COLORFUL_ROWS));
}

TEST(ColorfulGPU, HandshakeDecidesWhetherACardIsBuilt)
{
    // The first three reply bytes must be aa ef 81. The cases differ from that in the third byte,
    // in length, or by giving no reply; bytes after the third do not matter.
    struct Case
    {
        const char*          what;
        std::vector<uint8_t> reply;    // empty: no acknowledge
        bool                 built;
        const char*          read_line;
    } cases[] = {
        {"chip answers", Bytes("aa ef 81 05 06"), true, "61 R i2c n=64 -> n=5 aa ef 81 05 06"},
        {"another chip", Bytes("aa ef 80"), false, "61 R i2c n=64 -> n=3 aa ef 80"},
        {"too short to tell", Bytes("aa ef"), false, "61 R i2c n=64 -> n=2 aa ef"},
        {"no answer", {}, false, "61 R i2c n=64 !"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        I2CCard      card(SHORT_FORM_CARD);
        LogRecorder  log;
        card.bus.Add<ScriptedChip>(0x61).Reply(c.reply);
        EXPECT_EQ(card.Detect(DetectColorfulGPUControllers, 0x61), c.built);
        // The handshake is written once and 64 bytes are requested once, whatever comes back, so a
        // rejected chip sees no retry and no further traffic.
        EXPECT_EQ(card.bus.Log(), (std::vector<std::string>{HANDSHAKE, c.read_line}));
        // One debug line is logged for each attempt, including the one where the read fails.
        EXPECT_EQ(log.Count(LL_DEBUG, "[ColorfulGPUController] Handshake: res: "), 1u);
    }
}

TEST(ColorfulGPU, DeviceAndColourPacketBySubDevice)
{
    // Header of the long form; its last byte, 0x26, is 38, the number of colour triples that
    // follow. The total is 6 + 38 * 3 + 2 = 122 bytes.
    std::string long_form = "61 W i2c n=122 aa ef 01 04 88 26";
    for(int i = 0; i < 38; i++)
    {
        long_form += " 10 20 30";
    }
    // The same low-byte-first sum as in the handshake: the header adds up to 0x024c and 38 * 0x60
    // is 0x0e40, together 0x108c. In the short form below the sum is 0x030e, sent as 0e 03.
    long_form += " 8c 10";
    struct Case
    {
        const I2CPCIRegistration& row;
        std::string               packet;
    } cases[] = {
        {SHORT_FORM_CARD, "61 W i2c n=11 aa ef 12 03 01 ff 10 20 30 0e 03"},
        {VULCAN_CARD, long_form},
        {NEPTUNE_CARD, long_form},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.row.name);
        I2CCard card(c.row);
        card.bus.Add<ScriptedChip>(0x61).Reply(Bytes("aa ef 81"));
        ASSERT_TRUE(card.Detect(DetectColorfulGPUControllers, 0x61, c.row.name));
        // Red, green and blue differ so that a swapped channel changes the packet. Comparing with
        // a one-element list also fails if an extra transfer is sent.
        EXPECT_EQ(card.SendColor(ToRGBColor(0x10, 0x20, 0x30)), std::vector<std::string>{c.packet});
        EXPECT_EQ(card.device->GetName(), c.row.name);
        EXPECT_EQ(card.device->GetVendor(), "Colorful");
        EXPECT_EQ(card.device->GetLocation(), "I2C: NVIDIA i2c bus, address 0x61");
        EXPECT_EQ(card.device->GetDeviceType(), DEVICE_TYPE_GPU);
    }
}

TEST(ColorfulGPU, ModesZonesAndLEDsOfBothProtocols)
{
    I2CCard card(SHORT_FORM_CARD);
    card.bus.Add<ScriptedChip>(0x61).Reply(Bytes("aa ef 81"));
    ASSERT_TRUE(card.Detect(DetectColorfulGPUControllers, 0x61, SHORT_FORM_CARD.name));
    I2CCard turing(TURING_CARD);
    // Both cards stay alive to the end of the test, since the cases below hold references to their
    // devices.
    ASSERT_NO_FATAL_FAILURE(BuildTuring(turing, TuringStatus(0x00000A, 0, 0, 0)));

    // name, value, flags, colours min/max/at start, colour mode, direction, speed min/max/default
    const ModeRow direct[] = {{"Direct", 0, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}};
    // Modes coloured per LED carry flag 0x20 and modes without colours do not; Direct has 0x100 in
    // addition. The values are the three-byte codes that the status read reports.
    const ModeRow turing_modes[] = {
        {"Off", 0x00000A, 0, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Direct", 0x023202, 0x120, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"State Display", 0x013204, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Spectrum Cycle", 0x043202, 0, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Breathing", 0x013202, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
    };
    // Both protocols expose one zone with one LED and differ only in the zone type.
    const ZoneRow linear[] = {{"GPU", ZONE_TYPE_LINEAR, 1, 1, 1, 0}};
    const ZoneRow single[] = {{"GPU", ZONE_TYPE_SINGLE, 1, 1, 1, 0}};
    struct Case
    {
        const char*              what;
        const RGBController&     device;
        std::span<const ModeRow> modes;
        std::span<const ZoneRow> zones;
    } cases[] = {{"framed protocol", *card.device, direct, linear}, {"Turing", *turing.device, turing_modes, single}};
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ExpectModeRows(c.device.modes, c.modes);
        // A zero brightness row is expected for every mode, so the list is sized from the mode
        // table.
        ExpectModeBrightness(c.device.modes, std::vector<BrightnessRow>(c.modes.size(), BrightnessRow{0, 0, 0}));
        ExpectZoneRows(c.device.zones, c.zones);
        EXPECT_EQ(LEDNamesAndValues(c.device.leds), (std::vector<std::pair<std::string, uint32_t>>{{"GPU LED", 0}}));
        EXPECT_EQ(c.device.description, c.device.name);
    }
}

TEST(ColorfulTuringGPU, ModeAndColourComeFromTheStatus)
{
    // The mode is found by matching the status code with the mode values, and the colour is read
    // separately. An unknown code therefore falls back to Off but still keeps its colour 01 02 03.
    // In the short reply, bytes 2-4 give 0x013204 and byte 5 gives red 0x40, while green and blue
    // are absent.
    struct Case
    {
        const char*          what;
        std::vector<uint8_t> status;
        const char*          mode;
        rgb_color            color;
    } cases[] = {
        {"breathing", TuringStatus(0x013202, 0x11, 0x22, 0x33), "Breathing", ToRGBColor(0x11, 0x22, 0x33)},
        {"saved direct", TuringStatus(0x023202, 0xFF, 0x00, 0x80), "Direct", ToRGBColor(0xFF, 0x00, 0x80)},
        {"unknown code", TuringStatus(0x000000, 0x01, 0x02, 0x03), "Off", ToRGBColor(0x01, 0x02, 0x03)},
        // A short reply counts its missing bytes as 0.
        {"cut short", Bytes("00 00 01 32 04 40"), "State Display", ToRGBColor(0x40, 0, 0)},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        I2CCard card(TURING_CARD);
        ASSERT_NO_FATAL_FAILURE(BuildTuring(card, c.status));
        EXPECT_EQ(card.device->modes[card.device->active_mode].name, c.mode);
        EXPECT_EQ(card.device->colors[0], c.color);
    }
}

TEST(ColorfulTuringGPU, FailedStatusReadsLeaveOffAndBlack)
{
    I2CCard card(TURING_CARD);
    // Only the probe is answered, so both status reads fail. The device is still built, because
    // the probe alone decides that.
    card.bus.Add<ScriptedChip>(0x50).Reply({0x00});
    ASSERT_TRUE(card.Detect(DetectColorfulTuringGPUControllers, 0x50));
    EXPECT_EQ(card.bus.Log(), (std::vector<std::string>{"50 R byte -> 00", "50 R i2c n=27 !", "50 R i2c n=27 !"}));
    EXPECT_EQ(card.device->modes[card.device->active_mode].name, "Off");
    EXPECT_EQ(card.device->colors[0], 0u);
}

TEST(ColorfulTuringGPU, EveryModeSendsItsPacket)
{
    // The last byte is 0xFF minus the low byte of the sum before it. For Breathing, 88 + 01 + 32 +
    // 02 + 10 + 20 + 30 = 0x11d, and 0xff - 0x1d = 0xe2. Bytes 1-3 are the mode value, except that
    // Direct sends 00 20 10 instead of its value 0x023202. Modes without colours use the 5-byte
    // form that starts with 85.
    struct Case
    {
        const char* mode;
        const char* packet;
    } cases[] = {
        {"Off", "50 W i2c n=5 85 00 00 0a 70"},
        {"Direct", "50 W i2c n=8 08 00 20 10 10 20 30 67"},
        {"State Display", "50 W i2c n=8 08 01 32 04 10 20 30 60"},
        {"Spectrum Cycle", "50 W i2c n=5 85 04 32 02 42"},
        {"Breathing", "50 W i2c n=8 88 01 32 02 10 20 30 e2"},
    };
    I2CCard card(TURING_CARD);
    // The colour 10 20 30 in the packets comes from this status; no test step sets it. The card
    // also starts in Off, so the first case shows that selecting the active mode still sends a
    // packet.
    ASSERT_NO_FATAL_FAILURE(BuildTuring(card, TuringStatus(0x00000A, 0x10, 0x20, 0x30)));
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(card.SelectMode(ModeIndex(*card.device, c.mode)), std::vector<std::string>{c.packet});
    }
}

TEST(ColorfulTuringGPU, SavingStoresDirectAndResendsOtherModes)
{
    I2CCard card(TURING_CARD);
    ASSERT_NO_FATAL_FAILURE(BuildTuring(card, TuringStatus(0x013202, 0x10, 0x20, 0x30)));
    auto save = [](RGBController& d) { d.SaveMode(); };
    // Breathing is active after detection, and saving it repeats the packet that selecting it
    // sends.
    EXPECT_EQ(card.Traffic(save), std::vector<std::string>{"50 W i2c n=8 88 01 32 02 10 20 30 e2"});
    // The traffic of this selection is dropped, so the next check sees only what saving sends.
    // Saving Direct uses 88 and the code 02 32 02, where selecting it uses 08 and 00 20 10.
    card.SelectMode(ModeIndex(*card.device, "Direct"));
    EXPECT_EQ(card.Traffic(save), std::vector<std::string>{"50 W i2c n=8 88 02 32 02 10 20 30 e1"});
}

namespace
{
using ColorfulTuringDetectionTest = I2CFamilyDetectionTest<&DetectColorfulTuringGPUControllers>;
}

// Every kernel adapter of a card carries its ids and port 1; the card is built
// once, on the adapter where the chip answers, and nothing is written elsewhere.
TEST_F(ColorfulTuringDetectionTest, OneDeviceForACardWithSeveralAdapters)
{
    SimulatedSMBus& monitor_line = AddBus({.quick_command = false});
    SimulatedSMBus& lighting     = AddBus({.quick_command = false});
    SimulatedSMBus& other_port   = AddBus({.quick_command = false});
    for(SimulatedSMBus* bus : {&monitor_line, &lighting, &other_port})
    {
        SetGPUBusIds(*bus, TURING_CARD);
    }
    // Set after the loop so that SetGPUBusIds cannot overwrite it. This adapter keeps the card's
    // ids and differs in its port.
    other_port.port_id = 0;
    lighting.Add<ScriptedChip>(0x50).Reply({0x00}).Reply(TuringStatus(0x013202, 1, 2, 3));
    // This chip would answer a probe, so the empty log expected below shows that the port alone
    // keeps the detector away.
    other_port.Add<ScriptedChip>(0x50).Reply({0x00});

    RunPass();

    EXPECT_EQ(ControllerNames(), std::vector<std::string>{TURING_CARD.name});
    // The matching port gets this adapter probed, but no chip is there, so one failed byte read is
    // its whole traffic.
    EXPECT_EQ(monitor_line.Log(), std::vector<std::string>{"50 R byte !"});
    EXPECT_EQ(other_port.Log(), std::vector<std::string>{});
}
