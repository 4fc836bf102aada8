#include "RGBControllerJSON.h"

#include "JsonText.h"
#include <cmath>
#include <mutex>
#include <shared_mutex>

#include "RGBController.h"
#include "RGBControllerDescription.h"
#include "RGBControllerFields.h"

using nlohmann::json;

namespace
{
// A grid larger than this is no lighting device; it would only cost memory.
constexpr uint64_t MATRIX_MAX_CELLS = RGBCONTROLLER_MAX_COLORS;
constexpr double   U32_RANGE        = 4294967296.0;
// Id of the JSON library's "excessive array size" error.
constexpr int      EXCESSIVE_SIZE_ERROR = 408;
// Ids of the JSON library's type errors for a wrong kind of value.
constexpr int      WRONG_TYPE_ERROR   = 302;
constexpr int      NOT_INDEXED_ERROR  = 305;

// Any number or boolean; floats are truncated toward zero and every value
// keeps its 32-bit two's-complement pattern.
uint32_t NumberU32(const json& j)
{
    switch(j.type())
    {
    case json::value_t::boolean:
        return j.get<bool>() ? 1 : 0;
    case json::value_t::number_unsigned:
        return static_cast<uint32_t>(j.get<uint64_t>());
    case json::value_t::number_integer:
        return static_cast<uint32_t>(static_cast<uint64_t>(j.get<int64_t>()));
    case json::value_t::number_float:
    {
        double d = std::trunc(j.get<double>());
        if(!std::isfinite(d))
        {
            return 0;
        }
        d = std::fmod(d, U32_RANGE);
        if(d < 0)
        {
            d += U32_RANGE;
        }
        return static_cast<uint32_t>(d);
    }
    default:
        // Raises the library's type error for a value that is no number.
        return j.get<uint32_t>();
    }
}

int32_t NumberI32(const json& j)
{
    return static_cast<int32_t>(NumberU32(j));
}

// Number of elements of a list member: null and an empty object are empty
// lists, any other non-array is a type error.
size_t ListSize(const json& list)
{
    if(list.is_array())
    {
        return list.size();
    }
    if(list.is_null() || (list.is_object() && list.empty()))
    {
        return 0;
    }
    throw json::type_error::create(NOT_INDEXED_ERROR, std::string("cannot use operator[] with a numeric argument with ") + list.type_name(), &list);
}

template <typename Record, typename Convert>
void ReadList(const json& list, std::vector<Record>& out, Convert convert)
{
    size_t count = ListSize(list);
    std::vector<Record> result;
    result.reserve(count);
    for(size_t i = 0; i < count; i++)
    {
        result.push_back(convert(list[i]));
    }
    out = std::move(result);
}

void SetString(const json& object, const char* key, std::string& field)
{
    if(const json* m = JsonMember(object, key))
    {
        field = m->get<std::string>();
    }
}

void SetU32(const json& object, const char* key, uint32_t& field)
{
    if(const json* m = JsonMember(object, key))
    {
        field = NumberU32(*m);
    }
}

void SetI32(const json& object, const char* key, int32_t& field)
{
    if(const json* m = JsonMember(object, key))
    {
        field = NumberI32(*m);
    }
}

template <typename Record, typename Convert>
void SetList(const json& object, const char* key, std::vector<Record>& field, Convert convert)
{
    if(const json* m = JsonMember(object, key))
    {
        ReadList(*m, field, convert);
    }
}

std::string StringElement(const json& j)
{
    return j.get<std::string>();
}

template <typename Record, typename Convert>
json ListToJson(const std::vector<Record>& list, Convert convert)
{
    json out = json::array();
    for(const Record& record : list)
    {
        out.push_back(convert(record));
    }
    return out;
}

json ParseConfigurationText(const std::string& text)
{
    return ParseJsonText(text);
}
}

/*---------------------------------------------------------*\
| Records                                                   |
\*---------------------------------------------------------*/
json MatrixMapToJson(const matrix_map& map)
{
    json out;
    // A map whose cells do not match its size is broken in memory; it is
    // written as the empty map rather than read past its end.
    uint64_t cells = uint64_t(map.height) * map.width;
    if(cells != map.map.size())
    {
        out["height"] = 0;
        out["width"]  = 0;
        return out;
    }
    out["height"] = map.height;
    out["width"]  = map.width;
    if(cells != 0)
    {
        out["map"] = map.map;
    }
    return out;
}

matrix_map MatrixMapFromJson(const json& value)
{
    matrix_map map;
    const json* height = JsonMember(value, "height");
    const json* width  = JsonMember(value, "width");
    const json* cells  = JsonMember(value, "map");
    if(height == nullptr || width == nullptr || cells == nullptr)
    {
        return map;
    }

    uint32_t h     = NumberU32(*height);
    uint32_t w     = NumberU32(*width);
    uint64_t count = uint64_t(h) * w;
    size_t   given = ListSize(*cells);
    if(count > MATRIX_MAX_CELLS)
    {
        throw json::out_of_range::create(EXCESSIVE_SIZE_ERROR, "matrix map of " + std::to_string(count) + " cells is too large", cells);
    }
    if(given < count)
    {
        throw json::type_error::create(WRONG_TYPE_ERROR, "type must be number, but is null", cells);
    }

    map.height = h;
    map.width  = w;
    map.map.resize(count);
    for(uint64_t i = 0; i < count; i++)
    {
        map.map[i] = NumberU32((*cells)[i]);
    }
    return map;
}

json LedToJson(const led& l)
{
    json out;
    out["name"] = l.name;
    return out;
}

led LedFromJson(const json& value)
{
    led l;
    SetString(value, "name", l.name);
    return l;
}

json ModeToJson(const mode& m)
{
    json out;
    out["name"]           = m.name;
    out["flags"]          = m.flags;
    out["speed_min"]      = m.speed_min;
    out["speed_max"]      = m.speed_max;
    out["brightness_min"] = m.brightness_min;
    out["brightness_max"] = m.brightness_max;
    out["colors_min"]     = m.colors_min;
    out["colors_max"]     = m.colors_max;
    out["speed"]          = m.speed;
    out["brightness"]     = m.brightness;
    out["direction"]      = m.direction;
    out["color_mode"]     = m.color_mode;
    if(!m.colors.empty())
    {
        out["colors"] = m.colors;
    }
    return out;
}

mode ModeFromJson(const json& value)
{
    mode m;
    SetString(value, "name", m.name);
    SetU32(value, "flags", m.flags);
    SetU32(value, "speed_min", m.speed_min);
    SetU32(value, "speed_max", m.speed_max);
    SetU32(value, "brightness_min", m.brightness_min);
    SetU32(value, "brightness_max", m.brightness_max);
    SetU32(value, "colors_min", m.colors_min);
    SetU32(value, "colors_max", m.colors_max);
    SetU32(value, "speed", m.speed);
    SetU32(value, "brightness", m.brightness);
    SetU32(value, "direction", m.direction);
    SetU32(value, "color_mode", m.color_mode);
    SetList(value, "colors", m.colors, NumberU32);
    return m;
}

json SegmentToJson(const segment& s)
{
    json out;
    out["name"]       = s.name;
    out["type"]       = s.type;
    out["start_idx"]  = s.start_idx;
    out["leds_count"] = s.leds_count;
    out["matrix_map"] = MatrixMapToJson(s.matrix_map);
    out["flags"]      = s.flags;
    return out;
}

namespace
{
// A map that cannot be read raises its error, or, where the reader keeps
// what else it can, is left empty with a line in `dropped`.
matrix_map PartMapFromJson(const json& value, const std::string& part, std::vector<std::string>* dropped)
{
    if(dropped == nullptr)
    {
        return MatrixMapFromJson(value);
    }
    try
    {
        return MatrixMapFromJson(value);
    }
    catch(const json::exception& e)
    {
        dropped->push_back(part + " matrix map left out: " + e.what());
        return matrix_map();
    }
}

segment ReadSegment(const json& value, const std::string& part, std::vector<std::string>* dropped)
{
    segment s;
    SetString(value, "name", s.name);
    SetU32(value, "type", s.type);
    SetU32(value, "start_idx", s.start_idx);
    SetU32(value, "leds_count", s.leds_count);
    if(const json* m = JsonMember(value, "matrix_map"))
    {
        s.matrix_map = PartMapFromJson(*m, part, dropped);
    }
    SetU32(value, "flags", s.flags);
    return s;
}

zone ReadZone(const json& value, const std::string& part, std::vector<std::string>* dropped)
{
    zone z;
    SetString(value, "name", z.name);
    SetString(value, "display_name", z.display_name);
    SetU32(value, "type", z.type);
    SetU32(value, "leds_count", z.leds_count);
    SetU32(value, "leds_min", z.leds_min);
    SetU32(value, "leds_max", z.leds_max);
    const size_t dropped_before = dropped ? dropped->size() : 0;
    if(const json* m = JsonMember(value, "matrix_map"))
    {
        z.matrix_map = PartMapFromJson(*m, part + "'s", dropped);
    }
    const bool map_dropped = dropped && dropped->size() > dropped_before;
    if(const json* list = JsonMember(value, "segments"))
    {
        const size_t         count = ListSize(*list);
        std::vector<segment> segments;
        segments.reserve(count);
        for(size_t i = 0; i < count; i++)
        {
            segments.push_back(ReadSegment((*list)[i], part + " segment " + std::to_string(i) + "'s", dropped));
        }
        z.segments = std::move(segments);
    }
    SetU32(value, "flags", z.flags);
    if(map_dropped)
    {
        // The zone keeps the map it has, not an empty one.
        z.flags &= ~uint32_t(ZONE_FLAG_MANUALLY_CONFIGURED_MATRIX_MAP);
    }
    SetList(value, "modes", z.modes, ModeFromJson);
    SetI32(value, "active_mode", z.active_mode);
    return z;
}
}

segment SegmentFromJson(const json& value)
{
    return ReadSegment(value, "", nullptr);
}

json ZoneToJson(const zone& z)
{
    json out;
    out["name"]         = z.name;
    out["display_name"] = z.display_name;
    out["type"]         = z.type;
    out["leds_count"]   = z.leds_count;
    out["leds_min"]     = z.leds_min;
    out["leds_max"]     = z.leds_max;
    out["matrix_map"]   = MatrixMapToJson(z.matrix_map);
    if(!z.segments.empty())
    {
        out["segments"] = ListToJson(z.segments, SegmentToJson);
    }
    out["flags"] = z.flags;
    if(!z.modes.empty())
    {
        out["modes"]       = ListToJson(z.modes, ModeToJson);
        out["active_mode"] = z.active_mode;
    }
    return out;
}

zone ZoneFromJson(const json& value)
{
    return ReadZone(value, "", nullptr);
}

/*---------------------------------------------------------*\
| Whole device                                              |
\*---------------------------------------------------------*/
json DeviceToJson(RGBController* controller)
{
    std::shared_lock<std::shared_mutex> lock(controller->access_mutex);
    const RGBController&                c = *controller;

    json out;
    out["name"]         = c.name;
    out["vendor"]       = c.vendor;
    out["description"]  = c.description;
    out["version"]      = c.version;
    out["serial"]       = c.serial;
    out["location"]     = c.location;
    out["display_name"] = c.display_name;

    json configuration = ParseConfigurationText(c.configuration);
    if(!configuration.is_discarded())
    {
        out["configuration"] = std::move(configuration);
    }

    out["active_mode"] = c.active_mode;
    out["flags"]       = c.flags;
    out["type"]        = static_cast<int32_t>(c.type);

    if(!c.colors.empty())
    {
        out["colors"] = c.colors;
    }
    if(!c.leds.empty())
    {
        out["leds"] = ListToJson(c.leds, LedToJson);
    }
    if(!c.led_display_names.empty())
    {
        out["led_display_names"] = c.led_display_names;
    }
    if(!c.modes.empty())
    {
        out["modes"] = ListToJson(c.modes, ModeToJson);
    }
    if(!c.zones.empty())
    {
        out["zones"] = ListToJson(c.zones, ZoneToJson);
    }
    return out;
}

void DeviceFromJson(const json& value, RGBController* controller, std::vector<std::string>* dropped)
{
    std::unique_lock<std::shared_mutex> lock(controller->access_mutex);

    RGBControllerFields f = RGBControllerFields::From(*controller);

    SetString(value, "description", f.description);
    SetString(value, "location", f.location);
    SetString(value, "name", f.name);
    SetString(value, "serial", f.serial);
    SetString(value, "vendor", f.vendor);
    SetString(value, "version", f.version);
    SetString(value, "display_name", f.display_name);
    if(const json* m = JsonMember(value, "configuration"))
    {
        f.configuration = m->dump();
    }
    SetI32(value, "active_mode", f.active_mode);
    int32_t type = static_cast<int32_t>(f.type);
    SetI32(value, "type", type);
    f.type = static_cast<uint32_t>(type);
    SetU32(value, "flags", f.flags);

    SetList(value, "colors", f.colors, NumberU32);
    SetList(value, "leds", f.leds, LedFromJson);
    SetList(value, "led_display_names", f.led_display_names, StringElement);
    SetList(value, "modes", f.modes, ModeFromJson);
    std::vector<std::string> lines;
    if(const json* list = JsonMember(value, "zones"))
    {
        const size_t      count = ListSize(*list);
        std::vector<zone> zones;
        zones.reserve(count);
        for(size_t i = 0; i < count; i++)
        {
            zones.push_back(ReadZone((*list)[i], "zone " + std::to_string(i), dropped ? &lines : nullptr));
        }
        f.zones = std::move(zones);
    }

    if(!ZonesFitDevice(f.zones, f.leds.size(), f.colors.size()))
    {
        throw json::out_of_range::create(EXCESSIVE_SIZE_ERROR, "zones claim more LEDs than the device has", &value);
    }

    f.StoreInto(*controller);
    if(dropped != nullptr)
    {
        dropped->insert(dropped->end(), lines.begin(), lines.end());
    }
}
