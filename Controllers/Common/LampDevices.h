#pragma once

// What the lamp families share in their detect functions.

#include "Controllers/Common/ListedDevices.h"
#include "Controllers/Common/SettingsEntry.h"
#include "DetectionManager.h"
#include "DetectionManagerWaits.h"
#include "JsonText.h"
#include "LogManager.h"
#include "RGBController.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <exception>
#include <functional>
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

// Lamp builds of one family that wait for their lamps side by side.
constexpr std::size_t LAMP_PROBE_THREADS = 64;

// No build of a family starts later than this after the first: a long list of
// silent lamps ends in a bounded time, each build within its own exchange
// deadline, well inside the detection wait. Real time, as the exchanges are.
constexpr unsigned int LAMP_FAMILY_DEADLINE_MS = 20000;

// True once LAMP_FAMILY_DEADLINE_MS have passed from now.
inline std::function<bool()> LampFamilyDeadline()
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(LAMP_FAMILY_DEADLINE_MS);
    return [deadline] { return std::chrono::steady_clock::now() >= deadline; };
}

// Why the builds of a family stop taking entries: detection was stopped, or
// the family's deadline has passed. Null while they go on.
inline const char* LampBuildsCutShort(const std::function<bool()>& past_deadline)
{
    if(DetectionStopRequested(DetectionManager::Get()))
    {
        return "detection was stopped";
    }
    return past_deadline() ? "the family's deadline passed" : nullptr;
}

// One device per item from build(item), for lists whose builds each wait for
// their lamp: at most `max_threads` builds run at once (the calling thread is
// one of them), and the devices keep the items' order. A build that throws
// costs only its own item, with an error naming the family and the entry.
// Before each item a thread looks at LampBuildsCutShort; the items left then
// are not built, with one Warning counting them.
template <class Item, class Build>
DetectedControllers BuildConcurrently(const char* family, const std::vector<Item>& items, std::size_t max_threads,
                                      Build build, std::function<bool()> past_deadline = LampFamilyDeadline())
{
    std::vector<std::unique_ptr<RGBController>> built(items.size());
    std::atomic<std::size_t>                    next{0};
    std::atomic<std::size_t>                    left_out{0};
    std::atomic<const char*>                    why{nullptr};
    auto work = [&] {
        for(std::size_t i = next++; i < items.size(); i = next++)
        {
            if(const char* reason = LampBuildsCutShort(past_deadline))
            {
                why = reason;
                left_out++;
                continue;
            }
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
    if(left_out > 0)
    {
        LOG_WARNING("[%s] %zu of %zu entries were not built: %s", family, left_out.load(), items.size(), why.load());
    }
    built.erase(std::remove(built.begin(), built.end(), nullptr), built.end());
    return ReleaseDevices(built);
}

// The devices build(entry) gives for the entries that are objects holding
// "ip", in order; a null one is left out, and so is one whose "ip" text is
// no host (with a Warning). The builds run side by side (BuildConcurrently),
// so build() reads only its own entry; it asks entry.Skipped() before it
// reaches the lamp.
template <class Build>
DetectedControllers DetectListedLamps(const char* component, const char* section, const nlohmann::json& entries,
                                      Build build)
{
    std::vector<std::size_t> usable;
    for(std::size_t i = 0; i < entries.size(); i++)
    {
        const nlohmann::json& value = entries[i];
        const nlohmann::json* ip    = value.is_object() ? JsonMember(value, "ip") : nullptr;
        if(!ip || ip->is_null())
        {
            continue;
        }
        if(ip->is_string() && !ListedAddressUsable(section, i, ip->template get<std::string>()))
        {
            continue;
        }
        usable.push_back(i);
    }
    return BuildConcurrently(component, usable, LAMP_PROBE_THREADS, [&](std::size_t i) {
        SettingsEntry entry(component, SettingsEntry::Place(section, i), entries[i]);
        return build(entry);
    });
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
