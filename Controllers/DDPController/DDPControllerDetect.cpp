#include "DDPControllerDetect.h"

#include "Controllers/Common/ListedDevices.h"
#include "Controllers/Common/SettingsEntry.h"
#include "LogManager.h"
#include "RGBController_DDP.h"
#include "StringUtils.h"

#include <algorithm>
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

using nlohmann::json;

namespace
{
constexpr const char* SECTION = "DDPDevices";

// Null when a member of the wrong type leaves the entry out: one that says
// where the frames go skips the entry, the name takes its default.
std::optional<DDPDevice> ReadEntry(const json& value, std::size_t position)
{
    SettingsEntry entry("DDP", SettingsEntry::Place(SECTION, position), value);
    DDPDevice     device;
    device.name     = entry.Text("name", "");
    device.ip       = entry.Text("ip", "", WrongType::SkipEntry);
    const uint32_t port = entry.Number("port", DDPController::DEFAULT_PORT, WrongType::SkipEntry);
    device.port         = static_cast<uint16_t>(port);
    device.num_leds     = entry.Number("num_leds", 0, WrongType::SkipEntry);
    if(entry.Skipped())
    {
        return std::nullopt;
    }
    if(!device.ip.empty() && !ListedAddressUsable(SECTION, position, device.ip, port))
    {
        return std::nullopt;
    }
    if(device.name.empty())
    {
        device.name = "DDP Device " + std::to_string(position + 1);
    }
    return device;
}
}

std::vector<std::vector<DDPDevice>> DDPDeviceGroups()
{
    std::vector<std::vector<DDPDevice>> groups;
    json                                entries = ListedDevices("DDP", SECTION);
    for(std::size_t position = 0; position < entries.size(); position++)
    {
        std::optional<DDPDevice> read = ReadEntry(entries[position], position);
        if(!read || read->ip.empty() || read->num_leds == 0)
        {
            continue;
        }
        const DDPDevice& device = *read;
        if(device.num_leds > LISTED_MAX_LEDS_PER_ENTRY)
        {
            LOG_WARNING("[DDP] %s lists %u LEDs, more than a device can have; it is left out", LoggedValue(device.name).c_str(),
                        device.num_leds);
            continue;
        }
        // Every member of a group shares its address and port.
        auto home = std::find_if(groups.begin(), groups.end(), [&](const std::vector<DDPDevice>& group) {
            return group.front().ip == device.ip && group.front().port == device.port;
        });
        if(home != groups.end())
        {
            home->push_back(device);
        }
        else
        {
            groups.push_back({device});
        }
    }
    return groups;
}

DetectedControllers DetectDDPControllers()
{
    return BuildListedDevices("DDP", DDPDeviceGroups(),
                              [](const std::vector<DDPDevice>& group) { return std::make_unique<RGBController_DDP>(group); });
}

namespace
{
[[maybe_unused]] const ListedDetectorRegistrar ddp_registrar("DDP", SECTION, DetectDDPControllers);
}
