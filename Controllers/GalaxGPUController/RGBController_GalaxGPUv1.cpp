#include "RGBController_GalaxGPUv1.h"

#include "RGBControllerHelpers.h"

namespace
{
// Mode values are the chip's effect numbers; index = value - 1.
const ModeSpec GALAX_V1_MODES[] = {
    {"Direct", 1, MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED},
    {"Breathing", 2, MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED},
    {"Rainbow", 3, 0, MODE_COLORS_NONE},
    {"Cycle Breathing", 4, 0, MODE_COLORS_NONE},
};
}

RGBController_GalaxGPUv1::RGBController_GalaxGPUv1(GalaxGPUv1Controller* controller_ptr)
    : I2CCardAdapter(controller_ptr, "GALAX", "GALAX / KFA2 RTX GPU")
{
    AppendModes(modes, GALAX_V1_MODES, {});
    SetupFixedZones(*this, {{"GPU", ZONE_TYPE_SINGLE, {{"GPU", 0}}}});

    // Red, green, blue: the order the card is read in.
    uint8_t red   = controller->GetLEDRed();
    uint8_t green = controller->GetLEDGreen();
    uint8_t blue  = controller->GetLEDBlue();
    colors[0]     = ToRGBColor(red, green, blue);

    GalaxGPUv1ModePair pair{controller->GalaxGPURegisterRead(GalaxGPUv1Controller::REG_MODE_1),
                            controller->GalaxGPURegisterRead(GalaxGPUv1Controller::REG_MODE_2)};
    std::optional<int> value = GalaxGPUv1Controller::ModeValueOf(pair);
    if(value)
    {
        active_mode = ModeIndexOfValue(modes, *value, active_mode);
    }
}

RGBController_GalaxGPUv1::~RGBController_GalaxGPUv1()
{
    Shutdown();
}

void RGBController_GalaxGPUv1::DeviceUpdateLEDs()
{
    for(rgb_color color : colors)
    {
        controller->SetLEDColors(RGBGetRValue(color), RGBGetGValue(color), RGBGetBValue(color));
    }
}

void RGBController_GalaxGPUv1::DeviceUpdateMode()
{
    if(const mode* m = ActiveModeOf(*this))
    {
        controller->SetMode(static_cast<uint8_t>(m->value & 0xFF));
    }
}
