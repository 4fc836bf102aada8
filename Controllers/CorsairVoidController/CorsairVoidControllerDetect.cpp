#include "CorsairVoidControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "CorsairVoidController.h"
#include "RGBController_CorsairVoid.h"

#include <memory>

DetectedControllers DetectCorsairVoidControllers(hid_device_info* info, const std::string& name)
{
    return DetectOpened(info, [&](hid_device* dev) -> RGBController* {
        auto controller = std::make_unique<CorsairVoidController>(dev, info->path, name);
        return new RGBController_CorsairVoid(controller.release());
    });
}

namespace
{
constexpr int CORSAIR_VID     = 0x1B1C;
constexpr int VOID_USAGE_PAGE = 0xFFC5;
constexpr int VOID_USAGE      = 0x0001;

constexpr HIDModelRow REGISTRATIONS[] = {
    {"Corsair Void Pro USB", 0x0A17},
    {"Corsair Void Pro USB", 0x0A1D},
    {"Corsair Void Pro Wireless", 0x0A14},
    {"Corsair Void Pro Wireless", 0x0A1A},
};

[[maybe_unused]] const bool corsair_void_registered =
    RegisterHIDRows(REGISTRATIONS, DetectCorsairVoidControllers, CORSAIR_VID, -1, VOID_USAGE_PAGE, VOID_USAGE);
}
