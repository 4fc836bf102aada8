/*
 * Opens the Riing Quad hub and builds its adapter. The protocol object starts a thread while it is
 * constructed, so a std::system_error from there is caught, logged and turned into an empty
 * result.
 */
#include "Controllers/ThermaltakeRiingController/ThermaltakeRiingControllerDetect.h"

#include "LogManager.h"
#include "RGBController_ThermaltakeRiingQuad.h"

#include <memory>
#include <system_error>

// Registered with the other Riing hubs.
DetectedControllers DetectThermaltakeRiingQuadControllers(hid_device_info* info, const std::string&)
{
    // A null info or path skips the open and ends in the same early return.
    hid_device* handle = info && info->path ? hid_open_path(info->path) : nullptr;
    if(!handle)
    {
        return {};
    }
    try
    {
        auto controller = std::make_unique<ThermaltakeRiingQuadController>(handle, info->path);
        return {new RGBController_ThermaltakeRiingQuad(controller.release())};
    }
    catch(const std::system_error& e)
    {
        // The handle went with the controller's members.
        LOG_ERROR("[ThermaltakeRiingQuadController] Keep-alive thread for %s could not start: %s", info->path,
                  e.what());
        return {};
    }
}
