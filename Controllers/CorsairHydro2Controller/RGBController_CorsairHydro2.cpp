#include "RGBController_CorsairHydro2.h"

#include "Controllers/CorsairHydroController/RGBController_CorsairHydro.h"
#include "RGBControllerHelpers.h"

namespace
{
constexpr int32_t DIRECT = 0;
}

RGBController_CorsairHydro2::RGBController_CorsairHydro2(CorsairHydro2Controller* controller_ptr)
    : controller(controller_ptr)
{
    name        = "Corsair H100i v2";
    vendor      = "Corsair";
    description = "Corsair H100i v2";
    type        = DEVICE_TYPE_COOLER;
    location    = controller->GetLocationString();

    modes.push_back(MakeDirectMode(DIRECT));
    SetupHydroPumpZone(*this);
}

RGBController_CorsairHydro2::~RGBController_CorsairHydro2()
{
    Shutdown();
    controller.reset();
}

void RGBController_CorsairHydro2::DeviceUpdateLEDs()
{
    controller->SetColor(colors);
}

void RGBController_CorsairHydro2::DeviceUpdateZoneLEDs(uint32_t /*zone_idx*/)
{
    DeviceUpdateLEDs();
}

void RGBController_CorsairHydro2::DeviceUpdateSingleLED(uint32_t /*led_idx*/)
{
    DeviceUpdateLEDs();
}
