#include "CrucialControllerDetect.h"

#include "Clock.h"
#include "CrucialController.h"
#include "LogManager.h"
#include "RGBController_Crucial.h"
#include "i2c_smbus.h"
#include "i2c_smbus_filters.h"

#include <cstdio>
#include <iterator>
#include <string>

namespace
{
constexpr const char* LOG_TAG = "Crucial DRAM";

// Fresh modules all answer here until each is given an address of its own.
constexpr uint8_t STARTUP_ADDRESS = 0x27;

// Addresses the modules are moved to and probed at, in order.
constexpr uint8_t ADDRESSES[]   = {0x39, 0x3A, 0x3B, 0x3C, 0x20, 0x21, 0x22, 0x23};
constexpr size_t  ADDRESS_COUNT = std::size(ADDRESSES);

// The remap handles slots 0-3 only.
constexpr uint8_t MAX_REMAPS = 4;

// Paces the remaps and probes on the shared chipset bus.
constexpr long long PROBE_PAUSE_MS = 1;

// Registers 0xA0-0xAF (plain byte data) read 0x00-0x0F.
constexpr uint8_t SIGNATURE_FIRST = 0xA0;
constexpr uint8_t SIGNATURE_COUNT = 16;

void RemapModules(i2c_smbus_interface* bus)
{
    ENESMBusInterface_i2c_smbus transport(bus);
    size_t                      next = 0;
    for(uint8_t slot = 0; slot < MAX_REMAPS && bus->read_byte(STARTUP_ADDRESS) >= 0; slot++)
    {
        LOG_DEBUG("[%s] Remapping RAM module on 0x27", LOG_TAG);
        while(next < ADDRESS_COUNT && bus->read_byte(ADDRESSES[next]) >= 0)
        {
            next++;
        }
        if(next < ADDRESS_COUNT)
        {
            uint8_t address = ADDRESSES[next++];
            LOG_DEBUG("[%s] Remapping slot %d to address %02X", LOG_TAG, slot, address);
            // The remap reuses the effect colour registers: slot, then address.
            using Crucial = CrucialController;
            transport.WriteRegister(STARTUP_ADDRESS, Crucial::REG_EFFECT_GREEN, slot);
            transport.WriteRegister(STARTUP_ADDRESS, Crucial::REG_EFFECT_BLUE, static_cast<uint8_t>(address << 1));
            transport.WriteRegister(STARTUP_ADDRESS, Crucial::REG_ACTION, Crucial::ACTION_REMAP);
        }
        Clock::SleepMs(PROBE_PAUSE_MS);
    }
}

std::string AddressList()
{
    std::string text;
    for(uint8_t address : ADDRESSES)
    {
        char hex[8];
        std::snprintf(hex, sizeof(hex), "0x%02X", address);
        text += (text.empty() ? "" : "|") + std::string(hex);
    }
    return text;
}
}

bool TestForCrucialController(i2c_smbus_interface* bus, uint8_t address)
{
    if(bus->read_byte(address) < 0)
    {
        return false;
    }
    LOG_DEBUG("[%s] Detected an I2C device at address %02X", LOG_TAG, address);

    bool signature = true;
    for(uint8_t i = 0; i < SIGNATURE_COUNT; i++)
    {
        uint8_t reg   = static_cast<uint8_t>(SIGNATURE_FIRST + i);
        int     value = bus->read_byte_data(address, reg);
        if(value != i)
        {
            LOG_VERBOSE("[%s] Detection failed testing register %02X.  Expected %02X, got %02X.", LOG_TAG, reg, i,
                        static_cast<unsigned>(value));
            signature = false;
        }
    }
    if(!signature)
    {
        return false;
    }

    LOG_DEBUG("[%s] Checking for Micron string", LOG_TAG);
    ENESMBusInterface_i2c_smbus transport(bus);
    if(HasMicronText(transport, address, CrucialController::REG_MAKER_1)
       || HasMicronText(transport, address, CrucialController::REG_MAKER_2))
    {
        LOG_DEBUG("[%s] Device %02X is a Micron device, continuing", LOG_TAG, address);
        return true;
    }
    LOG_DEBUG("[%s] Device %02X is not a Micron device, skipping", LOG_TAG, address);
    return false;
}

DetectedControllers DetectCrucialControllers(std::vector<i2c_smbus_interface*>& buses)
{
    DetectedControllers found;
    for(i2c_smbus_interface* bus : buses)
    {
        if(bus == nullptr || !IsChipsetSMBus(bus))
        {
            continue;
        }
        RemapModules(bus);
        LOG_DEBUG("[%s] In bus: %02X:%02X looking for devices at [%s]", LOG_TAG, static_cast<unsigned>(bus->pci_vendor),
                  static_cast<unsigned>(bus->pci_device), AddressList().c_str());
        for(uint8_t address : ADDRESSES)
        {
            LOG_DEBUG("[%s] Testing address %02X to see if there is a device there", LOG_TAG, address);
            if(TestForCrucialController(bus, address))
            {
                found.push_back(new RGBController_Crucial(new CrucialController(bus, address)));
            }
            Clock::SleepMs(PROBE_PAUSE_MS);
        }
    }
    return found;
}

namespace
{
[[maybe_unused]] const I2CDeviceDetectorRegistrar crucial_registrar("Crucial Ballistix", DetectCrucialControllers,
                                                                     true);
}
