/*
 * Shows the value at the cursor during a drag; sliderMoved stays silent for setValue calls.
 */
#include "QTooltipedSlider.h"

#include <QCursor>
#include <QToolTip>

QTooltipedSlider::QTooltipedSlider(QWidget* parent) : QSlider(parent)
{
    connect(this, &QSlider::sliderMoved, this,
            [](int value) { QToolTip::showText(QCursor::pos(), QStringLiteral("%1").arg(value), nullptr); });
}
