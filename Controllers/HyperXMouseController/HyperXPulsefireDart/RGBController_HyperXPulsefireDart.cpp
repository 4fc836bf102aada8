#include "RGBController_HyperXPulsefireDart.h"

#include "RGBControllerHelpers.h"

namespace
{
struct DartMode
{
    const char* name;
    int32_t     value;
    uint32_t    flags;
    bool        has_speed;
    uint32_t    color_mode;
};

constexpr DartMode DART_MODES[] = {
    {"Direct", 0x00, 0x130, false, MODE_COLORS_PER_LED},
    {"Breathing", 0x20, 0x131, true, MODE_COLORS_PER_LED},
    {"Spectrum Cycle", 0x12, 0x111, true, MODE_COLORS_NONE},
    {"Reactive", 0x30, 0x131, true, MODE_COLORS_PER_LED},
};
}

RGBController_HyperXPulsefireDart::RGBController_HyperXPulsefireDart(HyperXPulsefireDartController* controller_ptr)
    : controller(controller_ptr)
{
    name        = controller->GetDeviceName();
    vendor      = "HyperX";
    type        = DEVICE_TYPE_MOUSE;
    description = "HyperX Pulsefire Dart Device";
    location    = controller->GetDeviceLocation();
    serial      = controller->GetSerialString();

    for(const DartMode& row : DART_MODES)
    {
        mode m;
        m.name           = row.name;
        m.value          = row.value;
        m.flags          = row.flags;
        m.color_mode     = row.color_mode;
        m.brightness_min = 0;
        m.brightness_max = 100;
        m.brightness     = 100;
        if(row.has_speed)
        {
            // The slider runs from slow (100) to fast (0).
            m.speed_min = 100;
            m.speed_max = 0;
            m.speed     = 50;
        }
        modes.push_back(m);
    }
    SetupFixedZones(*this, {{"Scroll Wheel", ZONE_TYPE_SINGLE, {{"Scroll Wheel", HyperXPulsefireDartController::LED_SCROLL}}},
                            {"Logo", ZONE_TYPE_SINGLE, {{"Logo", HyperXPulsefireDartController::LED_LOGO}}}});
}

RGBController_HyperXPulsefireDart::~RGBController_HyperXPulsefireDart()
{
    Shutdown();
    controller.reset();
}

void RGBController_HyperXPulsefireDart::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    if(!m || colors.size() < 2)
    {
        return;
    }
    if(m->color_mode == MODE_COLORS_PER_LED)
    {
        controller->SendUpdate(colors[0], HyperXPulsefireDartController::LED_SCROLL, m->value, m->brightness, m->speed);
        controller->SendUpdate(colors[1], HyperXPulsefireDartController::LED_LOGO, m->value, m->brightness, m->speed);
    }
    else
    {
        controller->SendUpdate(colors[0], HyperXPulsefireDartController::LED_BOTH, m->value, m->brightness, m->speed);
    }
}

void RGBController_HyperXPulsefireDart::DeviceUpdateSingleLED(uint32_t led_idx)
{
    const mode* m = ActiveModeOf(*this);
    if(!m || led_idx >= leds.size() || led_idx >= colors.size())
    {
        return;
    }
    const uint32_t code =
        m->color_mode == MODE_COLORS_PER_LED ? leds[led_idx].value : HyperXPulsefireDartController::LED_BOTH;
    controller->SendUpdate(colors[led_idx], code, m->value, m->brightness, m->speed);
}
