/*
 * Finds the memory lighting controller on each chipset SMBus and creates a device for every match.
 * The probe checks that the address answers, enables the identification registers and compares two
 * words; the registrar at the end hands the detection function to the framework during static
 * initialisation.
 */
#include "GigabyteRGBFusion2DRAMControllerDetect.h"

#include "LogManager.h"
#include "RGBController_RGBFusion2DRAM.h"
#include "RGBFusion2DRAMController.h"
#include "i2c_smbus.h"
#include "i2c_smbus_filters.h"

namespace
{
constexpr const char* LOG_NAME = "Gigabyte RGB Fusion 2 DRAM";

// Wakes the identification registers; what else it does is not known.
constexpr uint8_t REG_ENABLE   = 0xE1;
constexpr uint8_t ENABLE_VALUE = 0x01;

struct IdWord
{
    uint8_t reg;
    int     expected;
};
constexpr IdWord ID_WORDS[] = {{0xED, 0x3282}, {0xEB, 0x0800}};

bool TestForRGBFusion2DRAM(i2c_smbus_interface* bus, uint8_t address)
{
    // With no answer at the address, the probe ends before it writes any register.
    if(bus->write_quick(address, 0) < 0)
    {
        return false;
    }
    // Must come before the reads below. Its result is not checked, as the identification words
    // decide.
    bus->write_byte_data(address, REG_ENABLE, ENABLE_VALUE);
    for(const IdWord& id : ID_WORDS)
    {
        int value = bus->read_word_data(address, id.reg);
        LOG_TRACE("[%s] Read from 0x%02X: 0x%04X", LOG_NAME, id.reg, value);
        // A negative error result matches neither word, so a failed read also rejects the address.
        if(value != id.expected)
        {
            return false;
        }
    }
    return true;
}
}

DetectedControllers DetectGigabyteRGBFusion2DRAMControllers(std::vector<i2c_smbus_interface*>& buses)
{
    DetectedControllers found;
    for(i2c_smbus_interface* bus : buses)
    {
        // The order matters: the null test guards the other two, and the probe, which writes, runs
        // only on chipset buses.
        if(bus == nullptr || !IsChipsetSMBus(bus) || !TestForRGBFusion2DRAM(bus, RGBFusion2DRAMController::ADDRESS))
        {
            continue;
        }
        found.push_back(
            new RGBController_RGBFusion2DRAM(new RGBFusion2DRAMController(bus, RGBFusion2DRAMController::ADDRESS)));
    }
    return found;
}

namespace
{
[[maybe_unused]] const I2CDeviceDetectorRegistrar fusion2_dram_registrar("Gigabyte RGB Fusion 2 DRAM",
                                                                         DetectGigabyteRGBFusion2DRAMControllers,
                                                                         true);
}
