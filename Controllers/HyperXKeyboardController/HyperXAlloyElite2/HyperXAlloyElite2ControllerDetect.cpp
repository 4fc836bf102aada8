#include "HyperXAlloyElite2ControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "RGBController_HyperXAlloyElite2.h"

DetectedControllers DetectHyperXAlloyElite2Controller(hid_device_info* info, const std::string& name)
{
    return DetectOpened(info, [&](hid_device* handle) -> RGBController* {
        return new RGBController_HyperXAlloyElite2(new HyperXAlloyElite2Controller(handle, info->path, name));
    });
}

namespace
{
const HIDRegistrationRow ELITE_2_ROWS[] = {
    {"HyperX Alloy Elite 2", 0x0951, 0x1711, 3, 0xFF90, -1},
    {"HyperX Alloy Elite 2 (HP)", 0x03F0, 0x058F, 3, 0xFF90, -1},
};
[[maybe_unused]] const bool elite_2_registered = RegisterHIDTable(ELITE_2_ROWS, DetectHyperXAlloyElite2Controller);
}
