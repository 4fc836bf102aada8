// Registers the i2c-dev buses at the start of every detection pass.
#include "i2c_smbus_linux.h"

#include "DetectionManager.h"
#include "LogManager.h"

bool DetectI2CBusesLinux()
{
    std::vector<std::unique_ptr<i2c_smbus_linux>> buses = OpenI2cBuses(ReadI2cDriverSettings());
    if(buses.empty())
    {
        LOG_INFO("[i2c-dev] No I2C/SMBus bus could be opened (is the i2c-dev module loaded, and the udev rule installed?)");
        return false;
    }
    for(std::unique_ptr<i2c_smbus_linux>& bus : buses)
    {
        LOG_INFO("[i2c-dev] Bus %d \"%s\" PCI %04X:%04X Subsystem: %04X:%04X", bus->bus_id, BusName(bus.get()).c_str(),
                 bus->pci_vendor & 0xFFFF, bus->pci_device & 0xFFFF, bus->pci_subsystem_vendor & 0xFFFF,
                 bus->pci_subsystem_device & 0xFFFF);
        DetectionManager::Get()->RegisterI2CBus(bus.release());
    }
    return true;
}

namespace
{
[[maybe_unused]] const bool registered = (DetectionManager::Get()->RegisterI2CBusDetector(DetectI2CBusesLinux), true);
}
