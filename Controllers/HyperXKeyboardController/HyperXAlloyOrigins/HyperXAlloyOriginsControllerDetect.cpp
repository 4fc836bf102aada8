#include "HyperXAlloyOriginsControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "HyperXAlloyOriginsController.h"
#include "RGBController_HyperXAlloyOrigins.h"

namespace
{
constexpr uint16_t HYPERX_VID          = 0x0951;
constexpr uint16_t HP_VID              = 0x03F0;
constexpr uint16_t ORIGINS_65_HP_PID   = 0x038F;
constexpr int      LIGHTING_INTERFACE  = 3;
}

DetectedControllers DetectHyperXAlloyOriginsController(hid_device_info* info, const std::string& name)
{
    return DetectOpened(info, [&](hid_device* handle) -> RGBController* {
        return new RGBController_HyperXAlloyOrigins(new HyperXAlloyOriginsController(handle, info->path, name));
    });
}

DetectedControllers DetectHyperXAlloyOrigins60and65Controller(hid_device_info* info, const std::string& name)
{
    return DetectOpened(info, [&](hid_device* handle) -> RGBController* {
        const int32_t layout = info->product_id == ORIGINS_65_HP_PID ? RGBController_HyperXAlloyOrigins60and65::LAYOUT_65
                                                                     : RGBController_HyperXAlloyOrigins60and65::LAYOUT_60;
        return new RGBController_HyperXAlloyOrigins60and65(
            new HyperXAlloyOrigins60and65Controller(handle, info->path, name), layout);
    });
}

namespace
{
const HIDRegistrationRow ORIGINS_ROWS[] = {
    {"HyperX Alloy Origins", HYPERX_VID, 0x16E5, LIGHTING_INTERFACE, -1, -1},
    {"HyperX Alloy Origins (HP)", HP_VID, 0x0591, LIGHTING_INTERFACE, 0xFF90, -1},
};
const HIDRegistrationRow COMPACT_ROWS[] = {
    {"HyperX Alloy Origins 60", HYPERX_VID, 0x1734, LIGHTING_INTERFACE, -1, -1},
    {"HyperX Alloy Origins 60 (HP)", HP_VID, 0x0C8E, LIGHTING_INTERFACE, -1, -1},
    {"HyperX Alloy Origins 65 (HP)", HP_VID, ORIGINS_65_HP_PID, LIGHTING_INTERFACE, -1, -1},
};
[[maybe_unused]] const bool origins_registered = RegisterHIDTable(ORIGINS_ROWS, DetectHyperXAlloyOriginsController);
[[maybe_unused]] const bool compact_registered =
    RegisterHIDTable(COMPACT_ROWS, DetectHyperXAlloyOrigins60and65Controller);
}
