#include "RGBController_DMX.h"

#include "RGBControllerHelpers.h"

namespace
{
constexpr uint8_t DMX_START_CODE = 0x00;
}

RGBController_DMX::RGBController_DMX(const std::vector<DMXDevice>& devices_in) : devices(devices_in)
{
    name        = "DMX Device Group";
    type        = DEVICE_TYPE_LEDSTRIP;
    description = "DMX Device";
    const std::string port_name = devices.empty() ? std::string() : devices[0].port;
    location    = "DMX: " + port_name;
    if(devices.size() == 1)
    {
        name = devices[0].name;
    }

    port = std::make_unique<serial_port>(port_name.c_str(), BAUD, SERIAL_PORT_PARITY_NONE, SERIAL_PORT_SIZE_8,
                                         SERIAL_PORT_STOP_BITS_2, false);
    port->serial_set_rts(false);

    mode direct           = MakeDirectMode(0);
    direct.flags          = MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_PER_LED_COLOR;
    direct.brightness_min = 0;
    direct.brightness_max = 255;
    direct.brightness     = 255;
    modes.push_back(direct);

    SetupZones();

    keepalive_time = SmallestKeepAliveTime(devices);
    keepalive      = LEDUpdateKeepAlive::Create(*this, keepalive_time);
    if(keepalive)
    {
        keepalive->Start();
    }
}

RGBController_DMX::~RGBController_DMX()
{
    Shutdown();
    if(keepalive)
    {
        keepalive->Stop();
    }
}

void RGBController_DMX::SetupZones()
{
    std::vector<FixedZoneSpec> specs;
    for(const DMXDevice& device : devices)
    {
        specs.push_back({device.name, ZONE_TYPE_SINGLE, {{device.name + " LED 0", 0}}});
    }
    SetupFixedZones(*this, specs);
}

void RGBController_DMX::DeviceUpdateLEDs()
{
    if(keepalive)
    {
        keepalive->NoteUpdate();
    }
    frame.fill(0);
    frame[0] = DMX_START_CODE;

    // A later entry naming the same slot wins; a channel past the frame has no slot.
    auto put = [this](uint32_t channel, uint8_t value) {
        if(channel != 0 && channel <= CHANNELS)
        {
            frame[channel] = value;
        }
    };
    const uint8_t brightness = modes.empty() ? 0 : static_cast<uint8_t>(modes[0].brightness);
    for(std::size_t i = 0; i < devices.size(); i++)
    {
        rgb_color color = i < colors.size() ? colors[i] : 0;
        put(devices[i].brightness_channel, brightness);
        put(devices[i].red_channel, static_cast<uint8_t>(RGBGetRValue(color)));
        put(devices[i].green_channel, static_cast<uint8_t>(RGBGetGValue(color)));
        put(devices[i].blue_channel, static_cast<uint8_t>(RGBGetBValue(color)));
    }

    port->serial_break();
    port->serial_write(reinterpret_cast<const char*>(frame.data()), static_cast<int>(frame.size()));
}
