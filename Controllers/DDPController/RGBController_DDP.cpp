#include "RGBController_DDP.h"

#include "RGBControllerHelpers.h"

namespace
{
constexpr uint32_t BRIGHTNESS_MAX = 100;

rgb_color Scaled(rgb_color color, float scale)
{
    auto channel = [scale](uint32_t value) { return static_cast<uint32_t>(static_cast<float>(value) * scale) & 0xFF; };
    return ToRGBColor(channel(RGBGetRValue(color)), channel(RGBGetGValue(color)), channel(RGBGetBValue(color)));
}
}

RGBController_DDP::RGBController_DDP(const std::vector<DDPDevice>& devices_in) : devices(devices_in)
{
    name        = "DDP Device Group";
    type        = DEVICE_TYPE_LEDSTRIP;
    description = "Distributed Display Protocol Device";
    location    = "DDP: ";
    if(devices.size() == 1)
    {
        name = devices[0].name;
    }
    else if(!devices.empty())
    {
        name += " (" + devices[0].ip + ")";
    }
    if(!devices.empty())
    {
        location += devices[0].ip + ":" + std::to_string(devices[0].port);
    }

    mode direct           = MakeDirectMode(0);
    direct.flags          = MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_PER_LED_COLOR;
    direct.brightness_min = 0;
    direct.brightness_max = BRIGHTNESS_MAX;
    direct.brightness     = BRIGHTNESS_MAX;
    modes.push_back(direct);

    controller = std::make_unique<DDPController>(devices);
    SetupZones();
}

RGBController_DDP::~RGBController_DDP()
{
    Shutdown();
    controller.reset();
}

void RGBController_DDP::SetupZones()
{
    SetupListedZones(*this, ListedZonesOf(devices), 1);
}

void RGBController_DDP::DeviceUpdateLEDs()
{
    const mode* active = ActiveModeOf(*this);
    float       scale  = static_cast<float>(active ? active->brightness : BRIGHTNESS_MAX) / 100.0f;
    scaled.resize(colors.size());
    for(std::size_t i = 0; i < colors.size(); i++)
    {
        scaled[i] = Scaled(colors[i], scale);
    }
    controller->UpdateLEDs(scaled);
}
