/*
 * Applies saved placeholder devices to live ones, taking them from a loaded profile or from the
 * stored configuration. The entry points copy a placeholder list under state_mutex, so no device
 * is touched while that lock is held. ApplySavedController then looks for the saved counterpart of
 * one live device and runs the configuration step, the state step, or both in that order. A live
 * device without a counterpart can still receive the profile's base color. LoadProfileLocal
 * replaces the shared list first, applies it to the live devices, and sets the active profile name
 * after that.
 */
#include "ProfileManager.h"

#include <algorithm>
#include <mutex>
#include <shared_mutex>

#include "JsonText.h"
#include "LogManager.h"
#include "ProfileManagerInternal.h"
#include "RGBController.h"
#include "RGBControllerBounds.h"

using json = nlohmann::json;
using namespace ProfileManagerDetail;

namespace
{
const std::string HID_PREFIX = "HID: ";
const std::string I2C_PREFIX = "I2C: ";
const std::string I2C_SEP    = ", ";

// The rule is chosen by the live device's location: HID paths change between
// boots, and an I2C bus can be renamed while the address stays.
bool LocationMatches(const std::string& saved, const std::string& live)
{
    // The saved location is not looked at here, so the test passes for whatever it holds. Telling
    // HID devices apart is left to the type, name, description, version and serial in
    // SavedDeviceMatches.
    if(live.rfind(HID_PREFIX, 0) == 0)
    {
        return true;
    }
    if(live.rfind(I2C_PREFIX, 0) == 0)
    {
        // Only the text after the last separator is compared: live "I2C: bus A, address 0x50"
        // yields "address 0x50", which is also found in a saved "I2C: bus B, address 0x50". A live
        // location without a separator has no address to look for and does not match.
        std::size_t sep = live.rfind(I2C_SEP);
        return sep != std::string::npos && saved.find(live.substr(sep + I2C_SEP.size())) != std::string::npos;
    }
    return saved == live;
}

bool SavedDeviceMatches(RGBController* saved, RGBController* live)
{
    if(!LocationMatches(saved->GetLocation(), live->GetLocation()) || saved->GetDeviceType() != live->GetDeviceType())
    {
        return false;
    }
    // One side with a configured name is enough to skip the name test, since the other side may
    // still carry a different name for the same device.
    bool name_configured = ((saved->GetFlags() | live->GetFlags()) & CONTROLLER_FLAG_MANUALLY_CONFIGURED_NAME) != 0;
    if(!name_configured && saved->GetName() != live->GetName())
    {
        return false;
    }
    return saved->GetDescription() == live->GetDescription() && saved->GetVersion() == live->GetVersion()
        && saved->GetSerial() == live->GetSerial();
}

bool ZoneConfigurationMatches(const zone& saved, const zone& live)
{
    // The two sides use different flags: the saved zone must have had its name configured, while
    // for the live zone it is enough that the name can be configured. The type follows the same
    // rule, but the size limits must be equal in every case.
    bool name_free = (saved.flags & ZONE_FLAG_MANUALLY_CONFIGURED_NAME) || (live.flags & ZONE_FLAG_MANUALLY_CONFIGURABLE_NAME);
    bool type_free = (saved.flags & ZONE_FLAG_MANUALLY_CONFIGURED_TYPE) || (live.flags & ZONE_FLAG_MANUALLY_CONFIGURABLE_TYPE);
    return (name_free || saved.name == live.name) && (type_free || saved.type == live.type)
        && saved.leds_min == live.leds_min && saved.leds_max == live.leds_max;
}

// Compares what a mode offers, not what is selected in it. Speed, brightness, direction and colors
// are left out because ApplySavedModes copies them; comparing them would reject the very modes
// whose values differ.
bool ModeLimitsMatch(const mode& a, const mode& b)
{
    return a.name == b.name && a.flags == b.flags && a.speed_min == b.speed_min && a.speed_max == b.speed_max
        && a.brightness_min == b.brightness_min && a.brightness_max == b.brightness_max
        && a.colors_min == b.colors_min && a.colors_max == b.colors_max;
}

// Ranges may be declared high-to-low.
bool Within(uint32_t value, uint32_t a, uint32_t b)
{
    // With a = 10 and b = 2, the value 5 passes because 5 >= 2 and 5 <= 10; both ends are
    // included.
    return value >= std::min(a, b) && value <= std::max(a, b);
}

// A saved mode's values must lie inside the limits it declares before they
// reach an adapter: the file may have been edited by hand.
bool SavedModeValuesFit(const mode& m)
{
    if(!Within(m.speed, m.speed_min, m.speed_max) || !Within(m.brightness, m.brightness_min, m.brightness_max))
    {
        return false;
    }
    // These are the highest values accepted. An enumerator added above either of them needs the
    // bound raised here, or saved modes that use it are skipped.
    if(m.color_mode > MODE_COLORS_RANDOM || m.direction > MODE_DIRECTION_DOWN_RIGHT)
    {
        return false;
    }
    // The number of colors is checked just for modes with colors of their own. With colors_min 1
    // and colors_max 2, a saved list of three colors makes the whole mode unfit.
    if(m.flags & MODE_FLAG_HAS_MODE_SPECIFIC_COLOR)
    {
        uint64_t count = m.colors.size();
        return count >= m.colors_min && count <= m.colors_max;
    }
    return true;
}

// Copies the user-selectable values of the saved modes that match a live one.
void ApplySavedModes(const std::vector<mode>& saved, std::vector<mode>& live, const std::string& device)
{
    // Modes are paired by index, so both vectors must have the same length; ApplyState checks this
    // before each call. A shorter live vector would be read past its end.
    for(std::size_t j = 0; j < saved.size(); j++)
    {
        if(!ModeLimitsMatch(saved[j], live[j]))
        {
            continue;
        }
        // The limits were found equal just above, so a value that fits the saved mode's own limits
        // also fits those of the live mode.
        if(!SavedModeValuesFit(saved[j]))
        {
            LOG_WARNING("[%s] %s: saved mode \"%s\" holds values outside its limits, skipped", PM_COMPONENT,
                        device.c_str(), saved[j].name.c_str());
            continue;
        }
        live[j].speed      = saved[j].speed;
        live[j].brightness = saved[j].brightness;
        live[j].direction  = saved[j].direction;
        live[j].color_mode = saved[j].color_mode;
        live[j].colors     = saved[j].colors;
    }
}

// Values copied out of a placeholder, so that ApplyState can use them without holding the
// placeholder's lock.
struct SavedState
{
    std::string            name;
    std::vector<mode>      modes;
    int                    active_mode = 0;
    std::vector<rgb_color> colors;
    std::vector<zone>      zones;
};

SavedState Snapshot(RGBController* saved)
{
    // Released on return, before ApplyState locks the live device. The two access mutexes are
    // therefore not held together, and no lock order between them has to be kept.
    std::shared_lock<std::shared_mutex> lock(saved->access_mutex);
    // The values are assigned by position and must stay in the order of the members of SavedState.
    return SavedState{ saved->name, saved->modes, saved->active_mode, saved->colors, saved->zones };
}

// Stricter than ZoneConfigurationMatches: name and type must agree even where the user may change
// them. The equal mode count is what allows ApplySavedModes to pair the modes by index.
bool ZoneStateMatches(const zone& saved, const zone& live)
{
    return saved.name == live.name && saved.type == live.type && saved.leds_min == live.leds_min
        && saved.leds_max == live.leds_max && saved.modes.size() == live.modes.size();
}
}

// The result tells whether a saved counterpart was found, not whether the device was changed: it
// is false even after the base color has been applied.
bool ProfileManager::ApplySavedController(const std::vector<RGBController*>& saved_controllers, RGBController* controller,
                                          bool load_configuration, bool load_state)
{
    if(!controller)
    {
        return false;
    }
    RGBController* match = nullptr;
    for(RGBController* saved : saved_controllers)
    {
        if(saved && SavedDeviceMatches(saved, controller))
        {
            match = saved;
            break;
        }
    }

    if(!match)
    {
        bool      present = false;
        rgb_color color   = 0;
        {
            // Flag and color are read under one lock so that they belong to the same profile, and
            // the lock is dropped before the device is called.
            std::lock_guard<std::mutex> lock(state_mutex);
            present = base_color_present;
            color   = base_color;
        }
        if(load_state && present)
        {
            ApplyBaseColor(controller, color);
        }
        return false;
    }

    // Must come before the state. ConfigureZone can bring a zone to its saved size, and ApplyState
    // copies colors only if both color vectors are equally long: 60 saved colors do not go onto a
    // device that still has 30.
    if(load_configuration)
    {
        ApplyConfiguration(match, controller);
    }
    if(load_state)
    {
        ApplyState(match, controller);
    }
    return true;
}

void ProfileManager::ApplyBaseColor(RGBController* controller, rgb_color color)
{
    controller->SetCustomMode();
    int active = controller->GetActiveMode();
    // Tested before the cast to an unsigned index, which would turn -1 into 4294967295.
    if(active < 0 || static_cast<std::size_t>(active) >= controller->GetModeCount())
    {
        return;
    }
    uint32_t color_mode = controller->GetModeColorMode(static_cast<uint32_t>(active));
    // The color mode of the active mode decides the route: per-LED colors are sent with
    // UpdateLEDs, a mode's own color with UpdateMode. For other color modes no color is set.
    if(color_mode == MODE_COLORS_PER_LED)
    {
        controller->SetAllColors(color);
        controller->UpdateLEDs();
    }
    else if(color_mode == MODE_COLORS_MODE_SPECIFIC)
    {
        controller->SetModeColor(static_cast<uint32_t>(active), 0, color);
        controller->UpdateMode();
    }
}

void ProfileManager::ApplyConfiguration(RGBController* saved, RGBController* controller)
{
    std::string display_name;
    {
        std::shared_lock<std::shared_mutex> lock(saved->access_mutex);
        display_name = saved->display_name;
    }
    controller->ConfigureDevice(saved->GetFlags(), display_name);
    controller->SetConfiguration(saved->GetConfiguration());

    // Zones are paired by index, so with differing counts only the device-level settings above are
    // applied.
    std::size_t zone_count = saved->GetZoneCount();
    if(zone_count == 0 || zone_count != controller->GetZoneCountShared())
    {
        return;
    }
    for(uint32_t i = 0; i < zone_count; i++)
    {
        zone saved_zone = saved->GetZone(i);
        zone live_zone  = controller->GetZone(i);
        if(ZoneConfigurationMatches(saved_zone, live_zone))
        {
            if((saved_zone.flags & ZONE_FLAG_MANUALLY_CONFIGURED_SIZE)
               && !ZoneSizeWithin(saved_zone.leds_count, live_zone, ZoneSizeKeptMax(*controller)))
            {
                LOG_WARNING("[%s] %s: saved size %u of zone \"%s\" is outside %u to %u, size not applied", PM_COMPONENT,
                            controller->GetName().c_str(), saved_zone.leds_count, live_zone.name.c_str(),
                            live_zone.leds_min, std::max(live_zone.leds_max, ZoneSizeKeptMax(*controller)));
                // Only the size is given up; the rest of the saved zone is still applied. The
                // saved bit has to be cleared before the live one is merged in, as the OR alone
                // could not remove it. A live zone configured to 40 LEDs thus keeps both its 40
                // and its flag.
                saved_zone.flags &= ~uint32_t(ZONE_FLAG_MANUALLY_CONFIGURED_SIZE);
                saved_zone.flags |= live_zone.flags & ZONE_FLAG_MANUALLY_CONFIGURED_SIZE;
                saved_zone.leds_count = live_zone.leds_count;
            }
            // A file edited by hand, or written before the bounds held, may
            // bring more than the zone keeps: only what is past them is left,
            // a segment crossing the zone's end cut at it as a live shrink
            // cuts it, with one Warning for the zone.
            const uint32_t leds = (saved_zone.flags & ZONE_FLAG_MANUALLY_CONFIGURED_SIZE) ? saved_zone.leds_count : live_zone.leds_count;
            // The saved shape is fitted to the size the zone is going to have: the saved count if
            // a configured size is being applied, otherwise the live one. This has to happen
            // before saved_zone is moved into ConfigureZone.
            if(const std::vector<std::string> changed = FitZoneShape(saved_zone, leds, true); !changed.empty())
            {
                LOG_WARNING("[%s] %s: saved zone \"%s\": %s", PM_COMPONENT, controller->GetName().c_str(),
                            live_zone.name.c_str(), JoinShapeChanges(changed).c_str());
            }
            // Carries the segments too when the saved zone has them configured.
            controller->ConfigureZone(static_cast<int>(i), std::move(saved_zone));
        }
        controller->SetZoneConfiguration(static_cast<int>(i), saved->GetZoneConfiguration(static_cast<int>(i)));
    }
}

// Works in two phases. Under the exclusive lock only the live device's fields change, and the two
// flags and zones_applied record what was taken over; the matching Update calls follow once the
// lock is released.
void ProfileManager::ApplyState(RGBController* saved, RGBController* controller)
{
    SavedState            s = Snapshot(saved);
    bool                  modes_applied  = false;
    bool                  colors_applied = false;
    std::vector<uint32_t> zones_applied;
    std::string           device;
    {
        std::unique_lock<std::shared_mutex> lock(controller->access_mutex);
        device = controller->name;

        if(s.modes.size() == controller->modes.size())
        {
            ApplySavedModes(s.modes, controller->modes, device);
            // A plain store: SetActiveMode would reset the per-zone modes.
            if(s.active_mode >= 0 && static_cast<std::size_t>(s.active_mode) < s.modes.size())
            {
                controller->active_mode = s.active_mode;
            }
            else if(!s.modes.empty())
            {
                LOG_WARNING("[%s] %s: saved active mode %d is out of range, not applied", PM_COMPONENT, device.c_str(),
                            s.active_mode);
            }
            modes_applied = true;
        }

        if(s.colors.size() == controller->colors.size())
        {
            // Same size: the zones' views into the vector stay valid.
            std::copy(s.colors.begin(), s.colors.end(), controller->colors.begin());
            colors_applied = true;
        }

        if(!s.zones.empty() && s.zones.size() == controller->zones.size())
        {
            for(uint32_t z = 0; z < s.zones.size(); z++)
            {
                zone& live = controller->zones[z];
                if(!ZoneStateMatches(s.zones[z], live))
                {
                    continue;
                }
                ApplySavedModes(s.zones[z].modes, live.modes, device);
                int zone_mode = s.zones[z].active_mode;
                // Accepts -1 as well as the real indexes: with three modes, -1 to 2 are stored,
                // while -2 and 3 are logged and leave the live value alone. The sign is tested
                // first so that -1 is not cast to a huge index.
                if(zone_mode >= -1 && (zone_mode < 0 || static_cast<std::size_t>(zone_mode) < live.modes.size()))
                {
                    live.active_mode = zone_mode;
                }
                else
                {
                    LOG_WARNING("[%s] %s: saved mode %d of zone \"%s\" is out of range, not applied", PM_COMPONENT,
                                device.c_str(), zone_mode, live.name.c_str());
                }
                // Recorded even when the zone's active mode was refused, because ApplySavedModes
                // may have changed values that still have to be sent.
                zones_applied.push_back(z);
            }
        }
    }

    // The exclusive lock has ended here. std::shared_mutex is not recursive, so a callee locking
    // it again on this thread while it was held could deadlock.
    if(modes_applied)
    {
        controller->UpdateMode();
    }
    if(colors_applied)
    {
        controller->UpdateLEDs();
    }
    for(uint32_t z : zones_applied)
    {
        controller->UpdateZoneMode(z);
    }
}

bool ProfileManager::ApplyActiveProfileToController(RGBController* controller)
{
    PlaceholderList saved;
    {
        std::lock_guard<std::mutex> lock(state_mutex);
        if(active_profile.empty())
        {
            return false;
        }
        // Our copy keeps the placeholders alive while another thread loads a new profile.
        saved = profile_controllers;
    }
    return ApplySavedController(RawList(saved), controller, false, true);
}

bool ProfileManager::ApplyConfigurationToController(RGBController* controller)
{
    PlaceholderList saved;
    {
        std::lock_guard<std::mutex> lock(state_mutex);
        saved = configuration_controllers;
    }
    // Configuration only. As load_state is false, a device without a saved counterpart does not
    // get the base color and is left as it is.
    return ApplySavedController(RawList(saved), controller, true, false);
}

bool ProfileManager::LoadProfile(std::string profile_name)
{
    if(!AcceptName(profile_name, "load"))
    {
        return false;
    }
    ProfileManagerHooks h = Hooks();
    if(Forwarding(h))
    {
        if(h.client.request_load_profile)
        {
            h.client.request_load_profile(profile_name);
        }
        // True means here that the request was accepted for forwarding, not that a profile has
        // been loaded.
        return true;
    }
    return LoadProfileLocal(profile_name, false, true);
}

bool ProfileManager::LoadProfileLocal(std::string profile_name, bool load_configuration, bool load_state)
{
    if(!AcceptName(profile_name, "load"))
    {
        return false;
    }
    json profile = ReadProfileJson(profile_name);
    if(IsEmptyJson(profile))
    {
        LOG_WARNING("[%s] Profile not found or empty, nothing to load: %s", PM_COMPONENT, profile_name.c_str());
        return false;
    }

    PlaceholderList          loaded = Shared(DevicesFromJson(profile));
    std::optional<rgb_color> color = BaseColorOf(profile);
    {
        std::lock_guard<std::mutex> lock(state_mutex);
        // After the swap, loaded holds the previous placeholders. Clearing it below drops them
        // outside the lock; those still referenced by another thread's copy live on until that
        // copy is gone.
        profile_controllers.swap(loaded);
        base_color_present = color.has_value();
        // The 0 is a filler for a profile without a base color; base_color_present tells whether
        // the value counts, so a real color of 0 stays distinguishable.
        base_color         = color.value_or(0);
    }
    loaded.clear();

    ProfileManagerHooks h = Hooks();
    if(PluginsAvailable(h) && h.plugins.on_profile_about_to_load)
    {
        h.plugins.on_profile_about_to_load();
    }
    bool server = ServerAvailable(h);
    if(server && h.server.profile_sync)
    {
        h.server.profile_sync();
    }

    PlaceholderList saved;
    {
        std::lock_guard<std::mutex> lock(state_mutex);
        saved = profile_controllers;
    }
    // The list holds bare pointers, so saved must outlive it and the loop below, even if another
    // load replaces profile_controllers meanwhile.
    std::vector<RGBController*> list = RawList(saved);
    std::shared_ptr<void> hold;
    for(RGBController* c : LiveControllers(h, hold))
    {
        ApplySavedController(list, c, load_configuration, load_state);
    }

    if(PluginsAvailable(h) && h.plugins.load_profile_data && profile.is_object() && profile.contains("plugins"))
    {
        h.plugins.load_profile_data(profile["plugins"]);
    }
    if(server && h.server.send_profile_loaded)
    {
        h.server.send_profile_loaded(JsonCompactText(profile));
    }
    // Set after the devices have been handled, and before the server announces the name, because
    // the announcement reads it back through GetActiveProfile.
    SetActiveProfile(profile_name);
    if(server && h.server.send_active_profile_changed)
    {
        h.server.send_active_profile_changed(GetActiveProfile());
    }
    return true;
}
