/*
 * Tests detection and zone writes for a graphics card's lighting chip on a simulated SMBus, where
 * registers are plain memory and a fake clock measures the pauses. Each test places a chip with
 * chosen PCI IDs on the bus, runs detection, and then compares either the resulting device or the
 * bus log with expected text. Write tests restart the timed log just before the update, so the
 * times in the expected lines count from zero.
 */
#include "AdapterHelpers.h"
#include "DeviceIdle.h"
#include "FakeClock.h"
#include "HexBytes.h"
#include "I2CFamilyDetection.h"
#include "LogRecorder.h"
#include "ModeRows.h"
#include "SimulatedSMBus.h"
#include "TimedBusLog.h"

#include "Controllers/ZotacBlackwellGPUController/RGBController_ZotacBlackwellGPU.h"
#include "Controllers/ZotacBlackwellGPUController/ZotacBlackwellGPUControllerDetect.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
const char*   CARD    = "ZOTAC GAMING GeForce RTX 5080 AMP Extreme INFINITY";
constexpr int ADDRESS = 0x4B;

class ZotacBlackwellGPUTest : public ::testing::Test
{
protected:
    // A card with these ids whose firmware registers hold `firmware`.
    RegisterFileChip& Card(uint16_t device, uint16_t subsystem_device, const std::vector<uint8_t>& firmware = {})
    {
        SetGPUBusIds(bus, {CARD, 0x10DE, device, 0x19DA, subsystem_device, ADDRESS});
        RegisterFileChip& chip = bus.Add<RegisterFileChip>(ADDRESS);
        // Copies at most 16 bytes, because registers 0xF0 to 0xFF are the last sixteen that an
        // 8-bit register number can reach. An empty list leaves the chip as it was created.
        std::copy_n(firmware.begin(), std::min<size_t>(firmware.size(), 16), &chip.regs[0xF0]);
        return chip;
    }

    // The ASSERT only leaves this method, so callers wrap it in ASSERT_NO_FATAL_FAILURE; otherwise
    // they would go on with a null dev.
    void Make()
    {
        DetectedControllers found = DetectZotacBlackwellGPUControllers(&bus, ADDRESS, CARD);
        ASSERT_EQ(found.size(), 1u);
        // The pointer from the detection list passes into dev, which deletes it from here on.
        dev.reset(static_cast<RGBController_ZotacBlackwellGPU*>(found[0]));
    }

    std::vector<std::string> ZoneNames()
    {
        std::vector<std::string> out;
        for(size_t i = 0; i < dev->zones.size(); i++)
        {
            // Pairs zone i with LED i, which relies on each zone having exactly one LED.
            out.push_back(dev->zones[i].name + " / " + dev->leds[i].name);
        }
        return out;
    }

    FakeClock                                        clock;
    // The adapter offers no quick command, so the chip has to be found by a register read.
    SimulatedSMBus                                   bus{{.quick_command = false}};
    std::unique_ptr<RGBController_ZotacBlackwellGPU> dev;
    // Uses bus and clock, so it has to be declared after them; members are built in this order and
    // destroyed in reverse.
    TimedBusLog                                      timed{bus, clock};
};

// Registers 0x20-0x2F with these values, 3 ms apart from `t`, then the apply.
std::vector<std::string> ZoneWrites(const std::string& hex, long long t)
{
    // Expects 16 values: the apply is placed at t + 48, which is 16 writes of 3 ms. For t = 0 the
    // writes run from @0 to @45 and the apply follows at @48.
    std::vector<uint8_t>     values = Bytes(hex);
    std::vector<std::string> out;
    char                     line[64];
    for(size_t i = 0; i < values.size(); i++)
    {
        std::snprintf(line, sizeof(line), "4b W byte_data %02x %02x @%lld", 0x20 + static_cast<int>(i), values[i],
                      t + 3 * static_cast<long long>(i));
        out.push_back(line);
    }
    std::snprintf(line, sizeof(line), "4b W byte_data 17 01 @%lld", t + 48);
    out.push_back(line);
    return out;
}
}

TEST_F(ZotacBlackwellGPUTest, ZonesFollowThePCIIds)
{
    struct Case
    {
        uint16_t                 device, subsystem_device;
        std::vector<std::string> zones;
        const char*              error;    // null: none
    } cases[] = {
        {0x2C02, 0x1762, {"Logo / Logo LED", "Side Bar / Side Bar LED", "Infinity Mirror / Infinity Mirror LED"}, nullptr},
        {0x2B85, 0x1761, {"ZOTAC Gaming / ZOTAC Gaming LED", "Logo / Logo LED"}, nullptr},
        {0x2B87, 0x2761, {"ZOTAC Gaming / ZOTAC Gaming LED", "Logo / Logo LED"}, nullptr},
        {0x2C02, 0x0000, {"Zone 0 / Zone 0 LED", "Zone 1 / Zone 1 LED", "Zone 2 / Zone 2 LED"},
         "Unrecognized PCI device/subdevice: 2C02/0000. Falling back to three generic zones."},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.zones[0]);
        LogRecorder log;
        Card(c.device, c.subsystem_device);
        ASSERT_NO_FATAL_FAILURE(Make());
        EXPECT_EQ(ZoneNames(), c.zones);
        // A known pair of IDs must log no error, and the fallback to generic zones exactly one.
        EXPECT_EQ(log.Count(LL_ERROR), c.error ? 1u : 0u);
        if(c.error)
        {
            EXPECT_TRUE(log.Has(LL_ERROR, std::string("[") + CARD + "] " + c.error));
        }
        const ModeRow modes[] = {
            {"Static", 1, 0x230, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
            {"Breathe", 2, 0x231, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 100, 20},
            {"Fade", 3, 0x201, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 100, 20},
            {"Wink", 4, 0x231, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 100, 20},
            {"Glide", 8, 0x233, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 100, 20},
            {"Prism", 9, 0x203, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 100, 20},
            {"Bokeh", 10, 0x231, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 100, 20},
            {"Beacon", 11, 0x231, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 100, 20},
            {"Tandem", 24, 0x231, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 100, 20},
            {"Tidal", 25, 0x233, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 100, 20},
            {"Astra", 32, 0x231, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 100, 20},
            {"Cosmic", 33, 0x231, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 100, 20},
            {"Volta", 34, 0x231, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 100, 20},
        };
        ASSERT_NO_FATAL_FAILURE(ExpectModeRows(dev->modes, modes));
        std::vector<BrightnessRow> brightness;
        for(const ModeRow& r : modes)
        {
            // The expected range follows the flag in the row, so Fade and Prism, which lack it,
            // expect zeros and the others 0 to 100.
            brightness.push_back((r.flags & MODE_FLAG_HAS_BRIGHTNESS) ? BrightnessRow{0, 100, 100}
                                                                       : BrightnessRow{0, 0, 0});
        }
        ExpectModeBrightness(dev->modes, brightness);
        EXPECT_EQ(dev->active_mode, 0);
        // The device goes before its chip, and the chip is detached so that the next case can
        // place a new one at the same address.
        dev.reset();
        bus.Detach(ADDRESS);
    }
}

TEST_F(ZotacBlackwellGPUTest, FirmwareText)
{
    // The text stops at the first zero byte, so the 41 behind it is ignored, and then blanks and
    // 0xFF are cut from its end. A control byte inside the text, or nothing left after the cut,
    // gives "Unknown".
    struct Case
    {
        const char* what;
        std::string reply;    // registers 0xF0 on; empty: the read fails
        const char* version;
    } cases[] = {
        {"trailing blanks and 0xFF", "31 2e 32 2e 33 20 20 ff ff 20 00 41", "1.2.3"},
        {"control byte", "31 2e 01 33 00", "Unknown"},
        {"nothing left", "20 ff ff 20 00", "Unknown"},
        {"failed read", "", "Unknown"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        LogRecorder log;
        Card(0x2C02, 0x1762, Bytes(c.reply));
        if(c.reply.empty())
        {
            // Set before detection, because the block read happens while the device is being
            // built. The probe is a byte read and still succeeds, so the device is created without
            // a version.
            bus.FailNext(SimOp::I2CBlockData);
        }
        bus.ClearLog();
        ASSERT_NO_FATAL_FAILURE(Make());
        std::vector<std::string> lines = bus.Log();
        ASSERT_EQ(lines.size(), 2u);
        // The register holds 0 and the card is still found: what counts is that the read succeeds,
        // not its value.
        EXPECT_EQ(lines[0], "4b R byte_data 10 -> 00");
        // Only the start of the line is compared, since the bytes read follow it and differ from
        // case to case.
        EXPECT_EQ(lines[1].rfind("4b R i2c_block f0 n=32", 0), 0u) << lines[1];
        EXPECT_EQ(dev->GetVersion(), c.version);
        EXPECT_EQ(dev->GetDescription(), std::string("ZOTAC RTX 50 series RGB GPU Device (") + c.version + ")");
        EXPECT_TRUE(log.Has(LL_INFO, std::string("[") + CARD + "] Firmware version: " + c.version));
        EXPECT_EQ(dev->GetLocation(), "I2C: NVIDIA i2c bus, address 0x4B");
        dev.reset();
        bus.Detach(ADDRESS);
    }
}

TEST_F(ZotacBlackwellGPUTest, NoAnswerOnTheProbeRegisterGivesNothing)
{
    EXPECT_TRUE(DetectZotacBlackwellGPUControllers(&bus, ADDRESS, CARD).empty());
    // The "!" marks the failed read. After it there is no further access to the address.
    EXPECT_EQ(bus.Log(), (std::vector<std::string>{"4b R byte_data 10 !"}));
}

// Each zone: 16 register writes 3 ms apart, then the apply and 10 ms.
TEST_F(ZotacBlackwellGPUTest, EveryZoneIsWrittenThenApplied)
{
    Card(0x2C02, 0x1762);
    ASSERT_NO_FATAL_FAILURE(Make());
    dev->colors = {ToRGBColor(0x11, 0x12, 0x13), ToRGBColor(0x21, 0x22, 0x23), ToRGBColor(0x31, 0x32, 0x33)};
    dev->active_mode = 1;    // "Breathe": speed 20, brightness 100
    long long start_ms = clock.ElapsedMs();
    timed.Restart();
    dev->UpdateMode();
    ASSERT_TRUE(WaitForDeviceIdle(*dev));

    std::vector<std::string> expected;
    // The second byte is the zone, the third the mode value (Breathe is 2) and the next three the
    // colour. 64 is brightness 100 and 14 is speed 20, both in hex.
    const char* zones[] = {"00 00 02 11 12 13 00 00 00 64 14 00 00 00 00 00",
                           "00 01 02 21 22 23 00 00 00 64 14 00 00 00 00 00",
                           "00 02 02 31 32 33 00 00 00 64 14 00 00 00 00 00"};
    for(int z = 0; z < 3; z++)
    {
        // A zone takes 16 writes of 3 ms plus 10 ms after the apply, 58 ms in all, so the zones
        // start at 0, 58 and 116.
        std::vector<std::string> one = ZoneWrites(zones[z], 58 * z);
        expected.insert(expected.end(), one.begin(), one.end());
    }
    EXPECT_EQ(timed.Lines(), expected);
    // 174 ms in total, so the 10 ms pause follows the last zone's apply as well.
    EXPECT_EQ(clock.ElapsedMs() - start_ms, 3 * 58);
}

TEST_F(ZotacBlackwellGPUTest, OneLEDSendsItsZoneOnly)
{
    Card(0x2C02, 0x1762);
    ASSERT_NO_FATAL_FAILURE(Make());
    // The twelfth byte is the direction, 01 for right. Static has no speed, so its eleventh byte
    // is 00; Prism sends black and brightness 0 although LED 0 has a colour set.
    struct Case
    {
        const char* mode;
        uint32_t    direction;
        uint32_t    led;
        const char* block;
    } cases[] = {
        {"Glide", MODE_DIRECTION_RIGHT, 1, "00 01 08 21 22 23 00 00 00 64 14 01 00 00 00 00"},
        {"Static", MODE_DIRECTION_LEFT, 2, "00 02 01 31 32 33 00 00 00 64 00 00 00 00 00 00"},
        // No colour of its own and no brightness.
        {"Prism", MODE_DIRECTION_LEFT, 0, "00 00 09 00 00 00 00 00 00 00 14 00 00 00 00 00"},
    };
    dev->colors = {ToRGBColor(0x11, 0x12, 0x13), ToRGBColor(0x21, 0x22, 0x23), ToRGBColor(0x31, 0x32, 0x33)};
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        dev->active_mode = ModeIndexOrFail(*dev, c.mode);
        dev->modes[dev->active_mode].direction = c.direction;
        // Restarting for each case sets the time back to zero, which is why ZoneWrites() is called
        // with 0.
        timed.Restart();
        dev->UpdateSingleLED(c.led);
        EXPECT_EQ(timed.Lines(), ZoneWrites(c.block, 0));
    }
    // An index past the zones sends nothing.
    timed.Restart();
    // The card has three zones, so 2 is the last valid index and 3 is the first one past it.
    dev->UpdateSingleLED(3);
    EXPECT_TRUE(bus.Log().empty());
}
