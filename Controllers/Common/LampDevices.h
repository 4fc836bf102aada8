#pragma once

// What the lamp families share in their detect functions.

#include "DetectionManager.h"
#include "RGBController.h"

#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

// A member the entry must have: missing (null) or of another type, the JSON
// library raises its type error, which leaves the detect function.
template <class T>
T RequiredMember(const nlohmann::json& entry, const char* key)
{
    return entry.value(key, nlohmann::json()).get<T>();
}

// A member read when present (the type error for another type), else `fallback`.
template <class T>
T OptionalMember(const nlohmann::json& entry, const char* key, T fallback)
{
    return entry.is_object() && entry.contains(key) ? entry[key].get<T>() : fallback;
}

// Hands the devices built so far to the detection manager. Until then they
// are owned here, so an error that leaves the detect function frees them.
inline DetectedControllers ReleaseDevices(std::vector<std::unique_ptr<RGBController>>& built)
{
    DetectedControllers result;
    for(std::unique_ptr<RGBController>& device : built)
    {
        result.push_back(device.release());
    }
    built.clear();
    return result;
}
