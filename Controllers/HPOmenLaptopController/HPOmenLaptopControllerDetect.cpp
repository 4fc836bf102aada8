#include "HPOmenLaptopControllerDetect.h"

#include "HPOmenLaptopController.h"
#include "RGBController_HPOmenLaptopWMI.h"

#include <memory>

namespace
{
// GetKeyboardType of the four-zone keyboard (type byte 2).
constexpr int FOUR_ZONE_KEYBOARD = 3;
}

DetectedControllers DetectHPOmenLaptopControllers()
{
    auto controller = std::make_unique<HPOmenLaptopController>();
    if(!controller->HasBacklight() || controller->GetKeyboardType() != FOUR_ZONE_KEYBOARD)
    {
        return {};
    }
    return {new RGBController_HPOmenLaptopWMI_Windows(controller.release())};
}

namespace
{
const DeviceDetectorRegistrar hp_omen_laptop("HP Omen 4-Zone Laptop Keyboard", DetectHPOmenLaptopControllers, true);
}
