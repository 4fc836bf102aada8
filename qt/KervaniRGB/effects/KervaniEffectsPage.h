#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QColor>
#include <QString>
#include <QWidget>

#include "KervaniMusicEngine.h"
#include "KervaniMusicOptions.h"

#include "KervaniControllerPointer.h"

class KervaniColorButton;
class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QSlider;
class QSpinBox;
class QStackedWidget;

// Effects page: the basic effects applied through each device's hardware
// modes, and the music panel that drives the music engine, which the page owns.
class KervaniEffectsPage : public QWidget
{
    Q_OBJECT
public:
    // `is_local_client` goes to the music engine: whether the program runs as
    // a client of a local server (empty: never).
    explicit KervaniEffectsPage(QWidget* parent = nullptr, std::function<bool()> is_local_client = {});
    ~KervaniEffectsPage() override;

    void SetControllers(const std::vector<RGBController*>& controllers);
    void SetActiveDevices(const std::vector<RGBController*>& controllers);
    // Lets go of every device not in `kept` (a rescan freed them): music
    // targets, active devices and the page's list.
    void KeepOnlyDevices(const std::vector<RGBController*>& kept);

    // Basic effects.
    void                SelectEffectType(int type);
    void                ShowEffect(int type, const QColor& color, int brightness, int speed, int direction,
                                   const std::vector<QColor>& colors, int interval);
    int                 EffectType() const { return effect_type; }
    void                UpdateEffectTitle();
    void                UpdateControlVisibility();
    std::vector<QColor> SelectedColors() const;
    int                 Direction() const;
    int                 Interval() const;
    void                OnApplyClicked();
    void                AddColor();
    void                ModifyColor(QListWidgetItem* item);

    // Music effect.
    KervaniMusicOptions             CurrentMusicOptions() const;
    void                            LoadMusicOptions(const KervaniMusicOptions& options);
    void                            ApplyMusicToTargets(const std::vector<RGBController*>& controllers,
                                                        const std::optional<KervaniMusicOptions>& options = std::nullopt);
    void                            ApplyMusicToActiveDevices();
    void                            RestoreMusic(const std::vector<KervaniMusicTarget>& saved);
    void                            StopMusic(bool restore);
    // 0: no listed device is a music target; 1: all listed targets share one
    // set of options; 2: they differ. Loads the first target's options.
    int                             ProbeMusicLanes(const std::vector<RGBController*>& controllers);
    void                            RemoveMusicTargets(const std::vector<RGBController*>& controllers);
    void                            MarkMusicDirty();
    void                            OnMusicOptionEdited();
    void                            ApplyPendingMusic();
    void                            SetMusicDeviceOutput(bool enabled);
    std::vector<KervaniMusicTarget> MusicTargets() const;
    bool                            IsMusicRunning() const;

signals:
    void StatusMessage(QString message);
    void EffectApplied(QString effect, QColor color, int brightness, int speed);
    void MusicStopped();
    void MusicStateChanged(bool running);
    void MusicLevelChanged(int percent);
    void MusicBeatChanged(int beat_index);
    void MusicPitchChanged(int note, int brightness);
    void MusicStatusChanged(QString status);
    void MusicDirtyChanged(bool dirty);
    void MusicTargetsChanged();
    void MusicOptionsEdited(KervaniMusicOptions options);

private:
    // A slider with its label and its "%1%" value label.
    struct SliderRow
    {
        QWidget* row   = nullptr;
        QSlider* slider = nullptr;
        QLabel*  value  = nullptr;
    };

    QWidget*  BuildEffectColumn();
    QWidget*  BuildNormalPanel();
    QWidget*  BuildMusicPanel();
    SliderRow MakeSliderRow(const QString& label, int minimum, int maximum, int value, int label_width, QWidget* parent);
    void      ConnectEngine();
    void      FillColorList(const std::vector<QColor>& colors);
    void      SetDirty(bool value);
    void      ResetMusicLabels();
    void      ShowSolidColorRow();
    void      CheckEffectCard();

    std::vector<RGBController*> controllers;
    std::vector<RGBController*> active_devices;
    int                         effect_type = 1;
    bool                        dirty       = false;

    // The music options that have no widget on this page, as last loaded
    // (custom colours, beat switch, VU meter, saturation, switch mode and the
    // four switches); its other fields are not read.
    KervaniMusicOptions widgetless;

    KervaniMusicEngine* engine = nullptr;

    // Left column and normal panel.
    QButtonGroup*       card_group        = nullptr;
    QStackedWidget*     panel_stack       = nullptr;
    QLabel*             effect_title      = nullptr;
    QLabel*             effect_description = nullptr;
    QWidget*            color_row         = nullptr;
    KervaniColorButton* color_button      = nullptr;
    SliderRow           brightness;
    SliderRow           speed;
    QWidget*            direction_row     = nullptr;
    QComboBox*          direction_combo   = nullptr;
    QWidget*            color_list_frame  = nullptr;
    QListWidget*        color_list        = nullptr;
    QSpinBox*           interval_spin     = nullptr;

    // Music panel.
    QComboBox*          music_source       = nullptr;
    QComboBox*          music_palette      = nullptr;
    QWidget*            music_color_row    = nullptr;
    KervaniColorButton* music_color        = nullptr;
    SliderRow           music_brightness_min;
    SliderRow           music_brightness_max;
    SliderRow           music_sensitivity;
    SliderRow           music_noise_gate;
    SliderRow           music_speed;
    QCheckBox*          music_volume_jump  = nullptr;
    QLabel*             music_status       = nullptr;
    QLabel*             music_level        = nullptr;
    QPushButton*        music_apply        = nullptr;
};
