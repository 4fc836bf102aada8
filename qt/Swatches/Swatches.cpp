/*
 * Draws preset colours as a grid and reports the one clicked. Rendering also records each swatch's
 * rectangle, and the release handler tests the pointer against those, so drawing and hit testing
 * cannot drift apart.
 */
#include "Swatches.h"

#include <cmath>

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>

Swatches::Swatches(QWidget* parent) : QWidget(parent)
{
    for(QColor color : {QColor(0, 0, 0), QColor(255, 0, 0), QColor(255, 255, 0), QColor(0, 255, 0),
                        QColor(0, 255, 255), QColor(0, 0, 255), QColor(255, 0, 255), QColor(255, 255, 255)})
    {
        swatches.append(Swatch{color});
    }
    // Uses the header defaults: 8 by 24 wide and 1 by 24 high, so 192 by 24. Later swatches do not
    // change it.
    base_size = QSize(columns * cell_width, rows * cell_height);
    setBaseSize(base_size);
    setSizeIncrement(24, 24);
}

QSize Swatches::sizeHint() const
{
    return size();
}

QSize Swatches::minimumSizeHint() const
{
    return base_size;
}

void Swatches::addCustomSwatch(QColor color)
{
    swatches.append(Swatch{color});
    update();
}

void Swatches::setCurrentColor(QColor color)
{
    if(color != current_color)
    {
        current_color = color;
    }
}

void Swatches::RenderSwatches(const QSize& size)
{
    qreal ratio = devicePixelRatioF();
    // Sized in device pixels: 192 by 24 at ratio 1.5 gives 288 by 36. The floor of 1 avoids a null
    // image, which a painter cannot draw on.
    QSize scaled(std::max(static_cast<int>(std::round(size.width() * ratio)), 1),
                 std::max(static_cast<int>(std::round(size.height() * ratio)), 1));
    image = QImage(scaled, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);

    cell_width  = size.width() / columns;
    cell_height = 2 * margin + swatch_height;

    QPainter painter(&image);
    painter.setPen(border_pen);
    for(int i = 0; i < swatches.size(); i++)
    {
        Swatch& swatch = swatches[i];
        // In logical pixels. At width 192 a cell is 24 wide, so swatch 3 starts at x 72 and is 20
        // wide; swatch 8 wraps to x 0 on the second row.
        swatch.rect = QRect((i % columns) * cell_width, (i / columns) * cell_height, cell_width - 2 * margin,
                            swatch_height);
        painter.setBrush(QBrush(swatch.color, Qt::SolidPattern));
        painter.drawRect(swatch.rect);
    }
    painter.end();
    pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(ratio);
}

void Swatches::paintEvent(QPaintEvent*)
{
    RenderSwatches(size());
    QPainter painter(this);
    painter.drawPixmap(0, 0, pixmap);
    QStyleOption option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void Swatches::resizeEvent(QResizeEvent* event)
{
    RenderSwatches(event->size());
}

void Swatches::mousePressEvent(QMouseEvent*)
{
    pressed = true;
}

void Swatches::mouseReleaseEvent(QMouseEvent* event)
{
    // A release counts only after a press on this widget.
    if(!pressed)
    {
        return;
    }
    pressed = false;
    QPoint position = event->position().toPoint();
    for(const Swatch& swatch : swatches)
    {
        // Borders count: the outline is drawn one pixel past the rectangle.
        if(swatch.rect.adjusted(0, 0, 1, 1).contains(position))
        {
            emit swatchChanged(swatch.color.toRgb());
            return;
        }
    }
}
