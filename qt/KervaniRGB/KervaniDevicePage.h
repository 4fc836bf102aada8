/*
 * Declares a page widget that takes a list of controllers, hands out copies of it and reports
 * changes through signals, so other code reacts without polling the page.
 */
#pragma once

#include <map>
#include <string>
#include <vector>

#include <QColor>
#include <QWidget>

#include "KervaniControllerPointer.h"

// Device page: device list, power switches and zone sizes.
class KervaniDevicePage : public QWidget
{
    Q_OBJECT
public:
    explicit KervaniDevicePage(QWidget* parent = nullptr);

    void                                    SetControllers(const std::vector<RGBController*>& controllers);
    std::vector<RGBController*>             ActiveControllers() const;
    std::map<std::string, std::vector<int>> ZoneSizes() const;

signals:
    void ActiveDevicesChanged();
    void DisabledDevicesChanged();
    void ZoneSizesChanged();
    void AboutToApplyEffect();
    void EffectApplied(RGBController* controller, QString effect, QColor color, int brightness, int speed);
    void StatusMessage(QString message);

private:
    // Borrowed pointers in the order given; the page does not delete them.
    std::vector<RGBController*> controllers;
};
