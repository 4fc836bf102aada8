#include "RGBController_HYTEKeyboard.h"

#include "Controllers/Common/KeyboardMatrixZone.h"
#include "RGBControllerHelpers.h"

namespace
{
constexpr int32_t  DIRECT_VALUE    = 0xFFFF;
constexpr uint32_t UNDERGLOW_LEDS  = 63;
constexpr uint32_t ZONE_KEYBOARD   = 0;
constexpr uint32_t ZONE_UNDERGLOW  = 1;
}

RGBController_HYTEKeyboard::RGBController_HYTEKeyboard(HYTEKeyboardController* controller_ptr)
    : controller(controller_ptr)
{
    name        = controller->GetName();
    vendor      = "HYTE";
    description = "HYTE Keyboard Device";
    location    = controller->GetLocation();
    type        = DEVICE_TYPE_KEYBOARD;

    modes.push_back(MakeDirectMode(DIRECT_VALUE));

    SetupZones();
}

RGBController_HYTEKeyboard::~RGBController_HYTEKeyboard()
{
    Shutdown();
    controller.reset();
}

void RGBController_HYTEKeyboard::SetupZones()
{
    KeyboardLayoutManager layout(KEYBOARD_LAYOUT_DEFAULT, hyte_keeb_tkl_layout.size, hyte_keeb_tkl_layout.layout_values);
    layout.ChangeKeys(hyte_keeb_tkl_layout.edit_keys);

    SetupLayoutMatrixZone(*this, layout, "Keyboard");

    zone underglow;
    underglow.name       = "Underglow";
    underglow.type       = ZONE_TYPE_LINEAR;
    underglow.leds_count = UNDERGLOW_LEDS;
    underglow.leds_min   = UNDERGLOW_LEDS;
    underglow.leds_max   = UNDERGLOW_LEDS;
    zones.push_back(underglow);
    for(uint32_t i = 0; i < UNDERGLOW_LEDS; i++)
    {
        led l;
        l.name = "Underglow";
        leds.push_back(l);
    }
    SetupColors();
}

void RGBController_HYTEKeyboard::DeviceUpdateLEDs()
{
    for(uint32_t z = 0; z < zones.size(); z++)
    {
        DeviceUpdateZoneLEDs(z);
    }
}

void RGBController_HYTEKeyboard::DeviceUpdateZoneLEDs(uint32_t zone_idx)
{
    if(zone_idx >= zones.size())
    {
        return;
    }
    if(zone_idx == ZONE_KEYBOARD)
    {
        const zone&            keys = zones[ZONE_KEYBOARD];
        std::vector<rgb_color> page(HYTEKeyboardController::KEY_PAGE_SIZE, 0);
        for(uint32_t i = 0; i < keys.leds_count; i++)
        {
            const uint32_t idx = keys.start_idx + i;
            if(idx < leds.size() && idx < colors.size() && leds[idx].value < page.size())
            {
                page[leds[idx].value] = colors[idx];
            }
        }
        controller->SendColors(HYTEKeyboardController::PAGE_KEYS, page);
    }
    else if(zone_idx == ZONE_UNDERGLOW)
    {
        std::vector<rgb_color> page = ZoneColors(*this, ZONE_UNDERGLOW);
        page.resize(HYTEKeyboardController::UNDERGLOW_SIZE, 0);
        controller->SendColors(HYTEKeyboardController::PAGE_UNDERGLOW, page);
    }
}

void RGBController_HYTEKeyboard::DeviceUpdateSingleLED(uint32_t led_idx)
{
    DeviceUpdateZoneLEDs(!zones.empty() && led_idx < zones[ZONE_KEYBOARD].leds_count ? ZONE_KEYBOARD
                                                                                        : ZONE_UNDERGLOW);
}

void RGBController_HYTEKeyboard::DeviceUpdateMode()
{
    DeviceUpdateLEDs();
}
