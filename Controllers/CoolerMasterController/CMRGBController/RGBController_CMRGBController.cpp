#include "RGBController_CMRGBController.h"

#include "RGBControllerHelpers.h"

namespace
{
const ModeRange NO_SPEED = {};

const SpeedModeSpec MODES[] = {
    {{"Static", 0x00, MODE_FLAG_HAS_MODE_SPECIFIC_COLOR | MODE_FLAG_HAS_BRIGHTNESS, MODE_COLORS_MODE_SPECIFIC}, NO_SPEED},
    // The hub's speed values run downwards: the larger one is the slower.
    {{"Breathing", 0x01, MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_MODE_SPECIFIC_COLOR | MODE_FLAG_HAS_BRIGHTNESS, MODE_COLORS_MODE_SPECIFIC},
     {.min = 60, .max = 38, .value = 60}},
    {{"Spectrum Cycle", 0x02, MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_RANDOM_COLOR, MODE_COLORS_RANDOM},
     {.min = 150, .max = 104, .value = 150}},
    {{"Star", 0x03, MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_MODE_SPECIFIC_COLOR | MODE_FLAG_HAS_BRIGHTNESS, MODE_COLORS_MODE_SPECIFIC,
      MODE_DIRECTION_LEFT, 2, 2, 2},
     {.min = 70, .max = 50, .value = 70}},
    {{"Custom", CMRGBController::CUSTOM_CODE, MODE_FLAG_HAS_PER_LED_COLOR | MODE_FLAG_HAS_BRIGHTNESS, MODE_COLORS_PER_LED,
      MODE_DIRECTION_LEFT, 1, 1, 1, true},
     NO_SPEED},
    {{"Off", 0xFE, 0, MODE_COLORS_NONE}, NO_SPEED},
};

const ModeRange BRIGHTNESS_RANGE = {.min = 0, .max = 255, .value = 255};
}

RGBController_CMRGBController::RGBController_CMRGBController(CMRGBController* controller_ptr)
    : controller(controller_ptr)
{
    name        = "Cooler Master RGB Controller";
    vendor      = "Cooler Master";
    type        = DEVICE_TYPE_LEDSTRIP;
    description = controller->GetDeviceName();
    serial      = controller->GetSerialString();
    location    = controller->GetDeviceLocation();

    AppendModes(modes, MODES, BRIGHTNESS_RANGE);

    SetupFixedZones(*this, {{"Controller", ZONE_TYPE_SINGLE, NumberedLEDs("LED ", CMRGBController::PORT_COUNT)}});
    zones[0].leds_min = 1;

    ReadBackModes();
}

RGBController_CMRGBController::~RGBController_CMRGBController()
{
    Shutdown();
    controller.reset();
}

// Every mode with settings takes the ones the hub stored for it; the active
// one is read last, so the hub is left with it.
void RGBController_CMRGBController::ReadBackModes()
{
    const uint8_t current = controller->GetMode();
    active_mode           = 0;
    for(std::size_t i = 0; i < modes.size(); i++)
    {
        if(modes[i].value == current)
        {
            active_mode = static_cast<int>(i);
        }
        else if(modes[i].flags != 0)
        {
            controller->ReadModeConfig(static_cast<uint8_t>(modes[i].value));
            ApplyReadBack(modes[i]);
        }
    }
    mode& active = modes[static_cast<std::size_t>(active_mode)];
    controller->ReadModeConfig(static_cast<uint8_t>(active.value));
    ApplyReadBack(active);
}

void RGBController_CMRGBController::ApplyReadBack(mode& m)
{
    for(std::size_t k = 0; k < m.colors.size(); k++)
    {
        m.colors[k] = controller->GetModeColor(k);
    }
    if(m.flags & MODE_FLAG_HAS_PER_LED_COLOR)
    {
        for(std::size_t k = 0; k < colors.size(); k++)
        {
            colors[k] = controller->GetPortColor(k);
        }
    }
    if(m.flags & MODE_FLAG_HAS_SPEED)
    {
        m.speed = controller->GetSpeed();
    }
    if(m.flags & MODE_FLAG_HAS_BRIGHTNESS)
    {
        m.brightness = controller->GetBrightness();
    }
}

void RGBController_CMRGBController::DeviceUpdateLEDs()
{
    for(uint32_t zone_idx = 0; zone_idx < zones.size(); zone_idx++)
    {
        DeviceUpdateZoneLEDs(zone_idx);
    }
}

void RGBController_CMRGBController::DeviceUpdateZoneLEDs(uint32_t zone_idx)
{
    if(zone_idx >= zones.size())
    {
        return;
    }
    const zone&                                        z = zones[zone_idx];
    std::array<rgb_color, CMRGBController::PORT_COUNT> ports{};
    for(uint32_t i = 0; z.colors && i < z.leds_count && i < ports.size(); i++)
    {
        ports[i] = z.colors[i];
    }
    controller->SetCustomColors(ports);
}

// A port cannot be set alone.
void RGBController_CMRGBController::DeviceUpdateSingleLED(uint32_t) {}

void RGBController_CMRGBController::DeviceUpdateMode()
{
    const mode* active = ActiveModeOf(*this);
    if(!active)
    {
        return;
    }
    const bool specific = active->color_mode == MODE_COLORS_MODE_SPECIFIC;
    controller->SetMode(static_cast<uint8_t>(active->value), static_cast<uint8_t>(active->speed),
                        static_cast<uint8_t>(active->brightness), specific ? ModeColorOrBlack(*active, 0) : 0,
                        specific ? ModeColorOrBlack(*active, 1) : 0);
}
