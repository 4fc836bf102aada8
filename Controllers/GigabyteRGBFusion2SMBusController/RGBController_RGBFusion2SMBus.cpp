#include "RGBController_RGBFusion2SMBus.h"

#include "Controllers/Common/I2CHelpers.h"
#include "RGBControllerHelpers.h"

#include <iterator>

namespace
{
constexpr uint32_t PER_LED       = MODE_FLAG_HAS_PER_LED_COLOR;
constexpr uint32_t SPEED         = MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_PER_LED_COLOR;
constexpr uint32_t SPEED_BRIGHT  = MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_PER_LED_COLOR;

// Speed ranges run from slow to fast, so most have min above max.
const SpeedModeSpec MODES[] = {
    {{"Direct", 4, PER_LED, MODE_COLORS_PER_LED}, {}},
    {{"Pulse", 1, SPEED, MODE_COLORS_PER_LED}, {4, 1, 2}},
    {{"Flashing", 5, SPEED, MODE_COLORS_PER_LED}, {1, 4, 2}},
    {{"Color Cycle", 3, SPEED_BRIGHT, MODE_COLORS_PER_LED}, {4, 1, 2}},
    {{"Digital Wave", 10, SPEED_BRIGHT, MODE_COLORS_PER_LED}, {255, 73, 193}},
    {{"Digital A", 11, SPEED, MODE_COLORS_PER_LED}, {230, 50, 145}},
    {{"Digital B", 12, SPEED, MODE_COLORS_PER_LED}, {240, 60, 160}},
    {{"Digital C", 13, SPEED, MODE_COLORS_PER_LED}, {230, 50, 145}},
    {{"Digital D", 15, SPEED_BRIGHT, MODE_COLORS_PER_LED}, {230, 50, 145}},
    {{"Digital E", 16, SPEED, MODE_COLORS_PER_LED}, {150, 50, 110}},
    {{"Digital F", 17, SPEED_BRIGHT, MODE_COLORS_PER_LED}, {230, 50, 145}},
    {{"Digital G", 18, SPEED_BRIGHT, MODE_COLORS_PER_LED}, {140, 70, 110}},
};

const ModeRange BRIGHTNESS = {15, 100, 100};

// Channel names; what the "???" channels drive is not known.
const char* const CHANNEL_NAMES[RGBFusion2SMBusController::LED_COUNT] = {
    "CPU", "???", "Motherboard Logo", "Case Rear", "Case", "???", "???", "ARGB Header 1", "ARGB Header 2", "???",
};
}

RGBController_RGBFusion2SMBus::RGBController_RGBFusion2SMBus(RGBFusion2SMBusController* controller_ptr)
    : controller(controller_ptr)
{
    name        = controller->GetDeviceName();
    vendor      = "Gigabyte";
    description = "RGB Fusion 2 SMBus";
    location    = controller->GetDeviceLocation();
    type        = DEVICE_TYPE_MOTHERBOARD;

    AppendModes(modes, MODES, BRIGHTNESS);
    SetupZones();
    active_mode = 0;
}

RGBController_RGBFusion2SMBus::~RGBController_RGBFusion2SMBus()
{
    Shutdown();
    controller.reset();
}

void RGBController_RGBFusion2SMBus::SetupZones()
{
    std::vector<FixedZoneSpec> specs;
    for(unsigned int channel = 0; channel < controller->GetLEDCount() && channel < std::size(CHANNEL_NAMES); channel++)
    {
        specs.push_back({CHANNEL_NAMES[channel], ZONE_TYPE_SINGLE, {led{CHANNEL_NAMES[channel], 0}}});
    }
    SetupFixedZones(*this, specs);
}

void RGBController_RGBFusion2SMBus::SendLED(const mode& m, uint32_t led_idx)
{
    rgb_color color = colors[led_idx];
    controller->SetLEDEffect(led_idx, static_cast<uint32_t>(m.value), m.brightness, m.speed, RedByte(color),
                             GreenByte(color), BlueByte(color));
}

void RGBController_RGBFusion2SMBus::DeviceUpdateLEDs()
{
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        return;
    }
    for(uint32_t i = 0; i < colors.size(); i++)
    {
        SendLED(*m, i);
    }
    controller->Apply();
}

void RGBController_RGBFusion2SMBus::DeviceUpdateZoneLEDs(uint32_t zone_idx)
{
    const mode* m = ActiveModeOf(*this);
    // One LED per zone: the zone index is the LED index.
    if(!m || zone_idx >= colors.size())
    {
        return;
    }
    SendLED(*m, zone_idx);
    controller->Apply();
}

void RGBController_RGBFusion2SMBus::DeviceUpdateSingleLED(uint32_t led_idx)
{
    DeviceUpdateZoneLEDs(led_idx);
}

void RGBController_RGBFusion2SMBus::DeviceUpdateMode()
{
}
