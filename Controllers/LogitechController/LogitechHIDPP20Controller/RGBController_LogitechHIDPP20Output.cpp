/*
 * Sends modes and colours to the device by the path that fits it: headset zones, very long frames,
 * per-key writes or cluster effects. last_sent remembers what the device is believed to show, so
 * most paints send only differences plus a few refresh LEDs; clearing it or filling it with RESEND
 * forces a full paint. Device traffic runs under the controller's recursive call mutex, which lets
 * the hooks call one another. With the frame writer running, DeviceUpdateLEDs only submits the
 * colours, and PaintPerKeyFrame sends them later from the writer's callback.
 */
#include "RGBController_LogitechHIDPP20.h"

#include "LogManager.h"

#include <algorithm>
#include <bitset>
#include <map>
#include <mutex>

namespace
{
// Never a real colour (their top byte is 0): an LED holding it is sent again.
constexpr uint32_t RESEND              = 0xFF000000;
constexpr int32_t  OFF_VALUE           = 0xFF;
constexpr uint16_t COLOR_LED_EFFECTS   = 0x8070;
constexpr uint16_t RGB_EFFECTS         = 0x8071;
constexpr int      POWER_STATE_SLEEP   = 3;
constexpr uint32_t QUIRK_PAINT_ASLEEP  = 0x1;
constexpr uint16_t EFFECT_STATIC       = 1;
// A frame with at most 8 changed LEDs also resends 4 unchanged ones, a busier frame just 1. This
// repairs LEDs that lost a write without adding much traffic.
constexpr size_t   REFRESH_FEW         = 4;
constexpr size_t   FEW_CHANGES         = 8;
// The limits follow from the 16-byte parameter buffers: 3 ranges of 5 bytes take 15, and 3 colour
// bytes plus 13 ids take 16.
constexpr size_t   RANGES_PER_WRITE    = 3;
constexpr size_t   LOOSE_PER_WRITE     = 13;
constexpr size_t   MIN_RANGE           = 3;
constexpr uint8_t  FN_RANGES           = 0x50;
constexpr uint8_t  FN_ONE_COLOUR       = 0x60;

// Red sits in the lowest byte: 0x00FF8000 splits into red 0x00, green 0x80 and blue 0xFF.
uint8_t R(uint32_t c)
{
    return static_cast<uint8_t>(c & 0xFF);
}
uint8_t G(uint32_t c)
{
    return static_cast<uint8_t>((c >> 8) & 0xFF);
}
uint8_t B(uint32_t c)
{
    return static_cast<uint8_t>((c >> 16) & 0xFF);
}

// A direction beyond the table falls back to code 1, which is also the entry for direction 1.
uint8_t DirectionCode(uint32_t direction)
{
    static constexpr uint8_t CODES[] = {6, 1, 7, 2, 3, 8};
    return direction < sizeof(CODES) ? CODES[direction] : 1;
}

// Index of the first effect of `c` with this id; -1 without one.
int FirstEffectWithId(const HIDPP20Cluster& c, uint16_t id)
{
    for(const HIDPP20Effect& e : c.effects)
    {
        if(e.effect_id == id)
        {
            // This is the number the device knows the effect by, which need not be its position in
            // the list.
            return e.index;
        }
    }
    return -1;
}

const HIDPP20Effect* EffectAtIndex(const HIDPP20Cluster& c, int32_t index)
{
    for(const HIDPP20Effect& e : c.effects)
    {
        if(e.index == index)
        {
            return &e;
        }
    }
    return nullptr;
}

// The mode's brightness where it offers one, else full.
uint8_t Intensity(const mode& m)
{
    return (m.flags & MODE_FLAG_HAS_BRIGHTNESS) ? static_cast<uint8_t>(std::min<uint32_t>(m.brightness, 100)) : 100;
}

// Accepts null, so the result of ActiveMode can be passed in unchecked.
bool PerLed(const mode* m)
{
    return m && m->color_mode == MODE_COLORS_PER_LED;
}
}

// Linear from 20000 at speed 1 down to 1000 at speed 100. Speed 50 gives 20000 - 19000 * 49 / 99 =
// 20000 - 9404 = 10596. The early returns matter: speed 0 would wrap in the unsigned subtraction.
uint16_t RGBController_LogitechHIDPP20::SpeedToPeriod(uint32_t speed)
{
    if(speed <= 1)
    {
        return 20000;
    }
    if(speed >= 100)
    {
        return 1000;
    }
    return static_cast<uint16_t>(20000 - 19000 * (speed - 1) / 99);
}

// Ripples use a much smaller scale, falling by 2 per step: speed 50 gives 102. Speeds of 100 and
// more are caught first, since the subtraction would wrap above 101.
uint16_t RGBController_LogitechHIDPP20::RipplePeriod(uint32_t speed)
{
    if(speed <= 1)
    {
        return 200;
    }
    if(speed >= 100)
    {
        return 2;
    }
    return static_cast<uint16_t>(202 - 2 * speed);
}

// Returns null when active_mode is outside the list. The pointer refers into `modes`, so it holds
// only while that list is unchanged.
const mode* RGBController_LogitechHIDPP20::ActiveMode() const
{
    if(active_mode < 0 || static_cast<size_t>(active_mode) >= modes.size())
    {
        return nullptr;
    }
    return &modes[static_cast<size_t>(active_mode)];
}

bool RGBController_LogitechHIDPP20::AsleepNotAllowed(const Lighting& l)
{
    return controller->GetPowerState() == POWER_STATE_SLEEP && !(l.quirks & QUIRK_PAINT_ASLEEP);
}

void RGBController_LogitechHIDPP20::ResetRetryPaint()
{
    controller->TakeRetryPaintCount();
}

// A new generation voids what was sent before. Emptying last_sent makes its size differ from the
// next frame's, which the painters take as a demand for a full frame.
void RGBController_LogitechHIDPP20::CheckGeneration()
{
    const int32_t g = controller->GetGeneration();
    if(g != last_generation)
    {
        last_sent.clear();
        refresh_cursor  = 0;
        last_generation = g;
    }
}

// Scales each channel in place, rounding down: 255 at 50 percent becomes 127. At 100 percent the
// frame is left as it is.
void RGBController_LogitechHIDPP20::ScaleBrightness(std::vector<uint32_t>& frame) const
{
    const uint32_t b = static_cast<uint32_t>(std::clamp(controller->GetBrightnessPercent(), 0, 100));
    if(b >= 100)
    {
        return;
    }
    for(uint32_t& c : frame)
    {
        c = (R(c) * b / 100) | ((G(c) * b / 100) << 8) | ((B(c) * b / 100) << 16);
    }
}

void RGBController_LogitechHIDPP20::DeviceUpdateLEDs()
{
    if(controller->IsRediscovering())
    {
        return;
    }
    const Lighting l       = ReadLighting();
    const bool     vlong   = UsesPerKey8080(l);
    const mode*    m       = ActiveMode();
    // This path returns before call_mutex is taken, so the caller does not wait for device
    // traffic. The later checks are made again in PaintPerKeyFrame.
    if(l.has_perkey && !l.is_headset && !vlong && PerLed(m) && controller->IsFrameWriterRunning())
    {
        controller->SubmitFrame(colors);
        return;
    }
    // Recursive, because DeviceUpdateMode, RepaintAll and the zone hooks come here already holding
    // it.
    std::lock_guard<std::recursive_mutex> lock(controller->CallMutex());
    if(!controller->IsOnline())
    {
        return;
    }
    controller->ClaimSWControl();
    if(controller->IsDeepSleepReported() || AsleepNotAllowed(l))
    {
        return;
    }
    if(l.is_headset)
    {
        WriteHeadset();
    }
    else if(vlong && PerLed(m))
    {
        PaintVeryLongFrame(colors);
    }
    else if(l.has_perkey && PerLed(m))
    {
        // PaintPerKeyFrame scales its argument in place. Given `colors` itself, it would darken
        // the stored colours again on every call.
        std::vector<uint32_t> frame(colors.begin(), colors.end());
        PaintPerKeyFrame(frame);
    }
    else if(l.has_zones && !l.has_perkey && !vlong && PerLed(m))
    {
        PaintClusters(*m);
    }
}

// The index is not needed: a normal update already finds the changed LEDs by comparing with
// last_sent.
void RGBController_LogitechHIDPP20::DeviceUpdateZoneLEDs(uint32_t)
{
    std::lock_guard<std::recursive_mutex> lock(controller->CallMutex());
    DeviceUpdateLEDs();
}

void RGBController_LogitechHIDPP20::DeviceUpdateSingleLED(uint32_t)
{
    std::lock_guard<std::recursive_mutex> lock(controller->CallMutex());
    DeviceUpdateLEDs();
}

void RGBController_LogitechHIDPP20::WriteHeadset()
{
    // Each zone id gets the colour of the LED that carries it; a layout row may
    // order its LEDs unlike the device's own zone list.
    std::vector<uint8_t> zone_ids;
    {
        auto lock = controller->ReadInfo();
        zone_ids  = controller->GetInfo().headset_zones;
    }
    std::vector<rgb_color> by_zone;
    by_zone.reserve(zone_ids.size());
    // The test for empty `colors` also protects the size() - 1 below from wrapping.
    for(size_t i = 0; i < zone_ids.size() && !colors.empty(); i++)
    {
        const auto it = std::find(led_zone_ids.begin(), led_zone_ids.end(), zone_ids[i]);
        // A zone id that no LED carries falls back to its own position, limited to the last
        // colour. With 2 colours, an unmatched fourth zone gets colour 1.
        const size_t led = it != led_zone_ids.end() ? static_cast<size_t>(it - led_zone_ids.begin()) : i;
        by_zone.push_back(colors[std::min(led, colors.size() - 1)]);
    }
    controller->WriteHeadsetZones(by_zone);
}

// Takes the frame by value because it is dimmed in place. Sends the changed keys and a few refresh
// keys, grouped by key type, in a single call that succeeds or fails as a whole.
void RGBController_LogitechHIDPP20::PaintVeryLongFrame(std::vector<uint32_t> frame)
{
    ScaleBrightness(frame);
    CheckGeneration();
    const size_t n     = frame.size();
    const bool   valid = last_sent.size() == n;
    if(!valid)
    {
        // RESEND differs from every real colour, so the comparison below picks every addressable
        // LED and the frame becomes a full one.
        last_sent.assign(n, RESEND);
    }
    const size_t        m = std::min(led_keys.size(), n);
    std::vector<size_t> send;
    std::vector<bool>   chosen(m, false);
    const HIDPP20KeyRef none;
    for(size_t i = 0; i < m; i++)
    {
        // A {0, 0} reference has no key to address, so such an LED is never sent.
        if(!(led_keys[i] == none) && last_sent[i] != frame[i])
        {
            send.push_back(i);
            chosen[i] = true;
        }
    }
    if(valid && m > 0)
    {
        const size_t k     = send.size() <= FEW_CHANGES ? REFRESH_FEW : 1;
        size_t       added = 0;
        // At most one turn round the LEDs, so the loop ends even when all of them are already
        // chosen or have no key. The cursor is kept between frames and the next one goes on from
        // there.
        for(size_t step = 0; step < m && added < k; step++)
        {
            const size_t idx = static_cast<size_t>(refresh_cursor % m);
            refresh_cursor++;
            if(!chosen[idx] && !(led_keys[idx] == none))
            {
                send.push_back(idx);
                chosen[idx] = true;
                added++;
            }
        }
    }
    std::vector<HIDPP20KeyGroup> groups;
    for(size_t idx : send)
    {
        const HIDPP20KeyRef& key = led_keys[idx];
        auto it = std::find_if(groups.begin(), groups.end(), [&](const HIDPP20KeyGroup& g) {
            return g.key_type == key.key_type;
        });
        if(it == groups.end())
        {
            groups.push_back({key.key_type, {}});
            it = groups.end() - 1;
        }
        it->entries.push_back({key.key_id, frame[idx]});
    }
    // Nothing to send counts as a finished frame, so the retry count is reset here too.
    if(groups.empty())
    {
        ResetRetryPaint();
        return;
    }
    const bool ok = controller->WriteVeryLongFrame(groups);
    for(size_t idx : send)
    {
        // There is one result for the whole call, so a failure marks every LED in it for sending
        // again, including the refresh LEDs.
        last_sent[idx] = ok ? frame[idx] : RESEND;
    }
    if(ok)
    {
        ResetRetryPaint();
    }
    else
    {
        controller->ScheduleRetryPaint();
    }
}

// Here LED i stands for cluster i, and clusters whose colour has not changed are skipped. Direct
// shows its colours through the static effect, while other per-LED modes use the effect whose
// index is the mode's value.
void RGBController_LogitechHIDPP20::PaintClusters(const mode& m)
{
    const bool                        direct    = m.name == "Direct";
    const uint16_t                    period    = SpeedToPeriod(m.speed);
    const uint8_t                     intensity = Intensity(m);
    // last_sent may be empty or of another size after a mode or generation change; then it is not
    // indexed and every cluster is sent.
    const bool                        same      = last_sent.size() == colors.size();
    const std::vector<HIDPP20Cluster> clusters  = ReadClusters();
    for(size_t i = 0; i < clusters.size() && i < colors.size(); i++)
    {
        if(same && last_sent[i] == colors[i])
        {
            continue;
        }
        const HIDPP20Cluster& c = clusters[i];
        const HIDPP20Effect*  e = nullptr;
        for(const HIDPP20Effect& candidate : c.effects)
        {
            if(direct ? candidate.effect_id == EFFECT_STATIC : candidate.index == m.value)
            {
                e = &candidate;
                break;
            }
        }
        if(e && e->effect_id != 0)
        {
            controller->SetClusterEffect(c.index, e->index, e->effect_id, R(colors[i]), G(colors[i]),
                                         B(colors[i]), period, intensity, 0, 0);
        }
    }
    last_sent.assign(colors.begin(), colors.end());
    controller->UpgradeSWControl();
}

// Clusters without the static effect are skipped and keep what they show.
void RGBController_LogitechHIDPP20::ClustersStaticBlack(uint8_t persist)
{
    const std::vector<HIDPP20Cluster> clusters = ReadClusters();
    for(const HIDPP20Cluster& c : clusters)
    {
        const int e = FirstEffectWithId(c, EFFECT_STATIC);
        if(e >= 0)
        {
            controller->SetClusterEffect(c.index, static_cast<uint8_t>(e), EFFECT_STATIC, 0, 0, 0, 0, 100, 0, persist);
        }
    }
}

// Picks one of three preparations. The first needs feature 0x8071, the second per-key feature and
// a disable-keys index; the second needs 0x8071 and effect cards. Everything else gets static
// black under its keys.
void RGBController_LogitechHIDPP20::PreparePerKey(const Lighting& l)
{
    if(l.disable_keys_index != 0 && l.perkey_v2_index != 0 && l.rgb_feature_id == RGB_EFFECTS)
    {
        controller->DoKeyboardFamilyPerKeyPrep();
    }
    else if(l.has_effect_cards && l.rgb_feature_id == RGB_EFFECTS)
    {
        controller->DoObservedPerKeyPrep();
    }
    else
    {
        ClustersStaticBlack(1);
    }
}

// The entries must be sorted by id. Ids 4, 5, 6, 9, 11, 12 give the range 4 to 6 and the loose
// list 9, 11, 12. `keys` names the ids carried by each write, which is how the frame result can
// later report on single keys.
void RGBController_LogitechHIDPP20::SendColourGroup(uint8_t f, uint32_t colour, size_t first, size_t end)
{
    // Runs of 3 or more consecutive ids go as ranges, 3 to a write; the rest
    // as id lists of one colour, 13 to a write.
    std::vector<uint8_t>& loose = paint_loose;
    std::vector<uint8_t>& keys  = paint_keys;
    loose.clear();
    keys.clear();
    uint8_t p[16]  = {};
    size_t  ranges = 0;
    for(size_t a = first; a < end;)
    {
        size_t b = a;
        // The sum is computed as an int, so id 255 looks for 256 and cannot wrap round to 0.
        while(b + 1 < end && paint_entries[b + 1].second == paint_entries[b].second + 1)
        {
            b++;
        }
        if(b - a + 1 < MIN_RANGE)
        {
            for(size_t k = a; k <= b; k++)
            {
                loose.push_back(paint_entries[k].second);
            }
            a = b + 1;
            continue;
        }
        uint8_t* q = p + 5 * ranges;
        q[0]       = paint_entries[a].second;
        q[1]       = paint_entries[b].second;
        q[2]       = R(colour);
        q[3]       = G(colour);
        q[4]       = B(colour);
        for(size_t k = a; k <= b; k++)
        {
            keys.push_back(paint_entries[k].second);
        }
        a = b + 1;
        if(++ranges == RANGES_PER_WRITE)
        {
            controller->SendPerKeyWrite(f, FN_RANGES, p, 5 * ranges, keys);
            // Cleared so that a later write with fewer ranges carries no bytes of this one.
            std::fill(std::begin(p), std::end(p), 0);
            keys.clear();
            ranges = 0;
        }
    }
    if(ranges > 0)
    {
        controller->SendPerKeyWrite(f, FN_RANGES, p, 5 * ranges, keys);
    }
    for(size_t a = 0; a < loose.size(); a += LOOSE_PER_WRITE)
    {
        uint8_t      q[16] = {R(colour), G(colour), B(colour)};
        const size_t n     = std::min(LOOSE_PER_WRITE, loose.size() - a);
        keys.assign(loose.begin() + static_cast<std::ptrdiff_t>(a), loose.begin() + static_cast<std::ptrdiff_t>(a + n));
        std::copy(keys.begin(), keys.end(), q + 3);
        controller->SendPerKeyWrite(f, FN_ONE_COLOUR, q, n + 3, keys);
    }
}

// Sends one per-key frame: collects changed and refresh LEDs, groups them by colour, writes them,
// commits, and then records what the device confirmed. `frame` is dimmed in place and must
// therefore be a copy of the LED colours.
void RGBController_LogitechHIDPP20::PaintPerKeyFrame(std::vector<uint32_t>& frame)
{
    std::lock_guard<std::recursive_mutex> lock(controller->CallMutex());
    const Lighting l = ReadLighting();
    if(!controller->IsOnline() || controller->IsDeepSleepReported() || AsleepNotAllowed(l))
    {
        return;
    }
    controller->ClaimSWControl();
    // Checked again because a frame handed to the writer may be painted only after the mode has
    // changed.
    if(!l.has_perkey || !PerLed(ActiveMode()))
    {
        return;
    }
    const uint8_t f = l.perkey_v2_index;
    CheckGeneration();
    bool full = false;
    // The preparation can change what is shown under the keys, so what was sent before no longer
    // counts and a full frame follows.
    if(l.has_zones && controller->TakePerKeyPreparation())
    {
        full = true;
        PreparePerKey(l);
    }
    ScaleBrightness(frame);
    full = full || last_sent.size() != frame.size();

    // (colour, zone id) pairs: sorted, each colour's ids are one ascending run.
    std::vector<std::pair<uint32_t, uint8_t>>& entries = paint_entries;
    entries.clear();
    std::bitset<256> chosen;
    size_t           counted = 0;
    const size_t     leds_n  = std::min(frame.size(), led_zone_ids.size());
    for(size_t i = 0; i < leds_n; i++)
    {
        const uint16_t z = led_zone_ids[i];
        // Ids must fit one byte, and 0 means no address. `full` is tested before last_sent is
        // indexed, because a full frame may come with a last_sent that is empty or shorter.
        if(z >= 1 && z <= 255 && (full || last_sent[i] != frame[i]))
        {
            entries.push_back({frame[i], static_cast<uint8_t>(z)});
            chosen.set(z);
            counted++;
        }
    }
    if(!full && !led_zone_ids.empty())
    {
        // The cursor carries on from frame to frame, so unchanged LEDs get their turn: 100
        // addressable LEDs in a still picture are all refreshed within 25 frames of 4.
        const size_t k     = counted <= FEW_CHANGES ? REFRESH_FEW : 1;
        const size_t count = led_zone_ids.size();
        size_t       added = 0;
        for(size_t step = 0; step < count && added < k; step++)
        {
            const size_t idx = static_cast<size_t>(refresh_cursor % count);
            refresh_cursor++;
            if(idx >= frame.size())
            {
                continue;
            }
            const uint16_t z = led_zone_ids[idx];
            if(z >= 1 && z <= 255 && !chosen.test(z))
            {
                entries.push_back({frame[idx], static_cast<uint8_t>(z)});
                chosen.set(z);
                added++;
            }
        }
    }
    if(entries.empty())
    {
        return;
    }
    // Ordering by colour and then by id is what the grouping below and the range search in
    // SendColourGroup rely on.
    std::sort(entries.begin(), entries.end());

    controller->FlushInput();
    std::vector<HIDPP20PerKeyColor>& singles = paint_singles;
    singles.clear();
    for(size_t a = 0; a < entries.size();)
    {
        size_t b = a;
        while(b + 1 < entries.size() && entries[b + 1].first == entries[a].first)
        {
            b++;
        }
        // A colour used by one LED is gathered with others of its kind, as a whole colour write
        // for a single id would waste most of its room.
        if(a == b)
        {
            singles.push_back({entries[a].second, entries[a].first});
        }
        else
        {
            SendColourGroup(f, entries[a].first, a, b + 1);
        }
        a = b + 1;
    }
    if(!singles.empty())
    {
        controller->WritePerKeyColors(singles);
    }
    const FrameResult result = controller->SendFrameEnd();

    // New places start as RESEND, so an LED that has not been written yet counts as outstanding.
    last_sent.resize(frame.size(), RESEND);
    for(uint8_t id : result.written_keys)
    {
        // The result lists device ids; zone_to_led turns them back into LED positions, with a
        // negative value where no LED has the id.
        const int32_t led = zone_to_led[id];
        if(led < 0 || static_cast<size_t>(led) >= last_sent.size())
        {
            continue;
        }
        // A colour is remembered only if its write was confirmed and the frame committed. Anything
        // else stays RESEND and is picked up as a change by the next paint.
        const bool confirmed = result.committed && std::find(result.confirmed_keys.begin(),
                                                             result.confirmed_keys.end(),
                                                             id) != result.confirmed_keys.end();
        last_sent[static_cast<size_t>(led)] = confirmed ? frame[static_cast<size_t>(led)] : RESEND;
    }
    bool complete = result.committed;
    // One addressable LED still marked RESEND makes the frame incomplete, even if it was left over
    // from an earlier paint.
    for(size_t i = 0; complete && i < std::min(last_sent.size(), led_zone_ids.size()); i++)
    {
        const uint16_t z = led_zone_ids[i];
        complete         = !(z >= 1 && z <= 255 && last_sent[i] == RESEND);
    }
    // Control is upgraded only once the device holds a complete picture. While an upgrade is
    // pending, incomplete frames are retried; when no further retry is granted, the upgrade goes
    // ahead so that it is not put off for ever.
    if(complete)
    {
        controller->UpgradeSWControl();
        ResetRetryPaint();
    }
    else if(controller->IsUpgradePending())
    {
        if(!controller->ScheduleRetryPaint())
        {
            LOG_INFO("%s buffer never fully confirmed, upgrading anyway", log_prefix.c_str());
            controller->UpgradeSWControl();
            ResetRetryPaint();
        }
    }
    else
    {
        ResetRetryPaint();
    }
}

void RGBController_LogitechHIDPP20::SendClusterMode(const mode& m, const Lighting& l)
{
    const std::vector<HIDPP20Cluster> clusters = ReadClusters();
    // With 0x8070 an effect persists only while DeviceSaveMode is running. With other features,
    // every mode except Off is sent with persist 1.
    const uint8_t persist = l.rgb_feature_id == COLOR_LED_EFFECTS ? (saving_mode ? 1 : 0) : (m.value == OFF_VALUE ? 0 : 1);
    if(m.value == OFF_VALUE)
    {
        ClustersStaticBlack(persist);
    }
    else
    {
        const uint16_t period    = SpeedToPeriod(m.speed);
        const uint8_t  intensity = Intensity(m);
        for(size_t i = 0; i < clusters.size(); i++)
        {
            // A cluster without an effect at this index is still addressed, with effect id 0.
            const HIDPP20Effect* e  = EffectAtIndex(clusters[i], m.value);
            const uint16_t       id = e ? e->effect_id : 0;
            rgb_color            c  = 0;
            if(m.color_mode == MODE_COLORS_PER_LED)
            {
                c = i < colors.size() ? colors[i] : 0;
            }
            else if(m.color_mode == MODE_COLORS_MODE_SPECIFIC && !m.colors.empty())
            {
                c = m.colors.front();
            }
            // At speed 50 a ripple is sent 102 where other effects get 10596, so the two scales
            // must not be swapped.
            const bool ripple = id == 11 || id == 23;
            controller->SetClusterEffect(clusters[i].index, static_cast<uint8_t>(m.value), id, R(c), G(c),
                                         B(c), ripple ? RipplePeriod(m.speed) : period, intensity,
                                         DirectionCode(m.direction), persist);
        }
    }
    controller->UpgradeSWControl();
}

// Applies the active mode. Direct paints the LEDs and starts the background threads, Off and plain
// colours on per-key devices fill the keys, and the rest goes out as cluster effects. Nothing is
// sent while the device is offline or asleep.
void RGBController_LogitechHIDPP20::DeviceUpdateMode()
{
    std::lock_guard<std::recursive_mutex> lock(controller->CallMutex());
    if(!controller->IsOnline() || controller->GetPowerState() == POWER_STATE_SLEEP)
    {
        return;
    }
    controller->ClaimSWControl();
    const mode* m = ActiveMode();
    if(!m)
    {
        return;
    }
    const Lighting l = ReadLighting();
    // The device is about to show something else, so the next colour update has to send
    // everything.
    last_sent.clear();
    if(m->name == "Direct")
    {
        DeviceUpdateLEDs();
        controller->StartPowerManager();
        // Devices with power functions get their watcher from StartPowerManager. Wireless ones
        // without them still need it to notice a reconnect.
        if(l.wireless_status != 0 && !l.has_power_functions)
        {
            controller->StartEventWatcher();
        }
        return;
    }
    // Black is written to every known key id, not just to those that have an LED in the layout.
    if(UsesPerKey8080(l) && m->value == OFF_VALUE)
    {
        std::vector<HIDPP20KeyGroup> groups;
        {
            auto lock_info = controller->ReadInfo();
            for(const HIDPP20KeyType& kt : controller->GetInfo().perkey_key_types)
            {
                HIDPP20KeyGroup g{kt.key_type, {}};
                for(uint8_t k : kt.key_ids)
                {
                    g.entries.push_back({k, 0});
                }
                groups.push_back(std::move(g));
            }
        }
        if(!groups.empty())
        {
            controller->WriteVeryLongFrame(groups);
        }
        return;
    }
    if(l.has_perkey && m->value == OFF_VALUE)
    {
        controller->FillPerKeyRange(0);
        controller->SendFrameEnd();
        return;
    }
    // Covers devices that have keys but no clusters to run an effect on: a still colour is written
    // straight to the keys. Modes with a speed are animated and cannot be shown this way.
    if(l.has_perkey && !l.has_zones && m->color_mode == MODE_COLORS_MODE_SPECIFIC && !m->colors.empty()
       && !(m->flags & MODE_FLAG_HAS_SPEED))
    {
        controller->FillPerKeyRange(m->colors.front());
        controller->SendFrameEnd();
        return;
    }
    SendClusterMode(*m, l);
}

// saving_mode reaches SendClusterMode through DeviceUpdateMode. It is set and cleared under
// call_mutex, so an update from another thread cannot become persistent by accident.
void RGBController_LogitechHIDPP20::DeviceSaveMode()
{
    std::lock_guard<std::recursive_mutex> lock(controller->CallMutex());
    if(ReadLighting().rgb_feature_id != COLOR_LED_EFFECTS)
    {
        return;
    }
    saving_mode = true;
    DeviceUpdateMode();
    saving_mode = false;
}

void RGBController_LogitechHIDPP20::RepaintAll()
{
    std::lock_guard<std::recursive_mutex> lock(controller->CallMutex());
    // Filling keeps the size of last_sent, yet every LED now differs and is sent. Without a
    // request, only the usual changes and refresh LEDs go out.
    if(controller->TakeRepaintRequest())
    {
        std::fill(last_sent.begin(), last_sent.end(), RESEND);
    }
    DeviceUpdateLEDs();
}

bool RGBController_LogitechHIDPP20::ClaimAndReapply()
{
    std::lock_guard<std::recursive_mutex> lock(controller->CallMutex());
    const bool r = controller->ClaimSWControl();
    // DeviceUpdateMode also clears this, but not when it returns early for an offline or sleeping
    // device. Clearing it here makes sure that the next paint is a full one.
    last_sent.clear();
    DeviceUpdateMode();
    // Reports whether the claim succeeded; the outcome of the repaint is not part of it.
    return r;
}
