#pragma once

#include <QDialog>

#include "KervaniSettings.h"

class QCheckBox;
class QComboBox;
class KervaniDialogTitleBar;

// The frameless look shared by the settings and about dialogs: painted
// background, gradient frame and the window treatment on show and resize.
class KervaniFramedDialog : public QDialog
{
public:
    KervaniFramedDialog(QWidget* parent, bool dark);

protected:
    // Title, minimum width, title bar and body; returns the body (a vertical layout).
    QWidget* BuildFrame(const QString& title, int minimum_width, const QMargins& body_margins, int body_spacing);
    void     paintEvent(QPaintEvent* event) override;
    void     resizeEvent(QResizeEvent* event) override;
    void     showEvent(QShowEvent* event) override;

    bool dark_theme = true;
};

// Builds the 42 px title bar of the settings-style dialogs; the close button rejects the dialog.
KervaniDialogTitleBar* BuildSettingsTitleBar(QDialog* dialog, const QString& title, bool dark);

// The front end's settings: start at login, tray, language and theme.
class KervaniSettingsDialog : public KervaniFramedDialog
{
    Q_OBJECT
public:
    // server_port is the SDK server's port as the resource manager holds it (0: not known).
    KervaniSettingsDialog(const KervaniSettings& settings, QWidget* parent, bool dark, int server_port = 0);

    KervaniSettings Settings() const;
    void            ApplyTheme(bool dark);
    void            ShowOpenSourceInfo();

signals:
    void AutoStartChanged(bool enabled);

private:
    QWidget* BuildToggleRow(QCheckBox* box, QWidget* parent);

    QCheckBox* auto_start_box       = nullptr;
    QCheckBox* minimize_to_tray_box = nullptr;
    QComboBox* language_combo       = nullptr;
    QComboBox* layout_combo         = nullptr;
};

// Version, licence, origin and links of the front end.
class KervaniAboutDialog : public KervaniFramedDialog
{
public:
    KervaniAboutDialog(bool dark, QWidget* parent);
};
