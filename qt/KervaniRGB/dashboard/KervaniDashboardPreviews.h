#pragma once

#include <optional>
#include <vector>

#include <array>

#include <QColor>
#include <QFont>
#include <QImage>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QRegion>
#include <QString>
#include <QWidget>

#include "KervaniEffectRouter.h"
#include "KervaniEffectStatus.h"

class QPainter;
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

// The three text lines of the effect preview: status, title and subtitle,
// and the colour of the status line's dot and text.
struct PreviewCanvasTexts
{
    QString status;
    QString title;
    QString subtitle;
    QColor  status_colour;
};
// Without a controller, a `notice` (the lighting service is away) is the
// status line, in place of the texts of a card waiting for a device.
PreviewCanvasTexts PreviewTexts(const RGBController* controller, const QString& effect, EffectStatus status,
                                bool light_theme = false, const QString& notice = QString());

// An LED of the preview's strip while no device runs the preview: nothing is lit.
inline QColor UnlitLedColor(bool light_theme)
{
    return QColor::fromRgb(light_theme ? 0xFFD7E5F2 : 0xFF2A1B3D);
}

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

    // The status the card tells; without a controller it waits for a device.
    void SetStatus(EffectStatus shown);
    // Without a controller the card tells this line instead (empty: none).
    void SetNotice(const QString& text);

    RGBController*      controller = nullptr;
    EffectStatus        status     = EffectStatus::Running;
    QString             notice;
    QString             effect;
    QColor              color = QColor(255, 255, 255);
    std::vector<QColor> colors;
    QTimer*             timer = nullptr;
    double              phase = 0.0;
    // The software effect shown, over the whole strip.
    std::optional<EffectRouterDeviceState> software;

    // The picture at the current phase in the screen's pixels (its device
    // pixel ratio set), drawn anew once the phase, the effect, the size, the
    // screen's ratio, the theme or the texts change.
    const QImage& Frame();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void UpdateTimer();
    // The next paint draws the whole frame anew, margins and corners too.
    void RepaintWhole();
    void BuildLayers(const PreviewCanvasTexts& texts);
    bool LayersStale() const;
    // The layers, the glows' blocks and the LEDs' colours at the current phase.
    void PrepareFrame();
    // The prepared picture into `target`, whose first pixel is the preview's `origin`.
    void ComposeInto(QImage& target, const QPoint& origin) const;
    // Draws the frame's part in `region` straight into the painter's raster
    // image; false where that image cannot be written so.
    bool PaintFrameInPlace(QPainter& painter, const QRegion& region);

    // The pixels a frame of the animation paints.
    QRegion                 covered;
    QSize                   covered_size;
    QImage                  frame;
    QImage::Format          frame_format = QImage::Format_RGB32;
    bool                    frame_valid  = false;
    // The layers that change only with the size, the theme and the texts.
    QImage                  backdrop;
    // Per block of pixels: the backdrop as left by the three glows (red,
    // green, blue) and each glow's share; and the blocks' colours.
    std::vector<quint16>    glow_planes;
    std::vector<quint32>    glow_blocks;
    // The texts' inked pixels (premultiplied, alpha above 0) in runs along the rows.
    struct InkRun
    {
        int         x;
        int         y;
        int         length;
        std::size_t first; // in text_ink
    };
    std::vector<InkRun>     text_runs;
    std::vector<QRgb>       text_ink;
    QImage                  led_mask;
    std::vector<QRect>      led_boxes;
    QRect                   led_row; // the boxes' bounds
    std::vector<rgb_color>  software_leds;
    std::vector<QColor>     led_colours;
    QSize                   layers_size;
    qreal                   layers_ratio = 1.0;
    bool                    layers_light = false;
    QStringList             layers_texts;
    QFont                   layers_font;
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

    // The title as it fits the card, on one line or two (a long name goes on
    // at its words), the lines joined by a space; and the tooltip: the
    // description, led by the whole title when the card cuts it.
    QStringList TitleLines() const;
    QString     ShownTitle() const;
    QString     ToolTipText() const;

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
