/*
 * Groups the music panel's widgets in one struct, so the code that fills in and updates the panel
 * works from a single set of pointers, and declares two small text helpers. The dashboard's
 * run-state code tests a pointer for null before it writes through it, so music can start or stop
 * before the panel exists.
 */
#pragma once

#include <QString>

class QCheckBox;
class QComboBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSlider;
class QWidget;

// The music panel's widgets. Qt's parent chain owns them; these are
// observing pointers, null until the panel is built.
struct KervaniMusicPanelWidgets
{
    QFrame*      panel                  = nullptr;
    QWidget*     content                = nullptr;
    // Shows the status text the engine reports, and a fixed text for "not started" once music
    // stops.
    QLabel*      state_label            = nullptr;
    QComboBox*   source_combo           = nullptr;
    QComboBox*   palette_combo          = nullptr;
    QLabel*      switch_mode_label      = nullptr;
    QComboBox*   switch_mode_combo      = nullptr;
    QSlider*     brightness_min         = nullptr;
    QLabel*      brightness_min_value   = nullptr;
    QSlider*     brightness_max         = nullptr;
    QLabel*      brightness_max_value   = nullptr;
    QSlider*     saturation             = nullptr;
    QLabel*      saturation_value       = nullptr;
    QSlider*     sensitivity            = nullptr;
    QLabel*      sensitivity_value      = nullptr;
    QSlider*     noise_gate             = nullptr;
    QLabel*      noise_gate_value       = nullptr;
    QSlider*     speed                  = nullptr;
    QLabel*      speed_value            = nullptr;
    // When it exists and is unchecked, the target text of a single device reports the whole
    // device, ahead of canvas and group.
    QCheckBox*   region_switch          = nullptr;
    QCheckBox*   color_switch           = nullptr;
    QCheckBox*   color_dynamic_switch   = nullptr;
    QCheckBox*   brightness_switch      = nullptr;
    QCheckBox*   volume_jump_box        = nullptr;
    QCheckBox*   vu_meter_box           = nullptr;
    QCheckBox*   beat_box               = nullptr;
    // Holds the last reported level as a percentage; a stop replaces the number with dashes.
    QLabel*      level_label            = nullptr;
    // Two lines: the selection's title and the range the effect covers there.
    QLabel*      target_label           = nullptr;
    QWidget*     palette_row            = nullptr;
    QWidget*     preset_row             = nullptr;
    QHBoxLayout* preset_swatch_layout   = nullptr;
    QWidget*     fixed_color_row        = nullptr;
    QPushButton* fixed_color_button     = nullptr;
    QWidget*     custom_color_row       = nullptr;
    QHBoxLayout* custom_swatch_layout   = nullptr;
    QPushButton* remove_color_button    = nullptr;
    QPushButton* add_color_button       = nullptr;
    QWidget*     color_dynamic_row      = nullptr;
    // Names the synced target while music runs and says "to be applied" otherwise.
    QLabel*      hint_label             = nullptr;
    QPushButton* start_button           = nullptr;
};

// "%1%" with the value in decimal.
QString MusicPercentText(int value);

// Brings a music switch's on/off label in line with the switch.
void SyncMusicSwitchLabel(QCheckBox* box);
