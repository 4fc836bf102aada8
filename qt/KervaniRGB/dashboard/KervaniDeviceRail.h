#pragma once

#include <algorithm>
#include <functional>
#include <initializer_list>

#include <QModelIndex>
#include <QRect>
#include <QString>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QVariant>

#include "KervaniDeviceGroups.h"

class RGBController;

// The rail's tree of device groups and devices. The hooks run when a drag
// holds a group, when a drop was accepted, and when a drop misses a group row.
class DeviceTreeWidget : public QTreeWidget
{
    Q_OBJECT
public:
    using QTreeWidget::QTreeWidget;

    std::function<void()> on_group_dragged;
    std::function<void()> on_dropped;
    std::function<void()> on_wrong_target;

    // Where the last click ended, in viewport coordinates.
    QPoint LastReleasePosition() const;

protected:
    void dropEvent(QDropEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPoint last_release;
};

// A device row's controller lives in ControllerRole as an unsigned 64-bit number.
inline QVariant ControllerData(const RGBController* controller)
{
    return QVariant::fromValue(static_cast<qulonglong>(reinterpret_cast<quintptr>(controller)));
}

inline RGBController* RowController(const QModelIndex& index)
{
    return reinterpret_cast<RGBController*>(static_cast<quintptr>(index.data(ControllerRole).toULongLong()));
}

inline RGBController* RowController(const QTreeWidgetItem* row)
{
    return row == nullptr ? nullptr
                          : reinterpret_cast<RGBController*>(static_cast<quintptr>(row->data(0, ControllerRole).toULongLong()));
}

// The mark before a group row's name.
inline QString GroupRowMark()
{
    return QStringLiteral("▣ ");
}

// True when the effect is one of the names (case-insensitive).
inline bool IsOneOf(const QString& effect, std::initializer_list<const char*> names)
{
    return std::any_of(names.begin(), names.end(),
                       [&](const char* name) { return effect.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; });
}

// A group's effect that is played again on its devices at a start; the music,
// the video and the canvas have restores of their own.
inline bool GroupEffectReplays(const QString& effect)
{
    return !effect.isEmpty() && !IsOneOf(effect, { "Music", "Video", "Canvas" });
}

// The name a group's row shows: the stock default name in the user's language.
QString GroupRowTitle(const DeviceGroupNode& group);

inline bool IsGroupRow(const QTreeWidgetItem* row)
{
    return row != nullptr && row->data(0, RowKindRole).toInt() == NODE_TYPE_GROUP;
}

inline bool IsDeviceRow(const QTreeWidgetItem* row)
{
    return row != nullptr && row->data(0, RowKindRole).toInt() == NODE_TYPE_DEVICE;
}

inline int RowGroupId(const QTreeWidgetItem* row)
{
    return row->data(0, GroupIdRole).toInt();
}

inline void AppendUnique(std::vector<RGBController*>& list, RGBController* controller)
{
    if(controller != nullptr && !ContainsPointer(list, controller))
    {
        list.push_back(controller);
    }
}

// The controllers of a row: a device row its own, a group row its devices', depth first.
inline void CollectRowControllers(const QTreeWidgetItem* row, std::vector<RGBController*>& out)
{
    if(IsDeviceRow(row))
    {
        AppendUnique(out, RowController(row));
        return;
    }
    for(int i = 0; i < row->childCount(); i++)
    {
        CollectRowControllers(row->child(i), out);
    }
}

// Power of a group row over the device rows beneath it (nested groups descended into).
struct RowPowerCount
{
    int  total  = 0;
    int  on     = 0;
    bool all_on = true;
};
RowPowerCount CountRowPower(const QTreeWidgetItem* group);

// The display label of an effect name ("Music", "Video", "Canvas" by their
// own labels; any other name as it is).
QString EffectLabel(const QString& effect);
// The label of a device whose group plays the effect.
QString GroupControlledLabel(const QString& effect);
// A group row's label: the group's effect while a device of it runs that; once
// every device runs an effect of its own, that effect when they share one, else
// "not applied" (the group as such runs nothing).
QString GroupRowLabel(const QTreeWidgetItem* row, const QString& effect);

// A device row's tooltip: its full name (the row may cut it), then how its
// switch works.
QString DeviceRowToolTip(const QString& full_name, bool on);

// The rail tree's style sheet in the light or the dark theme.
QString RailTreeStyleSheet(bool light);

// What a click on a rail row reaches, measured from the right edge of the
// row's rectangle.
enum class RailClickArea
{
    None,
    Power,
    Rename,
    Delete,
};

RailClickArea RailClickAreaAt(bool group, bool selected, bool default_group, const QRect& row, const QPoint& point);
