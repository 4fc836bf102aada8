/*
 * Turns a snapshot of the device's `info` into what the user sees: identity, modes and zones. The
 * constructor then registers the callbacks through which the controller's threads repaint, and the
 * destructor undoes this in the order those threads require. ReadLighting and ReadClusters hand
 * the painters copies of `info`, so that no info lock is held while they send.
 */
#include "RGBController_LogitechHIDPP20.h"

#include "LogitechHIDPP20Tables.h"

#include <algorithm>
#include <shared_mutex>

namespace
{
// Effect modes use the effect's index on the device as their value, and Off uses this one. Direct
// has value 0, which an effect index may share, so Direct is recognised by its name instead.
constexpr int32_t  OFF_VALUE           = 0xFF;
constexpr uint16_t COLOR_LED_EFFECTS   = 0x8070;
constexpr uint8_t  HIDPP_TYPE_KEYBOARD = 0;

uint32_t DeviceTypeOf(uint8_t hidpp_type)
{
    switch(hidpp_type)
    {
    case 0:
        return DEVICE_TYPE_KEYBOARD;
    case 2:
        return DEVICE_TYPE_KEYPAD;
    case 3:
    case 5:
        return DEVICE_TYPE_MOUSE;
    case 4:
        return DEVICE_TYPE_MOUSEMAT;
    case 8:
        return DEVICE_TYPE_HEADSET;
    case 11:
    case 12:
        return DEVICE_TYPE_GAMEPAD;
    case 14:
        return DEVICE_TYPE_SPEAKER;
    case 15:
        return DEVICE_TYPE_MICROPHONE;
    case 16:
        return DEVICE_TYPE_LIGHT;
    default:
        return DEVICE_TYPE_UNKNOWN;
    }
}

// Leaves the ranges and colours at their defaults. The With helpers fill those in but do not touch
// the flags, so a caller has to pass the matching flags here.
mode NamedMode(const char* name, int32_t value, uint32_t flags, uint32_t color_mode)
{
    mode m;
    m.name       = name;
    m.value      = value;
    m.flags      = flags;
    m.color_mode = color_mode;
    return m;
}

// The 1 to 100 scale is the one SpeedToPeriod and RipplePeriod convert into periods.
void WithSpeed(mode& m, uint32_t speed)
{
    m.speed_min = 1;
    m.speed_max = 100;
    m.speed     = speed;
}

void WithBrightness(mode& m)
{
    m.brightness_min = 1;
    m.brightness_max = 100;
    m.brightness     = 100;
}

void WithOneColour(mode& m)
{
    m.colors_min = 1;
    m.colors_max = 1;
    m.colors.assign(1, 0);
}

// The mode an effect id gives, or false for ids the adapter does not offer.
bool EffectMode(uint16_t id, int32_t value, bool multi, bool bright, mode& out)
{
    // With `multi`, effects 1, 7 and 10 take their colours from the LEDs, one per cluster;
    // otherwise they share a single colour stored in the mode.
    const uint32_t colours = multi ? MODE_COLORS_PER_LED : MODE_COLORS_MODE_SPECIFIC;
    const uint32_t colour_flag = multi ? MODE_FLAG_HAS_PER_LED_COLOR : MODE_FLAG_HAS_MODE_SPECIFIC_COLOR;
    const uint32_t bright_flag = bright ? static_cast<uint32_t>(MODE_FLAG_HAS_BRIGHTNESS) : 0u;
    // Cases that `break` get their colour slot after the switch. Those that return at once either
    // take no colour or have already set up their own, as the ripples do.
    switch(id)
    {
    case 1:
        out = NamedMode("Static", value, colour_flag, colours);
        break;
    case 3:
    case 4:
        // The brightness range is filled in even when the flag is left out; Intensity goes by the
        // flag and then sends 100.
        out = NamedMode(id == 3 ? "Spectrum Cycle" : "Color Wave", value, MODE_FLAG_HAS_SPEED | bright_flag, 0);
        WithSpeed(out, 80);
        WithBrightness(out);
        return true;
    case 7:
        out = NamedMode("Audio Visualizer", value, colour_flag | MODE_FLAG_HAS_SPEED, colours);
        WithSpeed(out, 80);
        break;
    case 10:
        out = NamedMode("Breathing", value, colour_flag | MODE_FLAG_HAS_SPEED | bright_flag, colours);
        WithSpeed(out, 70);
        WithBrightness(out);
        break;
    // Both ripples use one mode colour even when `multi` is set, and only id 11 offers brightness.
    case 11:
    case 23:
        out = NamedMode("Ripple", value, MODE_FLAG_HAS_MODE_SPECIFIC_COLOR | MODE_FLAG_HAS_SPEED, 0);
        out.flags |= id == 11 ? static_cast<uint32_t>(MODE_FLAG_HAS_BRIGHTNESS) : 0u;
        out.color_mode = MODE_COLORS_MODE_SPECIFIC;
        WithSpeed(out, 70);
        if(id == 11)
        {
            WithBrightness(out);
        }
        WithOneColour(out);
        return true;
    case 14:
    case 15:
    case 16:
    case 21:
        out = NamedMode(id == 14   ? "Decomposition"
                        : id == 15 ? "Signature 1"
                        : id == 16 ? "Signature 2"
                                   : "Spectrum Cycle",
                        value, MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_BRIGHTNESS, 0);
        WithSpeed(out, 80);
        WithBrightness(out);
        return true;
    case 22:
        out = NamedMode("Color Wave", value, 0x1F, 0);
        WithSpeed(out, 80);
        WithBrightness(out);
        out.direction = MODE_DIRECTION_RIGHT;
        return true;
    default:
        return false;
    }
    // Effects 1, 7 and 10 take one colour each unless every cluster is its own LED.
    if(!multi)
    {
        WithOneColour(out);
    }
    return true;
}
}

// Takes ownership of the controller. Modes and zones are built before any callback is registered,
// because the controller's threads may use them from then on.
RGBController_LogitechHIDPP20::RGBController_LogitechHIDPP20(LogitechHIDPP20Controller* controller_ptr,
                                                             std::function<void()> release)
    : controller(controller_ptr), release_callback(std::move(release))
{
    // The lambda returns a copy made while the shared lock is held. The rest of the constructor
    // works on that copy, so a concurrent rebuild cannot change it halfway.
    const HIDPP20DeviceInfo info = [this] {
        auto lock = controller->ReadInfo();
        return controller->GetInfo();
    }();
    name        = info.name;
    vendor      = "Logitech";
    description = "Logitech HID++ 2.0 Device";
    version     = info.firmware;
    location    = "HID: " + controller->GetNodePath();
    serial      = info.serial;
    type        = DeviceTypeOf(info.hidpp_type);
    log_prefix  = "[LogitechHID++2.0 " + name + "]";

    BuildModes(info);
    SetupZones(info);

    // The controller's threads read the modes and colours, which the device
    // model changes under its data lock; like the hooks, they take it before
    // call_mutex.
    controller->SetRepaintCallback([this] {
        std::shared_lock<std::shared_mutex> data_lock(access_mutex);
        RepaintAll();
    });
    controller->SetClaimCallback([this] {
        std::shared_lock<std::shared_mutex> data_lock(access_mutex);
        return ClaimAndReapply();
    });
    // Comes last because the painter may run as soon as the writer starts, and it needs the
    // finished modes and LED tables.
    if(info.has_perkey)
    {
        controller->StartFrameWriter([this](std::vector<uint32_t>& frame) {
            std::shared_lock<std::shared_mutex> data_lock(access_mutex);
            PaintPerKeyFrame(frame);
        });
    }
}

RGBController_LogitechHIDPP20::~RGBController_LogitechHIDPP20()
{
    // Ends both threads while their callbacks are still set, so neither can be inside a callback
    // when it is replaced.
    controller->StopPowerManager();
    // No thread calls back into this adapter once these are gone.
    controller->SetRepaintCallback(nullptr);
    controller->SetClaimCallback(nullptr);
    // Before Shutdown, which keeps the data lock the painter waits for, and
    // before the controller pointer is cleared while the painter may use it.
    controller->StopFrameWriter();
    // Runs after the threads have stopped but while the controller still exists.
    if(release_callback)
    {
        release_callback();
    }
    Shutdown();
    controller.reset();
}

void RGBController_LogitechHIDPP20::BuildModes(const HIDPP20DeviceInfo& info)
{
    mode direct = NamedMode("Direct", 0, MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED);
    // Just the fields that UsesPerKey8080 reads are copied; the others keep their defaults and
    // must not be relied on here.
    Lighting l;
    l.has_perkey_8080 = info.has_perkey_8080;
    l.hidpp_type      = info.hidpp_type;
    l.perkey_v1_index = info.perkey_v1_index;
    l.model_pids[0]   = info.model_pids[0];
    l.model_pids[1]   = info.model_pids[1];
    const bool per_key_8080 = UsesPerKey8080(l);
    if(info.has_perkey || per_key_8080 || (info.has_zones && !info.is_headset))
    {
        modes.push_back(direct);
    }
    modes.push_back(NamedMode("Off", OFF_VALUE, 0, MODE_COLORS_NONE));
    if(info.is_headset)
    {
        modes.push_back(direct);
    }
    if(info.has_zones && !info.clusters.empty() && !info.is_headset)
    {
        // Clusters become separately coloured LEDs only without per-key lighting. Two clusters and
        // no per-key support give per-LED effect colours; a single cluster gives one mode colour.
        const bool multi  = info.clusters.size() > 1 && !info.has_perkey && !per_key_8080;
        const bool bright = !(info.rgb_feature_id == COLOR_LED_EFFECTS && info.hidpp_type == HIDPP_TYPE_KEYBOARD);
        // The first cluster alone decides which modes are offered. SendClusterMode later looks for
        // the same effect index in every cluster.
        for(const HIDPP20Effect& e : info.clusters.front().effects)
        {
            mode m;
            if(EffectMode(e.effect_id, e.index, multi, bright, m))
            {
                modes.push_back(std::move(m));
            }
        }
    }
    // Matches DeviceSaveMode, which acts for this feature alone. Direct is left out, so only the
    // other modes offer saving.
    if(info.rgb_feature_id == COLOR_LED_EFFECTS)
    {
        for(mode& m : modes)
        {
            if(m.name != "Direct")
            {
                m.flags |= MODE_FLAG_MANUAL_SAVE;
            }
        }
    }
}

// Either the device reports the 0x8080 feature, or it is a keyboard with the first per-key feature
// whose product id is in the very long frame table. A keyboard absent from that table takes the
// other paths.
bool RGBController_LogitechHIDPP20::UsesPerKey8080(const Lighting& l) const
{
    if(l.has_perkey_8080)
    {
        return true;
    }
    if(l.hidpp_type != HIDPP_TYPE_KEYBOARD || l.perkey_v1_index == 0)
    {
        return false;
    }
    return FindVeryLongFrameModel(l.model_pids[0], l.model_pids[1]) != nullptr;
}

bool RGBController_LogitechHIDPP20::UsesPerKey8080() const
{
    return UsesPerKey8080(ReadLighting());
}

RGBController_LogitechHIDPP20::Lighting RGBController_LogitechHIDPP20::ReadLighting() const
{
    auto                     lock = controller->ReadInfo();
    const HIDPP20DeviceInfo& info = controller->GetInfo();
    Lighting                 l;
    l.has_perkey          = info.has_perkey;
    l.has_zones           = info.has_zones;
    l.is_headset          = info.is_headset;
    l.has_perkey_8080     = info.has_perkey_8080;
    l.has_effect_cards    = info.has_effect_cards;
    l.has_power_functions = info.has_power_functions;
    l.hidpp_type          = info.hidpp_type;
    l.perkey_v1_index     = info.perkey_v1_index;
    l.perkey_v2_index     = info.perkey_v2_index;
    l.disable_keys_index  = info.disable_keys_index;
    l.wireless_status     = info.wireless_status_index;
    l.rgb_feature_id      = info.rgb_feature_id;
    l.model_pids[0]       = info.model_pids[0];
    l.model_pids[1]       = info.model_pids[1];
    l.quirks              = info.quirks;
    return l;
}

// The return value is copied before the lock is released, so callers can walk the clusters while a
// rebuild replaces them.
std::vector<HIDPP20Cluster> RGBController_LogitechHIDPP20::ReadClusters() const
{
    auto lock = controller->ReadInfo();
    return controller->GetInfo().clusters;
}
