#pragma once

#include <map>
#include <string>
#include <vector>

#include <QColor>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>

#include "effects/music/KervaniMusicOptions.h"

class SettingsManagerInterface;

// Name of the front end's section in the settings file.
inline constexpr const char* KERVANI_SETTINGS_SECTION = "Kervani";

struct KervaniSavedMusicTarget
{
    QString             location;
    KervaniMusicOptions options;
};

// The front end's preferences and remembered state, kept in the section
// "Kervani" of the settings file.
struct KervaniSettings
{
    bool                                    auto_start              = false;
    bool                                    start_minimized         = false;
    bool                                    minimize_to_tray        = true;
    QString                                 language                = QStringLiteral("zh");
    QString                                 layout                  = QStringLiteral("dashboard");
    QString                                 update_prompted_version;
    QString                                 last_effect             = QStringLiteral("Static");
    QColor                                  last_color              = QColor(255, 255, 255);
    int                                     last_brightness         = 100;
    int                                     last_speed              = 50;
    int                                     last_direction          = 1;
    int                                     last_interval           = 2;
    std::vector<QColor>                     last_colors;
    bool                                    music_enabled           = false;
    KervaniMusicOptions                     music_options;
    std::vector<KervaniSavedMusicTarget>    music_targets;
    QStringList                             disabled_devices;
    std::map<std::string, std::vector<int>> zone_sizes;
    QString                                 canvas;
    QString                                 led_groups;
    QString                                 device_groups;
};

// Reads the section through the settings store; a missing store or section
// gives the defaults.
KervaniSettings LoadKervaniSettings(SettingsManagerInterface* store);
// Replaces the section and writes the settings file; false when no store is
// given or the file could not be written.
bool            SaveKervaniSettings(SettingsManagerInterface* store, const KervaniSettings& settings);

// Section form of a record (every key) and the same as compact text.
nlohmann::json  KervaniSettingsToJson(const KervaniSettings& settings);
std::string     KervaniSettingsToText(const KervaniSettings& settings);
KervaniSettings KervaniSettingsFromJson(const nlohmann::json& section);

void            MusicOptionsFromJson(const nlohmann::json& value, KervaniMusicOptions& options);
nlohmann::json  MusicOptionsToJson(const KervaniMusicOptions& options);

// The colour a string names, opaque white when it names none.
QColor          ColorFromHexString(const std::string& text);
// "#rrggbb", alpha dropped; "#FFFFFF" for an invalid colour.
std::string     ColorToHexString(const QColor& color);
