#include "HYTEMousematControllerDetect.h"

#include "HYTEMousematController.h"
#include "LogManager.h"
#include "RGBController_HYTEMousemat.h"

#include <memory>
#include <mutex>
#include <set>

namespace
{
constexpr uint16_t HYTE_VID = 0x3402;

// Ports whose failed open was already logged, so that each pass does not
// repeat it; a port that opens again is forgotten.
std::mutex            logged_lock;
std::set<std::string> logged_ports;
}

DetectedControllers DetectHYTEMousematControllers(SerialDeviceInfo* info, const std::string& name)
{
    if(!info)
    {
        return {};
    }
    auto controller = std::make_unique<HYTEMousematController>(info->port_name, name);
    {
        std::lock_guard<std::mutex> lock(logged_lock);
        if(!controller->IsOpen())
        {
            if(logged_ports.insert(info->port_name).second)
            {
                LOG_WARNING("[HYTE CNVS] Could not open %s, skipping", info->port_name.c_str());
            }
            return {};
        }
        logged_ports.erase(info->port_name);
    }
    return {new RGBController_HYTEMousemat(controller.release())};
}

namespace
{
[[maybe_unused]] const SerialDeviceDetectorRegistrar cnvs_0b00("HYTE CNVS", DetectHYTEMousematControllers, HYTE_VID,
                                                               0x0B00, true);
[[maybe_unused]] const SerialDeviceDetectorRegistrar cnvs_0b01("HYTE CNVS", DetectHYTEMousematControllers, HYTE_VID,
                                                               0x0B01, true);
}
