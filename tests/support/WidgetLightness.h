#pragma once

#include <algorithm>

#include <QColor>
#include <QImage>
#include <QWidget>

// The lightness (0 to 255) of what the widget paints at `at`, in its own
// coordinates: its effective background where no child covers the point.
inline int PaintedLightness(QWidget* widget, QPoint at)
{
    const QImage image = widget->grab().toImage();
    const int    x     = std::clamp(at.x() * image.width() / std::max(widget->width(), 1), 0, image.width() - 1);
    const int    y     = std::clamp(at.y() * image.height() / std::max(widget->height(), 1), 0, image.height() - 1);
    return image.pixelColor(x, y).lightness();
}

// A dark window's background reads below this, a light one's above 255 minus it.
inline constexpr int DARK_LIGHTNESS = 70;
