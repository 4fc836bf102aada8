#include "RGBController_ViewSonic.h"

#include "RGBControllerHelpers.h"

namespace
{
constexpr uint32_t COLOR_MODE_FLAGS = MODE_FLAG_AUTOMATIC_SAVE | MODE_FLAG_HAS_PER_LED_COLOR;

// Name, value, flags, colour mode, direction, colors_max, colour slots, colors_min.
const ModeSpec XG270QC_MODES[] = {
    {"Off", 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
    {"Static", 1, COLOR_MODE_FLAGS, MODE_COLORS_PER_LED, 0, 2, 0, 2, true},
    {"Breathing", 2, COLOR_MODE_FLAGS, MODE_COLORS_PER_LED, 0, 2, 0, 2, true},
    {"Rainbow", 7, MODE_FLAG_AUTOMATIC_SAVE, MODE_COLORS_NONE, 0, 0, 0, 0},
    {"Warp Speed", 6, MODE_FLAG_AUTOMATIC_SAVE, MODE_COLORS_NONE, 0, 0, 0, 0},
    {"Stack", 9, COLOR_MODE_FLAGS, MODE_COLORS_PER_LED, 0, 2, 0, 2, true},
};

const ModeSpec XG270QG_MODES[] = {
    {"Off", 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
    {"Custom", 1, COLOR_MODE_FLAGS, MODE_COLORS_PER_LED, 0, 1, 1, 1, true},
    {"Rainbow Wave", 7, MODE_FLAG_AUTOMATIC_SAVE, MODE_COLORS_NONE, 0, 0, 0, 0},
    {"Breathing", 2, COLOR_MODE_FLAGS, MODE_COLORS_PER_LED, 0, 1, 1, 1, true},
    {"Waterfall", 0x12, MODE_FLAG_AUTOMATIC_SAVE, MODE_COLORS_NONE, 0, 0, 0, 0},
    {"Elite", 10, COLOR_MODE_FLAGS, MODE_COLORS_PER_LED, 0, 1, 1, 1, true},
};

uint8_t R(rgb_color c)
{
    return static_cast<uint8_t>(RGBGetRValue(c));
}
uint8_t G(rgb_color c)
{
    return static_cast<uint8_t>(RGBGetGValue(c));
}
uint8_t B(rgb_color c)
{
    return static_cast<uint8_t>(RGBGetBValue(c));
}
}

RGBController_ViewSonic::RGBController_ViewSonic(ViewSonicController* controller_ptr, SetModeFn set_mode_fn)
    : controller(controller_ptr), set_mode(set_mode_fn)
{
    name        = controller->GetName();
    vendor      = "ViewSonic";
    type        = DEVICE_TYPE_MONITOR;
    description = "ViewSonic Monitor Device";
    location    = controller->GetLocation();
    serial      = controller->GetSerial();

    SetupFixedZones(*this, {{"Base", ZONE_TYPE_SINGLE, {{"Base", 0}}}, {"Rear", ZONE_TYPE_SINGLE, {{"Rear", 1}}}});
}

RGBController_ViewSonic::~RGBController_ViewSonic()
{
    Shutdown();
    controller.reset();
}

void RGBController_ViewSonic::DeviceUpdateLEDs()
{
    DeviceUpdateMode();
}

// Both zones go out in every report; modes without colours send black.
void RGBController_ViewSonic::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        return;
    }
    const bool      colored = (m->flags & MODE_FLAG_HAS_PER_LED_COLOR) != 0 && colors.size() >= 2;
    const rgb_color base    = colored ? colors[0] : 0;
    const rgb_color rear    = colored ? colors[1] : 0;
    const uint8_t   value   = static_cast<uint8_t>(m->value);
    ((*controller).*set_mode)(value, R(base), G(base), B(base), value, R(rear), G(rear), B(rear));
}

RGBController_XG270QC::RGBController_XG270QC(ViewSonicController* controller_ptr)
    : RGBController_ViewSonic(controller_ptr, &ViewSonicController::SetModeXG270QC)
{
    AppendModes(modes, XG270QC_MODES, ModeRanges{});
}

RGBController_XG270QG::RGBController_XG270QG(ViewSonicController* controller_ptr)
    : RGBController_ViewSonic(controller_ptr, &ViewSonicController::SetModeXG270QG)
{
    AppendModes(modes, XG270QG_MODES, ModeRanges{});
}
