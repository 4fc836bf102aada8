#include "RGBController_RGBFusion2GPU.h"

#include "LogManager.h"
#include "RGBControllerHelpers.h"

#include <algorithm>
#include <string>

namespace
{
constexpr uint32_t SPEED_BRIGHTNESS = MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_BRIGHTNESS;
constexpr uint32_t SAVED_PER_LED    = SPEED_BRIGHTNESS | MODE_FLAG_HAS_PER_LED_COLOR | MODE_FLAG_MANUAL_SAVE;
constexpr uint32_t SAVED_OWN_COLORS = SPEED_BRIGHTNESS | MODE_FLAG_HAS_MODE_SPECIFIC_COLOR | MODE_FLAG_MANUAL_SAVE;

using Chip = RGBFusion2GPUController;

const ModeSpec RGB_FUSION2_GPU_MODES[] = {
    {"Direct", Chip::MODE_DIRECT, MODE_FLAG_HAS_PER_LED_COLOR | MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_MANUAL_SAVE,
     MODE_COLORS_PER_LED},
    {"Pulse", Chip::MODE_PULSE, MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_PER_LED_COLOR | MODE_FLAG_MANUAL_SAVE,
     MODE_COLORS_PER_LED},
    {"Flash", Chip::MODE_FLASH, SAVED_PER_LED, MODE_COLORS_PER_LED},
    {"Double Flash", Chip::MODE_DOUBLE_FLASH, SAVED_PER_LED, MODE_COLORS_PER_LED},
    {"Color Cycle", Chip::MODE_COLOR_CYCLE, SPEED_BRIGHTNESS, MODE_COLORS_NONE},
    {"Gradient", Chip::MODE_GRADIENT, SAVED_PER_LED, MODE_COLORS_PER_LED},
    {"Wave", Chip::MODE_WAVE, SPEED_BRIGHTNESS | MODE_FLAG_MANUAL_SAVE, MODE_COLORS_NONE},
    {"Color Shift", Chip::MODE_COLOR_SHIFT, SAVED_OWN_COLORS, MODE_COLORS_MODE_SPECIFIC, 0, 8, 8},
    {"Tricolor", Chip::MODE_TRICOLOR, SAVED_OWN_COLORS, MODE_COLORS_MODE_SPECIFIC, 0, 3, 3},
};

// Pulse keeps the brightness range though it offers no brightness: the chip
// runs it at full brightness anyway.
constexpr ModeRanges RGB_FUSION2_GPU_RANGES = {
    .speed = {0, 5, 2}, .brightness = {.min = 0, .max = 99, .value = 99, .always = true}};

std::vector<FixedZoneSpec> ZoneSpecs()
{
    std::vector<FixedZoneSpec> specs;
    for(uint8_t n = 1; n <= RGBController_RGBFusion2GPU::ZONE_COUNT; n++)
    {
        std::string zone_name = "GPU zone " + std::to_string(n);
        specs.push_back({zone_name, ZONE_TYPE_SINGLE, {{zone_name, 0}}});
    }
    return specs;
}
}

RGBController_RGBFusion2GPU::RGBController_RGBFusion2GPU(RGBFusion2GPUController* controller_ptr)
    : I2CCardAdapter(controller_ptr, "Gigabyte", "Gigabyte RGB Fusion 2 GPU Device")
{
    AppendModes(modes, RGB_FUSION2_GPU_MODES, RGB_FUSION2_GPU_RANGES);
    SetupFixedZones(*this, ZoneSpecs());
}

RGBController_RGBFusion2GPU::~RGBController_RGBFusion2GPU()
{
    Shutdown();
}

void RGBController_RGBFusion2GPU::DeviceUpdateLEDs()
{
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        return;
    }
    RGBFusion2GPUZoneConfig config;
    config.brightness = static_cast<uint8_t>(m->brightness & 0xFF);
    config.speed      = static_cast<uint8_t>(m->speed & 0xFF);
    config.direction  = static_cast<uint8_t>(m->direction & 0xFF);
    // Never more than the chip's colour slots.
    size_t mode_colors = std::min(m->colors.size(), RGBFusion2GPUZoneConfig::MAX_COLORS);
    config.color_count = static_cast<uint8_t>(mode_colors);

    for(uint8_t zone = 0; zone < ZONE_COUNT && zone < colors.size(); zone++)
    {
        RGBFusion2GPUZoneConfig zone_config = config;
        zone_config.colors[0]               = colors[zone];
        if(m->color_mode == MODE_COLORS_MODE_SPECIFIC && mode_colors != 0)
        {
            std::copy_n(m->colors.begin(), mode_colors, zone_config.colors.begin());
        }
        controller->SetMode(zone, static_cast<uint8_t>(m->value & 0xFF), zone_config);
    }
}

void RGBController_RGBFusion2GPU::DeviceUpdateZoneLEDs(uint32_t zone_idx)
{
    LOG_TRACE("[%s] Update zone #%d", name.c_str(), static_cast<int>(zone_idx));
    DeviceUpdateLEDs();
}

void RGBController_RGBFusion2GPU::DeviceUpdateSingleLED(uint32_t led_idx)
{
    LOG_TRACE("[%s] Update single led : %d", name.c_str(), static_cast<int>(led_idx));
    DeviceUpdateLEDs();
}

void RGBController_RGBFusion2GPU::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    if(m)
    {
        LOG_TRACE("[%s] Switching to mode %s @ brightness %d and speed %d", name.c_str(), m->name.c_str(),
                  static_cast<int>(m->brightness), static_cast<int>(m->speed));
    }
    DeviceUpdateLEDs();
}

void RGBController_RGBFusion2GPU::DeviceSaveMode()
{
    controller->SaveSettings();
}
