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

void SendRazerMode(RazerController& controller, const mode& m)
{
    SendEffect(controller, m);
    const uint32_t brightness = (m.flags & MODE_FLAG_HAS_BRIGHTNESS) ? m.brightness : 255;
    controller.SetBrightness(static_cast<uint8_t>(brightness & 0xFF));
}
