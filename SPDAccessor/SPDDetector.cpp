#include "SPDDetector.h"

#include "DDR4DirectAccessor.h"
#include "DDR5DirectAccessor.h"
#include "LogManager.h"
#include "i2c_smbus.h"

namespace
{
bool IsDDR4Family(int type)
{
    return type == SPD_DDR4_SDRAM || type == SPD_DDR4E_SDRAM || type == SPD_LPDDR4_SDRAM || type == SPD_LPDDR4X_SDRAM;
}

bool IsDDR5Family(int type)
{
    return type == SPD_DDR5_SDRAM || type == SPD_LPDDR5_SDRAM;
}
}

SPDDetector::SPDDetector(i2c_smbus_interface* bus, uint8_t address, int memory_type_hint)
    : bus(bus), address(address), memory_type(memory_type_hint)
{
    Probe();
}

bool SPDDetector::IsValid() const
{
    return valid;
}

int SPDDetector::GetMemoryType() const
{
    return SPDCapMemoryType(memory_type);
}

uint8_t SPDDetector::GetAddress() const
{
    return address;
}

i2c_smbus_interface* SPDDetector::GetBus() const
{
    return bus;
}

template <class Accessor>
void SPDDetector::ProbeWith(const char* message)
{
    LOG_DEBUG(message, bus->bus_id, address);
    Accessor accessor(bus, address);
    valid       = true;
    memory_type = accessor.GetMemoryType();
}

void SPDDetector::Probe()
{
    int hint = memory_type;
    if((hint == SPD_RESERVED || IsDDR4Family(hint)) && DDR4DirectAccessor::IsAvailable(bus, address))
    {
        ProbeWith<DDR4DirectAccessor>("[SPDDetector] Probing DRAM using DDR4 Direct Accessor on bus %d, address 0x%02x");
        return;
    }
    if((hint == SPD_RESERVED || IsDDR5Family(hint)) && DDR5DirectAccessor::IsAvailable(bus, address))
    {
        ProbeWith<DDR5DirectAccessor>("[SPDDetector] Probing DRAM using DDR5 Direct Accessor on bus %d, address 0x%02x");
        return;
    }
    if(hint != SPD_RESERVED)
    {
        LOG_DEBUG("[SPDDetector] Memory type could not be determined for bus %d, address 0x%02x", bus->bus_id, address);
        valid = false;
        return;
    }

    LOG_DEBUG("[SPDDetector] Probing DRAM older than DDR4 on bus %d, address 0x%02x", bus->bus_id, address);
    int type = bus->read_byte_data(address, 2);
    if(type >= 0)
    {
        memory_type = type;
        valid       = IsDDR4Family(type) || IsDDR5Family(type);
    }
}
