#include "CorsairLightingNodeControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "CorsairLightingNodeController.h"
#include "RGBController_CorsairLightingNode.h"

#include <iterator>
#include <memory>

DetectedControllers DetectCorsairLightingNodeControllers(hid_device_info* info, const std::string& name)
{
    // A keep-alive thread that cannot start raises std::system_error, which the
    // detection pass logs; the handle goes with the controller.
    return DetectOpened(info, [&](hid_device* handle) {
        auto controller = std::make_unique<CorsairLightingNodeController>(handle, info->path, name);
        return new RGBController_CorsairLightingNode(controller.release());
    });
}

namespace
{
constexpr uint16_t CORSAIR_VID = 0x1B1C;

constexpr HIDModelRow LIGHTING_NODE_ROWS[] = {
    {"Corsair 1000D Obsidian",     0x1D00},
    {"Corsair Commander Pro",      0x0C10},
    {"Corsair Lighting Node Core", 0x0C1A},
    {"Corsair Lighting Node Pro",  0x0C0B},
    {"Corsair LS100 Lighting Kit", 0x0C1E},
    {"Corsair LT100",              0x0C23},
    {"Corsair SPEC OMEGA RGB",     0x1D04},
};

[[maybe_unused]] const bool lighting_node_registered =
    RegisterHIDRows(LIGHTING_NODE_ROWS, DetectCorsairLightingNodeControllers, CORSAIR_VID, -1, -1, -1);
}
