#include "SkydimoSerialControllerDetect.h"

#include "RGBController_SkydimoSerial.h"
#include "SkydimoSerialController.h"

#include "LogManager.h"

#include <memory>
#include <system_error>

namespace
{
// The USB serial bridge the devices sit behind.
constexpr uint16_t SKYDIMO_VID = 0x1A86;
constexpr uint16_t SKYDIMO_PID = 0x7523;
}

DetectedControllers DetectSkydimoSerialControllers(SerialDeviceInfo* info, const std::string&)
{
    if(!info)
    {
        return {};
    }
    auto controller = std::make_unique<SkydimoSerialController>(info->port_name);
    if(!controller->IsIdentified())
    {
        return {};
    }
    try
    {
        return {new RGBController_SkydimoSerial(controller.release())};
    }
    catch(const std::system_error& e)
    {
        LOG_ERROR("[SkydimoSerialController] Keep-alive thread could not start: %s", e.what());
        return {};
    }
}

namespace
{
[[maybe_unused]] const SerialDeviceDetectorRegistrar skydimo_registrar("Skydimo Serial", DetectSkydimoSerialControllers,
                                                                       SKYDIMO_VID, SKYDIMO_PID, true);
}
