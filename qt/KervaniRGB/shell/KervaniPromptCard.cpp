/*
 * Shows a one-button message card and blocks until it is dismissed. RunPromptCard picks a colour
 * set from the light flag, builds the card from style-sheet strings and runs a nested event loop.
 * The dialog lives on the stack and owns its widgets through parent links, so nothing outlives the
 * call.
 */
#include "KervaniPromptCard.h"

#include <QDialog>

#include "KervaniWidgetHelpers.h"

namespace
{
struct PromptColors
{
    const char* card;
    const char* title;
    const char* message;
    const char* button;
};

constexpr PromptColors DARK_PROMPT = {
    "background:#1B1129; border:1px solid #5A3A7A; border-radius:0px;",
    "color:#F5F2FA; font-size:15px; font-weight:700;",
    "color:#D8CBE8; font-size:12px;",
    "QPushButton { background:qlineargradient(x1:0,y1:0,x2:1,y2:0, stop:0 #8A5CFF, stop:1 #D86BFF); border:1px solid "
    "#B98CFF; border-radius:9px; color:#FFFFFF; font-weight:700; }QPushButton:hover { border-color:#E4C4FF; }",
};

constexpr PromptColors LIGHT_PROMPT = {
    "background:#FFFFFF; border:1px solid #D7E5F2; border-radius:0px;",
    "color:#1B2B3A; font-size:15px; font-weight:700;",
    "color:#526B7F; font-size:12px;",
    "QPushButton { background:qlineargradient(x1:0,y1:0,x2:1,y2:0, stop:0 #61A5E6, stop:1 #8DC8F0); border:1px solid "
    "#A7D2F2; border-radius:9px; color:#FFFFFF; font-weight:700; }QPushButton:hover { border-color:#FFFFFF; }",
};

QLabel* PromptLabel(const QString& text, const char* style, QWidget* parent)
{
    // The parent owns the label, so callers may drop the pointer.
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QString::fromLatin1(style));
    return label;
}
}

void RunPromptCard(QWidget* over, const QString& title, const QString& message, bool light)
{
    const PromptColors& colors = light ? LIGHT_PROMPT : DARK_PROMPT;
    QDialog             dialog(over, Qt::Dialog | Qt::FramelessWindowHint);
    dialog.setModal(true);
    dialog.setFixedSize(360, 180);
    if(over != nullptr)
    {
        // The dialog is placed in screen coordinates, hence mapToGlobal. An 800 x 600 widget at
        // (100, 100) has its centre at (499, 399), which puts the card at (319, 309).
        const QPoint centre = over->mapToGlobal(over->rect().center());
        dialog.move(centre.x() - dialog.width() / 2, centre.y() - dialog.height() / 2);
    }
    auto* outer = new QVBoxLayout(&dialog);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new QFrame(&dialog);
    card->setObjectName(QStringLiteral("promptCard"));
    // The selector keeps the border and background on the frame; bare properties would also reach
    // the labels inside it.
    card->setStyleSheet(QStringLiteral("QFrame#promptCard { %1 }").arg(QString::fromLatin1(colors.card)));
    outer->addWidget(card);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(20, 18, 20, 18);
    column->setSpacing(14);
    column->addWidget(PromptLabel(title, colors.title, card));
    QLabel* text = PromptLabel(message, colors.message, card);
    text->setWordWrap(true);
    column->addWidget(text);
    // Created without a parent; addLayout below hands it to the column.
    auto*        buttons = new QHBoxLayout();
    QPushButton* ok      = MakePointingButton(QObject::tr("确认"), "", card);
    ok->setFixedSize(96, 34);
    ok->setStyleSheet(QString::fromLatin1(colors.button));
    buttons->addStretch(1);
    buttons->addWidget(ok);
    column->addLayout(buttons);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    // Esc ends the loop too, and the result is dropped because the card asks nothing.
    dialog.exec();
}
