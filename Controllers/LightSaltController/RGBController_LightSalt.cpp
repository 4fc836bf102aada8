/*
 * Turns the generic mode and colour state into LightSaltController calls for both devices, with
 * the spec supplying what differs. The constructor fills in identity, modes and zones; key LEDs
 * come first and the filter LED last, an order UploadLEDs depends on. A colour update or a save
 * builds a whole frame of layers, sends it and applies it, while a mode change sends only
 * brightness and effect.
 */
#include "RGBController_LightSalt.h"

#include "Clock.h"
#include "RGBControllerHelpers.h"

#include <array>

namespace
{
constexpr long long   MODE_PAUSE_MS   = 25;
constexpr std::size_t MAX_LAYERS      = 4;
// Also the distance between two layers in the frame. SendColorData reads the layers back to back,
// so a spec with more than one layer needs packets times LEDs to be exactly 90, as the keyboard's
// 9 x 10 is.
constexpr std::size_t SLOTS_PER_LAYER = 90;
constexpr rgb_color   WHITE           = 0xFFFFFF;

// Shared by every mode but Custom, which has no speed and is saved on request instead.
constexpr uint32_t SPEED      = MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_AUTOMATIC_SAVE;
constexpr uint32_t LR         = MODE_FLAG_HAS_DIRECTION_LR;
constexpr uint32_t UD         = MODE_FLAG_HAS_DIRECTION_UD;
constexpr uint32_t HV         = MODE_FLAG_HAS_DIRECTION_HV;

// The number after the name is the mode value that DeviceUpdateMode passes to SetEffect. Modes
// with UD or HV also name a starting direction; the LR ones leave that field at its default.
const ModeSpec MODES[] = {
    {"Custom", 0, MODE_FLAG_HAS_PER_LED_COLOR | MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_MANUAL_SAVE, MODE_COLORS_PER_LED},
    {"Reactive Point", 1, SPEED, MODE_COLORS_NONE},
    {"Reactive Area", 2, SPEED, MODE_COLORS_NONE},
    {"Reactive Collapse", 3, SPEED, MODE_COLORS_NONE},
    {"Reactive Expand", 4, SPEED, MODE_COLORS_NONE},
    {"Reactive Explode", 5, SPEED, MODE_COLORS_NONE},
    {"Reactive Dart", 6, SPEED, MODE_COLORS_NONE},
    {"Reactive Flame", 7, SPEED, MODE_COLORS_NONE},
    {"Reactive Laser", 8, SPEED, MODE_COLORS_NONE},
    {"Breathing", 9, SPEED | HV, MODE_COLORS_NONE, MODE_DIRECTION_HORIZONTAL},
    {"Tricolor Radar", 10, SPEED | LR, MODE_COLORS_NONE},
    {"Wheel 1", 11, SPEED | LR, MODE_COLORS_NONE},
    {"Wheel 2", 12, SPEED | LR, MODE_COLORS_NONE},
    {"Wave 1", 13, SPEED | LR, MODE_COLORS_NONE},
    {"Wave 2", 14, SPEED | UD, MODE_COLORS_NONE, MODE_DIRECTION_UP},
    {"Wave 3", 15, SPEED | UD, MODE_COLORS_NONE, MODE_DIRECTION_UP},
    {"Rainbow 1", 16, SPEED | HV, MODE_COLORS_NONE, MODE_DIRECTION_HORIZONTAL},
    {"Rainbow 2", 17, SPEED | LR, MODE_COLORS_NONE},
};
}

rgb_color LightSaltLightened(rgb_color color)
{
    // A channel cannot overflow: 0 becomes 127, 100 becomes 177 and 255 stays 255.
    auto up = [](unsigned x) { return x + (255 - x) / 2; };
    return ToRGBColor(up(RGBGetRValue(color)), up(RGBGetGValue(color)), up(RGBGetBValue(color)));
}

RGBController_LightSalt::RGBController_LightSalt(LightSaltController* controller_ptr, const LightSaltDeviceSpec& spec)
    : spec(spec), controller(controller_ptr)
{
    const std::string kind = spec.kind_name;
    name                   = "LightSalt " + kind;
    vendor                 = "LightSalt";
    description            = "LightSalt " + kind + " (" + controller->GetInfoString() + ")";
    location               = controller->GetLocation();
    serial                 = controller->GetSerialString();
    version                = controller->GetVersionString();
    type                   = spec.kind_type;
    AppendModes(modes, MODES, ModeRanges{.speed = {1, 50, 25}, .brightness = {0, 255, 128}});
    SetupZones();
}

RGBController_LightSalt::~RGBController_LightSalt()
{
    // Must come before the reset, since the Device overrides use the controller without a null
    // check.
    Shutdown();
    controller.reset();
}

void RGBController_LightSalt::SetupZones()
{
    std::vector<led> keys;
    for(const char* key_name : spec.key_names)
    {
        led l;
        l.name = key_name;
        keys.push_back(l);
    }
    led filter;
    filter.name = "Color Filter";
    SetupFixedZones(*this, {{spec.kind_name, ZONE_TYPE_MATRIX, std::move(keys)}, {"Color Filter", ZONE_TYPE_SINGLE, {filter}}});
    // Set gets a bare pointer, so the cell count is checked here; a table that is too short leaves
    // the zone without a map.
    if(spec.matrix_cells.size() >= static_cast<std::size_t>(spec.matrix_height) * spec.matrix_width)
    {
        zones[0].matrix_map.Set(spec.matrix_height, spec.matrix_width, spec.matrix_cells.data());
    }
    // The filter is the last LED set up, so its colour is the last one; it starts out white rather
    // than tinting the keys.
    colors.back() = WHITE;
}

void RGBController_LightSalt::UploadLEDs(bool save)
{
    const std::size_t layers = std::min<std::size_t>(static_cast<std::size_t>(spec.layer_count), MAX_LAYERS);
    const std::size_t layer_slots =
        std::min<std::size_t>(static_cast<std::size_t>(spec.packets_per_layer * spec.leds_per_packet), SLOTS_PER_LAYER);
    // Slots that no key uses stay 0, which is black.
    std::vector<rgb_color> frame(MAX_LAYERS * SLOTS_PER_LAYER, 0);
    for(std::size_t i = 0; i < spec.key_names.size() && i < colors.size(); i++)
    {
        const int s = i < spec.key_slots.size() ? spec.key_slots[i] : -1;
        // A key without a slot in the packets is left out instead of being written into the next
        // layer.
        if(s < 0 || static_cast<std::size_t>(s) >= layer_slots)
        {
            continue;
        }
        const uint32_t mask = i < spec.key_layer_masks.size() ? spec.key_layer_masks[i] : 0;
        for(std::size_t j = 0; j < layers; j++)
        {
            // Key 14 has slot 16 and mask 0xA: its plain colour goes to 16 and 196, the lightened
            // one to 106 and 286.
            frame[SLOTS_PER_LAYER * j + static_cast<std::size_t>(s)] =
                (mask >> j) & 1 ? LightSaltLightened(colors[i]) : colors[i];
        }
    }
    if(!colors.empty())
    {
        controller->SetFilterColor(colors.back());
    }
    controller->SendColorData(frame, spec.layer_count, spec.packets_per_layer, spec.leds_per_packet);
    controller->ApplyLayers(spec.layer_count);
    // Saving comes after the same upload, so what is stored matches the colours just sent.
    if(save)
    {
        controller->SaveLayers(spec.layer_count);
    }
}

void RGBController_LightSalt::DeviceUpdateLEDs()
{
    UploadLEDs(false);
}

void RGBController_LightSalt::DeviceSaveMode()
{
    UploadLEDs(true);
}

void RGBController_LightSalt::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    // Without an active mode nothing is sent.
    if(!m)
    {
        return;
    }
    controller->SetBrightness(m->brightness);
    // Keeps the brightness and effect commands 25 ms apart.
    Clock::SleepMs(MODE_PAUSE_MS);
    controller->SetEffect(m->value, m->direction, m->speed);
}

RGBController_LightSaltKeyboard::RGBController_LightSaltKeyboard(LightSaltController* controller_ptr)
    : RGBController_LightSalt(controller_ptr, lightsalt_keyboard_spec)
{
}

RGBController_LightSaltKeypad::RGBController_LightSaltKeypad(LightSaltController* controller_ptr)
    : RGBController_LightSalt(controller_ptr, lightsalt_keypad_spec)
{
}
