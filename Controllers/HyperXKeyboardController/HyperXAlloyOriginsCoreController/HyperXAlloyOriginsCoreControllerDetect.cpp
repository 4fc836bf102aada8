/*
 * Registers two USB IDs of the keyboard during static initialisation and builds the device object
 * for a match. The opened handle goes to a new protocol object, which the adapter wrapped around
 * it then owns.
 */
#include "HyperXAlloyOriginsCoreControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "HyperXAlloyOriginsCoreController.h"
#include "RGBController_HyperXAlloyOriginsCore.h"

DetectedControllers DetectHyperXAlloyOriginsCoreControllers(hid_device_info* info, const std::string& name)
{
    return DetectOpened(info, [&](hid_device* handle) -> RGBController* {
        return new RGBController_HyperXAlloyOriginsCore(new HyperXAlloyOriginsCoreController(handle, *info, name));
    });
}

namespace
{
constexpr int LIGHTING_INTERFACE = 2;

const HIDRegistrationRow ORIGINS_CORE_ROWS[] = {
    {"HyperX Alloy Origins Core (HP)", 0x03F0, 0x098F, LIGHTING_INTERFACE, -1, -1},
    {"HyperX Alloy Origins Core", 0x0951, 0x16E6, LIGHTING_INTERFACE, -1, -1},
};
// The flag exists only so that its initialiser runs the registration.
[[maybe_unused]] const bool origins_core_registered =
    RegisterHIDTable(ORIGINS_CORE_ROWS, DetectHyperXAlloyOriginsCoreControllers);
}
