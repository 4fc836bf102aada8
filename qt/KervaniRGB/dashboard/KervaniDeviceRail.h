#pragma once

#include <QTreeWidget>

// The rail's tree of device groups and devices.
class DeviceTreeWidget : public QTreeWidget
{
    Q_OBJECT
public:
    using QTreeWidget::QTreeWidget;
};
