#include "DMXControllerDetect.h"

#include "Controllers/Common/ListedDevices.h"
#include "Controllers/Common/SettingsEntry.h"
#include "LogManager.h"
#include "StringUtils.h"

#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

using nlohmann::json;

namespace
{
constexpr const char* SECTION = "DMXDevices";

// Null when a member of the wrong type leaves the entry out: the port and the
// channels say where the colours go and skip the entry, name and keep-alive
// take their defaults.
std::optional<DMXDevice> ReadEntry(const json& value, std::size_t position)
{
    SettingsEntry entry("DMX", SettingsEntry::Place(SECTION, position), value);
    DMXDevice     device;
    device.name               = entry.Text("name", "");
    device.port               = entry.Text("port", "", WrongType::SkipEntry);
    device.keepalive_time     = entry.Number("keepalive_time", 0);
    device.red_channel        = entry.Number("red_channel", 0, WrongType::SkipEntry);
    device.green_channel      = entry.Number("green_channel", 0, WrongType::SkipEntry);
    device.blue_channel       = entry.Number("blue_channel", 0, WrongType::SkipEntry);
    device.brightness_channel = entry.Number("brightness_channel", 0, WrongType::SkipEntry);
    if(entry.Skipped())
    {
        return std::nullopt;
    }
    return device;
}

// Channels past the frame carry nothing; true when the entry had one.
bool DropChannelsPastFrame(DMXDevice& device)
{
    bool dropped = false;
    for(uint32_t* channel :
        {&device.red_channel, &device.green_channel, &device.blue_channel, &device.brightness_channel})
    {
        if(*channel > RGBController_DMX::CHANNELS)
        {
            *channel = 0;
            dropped  = true;
        }
    }
    return dropped;
}
}

std::vector<DMXDevice> DMXDeviceList()
{
    std::vector<DMXDevice> devices;
    json                   entries = ListedDevices("DMX", SECTION);
    for(std::size_t position = 0; position < entries.size(); position++)
    {
        std::optional<DMXDevice> read = ReadEntry(entries[position], position);
        if(!read)
        {
            continue;
        }
        DMXDevice& device = *read;
        if(DropChannelsPastFrame(device))
        {
            LOG_WARNING("[DMX] Entry %zu (\"%s\") names a channel above 512; that channel is ignored", position + 1,
                        LoggedValue(device.name).c_str());
        }
        devices.push_back(device);
    }
    return devices;
}

DetectedControllers DetectDMXControllers()
{
    std::vector<std::vector<DMXDevice>> groups;
    if(std::vector<DMXDevice> devices = DMXDeviceList(); !devices.empty())
    {
        groups.push_back(std::move(devices));
    }
    return BuildListedDevices("DMX", groups,
                              [](const std::vector<DMXDevice>& group) { return std::make_unique<RGBController_DMX>(group); });
}

namespace
{
[[maybe_unused]] const ListedDetectorRegistrar dmx_registrar("DMX", SECTION, DetectDMXControllers);
}
