#include "ArcticControllerDetect.h"

#include "ArcticController.h"
#include "RGBController_Arctic.h"
#include "serial/serial_port.h"

#include <memory>

namespace
{
// The controller's USB serial bridge.
constexpr uint16_t ARCTIC_VID = 0x1A86;
constexpr uint16_t ARCTIC_PID = 0x7523;
}

DetectedControllers DetectArcticControllersWithLookup(const ArcticPortLookup& find_ports)
{
    DetectedControllers found;
    // Other devices use the same bridge: only a port that answers the query is kept.
    for(const std::string& port : find_ports(ARCTIC_VID, ARCTIC_PID))
    {
        auto controller = std::make_unique<ArcticController>(port);
        if(controller->TestPresence())
        {
            found.push_back(new RGBController_Arctic(controller.release()));
        }
    }
    return found;
}

DetectedControllers DetectArcticControllers()
{
    return DetectArcticControllersWithLookup(find_usb_serial_port);
}

namespace
{
[[maybe_unused]] const DeviceDetectorRegistrar arctic_registrar("Arctic RGB controller", DetectArcticControllers, true);
}
