#include "TForceXtreemControllerDetect.h"

#include "Controllers/ENESMBusController/ENESMBusInterface_i2c_smbus.h"
#include "LogManager.h"
#include "RGBController_TForceXtreem.h"
#include "SPDWrapper.h"
#include "TForceXtreemController.h"
#include "i2c_smbus.h"

#include <iterator>

namespace
{
constexpr const char* LOG_NAME = "TForce Xtreem Controller";

// Every module answers here after power-up until it is given an address.
constexpr uint8_t STARTUP_ADDRESS = 0x77;

// Addresses the modules are moved to and probed at, in order; not 0x77.
constexpr uint8_t ADDRESSES[] = {0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x76, 0x78, 0x39, 0x3A, 0x3B, 0x3C, 0x3D};
constexpr int     ADDRESS_COUNT = static_cast<int>(std::size(ADDRESSES));

// Signature: registers 0x90-0xA0 (byte data, no register select) read 0x10-0x20.
constexpr uint8_t SIGNATURE_FIRST  = 0x90;
constexpr uint8_t SIGNATURE_LAST   = 0xA0;
constexpr uint8_t SIGNATURE_OFFSET = 0x80;

constexpr uint16_t JEDEC_ID_TEAMGROUP = 0x046E;

// Moves the module of slot `slot` to the first free address from list[slot] on.
void RemapSlot(i2c_smbus_interface* bus, int slot)
{
    for(int k = slot; k < ADDRESS_COUNT; k++)
    {
        LOG_DEBUG("[%s] Testing address %02X to see if there is a device there", LOG_NAME, ADDRESSES[k]);
        if(bus->write_quick(ADDRESSES[k], 0) >= 0)
        {
            continue;
        }
        LOG_DEBUG("[%s] Remapping slot %d to address %02X", LOG_NAME, slot, ADDRESSES[k]);
        TForceXtreemController startup(bus, STARTUP_ADDRESS);
        startup.TForceRegisterWrite(TForceXtreemController::REG_SLOT, static_cast<uint8_t>(slot));
        startup.TForceRegisterWrite(TForceXtreemController::REG_SLOT_ADDRESS, static_cast<uint8_t>(ADDRESSES[k] << 1));
        return;
    }
}
}

bool TestForTForceXtreemController(i2c_smbus_interface* bus, uint8_t address)
{
    return ProbeENESignature(bus, address, SIGNATURE_FIRST, SIGNATURE_LAST, SIGNATURE_OFFSET, LOG_NAME);
}

DetectedControllers DetectTForceXtreemControllers(i2c_smbus_interface* bus, std::vector<SPDWrapper*>& slots,
                                                  const std::string&)
{
    DetectedControllers found;
    if(bus == nullptr)
    {
        return found;
    }
    LOG_DEBUG("[%s] Remapping ENE SMBus RAM modules on 0x77", LOG_NAME);
    for(SPDWrapper* slot : slots)
    {
        if(!TestForTForceXtreemController(bus, STARTUP_ADDRESS))
        {
            LOG_DEBUG("[%s] No device detected at 0x77, aborting remap", LOG_NAME);
            break;
        }
        int index = slot ? slot->GetIndex() : -1;
        if(index >= 0 && index < ADDRESS_COUNT)
        {
            RemapSlot(bus, index);
        }
    }
    for(uint8_t address : ADDRESSES)
    {
        if(TestForTForceXtreemController(bus, address))
        {
            found.push_back(new RGBController_TForceXtreem(new TForceXtreemController(bus, address)));
        }
    }
    return found;
}

namespace
{
[[maybe_unused]] const I2CDIMMDeviceDetectorRegistrar tforce_registrar("T-Force Xtreem DDR4 DRAM",
                                                                       DetectTForceXtreemControllers,
                                                                       JEDEC_ID_TEAMGROUP, SPD_DDR4_SDRAM, true);
}
