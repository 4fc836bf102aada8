/*
 * Checks the device tree's card delegate in two ways: which icon kind a device type and name give,
 * and which fill the power pill gets. The icon test calls a plain function, while the pill test
 * builds a one-row model, paints that row into an image and reads one pixel back. The theme
 * reaches the delegate through a property on the application object, which all tests in the
 * process share, so the pill test saves it first and puts it back at the end.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>

#include "DeviceTreeCardDelegate.h"
#include "KervaniDeviceGroups.h"
#include "QtTestApp.h"
#include "RGBControllerTypes.h"

namespace
{

TEST(DeviceTreeCardDelegateTest, IconKindOfEachDevice)
{
    const struct
    {
        int            type;
        const char*    name; // the device's name in lower case, as the rail hands it over
        DeviceIconKind kind;
    } cases[] = {
        { DEVICE_TYPE_MOTHERBOARD, "aura", DeviceIconKind::Board },
        { DEVICE_TYPE_LEDSTRIP, "kervani argb", DeviceIconKind::Board },
        { DEVICE_TYPE_LEDSTRIP, "主板 · b650", DeviceIconKind::Board },
        { DEVICE_TYPE_UNKNOWN, "b850m controller", DeviceIconKind::Board },
        { DEVICE_TYPE_LEDSTRIP, "motherboard header", DeviceIconKind::Board },
        // The board test wins over the memory test.
        { DEVICE_TYPE_MOTHERBOARD, "dram slot", DeviceIconKind::Board },
        { DEVICE_TYPE_DRAM, "vengeance", DeviceIconKind::Memory },
        { DEVICE_TYPE_UNKNOWN, "trident z ram", DeviceIconKind::Memory },
        { DEVICE_TYPE_LEDSTRIP, "ddr5 dimm", DeviceIconKind::Memory },
        { DEVICE_TYPE_LEDSTRIP, "memory bar", DeviceIconKind::Memory },
        { DEVICE_TYPE_GPU, "dram cooler", DeviceIconKind::Memory },
        { DEVICE_TYPE_MOUSE, "glide", DeviceIconKind::Generic },
        // The name test itself is case-sensitive.
        { DEVICE_TYPE_MOUSE, "B650", DeviceIconKind::Generic },
    };
    for(const auto& c : cases)
    {
        // The names are UTF-8 literals, one of them with Chinese text, so a Latin-1 conversion
        // would break that row.
        EXPECT_EQ(DeviceIconKindOf(c.type, QString::fromUtf8(c.name)), c.kind) << c.name;
    }
}

// The colour in the middle of the pill's left part, away from its text.
QColor PillColour(bool dark, bool group, bool on, bool partial)
{
    // The property stays set after this function returns, so the caller has to restore it. It is
    // set before painting so that the delegate sees the theme of this case.
    qApp->setProperty("kervani_dark_theme", dark);
    QStandardItemModel model;
    auto*              item = new QStandardItem();
    item->setData(group ? NODE_TYPE_GROUP : NODE_TYPE_DEVICE, RowKindRole);
    item->setData(on, PowerRole);
    item->setData(partial, PartialPowerRole);
    item->setData(QStringLiteral("Desk"), TitleRole);
    item->setData(QStringLiteral("Static"), StatusRole);
    // A group row stands for no single device, so its type is -1.
    item->setData(group ? -1 : static_cast<int>(DEVICE_TYPE_MOUSE), DeviceTypeRole);
    model.appendRow(item);

    QImage image(264, 50, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QStyleOptionViewItem option;
    // The row starts at 0, 0, so positions on the card are also image pixels. The pill covers x
    // 227 to 256 and y 14 to 35, and the sampled point (230, 25) lies 3 px inside its left edge at
    // mid-height. A different row size could move the pill away from that point.
    option.rect  = QRect(0, 0, 264, 50);
    option.state = QStyle::State_Enabled;
    option.font  = QApplication::font();
    DeviceTreeCardDelegate delegate;
    {
        // The inner scope ends the painter, so drawing is finished before the pixel is read.
        QPainter painter(&image);
        delegate.paint(&painter, option, model.index(0, 0));
    }
    // Card (1, 2, 262, 46): pill (227, 14, 30, 22).
    return image.pixelColor(230, 25);
}

TEST(DeviceTreeCardDelegateTest, PillColourOfEachPowerStateInBothThemes)
{
    QtTestApp();
    // If the property was not set before, this holds an invalid QVariant, and writing that back
    // removes the dynamic property again.
    const QVariant theme = qApp->property("kervani_dark_theme");
    const struct
    {
        bool        dark;
        bool        group;
        bool        on;
        bool        partial;
        const char* fill;
    } cases[] = {
        { true, true, true, false, "#173B2C" },   { true, true, false, true, "#3A2A15" },
        { true, true, false, false, "#241B30" },  { false, true, true, false, "#E8F7F0" },
        { false, true, false, true, "#FFF1DC" },  { false, true, false, false, "#EEF3F7" },
        { true, false, true, false, "#173B2C" },  { false, false, false, false, "#EEF3F7" },
        // A device row is never partly on.
        { true, false, false, true, "#241B30" },  { false, false, false, true, "#EEF3F7" },
    };
    for(const auto& c : cases)
    {
        // QColor::name() gives "#rrggbb" in lower case, hence the lowered expectation. Alpha is
        // not part of the comparison.
        EXPECT_EQ(PillColour(c.dark, c.group, c.on, c.partial).name(), QString::fromLatin1(c.fill).toLower())
            << "dark " << c.dark << " group " << c.group << " on " << c.on << " partial " << c.partial;
    }
    qApp->setProperty("kervani_dark_theme", theme);
}

} // namespace
