/*
 * Holds one complete set of choices for the effect, with defaults that already work unchanged:
 * system sound, neon palette and a smoothly moving hue.
 */
#pragma once

#include <QColor>
#include <QMetaType>
#include <QString>
#include <vector>

// Options of the music-reactive effect. A plain value type copied between the
// effects page, the dashboard's music panel, the music engine and the saved
// settings.
struct KervaniMusicOptions
{
    QString             source                = QStringLiteral("system");
    QString             palette               = QStringLiteral("neon");
    QColor              color                 = QColor(255, 255, 255);
    // Percentages; the frame code clamps both limits to 0..100 and swaps them when reversed.
    int                 brightness_min        = 0;
    int                 brightness_max        = 100;
    int                 sensitivity           = 100;
    int                 noise_gate            = 0;
    int                 speed                 = 55;
    bool                volume_jump           = true;
    // Read only while switch_mode is empty, so the default "smooth" overrides it.
    bool                beat_color_switch     = false;
    // Shortens the lit part only when region_enabled is on too.
    bool                vu_meter              = false;
    int                 color_saturation      = 100;
    QString             switch_mode           = QStringLiteral("smooth");
    bool                region_enabled        = true;
    bool                color_enabled         = true;
    bool                color_dynamic_enabled = true;
    bool                brightness_enabled    = true;
    // Used for the "custom" palette and for names starting with "preset_".
    std::vector<QColor> custom_colors         = {QColor(255, 64, 64), QColor(64, 220, 255), QColor(120, 90, 255),
                                                 QColor(255, 90, 210), QColor(255, 190, 70)};
};

Q_DECLARE_METATYPE(KervaniMusicOptions)
