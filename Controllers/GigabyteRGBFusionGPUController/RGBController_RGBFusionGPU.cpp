#include "RGBController_RGBFusionGPU.h"

#include "RGBControllerHelpers.h"

namespace
{
constexpr uint32_t SAVE_SPEED_BRIGHTNESS = MODE_FLAG_MANUAL_SAVE | MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_BRIGHTNESS;

const ModeSpec RGB_FUSION_GPU_MODES[] = {
    {"Direct", 1, MODE_FLAG_MANUAL_SAVE | MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED},
    {"Breathing", 2, SAVE_SPEED_BRIGHTNESS | MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED},
    {"Flashing", 4, SAVE_SPEED_BRIGHTNESS | MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED},
    {"Dual Flashing", 8, SAVE_SPEED_BRIGHTNESS | MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED},
    // The card's own colour effects: codes 16 and 17, not 5 and 6.
    {"Color Cycle", 16, SAVE_SPEED_BRIGHTNESS, MODE_COLORS_NONE},
    {"Spectrum Cycle", 17, SAVE_SPEED_BRIGHTNESS, MODE_COLORS_NONE},
};

constexpr ModeRanges RGB_FUSION_GPU_RANGES = {.speed = {0, 9, 5}, .brightness = {0, 99, 99}};
}

RGBController_RGBFusionGPU::RGBController_RGBFusionGPU(RGBFusionGPUController* controller_ptr)
    : I2CCardAdapter(controller_ptr, "Gigabyte", "RGB Fusion GPU Device")
{
    AppendModes(modes, RGB_FUSION_GPU_MODES, RGB_FUSION_GPU_RANGES);
    SetupFixedZones(*this, {{"GPU Zone", ZONE_TYPE_SINGLE, {{"GPU LED", 0}}}});
    active_mode = 0;
}

RGBController_RGBFusionGPU::~RGBController_RGBFusionGPU()
{
    Shutdown();
}

void RGBController_RGBFusionGPU::DeviceUpdateLEDs()
{
    const mode* m = ActiveModeOf(*this);
    if(!m || m->color_mode == MODE_COLORS_NONE || colors.empty())
    {
        return;
    }
    controller->SetColor(RGBGetRValue(colors[0]), RGBGetGValue(colors[0]), RGBGetBValue(colors[0]));
}

void RGBController_RGBFusionGPU::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        return;
    }
    // The colour goes out with the next LED update.
    controller->SetMode(static_cast<uint32_t>(m->value), m->speed, m->brightness);
}

void RGBController_RGBFusionGPU::DeviceSaveMode()
{
    DeviceUpdateMode();
    controller->SaveSettings();
}
