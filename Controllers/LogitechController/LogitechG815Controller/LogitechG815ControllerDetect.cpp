#include "LogitechG815ControllerDetect.h"

#include "Controllers/LogitechController/LogitechCollectionWalk.h"
#include "LogitechG815Controller.h"
#include "RGBController_LogitechG815.h"

#include <memory>

namespace
{
constexpr uint16_t FRAME_USAGE = 0x0602;
constexpr uint16_t HELD_USAGE  = 0x0604;
}

DetectedControllers DetectLogitechG815Controllers(hid_device_info* info, const std::string& name)
{
    if(!info || !info->path)
    {
        return {};
    }
    // Both collections of the node, found from the given one on, so the node
    // is built once, from the collection listed first.
    HidCollectionPair handles = OpenCollectionPair(info, FRAME_USAGE, HELD_USAGE);
    if(!handles.Complete())
    {
        handles.Close();
        return {};
    }
    auto controller = std::make_unique<LogitechG815Controller>(handles.first, handles.second, info->path, name);
    return {new RGBController_LogitechG815(controller.release())};
}
