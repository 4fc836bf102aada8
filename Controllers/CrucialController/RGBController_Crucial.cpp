#include "RGBController_Crucial.h"

#include "RGBControllerHelpers.h"

namespace
{
constexpr int32_t DIRECT_VALUE = 0xFFFF;

constexpr uint32_t PER_LED = MODE_FLAG_HAS_PER_LED_COLOR;

const ModeSpec MODES[] = {
    {"Direct", DIRECT_VALUE, PER_LED, MODE_COLORS_PER_LED},
    {"Shift", 0x1F, PER_LED, MODE_COLORS_PER_LED},
    {"Gradient Shift", 0x2F, PER_LED, MODE_COLORS_PER_LED},
    {"Fill", 0x3F, PER_LED, MODE_COLORS_PER_LED},
    {"Stack", 0x4F, PER_LED, MODE_COLORS_PER_LED},
    {"Double Stack", 0x5F, PER_LED, MODE_COLORS_PER_LED},
    {"Breathing", 0x6F, PER_LED, MODE_COLORS_PER_LED},
    {"Motion Point", 0x7F, PER_LED, MODE_COLORS_PER_LED},
    {"Inside Out", 0x8F, PER_LED, MODE_COLORS_PER_LED},
    {"Color Step", 0x9F, PER_LED, MODE_COLORS_PER_LED},
    {"Water Wave (Color Blending)", 0xAF, PER_LED, MODE_COLORS_PER_LED},
    {"Flashing", 0xBF, PER_LED, MODE_COLORS_PER_LED},
    {"Static", CrucialController::STATIC_MODE, PER_LED, MODE_COLORS_PER_LED},
};
}

RGBController_Crucial::RGBController_Crucial(CrucialController* controller_ptr) : controller(controller_ptr)
{
    name        = "Crucial DRAM";
    vendor      = "Crucial";
    type        = DEVICE_TYPE_DRAM;
    description = "Crucial DRAM Device";
    version     = controller->GetDeviceVersion();
    location    = controller->GetDeviceLocation();

    AppendModes(modes, MODES, {});
    active_mode = 0;

    SetupZones();
}

RGBController_Crucial::~RGBController_Crucial()
{
    Shutdown();
    controller.reset();
}

void RGBController_Crucial::SetupZones()
{
    SetupFixedZones(*this, {{"DRAM", ZONE_TYPE_LINEAR, NumberedLEDs("DRAM LED ", CrucialController::LED_COUNT, 0)}});
}

void RGBController_Crucial::DeviceUpdateLEDs()
{
    const mode* m = ActiveModeOf(*this);
    if(m && m->value == DIRECT_VALUE)
    {
        controller->SetAllColorsDirect(colors);
        return;
    }
    controller->SetAllColorsEffect(colors);
    // The static effect shows new colours only once the mode is set again.
    if(m && m->value == CrucialController::STATIC_MODE)
    {
        controller->SetMode(CrucialController::STATIC_MODE);
    }
}

void RGBController_Crucial::DeviceUpdateZoneLEDs(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_Crucial::DeviceUpdateSingleLED(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_Crucial::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        return;
    }
    if(m->value == DIRECT_VALUE)
    {
        // Direct colours show over the static effect.
        controller->SetMode(CrucialController::STATIC_MODE);
        controller->SetAllColorsEffect(colors);
        return;
    }
    if(m->color_mode == MODE_COLORS_PER_LED)
    {
        controller->SetAllColorsEffect(colors);
    }
    controller->SetMode(static_cast<uint8_t>(m->value));
}
