/*
 * Paints a round colour button whose ring shows selection and theme. The public fields are read at
 * paint time, so a caller that changes one must call update() to show it.
 */
#include "KervaniSwatchButton.h"

#include <QPainter>
#include <QPen>

SwatchButton::SwatchButton(QWidget* parent) : QPushButton(parent)
{
    setFlat(true);
    setFixedSize(30, 30);
    setCursor(Qt::PointingHandCursor);
}

SwatchButton::~SwatchButton() = default;

void SwatchButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset leaves room for the outer half of the ring.
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    const char*  outline;
    if(light_theme)
    {
        outline = selected ? "#1B2B3A" : "#C7DEEE";
    }
    else
    {
        outline = selected ? "#F4EEFF" : "#2A1B3D";
    }
    painter.setBrush(color);
    painter.setPen(QPen(QColor::fromString(QLatin1String(outline)), selected ? 2.0 : 1.0));
    painter.drawEllipse(r);
}
