/*
 * Registers a detector for one USB vendor and product id pair, which wraps the serial port it is
 * given in a controller and an adapter.
 */
#include "BlinkyTapeControllerDetect.h"

#include "BlinkyTapeController.h"
#include "RGBController_BlinkyTape.h"

#include <memory>

namespace
{
constexpr uint16_t BLINKYTAPE_VID = 0x1D50;
constexpr uint16_t BLINKYTAPE_PID = 0x605E;
}

DetectedControllers DetectBlinkyTapeControllers(SerialDeviceInfo* info, const std::string&)
{
    if(!info)
    {
        return {};
    }
    auto controller = std::make_unique<BlinkyTapeController>();
    // Must come before the adapter is built, because the adapter's constructor reads the location
    // from the controller.
    controller->Initialize(info->port_name);
    return {new RGBController_BlinkyTape(controller.release())};
}

namespace
{
[[maybe_unused]] const SerialDeviceDetectorRegistrar blinkytape_registrar("BlinkyTape", DetectBlinkyTapeControllers,
                                                                          BLINKYTAPE_VID, BLINKYTAPE_PID, true);
}
