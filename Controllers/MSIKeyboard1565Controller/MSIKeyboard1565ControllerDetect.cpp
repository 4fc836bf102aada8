#include "MSIKeyboard1565ControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "MSIKeyboard1565Controller.h"
#include "RGBController_MSIKeyboard1565.h"

#include <memory>

DetectedControllers DetectMSIKeyboard1565Controllers(hid_device_info* info, const std::string&)
{
    return DetectOpened(info, [&](hid_device* handle) {
        auto controller = std::make_unique<MSIKeyboard1565Controller>(handle, info->path);
        return new RGBController_MSIKeyboard1565(controller.release());
    });
}

namespace
{
const HIDDeviceDetectorRegistrar msi_ms1565("MSI Keyboard MS_1565", DetectMSIKeyboard1565Controllers, 0x1462, 0x1601,
                                            -1, 0x00FF, 0x01, true, -1);
}
