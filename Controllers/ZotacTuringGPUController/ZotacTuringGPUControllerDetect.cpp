#include "ZotacTuringGPUControllerDetect.h"

#include "RGBController_ZotacTuringGPU.h"
#include "ZotacTuringGPUController.h"

DetectedControllers DetectZotacTuringGPUControllers(i2c_smbus_interface* bus, uint8_t address, const std::string& name)
{
    if(!ZotacTuringGPUController::Probe(bus, address))
    {
        return {};
    }
    return {new RGBController_ZotacTuringGPU(new ZotacTuringGPUController(bus, address, name))};
}
