#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Controllers/DebugController/RGBController_Debug.h"

// The devices of the shipped demo settings (demo/Lumivex.json), built as a
// detection pass builds them. The custom devices share one location there;
// tests pick rows by location, so each gets its own.
inline std::vector<std::unique_ptr<RGBController>> DemoDevices()
{
    std::ifstream  in(std::filesystem::path(LUMIVEX_SOURCE_DIR) / "demo" / "Lumivex.json", std::ios::binary);
    nlohmann::json doc = nlohmann::json::parse(std::string(std::istreambuf_iterator<char>(in), {}));
    std::vector<std::unique_ptr<RGBController>> devices;
    for(const auto& each : doc["DebugDevices"]["devices"])
    {
        devices.push_back(std::make_unique<RGBController_Debug>(false, each));
    }
    for(auto each : doc["DebugDevices"]["CustomDevices"])
    {
        each["DeviceLocation"] = each["DeviceLocation"].get<std::string>() + " " + each["DeviceName"].get<std::string>();
        devices.push_back(std::make_unique<RGBController_Debug>(true, each));
    }
    return devices;
}
