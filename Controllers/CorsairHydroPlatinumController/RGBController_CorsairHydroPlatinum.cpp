#include "RGBController_CorsairHydroPlatinum.h"

#include "RGBControllerHelpers.h"

namespace
{
constexpr int32_t  DIRECT_MODE_VALUE = 0;
constexpr uint32_t N                 = MATRIX_NO_LED;

constexpr uint32_t CPU_BLOCK_MAP[5 * 5] = {
    N,  11, 12, 13, N,
    10, N,  1,  N,  14,
    9,  0,  N,  2,  15,
    8,  N,  3,  N,  4,
    N,  7,  6,  5,  N,
};
}

RGBController_CorsairHydroPlatinum::RGBController_CorsairHydroPlatinum(CorsairHydroPlatinumController* controller_ptr)
    : controller(controller_ptr)
{
    name        = controller->GetNameString();
    vendor      = "Corsair";
    description = "Corsair Hydro Platinum Series Device";
    type        = DEVICE_TYPE_COOLER;
    location    = controller->GetLocationString();
    version     = controller->GetFirmwareString();

    modes.push_back(MakeDirectMode(DIRECT_MODE_VALUE));

    SetupZones();
}

RGBController_CorsairHydroPlatinum::~RGBController_CorsairHydroPlatinum()
{
    Shutdown();
    controller.reset();
}

void RGBController_CorsairHydroPlatinum::SetupZones()
{
    constexpr uint32_t          pump = CorsairHydroPlatinumController::PUMP_LEDS;
    std::vector<LinearZoneSpec> specs{{.name = "CPU Block", .leds_min = pump, .leds_max = pump, .leds_count = pump,
                                       .resizable = false, .first_led_number = 0}};
    if(controller->HasFanHeader())
    {
        specs.push_back({.name             = "Corsair Fan Header",
                         .leds_max         = CorsairHydroPlatinumController::FAN_LEDS_MAX,
                         .first_led_number = 0});
    }
    SetupLinearZones(*this, specs);
    zones[0].type = ZONE_TYPE_MATRIX;
    zones[0].matrix_map.Set(5, 5, CPU_BLOCK_MAP);
}

void RGBController_CorsairHydroPlatinum::DeviceConfigureZone(uint32_t zone_idx)
{
    if(zone_idx < zones.size())
    {
        SetupZones();
    }
}

void RGBController_CorsairHydroPlatinum::DeviceUpdateLEDs()
{
    controller->SetLEDs(colors);
}

void RGBController_CorsairHydroPlatinum::DeviceUpdateZoneLEDs(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_CorsairHydroPlatinum::DeviceUpdateSingleLED(uint32_t)
{
    DeviceUpdateLEDs();
}
