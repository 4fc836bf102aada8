#pragma once

#include <QSlider>

// A slider that shows its value in a tool tip while its handle is dragged.
class QTooltipedSlider : public QSlider
{
    Q_OBJECT
public:
    explicit QTooltipedSlider(QWidget* parent = nullptr);
};
