#include "RGBController_EdifierHaloPixelbar.h"

#include "RGBControllerHelpers.h"

#include <string>

namespace
{
constexpr uint32_t AUTO_SAVE = MODE_FLAG_AUTOMATIC_SAVE;

const SpeedModeSpec AMBIENT_MODES[] = {
    {{"Breathing", 1, MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_PER_LED_COLOR | AUTO_SAVE,
      MODE_COLORS_PER_LED},
     {1, 10, 10}},
    {{"Rainbow", 2, MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_BRIGHTNESS | AUTO_SAVE, MODE_COLORS_NONE}, {1, 10, 10}},
    {{"Static", 3, MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_PER_LED_COLOR | AUTO_SAVE, MODE_COLORS_PER_LED}, {}},
    {{"Glittering and colorful", 4, MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_BRIGHTNESS | AUTO_SAVE, MODE_COLORS_NONE},
     {1, 10, 10}},
    {{"Light-flow", 5, MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_BRIGHTNESS | AUTO_SAVE, MODE_COLORS_NONE}, {1, 10, 10}},
    {{"Dynamic Shadows", 6, MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_BRIGHTNESS | AUTO_SAVE, MODE_COLORS_NONE},
     {1, 10, 10}},
};
constexpr ModeRange AMBIENT_BRIGHTNESS = {1, 3, 3};
constexpr int       AMBIENT_STATIC     = 2;

constexpr int         CLOCK_FACES = 11;
const char* const     THEMES[]    = {"Gaming", "Work", "Study", "Cats", "Dogs", "Buzzwords", "Cyberpunk", "Spectrum"};
constexpr uint32_t    THEME_SHIFT = 8;

uint8_t R(rgb_color c) { return static_cast<uint8_t>(RGBGetRValue(c)); }
uint8_t G(rgb_color c) { return static_cast<uint8_t>(RGBGetGValue(c)); }
uint8_t B(rgb_color c) { return static_cast<uint8_t>(RGBGetBValue(c)); }
}

RGBController_EdifierHaloPixelbarBase::RGBController_EdifierHaloPixelbarBase(
    std::shared_ptr<EdifierHaloController> controller_ptr)
    : controller(std::move(controller_ptr))
{
    vendor   = "Edifier";
    type     = DEVICE_TYPE_SPEAKER;
    serial   = controller->GetSerialString();
    location = controller->GetDeviceLocation();
}

void RGBController_EdifierHaloPixelbarBase::DeviceUpdateZoneLEDs(uint32_t /*zone_idx*/)
{
    DeviceUpdateLEDs();
}

void RGBController_EdifierHaloPixelbarBase::DeviceUpdateSingleLED(uint32_t /*led_idx*/)
{
    DeviceUpdateLEDs();
}

bool RGBController_EdifierHaloPixelbarBase::Primed(bool& flag)
{
    const bool was = flag;
    flag           = true;
    return was;
}

rgb_color RGBController_EdifierHaloPixelbarBase::FirstColorOrWhite() const
{
    return colors.empty() ? ToRGBColor(255, 255, 255) : colors[0];
}

RGBController_EdifierHaloPixelbarAmbient::RGBController_EdifierHaloPixelbarAmbient(
    std::shared_ptr<EdifierHaloController> controller_ptr)
    : RGBController_EdifierHaloPixelbarBase(std::move(controller_ptr))
{
    name        = "Edifier Halo Pixelbar - Light Effects";
    description = "Edifier Halo PixelBar Light Effects";
    AppendModes(modes, AMBIENT_MODES, AMBIENT_BRIGHTNESS);
    active_mode = AMBIENT_STATIC;
    SetupFixedZones(*this, {{"Light Effects", ZONE_TYPE_SINGLE, {{"Light Effects", 0}}}});
}

RGBController_EdifierHaloPixelbarAmbient::~RGBController_EdifierHaloPixelbarAmbient()
{
    Shutdown();
    controller.reset();
}

void RGBController_EdifierHaloPixelbarAmbient::DeviceUpdateLEDs()
{
    if(!Primed(leds_primed))
    {
        return;
    }
    const mode* m = ActiveModeOf(*this);
    if(!m || colors.empty())
    {
        return;
    }
    const rgb_color c = colors[0];
    controller->SendAmbientControl(1);
    controller->SetAmbientEffect(static_cast<uint8_t>(m->value), R(c), G(c), B(c), m->brightness, m->speed);
}

void RGBController_EdifierHaloPixelbarAmbient::DeviceUpdateMode()
{
    if(!Primed(mode_primed))
    {
        return;
    }
    DeviceUpdateLEDs();
}

RGBController_EdifierHaloPixelbarScreen::RGBController_EdifierHaloPixelbarScreen(
    std::shared_ptr<EdifierHaloController> controller_ptr)
    : RGBController_EdifierHaloPixelbarBase(std::move(controller_ptr))
{
    name        = "Edifier Halo Pixelbar - Pixel Display";
    description = "Edifier Halo PixelBar Pixel Display Color";
    for(int i = 0; i < CLOCK_FACES; i++)
    {
        mode m = MakeDirectMode(i);
        m.name = "Clock " + std::to_string(i + 1);
        modes.push_back(m);
    }
    for(uint32_t t = 0; t < std::size(THEMES); t++)
    {
        mode m = MakeDirectMode(static_cast<int32_t>((t + 1) << THEME_SHIFT));
        m.name = THEMES[t];
        modes.push_back(m);
    }
    SetupFixedZones(*this, {{"Screen Color", ZONE_TYPE_SINGLE, {{"Screen Text", 0}}}});
}

RGBController_EdifierHaloPixelbarScreen::~RGBController_EdifierHaloPixelbarScreen()
{
    Shutdown();
    controller.reset();
}

void RGBController_EdifierHaloPixelbarScreen::DeviceUpdateLEDs()
{
    if(!Primed(leds_primed))
    {
        return;
    }
    const rgb_color c = FirstColorOrWhite();
    controller->SetScreenColor(R(c), G(c), B(c));
}

void RGBController_EdifierHaloPixelbarScreen::DeviceUpdateMode()
{
    if(!Primed(mode_primed))
    {
        return;
    }
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        return;
    }
    const rgb_color c = FirstColorOrWhite();
    const uint32_t  v = static_cast<uint32_t>(m->value);
    if(((v >> THEME_SHIFT) & 0xFF) != 0)
    {
        controller->SetScreenTheme(static_cast<uint8_t>(v >> THEME_SHIFT), R(c), G(c), B(c));
    }
    else
    {
        controller->SetScreenClock(0, static_cast<uint8_t>(v & 0xFF), R(c), G(c), B(c));
    }
}
