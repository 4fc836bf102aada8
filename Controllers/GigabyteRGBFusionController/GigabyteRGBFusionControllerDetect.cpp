#include "GigabyteRGBFusionControllerDetect.h"

#include "Controllers/Common/MotherboardSMBusScan.h"
#include "RGBController_RGBFusion.h"
#include "RGBFusionController.h"
#include "i2c_smbus.h"
#include "i2c_smbus_filters.h"

namespace
{
// The messages carry another tag than the registration name.
const char* const TAG    = "Gigabyte RGB Fusion SMBus";
const char* const VENDOR = "Gigabyte Technology Co., Ltd.";

bool TestForRGBFusionController(i2c_smbus_interface* bus, uint8_t address)
{
    return bus->write_quick(address, 0) >= 0
        && bus->read_byte_data(address, RGBFusionController::REG_ID) == RGBFusionController::ID_VALUE;
}
}

DetectedControllers DetectGigabyteRGBFusionControllers(std::vector<i2c_smbus_interface*>& buses)
{
    const MotherboardSMBusScan scan = {TAG, VENDOR, PCI_SUBSYSTEM_VENDOR_GIGABYTE, RGBFusionController::ADDRESS};
    return ScanMotherboardSMBuses(buses, scan, [](i2c_smbus_interface* bus, int) -> RGBController* {
        if(!TestForRGBFusionController(bus, RGBFusionController::ADDRESS))
        {
            return nullptr;
        }
        return new RGBController_RGBFusion(new RGBFusionController(bus, RGBFusionController::ADDRESS));
    });
}

namespace
{
[[maybe_unused]] const I2CDeviceDetectorRegistrar fusion_smbus_registrar("Gigabyte RGB Fusion",
                                                                         DetectGigabyteRGBFusionControllers, true);
}
