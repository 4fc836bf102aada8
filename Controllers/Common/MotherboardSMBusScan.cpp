/*
 * Collects the adapters that a detector's probe builds on one maker's motherboard buses. A bus
 * reaches the probe only after the motherboard test, the vendor test and the optional pass_over
 * check, in that order.
 */
#include "MotherboardSMBusScan.h"

#include "LogManager.h"
#include "i2c_smbus_filters.h"

#include <cstddef>

DetectedControllers ScanMotherboardSMBuses(std::vector<i2c_smbus_interface*>& buses, const MotherboardSMBusScan& scan,
                                           const std::function<RGBController*(i2c_smbus_interface*, int)>& probe)
{
    DetectedControllers found;
    for(std::size_t i = 0; i < buses.size(); i++)
    {
        i2c_smbus_interface* bus = buses[i];
        // Other buses are passed over without a word.
        if(bus == nullptr || !IsMotherboardSMBus(bus))
        {
            continue;
        }
        // The position counts skipped buses too: with a null entry at 0, the next bus is still
        // logged and probed as 01.
        const int bus_number = static_cast<int>(i);
        if(!IsMotherboardSMBusOf(bus, scan.subsystem_vendor))
        {
            LOG_DEBUG("[%s] Bus %02d is not a motherboard or the subvendor does not match the one for %s, skipping detection",
                      scan.tag, bus_number, scan.vendor);
            continue;
        }
        if(scan.pass_over != nullptr && scan.pass_over(bus))
        {
            continue;
        }
        LOG_DEBUG("[%s] Bus %02d is a motherboard and the subvendor matches the one for %s, looking for a device at 0x%02X",
                  scan.tag, bus_number, scan.vendor, scan.address);
        // A null result just leaves the bus out; the walk goes on, so several buses can each add a
        // device.
        if(RGBController* device = probe(bus, bus_number))
        {
            found.push_back(device);
        }
    }
    return found;
}
