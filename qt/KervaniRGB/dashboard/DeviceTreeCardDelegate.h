#pragma once

#include <QColor>
#include <QFontMetrics>
#include <QStringList>
#include <QString>
#include <QStyledItemDelegate>

class RGBController;

// What a rail row's icon shows.
enum class DeviceIconKind
{
    Folder,
    Board,
    Memory,
    Generic,
};

// The icon of a device from its device_type and its name in lower case:
// motherboards (type 0, or a board name) before memory (type 1, or a memory name).
DeviceIconKind DeviceIconKindOf(int device_type, const QString& lower_name);

// The accent colour of an icon kind in the dark or the light theme.
QColor DeviceIconAccent(DeviceIconKind kind, bool dark);

// A row title cut to `width`: without its kind ("LED strip · ") unless a
// row of another kind has the same name; then at its end, unless one of the
// other titles cut the same way reads alike; then in the middle, then at its
// start, so that the part that tells the names apart stays.
QString ElideRowTitle(const QFontMetrics& metrics, const QString& title, const QStringList& others, int width);

// Paints every row of the device rail as a card: icon tile, title with its
// duplicate suffix, the label line and the power pill; on a group row that is
// selected or hovered also the rename and delete marks.
class DeviceTreeCardDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    ~DeviceTreeCardDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
