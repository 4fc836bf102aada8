/*
 * Checks EVGA motherboard lighting over SMBus against a simulated chip, from detection to the
 * exact register writes. Every test except the registration one fills the bus through Board before
 * it calls Detect. Traffic then runs one action on the detected device and turns what reached the
 * chip into a string to compare. Board also resets the bus ids, so a test that wants other ids
 * must set them after that call.
 */
#include "AdapterHelpers.h"
#include "FakeSysfs.h"
#include "I2CFamilyDetection.h"
#include "LogRecorder.h"
#include "ModeRows.h"
#include "SMBusTraffic.h"
#include "SimulatedSMBus.h"

#include "Controllers/EVGASMBusController/EVGASMBusControllerDetect.h"
#include "LogManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr uint8_t ACX30 = 0x28;

// The lock register read back after each step (reads show as whole lines).
const std::string UNLOCK = "(0e e5) (0e e9) [28 R byte_data 0e -> e9]";
const std::string LOCK   = "(0e e0) [28 R byte_data 0e -> e0]";

class EVGASMBusTest : public I2CFamilyDetectionTest<&DetectEVGASMBusControllers>
{
protected:
    void SetUp() override
    {
        I2CFamilyDetectionTest::SetUp();
        // The device takes its name from this entry: Z390 DARK becomes EVGA Z390 DARK.
        sysfs.SetDmi("board_name", "Z390 DARK");
    }

    // An EVGA board's Intel SMBus with the chip holding `regs` (register, value).
    RegisterFileChip& Board(std::vector<std::pair<uint8_t, uint8_t>> regs)
    {
        board.pci_vendor           = 0x8086;
        board.pci_device           = 0xA323;
        board.pci_subsystem_vendor = 0x3842;
        RegisterFileChip& chip     = board.Add<RegisterFileChip>(ACX30);
        // Registers that a test does not list then read 0. The identification register is set
        // next, and regs may still override it.
        std::memset(chip.regs, 0, sizeof(chip.regs));
        chip.regs[0x01] = 0x01;
        for(auto [reg, value] : regs)
        {
            chip.regs[reg] = value;
        }
        return chip;
    }

    std::unique_ptr<RGBController> Detect()
    {
        std::vector<i2c_smbus_interface*> buses = {&board};
        return TakeSingleAdapter(DetectEVGASMBusControllers(buses));
    }

    std::string Traffic(RGBController& device, const std::function<void(RGBController&)>& action)
    {
        return ByteDataWrites(BusTraffic(board, device, action), ACX30);
    }

    FakeSysfs      sysfs;
    LogRecorder    log;
    SimulatedSMBus board;
};
}

TEST_F(EVGASMBusTest, RegistersOneBusWideDetector)
{
    const I2CBusWideRegistration rows[] = {{"EVGA Motherboard SMBus Controllers"}};
    ASSERT_NO_FATAL_FAILURE(ExpectI2CBusWideRegistrations(bus_wide_records, rows));
}

TEST_F(EVGASMBusTest, ChipNeedsItsIdentificationBitOnAnEVGABus)
{
    struct Case
    {
        const char* what;
        int         subsystem_vendor;
        uint8_t     identification;
        bool        fail_read;
        bool        found;
    };
    // Bit 0 decides: 0x03 is odd and passes, 0x02 is even and fails. The row with the failed read
    // keeps the good value 0x01, so only the failure can cause the rejection.
    const Case CASES[] = {
        {"odd identification", 0x3842, 0x03, false, true},
        {"even identification", 0x3842, 0x02, false, false},
        {"failed identification read", 0x3842, 0x01, true, false},
        {"another maker's board", 0x1849, 0x01, false, false},
    };
    for(const Case& c : CASES)
    {
        SCOPED_TRACE(c.what);
        // Board adds a new chip at the same address on each pass, so the previous one has to go
        // first.
        board.Detach(ACX30);
        log.Clear();
        Board({{0x01, c.identification}});
        board.pci_subsystem_vendor = c.subsystem_vendor;
        if(c.fail_read)
        {
            board.FailNext(SimOp::ByteData, 1, -1, ACX30);
        }
        EXPECT_EQ(Detect() != nullptr, c.found);
        // Only the foreign bus logs a skip; the other rejections come after the bus itself was
        // accepted.
        EXPECT_EQ(log.Has(LL_DEBUG, "skipping detection"), c.subsystem_vendor != 0x3842);
    }
}

TEST_F(EVGASMBusTest, IdentityAndStartModeComeFromTheChip)
{
    struct Case
    {
        uint8_t     mode;
        const char* active;
    };
    // Register 0x0C holds the mode value, matched against the table below: 5 is Breathing and 2 is
    // Spectrum Cycle, while 3 has no row and falls back to Off.
    const Case CASES[] = {{5, "Breathing"}, {3, "Off"}, {2, "Spectrum Cycle"}};
    for(const Case& c : CASES)
    {
        SCOPED_TRACE(c.active);
        board.Detach(ACX30);
        Board({{0x05, 0x01}, {0x04, 0x02}, {0x03, 0x03}, {0x0C, c.mode}});
        std::unique_ptr<RGBController> device = Detect();
        ASSERT_NE(device, nullptr);
        // Register 0x05 is the high byte and 0x04 the low one, so 0x01 and 0x02 give 0x102; 0x03
        // supplies the ptype.
        EXPECT_EQ(device->version, "0x102, ptype 0x3");
        EXPECT_EQ(device->name, "EVGA Z390 DARK");
        EXPECT_EQ(device->description, "EVGA ACX 30 LED Device");
        EXPECT_EQ(device->location, "I2C: " + BusName(&board) + ", address 0x28");
        EXPECT_EQ(device->modes[device->active_mode].name, c.active);
        const ModeRow modes[] = {
            {"Off", 0, 0x200, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
            {"Static", 1, 0x220, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
            {"Spectrum Cycle", 2, 0x201, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 255, 4},
            {"Breathing", 5, 0x221, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 255, 4},
        };
        ExpectModeRows(device->modes, modes);
    }
}

TEST_F(EVGASMBusTest, EveryChangeSitsBetweenUnlockAndLock)
{
    Board({});
    std::unique_ptr<RGBController> device = Detect();
    ASSERT_NE(device, nullptr);

    // The colour set here stays on the device, and the loop below expects it again after each mode
    // change.
    EXPECT_EQ(Traffic(*device,
                      [](RGBController& d) {
                          d.SetAllColors(ToRGBColor(0x12, 0x34, 0x56));
                          d.UpdateLEDs();
                      }),
              UNLOCK + " (09 12) (0a 34) (0b 56) " + LOCK);

    struct Case
    {
        const char* mode;
        const char* writes;
    };
    const Case CASES[] = {
        {"Off", "(21 e7) (22 ce) (0c 00) (19 00)"},
        {"Breathing", "(21 e5) (22 e7) (0c 05) (19 04)"},
    };
    for(const Case& c : CASES)
    {
        SCOPED_TRACE(c.mode);
        const std::string sent =
            Traffic(*device, [&](RGBController& d) { d.SetActiveMode(ModeIndexOrFail(d, c.mode)); });
        // A mode change makes two separate unlocked sections, first the mode registers and then
        // the colour, even for Off.
        EXPECT_EQ(sent, UNLOCK + " " + c.writes + " " + LOCK + " " + UNLOCK + " (09 12) (0a 34) (0b 56) " + LOCK);
    }
}
