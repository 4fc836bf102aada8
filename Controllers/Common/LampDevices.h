#pragma once

// What the lamp families share in their detect functions.

#include "Controllers/Common/ListedDevices.h"
#include "Controllers/Common/SettingsEntry.h"
#include "DetectionManager.h"
#include "LogManager.h"
#include "RGBController.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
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
// "ip", in order; a null one is left out, and so is one whose "ip" text is
// no host (with a Warning). build() asks entry.Skipped() before it reaches
// the lamp.
template <class Build>
DetectedControllers DetectListedLamps(const char* component, const char* section, const nlohmann::json& entries,
                                      Build build)
{
    std::vector<std::unique_ptr<RGBController>> built;
    std::size_t                                 index = 0;
    ForEachListedEntry(component, section, entries, [&](SettingsEntry& entry) {
        const std::size_t position = index++;
        if(!entry.IsObject() || !entry.Has("ip"))
        {
            return;
        }
        const nlohmann::json& ip = entry.Value()["ip"];
        if(ip.is_string() && !ListedAddressUsable(section, position, ip.template get<std::string>()))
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

// One device per item from build(item), for lists whose builds each wait for
// their lamp: at most `max_threads` builds run at once (the calling thread is
// one of them), and the devices keep the items' order. A build that throws
// costs only its own item, with an error naming the family and the entry.
template <class Item, class Build>
DetectedControllers BuildConcurrently(const char* family, const std::vector<Item>& items, std::size_t max_threads,
                                      Build build)
{
    std::vector<std::unique_ptr<RGBController>> built(items.size());
    std::atomic<std::size_t>                    next{0};
    auto work = [&] {
        for(std::size_t i = next++; i < items.size(); i = next++)
        {
            try
            {
                built[i] = build(items[i]);
            }
            catch(const std::exception& e)
            {
                LOG_ERROR("[%s] Entry %zu could not be set up: %s", family, i, e.what());
            }
            catch(...)
            {
                LOG_ERROR("[%s] Entry %zu could not be set up", family, i);
            }
        }
    };
    std::vector<std::thread> helpers;
    const std::size_t        wanted = std::min(std::max<std::size_t>(max_threads, 1), items.size());
    for(std::size_t t = 1; t < wanted; t++)
    {
        try
        {
            helpers.emplace_back(work);
        }
        catch(const std::system_error& e)
        {
            // Fewer threads still finish the list.
            LOG_WARNING("[%s] Building with %zu threads: %s", family, t, e.what());
            break;
        }
    }
    work();
    for(std::thread& helper : helpers)
    {
        helper.join();
    }
    built.erase(std::remove(built.begin(), built.end(), nullptr), built.end());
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
