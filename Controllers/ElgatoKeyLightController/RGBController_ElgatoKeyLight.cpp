#include "RGBController_ElgatoKeyLight.h"

#include "Controllers/Common/ElgatoLightRequest.h"
#include "RGBControllerHelpers.h"

RGBController_ElgatoKeyLight::RGBController_ElgatoKeyLight(std::unique_ptr<ElgatoKeyLightController> controller_in)
    : controller(std::move(controller_in))
{
    name        = controller->GetName();
    vendor      = controller->GetManufacturer();
    description = "Elgato KeyLight Device";
    location    = controller->GetLocation();
    type        = DEVICE_TYPE_LIGHT;

    mode still;
    still.name       = "Static";
    still.value      = 0;
    still.flags      = MODE_FLAG_HAS_MODE_SPECIFIC_COLOR;
    still.color_mode = MODE_COLORS_PER_LED;
    modes.push_back(still);

    SetupFixedZones(*this, {{"Keylight", ZONE_TYPE_SINGLE, {{"Keylight", 0}}}});
}

RGBController_ElgatoKeyLight::~RGBController_ElgatoKeyLight()
{
    Shutdown();
    controller.reset();
}

void RGBController_ElgatoKeyLight::DeviceUpdateLEDs()
{
    if(!colors.empty())
    {
        controller->SetColor(rgb_to_hsv(colors[0]));
    }
}

DetectedControllers DetectElgatoKeyLightControllers()
{
    return DetectElgatoLights<RGBController_ElgatoKeyLight, ElgatoKeyLightController>("ElgatoKeyLight", "ElgatoKeyLightDevices");
}

namespace
{
[[maybe_unused]] const ListedDetectorRegistrar elgato_key_light_registrar("ElgatoKeyLight", "ElgatoKeyLightDevices", DetectElgatoKeyLightControllers);
}
