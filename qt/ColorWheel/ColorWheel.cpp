/*
 * Draws a hue ring with a saturation/value square inside it and turns mouse presses and drags on
 * either into a colour. Layout and painting are kept apart: UpdateLayout renders ring and square
 * into cached images when the size or pixel ratio changes, and paintEvent has DrawIndicators
 * combine them with the markers in one pixmap. GeometryFor gives drawing and picking the same
 * measurements, so markers and clicks agree. A press chooses ring or square by the regions the
 * drawing steps left behind, and moves follow that choice until release. The shared state is
 * current_color, kept in HSV.
 */
#include "ColorWheel.h"

#include <algorithm>
#include <cmath>

#include <QConicalGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOption>

namespace
{

const double SQRT2 = std::sqrt(2.0);

// Halves go away from zero.
int Nearest(double value)
{
    return static_cast<int>(std::round(value));
}

// The picker's angle scale uses 3.14 for pi, so a right angle reads 90.05.
double Degrees(double radians)
{
    return radians / 3.14 * 0.5 * 360.0;
}

bool SameRatio(qreal a, qreal b)
{
    // The difference may be at most one part in 10^12 of the smaller ratio: rounding noise passes
    // as equal, while 1.25 against 1.5 does not and makes paintEvent rebuild the images.
    return std::fabs(a - b) * 1e12 <= std::min(std::fabs(a), std::fabs(b));
}

} // namespace

ColorWheel::ColorWheel(QWidget* parent) : QWidget(parent), current_color(QColor(Qt::red).toHsv())
{
}

QSize ColorWheel::sizeHint() const
{
    return QSize(height(), height());
}

QSize ColorWheel::minimumSizeHint() const
{
    return initial_size;
}

QSize ColorWheel::ScaledSize(const QSize& size, qreal ratio)
{
    // At least 1 pixel each way, so a widget of size 0 still gets an image that can be painted on.
    // A width of 101 at ratio 1.5 gives 151.5 and rounds to 152.
    return QSize(std::max(Nearest(size.width() * ratio), 1), std::max(Nearest(size.height() * ratio), 1));
}

// Works in logical pixels and reads ring_width, which must already suit the size passed in. For
// 200x200 with ring_width 20 the radii are 100 and 80. The colour square's half diagonal d is 100
// - 0 - 20 - 2 = 78, so its side is 2 * 78 / sqrt(2), about 110.3, and it starts 100 - 55.15 =
// 44.85 in from the ring area's edge. In a tiny widget d stops at 0 instead of going negative.
ColorWheel::Geometry ColorWheel::GeometryFor(const QSize& size) const
{
    Geometry g;
    g.side         = std::min(size.width(), size.height());
    g.x_offset     = (size.width() - g.side) / 2;
    g.y_offset     = (size.height() - g.side) / 2;
    g.outer_radius = g.side * 0.5 - margin;
    g.inner_radius = g.outer_radius - ring_width;
    double d       = std::max((g.side / 2) - margin - ring_width - square_margin, 0.0);
    g.square_side  = 2.0 * d / SQRT2;
    g.square_offset = g.side * 0.5 - d / SQRT2;
    return g;
}

void ColorWheel::SetShowSVSquare(bool show)
{
    if(show == show_square)
    {
        return;
    }
    show_square = show;
    UpdateLayout(size());
    update();
}

void ColorWheel::setColor(QColor color)
{
    if(color == current_color)
    {
        return;
    }
    // A grey without a hue reports -1, which hueChanged refuses, so the wheel keeps its old hue
    // and takes only the new saturation and value.
    if(color.hue() != current_color.hue())
    {
        hueChanged(color.hue());
    }
    if(color.saturation() != current_color.saturation() || color.value() != current_color.value())
    {
        svChanged(color);
    }
    update();
    emit colorChanged(color);
}

void ColorWheel::hueChanged(int hue)
{
    if(hue < 0 || hue > 359)
    {
        return;
    }
    // The hue starts at 0 for red and changes only here, after the range check, so current_color
    // always has a hue from 0 to 359 to draw with, even at saturation 0.
    current_color = QColor::fromHsv(hue, current_color.saturation(), current_color.value(), 255);
    DrawSquareImage(hue);
    if(isVisible())
    {
        // Paints at once instead of queueing an update, so the marker has moved before listeners
        // hear of the new colour. A hidden widget takes the colour without painting or emitting
        // here.
        repaint();
        emit colorChanged(current_color);
    }
}

void ColorWheel::svChanged(QColor newcolor)
{
    current_color = QColor::fromHsv(current_color.hue(), newcolor.saturation(), newcolor.value(), 255);
    if(isVisible())
    {
        repaint();
        emit colorChanged(current_color);
    }
}

void ColorWheel::UpdateLayout(const QSize& size)
{
    // Comes first because GeometryFor uses ring_width in both drawing steps below. The ring takes
    // a tenth of the shorter side, rounded down: 20 for 200, 12 for 128.
    ring_width = static_cast<int>(std::floor(std::min(size.width(), size.height()) * 0.1));
    qreal ratio = devicePixelRatioF();
    composed = QPixmap(ScaledSize(size, ratio));
    composed.setDevicePixelRatio(ratio);
    composed.fill(Qt::transparent);
    DrawWheelImage(size);
    DrawSquareImage(current_color.hue());
}

void ColorWheel::DrawWheelImage(const QSize& size)
{
    qreal ratio = devicePixelRatioF();
    ring_image = QImage(ScaledSize(size, ratio), QImage::Format_ARGB32_Premultiplied);
    ring_image.setDevicePixelRatio(ratio);
    ring_image.fill(Qt::transparent);

    Geometry g = GeometryFor(size);
    // PickColor subtracts these offsets from the mouse position, so they must come from the same
    // layout as the ring on screen.
    x_offset   = g.x_offset;
    y_offset   = g.y_offset;
    QPointF centre(g.x_offset + g.side * 0.5, g.y_offset + g.side * 0.5);

    QConicalGradient gradient(0, 0, 0);
    gradient.setColorAt(0.0, Qt::red);
    gradient.setColorAt(1.0 / 6, Qt::yellow);
    gradient.setColorAt(2.0 / 6, Qt::green);
    gradient.setColorAt(3.0 / 6, Qt::cyan);
    gradient.setColorAt(4.0 / 6, Qt::blue);
    gradient.setColorAt(5.0 / 6, Qt::magenta);
    gradient.setColorAt(1.0, Qt::red);

    QPainter painter(&ring_image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(centre);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    QPainterPath ring;
    // With the odd-even rule the inner ellipse cuts a hole in the outer one, leaving only the band
    // between the two radii painted.
    ring.setFillRule(Qt::OddEvenFill);
    ring.addEllipse(QPointF(0, 0), g.outer_radius, g.outer_radius);
    ring.addEllipse(QPointF(0, 0), g.inner_radius, g.inner_radius);
    painter.drawPath(ring);
    painter.end();

    int   cx         = g.x_offset + g.side / 2;
    int   cy         = g.y_offset + g.side / 2;
    int   outer_side = g.side - 2 * margin;
    int   inner_side = g.side - 2 * (ring_width + margin);
    QRect outer_box(cx - outer_side / 2, cy - outer_side / 2, outer_side, outer_side);
    QRect inner_box(cx - inner_side / 2, cy - inner_side / 2, inner_side, inner_side);
    // Used for hit tests only, in logical pixels like mouse positions; the hole is subtracted so
    // that a press on the square does not count as the ring.
    ring_region = QRegion(outer_box, QRegion::Ellipse).subtracted(QRegion(inner_box, QRegion::Ellipse));

    ring_pixmap = QPixmap::fromImage(ring_image);
    ring_pixmap.setDevicePixelRatio(ratio);
}

void ColorWheel::DrawSquareImage(int hue)
{
    if(!show_square)
    {
        square_image       = QImage();
        clean_square_image = QImage();
        square_region      = QRegion();
        return;
    }
    Geometry g     = GeometryFor(size());
    qreal    ratio = devicePixelRatioF();
    int      n     = std::max(Nearest(g.square_side * ratio), 1);
    // Dividing by n - 1 lets the last pixel reach 254, and the lower bound of 1 avoids dividing by
    // zero in a one-pixel image. With n = 111, column 55 has saturation 127 and column 110 has
    // 254. Value grows downwards in the same way.
    int      k     = std::max(n - 1, 1);

    QImage image(n, n, QImage::Format_ARGB32_Premultiplied);
    for(int j = 0; j < n; j++)
    {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(j));
        for(int i = 0; i < n; i++)
        {
            line[i] = QColor::fromHsv(hue, Nearest(i * 254.0 / k), Nearest(j * 254.0 / k), 255).rgb();
        }
    }
    image.setDevicePixelRatio(ratio);
    square_image       = image;
    clean_square_image = image;
    square_region      = QRegion(Nearest(g.x_offset + g.square_offset), Nearest(g.y_offset + g.square_offset),
                                 std::max(Nearest(g.square_side), 1), std::max(Nearest(g.square_side), 1));
}

void ColorWheel::DrawIndicators()
{
    // Starting from fresh copies of the cached images removes the markers of the previous paint.
    composed     = ring_pixmap.copy();
    square_image = clean_square_image.copy();
    Geometry g   = GeometryFor(size());

    QPainter painter(&composed);
    painter.drawImage(QPointF(0, 0), ring_image);
    if(show_square && !square_image.isNull())
    {
        painter.drawImage(square_region.boundingRect().topLeft(), square_image);
    }

    painter.setRenderHint(QPainter::Antialiasing);
    int    hue    = current_color.hue();
    double middle = (g.outer_radius + g.inner_radius) / 2.0;
    // Hue runs counterclockwise from the right, as the conical gradient does; y is subtracted
    // because widget y grows downwards. With radii 100 and 80 in a 200x200 widget, hue 90 puts the
    // marker at (100, 10).
    double angle  = hue * M_PI / 180.0;
    QPointF centre(g.x_offset + g.side * 0.5, g.y_offset + g.side * 0.5);
    QPointF marker(centre.x() + middle * std::cos(angle), centre.y() - middle * std::sin(angle));
    painter.setPen(QPen((hue >= 21 && hue <= 199) ? Qt::black : Qt::white, 3));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(marker, 5, 5);

    if(show_square)
    {
        double x = g.x_offset + g.square_offset - 5 + std::floor(current_color.hsvSaturationF() * g.square_side);
        double y = g.y_offset + g.square_offset - 5 + std::floor(current_color.valueF() * g.square_side);
        bool white = current_color.hsvSaturation() > 30 || current_color.value() < 50;
        painter.setPen(QPen(white ? Qt::white : Qt::black, 3));
        painter.drawEllipse(QRectF(x, y, 10, 10));
    }
}

void ColorWheel::paintEvent(QPaintEvent*)
{
    // Covers the first paint without a layout and a move to a screen with another pixel ratio,
    // where the cached images would have the wrong resolution.
    if(composed.isNull() || !SameRatio(composed.devicePixelRatio(), devicePixelRatioF()))
    {
        UpdateLayout(size());
    }
    DrawIndicators();
    QPainter painter(this);
    painter.drawPixmap(0, 0, composed);
    QStyleOption option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void ColorWheel::resizeEvent(QResizeEvent* event)
{
    UpdateLayout(event->size());
    update();
}

QColor ColorWheel::PickColor(const QPoint& position) const
{
    Geometry g  = GeometryFor(size());
    int      dx = position.x() - x_offset;
    int      dy = position.y() - y_offset;
    double   r  = g.side * 0.5;
    if(dragging_ring)
    {
        // Each branch measures the angle from the vertical axis within one quadrant and turns it
        // into a counterclockwise hue. Because Degrees reads slightly high, a point straight right
        // of the centre gives 90.05 + 270 = 360.05; the clamp makes that 359, the highest hue that
        // hueChanged accepts.
        double a;
        if(dx > r && r > dy)
        {
            a = 90.0 - Degrees(std::atan2(dx - r, r - dy));
        }
        else if(dx > r)
        {
            a = Degrees(std::atan2(dx - r, dy - r)) + 270.0;
        }
        else if(r > dy)
        {
            a = Degrees(std::atan2(r - dx, r - dy)) + 90.0;
        }
        else
        {
            a = 270.0 - Degrees(std::atan2(r - dx, dy - r));
        }
        int hue = static_cast<int>(std::floor(std::clamp(a, 0.0, 359.0)));
        return QColor::fromHsv(hue, current_color.saturation(), current_color.value(), 255);
    }
    if(dragging_square)
    {
        double L = g.square_side > 0 ? g.square_side : 1.0;
        // Clamping lets a drag leave the square and still follow along its edge.
        double s = std::clamp((dx - g.square_offset) / L, 0.0, 1.0);
        double v = std::clamp((dy - g.square_offset) / L, 0.0, 1.0);
        return QColor::fromHsvF(current_color.hueF(), s, v, 1.0);
    }
    return QColor();
}

void ColorWheel::mousePressEvent(QMouseEvent* event)
{
    last_position   = event->position().toPoint();
    dragging_ring   = false;
    dragging_square = false;
    if(ring_region.contains(last_position))
    {
        dragging_ring = true;
        hueChanged(PickColor(last_position).hue());
    }
    else if(square_region.contains(last_position))
    {
        dragging_square = true;
        QColor picked   = PickColor(last_position);
        current_color   = QColor::fromHsv(current_color.hue(), picked.hsvSaturation(), picked.value(), 255);
        if(isVisible())
        {
            repaint();
            emit colorChanged(current_color);
        }
    }
    mouse_down = dragging_ring || dragging_square;
}

void ColorWheel::mouseMoveEvent(QMouseEvent* event)
{
    last_position = event->position().toPoint();
    if(!mouse_down)
    {
        return;
    }
    if(dragging_ring)
    {
        hueChanged(PickColor(last_position).hue());
    }
    else if(dragging_square)
    {
        svChanged(PickColor(last_position));
    }
}

void ColorWheel::mouseReleaseEvent(QMouseEvent*)
{
    mouse_down      = false;
    dragging_ring   = false;
    dragging_square = false;
}
