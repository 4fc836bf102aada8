#include "RGBController_RGBFusion.h"

#include "Controllers/Common/I2CHelpers.h"
#include "RGBControllerHelpers.h"

namespace
{
constexpr uint32_t SPEED = MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_PER_LED_COLOR;

const ModeSpec MODES[] = {
    {"Direct", 0, MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED},
    {"Breathing", 1, SPEED, MODE_COLORS_PER_LED},
    {"Flashing", 2, SPEED, MODE_COLORS_PER_LED},
};

const ModeRanges RANGES = {.speed = {0, 2, 1}};

const char* const CHANNEL_NAMES[RGBFusionController::CHANNEL_COUNT] = {"Motherboard", "RGB Header"};
}

RGBController_RGBFusion::RGBController_RGBFusion(RGBFusionController* controller_ptr) : controller(controller_ptr)
{
    name        = controller->GetDeviceName();
    vendor      = "Gigabyte";
    description = "RGB Fusion 1.0";
    location    = controller->GetDeviceLocation();
    type        = DEVICE_TYPE_MOTHERBOARD;

    AppendModes(modes, MODES, RANGES);
    SetupZones();
    // The register holds the raw byte; it is compared with the plain mode values.
    active_mode = ModeIndexOfValue(modes, controller->GetMode(), 0);
}

RGBController_RGBFusion::~RGBController_RGBFusion()
{
    Shutdown();
    controller.reset();
}

void RGBController_RGBFusion::SetupZones()
{
    std::vector<FixedZoneSpec> specs;
    for(unsigned int channel = 0; channel < controller->GetLEDCount() && channel < std::size(CHANNEL_NAMES); channel++)
    {
        specs.push_back({CHANNEL_NAMES[channel], ZONE_TYPE_SINGLE, {led{CHANNEL_NAMES[channel], 0}}});
    }
    SetupFixedZones(*this, specs);
}

void RGBController_RGBFusion::DeviceUpdateLEDs()
{
    for(uint32_t i = 0; i < colors.size(); i++)
    {
        DeviceUpdateZoneLEDs(i);
    }
}

void RGBController_RGBFusion::DeviceUpdateZoneLEDs(uint32_t zone_idx)
{
    // One LED per zone: the zone index is the LED index.
    if(zone_idx >= colors.size())
    {
        return;
    }
    rgb_color color = colors[zone_idx];
    controller->SetLEDColor(zone_idx, RedByte(color), GreenByte(color), BlueByte(color));
}

void RGBController_RGBFusion::DeviceUpdateSingleLED(uint32_t led_idx)
{
    DeviceUpdateZoneLEDs(led_idx);
}

void RGBController_RGBFusion::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        return;
    }
    controller->SetMode(static_cast<uint8_t>(m->value & 0xFF), static_cast<uint8_t>(m->speed & 0xFF));
}
