/*
 * Checks detection and control of EVGA Pascal cards whose lighting chip sits at address 0x49 of a
 * simulated bus. Detection runs either as a full pass over several buses or directly on one
 * I2CCard, and registers 0x09 to 0x0C supply the colour and mode the device starts with. Later
 * actions are compared as literal register writes, with a fresh card for each case.
 */
#include "I2CCardTraffic.h"
#include "I2CFamilyDetection.h"
#include "ModeRows.h"

#include "Controllers/EVGAGPUv1Controller/EVGAGPUv1ControllerDetect.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace
{
using Lines = std::vector<std::string>;

const I2CPCIRegistration FTW_ROWS[] = {
    {"EVGA GeForce GTX 1070 FTW DT Gaming", 0x10DE, 0x1B81, 0x3842, 0x6274, 0x49},
    {"EVGA GeForce GTX 1070 FTW", 0x10DE, 0x1B81, 0x3842, 0x6276, 0x49},
    {"EVGA GeForce GTX 1070 FTW HYBRID", 0x10DE, 0x1B81, 0x3842, 0x6278, 0x49},
    {"EVGA GeForce GTX 1070 Ti FTW2", 0x10DE, 0x1B82, 0x3842, 0x6775, 0x49},
    {"EVGA GeForce GTX 1080 FTW", 0x10DE, 0x1B80, 0x3842, 0x6286, 0x49},
};
const I2CPCIRegistration& CARD = FTW_ROWS[4];

using EVGAFTWDetectionTest = I2CFamilyDetectionTest<&DetectEVGAPascalGPUControllers>;
}

TEST_F(EVGAFTWDetectionTest, RegistersEveryCardInOrder)
{
    ASSERT_NO_FATAL_FAILURE(ExpectI2CPCIRegistrations(pci_records, FTW_ROWS));
}

// Every kernel adapter of a card carries its ids and port 1: the card is
// built once, where the chip acknowledges a receive byte, and nothing is
// written anywhere else.
TEST_F(EVGAFTWDetectionTest, TwoAdaptersOfOneCardGiveOneDevice)
{
    // None of the three offers a quick command, and the log expected below shows the probe as a
    // receive byte.
    SimulatedSMBus& monitor_line = AddBus({.quick_command = false});
    SimulatedSMBus& lighting     = AddBus({.quick_command = false});
    SimulatedSMBus& other_port   = AddBus({.quick_command = false});
    for(SimulatedSMBus* bus : {&monitor_line, &lighting, &other_port})
    {
        // With the same ids on all three, what remains to tell them apart is the port and whether
        // a chip answers.
        SetGPUBusIds(*bus, CARD);
    }
    // Set after the ids, so this value stands whatever the helper stored. A chip is planted here
    // as well, which leaves the port as the reason for the empty log.
    other_port.port_id = 0;
    ChipWith(lighting, 0x49, {{0x0C, 0x01}});
    ChipWith(other_port, 0x49, {{0x0C, 0x01}});

    RunPass();

    EXPECT_EQ(ControllerNames(), Lines{CARD.name});
    // One refused receive byte ends the probe of this bus, without a retry or a write.
    EXPECT_EQ(monitor_line.Log(), Lines{"49 R byte !"});
    EXPECT_EQ(other_port.Log(), Lines{});
}

TEST(EVGAFTWGPU, ModeAndColourAreReadBack)
{
    struct Case
    {
        const char* what;
        int         mode_byte;   // -1: the read fails
        const char* mode;
    } cases[] = {
        {"breathing", 0x05, "Breathing"}, {"direct", 0x01, "Direct"},       {"rainbow", 0x02, "Rainbow"},
        {"unknown byte", 0x03, "Off"},    {"failed read", -1, "Off"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        I2CCard card(CARD);
        // For the failing case -1 is masked to 0xFF, a mere filler, as the read of that register
        // is made to fail.
        ChipWith(card.bus, 0x49,
                 {{0x09, 0x11}, {0x0A, 0x22}, {0x0B, 0x33}, {0x0C, static_cast<uint8_t>(c.mode_byte & 0xFF)}});
        if(c.mode_byte < 0)
        {
            // The mode is the first byte-data read.
            card.bus.FailNext(SimOp::ByteData);
        }
        ASSERT_TRUE(card.Detect(DetectEVGAPascalGPUControllers, 0x49));
        EXPECT_EQ(card.device->modes[card.device->active_mode].name, c.mode);
        // The colour is expected in each case, so an unknown or failed mode must not cut the
        // start-up reads short.
        EXPECT_EQ(card.device->colors[0], ToRGBColor(0x11, 0x22, 0x33));
        char mode_read[32];
        // For -1 this prints ffffffff, which still fits the buffer but goes unused: the failing
        // case expects the line ending in "!".
        std::snprintf(mode_read, sizeof(mode_read), "49 R byte_data 0c -> %02x", c.mode_byte);
        // The whole log is compared, so a write during start-up, or another order of the reads,
        // fails the case.
        EXPECT_EQ(card.bus.Log(), (Lines{"49 R byte -> 00", c.mode_byte < 0 ? "49 R byte_data 0c !" : mode_read,
                                         "49 R byte_data 09 -> 11", "49 R byte_data 0a -> 22",
                                         "49 R byte_data 0b -> 33"}));
        EXPECT_EQ(card.device->GetVendor(), "EVGA");
        EXPECT_EQ(card.device->GetDescription(), "EVGA RGB v1 GPU Device");
        EXPECT_EQ(card.device->GetLocation(), "I2C: NVIDIA i2c bus, address 0x49");
        const ModeRow modes[] = {
            {"Off", 0, 0x100, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
            {"Direct", 1, 0x120, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
            {"Rainbow", 2, 0x100, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
            {"Breathing", 5, 0x120, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        };
        ExpectModeRows(card.device->modes, modes);
    }
}

TEST(EVGAFTWGPU, EachActionWritesItsRegisters)
{
    struct Case
    {
        const char*                         what;
        std::function<void(RGBController&)> action;
        const char*                         writes;
    } cases[] = {
        {"rainbow", [](RGBController& d) { d.SetActiveMode(ModeIndex(d, "Rainbow")); }, "(0c 02)"},
        {"breathing", [](RGBController& d) { d.SetActiveMode(ModeIndex(d, "Breathing")); }, "(0c 05)"},
        {"colour",
         [](RGBController& d) {
             d.SetAllColors(ToRGBColor(0xA0, 0xB0, 0xC0));
             d.UpdateLEDs();
         },
         "(09 a0) (0a b0) (0b c0)"},
        {"save", [](RGBController& d) { d.SaveMode(); }, "(23 e5)"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        I2CCard card(CARD);
        // The card starts in Direct, so the rainbow and breathing cases are real changes of mode.
        ChipWith(card.bus, 0x49, {{0x0C, 0x01}});
        ASSERT_TRUE(card.Detect(DetectEVGAPascalGPUControllers, 0x49));
        // The match is exact: a mode or colour change must not include the save write (23 e5).
        EXPECT_EQ(ByteDataWrites(card.Traffic(c.action), 0x49), c.writes);
    }
}

TEST(EVGAFTWGPU, NoDeviceOffPortOne)
{
    I2CCard card(CARD);
    // Port 2 complements the adapter test, which uses port 0, so values on both sides of 1 are
    // refused.
    card.bus.port_id = 2;
    ChipWith(card.bus, 0x49, {});
    EXPECT_FALSE(card.Detect(DetectEVGAPascalGPUControllers, 0x49));
    EXPECT_EQ(card.bus.Log(), Lines{});
}
