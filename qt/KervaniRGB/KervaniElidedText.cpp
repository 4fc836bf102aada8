/*
 * Paints labels and combo boxes whose text is cut with an ellipsis when the widget is too narrow.
 * Painting and tooltip both start from ShownText(), which is worked out anew at each call from the
 * current width and font, so the two agree after a resize without cached state to refresh. The
 * combo box also widens its pop-up list and keeps it on the screen.
 */
#include "KervaniElidedText.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QScreen>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QToolTip>

namespace
{

// Shows `text` as the tooltip of a help event; false for other events.
bool ShowToolTip(QWidget* widget, QEvent* event, const QString& text)
{
    if(event->type() != QEvent::ToolTip)
    {
        return false;
    }
    const auto* help = static_cast<QHelpEvent*>(event);
    if(text.isEmpty())
    {
        QToolTip::hideText();
        // An ignored help event passes on to the parent widget, which may have a tooltip of its
        // own.
        event->ignore();
    }
    else
    {
        QToolTip::showText(help->globalPos(), text, widget);
    }
    return true;
}

} // namespace

int KervaniElidedLabel::TextWidth() const
{
    // The margin lies on both sides: a contents width of 100 with a margin of 4 leaves 92 for
    // text.
    return std::max(contentsRect().width() - 2 * margin(), 0);
}

QString KervaniElidedLabel::ShownText() const
{
    return fontMetrics().elidedText(text(), Qt::ElideRight, TextWidth());
}

QString KervaniElidedLabel::ToolTipText() const
{
    return ShownText() != text() ? text() : toolTip();
}

QSize KervaniElidedLabel::minimumSizeHint() const
{
    const QSize whole = QLabel::minimumSizeHint();
    const QMargins frame = contentsMargins();
    // Room for the ellipsis alone is the least width; a label whose whole text is narrower than
    // that keeps its smaller hint.
    const int least = fontMetrics().horizontalAdvance(QStringLiteral("…")) + frame.left() + frame.right() + 2 * margin();
    return QSize(std::min(whole.width(), least), whole.height());
}

void KervaniElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawFrame(&painter);
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    style()->drawItemText(&painter, area, QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
                          isEnabled(), ShownText(), foregroundRole());
}

bool KervaniElidedLabel::event(QEvent* event)
{
    // A handled tooltip event must not reach QLabel, which would show its own tooltip instead of
    // the cut text.
    return ShowToolTip(this, event, ToolTipText()) || QLabel::event(event);
}

KervaniElidedComboBox::KervaniElidedComboBox(QWidget* parent) : QComboBox(parent)
{
    // As wide as the layout gives, not as the longest entry.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(6);
}

int KervaniElidedComboBox::TextWidth() const
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // The label is drawn 1 px inside the field on each side.
    return std::max(field.width() - 2, 0);
}

QString KervaniElidedComboBox::ShownText() const
{
    return fontMetrics().elidedText(currentText(), Qt::ElideRight, TextWidth());
}

QString KervaniElidedComboBox::ToolTipText() const
{
    return ShownText() != currentText() ? currentText() : toolTip();
}

void KervaniElidedComboBox::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    // Replaced after the frame is drawn and in this local option alone, so the combo box keeps its
    // full entry.
    option.currentText = ShownText();
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

bool KervaniElidedComboBox::event(QEvent* event)
{
    return ShowToolTip(this, event, ToolTipText()) || QComboBox::event(event);
}

void KervaniElidedComboBox::showPopup()
{
    // The list as wide as its longest entry, within the screen.
    QAbstractItemView* list  = view();
    int                 widest = 0;
    for(int i = 0; i < count(); i++)
    {
        widest = std::max(widest, list->fontMetrics().horizontalAdvance(itemText(i)));
    }
    // With a widest entry of 300, a frame of 1 and a scroll bar of 16, the list asks for 300 + 2 +
    // 16 + 24 = 342 pixels.
    const int     extra  = 2 * list->frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 24;
    const QScreen* shown = screen();
    const int     room   = shown != nullptr ? shown->availableGeometry().width() : widest + extra;
    list->setMinimumWidth(std::min(widest + extra, room));
    QComboBox::showPopup();
    QWidget* popup = list->window();
    // Done after showPopup(), which places the pop-up. A list that shares the combo box's own
    // window is left alone, as moving that would move the whole window.
    if(shown != nullptr && popup != window())
    {
        const QRect  area  = shown->availableGeometry();
        QRect        place = popup->geometry();
        if(place.right() > area.right())
        {
            place.moveRight(area.right());
        }
        // Checked last, so a pop-up wider than the screen keeps its left edge visible.
        if(place.left() < area.left())
        {
            place.moveLeft(area.left());
        }
        popup->setGeometry(place);
    }
}
