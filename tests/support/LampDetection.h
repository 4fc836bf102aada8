#pragma once

// Runs a lamp family's detect function on one settings section and keeps
// what it built.

#include "DetectionFixture.h"
#include "FamilyDetection.h"

#include "RGBController.h"

#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

typedef std::vector<std::unique_ptr<RGBController>> LampDevices;

template <PlainDetectFunctionPointer Detect>
class LampDetectionTest : public DetectionFixture
{
protected:
    LampDevices DetectSection(const char* section_name, const nlohmann::json& section)
    {
        settings->SetSettings(section_name, section);
        LampDevices devices;
        for(RGBController* device : Detect())
        {
            devices.emplace_back(device);
        }
        return devices;
    }
};

// The name and whether it is on by default of a family's one plain detector.
inline std::string PlainRegistration(PlainDetectFunctionPointer detect)
{
    std::vector<PlainDetectorRecord> records = RegisteredPlainRecords({detect});
    if(records.size() != 1)
    {
        return "registered " + std::to_string(records.size()) + " times";
    }
    return records[0].name + (records[0].default_enabled ? " on" : " off");
}
