#include "DebugControllerDetect.h"
#include "LogManager.h"
#include "RGBController_Debug.h"
#include "SettingsManager.h"

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

using nlohmann::json;

namespace
{
const json& DeviceList(const json& section, const char* key)
{
    const json& list = DebugArrayMember(section, key);
    if(list.size() > DEBUG_MAX_DEVICES)
    {
        LOG_WARNING("[DebugController] \"%s\" lists %zu devices; only the first %zu are built", key, list.size(),
                    DEBUG_MAX_DEVICES);
    }
    return list;
}

// True when the custom device names every member it is built from; else one
// Warning lists the missing ones.
bool HasCustomMembers(const json& device, std::size_t index)
{
    constexpr const char* KEYS[] = {"DeviceName",    "DeviceType",   "DeviceDescription", "DeviceLocation",
                                    "DeviceVersion", "DeviceSerial", "DeviceZones"};
    if(!device.is_object())
    {
        LOG_WARNING("[DebugController] DebugDevices CustomDevices entry %zu is %s, not object; it is not built", index,
                    device.type_name());
        return false;
    }
    std::string missing;
    for(const char* key : KEYS)
    {
        if(!device.contains(key))
        {
            missing += std::string(missing.empty() ? "" : ", ") + "\"" + key + "\"";
        }
    }
    if(!missing.empty())
    {
        LOG_WARNING("[DebugController] DebugDevices CustomDevices entry %zu lacks %s; it is not built", index,
                    missing.c_str());
        return false;
    }
    return true;
}
}

DetectedControllers DetectDebugControllers()
{
    SettingsManagerInterface* settings = DetectionManager::Get()->GetSettingsManager();
    if(!settings)
    {
        return {};
    }
    json section = settings->GetSettings("DebugDevices");
    if(!section.is_object())
    {
        return {};
    }

    // Owned here until the end, so a type error part-way leaks nothing.
    std::vector<std::unique_ptr<RGBController>> built;
    const json&                                 devices = DeviceList(section, "devices");
    for(std::size_t i = 0; i < devices.size() && i < DEBUG_MAX_DEVICES; i++)
    {
        built.push_back(std::make_unique<RGBController_Debug>(false, devices[i]));
    }
    const json& custom = DeviceList(section, "CustomDevices");
    for(std::size_t i = 0; i < custom.size() && i < DEBUG_MAX_DEVICES; i++)
    {
        if(HasCustomMembers(custom[i], i))
        {
            built.push_back(std::make_unique<RGBController_Debug>(true, custom[i]));
        }
    }

    DetectedControllers result;
    result.reserve(built.size());
    for(std::unique_ptr<RGBController>& controller : built)
    {
        result.push_back(controller.release());
    }
    return result;
}

namespace
{
[[maybe_unused]] const DeviceDetectorRegistrar debug_registrar("Debug Controllers", DetectDebugControllers, true);
}
