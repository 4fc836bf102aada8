#include "HyperXPulsefireDartControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "RGBController_HyperXPulsefireDart.h"

DetectedControllers DetectHyperXPulsefireDartControllers(hid_device_info* info, const std::string& name)
{
    return DetectOpened(info, [&](hid_device* handle) -> RGBController* {
        return new RGBController_HyperXPulsefireDart(new HyperXPulsefireDartController(handle, info->path, name));
    });
}

namespace
{
const HIDRegistrationRow DART_ROWS[] = {
    {"HyperX Pulsefire Dart (Wired)", 0x0951, 0x16E2, 1, 0xFF13, -1},
    {"HyperX Pulsefire Dart (Wireless)", 0x0951, 0x16E1, 2, 0xFF00, -1},
    {"HyperX Pulsefire Dart (Wired)", 0x03F0, 0x088E, 1, 0xFF13, -1},
    {"HyperX Pulsefire Dart (Wireless)", 0x03F0, 0x068E, 2, 0xFF00, -1},
};
[[maybe_unused]] const bool dart_registered = RegisterHIDTable(DART_ROWS, DetectHyperXPulsefireDartControllers);
}
