#include "RazerHanboControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "RGBController_RazerHanbo.h"
#include "RazerHanboController.h"

#include <memory>

DetectedControllers DetectRazerHanboControllers(hid_device_info* info, const std::string& name)
{
    return DetectOpened(info, [&](hid_device* dev) -> RGBController* {
        auto controller = std::make_unique<RazerHanboController>(dev, info->path, info->product_id, name);
        return new RGBController_RazerHanbo(controller.release());
    });
}

namespace
{
constexpr int RAZER_VID = 0x1532;

constexpr HIDModelRow REGISTRATIONS[] = {
    {"Razer Hanbo Chroma", 0x0F35},
};

[[maybe_unused]] const bool razer_hanbo_registered =
    RegisterHIDRows(REGISTRATIONS, DetectRazerHanboControllers, RAZER_VID, 0, 0xFF00, 0x0001);
}
