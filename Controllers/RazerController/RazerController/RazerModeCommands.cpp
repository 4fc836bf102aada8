#include "RazerModeCommands.h"

namespace
{
uint8_t R(rgb_color c) { return static_cast<uint8_t>(RGBGetRValue(c)); }
uint8_t G(rgb_color c) { return static_cast<uint8_t>(RGBGetGValue(c)); }
uint8_t B(rgb_color c) { return static_cast<uint8_t>(RGBGetBValue(c)); }

void SendEffect(RazerController& c, const mode& m)
{
    const std::size_t count = m.colors.size();
    const uint8_t     speed = static_cast<uint8_t>(m.speed & 0xFF);
    switch(m.value)
    {
    case RAZER_MODE_OFF:
        c.SetModeOff();
        break;
    case RAZER_MODE_STATIC:
        if(count == 1)
            c.SetModeStatic(R(m.colors[0]), G(m.colors[0]), B(m.colors[0]));
        break;
    case RAZER_MODE_BREATHING:
        if(m.color_mode == MODE_COLORS_RANDOM)
            c.SetModeBreathingRandom();
        else if(m.color_mode == MODE_COLORS_MODE_SPECIFIC && count == 1)
            c.SetModeBreathingOneColor(R(m.colors[0]), G(m.colors[0]), B(m.colors[0]));
        else if(m.color_mode == MODE_COLORS_MODE_SPECIFIC && count == 2)
            c.SetModeBreathingTwoColors(R(m.colors[0]), G(m.colors[0]), B(m.colors[0]), R(m.colors[1]),
                                        G(m.colors[1]), B(m.colors[1]));
        break;
    case RAZER_MODE_SPECTRUM:
        c.SetModeSpectrumCycle();
        break;
    case RAZER_MODE_WAVE:
        c.SetModeWave(m.direction == MODE_DIRECTION_LEFT ? 2 : 1);
        break;
    case RAZER_MODE_REACTIVE:
        if(count == 1)
            c.SetModeReactive(speed, R(m.colors[0]), G(m.colors[0]), B(m.colors[0]));
        break;
    case RAZER_MODE_STARLIGHT:
        if(m.color_mode == MODE_COLORS_RANDOM)
            c.SetModeStarlightRandom(speed);
        else if(count == 1)
            c.SetModeStarlightOneColor(speed, R(m.colors[0]), G(m.colors[0]), B(m.colors[0]));
        else if(count == 2)
            c.SetModeStarlightTwoColors(speed, R(m.colors[0]), G(m.colors[0]), B(m.colors[0]), R(m.colors[1]),
                                        G(m.colors[1]), B(m.colors[1]));
        break;
    case RAZER_MODE_RIPPLE:
        if(count == 1)
            c.SetModeRipple(R(m.colors[0]), G(m.colors[0]), B(m.colors[0]));
        break;
    case RAZER_MODE_FIRE:
        c.SetModeFire();
        break;
    default:
        break;
    }
}
}

void AppendRazerCommonModes(std::vector<mode>& modes, const ModeRanges& ranges, bool breathing, bool wave)
{
    modes.push_back(MakeMode({"Direct", RAZER_MODE_DIRECT, RAZER_FLAGS_DIRECT, MODE_COLORS_PER_LED}, ranges));
    modes.push_back(MakeMode({"Off", RAZER_MODE_OFF, 0, MODE_COLORS_NONE}, ranges));
    modes.push_back(MakeMode({"Static", RAZER_MODE_STATIC, RAZER_FLAGS_COLOR, MODE_COLORS_MODE_SPECIFIC}, ranges));
    if(breathing)
    {
        modes.push_back(MakeMode({.name = "Breathing", .value = RAZER_MODE_BREATHING, .flags = RAZER_FLAGS_COLOR_RANDOM,
                                  .color_mode = MODE_COLORS_MODE_SPECIFIC, .colors_max = 2},
                                 ranges));
    }
    modes.push_back(
        MakeMode({"Spectrum Cycle", RAZER_MODE_SPECTRUM, MODE_FLAG_HAS_BRIGHTNESS, MODE_COLORS_NONE}, ranges));
    if(wave)
    {
        modes.push_back(MakeMode({"Wave", RAZER_MODE_WAVE, MODE_FLAG_HAS_DIRECTION_LR | MODE_FLAG_HAS_BRIGHTNESS,
                                  MODE_COLORS_NONE, MODE_DIRECTION_RIGHT},
                                 ranges));
    }
}

void SendRazerMode(RazerController& controller, const mode& m, int32_t last_value)
{
    if(m.value <= last_value)
    {
        SendEffect(controller, m);
    }
    const uint32_t brightness = (m.flags & MODE_FLAG_HAS_BRIGHTNESS) ? m.brightness : 255;
    controller.SetBrightness(static_cast<uint8_t>(brightness & 0xFF));
}

matrix_map RazerNumberedMatrix(uint32_t rows, uint32_t columns)
{
    matrix_map m;
    m.height = rows;
    m.width  = columns;
    for(uint32_t cell = 0; cell < rows * columns; cell++)
    {
        m.map.push_back(cell);
    }
    return m;
}
