/*
 * Turns what a device reports about its lighting into zones, named LEDs and the address behind
 * each LED. SetupZones resets the address tables, picks one branch by the device's abilities,
 * builds the reverse index and finishes with SetupColors. An LED is linked to its address by
 * position: the branches append to leds and to led_zone_ids in step, while the 0x8080 branch fills
 * led_keys instead. PushZone appends only the zone, so its caller must then add exactly as many
 * LEDs as it announced; AddZone does both.
 */
#include "RGBController_LogitechHIDPP20.h"

#include "LogitechHIDPP20Tables.h"

#include "LogManager.h"

#include <algorithm>
#include <set>

namespace
{
// Marks a matrix cell that has no LED behind it.
constexpr uint32_t NO_LED             = 0xFFFFFFFF;
// Applied to ids the keyboard layout has not claimed: from here up they are logged and get no LED.
constexpr uint16_t FIRST_RESERVED_ID  = 254;
constexpr uint8_t  HIDPP_TYPE_KEYBOARD = 0;
constexpr uint8_t  HIDPP_TYPE_SPEAKER  = 14;
constexpr size_t   ZONE_IDS            = 256;

std::string LedName(unsigned id)
{
    return "LED " + std::to_string(id);
}

// The first name (ascending) whose id in `table` is `id`.
const std::string* NameOfId(const std::map<std::string, uint8_t>& table, unsigned id)
{
    for(const auto& [key_name, key_id] : table)
    {
        if(key_id == id)
        {
            // Points into the table's own key, so the result must not outlive that map entry.
            return &key_name;
        }
    }
    return nullptr;
}

// A missing key gives nullopt rather than 0, which lets each caller choose its fallback: the
// per-key path turns it into id 0, the 0x8080 path leaves the key without an address.
template <typename T> std::optional<uint8_t> Lookup(const std::map<std::string, T>& table, const std::string& key)
{
    const auto it = table.find(key);
    if(it == table.end())
    {
        return std::nullopt;
    }
    return it->second;
}

// The lock covers both the load and the read of the shared settings. The mutex is not recursive,
// so a caller must not already hold it.
bool ShowUnmappedLeds()
{
    std::lock_guard<std::mutex> lock(LogitechHIDPP20Controller::IdleSettingsMutex());
    HIDPP20IdleSettings&        settings = LogitechHIDPP20Controller::GetIdleSettings();
    LogitechHIDPP20Controller::LoadIdleSettings(settings);
    return settings.show_unmapped_leds;
}

// Prefers the layout's alternative name and falls back to the plain key name when that is empty.
std::string KeyName(const KeyboardLayoutManager& layout, uint32_t i)
{
    const std::string alt = layout.GetKeyAltNameAt(i);
    return alt.empty() ? layout.GetKeyNameAt(i) : alt;
}
}

// Minimum and maximum equal the count, so the zone has a fixed size.
void RGBController_LogitechHIDPP20::PushZone(const std::string& zone_name, uint32_t zone_type, uint32_t count,
                                             matrix_map map)
{
    zone z;
    z.name       = zone_name;
    z.type       = zone_type;
    z.leds_count = count;
    z.leds_min   = count;
    z.leds_max   = count;
    z.matrix_map = std::move(map);
    zones.push_back(std::move(z));
}

// The height, width and map matter only for a matrix zone; the other types pass zeros and a null
// map. It does not touch led_keys, which is why the 0x8080 path calls PushZone and appends its
// LEDs itself.
void RGBController_LogitechHIDPP20::AddZone(const std::string& zone_name, uint32_t zone_type, uint32_t height,
                                            uint32_t width, const uint32_t* map, const LedList& zone_leds)
{
    matrix_map m;
    if(zone_type == ZONE_TYPE_MATRIX)
    {
        m.Set(height, width, map);
    }
    PushZone(zone_name, zone_type, static_cast<uint32_t>(zone_leds.size()), std::move(m));
    for(const auto& [led_name, id] : zone_leds)
    {
        leds.push_back({led_name, id});
        led_zone_ids.push_back(id);
    }
}

void RGBController_LogitechHIDPP20::SetupZones(const HIDPP20DeviceInfo& info)
{
    // zones and leds are not reset here, so the positions stored in zone_to_led match leds only if
    // that list starts out empty.
    led_zone_ids.clear();
    led_keys.clear();
    last_sent.clear();
    Lighting l;
    l.has_perkey_8080 = info.has_perkey_8080;
    l.hidpp_type      = info.hidpp_type;
    l.perkey_v1_index = info.perkey_v1_index;
    l.model_pids[0]   = info.model_pids[0];
    l.model_pids[1]   = info.model_pids[1];
    // Tested first, so a device that qualifies here takes the 0x8080 path even if it also reports
    // per-key, headset or cluster zones.
    if(UsesPerKey8080(l))
    {
        SetupZones8080(info);
    }
    else if(info.has_perkey && info.hidpp_type != HIDPP_TYPE_KEYBOARD)
    {
        if(const HIDPP20NamedLayout* row = FindNamedMouseLayout(info.name))
        {
            // Names and reported ids are paired by position, and the shorter list sets the limit.
            // With 8 names and 6 reported ids, 6 LEDs are made and map cells holding 6 or 7 become
            // NO_LED.
            const size_t n = std::min(row->led_names.size(), info.perkey_zones.size());
            LedList      list;
            for(size_t i = 0; i < n; i++)
            {
                list.push_back({row->led_names[i], info.perkey_zones[i]});
            }
            // Cells of LEDs the device did not report stay empty.
            std::vector<uint32_t> map = row->map;
            for(uint32_t& cell : map)
            {
                cell = cell < n ? cell : NO_LED;
            }
            // Set receives a bare pointer plus dimensions, so the vector must hold height x width
            // cells. A 3 x 4 layout listing 10 cells gains 2 empty ones.
            map.resize(static_cast<size_t>(row->height) * row->width, NO_LED);
            AddZone("Mouse LEDs", ZONE_TYPE_MATRIX, row->height, row->width, map.data(), list);
        }
        else
        {
            LedList list;
            for(uint16_t z : info.perkey_zones)
            {
                list.push_back({LedName(z), z});
            }
            AddZone("LEDs", ZONE_TYPE_LINEAR, 0, 0, nullptr, list);
        }
    }
    else if(info.has_perkey)
    {
        SetupPerKeyKeyboard(info);
    }
    else if(info.is_headset)
    {
        const HIDPP20HeadsetLayout* row   = FindHeadsetLayout(info.model_pids[0], info.model_pids[1]);
        size_t                      total = 0;
        // Without a matching row this walks an empty vector, leaving the total at 0.
        for(const HIDPP20HeadsetZone& hz : row ? row->zones : std::vector<HIDPP20HeadsetZone>())
        {
            total += hz.zone_ids.size();
        }
        // The layout is used only if it accounts for as many zones as the headset reported; the
        // ids themselves are not compared. Two zones of 4 ids against 7 reported give 8 != 7, so
        // the plain linear zone is built instead.
        if(row && total == info.headset_zones.size())
        {
            for(const HIDPP20HeadsetZone& hz : row->zones)
            {
                LedList list;
                for(uint16_t z : hz.zone_ids)
                {
                    list.push_back({LedName(z), z});
                }
                AddZone(hz.name, ZONE_TYPE_MATRIX, hz.height, hz.width, hz.map.data(), list);
            }
        }
        else
        {
            LedList list;
            for(uint8_t z : info.headset_zones)
            {
                list.push_back({LedName(z), z});
            }
            AddZone("Headset", ZONE_TYPE_LINEAR, 0, 0, nullptr, list);
        }
    }
    else if(info.has_zones)
    {
        for(const HIDPP20Cluster& c : info.clusters)
        {
            // The same location code is named through a different table for speakers. The LED's
            // value is the cluster's index, not its location.
            const std::string n = info.hidpp_type == HIDPP_TYPE_SPEAKER ? SpeakerLocationName(c.location)
                                                                        : ClusterLocationName(c.location);
            AddZone(n, ZONE_TYPE_SINGLE, 0, 0, nullptr, {{n, c.index}});
        }
    }

    // Reverse index from zone id to LED position, with -1 for ids that have no LED. For
    // led_zone_ids {5, 0, 9}, entry 5 becomes 0 and entry 9 becomes 2, while id 0 is skipped. If
    // an id occurs twice, the later LED wins. After the 0x8080 path every entry stays -1, since
    // that path leaves led_zone_ids empty.
    zone_to_led.assign(ZONE_IDS, -1);
    for(size_t r = 0; r < led_zone_ids.size(); r++)
    {
        const uint16_t id = led_zone_ids[r];
        if(id >= 1 && id <= 255)
        {
            zone_to_led[id] = static_cast<int32_t>(r);
        }
    }
    SetupColors();
}

// Lets the layout claim ids first, then sorts the reported ids left over into an Extras zone, an
// Unmapped zone or just the debug log.
void RGBController_LogitechHIDPP20::SetupPerKeyKeyboard(const HIDPP20DeviceInfo& info)
{
    const HIDPP20KeyboardShape shape = GetKeyboardSizeAndLayout(info.has_numpad, info.layout_code);
    KeyboardLayoutManager      layout(shape.layout, shape.size);
    const std::vector<keyboard_led> edits = FindPerKeyModelEdits(info.model_pids[1], info.model_pids[0]);
    if(!edits.empty())
    {
        // Must come before the count, map and key values are read, or those would describe the
        // unedited layout.
        layout.ChangeKeys(edits);
    }
    const uint32_t count = layout.GetKeyCount();
    PushZone("Keyboard", ZONE_TYPE_MATRIX, count, layout.GetKeyMap(KEYBOARD_MAP_FILL_INDEX));
    std::set<uint16_t> claimed;
    for(uint32_t i = 0; i < count; i++)
    {
        // An id set in the layout wins over the lookup by key name. If both give 0 the LED is
        // still added, with id 0, because the zone has already announced one LED per layout key.
        uint32_t value = layout.GetKeyValueAt(i);
        if(value == 0)
        {
            value = Lookup(KeyNameToPerKeyId, layout.GetKeyNameAt(i)).value_or(0);
        }
        const uint16_t id = static_cast<uint16_t>(value);
        leds.push_back({KeyName(layout, i), id});
        led_zone_ids.push_back(id);
        if(id != 0)
        {
            claimed.insert(id);
        }
    }

    const HIDPP20PhantomModel* phantoms = FindPerKeyPhantomModel(info.model_pids[1], info.model_pids[0]);
    const bool                 show     = ShowUnmappedLeds();
    LedList                    extras;
    LedList                    unmapped;
    for(uint16_t z : info.perkey_zones)
    {
        if(claimed.count(z))
        {
            continue;
        }
        if(z >= FIRST_RESERVED_ID)
        {
            LOG_DEBUG("%s zone %u is a reserved protocol id", log_prefix.c_str(), z);
            continue;
        }
        const auto extra = z <= 255 ? ExtraKeyNames.find(static_cast<uint8_t>(z)) : ExtraKeyNames.end();
        // Checked before the extra names, so a listed phantom never lands in Extras. With
        // all_phantoms set, this catches every id that gets this far.
        if(phantoms && (phantoms->all_phantoms || phantoms->phantom_ids.count(static_cast<uint8_t>(z))))
        {
            if(show)
            {
                unmapped.push_back({LedName(z), z});
            }
            else
            {
                LOG_DEBUG("%s zone %u is a known phantom on this board", log_prefix.c_str(), z);
            }
        }
        else if(extra != ExtraKeyNames.end())
        {
            extras.push_back({extra->second, z});
        }
        else if(const std::string* key = NameOfId(KeyNameToPerKeyId, z))
        {
            // The id has a key name but this layout has no such key, so it is shown only on
            // request.
            if(show)
            {
                unmapped.push_back({*key, z});
            }
            else
            {
                LOG_DEBUG("%s zone %u (%s) is a defined position this board does not stuff", log_prefix.c_str(), z,
                          key->c_str());
            }
        }
        else
        {
            // No table knows this id, so it is listed whatever the setting says.
            unmapped.push_back({LedName(z), z});
        }
    }
    if(!extras.empty())
    {
        AddZone("Extras", ZONE_TYPE_LINEAR, 0, 0, nullptr, extras);
    }
    if(!unmapped.empty())
    {
        std::string ids;
        for(const auto& entry : unmapped)
        {
            ids += (ids.empty() ? "" : " ") + std::to_string(entry.second);
        }
        LOG_INFO("%s %zu unmapped per-key zone(s): %s, if coloring one of these lights a key, please report which key "
                 "it is (with PID %04X)",
                 log_prefix.c_str(), unmapped.size(), ids.c_str(), info.model_pids[1]);
        AddZone("Unmapped", ZONE_TYPE_LINEAR, 0, 0, nullptr, unmapped);
    }
}

// Builds LEDs addressed by key type and key id, packed as type x 256 + id in the LED value and
// kept unpacked in led_keys at the same position.
void RGBController_LogitechHIDPP20::SetupZones8080(const HIDPP20DeviceInfo& info)
{
    std::set<uint8_t> usages;
    for(const auto& entry : KeyNameToHidUsage)
    {
        usages.insert(entry.second);
    }
    // The key type with the most ids that are known HID usages is taken as the keyboard. The
    // strict comparison keeps the first on a tie and never picks a type with no match. Other
    // device types leave this null.
    const HIDPP20KeyType* best = nullptr;
    if(info.hidpp_type == HIDPP_TYPE_KEYBOARD)
    {
        size_t best_count = 0;
        for(const HIDPP20KeyType& kt : info.perkey_key_types)
        {
            const size_t n = std::count_if(kt.key_ids.begin(), kt.key_ids.end(),
                                           [&](uint8_t k) { return usages.count(k) != 0; });
            if(n > best_count)
            {
                best_count = n;
                best       = &kt;
            }
        }
    }
    const HIDPP20VeryLongModel* row = FindVeryLongFrameModel(info.model_pids[1], info.model_pids[0]);

    std::set<uint32_t>                       mapped;
    size_t                                   mapped_count = 0;
    uint32_t                                 key_count    = 0;
    std::vector<HIDPP20KeyRef>               extras;
    const uint16_t                           t = best ? best->key_type : 1;
    if(best || row)
    {
        const HIDPP20KeyboardShape shape = GetKeyboardSizeAndLayout(info.has_numpad, info.layout_code);
        // Without an identified key type, the model row's own flag sets the size; row cannot be
        // null there because of the enclosing condition.
        const int size = best ? shape.size : (row->full_size ? KEYBOARD_SIZE_FULL : KEYBOARD_SIZE_TKL);
        KeyboardLayoutManager layout(shape.layout, size, RegionalOverlays8080);
        if(row)
        {
            layout.ChangeKeys(row->edits);
        }
        key_count = layout.GetKeyCount();
        PushZone("Keyboard", ZONE_TYPE_MATRIX, key_count,
                 layout.GetKeyMap(KEYBOARD_MAP_FILL_INDEX, layout.GetRowCount(), layout.GetColumnCount()));
        for(uint32_t i = 0; i < key_count; i++)
        {
            const uint32_t v = layout.GetKeyValueAt(i);
            HIDPP20KeyRef  address;
            if(v != 0)
            {
                // Unpacks an address fixed by the layout: 0x0231 becomes key type 0x02, key id
                // 0x31. It is taken without checking the ids the device listed.
                address = {static_cast<uint16_t>(v >> 8), static_cast<uint8_t>(v & 0xFF)};
                mapped.insert(v);
                mapped_count++;
            }
            else if(const std::optional<uint8_t> u = Lookup(KeyNameToHidUsage, layout.GetKeyNameAt(i)))
            {
                // With no identified key type there is no list to check against, so the usage is
                // accepted. A key that is not present keeps its default address but still gets an
                // LED, keeping the zone's count right.
                const bool present =
                    !best || std::find(best->key_ids.begin(), best->key_ids.end(), *u) != best->key_ids.end();
                if(present)
                {
                    address = {t, *u};
                    mapped.insert((static_cast<uint32_t>(t) << 8) | *u);
                    mapped_count++;
                }
            }
            leds.push_back({KeyName(layout, i), (static_cast<uint32_t>(address.key_type) << 8) | address.key_id});
            led_keys.push_back(address);
        }
    }
    if(row && !best)
    {
        // Nothing confirms these ids on a known model without an identified key type, so those the
        // layout did not map are offered as extras under key type 1.
        for(uint8_t id : {0x31, 0x32, 0x64})
        {
            if(!mapped.count((1u << 8) | id))
            {
                extras.push_back({1, id});
            }
        }
    }
    // The setting is read only when the model row marks phantoms.
    const bool phantoms = row && row->phantoms && !ShowUnmappedLeds();
    for(const HIDPP20KeyType& kt : info.perkey_key_types)
    {
        for(uint8_t k : kt.key_ids)
        {
            // Same packing as the layout values: type 1 with id 0x04 is looked up as 0x0104.
            // Reported keys of other types are not mapped by name, so they usually end up as
            // extras.
            if(mapped.count((static_cast<uint32_t>(kt.key_type) << 8) | k))
            {
                continue;
            }
            if(phantoms)
            {
                LOG_DEBUG("%s 0x8080 keyType 0x%04X keyId 0x%02X is a known phantom on this board", log_prefix.c_str(),
                          kt.key_type, k);
            }
            else
            {
                extras.push_back({kt.key_type, k});
            }
        }
    }
    if(!extras.empty())
    {
        PushZone("Extras", ZONE_TYPE_LINEAR, static_cast<uint32_t>(extras.size()), matrix_map());
        for(const HIDPP20KeyRef& e : extras)
        {
            std::string led_name;
            // The lookup uses the id alone, so equal ids under two key types get the same name.
            // Type 2 with an id of 0x1F missing from the table would read "Zone 0x0002 Key 0x1F".
            if(const std::string* key = NameOfId(KeyNameToHidUsage, e.key_id))
            {
                led_name = *key;
            }
            else
            {
                char text[32];
                snprintf(text, sizeof(text), "Zone 0x%04X Key 0x%02X", e.key_type, e.key_id);
                led_name = text;
            }
            leds.push_back({led_name, (static_cast<uint32_t>(e.key_type) << 8) | e.key_id});
            led_keys.push_back(e);
        }
    }
    if(best || row)
    {
        LOG_DEBUG("%s 0x8080 zones: keyboard keyType 0x%04X%s%s, %zu/%zu matrix keys mapped, %zu extra LED(s)",
                  log_prefix.c_str(), t, best ? "" : " (no enumeration, known-model claim)",
                  row ? ", strip applied" : "", mapped_count, static_cast<size_t>(key_count), extras.size());
    }
    else
    {
        LOG_DEBUG("%s 0x8080 zones: no keyboard keyType identified, %zu extra LED(s) only", log_prefix.c_str(),
                  extras.size());
    }
}
