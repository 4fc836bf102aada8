#include "RGBController_PNYLovelaceGPU.h"

#include "Controllers/Common/I2CHelpers.h"
#include "RGBControllerHelpers.h"

namespace
{
using Chip = PNYLovelaceGPUController;

constexpr uint32_t SPEED_BRIGHTNESS = MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_BRIGHTNESS;

const SpeedModeSpec LOVELACE_MODES[] = {
    {{"Direct", Chip::MODE_DIRECT, MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED}, {}},
    {{"Cycle", Chip::MODE_CYCLE, SPEED_BRIGHTNESS, MODE_COLORS_NONE}, {0, Chip::CYCLE_SPEED_MAX, 137}},
    {{"Breath", Chip::MODE_BREATH, MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_MODE_SPECIFIC_COLOR, MODE_COLORS_MODE_SPECIFIC},
     {0, Chip::BREATH_SPEED_MAX, 9}},
    {{"Wave", Chip::MODE_WAVE, SPEED_BRIGHTNESS, MODE_COLORS_NONE}, {0, Chip::WAVE_SPEED_MAX, 96}},
    {{"Flash", Chip::MODE_FLASH, SPEED_BRIGHTNESS | MODE_FLAG_HAS_MODE_SPECIFIC_COLOR, MODE_COLORS_MODE_SPECIFIC},
     {0, Chip::FLASH_SPEED_MAX, 39}},
    {{"Off", Chip::MODE_OFF, 0, MODE_COLORS_NONE}, {}},
};

constexpr uint32_t BRIGHTNESS_MAX = 255;
constexpr uint8_t  LED_COUNT      = 3;
}

RGBController_PNYLovelaceGPU::RGBController_PNYLovelaceGPU(PNYLovelaceGPUController* controller_ptr)
    : I2CCardAdapter(controller_ptr, "PNY", "PNY RGB GPU Device")
{
    AppendModes(modes, LOVELACE_MODES);
    for(mode& m : modes)
    {
        if(m.flags & MODE_FLAG_HAS_BRIGHTNESS)
        {
            m.brightness_max = BRIGHTNESS_MAX;
            m.brightness     = BRIGHTNESS_MAX;
        }
    }
    SetupFixedZones(*this, {{"GPU Zone", ZONE_TYPE_SINGLE, {{"Fan LED", 0}, {"Right LED", 0}, {"Left LED", 0}}}});
}

RGBController_PNYLovelaceGPU::~RGBController_PNYLovelaceGPU()
{
    Shutdown();
}

void RGBController_PNYLovelaceGPU::DeviceUpdateLEDs()
{
    DeviceUpdateMode();
}

void RGBController_PNYLovelaceGPU::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        return;
    }
    uint8_t   speed      = static_cast<uint8_t>(m->speed);
    uint8_t   brightness = static_cast<uint8_t>(m->brightness);
    rgb_color c          = ModeColorOrBlack(*m, 0);
    switch(m->value)
    {
    case Chip::MODE_OFF:    controller->TurnOff(); break;
    case Chip::MODE_BREATH: controller->SetBreath(speed, RedByte(c), GreenByte(c), BlueByte(c)); break;
    case Chip::MODE_CYCLE:  controller->SetCycle(speed, brightness); break;
    case Chip::MODE_WAVE:   controller->SetWave(speed, brightness); break;
    case Chip::MODE_FLASH:  controller->SetFlash(speed, brightness, RedByte(c), GreenByte(c), BlueByte(c)); break;
    case Chip::MODE_DIRECT:
        for(uint8_t n = 0; n < LED_COUNT && n < colors.size(); n++)
        {
            controller->SetDirect(n, RedByte(colors[n]), GreenByte(colors[n]), BlueByte(colors[n]));
        }
        break;
    default:                break;
    }
}
