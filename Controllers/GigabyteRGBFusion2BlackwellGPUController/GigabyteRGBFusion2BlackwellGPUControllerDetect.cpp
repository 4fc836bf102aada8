#include "GigabyteRGBFusion2BlackwellGPUControllerDetect.h"

#include "Controllers/Common/I2CHelpers.h"
#include "LogManager.h"
#include "RGBController_RGBFusion2BlackwellGPU.h"
#include "RGBFusion2BlackwellGPUController.h"
#include "i2c_smbus.h"
#include "i2c_smbus_filters.h"


namespace
{
constexpr const char* PROBE_LOG_NAME = "Gigabyte RGB Fusion2 Blackwell GPU";
}

bool TestForGigabyteRGBFusion2BlackwellGPUController(i2c_smbus_interface* bus, uint8_t address)
{
    if(IsAmdNonOemBus(bus))
    {
        return false;
    }
    // Whether the probe went out shows in the answer.
    WriteRawI2C(bus, address, RGBFusion2BlackwellCommandPacket(RGBFUSION2_BLACKWELL_CMD_PROBE));
    uint8_t answer[RGBFUSION2_BLACKWELL_PROBE_ANSWER_BYTES];
    if(ReadRawI2C(bus, address, answer) >= 0 && IsRGBFusion2BlackwellProbeAnswer(answer))
    {
        return true;
    }
    LOG_DEBUG("[%s] at address 0x%02X invalid. Expected 0x01 0x01/0x02 0x01 [0x*] but received:%s", PROBE_LOG_NAME,
              address, HexByteList(answer).c_str());
    return false;
}

DetectedControllers DetectGigabyteRGBFusion2BlackwellGPUControllers(i2c_smbus_interface* bus, uint8_t address,
                                                                    const std::string& name, uint8_t layout)
{
    if(!TestForGigabyteRGBFusion2BlackwellGPUController(bus, address))
    {
        return {};
    }
    auto* controller = new RGBFusion2BlackwellGPUController(bus, address, name, layout);
    return {new RGBController_RGBFusion2BlackwellGPU(controller, layout)};
}

DetectedControllers DetectGigabyteRGBFusion2BlackwellGPUControllersLayout0(i2c_smbus_interface* bus, uint8_t address,
                                                                           const std::string& name)
{
    return DetectGigabyteRGBFusion2BlackwellGPUControllers(bus, address, name, 0);
}

DetectedControllers DetectGigabyteRGBFusion2BlackwellGPUControllersLayout1(i2c_smbus_interface* bus, uint8_t address,
                                                                           const std::string& name)
{
    return DetectGigabyteRGBFusion2BlackwellGPUControllers(bus, address, name, 1);
}

DetectedControllers DetectGigabyteRGBFusion2BlackwellGPUControllersLayout2(i2c_smbus_interface* bus, uint8_t address,
                                                                           const std::string& name)
{
    return DetectGigabyteRGBFusion2BlackwellGPUControllers(bus, address, name, 2);
}

DetectedControllers DetectGigabyteRGBFusion2BlackwellGPUControllersLayout3(i2c_smbus_interface* bus, uint8_t address,
                                                                           const std::string& name)
{
    return DetectGigabyteRGBFusion2BlackwellGPUControllers(bus, address, name, 3);
}

DetectedControllers DetectGigabyteRGBFusion2BlackwellGPUControllersLayout4(i2c_smbus_interface* bus, uint8_t address,
                                                                           const std::string& name)
{
    return DetectGigabyteRGBFusion2BlackwellGPUControllers(bus, address, name, 4);
}

DetectedControllers DetectGigabyteRGBFusion2BlackwellGPUControllersLayout5(i2c_smbus_interface* bus, uint8_t address,
                                                                           const std::string& name)
{
    return DetectGigabyteRGBFusion2BlackwellGPUControllers(bus, address, name, 5);
}

namespace
{
bool RegisterGigabyteRGBFusion2BlackwellGPUDetectors()
{
    RegisterI2CCardRows({RGB_FUSION2_BLACKWELL_GPU_ROWS, RGB_FUSION2_BLACKWELL_GPU_ROW_COUNT},
                        PCI_SUBSYSTEM_VENDOR_GIGABYTE);
    return true;
}

[[maybe_unused]] const bool blackwell_registered = RegisterGigabyteRGBFusion2BlackwellGPUDetectors();
}
