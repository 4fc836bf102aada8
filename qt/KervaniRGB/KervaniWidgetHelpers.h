#pragma once

// Small widget builders shared by the pages and dialogs.

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMargins>
#include <QPushButton>
#include <QString>
#include <QVBoxLayout>
#include <QWidget>

// A label, named for the style sheets when `name` is given.
inline QLabel* MakeLabel(const QString& text, const char* name, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    if(name != nullptr)
    {
        label->setObjectName(QString::fromLatin1(name));
    }
    return label;
}

// A button with a pointing-hand cursor, named for the style sheets.
inline QPushButton* MakePointingButton(const QString& text, const char* name, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// A "panelCard" frame holding a vertical layout (also `*layout` when given).
inline QFrame* MakePanelCard(QWidget* parent, int spacing, const QMargins& margins, QVBoxLayout** layout = nullptr)
{
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("panelCard"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(margins);
    column->setSpacing(spacing);
    if(layout != nullptr)
    {
        *layout = column;
    }
    return card;
}

// A row of a label at least `label_width` wide and one control taking the rest.
inline QWidget* MakeLabelRow(const QString& text, QWidget* control, int label_width, QWidget* parent)
{
    auto* row    = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    QLabel* label = new QLabel(text, row);
    label->setMinimumWidth(label_width);
    layout->addWidget(label);
    control->setParent(row);
    layout->addWidget(control, 1);
    return row;
}
