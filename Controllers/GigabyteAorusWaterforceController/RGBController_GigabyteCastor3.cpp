#include "RGBController_GigabyteCastor3.h"

#include "RGBControllerHelpers.h"

#include <vector>

namespace
{
using Cooler = GigabyteAorusCPUCoolerController;

constexpr uint8_t  OFF_VALUE          = 255;
constexpr uint8_t  DEFAULT_SPEED      = 5;
constexpr uint8_t  DEFAULT_BRIGHTNESS = 10;

constexpr ModeRanges CASTOR3_RANGES{.speed = {1, 5, 5}, .brightness = {1, 10, 10}};

constexpr uint32_t SPEED       = MODE_FLAG_HAS_SPEED;
constexpr uint32_t BRIGHTNESS  = MODE_FLAG_HAS_BRIGHTNESS;
constexpr uint32_t MODE_COLOUR = MODE_FLAG_HAS_MODE_SPECIFIC_COLOR;
constexpr uint32_t EFFECT      = SPEED | BRIGHTNESS | MODE_COLOUR;

struct Castor3Mode
{
    ModeSpec               spec;
    std::vector<rgb_color> colours;    // the defaults; black when empty
};

const std::vector<rgb_color> LIST_A = {ToRGBColor(0xFF, 0x00, 0x00), ToRGBColor(0xFF, 0x72, 0x00),
                                       ToRGBColor(0xFF, 0xFF, 0x00), ToRGBColor(0x00, 0xFF, 0x00),
                                       ToRGBColor(0x00, 0xFF, 0xFF), ToRGBColor(0x00, 0x00, 0xFF),
                                       ToRGBColor(0xFF, 0x00, 0xFF), ToRGBColor(0xFF, 0x80, 0x80)};
const std::vector<rgb_color> LIST_T = {ToRGBColor(0x00, 0x00, 0xFF), ToRGBColor(0x7D, 0x00, 0xFF),
                                       ToRGBColor(0xFF, 0x00, 0xFF)};
const std::vector<rgb_color> LIST_S = {ToRGBColor(0xFF, 0x00, 0xFE), ToRGBColor(0x00, 0xFF, 0xFB),
                                       ToRGBColor(0xFF, 0xFF, 0x00)};
const std::vector<rgb_color> LIST_W = {ToRGBColor(0xFF, 0x00, 0xFE), ToRGBColor(0x00, 0xFF, 0xFB)};

// name, value, flags, colour mode, direction, colours max
const Castor3Mode CASTOR3_MODES[] = {
    {{"Off", OFF_VALUE, 0, MODE_COLORS_NONE}, {}},
    {{"Static", 1, BRIGHTNESS | MODE_COLOUR, MODE_COLORS_MODE_SPECIFIC}, {}},
    {{"Pulse", 2, EFFECT, MODE_COLORS_MODE_SPECIFIC}, {}},
    {{"Flash", 4, EFFECT, MODE_COLORS_MODE_SPECIFIC}, {}},
    {{"Double Flash", 5, EFFECT, MODE_COLORS_MODE_SPECIFIC}, {}},
    {{"Spectrum Cycle", 3, SPEED | BRIGHTNESS, MODE_COLORS_NONE}, {}},
    {{"Gradient", 6, EFFECT, MODE_COLORS_MODE_SPECIFIC}, {}},
    {{"Color Shift", 7, EFFECT, MODE_COLORS_MODE_SPECIFIC, 0, 8}, LIST_A},
    {{"Wave", 8, SPEED | BRIGHTNESS, MODE_COLORS_NONE}, {}},
    {{"Rainbow", 10, SPEED | BRIGHTNESS, MODE_COLORS_NONE}, {}},
    {{"Tri-Color", 11, EFFECT, MODE_COLORS_MODE_SPECIFIC, 0, 3}, LIST_T},
    {{"Spin", 12, EFFECT, MODE_COLORS_MODE_SPECIFIC, 0, 3}, LIST_S},
    {{"Switch", 13, EFFECT, MODE_COLORS_MODE_SPECIFIC, 0, 2}, LIST_W},
};

// The header's last two bytes and the colours each effect takes.
struct EffectFields
{
    uint8_t p5;
    uint8_t p6;
    int32_t color_kind;
};

EffectFields FieldsFor(uint8_t m, uint8_t brightness)
{
    switch(m)
    {
    case 1:
    case 2:
    case 4:
    case 5:
        return {2, 1, Cooler::COLORS_SINGLE};
    case 6:
        // Gradient takes its brightness a second time.
        return {brightness, 1, Cooler::COLORS_SINGLE};
    case 7:
        return {8, 2, Cooler::COLORS_EIGHT};
    case 11:
    case 12:
    case 13:
        return {2, 1, Cooler::COLORS_EIGHT};
    default:
        return {2, 1, Cooler::COLORS_NONE};
    }
}
}

RGBController_GigabyteCastor3::RGBController_GigabyteCastor3(GigabyteAorusCPUCoolerController* controller_ptr)
    : controller(controller_ptr)
{
    name        = "Gigabyte Aorus Waterforce X II 360";
    vendor      = "Gigabyte";
    type        = DEVICE_TYPE_COOLER;
    description = "Gigabyte Aorus Waterforce X II 360 AIO Cooler";
    location    = controller->GetDeviceLocation();
    serial      = controller->GetSerialString();
    version     = controller->GetVersion();

    for(const Castor3Mode& row : CASTOR3_MODES)
    {
        mode m = MakeMode(row.spec, CASTOR3_RANGES);
        if(!row.colours.empty())
        {
            m.colors = row.colours;
        }
        modes.push_back(m);
    }
    SetupZones();
}

RGBController_GigabyteCastor3::~RGBController_GigabyteCastor3()
{
    Shutdown();
    controller.reset();
}

void RGBController_GigabyteCastor3::SetupZones()
{
    SetupFixedZones(*this, {{"LED Ring", ZONE_TYPE_SINGLE, {{"LED Ring", 0}}}});
}

void RGBController_GigabyteCastor3::DeviceUpdateLEDs()
{
    DeviceUpdateMode();
}

void RGBController_GigabyteCastor3::DeviceUpdateMode()
{
    const mode* active = ActiveModeOf(*this);
    if(!active)
    {
        return;
    }
    const uint8_t m = static_cast<uint8_t>(active->value);
    if(m == OFF_VALUE)
    {
        controller->SendUpdate();
        return;
    }
    const uint8_t speed      = (active->flags & SPEED) ? static_cast<uint8_t>(active->speed) : DEFAULT_SPEED;
    const uint8_t brightness = (active->flags & BRIGHTNESS) ? static_cast<uint8_t>(active->brightness)
                                                            : DEFAULT_BRIGHTNESS;
    const EffectFields f = FieldsFor(m, brightness);
    controller->SendModeFrame(m, speed, brightness, f.p5, f.p6, f.color_kind, active->colors);
}
