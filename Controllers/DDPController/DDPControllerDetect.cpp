#include "DDPControllerDetect.h"

#include "Controllers/Common/ListedDevices.h"
#include "LogManager.h"
#include "RGBController_DDP.h"

#include <algorithm>
#include <memory>

#include <nlohmann/json.hpp>

using nlohmann::json;

namespace
{
DDPDevice ReadEntry(const json& entry, std::size_t position)
{
    DDPDevice device;
    device.name     = ListedText(entry, "name", "");
    device.ip       = ListedText(entry, "ip", "");
    device.port     = static_cast<uint16_t>(ListedNumber(entry, "port", DDPController::DEFAULT_PORT));
    device.num_leds = ListedNumber(entry, "num_leds", 0);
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
    json                                entries = ListedDevices("DDPDevices");
    for(std::size_t position = 0; position < entries.size(); position++)
    {
        DDPDevice device = ReadEntry(entries[position], position);
        if(device.ip.empty() || device.num_leds == 0)
        {
            continue;
        }
        if(!ListedAddressUsable("DDPDevices", position, device.ip, ListedNumber(entries[position], "port", DDPController::DEFAULT_PORT)))
        {
            continue;
        }
        if(device.num_leds > LISTED_MAX_LEDS_PER_ENTRY)
        {
            LOG_WARNING("[DDP] %s lists %u LEDs, more than a device can have; it is left out", device.name.c_str(),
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
[[maybe_unused]] const DeviceDetectorRegistrar ddp_registrar("DDP", DetectDDPControllers, true);
}
