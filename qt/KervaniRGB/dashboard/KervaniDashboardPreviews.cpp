#include "KervaniDashboardPreviews.h"

#include <cmath>

#include <QPainter>
#include <QRadialGradient>
#include <QTimer>

#include "KervaniLanguage.h"

namespace
{

QTimer* MakeRepaintTimer(QWidget* owner, int interval_ms)
{
    auto* timer = new QTimer(owner);
    timer->setInterval(interval_ms);
    return timer;
}

QColor CaptionColor(bool light)
{
    return light ? QColor(0x52, 0x6B, 0x7F) : QColor(0xA9, 0x9B, 0xBE);
}

} // namespace

void ThemedCanvas::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if(repaint_timer != nullptr)
    {
        repaint_timer->start();
    }
}

void ThemedCanvas::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if(repaint_timer != nullptr)
    {
        repaint_timer->stop();
    }
}

void ThemedCanvas::SetLightTheme(bool light)
{
    light_theme = light;
    update();
}

PreviewCanvas::PreviewCanvas(QWidget* parent) : ThemedCanvas(parent)
{
    repaint_timer = MakeRepaintTimer(this, 40);
    connect(repaint_timer, &QTimer::timeout, this, [this]() {
        phase += 0.035;
        update();
    });
}

void PreviewCanvas::SetEffect(const QString& name, const QColor& base, const std::vector<QColor>& list)
{
    effect = name;
    color  = base.isValid() ? base : QColor(255, 255, 255);
    colors = list;
    update();
}

void PreviewCanvas::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = rect();
    for(int i = 0; i < 3; i++)
    {
        const QColor glow_colour = colors.empty() ? color : colors[static_cast<std::size_t>(i) % colors.size()];
        const QPointF centre(area.width() * (0.25 + 0.25 * i), area.height() * 0.45);
        const double  radius = area.height() * 0.55;
        QRadialGradient glow(centre, radius);
        QColor          inner = glow_colour;
        inner.setAlpha(58);
        QColor outer = glow_colour;
        outer.setAlpha(0);
        glow.setColorAt(0.0, inner);
        glow.setColorAt(1.0, outer);
        painter.setPen(Qt::NoPen);
        painter.setBrush(glow);
        painter.drawEllipse(centre, radius, radius);
    }

    constexpr int LEDS = 36;
    const double  step = (area.width() - 40.0) / LEDS;
    const double  y    = area.height() * 0.72;
    // A thin rim keeps pale LEDs visible on the light card.
    painter.setPen(light_theme ? QPen(QColor(0x9B, 0xC8, 0xEC), 1.0) : QPen(Qt::NoPen));
    for(int i = 0; i < LEDS; i++)
    {
        const QColor led = colors.empty() ? color : colors[static_cast<std::size_t>(i) % colors.size()];
        painter.setBrush(led);
        painter.drawEllipse(QPointF(20.0 + step * (i + 0.5), y), step * 0.32, step * 0.32);
    }
}

MusicSpectrumCanvas::MusicSpectrumCanvas(QWidget* parent) : ThemedCanvas(parent)
{
    repaint_timer = MakeRepaintTimer(this, 33);
    connect(repaint_timer, &QTimer::timeout, this, [this]() {
        phase += running ? 0.08 : 0.015;
        update();
    });
}

void MusicSpectrumCanvas::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    constexpr int BARS  = 24;
    const double  width = static_cast<double>(this->width()) / BARS;
    const QColor  bar   = light_theme ? QColor(0x4A, 0x94, 0xD8) : QColor(0xD8, 0x6B, 0xFF);
    painter.setPen(Qt::NoPen);
    painter.setBrush(bar);
    for(int i = 0; i < BARS; i++)
    {
        const double level  = 0.25 + 0.2 * std::sin(phase + i * 0.5);
        const double height = this->height() * level;
        painter.drawRoundedRect(QRectF(i * width + 2, this->height() - height - 8, width - 4, height), 3, 3);
    }
}

VideoPreviewCanvas::VideoPreviewCanvas(QWidget* parent) : ThemedCanvas(parent)
{
    source_label = TranslateUiText(QStringLiteral("屏幕"));
}

void VideoPreviewCanvas::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(CaptionColor(light_theme));
    painter.drawText(rect(), Qt::AlignCenter, source_label);
}
