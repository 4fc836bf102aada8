#include "RGBController_ManliGPU.h"

#include "RGBControllerHelpers.h"

#include <string>

namespace
{
constexpr uint32_t SAVE_BRIGHTNESS_COLOR = MODE_FLAG_AUTOMATIC_SAVE | MODE_FLAG_HAS_BRIGHTNESS
                                         | MODE_FLAG_HAS_MODE_SPECIFIC_COLOR;

const ModeSpec MANLI_MODES[] = {
    {"Static", 0, SAVE_BRIGHTNESS_COLOR, MODE_COLORS_MODE_SPECIFIC},
    {"Breathing", 1, SAVE_BRIGHTNESS_COLOR | MODE_FLAG_HAS_SPEED, MODE_COLORS_MODE_SPECIFIC},
    {"Wave", 2, MODE_FLAG_AUTOMATIC_SAVE | MODE_FLAG_HAS_SPEED, MODE_COLORS_NONE},
    {"Strobing", 3, SAVE_BRIGHTNESS_COLOR | MODE_FLAG_HAS_SPEED, MODE_COLORS_MODE_SPECIFIC},
    {"Rainbow", 8, MODE_FLAG_AUTOMATIC_SAVE | MODE_FLAG_HAS_SPEED, MODE_COLORS_NONE},
    {"Color Cycle", ManliGPUController::MODE_COLOR_CYCLE,
     MODE_FLAG_AUTOMATIC_SAVE | MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_BRIGHTNESS, MODE_COLORS_NONE},
};

constexpr ModeRanges MANLI_RANGES = {.speed = {0, 100, 50}, .brightness = {0, 100, 100}};
// The colour a mode with its own colour starts with.
constexpr rgb_color  DEFAULT_MODE_COLOR = 0xFF0000;
}

RGBController_ManliGPU::RGBController_ManliGPU(ManliGPUController* controller_ptr)
    : I2CCardAdapter(controller_ptr, "MANLI", "MANLI RGB GPU Device (" + controller_ptr->GetModel() + ")")
{
    if(const ManliGPUModelInfo* model = FindManliGPUModel(controller->GetModel()))
    {
        zone_count = model->zone_count;
    }
    version = std::to_string(zone_count) + " zones";

    AppendModes(modes, MANLI_MODES, MANLI_RANGES);
    for(mode& m : modes)
    {
        for(rgb_color& c : m.colors)
        {
            c = DEFAULT_MODE_COLOR;
        }
    }
    SetupFixedZones(*this, {{"GPU Zone", ZONE_TYPE_SINGLE, {{"GPU LED", 0}}}});
}

RGBController_ManliGPU::~RGBController_ManliGPU()
{
    Shutdown();
}

int32_t RGBController_ManliGPU::GetModelZoneCount() const
{
    return zone_count;
}

void RGBController_ManliGPU::DeviceUpdateLEDs()
{
    DeviceUpdateMode();
}

void RGBController_ManliGPU::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        return;
    }
    ManliGPUModeConfig config;
    config.mode       = m->value;
    config.color      = m->colors.empty() ? 0 : m->colors[0];
    config.speed      = static_cast<int32_t>(m->speed);
    config.brightness = static_cast<int32_t>(m->brightness);
    controller->SetMode(config);
}
