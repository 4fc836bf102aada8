/*
 * Paints device and group rows of a tree as cards, reading what differs between rows from the
 * model's data roles. The paint method goes in a fixed order: background, icon, title and suffix,
 * label line, power pill, then the marks of a group. Icon, texts, pill and marks are placed from
 * one card rectangle that is indented by the row's depth, so they move together. A device title
 * too long for its space goes through ElideRowTitle, which looks for a cut that differs from the
 * other device titles. Colours come in dark and light pairs, and the row fonts are cached between
 * calls.
 */
#include "DeviceTreeCardDelegate.h"

#include <algorithm>
#include <optional>

#include <QApplication>
#include <QPainter>
#include <QTreeWidget>

#include "KervaniDashboard.h"
#include "KervaniDeviceGroups.h"
#include "KervaniDeviceRail.h"
#include "RGBController.h"

namespace
{

// A colour of the rail in the dark and the light theme.
struct ThemeColor
{
    QRgb dark;
    QRgb light;

    // QColor::fromRgb ignores the alpha byte of a QRgb, so these colours come out opaque; lowering
    // the leading FF in a table entry would change nothing.
    QColor Pick(bool is_dark) const { return QColor::fromRgb(is_dark ? dark : light); }
};

constexpr ThemeColor FILL_SELECTED  = { 0xFF2B1740, 0xFFE3F1FF };
constexpr ThemeColor FILL_HOVERED   = { 0xFF241633, 0xFFF0F8FF };
constexpr ThemeColor FILL_PLAIN     = { 0xFF1B1129, 0xFFFFFFFF };
constexpr ThemeColor BORDER_SELECT  = { 0xFF8A5CFF, 0xFF61A5E6 };
constexpr ThemeColor BORDER_PLAIN   = { 0xFF332147, 0xFFD7E5F2 };
constexpr ThemeColor TITLE_TEXT     = { 0xFFF4EEFF, 0xFF1B2B3A };
constexpr ThemeColor SECOND_TEXT    = { 0xFFA99BBE, 0xFF526B7F };
constexpr ThemeColor ICON_TILE      = { 0xFF241633, 0xFFEAF4FF };
constexpr ThemeColor ACCENT_BOARD   = { 0xFFC25BFF, 0xFF2F80D0 };
constexpr ThemeColor ACCENT_MEMORY  = { 0xFF4FE0B0, 0xFF2F9E7A };
constexpr ThemeColor ACCENT_OTHER   = { 0xFF8F7EA8, 0xFF5E7C91 };
constexpr ThemeColor RENAME_MARK    = { 0xFFC8BED6, 0xFF5E7C91 };
constexpr ThemeColor DELETE_MARK    = { 0xFFE29AAD, 0xFFB45A72 };

// Pill fill and text of on, partial and off.
struct PillColors
{
    ThemeColor fill;
    ThemeColor text;
};

// In each entry the first pair is the fill and the second the text, and inside a pair the dark
// theme comes first.
constexpr PillColors PILL_ON      = { { 0xFF173B2C, 0xFFE8F7F0 }, { 0xFF59E3A7, 0xFF2F7A5E } };
constexpr PillColors PILL_PARTIAL = { { 0xFF3A2A15, 0xFFFFF1DC }, { 0xFFE8B96B, 0xFFB47A1F } };
constexpr PillColors PILL_OFF     = { { 0xFF241B30, 0xFFEEF3F7 }, { 0xFF8F7EA8, 0xFF8AA8BD } };

// The titles of the device rows other than `self`, top level and one group level down.
QStringList OtherDeviceTitles(const QModelIndex& self)
{
    QStringList               titles;
    const QAbstractItemModel* model = self.model();
    // An invalid index has no model, so it yields an empty list and the title is then cut without
    // comparison.
    if(model == nullptr)
    {
        return titles;
    }
    auto take = [&](const QModelIndex& index) {
        // Groups are left out because their titles are cut without regard to other rows. The row
        // itself is excluded by index, not by text, so another row with an identical title still
        // lands in the list.
        if(index != self && index.data(RowKindRole).toInt() == NODE_TYPE_DEVICE)
        {
            titles.append(index.data(TitleRole).toString());
        }
    };
    for(int row = 0; row < model->rowCount(); row++)
    {
        const QModelIndex top = model->index(row, 0);
        take(top);
        // A group has its devices as children, while a top-level device normally adds no passes
        // here. Devices nested deeper than this would not take part in the comparison.
        for(int child = 0; child < model->rowCount(top); child++)
        {
            take(model->index(child, 0, top));
        }
    }
    return titles;
}

// True when one of the words occurs anywhere in the text. The match is case-sensitive and the
// words are lower case, so the caller has to pass lower-case text.
bool ContainsAny(const QString& text, std::initializer_list<const char*> words)
{
    return std::any_of(words.begin(), words.end(),
                       [&](const char* word) { return text.contains(QLatin1String(word), Qt::CaseSensitive); });
}

// The icon drawing inside tile T, in the accent colour (pen set by the caller).
void DrawIcon(QPainter* painter, DeviceIconKind kind, const QRectF& t, const QColor& accent)
{
    // The offsets are tuned to the 28 by 28 tile that paint passes in; a different tile size needs
    // new numbers. A value outside the enum draws nothing.
    switch(kind)
    {
    case DeviceIconKind::Folder:
        painter->drawRoundedRect(t.adjusted(6, 9, -6, -8), 2, 2);
        painter->drawLine(QPointF(t.left() + 6, t.top() + 12), QPointF(t.left() + 12, t.top() + 12));
        painter->drawLine(QPointF(t.left() + 12, t.top() + 12), QPointF(t.left() + 14, t.top() + 9));
        break;
    case DeviceIconKind::Board:
    {
        // Insetting by 5 leaves an 18 by 18 board, in which the 8 by 8 chip runs from 5 to 13 and
        // so sits in the centre.
        const QRectF b = t.adjusted(5, 5, -5, -5);
        painter->drawRoundedRect(b, 2, 2);
        painter->setBrush(accent);
        painter->drawRect(QRectF(b.left() + 5, b.top() + 5, 8, 8));
        // The accent brush is dropped again so that shapes drawn afterwards stay outlines.
        painter->setBrush(Qt::NoBrush);
        painter->drawLine(QPointF(b.left() + 2, b.top() + 4), QPointF(b.left() + 5, b.top() + 4));
        painter->drawLine(QPointF(b.left() + 2, b.top() + 9), QPointF(b.left() + 5, b.top() + 9));
        painter->drawLine(QPointF(b.right() - 4, b.bottom() - 2), QPointF(b.right() - 2, b.bottom() - 2));
        painter->drawLine(QPointF(b.right() - 2, b.bottom() - 2), QPointF(b.right() - 2, b.top() + 4));
        break;
    }
    case DeviceIconKind::Memory:
    {
        const QRectF m = t.adjusted(6, 8, -6, -7);
        painter->drawRoundedRect(m, 2, 2);
        painter->drawLine(QPointF(m.left() + 3, m.top() + 3), QPointF(m.right() - 3, m.top() + 3));
        painter->drawLine(QPointF(m.left() + 3, m.top() + 6), QPointF(m.right() - 3, m.top() + 6));
        // Gives five contact pins, at 8, 11, 14, 17 and 20 from the tile's left. They start one
        // unit above the module's lower edge, which lies 7 above the tile's bottom, and end below
        // it.
        for(int k = 8; k <= 20; k += 3)
        {
            painter->drawLine(QPointF(t.left() + k, t.bottom() - 8), QPointF(t.left() + k, t.bottom() - 5));
        }
        break;
    }
    case DeviceIconKind::Generic:
        painter->drawEllipse(t.adjusted(6, 6, -6, -6));
        painter->setBrush(accent);
        painter->drawEllipse(t.adjusted(11, 11, -11, -11));
        painter->setBrush(Qt::NoBrush);
        break;
    }
}

// The title and label fonts of a row with their metrics, made once per base font.
struct RowFonts
{
    QFont        base;
    QFont        title;
    QFont        label;
    QFontMetrics title_metrics;
    QFontMetrics label_metrics;
};

QFont WithSize(QFont font, int point_size, bool bold)
{
    font.setPointSize(point_size);
    if(bold)
    {
        font.setWeight(QFont::Bold);
    }
    return font;
}

const RowFonts& FontsFor(const QFont& base)
{
    // Painting runs on the GUI thread only.
    static std::optional<RowFonts> cached;
    // Only the latest base font is kept. A different one replaces the whole set, which also ends
    // the use of references returned earlier, so callers should not hold on to them across calls.
    if(!cached || cached->base != base)
    {
        const QFont title = WithSize(base, 9, true);
        const QFont label = WithSize(base, 8, false);
        cached.emplace(RowFonts{ base, title, label, QFontMetrics(title), QFontMetrics(label) });
    }
    return *cached;
}

const QTreeWidget* TreeOf(const QStyleOptionViewItem& option)
{
    if(const auto* tree = qobject_cast<const QTreeWidget*>(option.widget))
    {
        return tree;
    }
    // The option may carry the tree itself or a direct child such as its viewport, so the parent
    // is tried as well. Null means neither was a tree.
    return option.widget != nullptr ? qobject_cast<const QTreeWidget*>(option.widget->parentWidget()) : nullptr;
}

} // namespace

namespace
{

// `title` cut to `width` at its end, unless one of `others` cut the same way
// reads alike; then in the middle, then at its start.
QString ElideApart(const QFontMetrics& metrics, const QString& title, const QStringList& others, int width)
{
    // The order sets the preference. With "Fan controller 1" and "Fan controller 2", an end cut
    // may give both "Fan contr…", while a middle cut keeps the differing digit and is taken.
    const Qt::TextElideMode modes[] = { Qt::ElideRight, Qt::ElideMiddle, Qt::ElideLeft };
    for(Qt::TextElideMode mode : modes)
    {
        const QString cut   = metrics.elidedText(title, mode, width);
        const bool    alike = std::any_of(others.begin(), others.end(), [&](const QString& other) {
            // Identical titles are skipped, since no way of cutting could tell them apart and they
            // would force the loop through all modes for nothing; the duplicate suffix
            // distinguishes such rows.
            return other != title && metrics.elidedText(other, mode, width) == cut;
        });
        if(!alike)
        {
            return cut;
        }
    }
    // Each mode collided with some other title, so the ordinary end cut is used.
    return metrics.elidedText(title, Qt::ElideRight, width);
}

// The device's own name of a "kind · name" title.
QString NameOfTitle(const QString& title)
{
    const QString   mark = QStringLiteral(" · ");
    const qsizetype at   = title.indexOf(mark);
    // For "LED strip · Desk" the mark is found at 9 and is 3 long, so the result starts at 12:
    // "Desk". Only the first mark splits, and a title without one, or starting with it, comes back
    // whole.
    return at > 0 ? title.mid(at + mark.size()) : title;
}

} // namespace

QString ElideRowTitle(const QFontMetrics& metrics, const QString& title, const QStringList& others, int width)
{
    if(metrics.horizontalAdvance(title) <= width)
    {
        return title;
    }
    // Too long: the kind goes first (the icon and the tooltip tell it), so the
    // room goes to the device's own name, unless a row of another kind has that name.
    const QString name = NameOfTitle(title);
    QStringList   other_names;
    for(const QString& other : others)
    {
        if(other != title)
        {
            other_names.append(NameOfTitle(other));
        }
    }
    // "LED strip · Desk" next to "Fan · Desk" would leave two rows reading "Desk", so there the
    // kind stays and the full title is cut instead. Rows with exactly the same title were skipped
    // above and don't block the short form.
    if(name != title && !other_names.contains(name))
    {
        return ElideApart(metrics, name, other_names, width);
    }
    return ElideApart(metrics, title, others, width);
}

DeviceIconKind DeviceIconKindOf(int device_type, const QString& lower_name)
{
    // The board test runs first, so a name with both "motherboard" and "dram" gets the board icon,
    // and a matching name counts even when the type says something else.
    if(device_type == DEVICE_TYPE_MOTHERBOARD || ContainsAny(lower_name, { "kervani", "b650", "b850", "motherboard" }))
    {
        return DeviceIconKind::Board;
    }
    if(device_type == DEVICE_TYPE_DRAM || ContainsAny(lower_name, { "dram", "memory", "dimm", "ram" }))
    {
        return DeviceIconKind::Memory;
    }
    return DeviceIconKind::Generic;
}

QColor DeviceIconAccent(DeviceIconKind kind, bool dark)
{
    switch(kind)
    {
    case DeviceIconKind::Folder:
    case DeviceIconKind::Board:
        return ACCENT_BOARD.Pick(dark);
    case DeviceIconKind::Memory:
        return ACCENT_MEMORY.Pick(dark);
    case DeviceIconKind::Generic:
        // Generic shares the return below the switch, which also gives a colour to a value outside
        // the enum.
        break;
    }
    return ACCENT_OTHER.Pick(dark);
}

DeviceTreeCardDelegate::~DeviceTreeCardDelegate() = default;

void DeviceTreeCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // An unset property reads as false, which means the light theme.
    const bool dark     = qApp->property("kervani_dark_theme").toBool();
    const bool selected = (option.state & QStyle::State_Selected) != 0;
    const bool hovered  = (option.state & QStyle::State_MouseOver) != 0;
    const bool group    = index.data(RowKindRole).toInt() == NODE_TYPE_GROUP;
    const QModelIndex parent = index.parent();

    int depth = 0;
    for(QModelIndex up = parent; up.isValid(); up = up.parent())
    {
        depth++;
    }
    // Each ancestor moves the left edge by 16: a top-level row starts 1 in from its rectangle, a
    // device in a group 17. The right edge does not move.
    const QRectF card = QRectF(option.rect.adjusted(depth * 16 + 1, 2, -1, -2));

    // The painter is shared with the rest of the view, so pen, brush, font and render hint must be
    // put back by the restore at the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    // Card background.
    const QColor fill   = (selected ? FILL_SELECTED : (hovered ? FILL_HOVERED : FILL_PLAIN)).Pick(dark);
    const QColor border = (selected ? BORDER_SELECT : BORDER_PLAIN).Pick(dark);
    // A group gets a background only when selected. A device has one at top level, but inside a
    // group only when selected, so hovering such a device leaves its background unchanged.
    const bool   draw_card = group ? selected : (!parent.isValid() || selected);
    if(draw_card)
    {
        QRectF shape = card;
        if(!group && parent.isValid())
        {
            // A selected device inside a group spans the whole rail.
            const QTreeWidget* tree  = TreeOf(option);
            const int          width = tree != nullptr ? tree->viewport()->width() : option.rect.width();
            // Only the background widens; icon, texts and pill keep using the indented card.
            shape = QRectF(3, option.rect.top() + 2, width - 6, option.rect.height() - 4);
        }
        painter->setPen(QPen(border, selected ? 1.5 : 1.0));
        painter->setBrush(fill);
        painter->drawRoundedRect(shape, 10, 10);
    }

    // Icon tile and icon.
    const QRectF tile(card.left() + 9, card.center().y() - 14, 28, 28);
    painter->setPen(Qt::NoPen);
    painter->setBrush(ICON_TILE.Pick(dark));
    painter->drawRoundedRect(tile, 7, 7);
    const DeviceIconKind kind =
        group ? DeviceIconKind::Folder : static_cast<DeviceIconKind>(index.data(IconKindRole).toInt());
    const QColor accent = DeviceIconAccent(kind, dark);
    painter->setPen(QPen(accent, 1.5));
    painter->setBrush(Qt::NoBrush);
    DrawIcon(painter, kind, tile, accent);

    // Texts.
    const int    reserved = group ? 104 : 38;
    // The text starts 8 after the tile, which ends at 37, and stops 8 before the reserved strip.
    // That strip covers the pill on a device and also both marks on a group, so titles don't shift
    // when hovering reveals the marks.
    const QRectF area(card.left() + 45, card.top() + 3, card.width() - 45 - reserved - 8, card.height() - 6);
    const QString title  = index.data(TitleRole).toString();
    const QString suffix = index.data(DuplicateSuffixRole).toString();
    // A device's own effect label stands in for the label the rail gave it.
    const QString effect = group ? QString() : index.data(EffectRole).toString();
    const QString label  = effect.isEmpty() ? index.data(StatusRole).toString() : effect;

    const RowFonts&     fonts         = FontsFor(option.font);
    const QFontMetrics& title_metrics = fonts.title_metrics;
    painter->setFont(fonts.title);
    // The extra 4 is the gap between title and suffix, and the title gives up this room so that
    // the suffix stays visible.
    const int suffix_width = suffix.isEmpty() ? 0 : title_metrics.horizontalAdvance(suffix) + 4;
    // The floor of 10 keeps the width positive in a very narrow rail.
    const int     title_width = std::max(10, static_cast<int>(area.width()) - suffix_width);
    const QString elided      = group ? title_metrics.elidedText(title, Qt::ElideRight, title_width)
                                      : ElideRowTitle(title_metrics, title, OtherDeviceTitles(index), title_width);
    painter->setPen(TITLE_TEXT.Pick(dark));
    painter->drawText(QRectF(area.left(), area.top(), area.width() - suffix_width, 18), Qt::AlignLeft | Qt::AlignVCenter,
                      elided);
    if(!suffix.isEmpty())
    {
        painter->setPen(SECOND_TEXT.Pick(dark));
        // Placed after the title as actually cut, so the suffix follows the visible text.
        painter->drawText(QRectF(area.left() + title_metrics.horizontalAdvance(elided) + 4, area.top(), suffix_width, 18),
                          Qt::AlignLeft | Qt::AlignVCenter, suffix);
        painter->setPen(TITLE_TEXT.Pick(dark));
    }

    painter->setFont(fonts.label);
    painter->setPen(SECOND_TEXT.Pick(dark));
    const QFontMetrics& label_metrics = fonts.label_metrics;
    painter->drawText(QRectF(area.left(), area.top() + 20, area.width(), 17), Qt::AlignLeft | Qt::AlignVCenter,
                      label_metrics.elidedText(label, Qt::ElideRight, std::max(10, static_cast<int>(area.width()))));

    // Power pill.
    const bool on      = index.data(PowerRole).toBool();
    // The partial state is read for groups only, and on wins over it.
    const bool partial = group && !on && index.data(PartialPowerRole).toBool();
    const PillColors& pill = on ? PILL_ON : (partial ? PILL_PARTIAL : PILL_OFF);
    const QRectF pill_rect(card.right() - 36, card.center().y() - 11, 30, 22);
    painter->setPen(Qt::NoPen);
    painter->setBrush(pill.fill.Pick(dark));
    painter->drawRoundedRect(pill_rect, 6, 6);
    painter->setFont(option.font);
    painter->setPen(pill.text.Pick(dark));
    painter->drawText(pill_rect, Qt::AlignCenter, on ? tr("开") : (partial ? tr("半") : tr("关")));

    // Rename and delete marks.
    if(group && (selected || hovered))
    {
        const QRectF edit(card.right() - 68, card.center().y() - 10, 22, 20);
        const QColor mark = RENAME_MARK.Pick(dark);
        painter->setPen(QPen(mark, 2, Qt::SolidLine, Qt::RoundCap));
        painter->drawLine(QPointF(edit.left() + 6, edit.bottom() - 5), QPointF(edit.right() - 5, edit.top() + 5));
        painter->setPen(QPen(mark, 1, Qt::SolidLine, Qt::RoundCap));
        painter->drawLine(QPointF(edit.left() + 5, edit.bottom() - 8), QPointF(edit.right() - 8, edit.top() + 5));
        // The default group shows the rename mark but no delete mark.
        if(!index.data(DefaultGroupRole).toBool())
        {
            painter->setFont(option.font);
            painter->setPen(DELETE_MARK.Pick(dark));
            painter->drawText(QRectF(card.right() - 94, card.center().y() - 10, 22, 20), Qt::AlignCenter,
                              QStringLiteral("✕"));
        }
    }
    painter->restore();
}
