/*
 * Gives the music tests a way to read dashboard state and to set it directly, without going
 * through the widgets or a device scan.
 */
#pragma once

#include <vector>

#include "KervaniDashboard.h"

// Reads the music panel's widgets and the music state; sets the device
// lists the target text reads.
struct MusicPanelProbe
{
    static const KervaniMusicPanelWidgets& Ui(const KervaniDashboard& d) { return d.music_ui; }
    static int  Level(const KervaniDashboard& d) { return d.music_level; }
    static int  Beat(const KervaniDashboard& d) { return d.music_beat; }
    static int  Pitch(const KervaniDashboard& d) { return d.music_pitch_level; }
    static bool Running(const KervaniDashboard& d) { return d.music_running; }
    static void Targets(KervaniDashboard& d, const std::vector<RGBController*>& selected, RGBController* focused)
    {
        // The same list serves as enabled and selected, so a selected device counts as enabled
        // too.
        d.enabled_controllers  = selected;
        d.selected_controllers = selected;
        d.focused_controller   = focused;
    }
    static LedGroupEditorList& LedGroups(KervaniDashboard& d) { return d.bound_led_groups; }
    // The assignment's own value is returned, so this gives back what was just stored.
    static bool                MixedSettings(KervaniDashboard& d, bool mixed) { return d.music_settings_mixed = mixed; }
};
