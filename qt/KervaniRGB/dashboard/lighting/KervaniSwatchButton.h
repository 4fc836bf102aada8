#pragma once

#include <QColor>
#include <QPushButton>

// One round colour slot of the effects panel's colour list.
class SwatchButton : public QPushButton
{
    Q_OBJECT
public:
    explicit SwatchButton(QWidget* parent = nullptr);
    ~SwatchButton() override;

    QColor color       = QColor(255, 255, 255);
    bool   selected    = false;
    bool   light_theme = false;

protected:
    void paintEvent(QPaintEvent* event) override;
};
