/*
 * Presents one lighting zone of a second-generation EVision keyboard or an Endorfy Omnis as an RGB
 * device; several such adapters may share a controller. Construction builds the modes and LEDs,
 * then selects the mode the keyboard reports. Later, mode updates are written as zone records,
 * while colour updates of the key zone go out as direct colours. Because direct mode lapses, the
 * key zone also runs a periodic step that refreshes it and shares the device lock and the time of
 * the last write with the update hooks.
 */
#include "RGBController_EVisionV2Keyboard.h"

#include "Controllers/Common/KeyboardMatrixZone.h"
#include "EVisionTables.h"
#include "RGBController/HsvColor.h"
#include "RGBControllerHelpers.h"

#include <chrono>
#include <iterator>
#include <mutex>
#include <shared_mutex>
#include <span>
#include <string>
#include <vector>

namespace
{
using namespace std::chrono_literals;

// The keyboard leaves direct mode after a while without direct writes.
constexpr auto     KEEPALIVE_IDLE      = 200ms;
// A tick 150 ms after the last direct write sends nothing; one at 250 ms does.
constexpr auto     KEEPALIVE_TICK      = 100ms;
// Marks the direct mode inside this class only. DeviceUpdateMode returns before it could be sent
// as an effect number.
constexpr int32_t  VALUE_DIRECT        = 0xFF;
constexpr uint8_t  EFFECT_SURMOUNT     = 0x11;
constexpr uint8_t  EFFECT_CUSTOM       = 0x14;
// Matches the controller's CUSTOM_SLOTS: an eleventh mode would name slot 10, which the controller
// refuses to read or write.
constexpr int      CUSTOM_MODES        = 10;

constexpr uint32_t SAVE       = MODE_FLAG_AUTOMATIC_SAVE;
constexpr uint32_t COLORED    = MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_MODE_SPECIFIC_COLOR
                              | MODE_FLAG_HAS_RANDOM_COLOR | SAVE;
constexpr uint32_t EFFECT     = MODE_FLAG_HAS_SPEED | COLORED;
constexpr uint32_t WAVE       = EFFECT | MODE_FLAG_HAS_DIRECTION_LR;
constexpr uint32_t SPEED_ONLY = MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_BRIGHTNESS | SAVE;

// Values are the keyboard's effect numbers for the keys. The custom modes are not listed here; the
// constructor appends them, since each also carries a slot number.
const ModeSpec KEY_MODES[] = {
    {"Direct", VALUE_DIRECT, MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED},
    {"Color Wave short", 0x01, WAVE, MODE_COLORS_RANDOM},
    {"Color Wave long", 0x02, WAVE, MODE_COLORS_RANDOM},
    {"Color Wheel", 0x03, WAVE, MODE_COLORS_RANDOM},
    {"Spectrum Cycle", 0x04, SPEED_ONLY, MODE_COLORS_NONE},
    {"Breathing", 0x05, EFFECT, MODE_COLORS_RANDOM},
    {"Static", 0x06, COLORED, MODE_COLORS_RANDOM},
    {"Reactive", 0x07, EFFECT, MODE_COLORS_RANDOM},
    {"Reactive Ripple", 0x08, EFFECT, MODE_COLORS_RANDOM},
    {"Reactive Line", 0x09, EFFECT, MODE_COLORS_RANDOM},
    {"Starlight", 0x0A, EFFECT, MODE_COLORS_RANDOM},
    {"Blooming", 0x0B, SPEED_ONLY, MODE_COLORS_NONE},
    {"Rainbow Wave vertical", 0x0C, SPEED_ONLY | MODE_FLAG_HAS_DIRECTION_UD, MODE_COLORS_NONE},
    {"Hurricane", 0x0D, EFFECT, MODE_COLORS_RANDOM},
    {"Accumulate", 0x0E, EFFECT, MODE_COLORS_RANDOM},
    {"Starlight slow", 0x0F, EFFECT, MODE_COLORS_RANDOM},
    {"Visor", 0x10, EFFECT, MODE_COLORS_RANDOM},
    {"Surmount", EFFECT_SURMOUNT, MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_MODE_SPECIFIC_COLOR | SAVE,
     MODE_COLORS_MODE_SPECIFIC},
    {"Rainbow Circle", 0x12, MODE_FLAG_HAS_DIRECTION_LR | MODE_FLAG_HAS_BRIGHTNESS | SAVE, MODE_COLORS_NONE},
};

// The logo and edge number their effects separately from the keys: "Static" is 0x04 here but 0x06
// there. The tables must therefore not be mixed.
const ModeSpec LOGO_MODES[] = {
    {"Color Wave", 0x00, WAVE, MODE_COLORS_RANDOM},
    {"Breathing", 0x01, EFFECT, MODE_COLORS_RANDOM},
    {"Yoyo", 0x02, EFFECT, MODE_COLORS_RANDOM},
    {"Blink", 0x03, EFFECT, MODE_COLORS_RANDOM},
    {"Static", 0x04, COLORED, MODE_COLORS_RANDOM},
    {"Off", 0x05, SAVE, MODE_COLORS_NONE},
};

// These effects offer no speed, brightness, direction or colour, so choosing one is the only
// setting.
const ModeSpec ENDORFY_SECOND_MODES[] = {
    {"Freeze", 0x00, SAVE, MODE_COLORS_NONE},         {"Color Wave", 0x01, SAVE, MODE_COLORS_NONE},
    {"Spectrum Cycle", 0x02, SAVE, MODE_COLORS_NONE}, {"Breathing", 0x03, SAVE, MODE_COLORS_NONE},
    {"Static", 0x04, SAVE, MODE_COLORS_NONE},         {"Off", 0x05, SAVE, MODE_COLORS_NONE},
};

// The keyboard counts speed downwards: 5 is the slowest.
constexpr ModeRanges RANGES = {{5, 0, 3}, {0, 4, 4}};

// "Surmount" takes one of four colours.
constexpr rgb_color SURMOUNT_COLORS[4] = {0x0000FF, 0x00FFFF, 0x00FF00, 0xFFFF00};

// Picks the nearest entry of SURMOUNT_COLORS by hue alone. Yellow at 60 gives 1, green at 120
// gives 2, and everything from 151 to 300 gives 3, so blue at 240 becomes cyan.
uint8_t SurmountIndex(rgb_color color)
{
    const int hue = ColorToHsv(color).hue;
    if(hue < 31 || hue > 300)
    {
        return 0;    // red, and every grey
    }
    if(hue <= 90)
    {
        return 1;
    }
    return hue <= 150 ? 2 : 3;
}

// Only the difference between two results has a meaning; the value itself is no time of day.
long long NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::Now().time_since_epoch()).count();
}

std::vector<led> KeyLEDsOf(int model_kind)
{
    std::vector<const char*> names(std::begin(EVISION_V2_KEY_NAMES), std::end(EVISION_V2_KEY_NAMES));
    if(model_kind == ENDORFY_OMNIS)
    {
        // Both models share the first names; the Omnis replaces the rest. The order matters,
        // because an LED's index here is also its index in the controller's LED map.
        names.resize(ENDORFY_OMNIS_SHARED_NAMES);
        names.insert(names.end(), std::begin(ENDORFY_OMNIS_KEY_NAMES_FROM_70), std::end(ENDORFY_OMNIS_KEY_NAMES_FROM_70));
    }
    std::vector<led> leds(names.size());
    for(std::size_t i = 0; i < names.size(); i++)
    {
        leds[i].name  = std::string("Key: ") + names[i];
        leds[i].value = static_cast<uint32_t>(i);
    }
    return leds;
}
}

RGBController_EVisionV2Keyboard::RGBController_EVisionV2Keyboard(
    std::shared_ptr<EVisionV2KeyboardController> controller_ptr, int zone_kind)
    : controller(std::move(controller_ptr)), zone_kind(zone_kind), model_kind(controller->GetModelKind()),
      keepalive(keepalive_lock, [this] { return KeepAliveStep(); })
{
    name = controller->GetName();
    if(zone_kind == EVISION_V2_ZONE_LOGO)
    {
        name += " Logo";
    }
    else if(zone_kind == EVISION_V2_ZONE_EDGE)
    {
        name += " Edge";
    }
    vendor      = "Evision";
    type        = DEVICE_TYPE_KEYBOARD;
    description = "EVision Keyboard Device";
    location    = controller->GetLocation();
    serial      = controller->GetSerialString();

    switch(zone_kind)
    {
    case EVISION_V2_ZONE_KEYBOARD:
        AppendModes(modes, KEY_MODES, RANGES);
        for(int n = 1; n <= CUSTOM_MODES; n++)
        {
            // The low byte is the effect and the next one the slot, counted from 0. "Custom 3"
            // gets 2 * 256 + 0x14 = 532, which DeviceUpdateMode and DeviceSaveMode split again.
            modes.push_back(MakeMode({"Custom", (n - 1) * 256 + EFFECT_CUSTOM,
                                      MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_PER_LED_COLOR | MODE_FLAG_MANUAL_SAVE,
                                      MODE_COLORS_PER_LED},
                                     RANGES));
            modes.back().name = "Custom " + std::to_string(n);
        }
        break;
    case ENDORFY_ZONE_SECOND:
        AppendModes(modes, ENDORFY_SECOND_MODES, RANGES);
        break;
    // The logo and the edge share one table.
    default:
        AppendModes(modes, LOGO_MODES, RANGES);
        break;
    }
    SetupZones();
    // Comes after the modes and zones: it searches `modes`, and reading a custom slot fills only
    // as many entries as `colors` already has.
    ReadCurrentState();

    if(zone_kind == EVISION_V2_ZONE_KEYBOARD)
    {
        last_write_ns = NowNs();
        // Started last, because the step reads the modes and may call the controller from then on.
        keepalive.Start();
    }
}

RGBController_EVisionV2Keyboard::~RGBController_EVisionV2Keyboard()
{
    // The keep-alive reads the active mode under the data lock, which Shutdown keeps: stop it first.
    keepalive.Stop();
    Shutdown();
    if(zone_kind == EVISION_V2_ZONE_KEYBOARD)
    {
        // Sent after the keep-alive and the updates have ended, so no later direct write of this
        // adapter can follow it. The controller may live on in another adapter after the reset.
        controller->EndDirectMode();
    }
    controller.reset();
}

void RGBController_EVisionV2Keyboard::SetupZones()
{
    const bool endorfy = model_kind == ENDORFY_OMNIS;
    SetupKeyboardMatrixZone(*this, KeyLEDsOf(model_kind), EVISION_MATRIX_ROWS, EVISION_V2_COLUMNS,
                            endorfy ? std::span<const uint32_t>(ENDORFY_OMNIS_MATRIX)
                                    : std::span<const uint32_t>(EVISION_V2_MATRIX));
}

void RGBController_EVisionV2Keyboard::ReadCurrentState()
{
    EVisionV2ZoneConfig record;
    if(controller->GetZoneConfig(zone_kind, record) != 0)
    {
        return;    // nothing known: the modes keep their defaults
    }
    int32_t target = record.effect;
    if(zone_kind == EVISION_V2_ZONE_KEYBOARD && record.effect == EFFECT_CUSTOM)
    {
        // Rebuilds the value given to the custom modes: slot 2 gives 532, which is "Custom 3".
        target = record.extra * 256 + EFFECT_CUSTOM;
    }
    const uint32_t d = record.direction != 0 ? 1 : 0;
    // The loop does not stop at the match, since every mode takes over the recorded colour or
    // random setting. Only the matching one also gets brightness, speed and direction and becomes
    // active. If none matches, the active mode stays as it was.
    for(std::size_t i = 0; i < modes.size(); i++)
    {
        mode& m = modes[i];
        if(record.random_color)
        {
            if(m.flags & MODE_FLAG_HAS_RANDOM_COLOR)
            {
                m.color_mode = MODE_COLORS_RANDOM;
            }
            if(!m.colors.empty())
            {
                // A random record has no colour worth showing, so white is the starting point if
                // the user switches to a specific colour.
                m.colors[0] = 0xFFFFFF;
            }
        }
        else
        {
            if(m.flags & MODE_FLAG_HAS_MODE_SPECIFIC_COLOR)
            {
                m.color_mode = MODE_COLORS_MODE_SPECIFIC;
            }
            if(!m.colors.empty())
            {
                m.colors[0] = record.color;
            }
        }
        if(m.value != target)
        {
            continue;
        }
        m.brightness = record.brightness;
        m.speed      = record.speed;
        if(m.flags & MODE_FLAG_HAS_DIRECTION_LR)
        {
            // The record holds 1 for left or up. Left is one below right, and up one below down,
            // so subtracting 1 selects them; DeviceUpdateMode reverses this through the even
            // direction values.
            m.direction = MODE_DIRECTION_RIGHT - d;
        }
        else if(m.flags & MODE_FLAG_HAS_DIRECTION_UD)
        {
            m.direction = MODE_DIRECTION_DOWN - d;
        }
        else if(m.flags & MODE_FLAG_HAS_DIRECTION_HV)
        {
            m.direction = MODE_DIRECTION_VERTICAL - d;
        }
        if(zone_kind == EVISION_V2_ZONE_KEYBOARD && record.effect == EFFECT_SURMOUNT && record.extra < 4
           && !m.colors.empty())
        {
            // This effect stores an index instead of a free colour, so the colour set above is
            // replaced. The check on `extra` keeps the lookup inside the four entries.
            m.colors[0] = SURMOUNT_COLORS[record.extra];
        }
        if(zone_kind == EVISION_V2_ZONE_KEYBOARD && record.effect == EFFECT_CUSTOM)
        {
            controller->GetCustomColors(record.extra, colors);
        }
        active_mode = static_cast<int>(i);
    }
}

// Called after each direct write so that the keep-alive counts its idle time from there.
void RGBController_EVisionV2Keyboard::NoteDirectWrite()
{
    direct_written = true;
    last_write_ns  = NowNs();
}

void RGBController_EVisionV2Keyboard::DeviceUpdateLEDs()
{
    // Only the keys take direct colours; the other zones change through their records alone.
    if(zone_kind != EVISION_V2_ZONE_KEYBOARD)
    {
        return;
    }
    controller->SetDirectColors(colors);
    NoteDirectWrite();
}

// Resends all keys, whichever zone was named.
void RGBController_EVisionV2Keyboard::DeviceUpdateZoneLEDs(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_EVisionV2Keyboard::DeviceUpdateSingleLED(uint32_t led_idx)
{
    if(zone_kind != EVISION_V2_ZONE_KEYBOARD || led_idx >= colors.size())
    {
        return;
    }
    controller->SetDirectColor(led_idx, colors[led_idx]);
    NoteDirectWrite();
}

void RGBController_EVisionV2Keyboard::DeviceUpdateMode()
{
    const mode* active = ActiveModeOf(*this);
    if(!active)
    {
        return;
    }
    const mode m = *active;
    if(zone_kind == EVISION_V2_ZONE_KEYBOARD && m.value == VALUE_DIRECT)
    {
        return;    // the next colour update switches the keyboard to direct colours
    }
    EVisionV2ZoneConfig config;
    config.effect       = static_cast<uint8_t>(m.value & 0xFF);
    config.brightness   = static_cast<uint8_t>(m.brightness);
    config.speed        = static_cast<uint8_t>(m.speed);
    // Left, up and horizontal are the even direction values and are stored as 1, the others as 0.
    config.direction    = m.direction % 2 == 0 ? 1 : 0;
    config.random_color = m.color_mode == MODE_COLORS_RANDOM;
    config.color        = ModeColorOrBlack(m, 0);
    // For "Custom 3", 532 >> 8 gives slot 2, while the low byte gives effect 0x14.
    const uint8_t slot  = static_cast<uint8_t>((m.value >> 8) & 0xFF);
    if(zone_kind == EVISION_V2_ZONE_KEYBOARD && config.effect == EFFECT_SURMOUNT)
    {
        config.extra = SurmountIndex(config.color);
    }
    else if(zone_kind == EVISION_V2_ZONE_KEYBOARD && config.effect == EFFECT_CUSTOM)
    {
        config.extra = slot;
    }
    controller->SetZoneConfig(zone_kind, config);
    if(zone_kind == EVISION_V2_ZONE_KEYBOARD && config.effect == EFFECT_CUSTOM)
    {
        // Loads the chosen slot's stored colours, so that the LEDs shown match the keyboard and a
        // later save starts from them. If the read fails, the previous colours stay.
        controller->GetCustomColors(slot, colors);
    }
}

// Stores the current colours in the active custom slot. The other modes have nothing to save here,
// as their settings are written with each mode update.
void RGBController_EVisionV2Keyboard::DeviceSaveMode()
{
    const mode* m = ActiveModeOf(*this);
    if(zone_kind != EVISION_V2_ZONE_KEYBOARD || !m || (m->value & 0xFF) != EFFECT_CUSTOM)
    {
        return;
    }
    controller->SetCustomColors(static_cast<uint8_t>((m->value >> 8) & 0xFF), colors);
}

Clock::duration RGBController_EVisionV2Keyboard::KeepAliveStep()
{
    // Under the hooks' locks: never inside a write sequence of the update thread.
    std::shared_lock<std::shared_mutex> data_lock(access_mutex);
    // Taken after the data lock. The shared kind is enough there because the step only reads the
    // modes.
    std::lock_guard<std::mutex>         device_lock(device_mutex);
    const mode*                         active = ActiveModeOf(*this);
    const bool                          direct = active && active->value == VALUE_DIRECT;
    // Choosing the direct mode is not enough: until a first colour write the keyboard may still
    // show its own effect, and a keep-alive is itself a direct write.
    if(direct && direct_written)
    {
        const long long now = NowNs();
        if(now - last_write_ns > std::chrono::duration_cast<std::chrono::nanoseconds>(KEEPALIVE_IDLE).count())
        {
            controller->SendKeepAlive();
            // Counts as a direct write, so the next one is due only after another idle period.
            last_write_ns  = now;
            keepalive_sent = true;
        }
    }
    else if(keepalive_sent)
    {
        controller->EndDirectMode();
        keepalive_sent = false;
    }
    return KEEPALIVE_TICK;
}
