#include "RGBController_ElgatoLightStrip.h"

#include "Controllers/Common/ElgatoLightRequest.h"
#include "RGBControllerHelpers.h"

RGBController_ElgatoLightStrip::RGBController_ElgatoLightStrip(std::unique_ptr<ElgatoLightStripController> controller_in)
    : controller(std::move(controller_in))
{
    name        = controller->GetName();
    vendor      = controller->GetManufacturer();
    description = "Elgato LightStrip Device";
    version     = controller->GetVersion();
    serial      = controller->GetSerial();
    location    = controller->GetLocation();
    type        = DEVICE_TYPE_LEDSTRIP;

    mode direct           = MakeDirectMode(0);
    direct.flags          = MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_PER_LED_COLOR;
    direct.brightness_min = 0;
    direct.brightness_max = ElgatoLightStripController::MAX_BRIGHTNESS;
    direct.brightness     = ElgatoLightStripController::MAX_BRIGHTNESS;
    modes.push_back(direct);

    SetupFixedZones(*this, {{"Lightstrip", ZONE_TYPE_SINGLE, {{"Lightstrip", 0}}}});
}

RGBController_ElgatoLightStrip::~RGBController_ElgatoLightStrip()
{
    Shutdown();
    controller.reset();
}

void RGBController_ElgatoLightStrip::DeviceUpdateLEDs()
{
    if(colors.empty())
    {
        return;
    }
    controller->SetColor(rgb_to_hsv(colors[0]));
    // The new brightness goes out with the next colour change.
    if(const mode* active = ActiveModeOf(*this))
    {
        controller->SetBrightness(static_cast<int>(active->brightness));
    }
}

DetectedControllers DetectElgatoLightStripControllers()
{
    return DetectElgatoLights<RGBController_ElgatoLightStrip, ElgatoLightStripController>("ElgatoLightStrip", "ElgatoLightStripDevices");
}

namespace
{
[[maybe_unused]] const ListedDetectorRegistrar elgato_light_strip_registrar("Elgato Light Strip", "ElgatoLightStripDevices", DetectElgatoLightStripControllers);
}
