#include "GigabyteRGBFusionControllerDetect.h"

#include "Controllers/Common/MotherboardSMBus.h"
#include "RGBController_RGBFusion.h"
#include "RGBFusionController.h"

namespace
{
// The messages carry another tag than the registration name.
constexpr MotherboardSMBusMaker GIGABYTE = {"Gigabyte RGB Fusion SMBus", "Gigabyte Technology Co., Ltd.",
                                            PCI_SUBSYSTEM_VENDOR_GIGABYTE};

bool TestForRGBFusionController(i2c_smbus_interface* bus, uint8_t address)
{
    return bus->write_quick(address, 0) >= 0
        && bus->read_byte_data(address, RGBFusionController::REG_ID) == RGBFusionController::ID_VALUE;
}
}

DetectedControllers DetectGigabyteRGBFusionControllers(std::vector<i2c_smbus_interface*>& buses)
{
    DetectedControllers found;
    for(size_t i = 0; i < buses.size(); i++)
    {
        i2c_smbus_interface* bus = buses[i];
        if(!IsMakersMotherboardSMBus(bus, i, GIGABYTE))
        {
            continue;
        }
        LogMotherboardProbe(i, GIGABYTE, RGBFusionController::ADDRESS);
        if(!TestForRGBFusionController(bus, RGBFusionController::ADDRESS))
        {
            continue;
        }
        found.push_back(new RGBController_RGBFusion(new RGBFusionController(bus, RGBFusionController::ADDRESS)));
    }
    return found;
}

namespace
{
[[maybe_unused]] const I2CDeviceDetectorRegistrar fusion_smbus_registrar("Gigabyte RGB Fusion",
                                                                         DetectGigabyteRGBFusionControllers, true);
}
