#include "CorsairCommanderCoreControllerDetect.h"

#include "CorsairCommanderCoreController.h"
#include "LogManager.h"
#include "RGBController_CorsairCommanderCore.h"

#include <memory>
#include <system_error>

namespace
{
constexpr int CORSAIR_VID         = 0x1B1C;
constexpr int COMMANDER_INTERFACE = 0;
constexpr int COMMANDER_PAGE      = 0xFF42;
constexpr int COMMANDER_USAGE     = 0x01;

struct CommanderCoreRow
{
    const char* name;
    int         pid;
};

constexpr CommanderCoreRow COMMANDER_CORE_ROWS[] = {
    {"Corsair Commander Core", 0x0C32},
    {"Corsair Commander Core", 0x0C1D},
    {"Corsair Commander Core", 0x0C3C},
    {"Corsair Commander Core", 0x0C3D},
    {"Corsair Commander Core", 0x0C3E},
    {"Corsair Commander Core", 0x0C1C},
    {"Corsair Commander Core XT", COMMANDER_CORE_XT_PID},
};
}

DetectedControllers DetectCorsairCommanderCoreControllers(hid_device_info* info, const std::string& name)
{
    hid_device* dev = info && info->path ? hid_open_path(info->path) : nullptr;
    if(!dev)
    {
        return {};
    }
    try
    {
        auto controller = std::make_unique<CorsairCommanderCoreController>(dev, info->path, info->product_id, name);
        return {new RGBController_CorsairCommanderCore(controller.release())};
    }
    catch(const std::system_error& e)
    {
        // The handle went with the controller's members.
        LOG_ERROR("[%s] Keep-alive thread for %s could not start: %s", name.c_str(), info->path, e.what());
        return {};
    }
}

namespace
{
bool RegisterCommanderCoreDetectors()
{
    for(const CommanderCoreRow& row : COMMANDER_CORE_ROWS)
    {
        HIDDeviceDetectorRegistrar(row.name, DetectCorsairCommanderCoreControllers, CORSAIR_VID, row.pid,
                                   COMMANDER_INTERFACE, COMMANDER_PAGE, COMMANDER_USAGE, true, -1);
    }
    return true;
}

[[maybe_unused]] const bool commander_core_registered = RegisterCommanderCoreDetectors();
}
