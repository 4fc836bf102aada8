/*
 * Keeps one set of music options and a running flag behind a widget, and tells the rest of the
 * window about changes through signals. Options come in and go out as whole records, so a caller
 * changes one by taking a copy, editing it and loading it back.
 */
#pragma once

#include <vector>

#include <QColor>
#include <QWidget>

#include "KervaniMusicOptions.h"

#include "KervaniControllerPointer.h"

// Effects page: effect controls and the music engine.
class KervaniEffectsPage : public QWidget
{
    Q_OBJECT
public:
    explicit KervaniEffectsPage(QWidget* parent = nullptr);

    void                StopMusic(bool restore);
    bool                IsMusicRunning() const { return music_running; }
    void                LoadMusicOptions(const KervaniMusicOptions& options);
    void                MarkMusicDirty();
    void                SetMusicDeviceOutput(bool enabled);
    // Returned by value: edits to the copy reach the page when LoadMusicOptions() is called with
    // it.
    KervaniMusicOptions CurrentMusicOptions() const { return options; }
    void                SetControllers(const std::vector<RGBController*>& controllers);
    void                SetActiveDevices(const std::vector<RGBController*>& controllers);

signals:
    void StatusMessage(QString message);
    void EffectApplied(QString effect, QColor color, int brightness, int speed);
    // StopMusic() emits this after MusicStateChanged(false).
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
    KervaniMusicOptions options;
    bool                music_running = false;
};
