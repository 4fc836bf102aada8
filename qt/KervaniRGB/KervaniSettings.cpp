/*
 * Translates the front end's settings between a JSON section and the KervaniSettings record, and
 * loads and saves that section through the settings store. Reading is tolerant field by field: a
 * missing or mistyped key costs that one value and not the whole section. Writing puts out the
 * complete record under the same key names, so a key renamed on one side has to be renamed on the
 * other. Music options have their own pair of converters, used for the general options and again
 * for each saved target.
 */
#include "KervaniSettings.h"

#include <cmath>
#include <limits>
#include <optional>

#include "LogManager.h"
#include "SettingsManager.h"

using json = nlohmann::json;

namespace
{

// The section is edited by hand as well: a key of the wrong type takes its default.
bool ReadBool(const json& object, const char* key, bool fallback)
{
    auto it = object.find(key);
    return (it != object.end() && it->is_boolean()) ? it->get<bool>() : fallback;
}

QString ReadString(const json& object, const char* key, const QString& fallback)
{
    auto it = object.find(key);
    if(it == object.end() || !it->is_string())
    {
        return fallback;
    }
    return QString::fromStdString(it->get<std::string>());
}

int ClampToInt(double value)
{
    // The range is checked before the cast, because converting a double outside the range of int
    // is undefined. So 2.9 gives 2, -2.9 gives -2 and 1e12 gives the largest int.
    if(value >= static_cast<double>(std::numeric_limits<int>::max()))
    {
        return std::numeric_limits<int>::max();
    }
    if(value <= static_cast<double>(std::numeric_limits<int>::min()))
    {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(std::trunc(value));
}

// A JSON integer (signed or unsigned), clamped to int; nothing for other types.
std::optional<int> IntegerOf(const json& value)
{
    // Asked first, because is_number_integer() is true for unsigned values too, and a very large
    // one would turn negative when read as int64.
    if(value.is_number_unsigned())
    {
        std::uint64_t v = value.get<std::uint64_t>();
        return v > static_cast<std::uint64_t>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                               : static_cast<int>(v);
    }
    if(value.is_number_integer())
    {
        // A double holds every 32-bit integer exactly, so the detour changes no value that fits
        // int.
        return ClampToInt(static_cast<double>(value.get<std::int64_t>()));
    }
    return std::nullopt;
}

// Integers accept a JSON integer, a floating-point number (truncated toward
// zero) or a boolean; values beyond int are clamped.
int ReadInt(const json& object, const char* key, int fallback)
{
    auto it = object.find(key);
    if(it == object.end())
    {
        return fallback;
    }
    if(it->is_boolean())
    {
        return it->get<bool>() ? 1 : 0;
    }
    if(std::optional<int> integer = IntegerOf(*it))
    {
        return *integer;
    }
    if(it->is_number_float())
    {
        return ClampToInt(it->get<double>());
    }
    return fallback;
}

QColor ReadColor(const json& object, const char* key, const char* fallback)
{
    auto it = object.find(key);
    // The fallback covers a missing key or a wrong type. A string that names no colour becomes
    // white in ColorFromHexString() instead.
    std::string text = (it != object.end() && it->is_string()) ? it->get<std::string>() : std::string(fallback);
    return ColorFromHexString(text);
}

std::vector<QColor> ReadColorList(const json& value)
{
    std::vector<QColor> colors;
    for(const json& element : value)
    {
        // Other types are dropped, so the list can get shorter; a string that is no colour keeps
        // its place as white.
        if(element.is_string())
        {
            colors.push_back(ColorFromHexString(element.get<std::string>()));
        }
    }
    return colors;
}

json ColorListToJson(const std::vector<QColor>& colors)
{
    json array = json::array();
    for(const QColor& color : colors)
    {
        array.push_back(ColorToHexString(color));
    }
    return array;
}

void ReadMusicTargets(const json& value, std::vector<KervaniSavedMusicTarget>& targets)
{
    for(const json& element : value)
    {
        if(!element.is_object())
        {
            continue;
        }
        KervaniSavedMusicTarget target;
        target.location = ReadString(element, "location", QString());
        // The location tells which device the options belong to, so an entry without one is
        // dropped.
        if(target.location.isEmpty())
        {
            continue;
        }
        auto options = element.find("options");
        // Missing options are read as an empty object, so they take their defaults by the same
        // path as single missing keys.
        MusicOptionsFromJson(options != element.end() ? *options : json::object(), target.options);
        targets.push_back(std::move(target));
    }
}

void ReadZoneSizes(const json& value, std::map<std::string, std::vector<int>>& zone_sizes)
{
    for(auto it = value.begin(); it != value.end(); ++it)
    {
        if(!it->is_array())
        {
            continue;
        }
        std::vector<int> sizes;
        for(const json& element : *it)
        {
            // Floating-point numbers and booleans are skipped here, unlike in ReadInt(): [10, "x",
            // 2.5, 20] gives 10 and 20.
            if(std::optional<int> integer = IntegerOf(element))
            {
                sizes.push_back(*integer);
            }
        }
        // A key whose array holds no integer gets no entry at all, so each list in the map has at
        // least one size.
        if(!sizes.empty())
        {
            zone_sizes[it.key()] = std::move(sizes);
        }
    }
}

QString NormalizeLayout(const QString& layout)
{
    // An empty layout and the name "kervani" both become "dashboard"; any other name passes
    // unchecked.
    if(layout.isEmpty() || layout == QLatin1String("kervani"))
    {
        return QStringLiteral("dashboard");
    }
    return layout;
}

} // namespace

QColor ColorFromHexString(const std::string& text)
{
    QColor color = QColor::fromString(QString::fromStdString(text));
    // Callers get a valid colour for any text, white where Qt cannot read it.
    return color.isValid() ? color : QColor(255, 255, 255);
}

std::string ColorToHexString(const QColor& color)
{
    // Qt names an invalid colour as black, so white is written explicitly to agree with
    // ColorFromHexString().
    if(!color.isValid())
    {
        return "#FFFFFF";
    }
    // HexRgb leaves out the alpha channel, so transparency does not survive a save and load.
    return color.name(QColor::HexRgb).toStdString();
}

void MusicOptionsFromJson(const json& value, KervaniMusicOptions& options)
{
    // Anything but an object leaves the caller's options untouched.
    if(!value.is_object())
    {
        return;
    }
    // Missing keys fall back to these defaults and not to what options held before, so a partial
    // object does not merge into earlier values. The custom colours differ: without an array under
    // their key the existing list stays.
    const KervaniMusicOptions defaults;
    options.source                = ReadString(value, "source", defaults.source);
    options.palette               = ReadString(value, "palette", defaults.palette);
    options.color                 = ReadColor(value, "color", "#FFFFFF");
    options.brightness_min        = ReadInt(value, "brightness_min", defaults.brightness_min);
    options.brightness_max        = ReadInt(value, "brightness_max", defaults.brightness_max);
    options.sensitivity           = ReadInt(value, "sensitivity", defaults.sensitivity);
    options.noise_gate            = ReadInt(value, "noise_gate", defaults.noise_gate);
    options.speed                 = ReadInt(value, "speed", defaults.speed);
    options.volume_jump           = ReadBool(value, "volume_jump", defaults.volume_jump);
    options.vu_meter              = ReadBool(value, "vu_meter", defaults.vu_meter);
    options.region_enabled        = ReadBool(value, "region_enabled", defaults.region_enabled);
    options.color_enabled         = ReadBool(value, "color_enabled", defaults.color_enabled);
    options.color_dynamic_enabled = ReadBool(value, "color_dynamic_enabled", defaults.color_dynamic_enabled);
    options.brightness_enabled    = ReadBool(value, "brightness_enabled", defaults.brightness_enabled);
    options.color_saturation      = ReadInt(value, "color_saturation", defaults.color_saturation);
    options.switch_mode           = ReadString(value, "switch_mode", defaults.switch_mode);
    options.beat_color_switch     = ReadBool(value, "beat_color_switch", defaults.beat_color_switch);
    auto custom = value.find("custom_colors");
    if(custom != value.end() && custom->is_array())
    {
        options.custom_colors = ReadColorList(*custom);
    }
}

json MusicOptionsToJson(const KervaniMusicOptions& options)
{
    json object;
    object["source"]                = options.source.toStdString();
    object["palette"]               = options.palette.toStdString();
    object["color"]                 = ColorToHexString(options.color);
    object["brightness_min"]        = options.brightness_min;
    object["brightness_max"]        = options.brightness_max;
    object["sensitivity"]           = options.sensitivity;
    object["noise_gate"]            = options.noise_gate;
    object["speed"]                 = options.speed;
    object["volume_jump"]           = options.volume_jump;
    object["vu_meter"]              = options.vu_meter;
    object["region_enabled"]        = options.region_enabled;
    object["color_enabled"]         = options.color_enabled;
    object["color_dynamic_enabled"] = options.color_dynamic_enabled;
    object["brightness_enabled"]    = options.brightness_enabled;
    object["color_saturation"]      = options.color_saturation;
    object["switch_mode"]           = options.switch_mode.toStdString();
    object["beat_color_switch"]     = options.beat_color_switch;
    // An empty list is written as an empty array, which clears the list when it is read back.
    object["custom_colors"]         = ColorListToJson(options.custom_colors);
    return object;
}

KervaniSettings KervaniSettingsFromJson(const json& section)
{
    KervaniSettings s;
    if(!section.is_object())
    {
        return s;
    }
    // The record was just built with its defaults, so each field serves as its own fallback here
    // and below.
    s.auto_start              = ReadBool(section, "auto_start", s.auto_start);
    s.start_minimized         = ReadBool(section, "start_minimized", s.start_minimized);
    s.minimize_to_tray        = ReadBool(section, "minimize_to_tray", s.minimize_to_tray);
    s.language                = ReadString(section, "language", s.language);
    // Normalised after the fallback is applied, so a default that is empty would be mapped as
    // well.
    s.layout                  = NormalizeLayout(ReadString(section, "layout", s.layout));
    s.update_prompted_version = ReadString(section, "update_prompted_version", s.update_prompted_version);
    s.last_effect             = ReadString(section, "last_effect", s.last_effect);
    s.last_color              = ReadColor(section, "last_color", "#FFFFFF");
    s.last_brightness         = ReadInt(section, "last_brightness", s.last_brightness);
    s.last_speed              = ReadInt(section, "last_speed", s.last_speed);
    s.last_direction          = ReadInt(section, "last_direction", s.last_direction);
    s.last_interval           = ReadInt(section, "last_interval", s.last_interval);

    auto colors = section.find("last_colors");
    if(colors != section.end() && colors->is_array())
    {
        s.last_colors = ReadColorList(*colors);
    }
    // These three are carried as plain strings; their content is not examined here.
    s.canvas        = ReadString(section, "canvas", QString());
    s.led_groups    = ReadString(section, "led_groups", QString());
    s.device_groups = ReadString(section, "device_groups", QString());
    s.music_enabled = ReadBool(section, "music_enabled", s.music_enabled);

    auto music = section.find("music_options");
    if(music != section.end())
    {
        // No type check is needed, since MusicOptionsFromJson() returns at once for anything but
        // an object.
        MusicOptionsFromJson(*music, s.music_options);
    }
    auto targets = section.find("music_targets");
    if(targets != section.end() && targets->is_array())
    {
        ReadMusicTargets(*targets, s.music_targets);
    }
    auto disabled = section.find("disabled_devices");
    if(disabled != section.end() && disabled->is_array())
    {
        for(const json& element : *disabled)
        {
            if(element.is_string())
            {
                s.disabled_devices.append(QString::fromStdString(element.get<std::string>()));
            }
        }
    }
    auto sizes = section.find("zone_sizes");
    if(sizes != section.end() && sizes->is_object())
    {
        ReadZoneSizes(*sizes, s.zone_sizes);
    }
    return s;
}

// Each field is written even when it equals its default, so a saved value stays in force if a
// default changes later.
json KervaniSettingsToJson(const KervaniSettings& s)
{
    json object;
    object["auto_start"]              = s.auto_start;
    object["start_minimized"]         = s.start_minimized;
    object["minimize_to_tray"]        = s.minimize_to_tray;
    object["language"]                = s.language.toStdString();
    object["layout"]                  = s.layout.toStdString();
    object["update_prompted_version"] = s.update_prompted_version.toStdString();
    object["last_effect"]             = s.last_effect.toStdString();
    object["last_color"]              = ColorToHexString(s.last_color);
    object["last_brightness"]         = s.last_brightness;
    object["last_speed"]              = s.last_speed;
    object["last_direction"]          = s.last_direction;
    object["last_interval"]           = s.last_interval;
    object["last_colors"]             = ColorListToJson(s.last_colors);
    object["music_enabled"]           = s.music_enabled;
    object["music_options"]           = MusicOptionsToJson(s.music_options);

    // Created as an array, because a default json value is null and an empty target list would
    // then be written as null.
    json targets = json::array();
    for(const KervaniSavedMusicTarget& target : s.music_targets)
    {
        // nlohmann turns a braced list of pairs that start with a string into an object, so each
        // target becomes an object with "location" and "options".
        targets.push_back({{"location", target.location.toStdString()}, {"options", MusicOptionsToJson(target.options)}});
    }
    object["music_targets"] = std::move(targets);

    json disabled = json::array();
    for(const QString& location : s.disabled_devices)
    {
        disabled.push_back(location.toStdString());
    }
    object["disabled_devices"] = std::move(disabled);

    // An explicit object for the same reason: with no zone sizes the key still holds an object, as
    // the reader expects.
    json sizes = json::object();
    for(const auto& [key, counts] : s.zone_sizes)
    {
        sizes[key] = counts;
    }
    object["zone_sizes"]    = std::move(sizes);
    object["canvas"]        = s.canvas.toStdString();
    object["led_groups"]    = s.led_groups.toStdString();
    object["device_groups"] = s.device_groups.toStdString();
    return object;
}

// Gives one line of text with non-ASCII characters left as they are. The replace handler puts a
// substitute character in place of invalid UTF-8, where the default handler would throw.
std::string KervaniSettingsToText(const KervaniSettings& settings)
{
    // nlohmann keeps object keys sorted, so equal records give equal text.
    return KervaniSettingsToJson(settings).dump(-1, ' ', false, json::error_handler_t::replace);
}

KervaniSettings LoadKervaniSettings(SettingsManagerInterface* store)
{
    // Without a store the caller still gets a usable record of defaults.
    if(store == nullptr)
    {
        return KervaniSettings();
    }
    return KervaniSettingsFromJson(store->GetSettings(KERVANI_SETTINGS_SECTION));
}

bool SaveKervaniSettings(SettingsManagerInterface* store, const KervaniSettings& settings)
{
    if(store == nullptr)
    {
        LOG_ERROR("[Settings] no settings store; section %s not saved", KERVANI_SETTINGS_SECTION);
        return false;
    }
    // The section has to be in the store first, since SaveSettings() is given no data of its own.
    store->SetSettings(KERVANI_SETTINGS_SECTION, KervaniSettingsToJson(settings), false);
    // The store's own result is passed on, so false means either no store or a save that the store
    // reported as failed.
    return store->SaveSettings();
}
