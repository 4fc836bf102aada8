/*
 * Looks for the EVGA lighting chip on mainboard SMBuses and builds a device where it identifies
 * itself. The shared scan receives the buses and the board criteria, and calls back into the
 * lambda here, which makes the final check on the chip.
 */
#include "EVGASMBusControllerDetect.h"

#include "Controllers/Common/MotherboardSMBusScan.h"
#include "EVGAACX30SMBusController.h"
#include "RGBController_EVGAACX30SMBus.h"
#include "i2c_smbus.h"
#include "i2c_smbus_filters.h"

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
    // A quick write carries no data, so an absent chip is ruled out before any register is read.
    if(bus->write_quick(ACX30_ADDRESS, I2C_SMBUS_WRITE) < 0)
    {
        return false;
    }
    const int id = bus->read_byte_data(ACX30_ADDRESS, REG_IDENTIFICATION);
    // The sign test is needed because a failed read of -1 has bit 0 set too. An id of 0x03 passes,
    // 0x02 does not.
    return id > 0 && (id & IDENTIFICATION_BIT) != 0;
}
}

DetectedControllers DetectEVGASMBusControllers(std::vector<i2c_smbus_interface*>& buses)
{
    const MotherboardSMBusScan scan = {TAG, VENDOR, PCI_SUBSYSTEM_VENDOR_EVGA, ACX30_ADDRESS};
    return ScanMotherboardSMBuses(buses, scan, [](i2c_smbus_interface* bus, int) -> RGBController* {
        if(!IsACX30(bus))
        {
            return nullptr;
        }
        auto controller = std::make_unique<EVGAACX30SMBusController>(bus, ACX30_ADDRESS);
        // release() gives up the chip object, leaving the adapter with the only pointer to it.
        return new RGBController_EVGAACX30SMBus(controller.release());
    });
}

namespace
{
[[maybe_unused]] const I2CDeviceDetectorRegistrar evga_board_registrar("EVGA Motherboard SMBus Controllers",
                                                                       DetectEVGASMBusControllers, true);
}
