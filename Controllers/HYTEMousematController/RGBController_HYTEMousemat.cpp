#include "RGBController_HYTEMousemat.h"

#include "RGBControllerHelpers.h"

RGBController_HYTEMousemat::RGBController_HYTEMousemat(HYTEMousematController* controller_ptr)
    : controller(controller_ptr)
{
    name        = controller->GetName();
    vendor      = "HYTE";
    description = "HYTE Mousemat Device";
    location    = controller->GetPort();
    type        = DEVICE_TYPE_MOUSEMAT;

    modes.push_back(MakeDirectMode(0));

    SetupFixedZones(*this, {{"Mousemat", ZONE_TYPE_LINEAR,
                             NumberedLEDs("Mousemat LED ", HYTEMousematController::LED_COUNT, 0)}});
}

RGBController_HYTEMousemat::~RGBController_HYTEMousemat()
{
    Shutdown();
    controller.reset();
}

void RGBController_HYTEMousemat::DeviceUpdateLEDs()
{
    controller->SendColors(colors);
}

// The mat takes its colours in one frame: a zone or one LED sends them all.
void RGBController_HYTEMousemat::DeviceUpdateZoneLEDs(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_HYTEMousemat::DeviceUpdateSingleLED(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_HYTEMousemat::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    if(m && (m->value == 0 || m->value == 1))
    {
        controller->SetMode(static_cast<uint8_t>(m->value));
    }
}
