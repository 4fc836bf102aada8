#include "HYTENexusControllerDetect.h"

#include "HYTENexusController.h"
#include "RGBController_HYTENexus.h"
#include "serial/serial_port.h"

#include <memory>

namespace
{
constexpr uint16_t HYTE_VID = 0x3402;
}

DetectedControllers DetectHYTENexusControllers(SerialDeviceInfo* info, const std::string& name)
{
    if(!info)
    {
        return {};
    }
    auto controller = std::make_unique<HYTENexusController>(info->port_name, info->pid, name);
    return {new RGBController_HYTENexus(controller.release())};
}

namespace
{
[[maybe_unused]] const SerialDeviceDetectorRegistrar nexus_np50("HYTE Nexus Portal NP50", DetectHYTENexusControllers,
                                                                HYTE_VID, HYTENexusController::PID_NEXUS_NP50, true);
[[maybe_unused]] const SerialDeviceDetectorRegistrar thicc_q60("HYTE THICC Q60", DetectHYTENexusControllers, HYTE_VID,
                                                               HYTENexusController::PID_THICC_Q60, true);
}
