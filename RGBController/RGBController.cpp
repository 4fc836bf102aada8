/*
 * Keeps one lighting device's zones, modes and colours behind access_mutex and passes changes to
 * the hardware through overridable hooks. Setters change the stored data; UpdateMode and
 * UpdateLEDs raise a pending flag that a lazily started thread serves, while zone, single-LED and
 * save requests run their hook on the caller's thread. Where both are held, access_mutex comes
 * before device_mutex; wake->mutex guards starting, stopping and waking the thread. A derived
 * destructor must call Shutdown, which joins the thread and holds access_mutex until the base
 * destructor. The later code decides whether configured sizes, matrix maps and segments fit a
 * zone, either by refusing a request with a reason or by trimming the zone.
 */
#include "RGBController.h"

#include <algorithm>
#include <chrono>
#include <system_error>

#include "Clock.h"
#include "DetachedThread.h"
#include "RGBControllerBounds.h"
#include "LittleEndian.h"
#include "LogManager.h"

// Lock helpers: readers take access_mutex shared, writers exclusive, never twice.
using SharedLock    = std::shared_lock<std::shared_mutex>;
using ExclusiveLock = std::unique_lock<std::shared_mutex>;

namespace
{
// Gives null for an index past the end, which callers turn into a fallback value or no action. The
// index is 64 bits wide so that a sum such as start_idx + led_idx arrives whole: 4294967295 + 1
// stays past the end, where 32 bits would wrap to 0 and hit the first element. The pointer is good
// only while the caller's lock keeps the vector unchanged.
template <class T>
T* At(std::vector<T>& v, uint64_t idx)
{
    return idx < v.size() ? &v[idx] : nullptr;
}

// Two steps, so a bad zone index ends the lookup before the mode list is touched. It takes no
// lock; the caller holds access_mutex for as long as it uses the pointer.
mode* ZoneModeAt(std::vector<zone>& zones, uint32_t zone_idx, uint32_t mode_idx)
{
    zone* z = At(zones, zone_idx);
    return z ? At(z->modes, mode_idx) : nullptr;
}

segment* SegmentAt(std::vector<zone>& zones, uint32_t zone_idx, uint32_t segment_idx)
{
    zone* z = At(zones, zone_idx);
    return z ? At(z->segments, segment_idx) : nullptr;
}

// A range may be given in either order.
bool InRange(uint32_t bound_a, uint32_t bound_b, uint32_t value)
{
    // Bounds 100 and 0 give lo 0 and hi 100, so 40 passes and 101 does not. Both ends count as
    // inside.
    uint32_t lo = bound_a < bound_b ? bound_a : bound_b;
    uint32_t hi = bound_a < bound_b ? bound_b : bound_a;
    return value >= lo && value <= hi;
}

// Names the mode flag that must be set before a direction may be chosen. Left and right share one
// flag, so a mode that offers one offers the other. 0 stands for an unknown direction, which
// ApplyDirection refuses.
uint32_t DirectionFlag(uint32_t direction)
{
    switch(direction)
    {
        case MODE_DIRECTION_LEFT:
        case MODE_DIRECTION_RIGHT:      return MODE_FLAG_HAS_DIRECTION_LR;
        case MODE_DIRECTION_UP:
        case MODE_DIRECTION_DOWN:       return MODE_FLAG_HAS_DIRECTION_UD;
        case MODE_DIRECTION_HORIZONTAL:
        case MODE_DIRECTION_VERTICAL:   return MODE_FLAG_HAS_DIRECTION_HV;
        case MODE_DIRECTION_UP_LEFT:
        case MODE_DIRECTION_UP_RIGHT:
        case MODE_DIRECTION_DOWN_LEFT:
        case MODE_DIRECTION_DOWN_RIGHT: return MODE_FLAG_HAS_DIRECTION_DIAGONAL;
        default:                        return 0;
    }
}

// The field rules shared by the device and zone forms of the mode setters.
void ApplyBrightness(mode& m, uint32_t v)
{
    // A value outside the limits is dropped, not clamped: with limits 0 and 100, a request for 150
    // leaves the old brightness in place and the caller is not told. ApplySpeed follows the same
    // rule.
    if(InRange(m.brightness_min, m.brightness_max, v))
    {
        m.brightness = v;
    }
}

void ApplySpeed(mode& m, uint32_t v)
{
    if(InRange(m.speed_min, m.speed_max, v))
    {
        m.speed = v;
    }
}

// Changes existing entries only and never grows the list. To use more colours, set the count first
// through ApplyColorsCount and then the colours.
void ApplyColor(mode& m, uint32_t color_idx, rgb_color color)
{
    if(color_idx < m.colors.size())
    {
        m.colors[color_idx] = color;
    }
}

// Colours that still fit are kept and new places start at 0: going from 2 to 4 keeps both and adds
// two zeros, going from 4 to 2 drops the last two. A count outside colors_min to colors_max
// changes nothing.
void ApplyColorsCount(mode& m, std::size_t count)
{
    if(count >= m.colors_min && count <= m.colors_max)
    {
        m.colors.resize(count, 0);
    }
}

// Takes a direction only when the mode's flags offer its axis: MODE_DIRECTION_UP needs
// MODE_FLAG_HAS_DIRECTION_UD. Otherwise the old direction stays.
void ApplyDirection(mode& m, uint32_t direction)
{
    uint32_t needed = DirectionFlag(direction);
    if(needed != 0 && (m.flags & needed))
    {
        m.direction = direction;
    }
}

// Compares what a device declares about a mode and leaves out the current speed, brightness,
// direction and colours. Two descriptions of one device therefore still match after a user changed
// those settings.
bool ModeLimitsEqual(const mode& a, const mode& b)
{
    return a.name == b.name && a.flags == b.flags
        && a.speed_min == b.speed_min && a.speed_max == b.speed_max
        && a.brightness_min == b.brightness_min && a.brightness_max == b.brightness_max
        && a.colors_min == b.colors_min && a.colors_max == b.colors_max;
}

// Indexed by the numeric device type in GetDeviceTypeName, so the position carries the meaning: 0
// gives "Motherboard" and 5 gives "Keyboard". Inserting a name in the middle would shift every
// later one.
const char* const DEVICE_TYPE_NAMES[] =
{
    "Motherboard", "DRAM", "GPU", "Cooler", "LED Strip", "Keyboard", "Mouse",
    "Mousemat", "Headset", "Headset Stand", "Gamepad", "Light", "Speaker",
    "Virtual", "Storage", "Case", "Microphone", "Accessory", "Keypad", "Laptop",
    "Monitor",
};
}

// Field readers over the public data, each under the shared lock.
#define READ_LOCKED(expr_ptr, field, fallback)  \
    do                                          \
    {                                           \
        SharedLock lock_(access_mutex);         \
        auto* p_ = (expr_ptr);                  \
        return p_ ? p_->field : fallback;       \
    } while(0)

// The apply text refers to the found element as p_, so that name is part of the macro's contract.
// A bad index leaves everything unchanged. Setters built on this only store the value; nothing is
// sent or signalled until the caller asks for an update.
#define WRITE_LOCKED(expr_ptr, apply)           \
    do                                          \
    {                                           \
        ExclusiveLock lock_(access_mutex);      \
        auto* p_ = (expr_ptr);                  \
        if(p_)                                  \
        {                                       \
            apply;                              \
        }                                       \
    } while(0)

// update_thread_run means that a thread is allowed, not that one exists. StartUpdateThreadLocked
// creates it on the first request while the flag is true.
RGBController::RGBController()
{
    // The update thread starts with the first update request: a detection pass
    // builds many devices that may never be updated, and each thread costs its
    // start now and its join when the device goes.
    update_thread_run = true;
}

// By the time this body runs, the derived part of the object is gone, so a hook call from the
// thread would no longer reach the adapter's override. That is why the thread must be stopped from
// the derived destructor; stopping it here is only a fallback.
RGBController::~RGBController()
{
    if(update_thread_run.load())
    {
        LOG_ERROR("[RGBController] %s: Device thread still active in base class destructor, ensure Shutdown() was called from inherited destructor", name.c_str());
        StopUpdateThread();
    }
    // A shared_mutex must not be destroyed while it is held.
    ReleaseShutdownLock();
}

// ---- Identity and device state
std::string RGBController::GetName()        { return name; }
// The identity getters take no lock, so they can also be called by code that already holds
// access_mutex.
std::string RGBController::GetVendor()      { return vendor; }
std::string RGBController::GetDescription() { return description; }
std::string RGBController::GetVersion()     { return version; }
std::string RGBController::GetSerial()      { return serial; }
std::string RGBController::GetLocation()    { return location; }

std::string RGBController::GetDisplayName()
{
    SharedLock lock(access_mutex);
    // The flag decides, not whether display_name has text, so a name configured as empty is
    // returned empty.
    return (flags & CONTROLLER_FLAG_MANUALLY_CONFIGURED_NAME) ? display_name : name;
}

device_type RGBController::GetDeviceType()
{
    return static_cast<device_type>(type);
}

uint32_t RGBController::GetFlags()
{
    SharedLock lock(access_mutex);
    return flags;
}

bool RGBController::GetHidden()
{
    SharedLock lock(access_mutex);
    return (flags & CONTROLLER_FLAG_HIDDEN) != 0;
}

void RGBController::SetHidden(bool hidden)
{
    {
        ExclusiveLock lock(access_mutex);
        flags = hidden ? (flags | CONTROLLER_FLAG_HIDDEN) : (flags & ~uint32_t(CONTROLLER_FLAG_HIDDEN));
    }
    // Signalled after the exclusive lock is gone. A callback may read the device through getters
    // that lock access_mutex, and it would block forever if this thread still held the lock.
    SignalUpdate(hidden ? RGBCONTROLLER_UPDATE_REASON_HIDDEN : RGBCONTROLLER_UPDATE_REASON_UNHIDDEN);
}

// ---- Zones
zone RGBController::GetZone(uint32_t zone_idx)
{
    SharedLock lock(access_mutex);
    zone* z = At(zones, zone_idx);
    // The copy still carries the raw colors and leds pointers into the device's own vectors. Use
    // its plain values freely, but do not follow those pointers without holding access_mutex.
    return z ? *z : zone();
}

// -1 covers three cases: an unknown zone, a zone with no active mode, and a stored index past the
// end of the mode list.
int RGBController::GetZoneActiveMode(uint32_t zone_idx)
{
    SharedLock lock(access_mutex);
    zone* z = At(zones, zone_idx);
    if(!z || z->active_mode < 0 || static_cast<std::size_t>(z->active_mode) >= z->modes.size())
    {
        return -1;
    }
    return z->active_mode;
}

rgb_color RGBController::GetZoneLEDColor(uint32_t zone_idx, uint32_t led_idx)
{
    SharedLock lock(access_mutex);
    zone* z = At(zones, zone_idx);
    // The index is checked against the zone first, so a caller cannot reach into the next zone. A
    // zone that starts at 20 with 10 LEDs maps index 9 to colour 29, and index 10 gives 0. The
    // second lookup covers a zone whose run goes past the end of the colours vector.
    if(!z || led_idx >= ZoneEffectiveLEDCount(*z))
    {
        return 0;
    }
    rgb_color* c = At(colors, uint64_t(z->start_idx) + led_idx);
    return c ? *c : 0;
}

// Takes no lock. SetupColors sets this pointer, and a resize of the colours vector makes it stale,
// so the caller must hold access_mutex while using it. It is null for a zone that was given no run
// of colours.
rgb_color* RGBController::GetZoneColorsPointer(uint32_t zone_idx)
{
    zone* z = At(zones, zone_idx);
    return z ? z->colors : nullptr;
}

// The unlocked count is for code that already holds access_mutex, such as a hook, because the same
// thread must not lock it twice. Other callers use GetZoneCountShared.
std::size_t RGBController::GetZoneCount()
{
    return zones.size();
}

std::size_t RGBController::GetZoneCountShared()
{
    SharedLock lock(access_mutex);
    return zones.size();
}

std::string RGBController::GetZoneDisplayName(uint32_t zone_idx)
{
    SharedLock lock(access_mutex);
    zone* z = At(zones, zone_idx);
    if(!z)
    {
        return "";
    }
    // Ask the flag, not the text: ConfigureZone clears the bit but leaves the old display_name in
    // the zone when a request drops the name.
    return (z->flags & ZONE_FLAG_MANUALLY_CONFIGURED_NAME) ? z->display_name : z->name;
}

uint32_t RGBController::GetZoneFlags(uint32_t zone_idx)     { READ_LOCKED(At(zones, zone_idx), flags, 0u); }
uint32_t RGBController::GetZoneLEDsCount(uint32_t zone_idx) { READ_LOCKED(At(zones, zone_idx), leds_count, 0u); }
uint32_t RGBController::GetZoneLEDsMax(uint32_t zone_idx)   { READ_LOCKED(At(zones, zone_idx), leds_max, 0u); }
uint32_t RGBController::GetZoneLEDsMin(uint32_t zone_idx)   { READ_LOCKED(At(zones, zone_idx), leds_min, 0u); }

::matrix_map RGBController::GetZoneMatrixMap(uint32_t zone_idx)
{
    READ_LOCKED(At(zones, zone_idx), matrix_map, ::matrix_map());
}

// The lock covers only the lookup. The pointer is good until the zone's matrix map is replaced,
// which ConfigureZone can do; GetZoneMatrixMap returns a copy that does not depend on this.
const uint32_t* RGBController::GetZoneMatrixMapData(uint32_t zone_idx)
{
    SharedLock lock(access_mutex);
    zone* z = At(zones, zone_idx);
    return (z && !z->matrix_map.map.empty()) ? z->matrix_map.map.data() : nullptr;
}

uint32_t RGBController::GetZoneMatrixMapHeight(uint32_t zone_idx) { READ_LOCKED(At(zones, zone_idx), matrix_map.height, 0u); }
uint32_t RGBController::GetZoneMatrixMapWidth(uint32_t zone_idx)  { READ_LOCKED(At(zones, zone_idx), matrix_map.width, 0u); }
std::size_t RGBController::GetZoneModeCount(uint32_t zone_idx)    { READ_LOCKED(At(zones, zone_idx), modes.size(), std::size_t(0)); }

#define ZONE_MODE(z, m) ZoneModeAt(zones, z, m)

uint32_t RGBController::GetZoneModeBrightness(uint32_t z, uint32_t m)    { READ_LOCKED(ZONE_MODE(z, m), brightness, 0u); }
uint32_t RGBController::GetZoneModeBrightnessMax(uint32_t z, uint32_t m) { READ_LOCKED(ZONE_MODE(z, m), brightness_max, 0u); }
uint32_t RGBController::GetZoneModeBrightnessMin(uint32_t z, uint32_t m) { READ_LOCKED(ZONE_MODE(z, m), brightness_min, 0u); }

rgb_color RGBController::GetZoneModeColor(uint32_t z, uint32_t m, uint32_t color_idx)
{
    SharedLock lock(access_mutex);
    mode* md = ZONE_MODE(z, m);
    rgb_color* c = md ? At(md->colors, color_idx) : nullptr;
    return c ? *c : 0;
}

uint32_t RGBController::GetZoneModeColorMode(uint32_t z, uint32_t m)      { READ_LOCKED(ZONE_MODE(z, m), color_mode, 0u); }
std::size_t RGBController::GetZoneModeColorsCount(uint32_t z, uint32_t m) { READ_LOCKED(ZONE_MODE(z, m), colors.size(), std::size_t(0)); }
uint32_t RGBController::GetZoneModeColorsMax(uint32_t z, uint32_t m)      { READ_LOCKED(ZONE_MODE(z, m), colors_max, 0u); }
uint32_t RGBController::GetZoneModeColorsMin(uint32_t z, uint32_t m)      { READ_LOCKED(ZONE_MODE(z, m), colors_min, 0u); }
uint32_t RGBController::GetZoneModeDirection(uint32_t z, uint32_t m)      { READ_LOCKED(ZONE_MODE(z, m), direction, 0u); }
uint32_t RGBController::GetZoneModeFlags(uint32_t z, uint32_t m)          { READ_LOCKED(ZONE_MODE(z, m), flags, 0u); }
std::string RGBController::GetZoneModeName(uint32_t z, uint32_t m)        { READ_LOCKED(ZONE_MODE(z, m), name, std::string()); }
uint32_t RGBController::GetZoneModeSpeed(uint32_t z, uint32_t m)          { READ_LOCKED(ZONE_MODE(z, m), speed, 0u); }
uint32_t RGBController::GetZoneModeSpeedMax(uint32_t z, uint32_t m)       { READ_LOCKED(ZONE_MODE(z, m), speed_max, 0u); }
uint32_t RGBController::GetZoneModeSpeedMin(uint32_t z, uint32_t m)       { READ_LOCKED(ZONE_MODE(z, m), speed_min, 0u); }

std::string RGBController::GetZoneName(uint32_t zone_idx)         { READ_LOCKED(At(zones, zone_idx), name, std::string()); }
std::size_t RGBController::GetZoneSegmentCount(uint32_t zone_idx) { READ_LOCKED(At(zones, zone_idx), segments.size(), std::size_t(0)); }

#define SEGMENT(z, s) SegmentAt(zones, z, s)

uint32_t RGBController::GetZoneSegmentFlags(uint32_t z, uint32_t s)       { READ_LOCKED(SEGMENT(z, s), flags, 0u); }
uint32_t RGBController::GetZoneSegmentLEDsCount(uint32_t z, uint32_t s)   { READ_LOCKED(SEGMENT(z, s), leds_count, 0u); }
::matrix_map RGBController::GetZoneSegmentMatrixMap(uint32_t z, uint32_t s) { READ_LOCKED(SEGMENT(z, s), matrix_map, ::matrix_map()); }

const uint32_t* RGBController::GetZoneSegmentMatrixMapData(uint32_t z, uint32_t s)
{
    SharedLock lock(access_mutex);
    segment* seg = SEGMENT(z, s);
    return (seg && !seg->matrix_map.map.empty()) ? seg->matrix_map.map.data() : nullptr;
}

uint32_t RGBController::GetZoneSegmentMatrixMapHeight(uint32_t z, uint32_t s) { READ_LOCKED(SEGMENT(z, s), matrix_map.height, 0u); }
uint32_t RGBController::GetZoneSegmentMatrixMapWidth(uint32_t z, uint32_t s)  { READ_LOCKED(SEGMENT(z, s), matrix_map.width, 0u); }
std::string RGBController::GetZoneSegmentName(uint32_t z, uint32_t s)         { READ_LOCKED(SEGMENT(z, s), name, std::string()); }
uint32_t RGBController::GetZoneSegmentStartIndex(uint32_t z, uint32_t s)      { READ_LOCKED(SEGMENT(z, s), start_idx, 0u); }
uint32_t RGBController::GetZoneSegmentType(uint32_t z, uint32_t s)            { READ_LOCKED(SEGMENT(z, s), type, 0u); }
uint32_t RGBController::GetZoneStartIndex(uint32_t zone_idx)                 { READ_LOCKED(At(zones, zone_idx), start_idx, 0u); }
uint32_t RGBController::GetZoneType(uint32_t zone_idx)                       { READ_LOCKED(At(zones, zone_idx), type, 0u); }

// Uses the same effective count by which SetupColors lays out the colours, whereas
// GetZoneLEDsCount returns the stored leds_count. Loops over a zone's colours should be bounded by
// this one.
uint32_t RGBController::GetLEDsInZone(uint32_t zone_idx)
{
    SharedLock lock(access_mutex);
    zone* z = At(zones, zone_idx);
    return z ? ZoneEffectiveLEDCount(*z) : 0;
}

void RGBController::SetZoneActiveMode(uint32_t zone_idx, int mode_idx)
{
    {
        ExclusiveLock lock(access_mutex);
        zone* z = At(zones, zone_idx);
        // -1 is allowed and means that no zone mode is active. The sign is tested before the cast,
        // since -1 turned into size_t would be a huge number and would always be refused.
        if(!z || mode_idx < -1 || (mode_idx >= 0 && static_cast<std::size_t>(mode_idx) >= z->modes.size()))
        {
            return;
        }
        z->active_mode = mode_idx;
    }
    // Called outside the block above because UpdateZoneMode takes access_mutex itself.
    UpdateZoneMode(zone_idx);
}

void RGBController::SetZoneLEDColor(uint32_t zone_idx, uint32_t led_idx, rgb_color color)
{
    ExclusiveLock lock(access_mutex);
    zone* z = At(zones, zone_idx);
    if(!z || led_idx >= ZoneEffectiveLEDCount(*z))
    {
        return;
    }
    rgb_color* c = At(colors, uint64_t(z->start_idx) + led_idx);
    if(c)
    {
        *c = color;
    }
}

void RGBController::SetZoneModeBrightness(uint32_t z, uint32_t m, uint32_t v)            { WRITE_LOCKED(ZONE_MODE(z, m), ApplyBrightness(*p_, v)); }
void RGBController::SetZoneModeColor(uint32_t z, uint32_t m, uint32_t i, rgb_color c)    { WRITE_LOCKED(ZONE_MODE(z, m), ApplyColor(*p_, i, c)); }
void RGBController::SetZoneModeColorMode(uint32_t z, uint32_t m, uint32_t v)             { WRITE_LOCKED(ZONE_MODE(z, m), p_->color_mode = v); }
void RGBController::SetZoneModeColorsCount(uint32_t z, uint32_t m, std::size_t count)    { WRITE_LOCKED(ZONE_MODE(z, m), ApplyColorsCount(*p_, count)); }
void RGBController::SetZoneModeDirection(uint32_t z, uint32_t m, uint32_t v)             { WRITE_LOCKED(ZONE_MODE(z, m), ApplyDirection(*p_, v)); }
void RGBController::SetZoneModeSpeed(uint32_t z, uint32_t m, uint32_t v)                 { WRITE_LOCKED(ZONE_MODE(z, m), ApplySpeed(*p_, v)); }

bool RGBController::SupportsPerZoneModes()
{
    SharedLock lock(access_mutex);
    for(const zone& z : zones)
    {
        if(!z.modes.empty())
        {
            return true;
        }
    }
    return false;
}

// ---- Modes
std::size_t RGBController::GetModeCount()
{
    // Unlocked for the same reason as GetZoneCount: code under the data lock can call it.
    return modes.size();
}

uint32_t RGBController::GetModeBrightness(uint32_t m)    { READ_LOCKED(At(modes, m), brightness, 0u); }
uint32_t RGBController::GetModeBrightnessMax(uint32_t m) { READ_LOCKED(At(modes, m), brightness_max, 0u); }
uint32_t RGBController::GetModeBrightnessMin(uint32_t m) { READ_LOCKED(At(modes, m), brightness_min, 0u); }

rgb_color RGBController::GetModeColor(uint32_t m, uint32_t color_idx)
{
    SharedLock lock(access_mutex);
    mode* md = At(modes, m);
    rgb_color* c = md ? At(md->colors, color_idx) : nullptr;
    return c ? *c : 0;
}

uint32_t RGBController::GetModeColorMode(uint32_t m)      { READ_LOCKED(At(modes, m), color_mode, 0u); }
std::size_t RGBController::GetModeColorsCount(uint32_t m) { READ_LOCKED(At(modes, m), colors.size(), std::size_t(0)); }
uint32_t RGBController::GetModeColorsMax(uint32_t m)      { READ_LOCKED(At(modes, m), colors_max, 0u); }
uint32_t RGBController::GetModeColorsMin(uint32_t m)      { READ_LOCKED(At(modes, m), colors_min, 0u); }
uint32_t RGBController::GetModeDirection(uint32_t m)      { READ_LOCKED(At(modes, m), direction, 0u); }
uint32_t RGBController::GetModeFlags(uint32_t m)          { READ_LOCKED(At(modes, m), flags, 0u); }

// No lock and no index check: hooks call it while they hold the data lock.
std::string RGBController::GetModeName(uint32_t m)
{
    return modes[m].name;
}

uint32_t RGBController::GetModeSpeed(uint32_t m)    { READ_LOCKED(At(modes, m), speed, 0u); }
uint32_t RGBController::GetModeSpeedMax(uint32_t m) { READ_LOCKED(At(modes, m), speed_max, 0u); }
uint32_t RGBController::GetModeSpeedMin(uint32_t m) { READ_LOCKED(At(modes, m), speed_min, 0u); }

void RGBController::SetModeBrightness(uint32_t m, uint32_t v)         { WRITE_LOCKED(At(modes, m), ApplyBrightness(*p_, v)); }
void RGBController::SetModeColor(uint32_t m, uint32_t i, rgb_color c) { WRITE_LOCKED(At(modes, m), ApplyColor(*p_, i, c)); }
void RGBController::SetModeColorMode(uint32_t m, uint32_t v)          { WRITE_LOCKED(At(modes, m), p_->color_mode = v); }
void RGBController::SetModeColorsCount(uint32_t m, std::size_t count) { WRITE_LOCKED(At(modes, m), ApplyColorsCount(*p_, count)); }
void RGBController::SetModeDirection(uint32_t m, uint32_t v)          { WRITE_LOCKED(At(modes, m), ApplyDirection(*p_, v)); }
void RGBController::SetModeSpeed(uint32_t m, uint32_t v)              { WRITE_LOCKED(At(modes, m), ApplySpeed(*p_, v)); }

int RGBController::GetActiveMode()
{
    SharedLock lock(access_mutex);
    // Falls back to 0, unlike GetZoneActiveMode, which falls back to -1. With an empty mode list 0
    // is not a usable index, so check GetModeCount before indexing with the result.
    return (active_mode >= 0 && static_cast<std::size_t>(active_mode) < modes.size()) ? active_mode : 0;
}

void RGBController::SetActiveMode(int mode_idx)
{
    bool reset_zone_modes;
    {
        // The lock is released before the zone loop because GetZoneCountShared and
        // SetZoneActiveMode each take access_mutex on their own.
        SharedLock lock(access_mutex);
        if(mode_idx < 0 || static_cast<std::size_t>(mode_idx) >= modes.size())
        {
            return;
        }
        reset_zone_modes = (modes[mode_idx].flags & MODE_FLAG_REQUIRES_ZONE_MODE_RESET) != 0;
    }

    if(reset_zone_modes)
    {
        std::size_t zone_count = GetZoneCountShared();
        for(std::size_t z = 0; z < zone_count; z++)
        {
            // Each call stores -1 and goes through UpdateZoneMode on this thread, so the zone
            // resets are dealt with before the new device mode is stored and requested.
            SetZoneActiveMode(static_cast<uint32_t>(z), -1);
        }
    }

    {
        ExclusiveLock lock(access_mutex);
        active_mode = mode_idx;
    }
    UpdateMode();
}

void RGBController::SetCustomMode()
{
    // The order is the preference, and it outranks the position in the mode list: with "Static" at
    // 0 and "Direct" at 1, index 1 is chosen. The name alone is not enough, since the mode must
    // also show per-LED or mode-specific colours. When nothing qualifies, the active mode stays as
    // it is.
    static const char* const CUSTOM_MODE_NAMES[] = { "Direct", "Custom", "Static" };

    int chosen = -1;
    {
        SharedLock lock(access_mutex);
        for(const char* wanted : CUSTOM_MODE_NAMES)
        {
            for(std::size_t i = 0; i < modes.size() && chosen < 0; i++)
            {
                const mode& m = modes[i];
                bool shows_colors = m.color_mode == MODE_COLORS_PER_LED || m.color_mode == MODE_COLORS_MODE_SPECIFIC;
                if(m.name == wanted && shows_colors)
                {
                    chosen = static_cast<int>(i);
                }
            }
            if(chosen >= 0)
            {
                break;
            }
        }
    }

    if(chosen < 0)
    {
        return;
    }
    SetActiveMode(chosen);
    UpdateMode();
}

// ---- LEDs and colours
std::size_t RGBController::GetLEDCount()
{
    return leds.size();
}

std::string RGBController::GetLEDName(uint32_t led_idx) { READ_LOCKED(At(leds, led_idx), name, std::string()); }

std::string RGBController::GetLEDDisplayName(uint32_t led_idx)
{
    SharedLock lock(access_mutex);
    // led_display_names may be shorter than leds. A missing or empty entry falls back to the LED's
    // own name, and an index past both lists gives an empty string.
    std::string* alt = At(led_display_names, led_idx);
    if(alt && !alt->empty())
    {
        return *alt;
    }
    led* l = At(leds, led_idx);
    return l ? l->name : std::string();
}

rgb_color RGBController::GetColor(uint32_t led_idx)
{
    SharedLock lock(access_mutex);
    rgb_color* c = At(colors, led_idx);
    return c ? *c : 0;
}

rgb_color* RGBController::GetColorsPointer()
{
    return colors.data();
}

void RGBController::SetColor(uint32_t led_idx, rgb_color color)
{
    ExclusiveLock lock(access_mutex);
    rgb_color* c = At(colors, led_idx);
    if(c)
    {
        *c = color;
    }
}

void RGBController::SetAllColors(rgb_color color)
{
    // The zones are filled one at a time, each call taking and releasing the lock, so no lock may
    // be held around the loop. The fill at the end also reaches colours that lie in no zone.
    std::size_t zone_count = GetZoneCountShared();
    for(std::size_t z = 0; z < zone_count; z++)
    {
        SetAllZoneColors(static_cast<uint32_t>(z), color);
    }

    ExclusiveLock lock(access_mutex);
    std::fill(colors.begin(), colors.end(), color);
}

void RGBController::SetAllZoneColors(uint32_t zone_idx, rgb_color color)
{
    ExclusiveLock lock(access_mutex);
    zone* z = At(zones, zone_idx);
    // A null colors pointer marks a zone that got no run in SetupColors, so it is skipped.
    if(!z || !z->colors)
    {
        return;
    }
    uint64_t begin = z->start_idx;
    // Held to the vector's end: a zone that starts at 20 with 10 LEDs over 25 colours fills 20 to
    // 24. The sum is made in 64 bits so it cannot wrap.
    uint64_t end   = std::min<uint64_t>(begin + ZoneEffectiveLEDCount(*z), colors.size());
    for(uint64_t i = begin; i < end; i++)
    {
        colors[i] = color;
    }
}

// The caller holds access_mutex and passes a valid index; neither is checked here.
uint32_t RGBController::GetLEDsInZoneUnlocked(uint32_t zone_idx)
{
    return ZoneEffectiveLEDCount(zones[zone_idx]);
}

// Never waits for the lock. False means either that someone else holds access_mutex, for example a
// hook that is sending, or that the number of colours differs; in both cases no colour is changed.
// It only stores the colours, so an update request must follow.
bool RGBController::TrySetColors(const std::vector<rgb_color>& new_colors)
{
    ExclusiveLock lock(access_mutex, std::try_to_lock);
    if(!lock.owns_lock() || new_colors.size() != colors.size())
    {
        return false;
    }
    std::copy(new_colors.begin(), new_colors.end(), colors.begin());
    return true;
}

// ---- Update callbacks
void RGBController::RegisterUpdateCallback(update_callback new_callback, void* new_callback_arg)
{
    std::lock_guard<std::mutex> lock(callback_mutex);
    // The two vectors run in parallel: entry i of one belongs to entry i of the other. A pair
    // counts as a duplicate only when both the function and the argument match, so one function
    // may be registered for several listeners.
    for(std::size_t i = 0; i < update_callbacks.size(); i++)
    {
        if(update_callbacks[i] == new_callback && update_callback_args[i] == new_callback_arg)
        {
            return;
        }
    }
    update_callbacks.push_back(new_callback);
    update_callback_args.push_back(new_callback_arg);
}

// Removes every entry with this argument, whatever its function, by moving the kept ones forward
// in place. With arguments A, B, A, removing A leaves kept at 1 and the list holding B. Because
// delivery runs under the same mutex, no callback is still running for this argument on another
// thread once this returns.
void RGBController::UnregisterUpdateCallback(void* callback_arg)
{
    std::lock_guard<std::mutex> lock(callback_mutex);
    std::size_t kept = 0;
    for(std::size_t i = 0; i < update_callbacks.size(); i++)
    {
        if(update_callback_args[i] != callback_arg)
        {
            update_callbacks[kept]     = update_callbacks[i];
            update_callback_args[kept] = update_callback_args[i];
            kept++;
        }
    }
    update_callbacks.resize(kept);
    update_callback_args.resize(kept);
}

void RGBController::ClearUpdateCallbacks()
{
    std::lock_guard<std::mutex> lock(callback_mutex);
    update_callbacks.clear();
    update_callback_args.clear();
}

// Callbacks run on the calling thread with callback_mutex held, which is what lets Unregister and
// Shutdown wait for a delivery in progress. A callback must therefore not register, unregister or
// signal on the same device, because the mutex is not recursive.
void RGBController::SignalUpdate(uint32_t update_reason)
{
    std::lock_guard<std::mutex> lock(callback_mutex);
    std::vector<update_callback> fns  = update_callbacks;
    std::vector<void*>           args = update_callback_args;
    for(std::size_t i = 0; i < fns.size(); i++)
    {
        fns[i](args[i], update_reason, this);
    }
}

// ---- Update requests
void RGBController::UpdateLEDs()
{
    // The request is recorded before the listeners are told, and the hardware write itself follows
    // later on the update thread.
    MarkPending(leds_update_pending);
    SignalUpdate(RGBCONTROLLER_UPDATE_REASON_UPDATELEDS);
}

void RGBController::UpdateMode()
{
    MarkPending(mode_update_pending);
    SignalUpdate(RGBCONTROLLER_UPDATE_REASON_UPDATEMODE);
}

// Like UpdateLEDs but without telling the listeners. True means that an earlier request was still
// unserved and this one joined it.
bool RGBController::RequestLEDsUpdate()
{
    return MarkPending(leds_update_pending);
}

// Runs a hook on the caller's thread under the shared data lock and the device mutex.
// A retired device sends nothing.
#define RUN_HOOK_NOW(call)                                  \
    do                                                      \
    {                                                       \
        if(retired.load())                                  \
        {                                                   \
            return;                                         \
        }                                                   \
        SharedLock                  data_lock_(access_mutex); \
        std::lock_guard<std::mutex> device_lock_(device_mutex); \
        call;                                               \
    } while(0)

void RGBController::UpdateZoneLEDs(uint32_t zone_idx)
{
    // For a retired device the macro returns from this whole function, so the signal below is
    // skipped as well. Both locks end with the macro's block, before the callbacks run.
    RUN_HOOK_NOW(DeviceUpdateZoneLEDs(zone_idx));
    SignalUpdate(RGBCONTROLLER_UPDATE_REASON_UPDATELEDS);
}

void RGBController::UpdateSingleLED(uint32_t led_idx)
{
    RUN_HOOK_NOW(DeviceUpdateSingleLED(led_idx));
    SignalUpdate(RGBCONTROLLER_UPDATE_REASON_UPDATELEDS);
}

void RGBController::UpdateZoneMode(uint32_t zone_idx)
{
    RUN_HOOK_NOW(DeviceUpdateZoneMode(zone_idx));
    SignalUpdate(RGBCONTROLLER_UPDATE_REASON_UPDATEMODE);
}

void RGBController::SaveMode()
{
    RUN_HOOK_NOW(DeviceSaveMode());
    SignalUpdate(RGBCONTROLLER_UPDATE_REASON_SAVEMODE);
}

// Blocks until no request is pending or running, the thread is told to stop, or the time limit
// passes. Do not call it from a hook on the update thread, which would wait for itself, or while
// holding access_mutex exclusively, which keeps the hooks from starting; both only end at the
// limit.
void RGBController::WaitForDeviceUpdates()
{
    // Without a thread nothing would ever serve a pending request.
    if(!update_thread_run.load())
    {
        return;
    }

    // A wake-up this thread is still holding back would never come during the wait.
    UpdateWakeDeferral::FlushAllOnThisThread();

    std::unique_lock<std::mutex> lock(update_state_mutex);
    bool idle = Clock::WaitFor(update_state_cv, lock, std::chrono::milliseconds(RGBCONTROLLER_UPDATE_WAIT_TIMEOUT_MS), [this]
    {
        // The pending flags alone are not enough, since with CONTROLLER_FLAG_RESET_BEFORE_UPDATE
        // the flag is already down while the hook is still sending. update_in_progress covers that
        // time.
        bool busy = leds_update_pending.load() || mode_update_pending.load() || update_in_progress;
        return !busy || !update_thread_run.load();
    });
    // A time-out is only logged. The caller gets no result and carries on while the device may
    // still be busy.
    if(!idle)
    {
        LOG_WARNING("[RGBController] %s: Timed out waiting for pending device updates", name.c_str());
    }
}

// ---- Update thread
namespace
{
// The frame loop's deferral on this thread, if one is open.
thread_local UpdateWakeDeferral* deferred_wakes = nullptr;

// One thread for the whole process that passes deferred wake-ups on to the
// update threads. It holds only their wake objects, never a device, so a device
// may go at any time; it sleeps without a time-out while there is nothing to pass.
class UpdateWaker
{
public:
    static UpdateWaker& Get()
    {
        // Never destroyed: its thread may still sleep when the program ends.
        static UpdateWaker* waker = new UpdateWaker();
        return *waker;
    }

    static constexpr std::size_t WAKE_ROOM = 1024;

    UpdateWaker() { queue.reserve(WAKE_ROOM); }

    // Empties the caller's list but keeps its room, so a list reused for every frame need not
    // allocate again. The entries share ownership of the wake objects, which therefore outlive a
    // device that is destroyed before its wake-up is passed on.
    void Post(std::vector<std::shared_ptr<UpdateThreadWake>>& wakes)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            if(Started())
            {
                queue.insert(queue.end(), wakes.begin(), wakes.end());
                wakes.clear();
            }
        }
        cv.notify_one();
        // Without a waker thread the caller wakes them itself.
        for(const std::shared_ptr<UpdateThreadWake>& w : wakes)
        {
            w->cv.notify_one();
        }
        wakes.clear();
    }

private:
    // Called with the mutex held, so two posts cannot both start a thread. The new thread blocks
    // on the same mutex in Run until Post has filled the queue, so it cannot miss the first batch.
    // After a failure the flag stays false and the next post tries again.
    bool Started()
    {
        if(!thread_started)
        {
            try
            {
                StartDetachedThread([this] { Run(); });
                thread_started = true;
            }
            catch(const std::system_error& e)
            {
                LOG_ERROR("[RGBController] Could not start the update waker thread: %s", e.what());
            }
        }
        return thread_started;
    }

    void Run()
    {
        std::vector<std::shared_ptr<UpdateThreadWake>> batch;
        // The two lists trade places on every pass: both keep room for a
        // frame of many devices, so a post does not grow them.
        batch.reserve(WAKE_ROOM);
        std::unique_lock<std::mutex>                   lock(mutex);
        for(;;)
        {
            cv.wait(lock, [this] { return !queue.empty(); });
            // The whole queue is taken in one swap and the notifications are sent unlocked, so a
            // posting thread is not held up while a long batch is passed on.
            batch.swap(queue);
            lock.unlock();
            for(const std::shared_ptr<UpdateThreadWake>& w : batch)
            {
                w->cv.notify_one();
            }
            batch.clear();
            lock.lock();
        }
    }

    std::mutex                                     mutex;
    std::condition_variable                        cv;
    std::vector<std::shared_ptr<UpdateThreadWake>> queue;
    bool                                           thread_started = false;
};
}

// Makes this the innermost deferral of the current thread and remembers the one around it. The
// link is per thread, so deferrals must be closed on the thread that opened them, the last opened
// first.
UpdateWakeDeferral::UpdateWakeDeferral() : wakes(own), outer(deferred_wakes)
{
    deferred_wakes = this;
}

// Collects into the caller's vector instead of its own, so the room can be reused from one
// deferral to the next. The vector must outlive this object, because the destructor still posts
// from it.
UpdateWakeDeferral::UpdateWakeDeferral(std::vector<std::shared_ptr<UpdateThreadWake>>& storage)
    : wakes(storage), outer(deferred_wakes)
{
    deferred_wakes = this;
}

UpdateWakeDeferral::~UpdateWakeDeferral()
{
    deferred_wakes = outer;
    Flush();
}

void UpdateWakeDeferral::Flush()
{
    if(!wakes.empty())
    {
        UpdateWaker::Get().Post(wakes);
    }
}

// Walks from the innermost deferral outwards, since the wake-up that this thread is about to wait
// for may sit in an outer one.
void UpdateWakeDeferral::FlushAllOnThisThread()
{
    for(UpdateWakeDeferral* d = deferred_wakes; d != nullptr; d = d->outer)
    {
        d->Flush();
    }
}

void UpdateWakeDeferral::Add(std::shared_ptr<UpdateThreadWake> wake)
{
    wakes.push_back(std::move(wake));
}

// The flags that wake the update thread change only under wake->mutex, which the
// thread holds from its check of the flags until it sleeps: a change either
// comes before the check and is seen, or after the thread sleeps and wakes it.
bool RGBController::MarkPending(std::atomic<bool>& pending)
{
    if(!update_hooks)
    {
        return false;
    }
    // Already set: the thread has not served it yet and will see it.
    if(pending.load())
    {
        return true;
    }
    bool was_pending;
    {
        std::lock_guard<std::mutex> lock(wake->mutex);
        // The exchange settles a race between the quick check above and taking the mutex: of
        // several requests, only the one that finds false goes on to start or wake the thread.
        was_pending = pending.exchange(true);
        if(!was_pending && !StartUpdateThreadLocked())
        {
            // No thread would ever serve it; the next request tries again.
            pending.exchange(false);
        }
    }
    if(!was_pending)
    {
        // Putting off the notification loses nothing: the flag is already set, so a thread that is
        // awake finds it by itself, and a sleeping one is woken when the deferral is flushed.
        if(deferred_wakes != nullptr)
        {
            deferred_wakes->Add(wake);
        }
        else
        {
            wake->cv.notify_one();
        }
    }
    return was_pending;
}

// The caller holds wake->mutex, so two first requests cannot create two threads. True is also
// returned after a stop, when no thread is started: a stopped device stays stopped.
bool RGBController::StartUpdateThreadLocked()
{
    if(update_thread || !update_thread_run.load())
    {
        return true;
    }
    try
    {
        update_thread = std::make_unique<std::thread>(&RGBController::UpdateThreadFunction, this);
    }
    catch(const std::system_error& e)
    {
        LOG_ERROR("[RGBController] Could not start a device update thread: %s", e.what());
        return false;
    }
    return true;
}

bool RGBController::OnUpdateThread() const
{
    // While no thread has run, or after it was joined, the stored id is the default one, which
    // never equals the id of a running thread.
    return update_thread_id.load() == std::this_thread::get_id();
}

bool RGBController::WaitForUpdateRequest()
{
    // No time-out: an idle device costs nothing until it is asked for work.
    std::unique_lock<std::mutex> lock(wake->mutex);
    wake->cv.wait(lock, [this] {
        return !update_thread_run.load() || mode_update_pending.load() || leds_update_pending.load();
    });
    // A stop outranks pending work: the result is false even when a request is waiting, and that
    // request is not served.
    return update_thread_run.load();
}

// The change is made under update_state_mutex so that a waiter in WaitForDeviceUpdates cannot test
// the old value and fall asleep just after the notification. Only the change to idle is announced,
// as nobody waits for the start.
void RGBController::SetUpdateInProgress(bool in_progress)
{
    {
        std::lock_guard<std::mutex> lock(update_state_mutex);
        update_in_progress = in_progress;
    }
    if(!in_progress)
    {
        update_state_cv.notify_all();
    }
}

// Runs one hook under the shared data lock and the device mutex and lowers its flag. By default
// the flag goes down after the hook but before the data lock is released: a writer held up by that
// lock then finds the flag down and makes a new request. With CONTROLLER_FLAG_RESET_BEFORE_UPDATE
// it goes down first, so a request made while the hook runs causes another pass.
void RGBController::RunPendingHook(std::atomic<bool>& pending, void (RGBController::*hook)())
{
    SharedLock data_lock(access_mutex);
    bool reset_before = (flags & CONTROLLER_FLAG_RESET_BEFORE_UPDATE) != 0;
    if(reset_before)
    {
        pending.exchange(false);
    }
    {
        std::lock_guard<std::mutex> device_lock(device_mutex);
        (this->*hook)();
    }
    if(!reset_before)
    {
        pending.exchange(false);
    }
}

void RGBController::UpdateThreadFunction()
{
    update_thread_id = std::this_thread::get_id();
    while(WaitForUpdateRequest())
    {
        // Mode first, so a pass never sends LEDs before the mode they belong to.
        bool run_mode = mode_update_pending.load();
        bool run_leds = leds_update_pending.load();
        if(!run_mode && !run_leds)
        {
            continue;
        }

        // Must come before RunPendingHook, which may lower the pending flag ahead of the hook.
        // Otherwise a waiter could see nothing pending and nothing running while the data is still
        // to be sent.
        SetUpdateInProgress(true);
        if(run_mode)
        {
            RunPendingHook(mode_update_pending, &RGBController::DeviceUpdateMode);
        }
        if(run_leds)
        {
            RunPendingHook(leds_update_pending, &RGBController::DeviceUpdateLEDs);
        }
        SetUpdateInProgress(false);
    }
}

// Only asks and does not wait. The thread object stays in update_thread, so a later
// StopUpdateThread can still join it.
void RGBController::AskUpdateThreadToStop()
{
    {
        std::lock_guard<std::mutex> lock(wake->mutex);
        update_thread_run = false;
    }
    wake->cv.notify_one();
}

void RGBController::StopUpdateThread()
{
    std::unique_ptr<std::thread> thread;
    {
        std::lock_guard<std::mutex> lock(wake->mutex);
        update_thread_run = false;
        // Moved out under the mutex, so a second call finds null and does not join again. The join
        // below runs without the mutex, because the thread needs it to notice the stop. This must
        // not run on the update thread, which cannot join itself.
        thread            = std::move(update_thread);
    }
    wake->cv.notify_one();
    if(thread && thread->joinable())
    {
        thread->join();
    }
    update_thread_id = std::thread::id();
    // Wake anyone in WaitForDeviceUpdates: requests not started are dropped.
    {
        // Empty on purpose. update_thread_run changed under a different mutex, so passing through
        // this one makes sure that a waiter is either asleep and gets the notification or has yet
        // to test the flag and sees the stop.
        std::lock_guard<std::mutex> lock(update_state_mutex);
    }
    update_state_cv.notify_all();
}

void RGBController::Retire()
{
    // Only the first call does the work. From here on, hooks requested on a caller's thread are
    // skipped, as are the hooks in ConfigureZone and ConfigureDevice.
    if(retired.exchange(true))
    {
        return;
    }
    // A device retired from inside its own hook cannot join its thread.
    if(OnUpdateThread())
    {
        // The thread leaves its loop after the current pass. Its object remains to be joined by
        // Shutdown.
        AskUpdateThreadToStop();
    }
    else
    {
        StopUpdateThread();
    }
    ClearUpdateCallbacks();
}

void RGBController::Shutdown()
{
    // A second call (adapter on adapter) must not lock access_mutex again.
    if(access_held_by_shutdown)
    {
        return;
    }

    StopUpdateThread();

    // Wait for a callback delivery in progress before taking the data lock, so
    // a callback that reads this device cannot deadlock against us.
    {
        std::lock_guard<std::mutex> lock(callback_mutex);
    }

    // The exclusive lock is kept on purpose after this returns, so no reader or writer can enter
    // while the derived parts are torn down. ReleaseShutdownLock must run on the same thread,
    // since a shared_mutex has to be unlocked by the thread that locked it.
    access_mutex.lock();
    access_held_by_shutdown = true;
}

void RGBController::ShutdownAll(const std::vector<RGBController*>& devices)
{
    // All threads are asked to stop before the first is joined, so their last hooks finish side by
    // side. If 20 devices each needed 50 ms to finish, the wait would be near 50 ms rather than a
    // second. Devices already shut down are passed over.
    for(RGBController* device : devices)
    {
        if(device != nullptr && !device->access_held_by_shutdown)
        {
            device->AskUpdateThreadToStop();
        }
    }
    for(RGBController* device : devices)
    {
        if(device != nullptr)
        {
            device->Shutdown();
        }
    }
}

void RGBController::ReleaseShutdownLock()
{
    if(access_held_by_shutdown)
    {
        access_held_by_shutdown = false;
        access_mutex.unlock();
    }
}

// ---- Zone, segment and device configuration
namespace
{
// One Warning for all a zone change left out or cut.
void LogShapeChanged(const std::string& device, int zone_idx, const std::vector<std::string>& changed)
{
    if(changed.empty())
    {
        return;
    }
    LOG_WARNING("[RGBController] %s: zone %d: %s", device.c_str(), zone_idx, JoinShapeChanges(changed).c_str());
}
}

void RGBController::ClearSegments(int zone_idx)
{
    {
        ExclusiveLock lock(access_mutex);
        // The sign is tested before the index becomes unsigned, so a negative index counts as an
        // unknown zone.
        zone* z = zone_idx >= 0 ? At(zones, zone_idx) : nullptr;
        if(!z)
        {
            return;
        }
        z->segments.clear();
        z->flags &= ~uint32_t(ZONE_FLAG_MANUALLY_CONFIGURED_SEGMENTS);
    }
    SignalUpdate(RGBCONTROLLER_UPDATE_REASON_CLEARSEGMENTS);
}

void RGBController::AddSegment(int zone_idx, segment new_segment)
{
    {
        ExclusiveLock lock(access_mutex);
        zone* z = zone_idx >= 0 ? At(zones, zone_idx) : nullptr;
        if(!z)
        {
            return;
        }
        // Checked under the same lock as the insertion, so the zone cannot change between the
        // check and the push. The lock is released before logging so that other users of the
        // device do not wait for the log.
        std::string refusal = SegmentRefusal(*z, new_segment);
        if(!refusal.empty())
        {
            lock.unlock();
            LOG_WARNING("[RGBController] %s: segment not added to zone %d: %s", name.c_str(), zone_idx, refusal.c_str());
            return;
        }
        z->segments.push_back(std::move(new_segment));
        z->flags |= ZONE_FLAG_MANUALLY_CONFIGURED_SEGMENTS;
        // With cut false, a segment that reaches past the zone's end is left out instead of
        // shortened. Setting the configured bit above puts the whole segment list under this
        // check, including segments that were there before the new one.
        const std::vector<std::string> changed = FitZoneShape(*z, z->leds_count, false);
        lock.unlock();
        LogShapeChanged(name, zone_idx, changed);
    }
    SignalUpdate(RGBCONTROLLER_UPDATE_REASON_ADDSEGMENT);
}

namespace
{
// Applies one configured field: copied and its bit set when the request brings
// it, or its bit cleared (the value stays) when it does not.
template <class Apply>
void ApplyConfigured(zone& z, const zone& request, uint32_t bit, Apply apply)
{
    if(request.flags & bit)
    {
        apply();
        z.flags |= bit;
    }
    else
    {
        z.flags &= ~bit;
    }
}
}

void RGBController::ConfigureZone(int zone_idx, zone new_zone)
{
    {
        ExclusiveLock lock(access_mutex);
        zone* z = zone_idx >= 0 ? At(zones, zone_idx) : nullptr;
        if(!z)
        {
            return;
        }

        ApplyConfigured(*z, new_zone, ZONE_FLAG_MANUALLY_CONFIGURED_SIZE, [&] { z->leds_count = new_zone.leds_count; });
        ApplyConfigured(*z, new_zone, ZONE_FLAG_MANUALLY_CONFIGURED_NAME, [&] { z->display_name = new_zone.display_name; });
        ApplyConfigured(*z, new_zone, ZONE_FLAG_MANUALLY_CONFIGURED_TYPE, [&] { z->type = new_zone.type; });
        ApplyConfigured(*z, new_zone, ZONE_FLAG_MANUALLY_CONFIGURED_MATRIX_MAP, [&] { z->matrix_map = new_zone.matrix_map; });
        // Segments differ from the fields above: without the bit in the request the list is
        // emptied too, not just unmarked.
        if(new_zone.flags & ZONE_FLAG_MANUALLY_CONFIGURED_SEGMENTS)
        {
            z->segments = new_zone.segments;
            z->flags |= ZONE_FLAG_MANUALLY_CONFIGURED_SEGMENTS;
        }
        else
        {
            z->segments.clear();
            z->flags &= ~uint32_t(ZONE_FLAG_MANUALLY_CONFIGURED_SEGMENTS);
        }
        // There is no value to copy here, only the bit to set or clear.
        ApplyConfigured(*z, new_zone, ZONE_FLAG_MANUALLY_CONFIGURED_DEVICE_SPECIFIC, [] {});

        // What the zone keeps live is what a save and a restore keep: a
        // smaller zone cuts or drops the segments past its end, and the
        // adapter's hook may hold the size once more.
        std::vector<std::string> changed = FitZoneShape(*z, z->leds_count, true);
        {
            // The hook runs while access_mutex is held exclusively, so it must use the unlocked
            // accessors or the members directly; a locking getter would block on this very thread.
            std::lock_guard<std::mutex> device_lock(device_mutex);
            if(!retired.load())
            {
                DeviceConfigureZone(static_cast<uint32_t>(zone_idx));
            }
        }
        // The zone is looked up again by index because the hook may have changed the zone list,
        // which would leave the earlier pointer stale.
        if(static_cast<std::size_t>(zone_idx) < zones.size())
        {
            zone& after = zones[static_cast<std::size_t>(zone_idx)];
            for(std::string& line : FitZoneShape(after, after.leds_count, true))
            {
                changed.push_back(std::move(line));
            }
        }
        lock.unlock();
        LogShapeChanged(name, zone_idx, changed);
    }
    SignalUpdate(RGBCONTROLLER_UPDATE_REASON_CONFIGUREZONE);
}

void RGBController::ResizeZone(int zone_idx, int new_size)
{
    if(zone_idx < 0 || static_cast<std::size_t>(zone_idx) >= GetZoneCountShared())
    {
        return;
    }
    // Works on a copy that carries the flags and values already configured, so that ConfigureZone,
    // which resets whatever a request does not bring, keeps the zone's name, type, map and
    // segments.
    zone copy = GetZone(static_cast<uint32_t>(zone_idx));
    if(!(copy.flags & (ZONE_FLAG_RESIZE_EFFECTS_ONLY | ZONE_FLAG_MANUALLY_CONFIGURABLE_SIZE)))
    {
        return;
    }
    copy.leds_count = static_cast<uint32_t>(new_size);
    copy.flags |= ZONE_FLAG_MANUALLY_CONFIGURED_SIZE;
    ConfigureZone(zone_idx, std::move(copy));
}

void RGBController::ConfigureDevice(uint32_t new_flags, std::string new_display_name)
{
    {
        ExclusiveLock lock(access_mutex);
        // The configurable bits already on the device decide what a request may change, and a
        // request cannot grant itself more. Clearing the name also empties display_name.
        if(flags & CONTROLLER_FLAG_MANUALLY_CONFIGURABLE_NAME)
        {
            if(new_flags & CONTROLLER_FLAG_MANUALLY_CONFIGURED_NAME)
            {
                flags |= CONTROLLER_FLAG_MANUALLY_CONFIGURED_NAME;
                display_name = std::move(new_display_name);
            }
            else
            {
                flags &= ~uint32_t(CONTROLLER_FLAG_MANUALLY_CONFIGURED_NAME);
                display_name.clear();
            }
        }
        if(flags & CONTROLLER_FLAG_MANUALLY_CONFIGURABLE_DEVICE_SPECIFIC)
        {
            // Replaces just this one bit with the request's value and leaves every other flag
            // alone, whatever else new_flags contains.
            flags = (flags & ~uint32_t(CONTROLLER_FLAG_MANUALLY_CONFIGURED_DEVICE_SPECIFIC))
                  | (new_flags & CONTROLLER_FLAG_MANUALLY_CONFIGURED_DEVICE_SPECIFIC);
        }

        std::lock_guard<std::mutex> device_lock(device_mutex);
        if(!retired.load())
        {
            DeviceConfigureDevice();
        }
    }
    SignalUpdate(RGBCONTROLLER_UPDATE_REASON_CONFIGUREDEVICE);
}

// ---- Colour layout and matching
void RGBController::SetupColors()
{
    // Gives each zone its run of colours in list order: zones of 10 and 5 LEDs start at 0 and 10
    // and need 15 colours. It takes no lock, so the caller must make sure that nobody else uses
    // the device. Resizing can move the vector, which is why every zone's pointers are set anew
    // below.
    uint64_t total = 0;
    for(const zone& z : zones)
    {
        total += ZoneEffectiveLEDCount(z);
    }
    if(total > RGBCONTROLLER_MAX_COLORS)
    {
        LOG_ERROR("[RGBController] %s: %llu colours exceed the limit of %u, zones past it get none",
                  name.c_str(), static_cast<unsigned long long>(total), RGBCONTROLLER_MAX_COLORS);
        total = RGBCONTROLLER_MAX_COLORS;
    }
    colors.resize(static_cast<std::size_t>(total), 0);

    // A zone gets pointers only when its whole run lies inside the vector.
    uint64_t running = 0;
    for(zone& z : zones)
    {
        // running goes on counting past the limit, so once a zone does not fit, no later zone with
        // LEDs gets colours either. The leds pointer is checked separately because that vector may
        // be shorter than colors.
        uint64_t count = ZoneEffectiveLEDCount(z);
        z.start_idx    = static_cast<uint32_t>(std::min<uint64_t>(running, UINT32_MAX));
        bool has_run   = count != 0;
        z.colors       = (has_run && running + count <= colors.size()) ? &colors[running] : nullptr;
        z.leds         = (has_run && running + count <= leds.size()) ? &leds[running] : nullptr;
        running       += count;
    }
}

namespace
{
// The prefix of the first location alone picks the rule, so swapping the arguments can change the
// result. A HID location matches anything and leaves the decision to the other fields.
bool LocationsMatch(const std::string& mine, const std::string& other)
{
    if(mine.rfind("HID: ", 0) == 0)
    {
        return true;
    }
    if(mine.rfind("I2C: ", 0) == 0)
    {
        // Only the part after the last ", " has to appear in the other location: "I2C: bus A,
        // address 0x27" looks for "address 0x27", so the bus text may differ. Without a separator
        // there is no match.
        std::size_t sep = mine.rfind(", ");
        return sep != std::string::npos && other.find(mine.substr(sep + 2)) != std::string::npos;
    }
    return mine == other;
}

// What a description match compares, copied under the device's data lock:
// a resize on another thread may replace the zone and mode lists meanwhile.
struct ZoneShape
{
    std::string       name;
    uint32_t          flags;
    uint32_t          type;
    uint32_t          leds_min, leds_max;
    std::vector<mode> modes;
};

// A private copy, so the comparison itself needs no lock and cannot be upset by a change to either
// device.
struct DescriptionPin
{
    device_type            type;
    std::string            location, name, description, version, serial;
    std::vector<mode>      modes;
    std::vector<ZoneShape> zones;
};

DescriptionPin PinDescription(RGBController& c)
{
    // The identity is fixed once published and read through its getters.
    DescriptionPin pin{c.GetDeviceType(), c.GetLocation(), c.GetName(), c.GetDescription(), c.GetVersion(), c.GetSerial(), {}, {}};
    SharedLock     lock(c.access_mutex);
    pin.modes = c.modes;
    pin.zones.reserve(c.zones.size());
    for(const zone& z : c.zones)
    {
        pin.zones.push_back({z.name, z.flags, z.type, z.leds_min, z.leds_max, z.modes});
    }
    return pin;
}

// The lengths must agree as well, and the modes are compared in order, by their declared limits
// only.
bool ModeListsMatch(const std::vector<mode>& a, const std::vector<mode>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), ModeLimitsEqual);
}

bool ZonesMatch(const ZoneShape& a, const ZoneShape& b)
{
    if(a.name != b.name)
    {
        return false;
    }
    // A user-configured type on either side says nothing about the hardware, so the type then does
    // not count. The LED limits are likewise ignored below when either zone's size follows a
    // device-specific setting.
    bool type_configured = ((a.flags | b.flags) & ZONE_FLAG_MANUALLY_CONFIGURED_TYPE) != 0;
    if(!type_configured && a.type != b.type)
    {
        return false;
    }
    bool size_follows = ((a.flags | b.flags) & ZONE_FLAG_SIZE_FOLLOWS_DEVICE_SPECIFIC) != 0;
    if(!size_follows && (a.leds_min != b.leds_min || a.leds_max != b.leds_max))
    {
        return false;
    }
    return ModeListsMatch(a.modes, b.modes);
}
}

bool RGBController::MatchesDescription(RGBController* other)
{
    if(!other)
    {
        return false;
    }
    // Each copy takes and releases its device's lock before the next begins. Two threads comparing
    // the same pair in opposite order therefore cannot block each other, and a device can be
    // compared with itself.
    const DescriptionPin mine   = PinDescription(*this);
    const DescriptionPin theirs = PinDescription(*other);
    return LocationsMatch(mine.location, theirs.location) && mine.type == theirs.type && mine.name == theirs.name
        && mine.description == theirs.description && mine.version == theirs.version && mine.serial == theirs.serial
        && ModeListsMatch(mine.modes, theirs.modes)
        && std::equal(mine.zones.begin(), mine.zones.end(), theirs.zones.begin(), theirs.zones.end(),
                      [](const ZoneShape& a, const ZoneShape& b) { return ZonesMatch(a, b); });
}

// ---- Device hooks: adapters override what their hardware needs
void RGBController::DeviceConfigureDevice() {}
void RGBController::DeviceConfigureZone(uint32_t) {}
void RGBController::DeviceUpdateLEDs() {}
void RGBController::DeviceUpdateZoneLEDs(uint32_t) {}
void RGBController::DeviceUpdateSingleLED(uint32_t) {}
void RGBController::DeviceUpdateMode() {}
void RGBController::DeviceUpdateZoneMode(uint32_t) {}
void RGBController::DeviceSaveMode() {}
void RGBController::DeviceSetConfiguration() {}
void RGBController::DeviceSetZoneConfiguration(uint32_t) {}

// ---- Free functions
std::string GetDeviceTypeName(uint32_t type)
{
    constexpr uint32_t known = sizeof(DEVICE_TYPE_NAMES) / sizeof(DEVICE_TYPE_NAMES[0]);
    return type < known ? DEVICE_TYPE_NAMES[type] : "Unknown";
}

// Two bytes for the count and four for each colour, so 100 colours need 402 bytes. It must derive
// the count just as WriteColorsDescription does, and the caller keeps the colours unchanged
// between the two calls.
uint32_t GetColorsDescriptionSize(RGBController* controller)
{
    uint16_t count = static_cast<uint16_t>(controller->colors.size());
    return 2u + 4u * count;
}

// The buffer needs at least GetColorsDescriptionSize bytes. The count goes out low byte first: 300
// colours give 0x2C and then 0x01.
unsigned char* WriteColorsDescription(unsigned char* buffer, RGBController* controller)
{
    uint16_t count = static_cast<uint16_t>(controller->colors.size());
    *buffer++ = static_cast<unsigned char>(count & 0xFF);
    *buffer++ = static_cast<unsigned char>(count >> 8);
    return WriteLE32Array(buffer, controller->colors.data(), count);
}

// Scales with the zone's LEDs but never falls below a fixed floor, so a small zone can still have
// a sparse map. The product is made in 64 bits so that a large LED count cannot wrap it.
uint64_t MatrixMapCellsMost(uint32_t leds)
{
    return std::max<uint64_t>(uint64_t(leds) * RGBCONTROLLER_MAP_CELLS_PER_LED, RGBCONTROLLER_MAP_CELLS_FLOOR);
}

namespace
{
// Takes the larger of the declared area and the stored cells, so neither a huge declared size nor
// an overlong list slips under a limit: 4 by 5 with 30 stored cells counts as 30.
uint64_t MatrixCells(const matrix_map& m)
{
    return std::max<uint64_t>(uint64_t(m.height) * m.width, m.map.size());
}

// Limits the zone's own map and all its segment maps together, while MatrixMapCellsMost limits
// each map alone.
uint64_t ZoneCellsMost(uint32_t leds)
{
    return std::max<uint64_t>(uint64_t(leds) * RGBCONTROLLER_ZONE_CELLS_PER_LED, RGBCONTROLLER_ZONE_CELLS_FLOOR);
}

// Counts every segment, including those without LEDs; the spare rows leave some for a zone with no
// LEDs at all if the spare is not zero.
uint64_t SegmentRowsMost(uint32_t leds)
{
    return uint64_t(leds) * RGBCONTROLLER_SEGMENT_ROWS_PER_LED + RGBCONTROLLER_SEGMENT_ROWS_SPARE;
}

// What a zone's configured map and segments hold so far.
struct ShapeHeld
{
    // A running total against which the next segment is judged. rows counts every segment and lit
    // only those with LEDs, since the two have separate limits.
    uint64_t    cells = 0;
    std::size_t rows  = 0;
    std::size_t lit   = 0;

    void Add(const segment& s)
    {
        cells += MatrixCells(s.matrix_map);
        rows++;
        lit += s.leds_count > 0 ? 1 : 0;
    }
};

std::string MapRefusal(uint32_t zone_leds, const matrix_map& m)
{
    const uint64_t cells = MatrixCells(m);
    const uint64_t most  = MatrixMapCellsMost(zone_leds);
    if(cells > most)
    {
        return "its matrix map of " + std::to_string(cells) + " cells is larger than the " + std::to_string(most)
             + " a zone of " + std::to_string(zone_leds) + " LEDs may use";
    }
    return {};
}

std::string TotalCellsRefusal(uint32_t zone_leds, uint64_t cells)
{
    const uint64_t most = ZoneCellsMost(zone_leds);
    if(cells > most)
    {
        return "its matrix maps would hold " + std::to_string(cells) + " cells, more than the " + std::to_string(most)
             + " a zone of " + std::to_string(zone_leds) + " LEDs keeps";
    }
    return {};
}

// An empty string means that the segment fits; otherwise the first broken limit gives the text.
// held must describe what was accepted before this segment, without the segment itself.
std::string SegmentRefusal(uint32_t zone_leds, const ShapeHeld& held, const segment& s)
{
    if(held.rows >= SegmentRowsMost(zone_leds))
    {
        return "the zone of " + std::to_string(zone_leds) + " LEDs holds " + std::to_string(held.rows) + " segment rows already";
    }
    if(s.leds_count > 0 && held.lit >= zone_leds)
    {
        return "the zone of " + std::to_string(zone_leds) + " LEDs holds " + std::to_string(held.lit) + " segments already";
    }
    if(s.name.size() > RGBCONTROLLER_MAX_SEGMENT_NAME_BYTES)
    {
        return "its name of " + std::to_string(s.name.size()) + " bytes is longer than the "
             + std::to_string(RGBCONTROLLER_MAX_SEGMENT_NAME_BYTES) + " a segment keeps";
    }
    // Consumers index the zone's LEDs with it.
    const uint64_t end = uint64_t(s.start_idx) + s.leds_count;
    // end is one past the last LED. In a zone of 10, start 8 with 2 LEDs ends at 10 and fits,
    // while 3 LEDs end at 11 and are refused. The 64-bit sum keeps a huge start from wrapping back
    // into range.
    if(end > zone_leds)
    {
        return "its LEDs " + std::to_string(s.start_idx) + " to " + std::to_string(end) + " lie outside the zone of "
             + std::to_string(zone_leds) + " LEDs";
    }
    if(std::string refusal = MapRefusal(zone_leds, s.matrix_map); !refusal.empty())
    {
        return refusal;
    }
    // Checked last and with this segment's cells added, because maps that each pass alone may
    // still be too much together.
    return TotalCellsRefusal(zone_leds, held.cells + MatrixCells(s.matrix_map));
}

// Segments changed one way: the first of them and how many.
struct SegmentChanges
{
    std::size_t count = 0;
    std::size_t first = 0;
    std::string detail;

    void Add(std::size_t index, std::string what)
    {
        // Only the first case keeps its text; later ones just raise the count, so hundreds of
        // changes still make one line.
        if(count++ == 0)
        {
            first  = index;
            detail = std::move(what);
        }
    }

    // "segment 2 left out: ...", or "900 segments left out, the first segment 100: ...".
    void Report(std::vector<std::string>& changed, const std::string& how, const std::string& separator) const
    {
        if(count == 1)
        {
            changed.push_back("segment " + std::to_string(first) + " " + how + separator + detail);
        }
        else if(count > 1)
        {
            changed.push_back(std::to_string(count) + " segments " + how + ", the first segment " + std::to_string(first)
                              + separator + detail);
        }
    }
};

// The configured own map, or none.
uint64_t OwnCells(const zone& z)
{
    return (z.flags & ZONE_FLAG_MANUALLY_CONFIGURED_MATRIX_MAP) ? MatrixCells(z.matrix_map) : 0;
}

// Cells naming an LED past the zone's end become empty; returns how many.
uint64_t EmptyCellsPast(uint32_t zone_leds, matrix_map& m)
{
    uint64_t emptied = 0;
    for(uint32_t& cell : m.map)
    {
        // 0xFFFFFFFF already means an empty cell and is not counted. In a zone of 10 LEDs, a cell
        // naming 9 stays and one naming 10 is emptied.
        if(cell != 0xFFFFFFFF && cell >= zone_leds)
        {
            cell = 0xFFFFFFFF;
            emptied++;
        }
    }
    return emptied;
}
}

std::string SegmentRefusal(const zone& z, const segment& s)
{
    // Adds up what the zone holds now, so the new segment is judged as one more on top of it. The
    // caller keeps the zone unchanged meanwhile.
    ShapeHeld held;
    held.cells = OwnCells(z);
    for(const segment& kept : z.segments)
    {
        held.Add(kept);
    }
    return SegmentRefusal(z.leds_count, held, s);
}

uint32_t ZoneSizeKeptMax(RGBController& controller)
{
    const auto* keeper = dynamic_cast<const ZoneSizeKeeper*>(&controller);
    // A controller that does not implement ZoneSizeKeeper gives 0, which has no effect as an upper
    // limit in ZoneSizeWithin.
    return keeper ? keeper->ZoneSizeKeptMax() : 0;
}

bool ZoneSizeWithin(uint32_t size, const zone& z, uint32_t kept_max)
{
    // kept_max can only raise the upper end: limits 1 and 100 with kept_max 120 allow 1 to 120.
    // Taking the smallest and largest also copes with limits given in reverse order.
    const uint32_t most = std::max({z.leds_min, z.leds_max, kept_max});
    return size >= std::min(z.leds_min, z.leds_max) && size <= most;
}

// Judges a request without changing it and stops at the first problem, whereas FitZoneShape drops
// what does not fit and goes on. Only parts whose configured bit is set are looked at. Segments
// are judged in order, each against the map and the segments before it.
std::string ZoneShapeRefusal(uint32_t leds, const zone& request)
{
    ShapeHeld held;
    if(request.flags & ZONE_FLAG_MANUALLY_CONFIGURED_MATRIX_MAP)
    {
        if(std::string refusal = MapRefusal(leds, request.matrix_map); !refusal.empty())
        {
            return refusal;
        }
        held.cells = MatrixCells(request.matrix_map);
    }
    if(request.flags & ZONE_FLAG_MANUALLY_CONFIGURED_SEGMENTS)
    {
        for(std::size_t i = 0; i < request.segments.size(); i++)
        {
            if(std::string refusal = SegmentRefusal(leds, held, request.segments[i]); !refusal.empty())
            {
                return "segment " + std::to_string(i) + ": " + refusal;
            }
            held.Add(request.segments[i]);
        }
    }
    return {};
}

std::string JoinShapeChanges(const std::vector<std::string>& changed)
{
    std::string text;
    for(const std::string& line : changed)
    {
        text += (text.empty() ? "" : "; ") + line;
    }
    return text;
}

// Makes a zone's configured map and segments fit the given number of LEDs and returns one line for
// each kind of change, or none if everything fitted. The map is handled first and then the
// segments in order, so earlier parts use up the shared cell limit and later ones are the first to
// go. The caller needs exclusive use of the zone.
std::vector<std::string> FitZoneShape(zone& z, uint32_t leds, bool cut)
{
    std::vector<std::string> changed;
    ShapeHeld                held;
    uint64_t                 emptied = 0;
    if(z.flags & ZONE_FLAG_MANUALLY_CONFIGURED_MATRIX_MAP)
    {
        if(std::string refusal = MapRefusal(leds, z.matrix_map); !refusal.empty())
        {
            changed.push_back("matrix map left out: " + refusal);
            z.matrix_map = matrix_map();
            z.flags &= ~uint32_t(ZONE_FLAG_MANUALLY_CONFIGURED_MATRIX_MAP);
        }
        else
        {
            held.cells = MatrixCells(z.matrix_map);
            emptied += EmptyCellsPast(leds, z.matrix_map);
        }
    }
    if(z.flags & ZONE_FLAG_MANUALLY_CONFIGURED_SEGMENTS)
    {
        // A file or a shrink may leave out hundreds: the first of each kind
        // and a count.
        std::vector<segment> kept;
        SegmentChanges       cuts;
        SegmentChanges       left_out;
        for(std::size_t i = 0; i < z.segments.size(); i++)
        {
            segment&   s       = z.segments[i];
            // Marks a segment that starts inside the zone but ends outside it. With 10 LEDs, start
            // 8 and 5 LEDs end at 13, so the segment is cut to 2. The test of start_idx also keeps
            // the subtraction below from wrapping; a lit segment that starts at or past the end is
            // left for the refusal check.
            const bool crosses = cut && s.start_idx < leds && uint64_t(s.start_idx) + s.leds_count > leds;
            if(crosses)
            {
                s.leds_count = leds - s.start_idx;
            }
            if(std::string refusal = SegmentRefusal(leds, held, s); !refusal.empty())
            {
                left_out.Add(i, refusal);
                continue;
            }
            // Reported only after the segment passed the check, so one that was shortened and then
            // refused counts as left out and not also as cut.
            if(crosses)
            {
                cuts.Add(i, "to LEDs " + std::to_string(s.start_idx) + " to " + std::to_string(leds));
            }
            // Only accepted segments count towards the limits. This and the emptying of cells must
            // come before the move, which leaves s without its contents.
            held.Add(s);
            emptied += EmptyCellsPast(leds, s.matrix_map);
            kept.push_back(std::move(s));
        }
        cuts.Report(changed, "cut", " ");
        left_out.Report(changed, "left out", ": ");
        z.segments = std::move(kept);
        // None left: the segments are no longer configured, as after ClearSegments.
        if(z.segments.empty() && left_out.count > 0)
        {
            z.flags &= ~uint32_t(ZONE_FLAG_MANUALLY_CONFIGURED_SEGMENTS);
        }
    }
    if(emptied > 0)
    {
        changed.push_back(std::to_string(emptied) + " matrix map cells naming LEDs past the zone's " + std::to_string(leds)
                          + " made empty");
    }
    return changed;
}

namespace
{
bool SameMatrix(const matrix_map& a, const matrix_map& b)
{
    return a.height == b.height && a.width == b.width && a.map == b.map;
}

// Order and number matter: the same segments in another order count as a change.
bool SameSegments(const std::vector<segment>& a, const std::vector<segment>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const segment& x, const segment& y) {
        return x.name == y.name && x.type == y.type && x.start_idx == y.start_idx && x.leds_count == y.leds_count
            && x.flags == y.flags && SameMatrix(x.matrix_map, y.matrix_map);
    });
}

// Compares the whole flags word and the stored values whether or not their configured bits are
// set, so a leftover value behind a cleared bit also makes two zones differ.
bool SameConfiguredFields(const zone& a, const zone& b)
{
    return a.flags == b.flags && a.leds_count == b.leds_count && a.display_name == b.display_name && a.type == b.type
        && SameMatrix(a.matrix_map, b.matrix_map) && SameSegments(a.segments, b.segments);
}

}

namespace
{
// A configured bit of a zone record and the configurable bits that offer it.
struct ConfiguredField
{
    uint32_t    configured;
    uint32_t    configurable;
    const char* what;
};

// ZoneRequestRefusal walks this in order, so when several fields are not allowed the message names
// the first one here. For the size, either of the two configurable bits is enough.
const ConfiguredField CONFIGURED_FIELDS[] = {
    {ZONE_FLAG_MANUALLY_CONFIGURED_SIZE, ZONE_FLAG_RESIZE_EFFECTS_ONLY | ZONE_FLAG_MANUALLY_CONFIGURABLE_SIZE, "size"},
    {ZONE_FLAG_MANUALLY_CONFIGURED_NAME, ZONE_FLAG_MANUALLY_CONFIGURABLE_NAME, "name"},
    {ZONE_FLAG_MANUALLY_CONFIGURED_TYPE, ZONE_FLAG_MANUALLY_CONFIGURABLE_TYPE, "type"},
    {ZONE_FLAG_MANUALLY_CONFIGURED_MATRIX_MAP, ZONE_FLAG_MANUALLY_CONFIGURABLE_MATRIX_MAP, "matrix map"},
    {ZONE_FLAG_MANUALLY_CONFIGURED_SEGMENTS, ZONE_FLAG_MANUALLY_CONFIGURABLE_SEGMENTS, "segments"},
    {ZONE_FLAG_MANUALLY_CONFIGURED_DEVICE_SPECIFIC, ZONE_FLAG_MANUALLY_CONFIGURABLE_DEVICE_SPECIFIC, "settings"},
};

// The request brings the value the zone already has in force for this field.
bool KeepsField(const zone& live, const zone& request, uint32_t bit)
{
    // A value that is not marked as configured is not in force as a setting, so even an equal
    // value does not count as kept.
    if(!(live.flags & bit))
    {
        return false;
    }
    switch(bit)
    {
    case ZONE_FLAG_MANUALLY_CONFIGURED_SIZE:       return live.leds_count == request.leds_count;
    case ZONE_FLAG_MANUALLY_CONFIGURED_NAME:       return live.display_name == request.display_name;
    case ZONE_FLAG_MANUALLY_CONFIGURED_TYPE:       return live.type == request.type;
    case ZONE_FLAG_MANUALLY_CONFIGURED_MATRIX_MAP: return SameMatrix(live.matrix_map, request.matrix_map);
    case ZONE_FLAG_MANUALLY_CONFIGURED_SEGMENTS:   return SameSegments(live.segments, request.segments);
    // The device-specific bit has no value in the zone to compare, so having it set already is
    // enough.
    default:                                       return true;
    }
}
}

std::string ZoneRequestRefusal(const zone& live, const zone& request, uint32_t kept_max)
{
    // A field the zone does not offer is still accepted when it merely repeats what is in force. A
    // request built from a copy of the live zone thus passes this check even if it carries fields
    // that can no longer be configured.
    for(const ConfiguredField& f : CONFIGURED_FIELDS)
    {
        if((request.flags & f.configured) && !(live.flags & f.configurable) && !KeepsField(live, request, f.configured))
        {
            return std::string("the zone's ") + f.what + " cannot be configured";
        }
    }
    const bool sized = (request.flags & ZONE_FLAG_MANUALLY_CONFIGURED_SIZE) != 0;
    // The size already in force may be sent again even when it lies outside the limits, so other
    // fields of such a zone can still be changed.
    if(sized && !ZoneSizeWithin(request.leds_count, live, kept_max) && !KeepsField(live, request, ZONE_FLAG_MANUALLY_CONFIGURED_SIZE))
    {
        return "size " + std::to_string(request.leds_count) + " is outside " + std::to_string(live.leds_min) + " to "
             + std::to_string(std::max(live.leds_max, kept_max));
    }
    // A zone whose configured size goes takes the size its device gives it
    // again, which only the device's hook knows: segments brought with the
    // change cannot be held to it beforehand.
    if(!sized && (live.flags & ZONE_FLAG_MANUALLY_CONFIGURED_SIZE) && (request.flags & ZONE_FLAG_MANUALLY_CONFIGURED_SEGMENTS)
       && !request.segments.empty())
    {
        return "it brings segments but clears the zone's configured size of " + std::to_string(live.leds_count)
             + " LEDs, and the size the device then gives the zone is not known";
    }
    // The shape is judged against the size the zone will have after the request, so a request that
    // grows a zone can bring segments for the new LEDs with it.
    return ZoneShapeRefusal(sized ? request.leds_count : live.leds_count, request);
}

// Copies everything under one shared lock, so the parts belong to the same moment. The caller must
// not already hold access_mutex.
ConfiguredState ReadConfiguredState(RGBController& controller)
{
    std::shared_lock<std::shared_mutex> lock(controller.access_mutex);
    return ConfiguredState{controller.flags, controller.display_name, controller.configuration, controller.zones};
}

// Compares two such copies to tell whether the configuration changed. Zones are paired by
// position, and a different number of them counts as a change; colours, LEDs and mode settings are
// not looked at.
bool SameConfiguredState(const ConfiguredState& a, const ConfiguredState& b)
{
    return a.flags == b.flags && a.display_name == b.display_name && a.configuration == b.configuration
        && std::equal(a.zones.begin(), a.zones.end(), b.zones.begin(), b.zones.end(), SameConfiguredFields);
}
