#pragma once

// What the lamp families share in their detect functions.

#include "Controllers/Common/ListedDevices.h"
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

// The section's "devices" as it stands; null without the section or the key.
nlohmann::json ListedLampEntries(const char* section);

// Calls visit(entry) for every entry of the section's "devices", in order.
// By the JSON library's size rules: null and {} hold none; a number, text,
// boolean or non-empty object raises its type error.
template <class Visit>
void ForEachListedEntry(const char* section, Visit visit)
{
    nlohmann::json entries = ListedLampEntries(section);
    for(std::size_t i = 0; i < entries.size(); i++)
    {
        visit(static_cast<const nlohmann::json&>(entries[i]));
    }
}

// The devices build(entry) gives for the entries that are objects holding
// "ip", in order; a null one is left out, and so is one whose "ip" text is
// no host (with a Warning).
template <class Build>
DetectedControllers DetectListedLamps(const char* section, Build build)
{
    std::vector<std::unique_ptr<RGBController>> built;
    std::size_t                                 index = 0;
    ForEachListedEntry(section, [&](const nlohmann::json& entry) {
        const std::size_t position = index++;
        if(!entry.is_object() || !entry.contains("ip"))
        {
            return;
        }
        if(entry["ip"].is_string() && !ListedAddressUsable(section, position, entry["ip"].template get<std::string>()))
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

// A lamp adapter that sends all its colours at once: zone and single-LED
// updates send them too.
class LampRGBController : public RGBController
{
protected:
    void DeviceUpdateZoneLEDs(uint32_t) override { DeviceUpdateLEDs(); }
    void DeviceUpdateSingleLED(uint32_t) override { DeviceUpdateLEDs(); }
};
