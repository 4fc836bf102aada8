#pragma once

// What the lamp families share in their detect functions.

#include "Controllers/Common/ListedDevices.h"
#include "Controllers/Common/SettingsEntry.h"
#include "DetectionManager.h"
#include "RGBController.h"

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// False when the text holds a control character or a space, which would end
// a request line or header early: such text never goes into a request.
inline bool FitsInRequestLine(const std::string& text)
{
    for(unsigned char c : text)
    {
        if(c <= 0x20 || c == 0x7f)
        {
            return false;
        }
    }
    return true;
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

// Calls visit(entry) with a reader for every element of `entries` (the
// section's "devices", from ListedDevices), in order.
template <class Visit>
void ForEachListedEntry(const char* component, const char* section, const nlohmann::json& entries, Visit visit)
{
    for(std::size_t i = 0; i < entries.size(); i++)
    {
        SettingsEntry entry(component, SettingsEntry::Place(section, i), entries[i]);
        visit(entry);
    }
}

// The devices build(entry) gives for the entries that are objects holding
// "ip", in order; a null one is left out. build() asks entry.Skipped() before
// it reaches the lamp.
template <class Build>
DetectedControllers DetectListedLamps(const char* component, const char* section, const nlohmann::json& entries,
                                      Build build)
{
    std::vector<std::unique_ptr<RGBController>> built;
    ForEachListedEntry(component, section, entries, [&](SettingsEntry& entry) {
        if(!entry.IsObject() || !entry.Has("ip"))
        {
            return;
        }
        std::unique_ptr<RGBController> device = build(entry);
        if(device)
        {
            built.push_back(std::move(device));
        }
    });
    return ReleaseDevices(built);
}

template <class Build>
DetectedControllers DetectListedLamps(const char* component, const char* section, Build build)
{
    return DetectListedLamps(component, section, ListedDevices(component, section), build);
}

// A lamp adapter that sends all its colours at once: zone and single-LED
// updates send them too.
class LampRGBController : public RGBController
{
protected:
    void DeviceUpdateZoneLEDs(uint32_t) override { DeviceUpdateLEDs(); }
    void DeviceUpdateSingleLED(uint32_t) override { DeviceUpdateLEDs(); }
};
