/*
 * Opens HID endpoints and builds Lightspeed adapters for a cabled device or for the devices paired
 * with a receiver. Both entry points end in AddLogitechLightspeedDevice, which retries until a
 * device record passes its test and then returns one adapter. Handles have one owner at a time:
 * the local map until a record takes them over, then that record.
 */
#include "LogitechLightspeedControllerDetect.h"

#include "Clock.h"
#include "Controllers/LogitechController/LogitechHIDPP20Controller/LogitechHIDPP20Detect.h"
#include "LogManager.h"
#include "LogitechLightspeedController.h"
#include "RGBController_LogitechLightspeed.h"

#include <utility>

namespace
{
constexpr uint8_t OWN_CABLE_INDEX  = 0xFF;
constexpr uint8_t LONG_USAGE       = 0x02;
constexpr int     ATTEMPTS         = 10;
// The pause precedes every attempt, the first included, so a device that never answers costs at
// least 10 x 50 = 500 ms.
constexpr int     ATTEMPT_PAUSE_MS = 50;

// The map still holds the closed handles afterwards, so the caller must not use it again.
void CloseAll(const LogitechUsageMap& endpoints)
{
    for(const auto& [usage, handle] : endpoints)
    {
        if(handle)
        {
            hid_close(handle);
        }
    }
}

// The Lightspeed controller talks on the long-message collection; a node
// without it builds nothing and keeps no handle.
bool HasLongEndpoint(const LogitechUsageMap& endpoints, const char* path)
{
    // A null handle counts as missing. On failure all the handles are closed here, so the caller
    // just returns or moves on.
    auto it = endpoints.find(LONG_USAGE);
    if(it != endpoints.end() && it->second)
    {
        return true;
    }
    LOG_INFO("Unable add this device due to missing FAP Message usage %i @ path %s", LONG_USAGE, path);
    CloseAll(endpoints);
    return false;
}
}

DetectedControllers AddLogitechLightspeedDevice(const char* path, LogitechUsageMap endpoints, uint8_t device_index,
                                                uint16_t pid, bool wireless, std::shared_ptr<std::mutex> mutex)
{
    if(!HasLongEndpoint(endpoints, path))
    {
        return {};
    }
    auto controller = std::make_unique<LogitechLightspeedController>(endpoints[LONG_USAGE], path);

    for(int attempt = 1; attempt <= ATTEMPTS; attempt++)
    {
        Clock::SleepMs(ATTEMPT_PAUSE_MS);
        // The handles pass from one attempt's record to the next, so the
        // record that is dropped closes nothing.
        if(controller->device)
        {
            controller->device->usages.clear();
            controller->device.reset();
        }
        // The map is passed without a move because a later attempt needs the same handles.
        controller->device = std::make_unique<LogitechHIDPPDevice>(path, endpoints, device_index, wireless, mutex);
        if(controller->device->valid_test())
        {
            // Ownership of the controller leaves the unique_ptr here, so the record and its
            // handles live on with the adapter.
            auto* adapter = new RGBController_LogitechLightspeed(controller.release());
            adapter->pid  = pid;
            LOG_DEBUG("Added controller in %i retries", attempt);
            return {adapter};
        }
    }

    // The last record closes the handles.
    controller.reset();
    LOG_DEBUG("Failed to set up device - exceeded retries");
    return {};
}

DetectedControllers DetectLogitechWiredLightspeedControllers(hid_device_info* info, const std::string& /*name*/)
{
    if(!info || !info->path)
    {
        return {};
    }
    LogitechUsageMap endpoints;
    hid_device*      handle = hid_open_path(info->path);
    if(handle)
    {
        LOG_DEBUG("Adding Usage %i for device @ path %s", info->usage, info->path);
        // Keyed by the low byte of the usage. This is the only entry, so the node is accepted only
        // if that byte is 0x02.
        endpoints[static_cast<uint8_t>(info->usage & 0xFF)] = handle;
    }
    else
    {
        LOG_DEBUG("Error opening Usage %i for device @ path %s", info->usage, info->path);
        return {};
    }
    return AddLogitechLightspeedDevice(info->path, std::move(endpoints), OWN_CABLE_INDEX, info->product_id, false,
                                       nullptr);
}

DetectedControllers DetectLogitechLightspeedReceiverControllers(hid_device_info* info, const std::string& /*name*/)
{
    if(!info || !info->path)
    {
        return {};
    }
    // This set serves only to read the pairing list and is closed before any device is built.
    LogitechUsageMap listing = OpenLogitechUsageEndpoints(info);
    if(!HasLongEndpoint(listing, info->path))
    {
        return {};
    }

    std::map<uint16_t, uint8_t> slots;
    const int                   found = get_Wireless_Device(listing, info->product_id, slots);
    CloseAll(listing);

    DetectedControllers result;
    if(found <= 0)
    {
        return result;
    }
    // Each record closes its handles, so every paired device gets its own set.
    auto mutex = std::make_shared<std::mutex>();
    for(const auto& [pid, slot] : slots)
    {
        LogitechUsageMap endpoints = OpenLogitechUsageEndpoints(info);
        if(!HasLongEndpoint(endpoints, info->path))
        {
            // Skips only this slot; its handles are already closed, and the remaining devices are
            // still tried.
            continue;
        }
        // The slot becomes the device index, while the adapter's pid is the receiver's product id.
        DetectedControllers built = AddLogitechLightspeedDevice(info->path, std::move(endpoints), slot,
                                                                info->product_id, true, mutex);
        result.insert(result.end(), built.begin(), built.end());
    }
    return result;
}
