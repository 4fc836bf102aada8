#include "IonicoControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "IonicoController.h"
#include "RGBController_Ionico.h"

#include <memory>

DetectedControllers DetectIonicoControllers(hid_device_info* info, const std::string& name)
{
    return DetectOpened(info, [&](hid_device* handle) {
        auto controller = std::make_unique<IonicoController>(handle, info->path, info->product_id, name);
        return new RGBController_Ionico(controller.release());
    });
}

namespace
{
constexpr int IONICO_VID   = 0x048D;
constexpr int IONICO_USAGE = 0x01;

const HIDDeviceDetectorRegistrar ionico_bar("Ionico Light Bar", DetectIonicoControllers, IONICO_VID, 0x6005, -1, 0xFF03,
                                            IONICO_USAGE, true, -1);
const HIDDeviceDetectorRegistrar ionico_keyboard("Ionico Keyboard", DetectIonicoControllers, IONICO_VID, 0xCE00, -1,
                                                 0xFF12, IONICO_USAGE, true, -1);
}
