#include "DMXControllerDetect.h"

#include "Controllers/Common/ListedDevices.h"
#include "LogManager.h"

#include <memory>

#include <nlohmann/json.hpp>

using nlohmann::json;

namespace
{
DMXDevice ReadEntry(const json& entry)
{
    DMXDevice device;
    device.name               = ListedText(entry, "name", "");
    device.port               = ListedText(entry, "port", "");
    device.keepalive_time     = ListedNumber(entry, "keepalive_time", 0);
    device.red_channel        = ListedNumber(entry, "red_channel", 0);
    device.green_channel      = ListedNumber(entry, "green_channel", 0);
    device.blue_channel       = ListedNumber(entry, "blue_channel", 0);
    device.brightness_channel = ListedNumber(entry, "brightness_channel", 0);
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
    json                   entries = ListedDevices("DMXDevices");
    for(std::size_t position = 0; position < entries.size(); position++)
    {
        DMXDevice device = ReadEntry(entries[position]);
        if(DropChannelsPastFrame(device))
        {
            LOG_WARNING("[DMX] Entry %zu (\"%s\") names a channel above 512; that channel is ignored", position + 1,
                        device.name.c_str());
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
[[maybe_unused]] const DeviceDetectorRegistrar dmx_registrar("DMX", DetectDMXControllers, true);
}
