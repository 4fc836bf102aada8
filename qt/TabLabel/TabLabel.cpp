/*
 * Builds a tab button from an icon glyph and a name, and switches it between full and icon-only
 * width. The untranslated name and its context are kept, so ApplyName can look the text up again
 * whenever the name or the language changes.
 */
#include "TabLabel.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

#include "IconFont.h"

namespace
{
constexpr int icon_size_w = 57;
constexpr int icon_size_h = 24;
constexpr int name_min_w  = 165;
}

// Created without a parent; whoever places the label takes charge of it. It starts in full width,
// as SetCompact(false) would leave it.
TabLabel::TabLabel(int glyph, const std::string& new_name, const std::string& new_context, bool new_translatable)
    : QWidget(nullptr), name(new_name), context(new_context), translatable(new_translatable)
{
    if(objectName().isEmpty())
    {
        setObjectName(QStringLiteral("TabLabel"));
    }
    resize(0, 24);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    setWindowTitle(QCoreApplication::translate("TabLabel", "Tab Label"));

    horizontal_layout = new QHBoxLayout(this);
    horizontal_layout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontal_layout->setSizeConstraint(QLayout::SetMinAndMaxSize);
    horizontal_layout->setContentsMargins(0, 0, 0, 0);

    icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("icon"));
    icon->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);
    icon->setMinimumSize(icon_size_w, icon_size_h);
    icon->setMaximumSize(icon_size_w, icon_size_h);
    icon->setAlignment(Qt::AlignCenter);
    horizontal_layout->addWidget(icon);

    name_label = new QLabel(this);
    name_label->setObjectName(QStringLiteral("name"));
    name_label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);
    name_label->setMinimumSize(name_min_w, 0);
    name_label->setWordWrap(true);
    name_label->setText(QCoreApplication::translate("TabLabel", "device name"));
    horizontal_layout->addWidget(name_label);

    // The form's fixed and minimum widths: the widgets are not laid out yet.
    icon_width = icon_size_w;
    name_width = name_min_w;

    QFont font = IconFont::GetIconFont();
    font.setPointSize(18);
    icon->setFont(font);
    // The glyph is a character of the icon font, so it shows properly only with the font set just
    // above.
    icon->setText(IconFont::GlyphText(glyph));

    ApplyName();
    name_label->setFixedWidth(name_width);
    // The two parts add up to 57 + 165 = 222 pixels, with no layout margins around them.
    setFixedWidth(icon_width + name_width);
    name_label->show();
}

// A translatable name is looked up by context and source text, and also becomes the tool tip. Any
// other name, such as a device's own, is shown as it is and leaves the tool tip untouched.
void TabLabel::ApplyName()
{
    if(translatable)
    {
        const QString text = QCoreApplication::translate(context.c_str(), name.c_str());
        name_label->setText(text);
        setToolTip(text);
    }
    else
    {
        name_label->setText(QString::fromStdString(name));
    }
}

void TabLabel::SetName(const std::string& new_name)
{
    name = new_name;
    ApplyName();
}

void TabLabel::SetCompact(bool compact)
{
    if(compact)
    {
        // setFixedWidth replaces the minimum of 165 as well as the maximum; otherwise the name
        // would still claim its space. The widget shrinks from 222 to 57 pixels.
        name_label->setFixedWidth(0);
        setFixedWidth(icon_width);
        name_label->hide();
    }
    else
    {
        name_label->setFixedWidth(name_width);
        setFixedWidth(icon_width + name_width);
        name_label->show();
    }
}

void TabLabel::changeEvent(QEvent* event)
{
    // A name that is not translatable reads the same in every language, so nothing needs redoing.
    if(event->type() == QEvent::LanguageChange && translatable)
    {
        ApplyName();
    }
    QWidget::changeEvent(event);
}
