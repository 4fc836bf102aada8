#include "EVGASMBusControllerDetect.h"

#include "EVGAACX30SMBusController.h"
#include "LogManager.h"
#include "RGBController_EVGAACX30SMBus.h"
#include "i2c_smbus.h"
#include "i2c_smbus_filters.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace
{
const char* const TAG    = "EVGA SMBus Detector";
const char* const VENDOR = "EVGA";

constexpr uint8_t ACX30_ADDRESS       = 0x28;
constexpr uint8_t REG_IDENTIFICATION  = 0x01;
// The chip answers with bit 0 of its identification register set.
constexpr int     IDENTIFICATION_BIT  = 0x01;

bool IsACX30(i2c_smbus_interface* bus)
{
    if(bus->write_quick(ACX30_ADDRESS, I2C_SMBUS_WRITE) < 0)
    {
        return false;
    }
    const int id = bus->read_byte_data(ACX30_ADDRESS, REG_IDENTIFICATION);
    return id > 0 && (id & IDENTIFICATION_BIT) != 0;
}
}

DetectedControllers DetectEVGASMBusControllers(std::vector<i2c_smbus_interface*>& buses)
{
    DetectedControllers found;
    for(std::size_t i = 0; i < buses.size(); i++)
    {
        i2c_smbus_interface* bus = buses[i];
        if(bus == nullptr || !IsMotherboardSMBus(bus))
        {
            continue;
        }
        const int bus_number = static_cast<int>(i);
        if(!IsMotherboardSMBusOf(bus, PCI_SUBSYSTEM_VENDOR_EVGA))
        {
            LOG_DEBUG("[%s] Bus %02d is not a motherboard or the subvendor does not match the one for %s, skipping detection",
                      TAG, bus_number, VENDOR);
            continue;
        }
        LOG_DEBUG("[%s] Bus %02d is a motherboard and the subvendor matches the one for %s, looking for a device at 0x%02X",
                  TAG, bus_number, VENDOR, ACX30_ADDRESS);
        if(!IsACX30(bus))
        {
            continue;
        }
        auto controller = std::make_unique<EVGAACX30SMBusController>(bus, ACX30_ADDRESS);
        found.push_back(new RGBController_EVGAACX30SMBus(controller.release()));
    }
    return found;
}

namespace
{
[[maybe_unused]] const I2CDeviceDetectorRegistrar evga_board_registrar("EVGA Motherboard SMBus Controllers",
                                                                       DetectEVGASMBusControllers, true);
}
