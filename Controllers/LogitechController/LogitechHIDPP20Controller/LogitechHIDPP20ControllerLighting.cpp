/*
 * Finds out which lighting a device offers and records it in `building`. Each Discover, Enumerate
 * or Read step looks up a feature index, where 0 means the feature is absent, then sends requests
 * and decodes the big-endian replies. DiscoverRgbEffects fills the clusters and finishes with
 * DiscoverEffectCards, which relies on the feature id and index just stored. DiscoverHeadsetZones
 * overwrites the clusters and the feature id, so its result stands only if it runs after
 * DiscoverRgbEffects. In the same way DiscoverPerKeyZones assigns has_numpad, while
 * EnumeratePerKey8080 only adds to it, so the per-key zones have to come first.
 */
#include "LogitechHIDPP20Controller.h"

#include "LogManager.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr uint32_t QUIRK_DROP_KEY_TYPE_2 = 0x04;
constexpr uint16_t PROBED_KEY_TYPES[]    = {0x0001, 0x0002, 0x0004, 0x0008, 0x0010, 0x0040};
// The OR of the six types above: 0x01 + 0x02 + 0x04 + 0x08 + 0x10 + 0x40 = 0x5F. A type added to
// the list must be added here too, or it is logged as unknown although it is probed.
constexpr uint16_t PROBED_KEY_TYPE_MASK  = 0x005F;
// A 4-byte header and 14 entries of 4 bytes fill exactly the 60-byte buffer of ReadKeyPage.
constexpr size_t   KEYS_PER_PAGE         = 14;
constexpr unsigned PERKEY_PAGES          = 3;
// One page is a bitmap of 14 bytes, 8 zones to a byte. Three pages could describe zones 0 to 335,
// more than MAX_WIRE_ZONE lets through.
constexpr unsigned ZONES_PER_PAGE        = 112;
constexpr unsigned MAX_WIRE_ZONE         = 255;

// Reads two bytes, so the caller must make sure both exist; 0x01 0x2C gives 0x012C.
uint16_t BigEndian(const uint8_t* p)
{
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

int BitCount(uint16_t v)
{
    int n = 0;
    // Each round clears the lowest set bit, so the loop runs once per set bit: 0x0005 becomes
    // 0x0004, then 0, and the result is 2.
    for(; v; v &= static_cast<uint16_t>(v - 1))
    {
        n++;
    }
    return n;
}
}

// Takes the first RGB feature the device has, sets the function ids that go with it, then asks for
// the cluster count, each cluster and each effect in turn. A missing feature or a failed first
// request ends with has_zones false.
void LogitechHIDPP20Controller::DiscoverRgbEffects()
{
    building->clusters.clear();
    building->rgb_index = 0;
    // The order is the preference: a device with several of these features is driven through the
    // first one found. The id is stored before the lookup, so after three misses it still reads
    // 0x8070; rgb_index, not the id, tells whether a feature exists.
    for(uint16_t id : {uint16_t(0x8071), uint16_t(0x0600), uint16_t(0x8070)})
    {
        building->rgb_feature_id = id;
        building->rgb_index      = GetFeatureIndex(id, HIDPP20Policy::Reliable);
        if(building->rgb_index != 0)
        {
            break;
        }
    }
    if(building->rgb_index == 0)
    {
        building->has_zones = false;
        return;
    }
    const uint16_t fid    = building->rgb_feature_id;
    const bool     is8071 = fid == 0x8071;
    const bool     is8070 = fid == 0x8070;
    // Function ids carry the function number in the upper four bits, so 0x30 is function 3. The
    // same operation has a different number in 0x8070 than in the other two features.
    building->fn_set_effect        = is8070 ? 0x30 : 0x10;
    building->fn_sw_control        = is8070 ? 0x80 : 0x50;
    // The 0x00 for 0x8070 is a filler and would address function 0 if sent. has_power_functions
    // must be checked before either power id is used, as WritePowerConfig does.
    building->fn_power_config      = is8070 ? 0x00 : 0x70;
    building->fn_power_mode        = is8070 ? 0x00 : 0x80;
    building->has_power_functions  = !is8070;
    building->is_color_led_effects = is8070;

    const uint8_t idx        = building->rgb_index;
    const uint8_t version    = building->features[fid].version;
    uint8_t       answer[60] = {};
    // 0x8071 answers everything through function 0, and the first two bytes choose the subject: FF
    // FF the device, a cluster and FF that cluster, a cluster and an effect number that effect.
    // The other two features use functions 0, 1 and 2 instead.
    const uint8_t get_info[] = {0xFF, 0xFF, 0x00};
    if(SendAcked(idx, 0x00, is8071 ? get_info : nullptr, is8071 ? sizeof(get_info) : 0, answer, sizeof(answer),
                 HIDPP20Policy::Reliable)
       <= 0)
    {
        building->has_zones = false;
        return;
    }
    unsigned count;
    if(is8071)
    {
        count = answer[2];
        LOG_INFO("%s RGBEffects 0x8071 V%u GetInfo: zones=%u extCaps=0x%04X effectBlocks=%u supportedClusterIdx=%u",
                 log_prefix.c_str(), version, answer[2], BigEndian(answer + 3), BigEndian(answer + 5), answer[7]);
    }
    else
    {
        count = answer[0];
        LOG_INFO("%s RGB feature page=0x%04X V%u cluster_count=%u", log_prefix.c_str(), fid, version, count);
    }
    for(unsigned i = 0; i < count; i++)
    {
        const uint8_t ci           = static_cast<uint8_t>(i);
        const uint8_t cluster_p[2] = {ci, static_cast<uint8_t>(is8071 ? 0xFF : 0x00)};
        // The buffer is reused, so without clearing it a short reply would be decoded with bytes
        // of the previous cluster.
        memset(answer, 0, sizeof(answer));
        if(SendAcked(idx, is8071 ? 0x00 : 0x10, cluster_p, sizeof(cluster_p), answer, sizeof(answer),
                     HIDPP20Policy::Reliable)
           <= 0)
        {
            // A cluster that does not answer is left out, so the position in the vector can differ
            // from the device's number. If cluster 0 fails, cluster 1 sits at position 0; requests
            // must use cluster.index.
            continue;
        }
        HIDPP20Cluster cluster;
        cluster.index        = ci;
        // In 0x8071 replies the location and the effect count sit one byte later than in the other
        // features. The effect replies below share one layout.
        cluster.location     = BigEndian(answer + (is8071 ? 2 : 1));
        cluster.effect_count = answer[is8071 ? 4 : 3];
        LOG_INFO("%s Cluster %d: location=0x%04X effects=%d", log_prefix.c_str(), i, cluster.location,
                 cluster.effect_count);
        for(unsigned j = 0; j < cluster.effect_count; j++)
        {
            const uint8_t effect_p[4] = {ci, static_cast<uint8_t>(j), 0x00, 0x00};
            uint8_t       e[60]       = {};
            if(SendAcked(idx, is8071 ? 0x00 : 0x20, effect_p, sizeof(effect_p), e, sizeof(e),
                         HIDPP20Policy::Reliable)
               <= 0)
            {
                // effect_count keeps the number the device reported, so it can be larger than
                // effects.size() once an effect is skipped here.
                continue;
            }
            HIDPP20Effect effect;
            effect.index             = static_cast<uint8_t>(j);
            effect.effect_id         = BigEndian(e + 2);
            effect.caps              = BigEndian(e + 4);
            effect.default_period_ms = BigEndian(e + 6);
            LOG_INFO("%s   Effect %d: id=0x%04X caps=0x%04X default_period=%dms [raw %02X %02X %02X %02X %02X %02X "
                     "%02X %02X]",
                     log_prefix.c_str(), j, effect.effect_id, effect.caps, effect.default_period_ms, e[0], e[1], e[2],
                     e[3], e[4], e[5], e[6], e[7]);
            cluster.effects.push_back(effect);
        }
        building->clusters.push_back(cluster);
    }
    // These readbacks cost two extra requests per cluster and feed nothing but the log, hence the
    // check of the log level before sending.
    if(is8070 && LogManager::Get()->GetLogLevel() >= LL_TRACE)
    {
        for(const HIDPP20Cluster& cluster : building->clusters)
        {
            for(uint8_t fn : {uint8_t(0xE0), uint8_t(0xC0)})
            {
                uint8_t   d[60] = {};
                const int r     = SendAcked(idx, fn, &cluster.index, 1, d, sizeof(d), HIDPP20Policy::Reliable);
                LOG_TRACE("%s zone %u fn 0x%02X readback (result=%d): %02X %02X %02X %02X %02X %02X %02X %02X %02X "
                          "%02X %02X %02X %02X %02X %02X %02X",
                          log_prefix.c_str(), cluster.index, fn, r, d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7],
                          d[8], d[9], d[10], d[11], d[12], d[13], d[14], d[15]);
            }
        }
    }
    building->has_zones = !building->clusters.empty();
    DiscoverEffectCards();
}

// Asks a 0x8071 device for one effect card and keeps two bytes of the reply as the template. The
// fields are reset first, so every early return leaves the device marked as having no cards.
void LogitechHIDPP20Controller::DiscoverEffectCards()
{
    building->has_effect_cards        = false;
    building->effect_card_template[0] = 0;
    building->effect_card_template[1] = 0;
    if(building->rgb_feature_id != 0x8071 || building->rgb_index == 0 || !online)
    {
        return;
    }
    const uint8_t params[5]  = {0xFF, 0x00, 0x01, 0x00, 0x01};
    uint8_t       d[60]      = {};
    const int     r          = SendAcked(building->rgb_index, 0x00, params, sizeof(params), d, sizeof(d),
                                         HIDPP20Policy::Probe);
    if(r <= 0)
    {
        LOG_DEBUG("%s DiscoverEffectCards: no effect cards on this device (result=%d)", log_prefix.c_str(), r);
        return;
    }
    building->has_effect_cards        = true;
    building->effect_card_template[0] = d[10];
    building->effect_card_template[1] = d[11];
    LOG_INFO("%s Effect cards present: template bytes = 0x%02X 0x%02X (card firmware_id=0x%02X%02X, full "
             "data[0..15] = %02X %02X %02X %02X %02X %02X %02X %02X %02X %02X %02X %02X %02X %02X %02X %02X)",
             log_prefix.c_str(), d[10], d[11], d[7], d[8], d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7], d[8], d[9],
             d[10], d[11], d[12], d[13], d[14], d[15]);
}

// Reads the zone ids of feature 0x0620, turning its mode on for the query if needed and putting
// the old mode back afterwards. Once the feature is found the device always ends up as a headset
// with at least one zone, even if every later request fails.
void LogitechHIDPP20Controller::DiscoverHeadsetZones()
{
    building->headset_index = GetFeatureIndex(0x0620, HIDPP20Policy::Reliable);
    if(building->headset_index == 0)
    {
        return;
    }
    const uint8_t idx = building->headset_index;
    LOG_INFO("%s 0x0620 V%u Headset RGB Hostmode present at feature index %u", log_prefix.c_str(),
             building->features[0x0620].version, idx);
    uint8_t d[60] = {};
    // -1 stands for a state that could not be read; it cannot clash with a real one, which is a
    // single byte.
    int     state = -1;
    if(SendAcked(idx, 0x70, nullptr, 0, d, sizeof(d), HIDPP20Policy::Reliable) > 0)
    {
        state = d[0];
    }
    bool switched = false;
    // An unreadable state also leads here, so the mode is requested unless the device is known to
    // be in it.
    if(state != 1)
    {
        const uint8_t on = 0x01;
        switched         = SendAcked(idx, 0x80, &on, 1, d, sizeof(d), HIDPP20Policy::Reliable) > 0;
    }
    building->headset_zones.clear();
    // The switch request above used the same buffer for its answer.
    memset(d, 0, sizeof(d));
    const int r = SendAcked(idx, 0x10, nullptr, 0, d, sizeof(d), HIDPP20Policy::Reliable);
    if(r <= 0)
    {
        LOG_DEBUG("%s 0x0620 fn1 GetRGBZoneInfo failed (result=%d)", log_prefix.c_str(), r);
    }
    else
    {
        LOG_INFO("%s 0x0620 fn1 GetRGBZoneInfo raw: %02X %02X %02X %02X %02X %02X %02X %02X %02X %02X %02X %02X "
                 "%02X %02X %02X %02X",
                 log_prefix.c_str(), d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7], d[8], d[9], d[10], d[11], d[12],
                 d[13], d[14], d[15]);
        const unsigned count = d[0];
        // The first byte is the count and the ids follow it: 02 00 01 gives zones 0x00 and 0x01. A
        // count of 0 or above 15 is not believed and leaves the list empty for the fallback below.
        if(count >= 1 && count <= 15)
        {
            building->headset_zones.assign(d + 1, d + 1 + count);
        }
    }
    // Only a change made here is undone, and only when the earlier value is known; with state -1
    // there is nothing to write back.
    if(switched && state != -1)
    {
        const uint8_t restore = static_cast<uint8_t>(state);
        SendAcked(idx, 0x80, &restore, 1, d, sizeof(d), HIDPP20Policy::Reliable);
    }
    if(building->headset_zones.empty())
    {
        LOG_INFO("%s 0x0620 zone decode produced 0 zones, falling back to {0x00, 0x01} (two-earcup layout)",
                 log_prefix.c_str());
        building->headset_zones = {0x00, 0x01};
    }
    // Replaces whatever clusters were found before with a single default one. rgb_index is not
    // changed along with rgb_feature_id; the index belonging to 0x0620 is headset_index.
    building->clusters.assign(1, HIDPP20Cluster());
    building->is_headset     = true;
    building->has_zones      = true;
    building->rgb_feature_id = 0x0620;
    building->hidpp_type     = 8;
    LOG_INFO("%s 0x0620 ready: %zu zone(s), transient (FrameEnd 0x01) mode", log_prefix.c_str(),
             building->headset_zones.size());
}

// Turns up to three bitmap pages into a list of zone numbers, ascending and without duplicates
// because pages and bits are walked in order.
void LogitechHIDPP20Controller::DiscoverPerKeyZones()
{
    building->perkey_zones.clear();
    building->perkey_v2_index = GetFeatureIndex(0x8081, HIDPP20Policy::Reliable);
    if(building->perkey_v2_index == 0)
    {
        building->has_perkey = false;
        return;
    }
    size_t per_page[PERKEY_PAGES] = {};
    for(unsigned p = 0; p < PERKEY_PAGES; p++)
    {
        const uint8_t params[3] = {0x00, static_cast<uint8_t>(p), 0x00};
        uint8_t       d[60]     = {};
        if(SendAcked(building->perkey_v2_index, 0x00, params, sizeof(params), d, sizeof(d), HIDPP20Policy::Reliable) <= 0)
        {
            // A page that fails costs only its own zones; the other pages still count.
            continue;
        }
        // Bit 0 of page 0 is passed over, so zone 0 never enters the list.
        for(unsigned b = (p == 0 ? 1 : 0); b < ZONES_PER_PAGE; b++)
        {
            // The bitmap starts at the third byte, lowest bit first. For b = 10 this tests d[3]
            // with mask 0x04, which on page 1 means zone 112 + 10 = 122.
            if(!(d[2 + b / 8] & (1u << (b % 8))))
            {
                continue;
            }
            const unsigned zone = p * ZONES_PER_PAGE + b;
            // Page 2 starts at zone 224, so only its first 32 bits, zones 224 to 255, fit the
            // single byte a zone has on the wire.
            if(zone > MAX_WIRE_ZONE)
            {
                LOG_WARNING("%s Per-key GetInfo page %u reported unreachable zone %u (wire protocol caps zones at "
                            "255); ignoring",
                            log_prefix.c_str(), p, zone);
                continue;
            }
            building->perkey_zones.push_back(static_cast<uint16_t>(zone));
            per_page[p]++;
        }
    }
    building->has_perkey = !building->perkey_zones.empty();
    // Zone numbers here run three below the key ids of 0x8080, where the same test uses 83 to 99.
    // The two ranges must not be swapped.
    building->has_numpad = std::any_of(building->perkey_zones.begin(), building->perkey_zones.end(),
                                  [](uint16_t z) { return z >= 80 && z <= 96; });
    LOG_VERBOSE("%s Per-key zones discovered: %zu total (page0=%zu, page1=%zu, page2=%zu, numpad=%s)",
                log_prefix.c_str(), building->perkey_zones.size(), per_page[0], per_page[1], per_page[2],
                building->has_numpad ? "yes" : "no");
}

// Function 0 gives the advertised key types, function 1 the key count of a type and function 2 its
// keys. A type is kept only when function 2 returns at least one key, so has_perkey_8080 means
// keys were seen, not just advertised.
void LogitechHIDPP20Controller::EnumeratePerKey8080()
{
    building->perkey_v1_index       = 0;
    building->has_perkey_8080       = false;
    building->perkey_type_flags     = 0;
    building->perkey_key_type_count = 0;
    building->perkey_max_key_count  = 0;
    building->perkey_key_types.clear();
    const uint8_t idx = GetFeatureIndex(0x8080, HIDPP20Policy::Reliable);
    if(idx == 0)
    {
        LOG_DEBUG("%s 0x8080 Per Key Lighting not advertised by this device", log_prefix.c_str());
        return;
    }
    // Stays set even if the next request fails; has_perkey_8080 is the field that tells whether
    // the feature is usable.
    building->perkey_v1_index = idx;
    uint8_t   d[60]      = {};
    const int r          = SendAcked(idx, 0x00, nullptr, 0, d, 20, HIDPP20Policy::Reliable);
    if(r <= 0)
    {
        LOG_DEBUG("%s 0x8080 idx=0x%02X fn0 GetInfo failed (r=%d), feature advertised but unreadable",
                  log_prefix.c_str(), idx, r);
        return;
    }
    const uint16_t flags       = BigEndian(d);
    building->perkey_type_flags     = flags;
    building->perkey_key_type_count = BigEndian(d + 3);
    building->perkey_max_key_count  = BigEndian(d + 5);
    if(building->quirks & QUIRK_DROP_KEY_TYPE_2)
    {
        building->perkey_type_flags &= static_cast<uint16_t>(~0x0002);
    }
    LOG_DEBUG("%s ===== 0x8080 Per Key Lighting structure dump =====", log_prefix.c_str());
    LOG_DEBUG("%s   idx=0x%02X  typeFlags=0x%04X  keyTypeCount=%u  maxKeyCount=%u", log_prefix.c_str(), idx,
              building->perkey_type_flags, building->perkey_key_type_count, building->perkey_max_key_count);
    if(flags & ~PROBED_KEY_TYPE_MASK)
    {
        LOG_DEBUG("%s   typeFlags sets unknown bit(s) 0x%04X; not probed", log_prefix.c_str(),
                  flags & ~PROBED_KEY_TYPE_MASK);
    }
    for(uint16_t t : PROBED_KEY_TYPES)
    {
        if(!(flags & t))
        {
            continue;
        }
        const uint8_t params[2]  = {static_cast<uint8_t>(t >> 8), static_cast<uint8_t>(t & 0xFF)};
        uint8_t       count_a[60] = {};
        const int     rc          = SendAcked(idx, 0x10, params, sizeof(params), count_a, 16, HIDPP20Policy::Probe);
        uint16_t      count       = 0;
        const bool    fn1_ok      = rc >= 2;
        if(fn1_ok)
        {
            count = BigEndian(count_a);
            // Zero from a successful reply means no keys. It must not reach ReadKeyPage, where a
            // count of 0 means unknown and starts a long scan.
            if(count == 0)
            {
                LOG_DEBUG("%s   keyType 0x%04X: fn1 keyCount=0, skipped", log_prefix.c_str(), t);
                continue;
            }
        }
        else
        {
            // count is still 0 here, which makes ReadKeyPage search without a known end.
            LOG_DEBUG("%s   keyType 0x%04X: fn1 failed (r=%d), probing fn2 directly", log_prefix.c_str(), t, rc);
        }
        HIDPP20KeyType type;
        type.key_type = t;
        if(fn1_ok)
        {
            memcpy(type.info, count_a + 2, 3);
        }
        ReadKeyPage(idx, t, count, type.key_ids, true);
        if(type.key_ids.empty())
        {
            LOG_DEBUG("%s   keyType 0x%04X: advertised but no live keyIds%s", log_prefix.c_str(), t,
                      fn1_ok ? " (fn2 disagrees with fn1 keyCount)" : "");
            continue;
        }
        LOG_DEBUG("%s   CONFIRMED keyType 0x%04X with %zu keyId(s)%s", log_prefix.c_str(), t, type.key_ids.size(),
                  fn1_ok ? "" : " (fn1 unavailable; fn2-probed)");
        // The log line above needs the key count, so the move has to come after it.
        building->perkey_key_types.push_back(std::move(type));
    }
    building->has_perkey_8080 = !building->perkey_key_types.empty();
    // A numpad already found through DiscoverPerKeyZones is kept; this can turn the flag on but
    // not off.
    if(!building->has_numpad)
    {
        for(const HIDPP20KeyType& type : building->perkey_key_types)
        {
            building->has_numpad = building->has_numpad || std::any_of(type.key_ids.begin(), type.key_ids.end(),
                                                             [](uint8_t k) { return k >= 83 && k <= 99; });
        }
    }
    const int advertised = BitCount(building->perkey_type_flags);
    if(static_cast<int>(building->perkey_key_types.size()) != advertised)
    {
        LOG_DEBUG("%s 0x8080 confirmed %zu keyType(s); typeFlags=0x%04X advertises %u; see the per-keyType lines "
                  "above for which advertised keyType(s) yielded no keys.",
                  log_prefix.c_str(), building->perkey_key_types.size(), building->perkey_type_flags, advertised);
    }
    LOG_DEBUG("%s 0x8080 enumeration: %zu keyType(s) confirmed, has_perkey_8080=%s%s", log_prefix.c_str(),
              building->perkey_key_types.size(), building->has_perkey_8080 ? "yes" : "no",
              very_long_handle ? "" : " (NOTE: no 0x12 very-long handle, read-only, cannot paint)");
}

// A layout code of 0 can mean that the feature is absent, that the request failed or that the
// device itself answered 0.
void LogitechHIDPP20Controller::ReadKeyboardLayout()
{
    building->layout_code  = 0;
    const uint8_t idx = GetFeatureIndex(0x4540, HIDPP20Policy::Reliable);
    if(idx == 0)
    {
        return;
    }
    uint8_t d[60] = {};
    if(SendAcked(idx, 0x00, nullptr, 0, d, 16, HIDPP20Policy::Reliable) > 0)
    {
        building->layout_code = d[0];
        LOG_DEBUG("%s Keyboard layout code: %d", log_prefix.c_str(), building->layout_code);
    }
}

// Appends the live key ids of one type to key_ids without clearing it, and returns the total size
// of the vector. Reading stops at the first failed, short or empty page, and keys gathered until
// then are kept.
size_t LogitechHIDPP20Controller::ReadKeyPage(uint8_t feature_index, uint16_t key_type, uint16_t known_count,
                                              std::vector<uint8_t>& key_ids, bool verbose)
{
    // A known count is rounded up to whole pages: 30 keys give (30 + 13) / 14 = 3. An unknown
    // count gets an upper bound of at least 16 pages; a maximum of 200 keys gives 200 / 14 + 4 =
    // 18.
    const size_t pages = known_count > 0 ? (known_count + KEYS_PER_PAGE - 1) / KEYS_PER_PAGE
                                         : std::max<size_t>(16, building->perkey_max_key_count / KEYS_PER_PAGE + 4);
    for(size_t p = 0; p < pages; p++)
    {
        // The request names the first key, not the page. Page 19 starts at key 266 = 0x010A, sent
        // as 0x01 0x0A.
        const size_t  first     = KEYS_PER_PAGE * p;
        const uint8_t params[5] = {static_cast<uint8_t>(key_type >> 8), static_cast<uint8_t>(key_type & 0xFF),
                                   static_cast<uint8_t>((first >> 8) & 0xFF), static_cast<uint8_t>(first & 0xFF),
                                   0x00};
        uint8_t       d[60]     = {};
        const int     r = SendAcked(feature_index, 0x20, params, sizeof(params), d, sizeof(d), HIDPP20Policy::Probe);
        if(r <= 8)
        {
            break;
        }
        // 8 bytes of the reply length are not entries, so r = 20 gives 3 entries and r = 64 gives
        // 14. A longer result is held at 14, which keeps the last entry inside the 60-byte buffer.
        const size_t n = r <= 64 ? static_cast<size_t>(r - 8) / 4 : KEYS_PER_PAGE;
        if(n == 0)
        {
            break;
        }
        size_t added = 0;
        for(size_t k = 0; k < n; k++)
        {
            const uint8_t* e = d + 4 + 4 * k;
            // A zero id marks an unused slot; live keys may still follow it on the same page.
            if(e[0] == 0)
            {
                continue;
            }
            key_ids.push_back(e[0]);
            added++;
            if(verbose)
            {
                LOG_DEBUG("%s     keyType 0x%04X keyId 0x%02X = RGB(%02X,%02X,%02X)", log_prefix.c_str(), key_type,
                          e[0], e[1], e[2], e[3]);
            }
        }
        // A page of unused slots is taken as the end of the list, which is what normally ends a
        // scan with an unknown count.
        if(added == 0)
        {
            break;
        }
    }
    return key_ids.size();
}
