#include "InstantMouseControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "InstantMouseController.h"
#include "RGBController_InstantMouse.h"

#include <memory>

DetectedControllers DetectInstantMouseControllers(hid_device_info* info, const std::string& name)
{
    return DetectOpened(info, [&](hid_device* handle) {
        auto controller = std::make_unique<InstantMouseController>(handle, info->path, info->product_id, name);
        return new RGBController_InstantMouse(controller.release());
    });
}

namespace
{
constexpr int INSTANT_VID        = 0x30FA;
constexpr int INSTANT_INTERFACE  = 1;
constexpr int INSTANT_USAGE_PAGE = 0xFF01;
constexpr int INSTANT_USAGE      = 0x01;

struct InstantModel
{
    const char* name;
    int         pid;
};

const InstantModel INSTANT_MODELS[] = {
    {"Advanced GTA 250 USB Gaming Mouse", 0x1030},
    {"Anko KM43243952 USB Gaming Mouse", 0x1440},
    {"Anko KM43277483 USB Gaming Mouse", 0x1540},
    {"AntEsports GM600 USB Gaming Mouse", InstantMouseController::GM600_PID},
};

bool RegisterInstantMice()
{
    for(const InstantModel& m : INSTANT_MODELS)
    {
        HIDDeviceDetectorRegistrar(m.name, DetectInstantMouseControllers, INSTANT_VID, m.pid, INSTANT_INTERFACE,
                                   INSTANT_USAGE_PAGE, INSTANT_USAGE, true, -1);
    }
    return true;
}

[[maybe_unused]] const bool instant_registered = RegisterInstantMice();
}
