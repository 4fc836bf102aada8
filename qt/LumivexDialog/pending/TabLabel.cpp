#include "TabLabel.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>

#include "IconFont.h"

TabLabel::TabLabel(int glyph, const std::string& name, const std::string& context, bool translatable)
{
    setObjectName("TabLabel");
    QHBoxLayout* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    icon       = new QLabel(IconFont::GlyphText(glyph), this);
    name_label = new QLabel(this);
    icon->setObjectName("icon");
    name_label->setObjectName("name");
    layout->addWidget(icon);
    layout->addWidget(name_label);
    name_label->setText(translatable ? QCoreApplication::translate(context.c_str(), name.c_str()) : QString::fromStdString(name));
}

void TabLabel::SetName(const std::string& name) { name_label->setText(QString::fromStdString(name)); }

void TabLabel::SetCompact(bool compact) { name_label->setVisible(!compact); }
