/*
 * Builds the Qt style sheet texts for the main window, its pages, dialogs, menus and list widgets,
 * in a dark and a light palette. The string constants hold the dark rules; DashboardStyleSheet
 * widens their page selectors to the sibling pages and joins the pieces, and the light forms come
 * from swapping colours in the dark text. Both steps match plain text rather than parse the sheet,
 * so the line layout and the spelling of colours in the constants matter as much as the rules.
 * ListWidgetStyleSheet stands apart, with both palettes written out. No state is kept, and each
 * call builds its string anew.
 */
#include "KervaniStyleSheets.h"

#include <utility>

#include <QStringList>

namespace
{

// WithPageSelectors and LightColours process this text, so each page selector must start in the
// first column, stand on its own line and leave the brace to the next one, and hex colours must be
// in upper case. The selected="true" rules match a dynamic property, which Qt does not evaluate
// again until the widget is polished anew. The slider handle's margin of -4px lets it reach past
// the 6px groove on both sides: 6 + 2 * 4 gives its 14px height, and the 7px radius, half of that,
// makes it round.
const char* const DARK_DASHBOARD_SHEET = R"(
QWidget#dashboard
{
    background-color: transparent;
    color: #F4EEFF;
    font-family: "Microsoft YaHei UI", "Microsoft YaHei", "Segoe UI", sans-serif;
    font-size: 13px;
}

QWidget#dashboard QFrame#rail
{
    background-color: rgba(16, 10, 27, 0.95);
    border: 1px solid #302047;
    border-radius: 18px;
}

QWidget#devicePage QFrame#actionBar,
QWidget#dashboard QFrame#centerPanel,
QWidget#dashboard QFrame#colorPanel
{
    background-color: rgba(24, 15, 39, 0.95);
    border: 1px solid #302047;
    border-radius: 18px;
}

QWidget#dashboard QFrame#previewCard
{
    background-color: qlineargradient(x1:0, y1:0, x2:1, y2:1,
                                      stop:0 #171023, stop:1 #251132);
    border: 1px solid #382352;
    border-radius: 18px;
}

QWidget#dashboard QLabel#pageTitle
{
    color: #F4EEFF;
    font-size: 18px;
    font-weight: 700;
}

QWidget#dashboard QLabel#deviceName
{
    color: #F4EEFF;
    font-size: 19px;
    font-weight: 700;
}

QWidget#devicePage QLabel#detailPlaceholder,
QWidget#devicePage QLabel#infoLine,
QWidget#dashboard QLabel#muted
{
    color: #9A8FAE;
    font-size: 12px;
}

QWidget#devicePage QLabel#currentMode,
QWidget#dashboard QLabel#accent
{
    color: #D86BFF;
    font-size: 12px;
}

QWidget#dashboard QLabel#sectionTitle
{
    color: #F4EEFF;
    font-size: 14px;
    font-weight: 700;
}

QWidget#dashboard QLineEdit#searchEdit,
QWidget#dashboard QLineEdit#hexEdit,
QInputDialog QLineEdit
{
    background-color: #1B1129;
    border: 1px solid #2A1B3D;
    border-radius: 8px;
    color: #F4EEFF;
    padding: 6px 9px;
    selection-background-color: #6A3CFF;
}

QWidget#dashboard QComboBox
{
    background-color: #1B1129;
    border: 1px solid #2A1B3D;
    border-radius: 8px;
    color: #FFFFFF;
    padding: 6px 9px;
    min-height: 22px;
}
QWidget#dashboard QComboBox:hover
{
    border-color: #5A3A7A;
}
QWidget#dashboard QComboBox::drop-down
{
    border: none;
    width: 22px;
}
QWidget#dashboard QComboBox QAbstractItemView
{
    background-color: #1B1129;
    border: 1px solid #3A2450;
    color: #FFFFFF;
    selection-background-color: #3A2450;
    selection-color: #FFFFFF;
    outline: none;
}

QWidget#dashboard QCheckBox
{
    color: #F4EEFF;
}
QWidget#dashboard QCheckBox::indicator
{
    border: 1px solid #5A3A7A;
    border-radius: 4px;
    background-color: #1B1129;
}
QWidget#dashboard QCheckBox::indicator:checked
{
    background-color: #6A3CFF;
    border-color: #D86BFF;
}

QWidget#dashboard QPushButton#segment
{
    background-color: transparent;
    border: 1px solid transparent;
    border-radius: 8px;
    color: #9A8FAE;
    padding: 6px 12px;
}
QWidget#dashboard QPushButton#segment:hover
{
    color: #F4EEFF;
    background-color: #1B1129;
}
QWidget#dashboard QPushButton#segment:checked
{
    color: #F4EEFF;
    background-color: #2A1B3D;
    border-color: #4B2D6A;
}

QWidget#dashboard QPushButton#iconButton
{
    background-color: transparent;
    border: none;
    color: #9A8FAE;
    font-size: 15px;
    padding: 4px;
}
QWidget#dashboard QPushButton#iconButton:hover
{
    color: #F4EEFF;
    background-color: #1B1129;
    border-radius: 6px;
}

QWidget#devicePage QFrame#deviceCard,
QWidget#dashboard QFrame#railDeviceCard
{
    background-color: transparent;
    border: 1px solid transparent;
    border-radius: 12px;
}
QWidget#devicePage QFrame#deviceCard:hover,
QWidget#dashboard QFrame#railDeviceCard:hover
{
    background-color: #1B1129;
}
QWidget#devicePage QFrame#deviceCard[selected="true"],
QWidget#dashboard QFrame#railDeviceCard[selected="true"]
{
    background-color: #241633;
    border: 1px solid #6A3CFF;
}

QWidget#devicePage QFrame#deviceCard QLabel#deviceName,
QWidget#devicePage QFrame#innerCard QLabel#deviceName,
QWidget#dashboard QLabel#railDeviceName
{
    color: #F4EEFF;
    font-size: 13px;
    font-weight: 600;
}

QWidget#dashboard QLabel#railDeviceMode
{
    color: #9A8FAE;
    font-size: 11px;
}

QWidget#dashboard QLabel#railSection
{
    color: #7E6D96;
    font-size: 11px;
    font-weight: 600;
}

QWidget#dashboard QLabel#railIcon
{
    color: #D86BFF;
    background-color: #241633;
    border: 1px solid #4B2D6A;
    border-radius: 8px;
    font-size: 16px;
    font-weight: 700;
}

QWidget#dashboard QPushButton#effectCard
{
    background-color: #1B1129;
    border: 1px solid #2A1B3D;
    border-radius: 13px;
    color: #F4EEFF;
}
QWidget#dashboard QPushButton#effectCard:hover
{
    border-color: #5A3A7A;
}
QWidget#dashboard QPushButton#effectCard:checked
{
    border: 2px solid #D86BFF;
    background-color: #241633;
}

QWidget#dashboard QPushButton#effectCardMusic
{
    background-color: qlineargradient(x1:0, y1:0, x2:1, y2:1,
                                      stop:0 #241633, stop:1 #35184A);
    border: 1px solid #4B2D6A;
    border-radius: 14px;
    color: #FFFFFF;
    text-align: left;
    padding: 18px 22px;
    font-size: 13px;
}
QWidget#dashboard QPushButton#effectCardMusic:hover
{
    border-color: #D86BFF;
    background-color: #35184A;
}
QWidget#dashboard QPushButton#effectCardMusic:checked
{
    border: 2px solid #D86BFF;
    background-color: #35184A;
}

QWidget#dashboard QPushButton#previewButton
{
    background-color: rgba(36, 22, 51, 0.92);
    border: 1px solid #4B2D6A;
    border-radius: 8px;
    color: #F4EEFF;
    padding: 5px 14px;
    font-size: 12px;
}
QWidget#dashboard QPushButton#previewButton:hover
{
    border-color: #D86BFF;
    background-color: #2A1B3D;
}

QWidget#devicePage QFrame#innerCard,
QWidget#dashboard QFrame#musicBar
{
    background-color: #1B1129;
    border: 1px solid #2A1B3D;
    border-radius: 12px;
}

QWidget#dashboard QPushButton#musicButton
{
    background-color: #2A1B3D;
    border: 1px solid #4B2D6A;
    border-radius: 8px;
    color: #F4EEFF;
    padding: 7px 12px;
}
QWidget#dashboard QPushButton#musicButton:hover
{
    background-color: #352247;
}

QWidget#dashboard QPushButton#primaryButton
{
    background-color: #D86BFF;
    border: none;
    border-radius: 8px;
    color: #140C20;
    font-weight: 700;
    padding: 7px 14px;
}
QWidget#dashboard QPushButton#primaryButton:hover
{
    background-color: #E687FF;
}

QWidget#dashboard QPushButton#secondaryButton
{
    background-color: #1B1129;
    border: 1px solid #2A1B3D;
    border-radius: 8px;
    color: #BBA8D6;
    padding: 6px 10px;
}
QWidget#dashboard QPushButton#secondaryButton:hover
{
    border-color: #5A3A7A;
    color: #F4EEFF;
}

QWidget#dashboard QPushButton#directionButton
{
    background-color: #1B1129;
    border: 1px solid #2A1B3D;
    border-radius: 8px;
    color: #9A8FAE;
    padding: 7px 12px;
}
QWidget#dashboard QPushButton#directionButton:checked
{
    background-color: #2A1B3D;
    border-color: #6A3CFF;
    color: #F4EEFF;
}

QWidget#dashboard QSlider::groove:horizontal
{
    height: 6px;
    background: #2A1B3D;
    border-radius: 3px;
}
QWidget#dashboard QSlider::sub-page:horizontal
{
    background: qlineargradient(x1:0, y1:0, x2:1, y2:0,
                                stop:0 #6A2CFF, stop:1 #D86BFF);
    border-radius: 3px;
}
QWidget#dashboard QSlider::handle:horizontal
{
    width: 14px;
    height: 14px;
    margin: -4px 0;
    border-radius: 7px;
    background: #F4EEFF;
    border: 2px solid #D86BFF;
}

QWidget#dashboard QScrollArea
{
    border: none;
    background: transparent;
}

QWidget#dashboard QScrollBar:vertical
{
    width: 6px;
    background: transparent;
    margin: 0;
}
QWidget#dashboard QScrollBar::handle:vertical
{
    background: #3A2650;
    border-radius: 3px;
    min-height: 24px;
}
QWidget#dashboard QScrollBar::add-line:vertical,
QWidget#dashboard QScrollBar::sub-line:vertical
{
    height: 0;
}
)";

// The effects page and the device page wear the dashboard's rules and these
// for their own cards, labels and inputs.
const char* const DARK_EFFECTS_PAGE_SHEET = R"(
QWidget#effectsPage QLabel,
QWidget#effectsPage QCheckBox
{
    color: #F4EEFF;
}

QWidget#effectsPage QFrame#panelCard
{
    background-color: rgba(24, 15, 39, 0.95);
    border: 1px solid #302047;
    border-radius: 18px;
}

QWidget#effectsPage QLabel#deviceTitle
{
    color: #F4EEFF;
    font-size: 19px;
    font-weight: 700;
}

QWidget#effectsPage QLabel#deviceMeta,
QWidget#effectsPage QLabel#hintLabel
{
    color: #9A8FAE;
    font-size: 12px;
}

QWidget#effectsPage QSpinBox
{
    background-color: #1B1129;
    border: 1px solid #2A1B3D;
    border-radius: 8px;
    color: #FFFFFF;
    padding: 5px 9px;
}
QWidget#effectsPage QSpinBox::up-button,
QWidget#effectsPage QSpinBox::down-button
{
    width: 18px;
}

QWidget#effectsPage QListWidget
{
    background-color: #1B1129;
    border: 1px solid #2A1B3D;
    border-radius: 10px;
    padding: 4px;
    outline: none;
}

QWidget#effectsPage QStackedWidget,
QWidget#effectsPage QScrollArea > QWidget > QWidget
{
    background: transparent;
}
)";

// Message boxes and the name dialogs of the window, in the window's colours;
// the name dialogs' field shares the dashboard's search field rule.
// "background:" and not "background-color:" for #140C20: its light colour
// #FFFFFF must not meet the replacement of "color: #FFFFFF;".
const char* const DARK_MESSAGE_DIALOG_SHEET = R"(
QMessageBox,
QInputDialog
{
    background: #140C20;
}
QMessageBox QLabel,
QInputDialog QLabel
{
    background-color: transparent;
    color: #F4EEFF;
}
QMessageBox QPushButton,
QInputDialog QPushButton
{
    background-color: #1B1129;
    border: 1px solid #2A1B3D;
    border-radius: 8px;
    color: #F4EEFF;
    padding: 6px 14px;
    min-width: 64px;
}
QMessageBox QPushButton:hover,
QInputDialog QPushButton:hover,
QMessageBox QPushButton:focus,
QInputDialog QPushButton:focus
{
    border-color: #5A3A7A;
}
)";

// Pop-up menus (the rail's right-click menu) and the status notice over the
// window's lower edge.
const char* const DARK_MENU_AND_NOTICE_SHEET = R"(
QMenu
{
    background: #140C20;
    border: 1px solid #3A2450;
    color: #F4EEFF;
    padding: 6px;
}
QMenu::item
{
    background: transparent;
    border-radius: 6px;
    padding: 7px 28px 7px 14px;
}
QMenu::item:selected
{
    background: #241633;
    color: #FFFFFF;
}
QMenu::separator
{
    height: 1px;
    background: #3A2450;
    margin: 5px 8px;
}
QLabel#statusNotice
{
    background: #140C20;
    border: 1px solid #5A3A7A;
    border-radius: 10px;
    color: #F4EEFF;
    padding: 9px 16px;
}
)";

// The light sheet is the dark one with its colours swapped, in this order.
const std::pair<const char*, const char*> LIGHT_REPLACEMENTS[] = {
    {"rgba(16, 10, 27, 0.95)", "rgba(247, 252, 255, 0.94)"},
    {"rgba(24, 15, 39, 0.95)", "rgba(255, 255, 255, 0.95)"},
    {"stop:0 #171023, stop:1 #251132", "stop:0 #F4FBFF, stop:1 #E4F3FF"},
    {"#F4EEFF", "#1B2B3A"},
    {"#9A8FAE", "#526B7F"},
    {"#7E6D96", "#5E7C91"},
    {"#BBA8D6", "#315B7A"},
    {"#D86BFF", "#4A94D8"},
    {"#E687FF", "#3B82C4"},
    {"#6A3CFF", "#61A5E6"},
    {"#6A2CFF", "#61A5E6"},
    {"#140C20", "#FFFFFF"},
    {"#1B1129", "#F6FBFF"},
    {"#2A1B3D", "#D7E5F2"},
    {"#302047", "#C7DEEE"},
    {"#382352", "#CFE4F4"},
    {"#241633", "#EAF4FF"},
    {"#35184A", "#DCEEFF"},
    {"#4B2D6A", "#B7D6EE"},
    {"#5A3A7A", "#9BC8EC"},
    {"#3A2650", "#B7D6EE"},
    {"#3A2450", "#C7DEEE"},
    {"color: #FFFFFF;", "color: #1B2B3A;"},
    // The primary button keeps white text on its blue background.
    {"    background-color: #4A94D8;\n    border: none;\n    border-radius: 8px;\n    color: #1B2B3A;",
     "    background-color: #4A94D8;\n    border: none;\n    border-radius: 8px;\n    color: #FFFFFF;"},
};

// Every selector line that starts with the page's selector also selects inside each of the other pages.
QString WithPageSelectors(const QString& sheet, const QString& page, const QStringList& others)
{
    // Empty lines survive the split and come back in the join, so text that names no page leaves
    // unchanged, including the line breaks at its ends that keep joined sheets apart.
    QStringList lines;
    for(const QString& line : sheet.split(QLatin1Char('\n')))
    {
        // The test looks only at the start of the line. Declarations, braces and selectors of
        // other pages pass through once, which lets a rule list an extra selector for a single
        // page, such as the device page's actionBar beside the dashboard's panels.
        if(!line.startsWith(page))
        {
            lines.append(line);
            continue;
        }
        // A trailing comma means that more selectors of the same rule follow. It is taken off
        // first so that the variants are built from the bare selector, and is put back below where
        // it is needed.
        const bool    listed = line.endsWith(QLatin1Char(','));
        const QString single = listed ? line.chopped(1) : line;
        QStringList   variants{ single };
        for(const QString& other : others)
        {
            // QString::replace changes the string it is called on, so each variant starts from a
            // fresh copy of the original selector.
            variants.append(QString(single).replace(page, other));
        }
        // Every variant needs a comma except the last one of a selector that ended its list,
        // because a comma directly before the brace would make the sheet invalid. With two other
        // pages, the rule for actionBar, centerPanel and colorPanel grows from three selectors to
        // seven: actionBar stays single, centerPanel gives three with commas, and colorPanel gives
        // three of which the last has none.
        for(qsizetype i = 0; i < variants.size(); i++)
        {
            lines.append(listed || i + 1 < variants.size() ? variants[i] + QLatin1Char(',') : variants[i]);
        }
    }
    return lines.join(QLatin1Char('\n'));
}

// Takes the sheet by value and edits that copy, so the caller's dark text stays as it was. A
// colour without an entry in the table passes through unchanged, so a new dark colour in a sheet
// needs an entry there too.
QString LightColours(QString sheet)
{
    // The order of the table matters because later entries see the results of earlier ones. The
    // primary button's text goes from #140C20 to #FFFFFF, then to #1B2B3A through the "color:
    // #FFFFFF;" entry, and back to #FFFFFF through the last one. That last entry matches four
    // whole lines, indentation included, with the background already turned into #4A94D8; changing
    // the order or spacing of those declarations in the button's rule would leave its text dark.
    for(const auto& [from, to] : LIGHT_REPLACEMENTS)
    {
        // "color: #FFFFFF;" is also found inside longer property names, so "selection-color:
        // #FFFFFF;" turns dark as well, while "background: #FFFFFF;" does not match.
        sheet.replace(QString::fromUtf8(from), QString::fromUtf8(to), Qt::CaseSensitive);
    }
    return sheet;
}

} // namespace

QString ComboPopupStyleSheet(const QString& scope, const QString& background)
{
    // The space makes the combo box a descendant of the scope; without it the type name would run
    // into the scope's object name. An empty scope leaves the bare type, which matches every combo
    // box.
    const QString prefix = scope.isEmpty() ? QString() : scope + QLatin1Char(' ');
    // Selectors and braces stand on separate lines so that WithPageSelectors can widen this text
    // as well. The list view is itself a QFrame, so the second rule matches it too; with equal
    // specificity the later rule wins, which is why the sheet's own list rule has to follow. The
    // two-argument arg() fills both markers in one pass, so a percent sign in the scope is not
    // expanded again.
    return QStringLiteral("\n%1QComboBox\n{\n    combobox-popup: 0;\n}\n"
                          "%1QComboBox QFrame\n{\n    background-color: %2;\n    border: none;\n}\n")
        .arg(prefix, background);
}

// Both palettes come from the same dark text, so a rule changed there changes in both. The dialog
// rules name no page and need no widening.
QString MessageDialogStyleSheet(bool light)
{
    const QString dark = QString::fromUtf8(DARK_MESSAGE_DIALOG_SHEET);
    return light ? LightColours(dark) : dark;
}

QString DashboardStyleSheet()
{
    const QString effects = QStringLiteral("QWidget#effectsPage");
    const QString devices = QStringLiteral("QWidget#devicePage");
    // The pop-up rules go first: the list's own rule below them keeps its border.
    const QString board = ComboPopupStyleSheet(QStringLiteral("QWidget#dashboard"), QStringLiteral("#1B1129"))
                        + QString::fromUtf8(DARK_DASHBOARD_SHEET);
    // The dashboard rules are widened to both other pages, the effects page rules only to the
    // device page. Rules that name a second object, such as QLabel#muted, keep their colour
    // against the later plain QLabel rule of the effects sheet because their specificity is
    // higher. The dialog part is taken in its dark form because LightDashboardStyleSheet recolours
    // the joined text as a whole.
    return WithPageSelectors(board, QStringLiteral("QWidget#dashboard"), { effects, devices })
         + WithPageSelectors(QString::fromUtf8(DARK_EFFECTS_PAGE_SHEET), effects, { devices })
         + MessageDialogStyleSheet(false) + QString::fromUtf8(DARK_MENU_AND_NOTICE_SHEET);
}

// Recolours the finished dark sheet, so the generated combo box rules are swapped along with the
// constants: their #1B1129 background becomes #F6FBFF. Selectors and sizes stay the same in both
// palettes.
QString LightDashboardStyleSheet()
{
    return LightColours(DashboardStyleSheet());
}

// Neither text passes through LightColours, so a change to one palette has to be made by hand in
// the other. The selectors carry no page scope and match any list widget the sheet reaches.
QString ListWidgetStyleSheet(bool light)
{
    if(light)
    {
        return QStringLiteral(
            "QListWidget { background:#F6FBFF; border:1px solid #D7E5F2; border-radius:10px; color:#1B2B3A; padding:3px; }"
            "QListWidget::item { background:#FFFFFF; border:1px solid #D7E5F2; border-radius:8px; padding:4px; color:#1B2B3A; }"
            "QListWidget::item:selected { background:#E3F1FF; border:1px solid #61A5E6; color:#1B2B3A; }"
            "QListWidget::item:hover { border-color:#9BC8EC; }");
    }
    // The hover rule comes after the selected one and sets only the border colour, so a selected
    // item under the pointer takes the hover border but keeps its selected background and text.
    return QStringLiteral(
        "QListWidget { background:#120B1D; border:1px solid #2A1B3D; border-radius:10px; color:#D8CBE8; padding:3px; }"
        "QListWidget::item { background:#1B1129; border:1px solid #2E1D42; border-radius:8px; padding:4px; color:#D8CBE8; }"
        "QListWidget::item:selected { background:#2B1740; border:1px solid #D86BFF; color:#FFFFFF; }"
        "QListWidget::item:hover { border-color:#7A4CFF; }");
}
