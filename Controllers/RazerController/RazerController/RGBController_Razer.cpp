#include "RGBController_Razer.h"

#include "LogManager.h"
#include "RGBControllerHelpers.h"
#include "RazerModeCommands.h"

#include <span>

namespace
{
// The speed range runs from 3 down to 1; the value goes out unchanged.
constexpr ModeRange KEY_EFFECT_SPEED = {.min = 3, .max = 1, .value = 2};

// Regional layout for the key layout builder from the layout type the keyboard reports.
int RegionalLayout(uint8_t layout_type)
{
    switch(layout_type)
    {
    case 2:  return KEYBOARD_LAYOUT_ISO_QWERTY;
    case 8:  return KEYBOARD_LAYOUT_ISO_QWERTZ;
    case 16: return KEYBOARD_LAYOUT_ISO_AZERTY;
    default: return KEYBOARD_LAYOUT_ANSI_QWERTY;
    }
}
}

RGBController_Razer::RGBController_Razer(RazerController* controller_ptr) : controller(controller_ptr)
{
    name        = controller->GetName();
    vendor      = "Razer";
    type        = controller->GetDeviceType();
    description = "Razer Device";
    location    = controller->GetDeviceLocation();
    version     = controller->GetFirmwareString();
    serial      = controller->GetSerialString();
    const uint32_t max_brightness = controller->GetMaxBrightness();

    if(type == DEVICE_TYPE_KEYBOARD)
    {
        LOG_DEBUG("[%s] Checking Keyboard Layout", name.c_str());
        std::string layout = controller->GetKeyboardLayoutName();
        LOG_DEBUG("[%s] returned: %s", name.c_str(), layout.c_str());
        description += ", " + layout;
    }
    LOG_DEBUG("[%s] Checking variant", name.c_str());
    std::string variant = controller->GetVariantName();
    LOG_DEBUG("[%s] returned: %s", name.c_str(), variant.c_str());
    description += ", " + variant;

    const ModeRange brightness = {.min = 0, .max = max_brightness, .value = max_brightness};
    const ModeRanges ranges    = {.brightness = brightness};

    AppendRazerCommonModes(modes, ranges, controller->SupportsBreathing(), controller->SupportsWave());
    const ModeRanges key_ranges = {.speed = KEY_EFFECT_SPEED, .brightness = brightness};
    if(controller->SupportsReactive())
    {
        modes.push_back(MakeMode(
            {"Reactive", RAZER_MODE_REACTIVE, MODE_FLAG_HAS_SPEED | RAZER_FLAGS_COLOR, MODE_COLORS_MODE_SPECIFIC}, key_ranges));
    }
    if(controller->SupportsStarlight())
    {
        modes.push_back(MakeMode({.name = "Starlight", .value = RAZER_MODE_STARLIGHT,
                                  .flags = MODE_FLAG_HAS_SPEED | RAZER_FLAGS_COLOR_RANDOM,
                                  .color_mode = MODE_COLORS_MODE_SPECIFIC, .colors_max = 2},
                                 key_ranges));
    }
    if(controller->SupportsRipple())
    {
        modes.push_back(MakeMode({"Ripple", RAZER_MODE_RIPPLE, RAZER_FLAGS_COLOR, MODE_COLORS_MODE_SPECIFIC}, ranges));
    }
    if(controller->SupportsFire())
    {
        modes.push_back(MakeMode({"Fire", RAZER_MODE_FIRE, MODE_FLAG_HAS_BRIGHTNESS, MODE_COLORS_NONE}, ranges));
    }

    SetupZones();
}

RGBController_Razer::~RGBController_Razer()
{
    Shutdown();
    controller.reset();
}

void RGBController_Razer::SetupZones()
{
    const RazerDeviceTableEntry& entry  = RazerDeviceTable[controller->GetDeviceIndex()];
    const int                    layout = RegionalLayout(controller->GetKeyboardLayoutType());

    for(const RazerZoneEntry* record : entry.zones)
    {
        if(record == nullptr)
        {
            continue;
        }
        zone z;
        z.name       = record->name;
        z.type       = record->zone_type;
        z.leds_count = record->rows * record->columns;
        z.leds_min   = z.leds_count;
        z.leds_max   = z.leds_count;

        const std::string zone_name = record->name;
        const bool keyed = z.type == ZONE_TYPE_MATRIX && entry.key_map != nullptr
                        && (zone_name == "Keyboard" || zone_name == "Keypad");
        if(keyed)
        {
            const keyboard_key_map& key_map = *entry.key_map;
            KeyboardLayoutManager   keys(layout, key_map.size, key_map.overlay);
            if(key_map.size != 0 || !key_map.edits.empty())
            {
                keys.ChangeKeys(key_map.edits);
                z.matrix_map = keys.GetKeyMap(KEYBOARD_MAP_FILL_COUNT, static_cast<uint8_t>(record->rows),
                                              static_cast<uint8_t>(record->columns));
            }
            zones.push_back(z);
            // One LED per cell, named by its key; a layout without keys still
            // gets its cells so that LEDs and zone size agree.
            for(uint32_t row = 0; row < record->rows; row++)
            {
                for(uint32_t col = 0; col < record->columns; col++)
                {
                    leds.push_back({keys.GetKeyNameAtPosition(static_cast<uint8_t>(row), static_cast<uint8_t>(col))});
                }
            }
            continue;
        }

        if(z.type == ZONE_TYPE_MATRIX)
        {
            z.matrix_map = RazerNumberedMatrix(record->rows, record->columns);
        }
        zones.push_back(z);
        for(uint32_t row = 0; row < record->rows; row++)
        {
            for(uint32_t col = 0; col < record->columns; col++)
            {
                leds.push_back({z.leds_count == 1 ? zone_name : zone_name + " LED " + std::to_string(col + 1)});
            }
        }
    }

    SetupColors();
}

void RGBController_Razer::DeviceUpdateLEDs()
{
    const mode* m = ActiveModeOf(*this);
    if(m != nullptr && m->value == RAZER_MODE_DIRECT)
    {
        controller->SetDirect(colors);
    }
}

void RGBController_Razer::DeviceUpdateZoneLEDs(uint32_t /*zone_idx*/)
{
    DeviceUpdateLEDs();
}

void RGBController_Razer::DeviceUpdateSingleLED(uint32_t /*led_idx*/)
{
    DeviceUpdateLEDs();
}

void RGBController_Razer::DeviceUpdateMode()
{
    if(const mode* m = ActiveModeOf(*this))
    {
        SendRazerMode(*controller, *m);
    }
}
