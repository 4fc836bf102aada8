#include "RGBController_Debug.h"
#include "StringUtils.h"

#include "JsonText.h"
#include "KeyboardLayoutManager.h"
#include "LogManager.h"
#include "RGBControllerHelpers.h"

#include <algorithm>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

using nlohmann::json;

const char* const debug_layout_names[DEBUG_LAYOUT_COUNT] = {"Default",    "ANSI QWERTY", "ISO QWERTY",
                                                            "ISO QWERTZ", "ISO AZERTY",  "JIS"};

namespace
{
const char* const DEBUG_TAG = "DebugController";

constexpr int32_t  DIRECT_MODE_VALUE     = 0;
constexpr uint32_t LINEAR_LEDS           = 10;
constexpr uint32_t UNDERGLOW_ROWS        = 3;
constexpr uint32_t UNDERGLOW_COLUMNS     = 10;
constexpr uint32_t RESIZABLE_LEDS_MAX    = 100;
constexpr int32_t  DEFAULT_LAYOUT        = KEYBOARD_LAYOUT_ANSI_QWERTY;
constexpr int32_t  DEFAULT_KEYBOARD_SIZE = KEYBOARD_SIZE_FULL;

constexpr uint32_t SINGLE_ZONE_FLAGS   = ZONE_FLAG_MANUALLY_CONFIGURABLE_DEVICE_SPECIFIC;
constexpr uint32_t KEYBOARD_ZONE_FLAGS = ZONE_FLAG_SIZE_FOLLOWS_DEVICE_SPECIFIC
                                       | ZONE_FLAG_MANUALLY_CONFIGURABLE_DEVICE_SPECIFIC;
constexpr uint32_t RESIZABLE_ZONE_FLAGS = ZONE_FLAG_MANUALLY_CONFIGURABLE_SIZE | ZONE_FLAG_MANUALLY_CONFIGURABLE_NAME
                                        | ZONE_FLAG_MANUALLY_CONFIGURABLE_TYPE
                                        | ZONE_FLAG_MANUALLY_CONFIGURABLE_MATRIX_MAP
                                        | ZONE_FLAG_MANUALLY_CONFIGURABLE_SEGMENTS;

struct TypeWord
{
    const char* word;
    const char* base_name;
    device_type type;
};

const TypeWord TEST_DEVICE_TYPES[] = {
    {"motherboard", "Debug Motherboard", DEVICE_TYPE_MOTHERBOARD},
    {"dram", "Debug DRAM", DEVICE_TYPE_DRAM},
    {"gpu", "Debug GPU", DEVICE_TYPE_GPU},
    {"keyboard", "Debug Keyboard", DEVICE_TYPE_KEYBOARD},
    {"mouse", "Debug Mouse", DEVICE_TYPE_MOUSE},
    {"argb", "Debug ARGB Controller", DEVICE_TYPE_LEDSTRIP},
};

const TypeWord CUSTOM_DEVICE_TYPES[] = {
    {"motherboard", "", DEVICE_TYPE_MOTHERBOARD}, {"dram", "", DEVICE_TYPE_DRAM},
    {"gpu", "", DEVICE_TYPE_GPU},                 {"cooler", "", DEVICE_TYPE_COOLER},
    {"led_strip", "", DEVICE_TYPE_LEDSTRIP},      {"keyboard", "", DEVICE_TYPE_KEYBOARD},
    {"mouse", "", DEVICE_TYPE_MOUSE},             {"mousemat", "", DEVICE_TYPE_MOUSEMAT},
    {"headset", "", DEVICE_TYPE_HEADSET},         {"headset_stand", "", DEVICE_TYPE_HEADSET_STAND},
    {"gamepad", "", DEVICE_TYPE_GAMEPAD},         {"light", "", DEVICE_TYPE_LIGHT},
    {"speaker", "", DEVICE_TYPE_SPEAKER},         {"unknown", "", DEVICE_TYPE_UNKNOWN},
};

template <std::size_t N>
const TypeWord* FindTypeWord(const TypeWord (&table)[N], const std::string& word)
{
    for(const TypeWord& t : table)
    {
        if(word == t.word)
        {
            return &t;
        }
    }
    return nullptr;
}

[[noreturn]] void TypeError(const std::string& what)
{
    throw json::type_error::create(302, "[" + std::string(DEBUG_TAG) + "] " + what, static_cast<const json*>(nullptr));
}

const json& Require(const json& object, const char* key)
{
    const json* member = JsonMember(object, key);
    if(!member)
    {
        TypeError(std::string("\"") + key + "\" is missing");
    }
    return *member;
}

std::string StringOf(const json& value, const char* key)
{
    if(!value.is_string())
    {
        TypeError(std::string("\"") + key + "\" must be a string, but is " + value.type_name());
    }
    return value.get<std::string>();
}

// The low 64 bits of a number, for the narrowing casts of edit records; a
// boolean is not a number. A fraction is truncated; one out of range gives 0.
uint64_t NumberBits(const json& value, const char* key)
{
    switch(value.type())
    {
    case json::value_t::number_integer:
        return static_cast<uint64_t>(value.get<json::number_integer_t>());
    case json::value_t::number_unsigned:
        return value.get<json::number_unsigned_t>();
    case json::value_t::number_float:
    {
        double number = value.get<double>();
        return (number > -9.2e18 && number < 9.2e18) ? static_cast<uint64_t>(static_cast<int64_t>(number)) : 0;
    }
    default:
        TypeError(std::string("\"") + key + "\" must be a number, but is " + value.type_name());
    }
}

// An integer switch read directly: like JsonGetInt, but a non-number is a type error.
int32_t IntegerOf(const json& value, const char* key)
{
    if(!value.is_number())
    {
        TypeError(std::string("\"") + key + "\" must be a number, but is " + value.type_name());
    }
    return JsonIntValue(value, 0);
}

json& ObjectMember(json& holder, const char* key)
{
    json& member = holder[key];
    if(!member.is_object())
    {
        member = json::object();
    }
    return member;
}

// Element `index` of the document's "zones", made an object, the array grown to it.
json& ZoneEntry(json& doc, std::size_t index)
{
    json& list = doc["zones"];
    if(!list.is_array())
    {
        list = json::array();
    }
    while(list.size() <= index)
    {
        list.push_back(json::object());
    }
    if(!list[index].is_object())
    {
        list[index] = json::object();
    }
    return list[index];
}

const json* ZoneSetting(const json& doc, std::size_t index, const char* key)
{
    const json* list = JsonMember(doc, "zones");
    if(!list || !list->is_array() || index >= list->size())
    {
        return nullptr;
    }
    const json* settings = JsonMember((*list)[index], "configuration");
    return settings ? JsonMember(*settings, key) : nullptr;
}

// A configuration text that does not parse, or is no object, counts as empty.
json ParseConfiguration(const std::string& text)
{
    json doc;
    if(!TryParseJson(text, doc) || !doc.is_object())
    {
        doc = json::object();
    }
    return doc;
}

json DeviceSchema()
{
    return {
        {"test_string", {{"title", "String Setting"}, {"type", "string"}}},
        {"test_bool", {{"title", "Boolean Setting"}, {"type", "bool"}}},
        {"test_enum", {{"title", "String Enum Setting"}, {"type", "string"}, {"enum", {"Option 1", "Option 2", "Option 3"}}}},
        {"test_enum_int", {{"title", "Integer Enum Setting"}, {"type", "integer"}, {"enum", {2, 4, 8}}}},
        {"test_int", {{"title", "Integer Setting"}, {"type", "integer"}}},
    };
}

json DeviceDefaults()
{
    return {{"test_string", "This is a test"}, {"test_bool", true}, {"test_enum", "Option 2"}, {"test_enum_int", 4},
            {"test_int", 12345}};
}

// What one build produces; it replaces the device's lists only when complete,
// so a type error part-way leaves the device as it was.
struct ZoneBuild
{
    std::vector<zone>        zones;
    std::vector<led>         leds;
    std::vector<std::string> alt_names;

    void AddLED(std::string name, std::string alt_name)
    {
        leds.push_back({std::move(name), 0});
        alt_names.push_back(std::move(alt_name));
    }
};

// The "change_keys" edit records; their names live in `names`, which must
// outlive the layout manager that takes them.
std::vector<keyboard_led> KeyEdits(const json& description, std::deque<std::string>& names)
{
    const json& list = DebugArrayMember(description, "change_keys");
    if(list.size() > DEBUG_MAX_KEY_EDITS)
    {
        LOG_WARNING("[%s] \"change_keys\" holds %zu edits; only the first %zu are applied", DEBUG_TAG, list.size(),
                    DEBUG_MAX_KEY_EDITS);
    }
    std::vector<keyboard_led> edits;
    for(std::size_t i = 0; i < list.size() && i < DEBUG_MAX_KEY_EDITS; i++)
    {
        const json&  e = list[i];
        keyboard_led edit;
        edit.zone  = static_cast<uint8_t>(NumberBits(Require(e, "Zone"), "Zone"));
        edit.row   = static_cast<uint8_t>(NumberBits(Require(e, "Row"), "Row"));
        edit.col   = static_cast<uint8_t>(NumberBits(Require(e, "Col"), "Col"));
        edit.value = static_cast<uint32_t>(NumberBits(Require(e, "Val"), "Val"));
        names.push_back(StringOf(Require(e, "Name"), "Name"));
        edit.name     = names.back().c_str();
        edit.alt_name = "";

        std::string opcode = JsonGetString(e, "Opcode", "", true);
        edit.opcode        = opcode == "ins_row" ? KEYBOARD_OPCODE_INSERT_ROW
                           : opcode == "rmv_key" ? KEYBOARD_OPCODE_REMOVE_KEY
                           : opcode == "rmv_row" ? KEYBOARD_OPCODE_REMOVE_ROW
                           : opcode == "swp_key" ? KEYBOARD_OPCODE_SWAP_KEY
                                                 : KEYBOARD_OPCODE_INSERT_KEY;
        edits.push_back(edit);
    }
    return edits;
}

// The keyboard layout: "layout" below 6, else ANSI; a zone setting the user
// configured overrides it when it names a layout.
int32_t KeyboardLayout(const json& description, const json& doc, std::size_t index, bool user_configured)
{
    int32_t layout = DEFAULT_LAYOUT;
    if(const json* value = JsonMember(description, "layout"))
    {
        int32_t v = IntegerOf(*value, "layout");
        if(v < static_cast<int32_t>(DEBUG_LAYOUT_COUNT))
        {
            layout = v;
        }
    }
    if(!user_configured)
    {
        return layout;
    }
    const json* setting = ZoneSetting(doc, index, "layout");
    if(!setting)
    {
        return layout;
    }
    if(!setting->is_string())
    {
        // A peer or profile can write any value here; a rebuild must not throw.
        LOG_WARNING("[%s] Zone setting \"layout\" is not a string; the layout stays %d", DEBUG_TAG, layout);
        return layout;
    }
    for(std::size_t i = 0; i < DEBUG_LAYOUT_COUNT; i++)
    {
        if(setting->get_ref<const std::string&>() == debug_layout_names[i])
        {
            return static_cast<int32_t>(i);
        }
    }
    return layout;
}

// Limits and count of a custom zone, bounded: the fields are unsigned and a
// count drives an allocation.
bool CustomCountsAcceptable(const std::string& name, int32_t leds_min, int32_t leds_max, int32_t leds_count)
{
    for(int32_t value : {leds_min, leds_max, leds_count})
    {
        if(value < 0 || value > DEBUG_MAX_ZONE_LEDS)
        {
            LOG_WARNING("[%s] Custom zone \"%s\": LED count or limit %d outside 0 to %d, zone skipped", DEBUG_TAG,
                        LoggedValue(name).c_str(), value, DEBUG_MAX_ZONE_LEDS);
            return false;
        }
    }
    if(leds_count < leds_min || leds_count > leds_max)
    {
        LOG_WARNING("[%s] Custom zone \"%s\": LED count %d outside its limits %d to %d, zone skipped", DEBUG_TAG,
                    LoggedValue(name).c_str(), leds_count, leds_min, leds_max);
        return false;
    }
    return true;
}

// The matrix map of custom zone `index` of `device`, a "matrix" zone:
// "matrix_width" rows of "matrix_height" cells. False skips the zone.
bool ReadCustomMatrix(const json& element, const std::string& device, std::size_t index, const std::string& name,
                      uint32_t leds_count, matrix_map& out)
{
    for(const char* key : {"matrix_height", "matrix_width", "matrix_map"})
    {
        if(!JsonMember(element, key))
        {
            LOG_WARNING("[%s] DebugDevices CustomDevices \"%s\" zone %zu (\"%s\") lacks \"%s\"; zone skipped", DEBUG_TAG,
                        LoggedValue(device).c_str(), index, LoggedValue(name).c_str(), key);
            return false;
        }
    }
    const json* map = JsonMember(element, "matrix_map");
    int32_t rows    = JsonGetInt(element, "matrix_width", 0);
    int32_t columns = JsonGetInt(element, "matrix_height", 0);
    if(rows < 0 || columns < 0 || rows > DEBUG_MAX_MATRIX_SIDE || columns > DEBUG_MAX_MATRIX_SIDE)
    {
        LOG_WARNING("[%s] Custom zone \"%s\": matrix size %d x %d outside 0 to %d, zone skipped", DEBUG_TAG,
                    LoggedValue(name).c_str(), rows, columns, DEBUG_MAX_MATRIX_SIDE);
        return false;
    }
    bool shaped = map->is_array() && map->size() == static_cast<std::size_t>(rows);
    for(std::size_t r = 0; shaped && r < map->size(); r++)
    {
        shaped = (*map)[r].is_array() && (*map)[r].size() == static_cast<std::size_t>(columns);
    }
    if(!shaped)
    {
        LOG_WARNING("[%s] DebugDevices CustomDevices \"%s\" zone %zu (\"%s\"): \"matrix_map\" is not %d rows of %d cells; "
                    "zone skipped", DEBUG_TAG, LoggedValue(device).c_str(), index, LoggedValue(name).c_str(), rows, columns);
        return false;
    }

    out.Set(static_cast<uint32_t>(rows), static_cast<uint32_t>(columns), nullptr);
    std::size_t emptied = 0;
    for(std::size_t r = 0; r < static_cast<std::size_t>(rows); r++)
    {
        for(std::size_t c = 0; c < static_cast<std::size_t>(columns); c++)
        {
            const json& cell  = (*map)[r][c];
            uint32_t    value = MATRIX_NO_LED;
            if(cell.is_number_integer() && cell.get<json::number_integer_t>() >= 0)
            {
                uint64_t index = static_cast<uint64_t>(cell.get<json::number_integer_t>());
                if(index < leds_count)
                {
                    value = static_cast<uint32_t>(index);
                }
                else if(index != MATRIX_NO_LED)
                {
                    emptied++;
                }
            }
            else
            {
                emptied++;
            }
            out.map[r * static_cast<std::size_t>(columns) + c] = value;
        }
    }
    if(emptied != 0)
    {
        LOG_WARNING("[%s] Custom zone \"%s\": %zu matrix cells name no LED of its %u, left empty", DEBUG_TAG,
                    LoggedValue(name).c_str(), emptied, leds_count);
    }
    return true;
}
}

bool DebugHasMembers(const json& value, std::initializer_list<const char*> keys)
{
    return value.is_object()
        && std::all_of(keys.begin(), keys.end(), [&](const char* key) { return value.contains(key); });
}

const json& DebugArrayMember(const json& object, const char* key)
{
    static const json none   = json::array();
    const json*       member = JsonMember(object, key);
    if(!member || member->is_null())
    {
        return none;
    }
    if(!member->is_array())
    {
        TypeError(std::string("\"") + key + "\" must be an array, but is " + member->type_name());
    }
    return *member;
}

RGBController_Debug::RGBController_Debug(bool custom_device, json description)
    : description_json(std::make_unique<json>(std::move(description))), custom(custom_device)
{
    // Nothing is ever sent: the LED and mode hooks keep the empty defaults.
    update_hooks = false;
    modes.push_back(MakeDirectMode(DIRECT_MODE_VALUE));
    try
    {
        SetupDevice();
        SetupZones();
    }
    catch(...)
    {
        // The base destructor expects a stopped device.
        Shutdown();
        throw;
    }
}

RGBController_Debug::~RGBController_Debug()
{
    Shutdown();
    description_json.reset();
}

void RGBController_Debug::SetupDevice()
{
    if(custom)
    {
        SetupCustomDevice();
    }
    else
    {
        SetupTestDevice();
    }
}

void RGBController_Debug::SetupZones()
{
    if(custom)
    {
        SetupCustomZones();
    }
    else
    {
        SetupTestZones();
    }
}

void RGBController_Debug::DeviceConfigureDevice()
{
    SetupDevice();
}

void RGBController_Debug::DeviceConfigureZone(uint32_t zone_idx)
{
    if(zone_idx < zones.size())
    {
        SetupZones();
    }
}

void RGBController_Debug::DeviceSetZoneConfiguration(uint32_t /*zone_idx*/)
{
    SetupZones();
}

void RGBController_Debug::SetupCustomDevice()
{
    const json& d = *description_json;
    name          = JsonGetString(d, "DeviceName", "Custom Device", true);
    description   = JsonGetString(d, "DeviceDescription", "", true);
    location      = JsonGetString(d, "DeviceLocation", "", true);
    version       = JsonGetString(d, "DeviceVersion", "", true);
    serial        = JsonGetString(d, "DeviceSerial", "", true);
    if(const TypeWord* t = FindTypeWord(CUSTOM_DEVICE_TYPES, JsonGetString(d, "DeviceType", "keyboard", true)))
    {
        type = t->type;
    }
}

void RGBController_Debug::SetupTestDevice()
{
    const json& d          = *description_json;
    std::string name_value = JsonGetString(d, "name", "", true);
    std::string base_name;
    if(const TypeWord* t = FindTypeWord(TEST_DEVICE_TYPES, JsonGetString(d, "type", "keyboard", true)))
    {
        base_name = t->base_name;
        type      = t->type;
    }

    description = base_name + " Device";
    vendor      = base_name + " Vendor String";
    location    = base_name + " Location String";
    version     = base_name + " Version String";
    serial      = base_name + " Serial String";
    flags |= CONTROLLER_FLAG_MANUALLY_CONFIGURABLE_NAME | CONTROLLER_FLAG_MANUALLY_CONFIGURABLE_DEVICE_SPECIFIC;

    if(!(flags & CONTROLLER_FLAG_MANUALLY_CONFIGURED_NAME))
    {
        name = name_value.empty() ? base_name : name_value;
    }

    json doc = ParseConfiguration(configuration);
    json& schema = ObjectMember(doc, "schema");
    schema.update(DeviceSchema());
    if(!(flags & CONTROLLER_FLAG_MANUALLY_CONFIGURED_DEVICE_SPECIFIC))
    {
        ObjectMember(doc, "configuration").update(DeviceDefaults());
    }
    configuration = JsonCompactText(doc);
}

void RGBController_Debug::SetupCustomZones()
{
    const json& zone_list = DebugArrayMember(*description_json, "DeviceZones");
    if(zone_list.size() > DEBUG_MAX_CUSTOM_ZONES)
    {
        LOG_WARNING("[%s] %s: %zu zones; only the first %zu are built", DEBUG_TAG, LoggedValue(name).c_str(), zone_list.size(),
                    DEBUG_MAX_CUSTOM_ZONES);
    }

    ZoneBuild build;
    for(std::size_t i = 0; i < zone_list.size() && i < DEBUG_MAX_CUSTOM_ZONES; i++)
    {
        const json& e = zone_list[i];
        if(!DebugHasMembers(e, {"name", "type", "leds_min", "leds_max", "leds_count"}))
        {
            continue;
        }
        zone z;
        z.name                = StringOf(e.at("name"), "name");
        std::string type_word = JsonGetString(e, "type", "", true);
        if(type_word == "linear")
        {
            z.type = ZONE_TYPE_LINEAR;
        }
        else if(type_word == "matrix")
        {
            z.type = ZONE_TYPE_MATRIX;
        }
        else if(type_word == "single")
        {
            z.type = ZONE_TYPE_SINGLE;
        }
        else
        {
            continue;
        }

        int32_t leds_min   = JsonGetInt(e, "leds_min", 0);
        int32_t leds_max   = JsonGetInt(e, "leds_max", 0);
        int32_t leds_count = JsonGetInt(e, "leds_count", 0);
        if(!CustomCountsAcceptable(z.name, leds_min, leds_max, leds_count))
        {
            continue;
        }
        z.leds_min   = static_cast<uint32_t>(leds_min);
        z.leds_max   = static_cast<uint32_t>(leds_max);
        z.leds_count = static_cast<uint32_t>(leds_count);

        if(z.type == ZONE_TYPE_MATRIX && !ReadCustomMatrix(e, name, i, z.name, z.leds_count, z.matrix_map))
        {
            continue;
        }

        const json* labels     = JsonMember(e, "custom_labels");
        bool        use_labels = labels && labels->is_array() && labels->size() == z.leds_count && leds_min == leds_max;
        for(uint32_t j = 0; j < z.leds_count; j++)
        {
            std::string led_name = use_labels ? StringOf((*labels)[j], "custom_labels")
                                              : "Custom LED. Zone " + std::to_string(i) + ", LED " + std::to_string(j);
            build.leds.push_back({std::move(led_name), 0});
        }
        build.zones.push_back(std::move(z));
    }

    zones = std::move(build.zones);
    leds  = std::move(build.leds);
    led_display_names.clear();
    colors.clear();
    SetupColors();
}

void RGBController_Debug::SetupTestZones()
{
    const json& d     = *description_json;
    const bool  first = zones.empty();
    ZoneBuild   build;
    build.zones       = zones;
    json        doc   = ParseConfiguration(configuration);
    std::size_t index = 0;

    // The record at `index`: kept from the last build, or appended with its
    // first flags.
    auto record = [&](uint32_t first_flags) -> zone& {
        if(index >= build.zones.size())
        {
            build.zones.emplace_back();
            build.zones.back().flags = first_flags;
        }
        return build.zones[index];
    };

    if(JsonGetBool(d, "single", true))
    {
        zone& z     = record(SINGLE_ZONE_FLAGS);
        z.name      = "Single Zone";
        z.type      = ZONE_TYPE_SINGLE;
        z.leds_count = z.leds_min = z.leds_max = 1;
        build.AddLED("Single LED", "");

        json& entry = ZoneEntry(doc, 0);
        if(first)
        {
            ObjectMember(entry, "schema")["color_order"] = {
                {"title", "Color Order"}, {"type", "string"}, {"enum", {"RGB", "GRB"}}};
        }
        if(!(z.flags & ZONE_FLAG_MANUALLY_CONFIGURED_DEVICE_SPECIFIC))
        {
            ObjectMember(entry, "configuration")["color_order"] = "RGB";
        }
        index++;
    }

    if(JsonGetBool(d, "linear", true))
    {
        zone& z      = record(0);
        z.name       = "Linear Zone";
        z.type       = ZONE_TYPE_LINEAR;
        z.leds_count = z.leds_min = z.leds_max = LINEAR_LEDS;
        for(uint32_t i = 0; i < LINEAR_LEDS; i++)
        {
            build.AddLED("Linear LED " + std::to_string(i), "");
        }
        index++;
    }

    if(JsonGetBool(d, "keyboard", false))
    {
        zone& z = record(KEYBOARD_ZONE_FLAGS);
        z.name  = "Keyboard Zone";
        z.type  = ZONE_TYPE_MATRIX;

        int32_t layout = KeyboardLayout(d, doc, index, z.flags & ZONE_FLAG_MANUALLY_CONFIGURED_DEVICE_SPECIFIC);
        int32_t size   = DEFAULT_KEYBOARD_SIZE;
        if(const json* value = JsonMember(d, "size"))
        {
            size = IntegerOf(*value, "size");
        }
        // The edit names outlive the layout manager that points at them.
        std::deque<std::string> edit_names;
        KeyboardLayoutManager   keyboard(layout, size);
        if(JsonMember(d, "change_keys"))
        {
            keyboard.ChangeKeys(KeyEdits(d, edit_names));
        }

        z.leds_count = z.leds_min = z.leds_max = keyboard.GetKeyCount();
        z.matrix_map = keyboard.GetKeyMap(KEYBOARD_MAP_FILL_INDEX);
        for(uint32_t i = 0; i < keyboard.GetKeyCount(); i++)
        {
            build.AddLED(keyboard.GetKeyNameAt(i), keyboard.GetKeyAltNameAt(i));
        }

        json& entry = ZoneEntry(doc, index);
        if(first)
        {
            ObjectMember(entry, "schema")["layout"] = {
                {"title", "Layout"},
                {"type", "string"},
                {"enum", std::vector<std::string>(debug_layout_names, debug_layout_names + DEBUG_LAYOUT_COUNT)}};
        }
        if(!(z.flags & ZONE_FLAG_MANUALLY_CONFIGURED_DEVICE_SPECIFIC))
        {
            ObjectMember(entry, "configuration")["layout"] = debug_layout_names[0];
        }
        index++;
    }

    if(JsonGetBool(d, "underglow", false))
    {
        // A rebuild replaces the whole record, user settings included.
        zone& z = record(0);
        z       = zone();
        z.name  = "Underglow Zone";
        z.type  = ZONE_TYPE_MATRIX;
        z.leds_count = z.leds_min = z.leds_max = UNDERGLOW_ROWS * UNDERGLOW_COLUMNS;
        z.matrix_map.Set(UNDERGLOW_ROWS, UNDERGLOW_COLUMNS, nullptr);
        for(uint32_t i = 0; i < UNDERGLOW_ROWS * UNDERGLOW_COLUMNS; i++)
        {
            z.matrix_map.map[i] = i;
            build.AddLED("Underglow LED " + std::to_string(i), "");
        }
        index++;
    }

    if(JsonGetBool(d, "resizable", false))
    {
        bool  appended = index >= build.zones.size();
        zone& z        = record(RESIZABLE_ZONE_FLAGS);
        if(appended)
        {
            z.leds_min = 0;
            z.leds_max = RESIZABLE_LEDS_MAX;
        }
        if(!(z.flags & ZONE_FLAG_MANUALLY_CONFIGURED_NAME))
        {
            z.name = "Resizable Zone";
        }
        if(!(z.flags & ZONE_FLAG_MANUALLY_CONFIGURED_SIZE))
        {
            z.leds_count = 0;
        }
        // A size from a profile or a peer is any 32-bit value.
        z.leds_count = std::clamp(z.leds_count, z.leds_min, std::max(z.leds_min, z.leds_max));
        if(!(z.flags & ZONE_FLAG_MANUALLY_CONFIGURED_TYPE))
        {
            z.type = ZONE_TYPE_LINEAR;
        }
        if(!(z.flags & ZONE_FLAG_MANUALLY_CONFIGURED_MATRIX_MAP))
        {
            z.matrix_map = ::matrix_map();
        }
        for(uint32_t i = 0; i < z.leds_count; i++)
        {
            build.AddLED(z.name + ", LED " + std::to_string(i), "");
        }
        index++;
    }

    zones             = std::move(build.zones);
    leds              = std::move(build.leds);
    led_display_names = std::move(build.alt_names);
    configuration     = JsonCompactText(doc);
    colors.clear();
    SetupColors();
}
