#pragma once

#include <vector>

#include <QColor>

#include "KervaniDashboard.h"

// Sets what the colour functions read from the dashboard.
struct EffectColorProbe
{
    static void Set(KervaniDashboard& d, const QColor& color, int brightness, double canvas_phase, double group_phase)
    {
        d.current_color   = color;
        d.brightness      = brightness;
        d.canvas_phase    = canvas_phase;
        d.led_group_phase = group_phase;
    }
    static void SetMusic(KervaniDashboard& d, int level, int beat)
    {
        d.music_level = level;
        d.music_beat  = beat;
    }
    // The effect name alone, without the card grid's choice that a full
    // SetCurrentEffect brings.
    static void SetEffectName(KervaniDashboard& d, const QString& name) { d.current_effect = name; }
    // The stored music options as given, without the music panel's loading rules.
    static void SetMusicOptions(KervaniDashboard& d, const KervaniMusicOptions& options) { d.music_options = options; }
    static std::vector<QColor> CustomColors(const KervaniDashboard& d) { return d.last_custom_colors; }
    static QColor              CustomColor(const KervaniDashboard& d) { return d.last_custom_color; }
};
