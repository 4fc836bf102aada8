#include "RGBController_GigabyteAorusPCCase.h"

#include "RGBControllerHelpers.h"

namespace
{
constexpr uint32_t AUTO_SAVE   = MODE_FLAG_AUTOMATIC_SAVE;
constexpr uint32_t SPEED       = MODE_FLAG_HAS_SPEED;
constexpr uint32_t BRIGHTNESS  = MODE_FLAG_HAS_BRIGHTNESS;
constexpr uint32_t MODE_COLOUR = MODE_FLAG_HAS_MODE_SPECIFIC_COLOR;

// The speed runs downward: 10 is the slowest the case takes, 6 the fastest.
constexpr ModeRanges PC_CASE_RANGES{.speed = {10, 6, 9}, .brightness = {0, 9, 9}};

// name, value, flags, colour mode
constexpr ModeSpec PC_CASE_MODES[] = {
    {"Custom",          1, AUTO_SAVE | BRIGHTNESS | MODE_COLOUR, MODE_COLORS_MODE_SPECIFIC},
    {"Off",             0, AUTO_SAVE, MODE_COLORS_NONE},
    {"Breathing",       2, AUTO_SAVE | SPEED | MODE_COLOUR, MODE_COLORS_MODE_SPECIFIC},
    {"Spectrum Cycle",  3, AUTO_SAVE | SPEED, MODE_COLORS_NONE},
    {"Flashing",        4, AUTO_SAVE | SPEED | BRIGHTNESS | MODE_COLOUR, MODE_COLORS_MODE_SPECIFIC},
    {"Double Flashing", 5, AUTO_SAVE | SPEED | BRIGHTNESS | MODE_COLOUR, MODE_COLORS_MODE_SPECIFIC},
};
}

RGBController_GigabyteAorusPCCase::RGBController_GigabyteAorusPCCase(GigabyteAorusPCCaseController* controller_ptr)
    : controller(controller_ptr)
{
    name        = controller->GetDeviceName();
    vendor      = "Gigabyte";
    type        = DEVICE_TYPE_CASE;
    description = "Gigabyte AORUS PC Case Device";
    location    = controller->GetDeviceLocation();
    serial      = controller->GetSerialString();

    AppendModes(modes, PC_CASE_MODES, PC_CASE_RANGES);
    SetupZones();
}

RGBController_GigabyteAorusPCCase::~RGBController_GigabyteAorusPCCase()
{
    Shutdown();
    controller.reset();
}

void RGBController_GigabyteAorusPCCase::SetupZones()
{
    SetupFixedZones(*this, {{"Case", ZONE_TYPE_SINGLE, {{"Case", 0}}}});
}

void RGBController_GigabyteAorusPCCase::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        return;
    }
    GigabyteAorusPCCaseParams params;
    params.color      = m->color_mode == MODE_COLORS_MODE_SPECIFIC ? ModeColorOrBlack(*m, 0) : 0;
    params.speed      = static_cast<uint8_t>(m->speed);
    params.brightness = static_cast<uint8_t>(m->brightness);
    controller->SetMode(static_cast<uint8_t>(m->value), params);
}
