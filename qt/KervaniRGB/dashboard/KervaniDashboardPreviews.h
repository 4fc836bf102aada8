#pragma once

#include <vector>

#include <QColor>
#include <QString>
#include <QWidget>

class QTimer;

// A preview drawn for the light or the dark theme.
class ThemedCanvas : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

    void SetLightTheme(bool light);

protected:
    // The repaint timer runs only while the canvas is shown.
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

    bool    light_theme   = false;
    QTimer* repaint_timer = nullptr;
};

// The lighting page's effect preview: soft glows over a strip of LEDs in the
// current colour, animated by its own 40 ms timer.
class PreviewCanvas : public ThemedCanvas
{
    Q_OBJECT
public:
    explicit PreviewCanvas(QWidget* parent = nullptr);

    void SetEffect(const QString& effect, const QColor& color, const std::vector<QColor>& colors);

    double phase = 0.0;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString             effect;
    QColor              color = QColor(255, 255, 255);
    std::vector<QColor> colors;
};

// The music effect's preview, animated by its own 33 ms timer: faster while
// the music runs.
class MusicSpectrumCanvas : public ThemedCanvas
{
    Q_OBJECT
public:
    explicit MusicSpectrumCanvas(QWidget* parent = nullptr);

    double phase   = 0.0;
    bool   running = false;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The video or screen effect's preview with its source caption.
class VideoPreviewCanvas : public ThemedCanvas
{
    Q_OBJECT
public:
    explicit VideoPreviewCanvas(QWidget* parent = nullptr);

    QString source_label;

protected:
    void paintEvent(QPaintEvent* event) override;
};
