/*
 * Presents one Kasa Smart lamp as an RGB device with a single light. The constructor copies the
 * lamp's identity and builds the mode list from its model class. Afterwards colours go out through
 * DeviceUpdateLEDs in Direct mode, while DeviceUpdateMode sends the Off and Rainbow commands.
 */
#include "RGBController_KasaSmart.h"

#include "RGBControllerHelpers.h"

namespace
{
enum KasaSmartModeValue : int32_t
{
    KASA_SMART_MODE_DIRECT  = 0,
    KASA_SMART_MODE_OFF     = 1,
    KASA_SMART_MODE_RAINBOW = 2,
};

const char* const RAINBOW_COMMAND =
    "{\"smartlife.iot.lighting_effect\":{\"set_lighting_effect\":{\"custom\":0,\"direction\":1,\"duration\":0,"
    "\"enable\":1,\"expansion_strategy\":1,\"name\":\"Rainbow\",\"repeat_times\":0,\"segments\":[0],\"sequence\":"
    "[[0,100,100],[100,100,100],[200,100,100],[300,100,100]],\"spread\":12,\"transition\":1500,\"type\":"
    "\"sequence\"}}}";
}

RGBController_KasaSmart::RGBController_KasaSmart(std::unique_ptr<KasaSmartController> controller_in)
    : controller(std::move(controller_in))
{
    name        = "Kasa Smart " + controller->GetName();
    vendor      = controller->GetManufacturer();
    description = "Kasa Smart Device";
    version     = controller->GetVersion();
    serial      = controller->GetSerial();
    location    = controller->GetLocation();
    // Both strip classes, KL420 and KL4, become LED strips. The update methods pass this type on
    // to SetColor and TurnOff.
    type        = controller->GetModelClass() == KASA_SMART_MODEL_BULB ? DEVICE_TYPE_LIGHT : DEVICE_TYPE_LEDSTRIP;

    modes.push_back(MakeDirectMode(KASA_SMART_MODE_DIRECT));
    if(controller->GetModelClass() == KASA_SMART_MODEL_KL420)
    {
        // Rainbow starts from what MakeDirectMode returns, so it shares those settings and differs
        // in value and name.
        mode rainbow  = MakeDirectMode(KASA_SMART_MODE_RAINBOW);
        rainbow.name  = "Rainbow";
        modes.push_back(rainbow);
    }
    mode off;
    off.name  = "Off";
    off.value = KASA_SMART_MODE_OFF;
    modes.push_back(off);

    SetupSingleRGBLightZone(*this);
}

RGBController_KasaSmart::~RGBController_KasaSmart()
{
    // Shutdown must come before the reset: the update methods dereference controller, which is
    // null afterwards.
    Shutdown();
    controller.reset();
}

void RGBController_KasaSmart::DeviceUpdateLEDs()
{
    const mode* active = ActiveModeOf(*this);
    // Dropping colour writes outside Direct keeps them from overriding Off or Rainbow; the empty
    // check protects colors[0].
    if(active == nullptr || active->value != KASA_SMART_MODE_DIRECT || colors.empty())
    {
        return;
    }
    controller->SetColor(RGBGetRValue(colors[0]), RGBGetGValue(colors[0]), RGBGetBValue(colors[0]), static_cast<device_type>(type));
}

void RGBController_KasaSmart::DeviceUpdateMode()
{
    const mode* active = ActiveModeOf(*this);
    if(active == nullptr)
    {
        return;
    }
    // Direct matches neither branch and sends nothing here, since its colour travels through
    // DeviceUpdateLEDs.
    if(active->value == KASA_SMART_MODE_OFF)
    {
        controller->TurnOff(static_cast<device_type>(type));
    }
    else if(active->value == KASA_SMART_MODE_RAINBOW)
    {
        controller->SendRawCommand(RAINBOW_COMMAND);
    }
}
