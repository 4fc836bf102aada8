/*
 * Keeps the dashboard's widgets, and the supported-devices dialog it opens, in step with the light
 * or dark theme. ApplyThemeStyles is the central pass: it stores the flag in light_theme, then
 * hands each part its colours, either as a style sheet from the small functions here or as a flag
 * on widgets that paint themselves. SetMcuState reads that stored flag, so the flag has to be set
 * before the pass reaches it. The dialog does not follow later switches: it takes its colours from
 * one of two tables when it is built and is thrown away after it closes.
 */
#include "KervaniDashboard.h"
#include "KervaniDashboardTheme.h"

#include <memory>

#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QPalette>
#include <QVBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTreeWidget>

#include "KervaniChrome.h"
#include "KervaniDashboardPreviews.h"
#include "KervaniDeviceRail.h"
#include "KervaniLanguage.h"
#include "KervaniStyleSheets.h"
#include "KervaniSwatchButton.h"
#include "KervaniWidgetHelpers.h"
#include "DetectorTableModel.h"
#include "LogManager.h"
#include "LumivexSupportedDevicesPage.h"
#include "effects/video/KervaniVideoPanel.h"

namespace
{

// One row of NAMED_SHEETS. A sheet may be bare declarations, which suit a plain label, or full
// rules with selectors, which can also reach the labels inside a panel.
struct ThemedSheet
{
    // Looked up with findChild and decoded as Latin-1, so it has to be plain ASCII and equal to
    // the widget's object name.
    const char* object_name;
    const char* light;
    const char* dark;
};

// Named widgets restyled by name; missing ones are skipped.
const ThemedSheet NAMED_SHEETS[] = {
    { "groupPanel",
      "QFrame#groupPanel { background:#FFFFFF; border:1px solid #D7E5F2; border-radius:10px; }"
      "QFrame#groupPanel QLabel { background:transparent; }",
      "QFrame#groupPanel { background:#140D20; border:1px solid #332147; border-radius:10px; }"
      "QFrame#groupPanel QLabel { background:transparent; }" },
    { "groupTitle", "color:#1B2B3A; font-size:12px; font-weight:600;", "color:#F4EEFF; font-size:12px; font-weight:600;" },
    { "groupHint", "color:#6F8BA3; font-size:10px;", "color:#C8BED6; font-size:10px;" },
};

// The detector switch as its check box alone: the box says on or off in every language.
class SwitchCheckDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Blanks only the text beside the box; the box itself is drawn from the item's check state,
    // which this leaves alone. Values that are not booleans keep their usual text, so the delegate
    // does no harm to other cells.
    QString displayText(const QVariant& value, const QLocale& locale) const override
    {
        return value.typeId() == QMetaType::Bool ? QString() : QStyledItemDelegate::displayText(value, locale);
    }
};

// Both sheets are decoded as UTF-8 and returned as a fresh string, so callers may pass literals
// and keep the result.
QString Pick(bool light, const char* light_sheet, const char* dark_sheet)
{
    return QString::fromUtf8(light ? light_sheet : dark_sheet);
}

// The supported-devices dialog's colours, dark and light.
struct DialogColours
{
    // The two tables below fill these fields by position. A field added or moved here has to be
    // added or moved at the same place in both tables, or every colour after it lands on the wrong
    // part without a compile error.
    const char* window;
    const char* base;
    const char* alternate;
    const char* text;
    const char* border;
    const char* header;
    const char* header_line;
    const char* button_text;
    const char* hover_border;
    const char* edit_selection;
    const char* view_selection;
    const char* view_selection_text;
    const char* highlight;
    const char* shell_border;
    const char* button;
};

// Fifteen values in field order: the first is window, the eighth button_text, the last button.
const DialogColours DARK_DIALOG  = { "#140C20", "#1B1129", "#20142F", "#F4EEFF", "#2A1B3D", "#241633", "#3A2650",
                                     "#BBA8D6", "#5A3A7A", "#6A3CFF", "#3A2650", "#FFFFFF", "#6A3CFF", "#4B2D6A", "#1B1129" };
const DialogColours LIGHT_DIALOG = { "#FFFFFF", "#F6FBFF", "#EAF4FF", "#1B2B3A", "#D7E5F2", "#EAF4FF", "#C7DEEE",
                                     "#315B7A", "#9BC8EC", "#61A5E6", "#C7DEEE", "#1B2B3A", "#61A5E6", "#B7D6EE", "#FFFFFF" };

// Builds the sheet from fragments that each have their own arg call, so the numbering restarts at
// %1 in each. A colour used twice repeats its number: in the views rule %3 is both the border and
// the grid line. To add a colour, extend the fragment and its own arg list only.
QString SupportedDialogStyleSheet(const DialogColours& c)
{
    // Joined in front of the next fragment with no arg call of its own, because arg applies only
    // to the literal right before it. The fragment therefore starts with the opening brace.
    const QString views = QStringLiteral("QDialog QAbstractScrollArea, QDialog QAbstractItemView, QDialog QTableView");
    return QStringLiteral("QDialog { background-color:%1; color:%2; }QDialog QLabel { color:%2; }").arg(c.window, c.text) +
           QStringLiteral("QDialog QLineEdit { background-color:%1; border:1px solid %2; border-radius:8px; color:%3; "
                          "padding:6px 9px; selection-background-color:%4; }")
               .arg(c.base, c.border, c.text, c.edit_selection) +
           views +
           QStringLiteral(" { background-color:%1; alternate-background-color:%2; border:1px solid %3; border-radius:10px; "
                          "color:%4; gridline-color:%3; selection-background-color:%5; selection-color:%6; }")
               .arg(c.base, c.alternate, c.border, c.text, c.view_selection, c.view_selection_text) +
           QStringLiteral("QDialog QHeaderView::section { background-color:%1; border:none; border-bottom:1px solid %2; "
                          "color:%3; font-weight:600; padding:6px; }"
                          "QDialog QTableCornerButton::section { background-color:%1; border:none; }")
               .arg(c.header, c.header_line, c.text) +
           QStringLiteral("QDialog QPushButton { background-color:%1; border:1px solid %2; border-radius:8px; color:%3; "
                          "padding:6px 12px; }QDialog QPushButton:hover { border-color:%4; color:%5; }")
               .arg(c.base, c.border, c.button_text, c.hover_border, c.text) +
           QStringLiteral("QDialog QTableView::indicator { width:14px; height:14px; border:1px solid %1; border-radius:4px; "
                          "background-color:%2; }QDialog QTableView::indicator:checked { background-color:%3; border-color:%3; }")
               .arg(c.hover_border, c.button, c.highlight) +
           QStringLiteral("QDialog QCheckBox { color:%1; }QDialog QScrollBar:vertical { width:6px; background:transparent; }"
                          "QDialog QScrollBar::handle:vertical { background:%2; border-radius:3px; min-height:24px; }")
               .arg(c.text, c.view_selection);
}

// Carries the dialog's colours for painting that reads the palette instead of the style sheet.
// Both are made from the same DialogColours, which keeps the two in agreement.
QPalette SupportedDialogPalette(const DialogColours& c)
{
    QPalette palette;
    const std::pair<QPalette::ColorRole, const char*> roles[] = {
        { QPalette::Window, c.window },        { QPalette::Base, c.base },
        { QPalette::AlternateBase, c.alternate }, { QPalette::Text, c.text },
        { QPalette::WindowText, c.text },      { QPalette::Button, c.button },
        { QPalette::ButtonText, c.button_text }, { QPalette::Highlight, c.highlight },
        { QPalette::HighlightedText, "#FFFFFF" },
    };
    for(const auto& [role, colour] : roles)
    {
        // QPalette::All sets the active, inactive and disabled groups together, so the colours do
        // not shift when the dialog loses focus or a control is disabled.
        palette.setColor(QPalette::All, role, QColor::fromString(QLatin1String(colour)));
    }
    return palette;
}

} // namespace

// Returns a dialog that is built but not shown. It belongs to the parent as a child, and since
// closing it only hides it, the caller decides when to delete it. The page's controls are found by
// object name, and a name that is not found just skips its step.
QDialog* MakeSupportedDevicesDialog(QWidget* parent, bool light)
{
    const DialogColours& colours = light ? LIGHT_DIALOG : DARK_DIALOG;
    // The frameless flag removes the system title bar, so the bar built further down has to supply
    // the title and the close button.
    auto*                dialog  = new QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint);
    // Set before the title bar is built, because the bar takes its text from windowTitle().
    dialog->setWindowTitle(QObject::tr("KervaniRGB 已支持设备"));
    dialog->resize(900, 620);
    dialog->setStyleSheet(SupportedDialogStyleSheet(colours));

    auto* root = new QVBoxLayout(dialog);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    auto* shell = new QFrame(dialog);
    shell->setObjectName(QStringLiteral("supportedDialogShell"));
    // The selector names this one frame. A QLabel is a QFrame too, so a plain QFrame rule would
    // draw the border and rounded corners around labels inside the shell as well.
    shell->setStyleSheet(QStringLiteral("QFrame#supportedDialogShell { background-color:%1; border:1px solid %2; "
                                        "border-radius:16px; }")
                             .arg(colours.window, colours.shell_border));
    root->addWidget(shell);
    auto* shell_layout = new QVBoxLayout(shell);
    shell_layout->setContentsMargins(0, 0, 0, 10);
    shell_layout->setSpacing(0);

    DialogTitleBarLook look;
    look.bar_name    = "dialogTitleBar";
    look.title_name  = "dialogTitleName";
    look.close_name  = "dialogTitleClose";
    look.style_sheet =
        QStringLiteral("QWidget#dialogTitleBar { background:transparent; border:none; }"
                       "QLabel#dialogTitleName { color:%1; font-size:13px; font-weight:700; background:transparent; }"
                       "QPushButton#dialogTitleClose { color:%2; background:transparent; border:none; border-radius:6px; "
                       "font-size:15px; }QPushButton#dialogTitleClose:hover { background:#C43B62; color:#FFFFFF; }")
            .arg(light ? "#1B2B3A" : "#FFFFFF", light ? "#315B7A" : "#FFE8F0");
    look.icon_size     = 18;
    look.fixed_icon    = true;
    look.left_margin   = 14;
    look.close_size    = QSize(38, 30);
    look.close_tooltip = QObject::tr("关闭");
    // An output of BuildDialogTitleBar: the button is needed here so its click can be tied to this
    // dialog.
    QPushButton* close     = nullptr;
    auto*        title_bar = BuildDialogTitleBar(shell, dialog->windowTitle(), look, &close);
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::close);
    shell_layout->addWidget(title_bar);

    auto* content = new QWidget(shell);
    // A sheet without a selector covers this widget and the ones inside it, which lets the shell's
    // colour show through.
    content->setStyleSheet(QStringLiteral("background: transparent;"));
    auto* content_layout = new QVBoxLayout(content);
    content_layout->setContentsMargins(10, 0, 10, 0);
    content_layout->setSpacing(8);
    auto* page = new LumivexSupportedDevicesPage(content);
    content_layout->addWidget(page, 1);
    shell_layout->addWidget(content, 1);

    // The page gets the palette too, since its automatic background fill takes the brush from the
    // page's own palette.
    const QPalette palette = SupportedDialogPalette(colours);
    dialog->setPalette(palette);
    page->setPalette(palette);
    page->setAutoFillBackground(true);

    if(auto* table = page->findChild<QTableView*>(QStringLiteral("SupportedDevicesTable")))
    {
        // Column 1 holds the detector switches. A view does not take ownership of a delegate, so
        // the table is made its parent and frees it.
        table->setItemDelegateForColumn(1, new SwitchCheckDelegate(table));
    }
    if(auto* save = page->findChild<QPushButton*>(QStringLiteral("SaveButton")))
    {
        save->hide();
    }
    // Without the page's button a switch is saved as soon as it flips; the next detection reads it.
    QObject::connect(page->Model(), &QAbstractItemModel::dataChanged, page->Model(), &DetectorTableModel::applySettings);
    // Hidden rather than deleted, like the other two controls, so the page's own pointers to it
    // stay valid.
    if(auto* ids = page->findChild<QPushButton*>(QStringLiteral("GetHardwareIDsButton")))
    {
        ids->hide();
    }
    if(auto* toggle_all = page->findChild<QCheckBox*>(QStringLiteral("ToggleAllCheckbox")))
    {
        toggle_all->hide();
    }
    return dialog;
}

// Bare declarations without a selector, meant to be set directly on a label.
QString ValueTextStyleSheet(bool light)
{
    return Pick(light, "color:#1B2B3A; font-size:12px;", "color:#F5F2FA; font-size:12px;");
}

// The dark card is white at 5 percent opacity, so it lightens whatever lies behind it; the light
// card is opaque.
QString CurrentEffectCardStyleSheet(bool light)
{
    return Pick(light,
                "QFrame#currentEffectCard { background:#FFFFFF; border:1px solid #D7E5F2; border-radius:10px; }",
                "QFrame#currentEffectCard { background:rgba(255,255,255,0.05); border:1px solid #3A2554; "
                "border-radius:10px; }");
}

// The text colour shows the state: the base rule colours the checked button and :!checked dims it.
// Hover changes only the border, so the state stays readable under the pointer. The button has to
// be checkable and named railPower for this to work.
QString RailPowerStyleSheet(bool light)
{
    return Pick(light,
                "QPushButton#railPower { border:1px solid #B7D6EE; border-radius:6px; background:#FFFFFF; color:#2F7A5E; "
                "font-size:12px; }QPushButton#railPower:!checked { color:#8AA8BD; }"
                "QPushButton#railPower:hover { border-color:#61A5E6; }",
                "QPushButton#railPower { border:1px solid #4B2D6A; border-radius:6px; background:#1B1129; color:#59E3A7; "
                "font-size:12px; }QPushButton#railPower:!checked { color:#8F7EA8; }"
                "QPushButton#railPower:hover { border-color:#F4EEFF; }");
}

// The radius of 15 draws a circle on a button 30 pixels wide and high. The disabled rule stands
// last because, between rules of equal weight, the later one wins.
QString ColorDeleteButtonStyleSheet(bool light)
{
    return Pick(light,
                "QPushButton { background:#FFFFFF; border:1px solid #D7E5F2; border-radius:15px; color:#315B7A; font-size:18px; "
                "padding:0; }QPushButton:hover { border:1px solid #E05656; color:#E05656; }QPushButton:disabled { "
                "background:#F6FBFF; border-color:#E7F0F8; color:#B7C7D6; }",
                "QPushButton { background:#1B1129; border:1px solid #2A1B3D; border-radius:15px; color:#D8CCE8; font-size:18px; "
                "padding:0; }QPushButton:hover { border:1px solid #FF6B6B; color:#FF6B6B; }QPushButton:disabled { "
                "color:#3A2A4D; border-color:#241633; }");
}

// The gradient runs from x 0 to x 1 with y fixed, so it goes left to right and stretches with the
// button's width.
QString ApplyButtonStyleSheet(bool light)
{
    return Pick(light,
                "QPushButton { background:qlineargradient(x1:0,y1:0,x2:1,y2:0, stop:0 #61A5E6, stop:1 #8DC8F0); "
                "border:1px solid #A7D2F2; border-radius:11px; color:#FFFFFF; font-size:14px; font-weight:700; }"
                "QPushButton:hover { border-color:#FFFFFF; }",
                "QPushButton { background:qlineargradient(x1:0,y1:0,x2:1,y2:0, stop:0 #8A5CFF, stop:1 #D86BFF); "
                "border:1px solid #B98CFF; border-radius:11px; color:#FFFFFF; font-size:14px; font-weight:700; }"
                "QPushButton:hover { border-color:#E4C4FF; }");
}

// Set on the card alone; the name and subtitle labels inside are reached through their object
// names. A label renamed elsewhere would lose its colours here.
QString MascotCardStyleSheet(bool light)
{
    return Pick(light,
                "QFrame#veskMascotCard { background:qlineargradient(x1:0,y1:0,x2:0,y2:1, stop:0 #F4FBFF, stop:1 #E4F3FF); "
                "border:1px solid #C5E2F7; border-radius:14px; }"
                "QLabel#veskMascotName { color:#2D5B7E; font-size:12px; font-weight:700; background:transparent; }"
                "QLabel#veskMascotSub { color:#8AA8BD; font-size:9px; letter-spacing:1px; background:transparent; }",
                "QFrame#veskMascotCard { background:qlineargradient(x1:0,y1:0,x2:0,y2:1, stop:0 #241019, stop:1 #140A12); "
                "border:1px solid #6B2B3A; border-radius:14px; }"
                "QLabel#veskMascotName { color:#FFD7DE; font-size:12px; font-weight:700; background:transparent; }"
                "QLabel#veskMascotSub { color:#B98A96; font-size:9px; letter-spacing:1px; background:transparent; }");
}

// Gives the untranslated text; SetMcuState passes it through TranslateUiText before showing it.
QString McuStateText(int state)
{
    switch(state)
    {
    case 1: return QStringLiteral("●  MCU 已连接");
    case 2: return QStringLiteral("●  MCU 未连接");
    default: return QStringLiteral("●  MCU 检测中");
    }
}

// The cases have to stay in line with McuStateText, or the wording and the colour would tell
// different states.
QString McuStateStyleSheet(int state, bool light)
{
    switch(state)
    {
    case 1: return Pick(light, "color:#2F7A5E; font-size:11px;", "color:#59E3A7; font-size:11px;");
    case 2: return Pick(light, "color:#B23A55; font-size:11px;", "color:#F08A9B; font-size:11px;");
    default: return Pick(light, "color:#8A6A1F; font-size:11px;", "color:#E6B85C; font-size:11px;");
    }
}

// Finds the bounding box of the visible pixels in one pass over the image. With visible pixels
// only at (3,2) and (6,5), the box runs from 3 to 6 across and 2 to 5 down, giving a 4 by 4
// result. A null image has no rows to scan and comes back as it is.
QImage CropToVisiblePixels(const QImage& image)
{
    // The conversion guarantees 32 bits per pixel, which the cast to QRgb below depends on.
    const QImage argb   = image.convertToFormat(QImage::Format_ARGB32);
    // The box starts inside out: left and top at their largest, right and bottom at -1, so the
    // first visible pixel sets all four edges.
    int          left   = argb.width();
    int          top    = argb.height();
    int          right  = -1;
    int          bottom = -1;
    for(int y = 0; y < argb.height(); y++)
    {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for(int x = 0; x < argb.width(); x++)
        {
            if(qAlpha(line[x]) >= 9)
            {
                left   = std::min(left, x);
                right  = std::max(right, x);
                top    = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    // Still -1 means no pixel passed the test, as any hit would have raised it to 0 or more.
    if(right < 0)
    {
        return image;
    }
    // Cut from the original, not the converted copy, so the pixel format is kept. A QRect made
    // from two points includes both, so no 1 has to be added.
    return image.copy(QRect(QPoint(left, top), QPoint(right, bottom)));
}

// Can be called again with the same theme: the sheets are simply set anew, and only the music
// swatch work is limited to a real change. Most optional widgets are checked for null, so it can
// run before they are built.
void KervaniDashboard::ApplyThemeStyles(bool light)
{
    // Compared before the next line overwrites the old value.
    const bool theme_changed = light_theme != light;
    light_theme              = light;
    setStyleSheet(light ? LightDashboardStyleSheet() : DashboardStyleSheet());
    if(theme_changed)
    {
        // The custom swatches exist only while the custom palette is chosen.
        if(music_ui.custom_color_row != nullptr && !music_ui.custom_color_row->isHidden())
        {
            RebuildMusicCustomColorSwatches();
        }
        UpdateMusicFixedColorButton();
    }

    // One mascot in both themes, set when the card is built: only the card's colours follow the theme.
    if(mascot_card != nullptr)
    {
        mascot_card->setStyleSheet(MascotCardStyleSheet(light));
        mascot_card->show();
    }

    // The cast gives the braced list a single element type, QWidget*. The cast inside the loop
    // yields null for a missing preview or one that is not a ThemedCanvas, so both are passed
    // over.
    for(QWidget* preview : { static_cast<QWidget*>(preview_canvas), music_spectrum_preview, video_preview })
    {
        if(auto* canvas = qobject_cast<ThemedCanvas*>(preview))
        {
            canvas->SetLightTheme(light);
        }
    }
    if(video_panel != nullptr)
    {
        video_panel->SetLightTheme(light);
    }
    // These cards take their colours from the flag when they paint, so each needs a repaint
    // request after the change.
    for(EffectCard* card : findChildren<EffectCard*>())
    {
        card->light_theme = light;
        card->update();
    }

    // One recursive search covers buttons anywhere below the dashboard, however many share a name.
    // Buttons with other names keep the sheet they have.
    for(QPushButton* button : findChildren<QPushButton*>())
    {
        if(button->objectName() == QLatin1String("railPower"))
        {
            button->setStyleSheet(RailPowerStyleSheet(light));
        }
        else if(button->objectName() == QLatin1String("applyButton"))
        {
            button->setStyleSheet(ApplyButtonStyleSheet(light));
        }
        else if(button->objectName() == QLatin1String("colorDeleteButton"))
        {
            button->setStyleSheet(ColorDeleteButtonStyleSheet(light));
        }
    }
    // Entries are used without a null check, so color_swatches may hold only live buttons.
    for(SwatchButton* swatch : color_swatches)
    {
        swatch->light_theme = light;
        swatch->update();
    }

    if(current_effect_card != nullptr)
    {
        current_effect_card->setStyleSheet(CurrentEffectCardStyleSheet(light));
    }
    if(current_effect_label != nullptr)
    {
        current_effect_label->setStyleSheet(ValueTextStyleSheet(light));
    }
    // findChild returns one match, so each row restyles a single widget.
    for(const ThemedSheet& sheet : NAMED_SHEETS)
    {
        if(auto* widget = findChild<QWidget*>(QString::fromLatin1(sheet.object_name)))
        {
            widget->setStyleSheet(Pick(light, sheet.light, sheet.dark));
        }
    }

    // Passing the current state back in changes nothing but the look: it picks the label's colour
    // again for the new theme.
    SetMcuState(mcu_state);
    RefreshDeviceDetailPageIfShown();

    // The rows are painted for the theme; the sheet follows the flag.
    if(device_tree != nullptr)
    {
        // The rows are drawn on the viewport, and an update of the tree widget itself would not
        // repaint them.
        device_tree->viewport()->update();
        device_tree->setStyleSheet(RailTreeStyleSheet(light));
    }
}

void KervaniDashboard::SetMcuState(int state)
{
    // Stored before the label is checked, so a state reported before the label exists is kept and
    // appears when ApplyThemeStyles next runs.
    mcu_state = state;
    if(mcu_status_label == nullptr)
    {
        return;
    }
    mcu_status_label->setText(TranslateUiText(McuStateText(state)));
    mcu_status_label->setStyleSheet(McuStateStyleSheet(state, light_theme));
}

void KervaniDashboard::ShowSupportedDevicesDialog()
{
    // The dialog has two owners, this pointer and its parent. Deleting a child first takes it off
    // the parent's list, so the parent does not free it again.
    const std::unique_ptr<QDialog> dialog(MakeSupportedDevicesDialog(this, light_theme));
    LOG_INFO("[Kervani] supported devices dialog: light_theme=%d", light_theme ? 1 : 0);
    // Blocks here in its own event loop until the dialog closes; the pointer then destroys it.
    dialog->exec();
}
