#pragma once

#include <optional>
#include <vector>

#include <QColor>
#include <QFont>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include "KervaniEffectRouter.h"

class QTimer;
class RGBController;

// A preview drawn for the light or the dark theme.
class ThemedCanvas : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

    void SetLightTheme(bool light);
    bool LightTheme() const { return light_theme; }

protected:
    bool light_theme = false;
};

// The lighting page's effect preview: soft glows over a strip of 36 LEDs in
// the effect's colours. A moving effect is animated by its own 40 ms timer
// while the canvas is shown; a still one is painted once per change.
class PreviewCanvas : public ThemedCanvas
{
    Q_OBJECT
public:
    explicit PreviewCanvas(QWidget* parent = nullptr);

    // Keeps the controller the preview runs for (only tested for null). With
    // `software`, the software effect the device plays, the LEDs show that
    // effect's own colours and motion, and `effect` becomes its name.
    void SetEffect(RGBController* device, const QString& name, const QColor& base, const std::vector<QColor>& list,
                   const EffectRouterDeviceState* software = nullptr);

    // Colour of LED i of n at the current phase, as painted.
    QColor LedColor(int i, int n) const;
    // Whether the picture changes with the phase.
    bool   Animated() const;

    RGBController*      controller = nullptr;
    QString             effect;
    QColor              color = QColor(255, 255, 255);
    std::vector<QColor> colors;
    QTimer*             timer = nullptr;
    double              phase = 0.0;
    // The software effect shown, over the whole strip.
    std::optional<EffectRouterDeviceState> software;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void UpdateTimer();
};

// The music effect's preview, a 3-D bar spectrum animated by its own 33 ms
// timer while it is shown: faster while the music runs.
class MusicSpectrumCanvas : public ThemedCanvas
{
    Q_OBJECT
public:
    explicit MusicSpectrumCanvas(QWidget* parent = nullptr);

    QTimer* timer   = nullptr;
    float   phase   = 0.0F;
    int     level   = 0; // 0..100
    bool    running = false;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
};

// The video or screen effect's preview: the last frame under a caption.
class VideoPreviewCanvas : public ThemedCanvas
{
    Q_OBJECT
public:
    explicit VideoPreviewCanvas(QWidget* parent = nullptr);

    QPixmap frame;
    QString source_label;
    bool    running = false;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The three text lines of the effect preview: status, title and subtitle.
struct PreviewCanvasTexts
{
    QString status;
    QString title;
    QString subtitle;
};
PreviewCanvasTexts PreviewTexts(const RGBController* controller, const QString& effect);

// The picture an effect card draws in its art box, chosen by the key.
enum class EffectGlyph
{
    Wave,
    Sun,
    Meteor,
    Dots,
    Stripes,
    Glow,
};
EffectGlyph EffectCardGlyph(const QString& key);

// One checkable tile of the effect-card grid.
class EffectCard : public QPushButton
{
    Q_OBJECT
public:
    EffectCard(const QString& key, const QString& title, const QString& description, QWidget* parent = nullptr);

    QString key;
    QString title;
    QString description;
    bool    light_theme = false;

    // The title as it fits the card, and the tooltip: the description, led by
    // the whole title when the card cuts it.
    QString ShownTitle() const;
    QString ToolTipText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    QFont TitleFont() const;
};

// Device tray of the effect canvas; a drag carries the first item's device
// index (Qt::UserRole) as decimal text.
class CanvasDeviceList : public QListWidget
{
    Q_OBJECT
public:
    using QListWidget::QListWidget;

    QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override;
};
