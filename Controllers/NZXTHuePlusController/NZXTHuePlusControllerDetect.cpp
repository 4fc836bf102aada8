/*
 * Registers a detector for one USB vendor and product id and turns a matching serial port into a
 * single RGB device. Null port information gives an empty list.
 */
#include "NZXTHuePlusControllerDetect.h"

#include "NZXTHuePlusController.h"
#include "RGBController_HuePlus.h"
#include "serial/serial_port.h"

#include <memory>

namespace
{
constexpr uint16_t HUE_PLUS_VID = 0x04D8;
constexpr uint16_t HUE_PLUS_PID = 0x00DF;
}

DetectedControllers DetectNZXTHuePlusControllers(SerialDeviceInfo* info, const std::string&)
{
    if(!info)
    {
        return {};
    }
    auto controller = std::make_unique<HuePlusController>();
    // Must run before the wrapper is built, whose constructor already reads the location and LED
    // counts.
    controller->Initialize(info->port_name);
    return {new RGBController_HuePlus(controller.release())};
}

namespace
{
[[maybe_unused]] const SerialDeviceDetectorRegistrar hue_plus_registered("NZXT Hue+", DetectNZXTHuePlusControllers,
                                                                         HUE_PLUS_VID, HUE_PLUS_PID, true);
}
