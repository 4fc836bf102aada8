/*
 * Declares a page widget that takes its state in through plain setters and announces requests and
 * changes through signals, so the window can connect to it without the page knowing the window.
 * Controllers cross this interface as bare pointers to a class that is only forward-declared,
 * which the opaque pointer declaration makes acceptable to Qt's meta-type system. The page has no
 * member that holds a controller, so nothing here keeps one alive.
 */
#pragma once

#include <vector>

#include <QColor>
#include <QString>
#include <QWidget>

#include "effects/music/KervaniMusicOptions.h"

#include "KervaniControllerPointer.h"

// Dashboard page: device groups, effect cards and the music panel.
class KervaniDashboard : public QWidget
{
    Q_OBJECT
public:
    explicit KervaniDashboard(QWidget* parent = nullptr);

    void    ApplyThemeStyles(bool light);
    bool    IsLightTheme() const { return light_theme; }
    void    SetMcuState(int state);
    int     McuState() const { return mcu_state; }
    void    SetMusicOptions(const KervaniMusicOptions& options);
    void    UpdateMusicUiState(bool running);
    void    SetMusicLevel(int percent);
    void    SetMusicBeat(int beat_index);
    void    SetMusicPitch(int note, int brightness);
    void    SetMusicStatus(const QString& status);
    void    SetMusicHintText(const QString& text);
    QString SyncedTargetText() const;
    void    RefreshMusicPanel();
    bool    IsCanvasEnabled() const { return false; }
    bool    HasSelectedLedGroup() const { return false; }
    void    SetLedGroupMusic(bool enabled);
    bool    IsScreenEffectRunning() const { return false; }
    void    ToggleScreenEffect();
    void    SetGroupOutputEnabled(bool enabled);
    void    SetAllControllers(const std::vector<RGBController*>& controllers);
    void    SetActiveControllers(const std::vector<RGBController*>& controllers);

signals:
    void ApplyRequested(bool explicit_apply);
    void ApplyAllRequested();
    void EffectViewChanged(bool advanced);
    void SelectionTargetsChanged();
    void RefreshRequested();
    void SettingsRequested();
    void MusicToggleRequested();
    // The options travel by value, so a receiver may keep or change its copy without touching the
    // page's own.
    void MusicOptionsChanged(KervaniMusicOptions options);
    void MusicConfigRequested();
    void VideoApplyRequested();
    void ScreenEffectRunningChanged(bool running);
    void CanvasEnabledChanged(bool enabled);
    void CanvasConfigChanged();
    void GroupConfigChanged();
    void StatusMessage(QString message);
    void DevicePowerChanged(RGBController* controller, bool enabled);
    // The list is a copy but the controllers behind it are not, so a queued receiver must not
    // outlive them.
    void GroupPowerChanged(std::vector<RGBController*> controllers, bool enabled);
    void DeviceGroupsChanged();

private:
    KervaniMusicOptions music_options;
    bool                light_theme = false;
    int                 mcu_state   = 0;
};
