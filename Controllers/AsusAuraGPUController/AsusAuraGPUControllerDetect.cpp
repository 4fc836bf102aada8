/*
 * Recognises ASUS cards by the identification of their lighting chip and registers that test for
 * the rows of the card table. Buses ruled out by the AMD filter are left before any register is
 * read.
 */
#include "AsusAuraGPUControllerDetect.h"

#include "AsusAuraGPUController.h"
#include "Controllers/Common/I2CHelpers.h"
#include "LogManager.h"
#include "RGBController_AuraGPU.h"
#include "i2c_smbus.h"
#include "i2c_smbus_filters.h"

DetectedControllers DetectAsusAuraGPUControllers(i2c_smbus_interface* bus, uint8_t address, const std::string& name)
{
    // On AMD cards the chip sits on the display engine's OEM lines only.
    if(IsAmdNonOemBus(bus))
    {
        return {};
    }
    int high = LowByte(bus->read_byte_data(address, AuraGPUController::REG_IDENTIFY_HIGH));
    int low  = LowByte(bus->read_byte_data(address, AuraGPUController::REG_IDENTIFY_LOW));
    LOG_DEBUG("[%s] Test GPU expect: 0x1589 received: 0x%02X%02X", "ASUS Aura GPU", high, low);
    // High byte 0x15 and low byte 0x89 combine to 0x1589. If both reads fail with -1, the result
    // is 0xFFFF, which does not match.
    if(((high << 8) | low) != AuraGPUController::IDENTIFICATION)
    {
        return {};
    }
    return {new RGBController_AuraGPU(new AuraGPUController(bus, address, name))};
}

namespace
{
// The return value exists only so that initialising a namespace-scope constant runs the
// registration at program start.
bool RegisterAsusAuraGPUDetectors()
{
    RegisterI2CCardRows({ASUS_AURA_GPU_ROWS, ASUS_AURA_GPU_ROW_COUNT}, PCI_SUBSYSTEM_VENDOR_ASUS,
                        DetectAsusAuraGPUControllers);
    return true;
}

[[maybe_unused]] const bool asus_aura_gpu_registered = RegisterAsusAuraGPUDetectors();
}
