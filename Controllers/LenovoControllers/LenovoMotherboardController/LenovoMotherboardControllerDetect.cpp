#include "Controllers/LenovoControllers/LenovoDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "LenovoMotherboardController.h"
#include "RGBController_LenovoMotherboard.h"
#include "dmiinfo.h"

#include <memory>

// Any board the registration matches is taken; its name only labels it.
DetectedControllers DetectLenovoMotherboardControllers(hid_device_info* info, const std::string& name)
{
    return DetectOpened(info, [&](hid_device* handle) {
        DMIInfo dmi;
        auto    controller = std::make_unique<LenovoMotherboardController>(handle, info, name + " " + dmi.GetMainboard());
        return new RGBController_LenovoMotherboard(controller.release());
    });
}
