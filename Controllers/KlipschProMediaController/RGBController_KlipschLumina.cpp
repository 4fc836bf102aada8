#include "RGBController_KlipschLumina.h"

#include "RGBControllerHelpers.h"

#include <iterator>

const KlipschLuminaPreset klipsch_lumina_presets[7] = {
    {"Aurora Cool", 4, 0xFF0000, 0xFFFF00},
    {"Aurora Warm", 4, 0x0000FF, 0x007FFF},
    {"Music React", 5, 0x000000, 0x000000},
    {"Music React Blue Purple", 5, 0xFF0000, 0xFF00FF},
    {"Music React Cyan Blue", 5, 0xFFFF00, 0xFF0000},
    {"Music React Red Pink", 5, 0x0000FF, 0x7F00FF},
    {"Music React Yellow Orange", 5, 0x00FFFF, 0x007FFF},
};

namespace
{
constexpr int32_t PRESET_BASE = 0x100;
constexpr std::size_t PRESET_COUNT = std::size(klipsch_lumina_presets);

const char* const POSITIONS[] = {"Top Left", "Top Center", "Top Right", "Bottom Left", "Bottom Right",
                                 "Bottom Center"};
const char* const SATELLITES[] = {"Left Satellite", "Right Satellite"};
const uint32_t    SATELLITE_MAP[] = {0, 1, 2, 3, 5, 4};

const KlipschLuminaPreset* PresetOf(int32_t value)
{
    if(value < PRESET_BASE || static_cast<std::size_t>(value - PRESET_BASE) >= PRESET_COUNT)
    {
        return nullptr;
    }
    return &klipsch_lumina_presets[value - PRESET_BASE];
}
}

RGBController_KlipschLumina::RGBController_KlipschLumina(KlipschLuminaController* controller_ptr)
    : controller(controller_ptr)
{
    name        = "Klipsch ProMedia Lumina";
    vendor      = "Klipsch";
    description = "Klipsch ProMedia Lumina Device";
    location    = controller->GetLocation();
    serial      = controller->GetSerial();
    version     = controller->GetFirmwareVersion();
    type        = DEVICE_TYPE_SPEAKER;

    const ModeRanges ranges = {.brightness = {0, 100, controller->GetBrightness()}};
    const uint32_t   COLORED = MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_MODE_SPECIFIC_COLOR;
    const ModeSpec   head[] = {
        {"Direct", KlipschLuminaController::EFFECT_DIRECT, MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_PER_LED_COLOR,
         MODE_COLORS_PER_LED},
        {"Static", 3, COLORED, MODE_COLORS_MODE_SPECIFIC},
        {"Breathing", 2, COLORED, MODE_COLORS_MODE_SPECIFIC},
        {"Rainbow", 1, MODE_FLAG_HAS_BRIGHTNESS, MODE_COLORS_NONE},
    };
    AppendModes(modes, head, ranges);
    for(std::size_t i = 0; i < PRESET_COUNT; i++)
    {
        modes.push_back(MakeMode({klipsch_lumina_presets[i].name, PRESET_BASE + static_cast<int32_t>(i),
                                  MODE_FLAG_HAS_BRIGHTNESS, MODE_COLORS_NONE},
                                 ranges));
    }
    modes.push_back(MakeMode({"Off", 6, 0, MODE_COLORS_NONE}, ranges));

    ChooseStartingMode();

    for(uint32_t z = 0; z < std::size(SATELLITES); z++)
    {
        zone satellite;
        satellite.name       = SATELLITES[z];
        satellite.type       = ZONE_TYPE_MATRIX;
        satellite.leds_count = std::size(POSITIONS);
        satellite.leds_min   = satellite.leds_count;
        satellite.leds_max   = satellite.leds_count;
        satellite.matrix_map.Set(2, 3, SATELLITE_MAP);
        zones.push_back(satellite);
        for(uint32_t p = 0; p < std::size(POSITIONS); p++)
        {
            led l;
            l.name  = std::string(SATELLITES[z]) + " " + POSITIONS[p];
            l.value = z * static_cast<uint32_t>(std::size(POSITIONS)) + p;
            leds.push_back(l);
        }
    }
    SetupColors();
}

RGBController_KlipschLumina::~RGBController_KlipschLumina()
{
    Shutdown();
    controller.reset();
}

void RGBController_KlipschLumina::ChooseStartingMode()
{
    bool found = false;
    for(std::size_t i = 0; i < modes.size(); i++)
    {
        const KlipschLuminaPreset* preset = PresetOf(modes[i].value);
        const int32_t              effect = preset ? preset->effect : modes[i].value;
        const bool full = !preset || (preset->color_1 == controller->GetColor1()
                                      && preset->color_2 == controller->GetColor2());
        if(effect != controller->GetMode())
        {
            continue;
        }
        if(!found || full)
        {
            active_mode = static_cast<int>(i);
            found       = true;
        }
        if(full)
        {
            break;
        }
    }
}

void RGBController_KlipschLumina::DeviceUpdateLEDs()
{
    controller->SetDirect(colors);
}

void RGBController_KlipschLumina::DeviceUpdateZoneLEDs(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_KlipschLumina::DeviceUpdateSingleLED(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_KlipschLumina::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        return;
    }
    if(const KlipschLuminaPreset* preset = PresetOf(m->value))
    {
        controller->SetMode(preset->effect);
        controller->SetColors(preset->color_1, preset->color_2);
    }
    else
    {
        controller->SetMode(static_cast<uint8_t>(m->value));
        if(m->color_mode == MODE_COLORS_MODE_SPECIFIC)
        {
            const rgb_color c = ModeColorOrBlack(*m, 0);
            controller->SetColors(c, c);
        }
        else if(m->color_mode == MODE_COLORS_PER_LED)
        {
            DeviceUpdateLEDs();
        }
    }
    if(m->flags & MODE_FLAG_HAS_BRIGHTNESS)
    {
        controller->SetBrightness(static_cast<uint8_t>(m->brightness));
    }
}
