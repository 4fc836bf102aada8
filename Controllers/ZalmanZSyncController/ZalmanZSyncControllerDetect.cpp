/*
 * Opens the HID path, builds the controller and hands it to the RGBController that owns it from
 * then on. Registration happens as a side effect of initialising a constant in this file.
 */
#include "ZalmanZSyncControllerDetect.h"

#include "LogManager.h"
#include "RGBController_ZalmanZSync.h"

#include <memory>
#include <system_error>

DetectedControllers DetectZalmanZSyncControllers(hid_device_info* info, const std::string& name)
{
    // A missing device entry, a missing path or a failed open all end in an empty result.
    hid_device* handle = info && info->path ? hid_open_path(info->path) : nullptr;
    if(!handle)
    {
        return {};
    }
    // Only the keep-alive thread's failure to start is handled here, and it costs this one device;
    // other exceptions pass to the caller.
    try
    {
        auto controller = std::make_unique<ZalmanZSyncController>(handle, info->path, name);
        return {new RGBController_ZalmanZSync(controller.release())};
    }
    catch(const std::system_error& e)
    {
        // The handle went with the controller's members.
        LOG_ERROR("[ZalmanZSyncController] Keep-alive thread for %s could not start: %s", info->path, e.what());
        return {};
    }
}

namespace
{
constexpr int ZALMAN_VID     = 0x1C57;
constexpr int Z_SYNC_PID     = 0x7ED0;

bool RegisterZalmanZSyncDetector()
{
    DetectionManager::Get()->RegisterHIDDeviceDetector("Zalman Z Sync", DetectZalmanZSyncControllers, ZALMAN_VID,
                                                       Z_SYNC_PID, -1, -1, -1, true, -1);
    return true;
}

// Exists only so that its initialiser runs the registration.
[[maybe_unused]] const bool zalman_z_sync_registered = RegisterZalmanZSyncDetector();
}
