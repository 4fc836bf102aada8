#include "RGBController_MadCatzCyborg.h"

#include "RGBControllerHelpers.h"

namespace
{
const ModeSpec MODES[] = {
    {"Direct", 0, MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED},
};
const ModeRanges RANGES = {.brightness = {0, MadCatzCyborgController::MAX_BRIGHTNESS, MadCatzCyborgController::MAX_BRIGHTNESS}};
}

RGBController_MadCatzCyborg::RGBController_MadCatzCyborg(MadCatzCyborgController* controller_ptr)
    : controller(controller_ptr)
{
    name        = "MadCatz Cyborg Gaming Light";
    vendor      = "MadCatz";
    type        = DEVICE_TYPE_ACCESSORY;
    description = "MadCatz Cyborg Gaming Light";
    location    = controller->GetLocation();
    serial      = controller->GetSerialString();

    AppendModes(modes, MODES, RANGES);
    SetupFixedZones(*this, {{"Cyborg", ZONE_TYPE_SINGLE, {{"LED", 0}}}});

    controller->SetBrightness(static_cast<uint8_t>(modes[0].brightness & 0xFF));
}

RGBController_MadCatzCyborg::~RGBController_MadCatzCyborg()
{
    Shutdown();
    controller.reset();
}

void RGBController_MadCatzCyborg::DeviceUpdateLEDs()
{
    if(!colors.empty())
    {
        controller->SetColor(static_cast<uint8_t>(RGBGetRValue(colors[0])), static_cast<uint8_t>(RGBGetGValue(colors[0])),
                             static_cast<uint8_t>(RGBGetBValue(colors[0])));
    }
}

void RGBController_MadCatzCyborg::DeviceUpdateZoneLEDs(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_MadCatzCyborg::DeviceUpdateSingleLED(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_MadCatzCyborg::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    if(m && (m->flags & MODE_FLAG_HAS_BRIGHTNESS))
    {
        controller->SetBrightness(static_cast<uint8_t>(m->brightness & 0xFF));
    }
}
