/*
 * Presents one Corsair peripheral as an RGB controller: it builds modes and zones from what the
 * protocol object learned, then forwards colour and mode changes to it. Direct mode puts the
 * device under software control and colour updates send the whole list; a stored effect is written
 * first and then runs under hardware control. The constructor sets type and name before it lays
 * out the zones, since both affect the layout.
 */
#include "RGBController_CorsairPeripheral.h"

#include "CorsairPeripheralTables.h"
#include "RGBControllerHelpers.h"

#include <iterator>

namespace
{
// Lies outside the effect values, 0 to 9, so DeviceUpdateMode can tell Direct from a stored effect
// by value alone.
constexpr int32_t DIRECT_MODE_VALUE = 0xFF;
constexpr int32_t SPIRAL_VALUE      = 2;

// Direction codes: Spiral counts from 5, every other mode from 1.
constexpr uint32_t SPIRAL_DIRECTION_BASE = 5;
constexpr uint32_t DIRECTION_BASE        = 1;

// Effects with a choice of colours carry both the mode-specific and the random flag. RainbowWave
// and Spiral leave both out, which fits their MODE_COLORS_NONE.
constexpr uint32_t EFFECT_FLAGS      = MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_BRIGHTNESS
                                     | MODE_FLAG_HAS_MODE_SPECIFIC_COLOR | MODE_FLAG_HAS_RANDOM_COLOR
                                     | MODE_FLAG_AUTOMATIC_SAVE;
constexpr uint32_t WAVE_FLAGS        = EFFECT_FLAGS | MODE_FLAG_HAS_DIRECTION_LR | MODE_FLAG_HAS_DIRECTION_UD;
constexpr uint32_t RAINBOW_FLAGS     = MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_DIRECTION_LR | MODE_FLAG_HAS_DIRECTION_UD
                                     | MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_AUTOMATIC_SAVE;
constexpr uint32_t SPIRAL_FLAGS      = MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_DIRECTION_LR | MODE_FLAG_HAS_BRIGHTNESS
                                     | MODE_FLAG_AUTOMATIC_SAVE;
constexpr uint32_t DIRECTION_FLAGS   = MODE_FLAG_HAS_DIRECTION_LR | MODE_FLAG_HAS_DIRECTION_UD;

// The stored effects hold two colours but take none from the user's colour count.
constexpr ModeSpec EffectMode(const char* name, int32_t value, uint32_t flags, uint32_t color_mode)
{
    return {name, value, flags, color_mode, MODE_DIRECTION_LEFT, 0, 2, 0};
}

// The second argument is the effect number handed to SetHardwareMode. It is independent of list
// order: ColorPulse comes first with 1, ColorShift second with 0.
constexpr ModeSpec HARDWARE_MODES[] = {
    EffectMode("ColorPulse", 1, EFFECT_FLAGS, MODE_COLORS_RANDOM),
    EffectMode("ColorShift", 0, EFFECT_FLAGS, MODE_COLORS_RANDOM),
    EffectMode("ColorWave", 4, WAVE_FLAGS, MODE_COLORS_RANDOM),
    EffectMode("RainbowWave", 3, RAINBOW_FLAGS, MODE_COLORS_NONE),
    EffectMode("Rain", 6, EFFECT_FLAGS, MODE_COLORS_RANDOM),
    EffectMode("Spiral", SPIRAL_VALUE, SPIRAL_FLAGS, MODE_COLORS_NONE),
    EffectMode("TypeKey", 8, EFFECT_FLAGS, MODE_COLORS_RANDOM),
    EffectMode("TypeRipple", 9, EFFECT_FLAGS, MODE_COLORS_RANDOM),
    EffectMode("Visor", 5, EFFECT_FLAGS, MODE_COLORS_RANDOM),
};

constexpr ModeRanges HARDWARE_RANGES = {.speed = {1, 3, 1}, .brightness = {0, 3, 1}};

constexpr uint32_t PAD_LEDS        = 15;
constexpr uint32_t STAND_STRIP_LEDS = 8;
const char* const  PAD_LED_PREFIX  = "Mousemat LED ";

// The plane byte is not kept in the LED, so list order is what ties a colour to its byte and must
// match the table.
std::vector<led> KeyLEDs(std::span<const CorsairPeripheralKey> keys)
{
    std::vector<led> leds;
    for(const CorsairPeripheralKey& key : keys)
    {
        leds.push_back({key.name, 0});
    }
    return leds;
}

std::vector<led> NamedLEDs(const std::vector<std::string>& names)
{
    std::vector<led> leds;
    for(const std::string& name : names)
    {
        leds.push_back({name, 0});
    }
    return leds;
}
}

// Takes ownership of the pointer. keyboard_model is read through the parameter, so it does not
// depend on the order in which the members are initialised.
RGBController_CorsairPeripheral::RGBController_CorsairPeripheral(CorsairPeripheralController* controller_ptr,
                                                                 bool hardware_modes)
    : controller(controller_ptr), keyboard_model(controller_ptr->GetKeyboardModel())
{
    name        = controller->GetName();
    vendor      = "Corsair";
    description = "Corsair RGB Peripheral Device";
    type        = controller->GetDeviceType();
    version     = controller->GetFirmwareString();
    location    = controller->GetDeviceLocation();
    serial      = controller->GetSerialString();

    modes.push_back(MakeDirectMode(DIRECT_MODE_VALUE));
    if(hardware_modes)
    {
        AppendModes(modes, HARDWARE_MODES, HARDWARE_RANGES);
    }

    SetupZones();
}

RGBController_CorsairPeripheral::~RGBController_CorsairPeripheral()
{
    // The update methods go through controller, so it has to outlive Shutdown; after the reset the
    // pointer is null.
    Shutdown();
    controller.reset();
}

void RGBController_CorsairPeripheral::SetupZones()
{
    std::vector<FixedZoneSpec> specs;
    matrix_map                 key_map;
    switch(type)
    {
        case DEVICE_TYPE_KEYBOARD:
            if(keyboard_model == CORSAIR_MODEL_K55)
            {
                specs = {{"Left", ZONE_TYPE_SINGLE, {{"LEFT", 0}}},
                         {"Middle", ZONE_TYPE_SINGLE, {{"MIDDLE", 0}}},
                         {"Right", ZONE_TYPE_SINGLE, {{"RIGHT", 0}}}};
            }
            else
            {
                std::span<const CorsairPeripheralKey> all  = CorsairPeripheralKeyboardLEDs(keyboard_model);
                const std::size_t                     keys = CorsairPeripheralKeyZoneSize(keyboard_model);
                // On the K95 Platinum the 139 LEDs split into 120 keys and a light bar of 19. For
                // the other models keys equals all.size(), so no second zone is added.
                specs.push_back({"Keyboard", ZONE_TYPE_MATRIX, KeyLEDs(all.first(keys))});
                if(keys < all.size())
                {
                    specs.push_back({"Light Bar", ZONE_TYPE_LINEAR, KeyLEDs(all.subspan(keys))});
                }
                key_map = CorsairPeripheralKeyboardMap(keyboard_model);
            }
            break;
        case DEVICE_TYPE_MOUSE:
            specs.push_back({"Mouse Zone", ZONE_TYPE_SINGLE, NamedLEDs(CorsairPeripheralMouseLEDNames(name))});
            break;
        case DEVICE_TYPE_MOUSEMAT:
            specs.push_back({"Mousemat Zone", ZONE_TYPE_LINEAR, NumberedLEDs(PAD_LED_PREFIX, PAD_LEDS)});
            break;
        case DEVICE_TYPE_HEADSET_STAND:
            specs.push_back({"Base LED Strip", ZONE_TYPE_LINEAR, NumberedLEDs(PAD_LED_PREFIX, STAND_STRIP_LEDS)});
            // Numbering carries on from the strip: 8 + 1 makes the logo LED number 9.
            specs.push_back({"Logo", ZONE_TYPE_SINGLE, NumberedLEDs(PAD_LED_PREFIX, 1, STAND_STRIP_LEDS + 1)});
            break;
        default:
            break;
    }
    SetupFixedZones(*this, specs);
    // The map can go in only now, once SetupFixedZones has created the zones. A device kind
    // without a case gives no specs, so emptiness is checked before zones[0] is read.
    if(!zones.empty() && zones[0].type == ZONE_TYPE_MATRIX)
    {
        zones[0].matrix_map = std::move(key_map);
    }
}

void RGBController_CorsairPeripheral::DeviceUpdateLEDs()
{
    controller->SetLEDs(colors);
}

// The device takes every colour at once.
void RGBController_CorsairPeripheral::DeviceUpdateZoneLEDs(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_CorsairPeripheral::DeviceUpdateSingleLED(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_CorsairPeripheral::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        return;
    }
    if(m->value == DIRECT_MODE_VALUE)
    {
        controller->SwitchMode(true);
        return;
    }

    uint32_t direction = m->direction;
    if(m->flags & DIRECTION_FLAGS)
    {
        // A direction of 1 becomes 6 for Spiral and 2 for ColorWave. Rain has no direction flag,
        // so its value passes unchanged.
        direction += m->value == SPIRAL_VALUE ? SPIRAL_DIRECTION_BASE : DIRECTION_BASE;
    }
    controller->SetHardwareMode(m->value, m->color_mode, m->colors, m->speed, direction,
                                static_cast<uint8_t>(m->brightness & 0xFF));
    // Comes after the effect is written, so the device already holds it when hardware control
    // begins.
    controller->SwitchMode(false);
}
