#include "ListedDevices.h"

#include "Controllers/Common/SettingsEntry.h"
#include "DetectionManager.h"
#include "JsonText.h"
#include "NetAddress.h"
#include "RGBController.h"
#include "SettingsManager.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include <dirent.h>
#include <sys/resource.h>

#include <nlohmann/json.hpp>

using nlohmann::json;

json ListedDevices(const char* component, const char* section)
{
    SettingsManagerInterface* settings = DetectionManager::Get()->GetSettingsManager();
    if(!settings)
    {
        return json::array();
    }
    json entries = ListedEntries(component, section, settings->GetSettings(section));
    const std::size_t kept = ListedEntryCount(component, section, entries.size());
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(kept), entries.end());
    return entries;
}

std::size_t ListedTotalBound(std::uint64_t descriptor_limit, std::uint64_t open_descriptors)
{
    const std::uint64_t spare = descriptor_limit > LISTED_RESERVED_DESCRIPTORS
                                    ? descriptor_limit - LISTED_RESERVED_DESCRIPTORS
                                    : 0;
    const std::uint64_t bound = std::min<std::uint64_t>(spare / LISTED_DESCRIPTORS_PER_ENTRY, LISTED_MAX_TOTAL_ENTRIES);
    if(bound >= LISTED_MIN_TOTAL_ENTRIES)
    {
        return static_cast<std::size_t>(bound);
    }
    const std::uint64_t kept = open_descriptors + LISTED_LOW_LIMIT_SPARE_DESCRIPTORS;
    const std::uint64_t free = descriptor_limit > kept ? descriptor_limit - kept : 0;
    return static_cast<std::size_t>(
        std::max(bound, std::min<std::uint64_t>(free / LISTED_DESCRIPTORS_PER_ENTRY, LISTED_MIN_TOTAL_ENTRIES)));
}

std::vector<std::size_t> ListedShares(std::size_t total, const std::vector<std::size_t>& demands)
{
    std::vector<std::size_t> shares(demands.size(), 0);
    std::vector<std::size_t> order;
    for(std::size_t i = 0; i < demands.size(); i++)
    {
        if(demands[i] > 0)
        {
            order.push_back(i);
        }
    }
    // Shortest first: each takes at most an equal part of what is left. Of
    // equal lists the later goes first, so an odd lamp goes to the earlier.
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return demands[a] < demands[b] || (demands[a] == demands[b] && a > b);
    });
    std::size_t left = total;
    for(std::size_t k = 0; k < order.size(); k++)
    {
        const std::size_t i = order[k];
        shares[i]           = std::min(demands[i], left / (order.size() - k));
        left -= shares[i];
    }
    return shares;
}

std::size_t ListedDevicesDemand(const json& section)
{
    const json* devices = JsonMember(section, "devices");
    if(devices == nullptr || !(devices->is_array() || devices->is_object()))
    {
        return 0;
    }
    return std::min(devices->size(), LISTED_MAX_ENTRIES);
}

namespace
{
struct ListedFamily
{
    std::string          detector;
    std::string          section;
    ListedDemandFunction demand;
};

std::mutex& FamiliesMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::vector<ListedFamily>& Families()
{
    static std::vector<ListedFamily> families;
    return families;
}

// Descriptors open now; the limit when they cannot be counted.
std::uint64_t OpenDescriptors(std::uint64_t limit)
{
    DIR* dir = opendir("/proc/self/fd");
    if(dir == nullptr)
    {
        return limit;
    }
    std::uint64_t open = 0;
    // The walk ends with the directory; the limit bounds it besides.
    for(dirent* entry = readdir(dir); entry != nullptr && open <= limit; entry = readdir(dir))
    {
        open += entry->d_name[0] != '.';
    }
    closedir(dir);
    // The walk's own descriptor.
    return open > 0 ? open - 1 : 0;
}

std::size_t PassTotal()
{
    rlimit              limit{};
    const std::uint64_t descriptors = getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY
                                          ? UINT64_MAX
                                          : static_cast<std::uint64_t>(limit.rlim_cur);
    const std::size_t   bound       = ListedTotalBound(descriptors, 0);
    // Only a low limit needs the count of what is open.
    return bound >= LISTED_MIN_TOTAL_ENTRIES ? bound : ListedTotalBound(descriptors, OpenDescriptors(descriptors));
}
}

ListedDetectorRegistrar::ListedDetectorRegistrar(std::string name, const char* section, DeviceDetectorFunction detector,
                                                 ListedDemandFunction demand)
{
    {
        std::lock_guard<std::mutex> lock(FamiliesMutex());
        Families().push_back({name, section, std::move(demand)});
    }
    DetectionManager::Get()->RegisterDeviceDetector(std::move(name), std::move(detector), true);
}

DetectionManager::ListedPlan ListedPassPlan(std::size_t total)
{
    DetectionManager::ListedPlan plan;
    plan.total                         = total;
    DetectionManager*         manager  = DetectionManager::Get();
    SettingsManagerInterface* settings = manager->GetSettingsManager();
    if(settings == nullptr)
    {
        return plan;
    }
    std::vector<ListedFamily> families;
    {
        std::lock_guard<std::mutex> lock(FamiliesMutex());
        families = Families();
    }
    std::vector<std::size_t> demands;
    for(const ListedFamily& family : families)
    {
        std::size_t demand = 0;
        try
        {
            if(manager->DetectorSwitchedOn(family.detector))
            {
                demand = family.demand(settings->GetSettings(family.section));
            }
        }
        catch(const std::exception&)
        {
            // A section its family cannot read asks for nothing; the family says why when it runs.
        }
        demands.push_back(demand);
    }
    const std::vector<std::size_t> shares = ListedShares(total, demands);
    for(std::size_t i = 0; i < families.size(); i++)
    {
        if(shares[i] > 0)
        {
            plan.parts[families[i].section] += shares[i];
        }
    }
    return plan;
}

std::size_t ListedSectionCount(const char* component, const char* section, std::size_t count)
{
    if(count <= LISTED_MAX_ENTRIES)
    {
        return count;
    }
    LOG_WARNING("[%s] %s lists %zu entries; only the first %zu are built", component, section, count,
                LISTED_MAX_ENTRIES);
    return LISTED_MAX_ENTRIES;
}

std::size_t ListedEntryCount(const char* component, const char* section, std::size_t count)
{
    const std::size_t listed  = ListedSectionCount(component, section, count);
    std::size_t       total   = 0;
    const std::size_t granted = DetectionManager::Get()->TakeListedEntries(
        section, listed, [] { return ListedPassPlan(PassTotal()); }, total);
    if(granted < listed)
    {
        LOG_WARNING("[%s] %s: %zu of its %zu entries are left out; the device lists build at most %zu lamps "
                    "together",
                    component, section, listed - granted, listed, total);
    }
    return granted;
}

namespace
{
// A host that fails the check may be 64 KB long: the line shows its start.
constexpr std::size_t MAX_LOGGED_HOST_CHARS = 64;

std::string LoggedHost(const std::string& host)
{
    std::string shown = host.substr(0, MAX_LOGGED_HOST_CHARS);
    for(char& c : shown)
    {
        c = (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
    }
    return host.size() > MAX_LOGGED_HOST_CHARS ? shown + "..." : shown;
}
}

bool ListedAddressUsable(const char* section, std::size_t index, const std::string& host)
{
    if(ValidHostText(host))
    {
        return true;
    }
    LOG_WARNING("[%s] The entry at index %zu is skipped: \"%s\" (%zu characters) is no host name or IP address",
                section, index, LoggedHost(host).c_str(), host.size());
    return false;
}

bool ListedAddressUsable(const char* section, std::size_t index, const std::string& host, long long port)
{
    if(!ListedAddressUsable(section, index, host))
    {
        return false;
    }
    if(ValidPortNumber(port))
    {
        return true;
    }
    LOG_WARNING("[%s] The entry at index %zu is skipped: its port %lld is outside 1 ... 65535", section, index, port);
    return false;
}

std::string ListedText(const json& entry, const char* key, const std::string& fallback)
{
    const json* value = JsonMember(entry, key);
    return value ? value->get<std::string>() : fallback;
}

void SetupListedZones(RGBController& device, const std::vector<ListedZone>& zones, uint32_t first_led_number)
{
    device.leds.clear();
    device.colors.clear();

    bool first_setup = device.zones.empty();
    device.zones.resize(zones.size());
    for(std::size_t zone_idx = 0; zone_idx < zones.size(); zone_idx++)
    {
        zone& z      = device.zones[zone_idx];
        z.leds_min   = zones[zone_idx].leds;
        z.leds_max   = zones[zone_idx].leds;
        z.leds_count = zones[zone_idx].leds;
        if(first_setup)
        {
            z.flags = ZONE_FLAG_MANUALLY_CONFIGURABLE_NAME | ZONE_FLAG_MANUALLY_CONFIGURABLE_TYPE
                    | ZONE_FLAG_MANUALLY_CONFIGURABLE_MATRIX_MAP | ZONE_FLAG_MANUALLY_CONFIGURABLE_SEGMENTS;
        }
        if(!(z.flags & ZONE_FLAG_MANUALLY_CONFIGURED_NAME))
        {
            z.name = zones[zone_idx].name;
        }
        if(!(z.flags & ZONE_FLAG_MANUALLY_CONFIGURED_TYPE))
        {
            z.type = ZONE_TYPE_LINEAR;
        }
        if(!(z.flags & ZONE_FLAG_MANUALLY_CONFIGURED_MATRIX_MAP))
        {
            z.matrix_map.Set(0, 0, nullptr);
        }
    }
    for(const zone& z : device.zones)
    {
        for(uint32_t k = 0; k < z.leds_count; k++)
        {
            led new_led;
            new_led.name  = z.name + " LED " + std::to_string(k + first_led_number);
            new_led.value = 0;
            device.leds.push_back(new_led);
        }
    }
    device.SetupColors();
}

namespace
{
Clock::duration CheckPause(uint32_t keepalive_ms)
{
    // Half the keep-alive time, and never a pause of nothing: a thread that
    // never waits would only spin.
    return std::chrono::milliseconds(std::max<uint32_t>(keepalive_ms / 2, 1));
}

Clock::duration StaleAfter(uint32_t keepalive_ms)
{
    return std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double, std::milli>(static_cast<double>(keepalive_ms) * 0.95));
}
}

LEDUpdateKeepAlive::LEDUpdateKeepAlive(RGBController& device, uint32_t keepalive_ms)
    : thread(check_lock, CheckPause(keepalive_ms), StaleAfter(keepalive_ms), [&device] { device.RequestLEDsUpdate(); })
{
}

std::unique_ptr<LEDUpdateKeepAlive> LEDUpdateKeepAlive::Create(RGBController& device, uint32_t keepalive_ms)
{
    return keepalive_ms == 0 ? nullptr : std::make_unique<LEDUpdateKeepAlive>(device, keepalive_ms);
}
