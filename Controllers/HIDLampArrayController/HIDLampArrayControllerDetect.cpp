#include "HIDLampArrayControllerDetect.h"
#include "HIDLampArrayController.h"
#include "LogManager.h"
#include "RGBController_HIDLampArray.h"

#include <memory>

namespace
{
constexpr int LAMPARRAY_USAGE_PAGE = 0x59;
constexpr int LAMPARRAY_USAGE      = 0x01;
}

DetectedControllers DetectHIDLampArrayControllers(hid_device_info* info, const std::string&)
{
    if(!info || !info->path)
    {
        return {};
    }
    hid_device* dev = hid_open_path(info->path);
    if(!dev)
    {
        return {};
    }
    auto controller = std::make_unique<HIDLampArrayController>(dev, info->path);
    if(controller->GetLampCount() == 0)
    {
        return {};
    }
    LampGrid grid = MakeLampGrid(controller->GetLamps());
    if(grid.Cells() > HID_LAMPARRAY_MAX_GRID_CELLS)
    {
        LOG_ERROR("[HIDLampArrayController] %s: %u lamps ask for a %zu x %zu grid, more than %llu cells; device not added",
                  info->path, controller->GetLampCount(), grid.rows.size(), grid.columns.size(),
                  static_cast<unsigned long long>(HID_LAMPARRAY_MAX_GRID_CELLS));
        return {};
    }
    return {new RGBController_HIDLampArray(controller.release(), grid)};
}

namespace
{
[[maybe_unused]] const HIDDeviceDetectorRegistrar lamparray_registrar("HID LampArray Device",
                                                                      DetectHIDLampArrayControllers, -1, -1, -1,
                                                                      LAMPARRAY_USAGE_PAGE, LAMPARRAY_USAGE, true, -1);
}
