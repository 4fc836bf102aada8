#include "RGBController_RazerKraken.h"

#include "Controllers/Common/ColorBytes.h"
#include "RGBControllerHelpers.h"
#include "RazerHeadsetTable.h"

namespace
{
enum
{
    KRAKEN_MODE_DIRECT    = 0,
    KRAKEN_MODE_OFF       = 1,
    KRAKEN_MODE_STATIC    = 2,
    KRAKEN_MODE_BREATHING = 3,
    KRAKEN_MODE_SPECTRUM  = 4,
};
}

RGBController_RazerKraken::RGBController_RazerKraken(RazerKrakenController* controller_ptr)
    : controller(controller_ptr)
{
    name        = controller->GetDeviceName();
    vendor      = "Razer";
    description = "Razer Kraken Device";
    location    = controller->GetDeviceLocation();
    version     = controller->GetFirmwareString();
    serial      = controller->GetSerialString();
    type        = controller->GetDeviceType();

    const uint32_t breathing_max = RazerHeadsetEntryAt(controller->GetDeviceIndex()).pid == 0x0504 ? 1 : 3;
    const ModeSpec specs[]       = {
        {"Direct", KRAKEN_MODE_DIRECT, MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED},
        {"Off", KRAKEN_MODE_OFF, 0, MODE_COLORS_NONE},
        {"Static", KRAKEN_MODE_STATIC, MODE_FLAG_HAS_MODE_SPECIFIC_COLOR, MODE_COLORS_MODE_SPECIFIC, 0, 1, 1, 1},
        {"Breathing", KRAKEN_MODE_BREATHING, MODE_FLAG_HAS_MODE_SPECIFIC_COLOR, MODE_COLORS_MODE_SPECIFIC, 0,
         breathing_max, 1, 1},
        {"Spectrum Cycle", KRAKEN_MODE_SPECTRUM, 0, MODE_COLORS_NONE},
    };
    AppendModes(modes, specs, {});

    SetupRazerHeadsetZones(*this, controller->GetDeviceIndex());
}

RGBController_RazerKraken::~RGBController_RazerKraken()
{
    Shutdown();
    controller.reset();
}

void RGBController_RazerKraken::DeviceUpdateLEDs()
{
    if(colors.empty())
    {
        return;
    }
    controller->SetModeCustom(RedByte(colors[0]), GreenByte(colors[0]), BlueByte(colors[0]));
}

void RGBController_RazerKraken::DeviceUpdateZoneLEDs(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_RazerKraken::DeviceUpdateSingleLED(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_RazerKraken::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        return;
    }
    const auto& c = m->colors;
    switch(m->value)
    {
    case KRAKEN_MODE_OFF:
        controller->SetModeOff();
        break;
    case KRAKEN_MODE_STATIC:
        if(m->color_mode == MODE_COLORS_MODE_SPECIFIC && c.size() == 1)
        {
            controller->SetModeStatic(RedByte(c[0]), GreenByte(c[0]), BlueByte(c[0]));
        }
        break;
    case KRAKEN_MODE_BREATHING:
        if(m->color_mode != MODE_COLORS_MODE_SPECIFIC)
        {
            break;
        }
        if(c.size() == 1)
        {
            controller->SetModeBreathingOneColor(RedByte(c[0]), GreenByte(c[0]), BlueByte(c[0]));
        }
        else if(c.size() == 2)
        {
            controller->SetModeBreathingTwoColors(RedByte(c[0]), GreenByte(c[0]), BlueByte(c[0]), RedByte(c[1]),
                                                  GreenByte(c[1]), BlueByte(c[1]));
        }
        else if(c.size() == 3)
        {
            controller->SetModeBreathingThreeColors(RedByte(c[0]), GreenByte(c[0]), BlueByte(c[0]), RedByte(c[1]),
                                                    GreenByte(c[1]), BlueByte(c[1]), RedByte(c[2]), GreenByte(c[2]),
                                                    BlueByte(c[2]));
        }
        break;
    case KRAKEN_MODE_SPECTRUM:
        controller->SetModeSpectrumCycle();
        break;
    default:
        break;
    }
}
