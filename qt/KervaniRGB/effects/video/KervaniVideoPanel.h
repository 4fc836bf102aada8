#pragma once

#include <memory>

#include <QFrame>
#include <QImage>
#include <QString>

class KervaniVideoReader;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

// Side panel of the video effect: the screen or a video file (or a folder of
// them) as the picture source, a playback mode, and the buttons that start,
// stop and apply the effect. Owns the reader and hands out the next picture.
class KervaniVideoPanel : public QFrame
{
    Q_OBJECT
public:
    explicit KervaniVideoPanel(QWidget* parent = nullptr);
    ~KervaniVideoPanel() override;

    // The next picture for the LEDs; `end` (when given) is set when playback
    // has ended and the effect should stop.
    QImage              NextFrame(bool* end = nullptr);
    // `prompt` false: a source that does not open shows no card.
    bool                OpenCurrentSource(bool prompt = true);
    void                CloseReader();
    KervaniVideoReader* Reader() const { return reader.get(); }
    bool                IsFileSource() const;
    bool                IsFolderMode() const;
    QString             PlaybackMode() const;
    QString             SourcePath() const;
    QString             SourceLabel() const;
    void                SelectScreenSource();
    void                SetSource(const QString& path, const QString& mode);
    void                SetRunning(bool running, bool file_source);
    void                SetLightTheme(bool light);
    void                ChooseSource();
    void                ScanFolder();
    void                UpdateSourceWidgets();
    void                UpdateModeWidgets();
    void                ShowNoReadableFilePrompt();

signals:
    void EffectToggleRequested();
    void ApplyRequested();
    void SourceChanged(QString label);
    void NoPlayableSource();

private:
    void BuildUi();
    void SelectModeData(const QString& mode, const QString& fallback);

    QLabel*                             status_label  = nullptr;
    QComboBox*                          source_combo  = nullptr;
    QComboBox*                          mode_combo    = nullptr;
    QLabel*                             path_label    = nullptr;
    QPushButton*                        choose_button = nullptr;
    QListWidget*                        folder_list   = nullptr;
    QPushButton*                        apply_button  = nullptr;
    QPushButton*                        toggle_button = nullptr;
    QString                             file_path;
    QString                             folder_path;
    int                                 folder_index = 0;
    bool                                running      = false;
    bool                                light_theme  = false;
    std::unique_ptr<KervaniVideoReader> reader;
    // Tests read the panel's widgets.
    friend struct VideoPanelProbe;
};
