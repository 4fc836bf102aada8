/*
 * Builds the lighting requests for RGB clusters, single keys and headset zones from the device
 * record that ReadInfo locks. A feature index of 0 means the device lacks that feature, so the
 * methods return without sending when the index they need is 0 or the device is offline. Cluster
 * and headset requests go through Call and wait for an answer. Per-key colours go through
 * SendPerKeyWrite, which only tracks the acknowledgements, and need a later SendFrameEnd to commit
 * them. The two prep methods put the clusters into a known state before per-key painting.
 */
#include "LogitechHIDPP20Controller.h"

#include "LogManager.h"

#include <algorithm>
#include <map>

namespace
{
constexpr uint8_t FN_KEY_COLOURS     = 0x10;
constexpr uint8_t FN_KEY_RANGE       = 0x50;
constexpr uint8_t FN_HEADSET_ZONES   = 0x50;
constexpr uint8_t FN_HEADSET_COMMIT  = 0x60;
// A key takes four bytes, its id and three colour bytes, so four keys fill the 16-byte payload.
constexpr size_t  KEYS_PER_WRITE     = 4;
// Three colour bytes and a count come first, which leaves 12 of the 16 payload bytes for zone ids.
constexpr size_t  ZONES_PER_REQUEST  = 12;
constexpr uint8_t PERSIST_OFF_EFFECT = 0x01;

void PutColour(uint8_t* p, uint8_t r, uint8_t g, uint8_t b)
{
    p[0] = r;
    p[1] = g;
    p[2] = b;
}

// The two halves have separate pointers because effect 4 does not keep them side by side. A period
// of 5000 (0x1388) gives high 0x13 and low 0x88.
void PutPeriod(uint8_t* high, uint8_t* low, uint16_t period)
{
    *high = static_cast<uint8_t>(period >> 8);
    *low  = static_cast<uint8_t>(period & 0xFF);
}

// Bytes 2..11 of an effect request, laid out by the effect id.
void LayOutEffect(uint8_t* p, uint16_t id, uint8_t r, uint8_t g, uint8_t b, uint16_t period, uint8_t intensity,
                  uint8_t extra)
{
    // Effects 1 and 7 encode black differently from other colours.
    const bool black = r == 0 && g == 0 && b == 0;
    switch(id)
    {
    case 1:
        PutColour(p + 2, r, g, b);
        p[5] = black ? 0x00 : 0x02;
        break;
    case 3:
    case 15:
    case 16:
        PutPeriod(p + 7, p + 8, period);
        p[9] = intensity;
        break;
    // The period is split here: 5000 puts 0x88 in byte 8 and 0x13 in byte 11, with extra and
    // intensity between them. An intensity of 0 is sent as 1.
    case 4:
        PutPeriod(p + 11, p + 8, period);
        p[9]  = extra;
        p[10] = intensity == 0 ? 1 : intensity;
        break;
    // The colour sits one byte later than in most other layouts. Black sets the flag in byte 2 and
    // leaves bytes 3 to 5 zero; other colours leave the flag zero.
    case 7:
        if(black)
        {
            p[2] = 0x01;
        }
        else
        {
            PutColour(p + 3, r, g, b);
        }
        PutPeriod(p + 7, p + 8, period);
        break;
    case 10:
        PutColour(p + 2, r, g, b);
        PutPeriod(p + 5, p + 6, period);
        p[8] = intensity;
        break;
    case 11:
        PutColour(p + 2, r, g, b);
        PutPeriod(p + 6, p + 7, period);
        break;
    case 14:
        PutPeriod(p + 8, p + 9, period);
        p[10] = intensity;
        break;
    // Both ids share one layout, and only 22 also fills byte 11 with extra. The colour arguments
    // are not used.
    case 21:
    case 22:
        p[3] = 0xFF;
        PutPeriod(p + 8, p + 9, period);
        p[10] = intensity;
        if(id == 22)
        {
            p[11] = extra;
        }
        break;
    case 23:
        PutColour(p + 2, r, g, b);
        p[5] = 0xFF;
        PutPeriod(p + 8, p + 9, period);
        break;
    // Ids without a layout of their own get the colour in bytes 2 to 4 and the period in bytes 5
    // and 6; intensity and extra are dropped.
    default:
        PutColour(p + 2, r, g, b);
        PutPeriod(p + 5, p + 6, period);
        break;
    }
}
}

// Bytes 0, 1 and 12 are the same for every effect, so they are filled here and LayOutEffect
// handles the bytes between. The effect index addresses the slot on the device, while the effect
// id only selects the byte layout and is not sent.
void LogitechHIDPP20Controller::SetClusterEffect(uint8_t cluster_index, uint8_t effect_index, uint16_t effect_id,
                                                 uint8_t red, uint8_t green, uint8_t blue, uint16_t period,
                                                 uint8_t intensity, uint8_t extra, uint8_t persist)
{
    // Rediscovery publishes a new record under the exclusive side.
    const auto info_lock = ReadInfo();
    if(info.rgb_index == 0 || !online)
    {
        return;
    }
    uint8_t p[16] = {};
    p[0]          = cluster_index;
    p[1]          = effect_index;
    LayOutEffect(p, effect_id, red, green, blue, period, intensity, extra);
    p[12] = persist;
    uint8_t answer[64];
    Call(info.rgb_index, info.fn_set_effect, p, sizeof(p), answer, HIDPP20Policy::Reliable);
}

// Sends one request with the lowest and highest usable zone id and a single colour, instead of one
// entry per key. Zones 4, 9, 0 and 300 give the range 4 to 9, as 0 and 300 lie outside 1 to 255.
void LogitechHIDPP20Controller::FillPerKeyRange(rgb_color colour)
{
    // Rediscovery publishes a new record under the exclusive side.
    const auto info_lock = ReadInfo();
    if(!online || info.perkey_v2_index == 0)
    {
        return;
    }
    uint16_t lo    = 0;
    uint16_t hi    = 0;
    bool     found = false;
    for(uint16_t id : info.perkey_zones)
    {
        if(id < 1 || id > 255)
        {
            continue;
        }
        lo    = found ? std::min(lo, id) : id;
        hi    = found ? std::max(hi, id) : id;
        found = true;
    }
    if(!found)
    {
        return;
    }
    // The request names only the two ends, so the enumerated ids inside them are listed
    // separately. SendFrameEnd reports these as confirmed once the range write is acknowledged.
    std::vector<uint8_t> keys;
    for(uint16_t id : info.perkey_zones)
    {
        if(id >= lo && id <= hi)
        {
            keys.push_back(static_cast<uint8_t>(id));
        }
    }
    const uint8_t p[5] = {static_cast<uint8_t>(lo), static_cast<uint8_t>(hi),
                          static_cast<uint8_t>(RGBGetRValue(colour)), static_cast<uint8_t>(RGBGetGValue(colour)),
                          static_cast<uint8_t>(RGBGetBValue(colour))};
    SendPerKeyWrite(info.perkey_v2_index, FN_KEY_RANGE, p, sizeof(p), keys);
}

// Packs the entries in order, four to a request, and sends a shorter last one: ten entries become
// requests of 16, 16 and 8 bytes. An empty list sends nothing.
void LogitechHIDPP20Controller::WritePerKeyColors(const std::vector<HIDPP20PerKeyColor>& entries)
{
    // Rediscovery publishes a new record under the exclusive side.
    const auto info_lock = ReadInfo();
    if(!online || info.perkey_v2_index == 0)
    {
        return;
    }
    uint8_t              p[16] = {};
    std::vector<uint8_t> keys;
    for(size_t i = 0; i < entries.size(); i++)
    {
        // The number of keys collected so far is also the slot of this entry in the current
        // request.
        const size_t  k  = keys.size();
        const uint8_t id = static_cast<uint8_t>(entries[i].key_id);
        p[4 * k]         = id;
        PutColour(p + 4 * k + 1, static_cast<uint8_t>(RGBGetRValue(entries[i].colour)),
                  static_cast<uint8_t>(RGBGetGValue(entries[i].colour)),
                  static_cast<uint8_t>(RGBGetBValue(entries[i].colour)));
        keys.push_back(id);
        if(keys.size() == KEYS_PER_WRITE || i + 1 == entries.size())
        {
            SendPerKeyWrite(info.perkey_v2_index, FN_KEY_COLOURS, p, 4 * keys.size(), keys);
            std::fill(std::begin(p), std::end(p), 0);
            keys.clear();
        }
    }
}

void LogitechHIDPP20Controller::WriteHeadsetZones(const std::vector<rgb_color>& colours)
{
    // Rediscovery publishes a new record under the exclusive side.
    const auto info_lock = ReadInfo();
    if(info.headset_index == 0 || !online || info.headset_zones.empty() || colours.empty())
    {
        return;
    }
    // Zones of the same colour share one request. When there are fewer colours than zones the last
    // colour repeats: three colours on five zones are used as 0, 1, 2, 2, 2.
    std::map<rgb_color, std::vector<uint8_t>> by_colour;
    for(size_t i = 0; i < info.headset_zones.size(); i++)
    {
        by_colour[colours[std::min(i, colours.size() - 1)]].push_back(info.headset_zones[i]);
    }
    uint8_t answer[64];
    for(const auto& [colour, zones] : by_colour)
    {
        const size_t n     = std::min(ZONES_PER_REQUEST, zones.size());
        uint8_t      p[16] = {};
        PutColour(p, static_cast<uint8_t>(RGBGetRValue(colour)), static_cast<uint8_t>(RGBGetGValue(colour)),
                  static_cast<uint8_t>(RGBGetBValue(colour)));
        p[3] = static_cast<uint8_t>(n);
        std::copy_n(zones.begin(), n, p + 4);
        Call(info.headset_index, FN_HEADSET_ZONES, p, n + 4, answer, HIDPP20Policy::Reliable);
    }
    // The commit follows the zone requests of all colours, so they are covered by a single commit.
    const uint8_t commit[4] = {0x01, 0x00, 0x00, 0x00};
    Call(info.headset_index, FN_HEADSET_COMMIT, commit, sizeof(commit), answer, HIDPP20Policy::Reliable);
}

void LogitechHIDPP20Controller::DoKeyboardFamilyPerKeyPrep()
{
    // Rediscovery publishes a new record under the exclusive side.
    const auto info_lock = ReadInfo();
    if(info.rgb_index == 0 || info.perkey_v2_index == 0 || !online)
    {
        return;
    }
    uint8_t answer[64];
    // Effect index 0 goes to each cluster before any key is written. Byte 12 is the same persist
    // byte that SetClusterEffect fills.
    for(const HIDPP20Cluster& cluster : info.clusters)
    {
        uint8_t p[16] = {};
        p[0]          = cluster.index;
        p[12]         = PERSIST_OFF_EFFECT;
        Call(info.rgb_index, info.fn_set_effect, p, sizeof(p), answer, HIDPP20Policy::Reliable);
    }
    if(info.perkey_zones.empty())
    {
        LOG_DEBUG("%s DoKeyboardFamilyPerKeyPrep: no per-key zones enumerated, skipping primer key",
                  log_prefix.c_str());
        return;
    }
    // One black key gives the frame a per-key write before the commit. SendFrameEnd then also
    // clears the frame's bookkeeping, so the next paint starts with empty lists.
    const uint8_t z    = static_cast<uint8_t>(info.perkey_zones.front());
    const uint8_t p[4] = {z, 0x00, 0x00, 0x00};
    SendPerKeyWrite(info.perkey_v2_index, FN_KEY_COLOURS, p, sizeof(p), {z});
    SendFrameEnd();
    LOG_DEBUG("%s DoKeyboardFamilyPerKeyPrep: %zu clusters -> Off, primer zone=0x%02X, FrameEnd committed",
              log_prefix.c_str(), info.clusters.size(), z);
}

void LogitechHIDPP20Controller::DoObservedPerKeyPrep()
{
    // Rediscovery publishes a new record under the exclusive side.
    const auto info_lock = ReadInfo();
    if(info.rgb_index == 0 || !online)
    {
        return;
    }
    uint8_t answer[64];
    uint8_t prep1[16] = {0xFF, 0x02};
    prep1[8]          = info.effect_card_template[0];
    prep1[9]          = info.effect_card_template[1];
    prep1[12]         = 0x01;
    Call(info.rgb_index, info.fn_set_effect, prep1, sizeof(prep1), answer, HIDPP20Policy::Reliable);

    // The second request uses the first cluster's effect count as its effect index: six effects
    // send 6, and no clusters send 0. The cap keeps the count within one byte.
    const size_t   effects   = info.clusters.empty() ? 0 : info.clusters.front().effects.size();
    const unsigned n         = static_cast<unsigned>(std::min<size_t>(255, effects));
    uint8_t        prep2[16] = {0xFF, static_cast<uint8_t>(n)};
    prep2[12]                = 0x01;
    Call(info.rgb_index, info.fn_set_effect, prep2, sizeof(prep2), answer, HIDPP20Policy::Reliable);
    LOG_DEBUG("%s DoObservedPerKeyPrep: prep1 template=0x%02X%02X prep2 idx=%u (OOR slot above %u enumerated effects)",
              log_prefix.c_str(), info.effect_card_template[0], info.effect_card_template[1], n, n);
}
