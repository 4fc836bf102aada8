/*
 * Builds the settings dialog and the open-source information dialog on a shared frameless base.
 * BuildFrame supplies the title bar and an empty body column, and each subclass fills that body
 * with panel cards. The settings dialog is seeded from a KervaniSettings, keeps its state in its
 * widgets while open, and Settings() reads them back. A theme choice restyles the dialog at once
 * and the auto-start box emits a signal on each change, while the other values wait for
 * Settings(). The style functions select by object name, so the names given in the constructors
 * decide the look.
 */
#include "KervaniSettingsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

#include "BuildInfo.h"
#include "KervaniBuildConfig.h"
#include "KervaniChrome.h"
#include "KervaniStyleSheets.h"
#include "KervaniVersion.h"
#include "KervaniWidgetHelpers.h"
#include "LogManager.h"

namespace
{

// Displayed when the caller passes port 0; nothing here opens a port.
const int DEFAULT_SDK_PORT = 6742;

// Most special looks hang on an object name such as hintLabel or settingsPrimary, so renaming a
// widget drops its styling without any error. Both branches carry the same selectors, and a rule
// added to one theme needs its counterpart in the other. The popup rules come first, so where two
// rules are equally specific the later one here wins.
QString DialogStyleSheet(bool dark)
{
    // The language and theme lists open in the dialog's colours, without light bars.
    const QString popup = ComboPopupStyleSheet(QString(), dark ? QStringLiteral("#1B1129") : QStringLiteral("#FFFFFF"));
    if(dark)
    {
        return popup + QStringLiteral(
            "QDialog { background-color:#120B1D; }"
            "QLabel { color:#F4EEFF; }"
            "QLabel#hintLabel { color:#8F7EA8; }"
            "QLabel#sectionTitle { font-size:14px; font-weight:700; }"
            "QFrame#panelCard { background:#1B1129; border:1px solid #2A1B3D; border-radius:0px; }"
            "QCheckBox { color:#F4EEFF; spacing:8px; }"
            "QCheckBox::indicator { width:17px; height:17px; border:1px solid #4B2D6A; border-radius:4px; background:#1B1129; }"
            "QCheckBox::indicator:checked { background:#6A3CFF; border-color:#D86BFF; }"
            "QComboBox, QLineEdit { background:#1B1129; border:1px solid #2A1B3D; border-radius:8px; color:#FFFFFF; padding:6px 10px; min-height:24px; }"
            "QComboBox::drop-down { border:none; width:22px; }"
            "QComboBox:hover, QComboBox:focus, QLineEdit:focus { border-color:#5A3A7A; }"
            "QComboBox QAbstractItemView { background:#1B1129; color:#FFFFFF; border:1px solid #3A2450; selection-background-color:#3A2450; selection-color:#FFFFFF; }"
            // The read-only port reads as a value, not as a field to type in.
            "QLineEdit[readOnly=\"true\"] { background:transparent; border:1px solid transparent; color:#B9A7CF; }"
            "QPushButton#settingsPrimary { background:#6A3CFF; border:1px solid #8A5CFF; border-radius:8px; color:#FFFFFF; padding:7px 22px; font-weight:600; }"
            "QPushButton#settingsPrimary:hover { background:#7A4CFF; }"
            "QPushButton#settingsReset { background:transparent; border:1px solid #3A2450; border-radius:8px; color:#B9A7CF; padding:7px 16px; }"
            "QPushButton#settingsReset:hover { border-color:#D86BFF; color:#F4EEFF; }");
    }
    return popup + QStringLiteral(
        "QDialog { background-color:#F4FAFF; }"
        "QLabel { color:#243447; }"
        "QLabel#hintLabel { color:#6F8BA3; }"
        "QLabel#sectionTitle { font-size:14px; font-weight:700; }"
        "QFrame#panelCard { background:#FFFFFF; border:1px solid #E1EBF5; border-radius:0px; }"
        "QCheckBox { color:#40586D; spacing:8px; }"
        "QCheckBox::indicator { width:17px; height:17px; border:1px solid #B9CEE1; border-radius:4px; background:#FFFFFF; }"
        "QCheckBox::indicator:checked { background:#61A5E6; border-color:#61A5E6; }"
        "QComboBox, QLineEdit { background:#FFFFFF; border:1px solid #D7E5F2; border-radius:8px; color:#243447; padding:6px 10px; min-height:24px; }"
        "QComboBox::drop-down { border:none; width:22px; }"
        "QComboBox:hover, QComboBox:focus, QLineEdit:focus { border-color:#9BC8EC; }"
        "QComboBox QAbstractItemView { background:#FFFFFF; color:#243447; border:1px solid #D7E5F2; selection-background-color:#E8F4FF; selection-color:#1C5D92; }"
        "QLineEdit[readOnly=\"true\"] { background:transparent; border:1px solid transparent; color:#526B7F; }"
        "QPushButton#settingsPrimary { background:#61A5E6; border:1px solid #61A5E6; border-radius:8px; color:#FFFFFF; padding:7px 22px; font-weight:600; }"
        "QPushButton#settingsPrimary:hover { background:#4C98DF; }"
        "QPushButton#settingsReset { background:#FFFFFF; border:1px solid #D7E5F2; border-radius:8px; color:#40586D; padding:7px 16px; }"
        "QPushButton#settingsReset:hover { border-color:#9BC8EC; background:#EAF6FF; }");
}

// Repeats the dialog, label, card and primary button rules of DialogStyleSheet and leaves out
// those for check boxes, fields, lists and the reset button, which the about dialog does not have.
// The shared colours are written in both functions, so a change to one has to be made in the
// other.
QString AboutStyleSheet(bool dark)
{
    if(dark)
    {
        return QStringLiteral(
            "QDialog { background-color:#120B1D; }"
            "QLabel { color:#F4EEFF; }"
            "QLabel#hintLabel { color:#8F7EA8; }"
            "QLabel#sectionTitle { font-size:14px; font-weight:700; }"
            "QFrame#panelCard { background:#1B1129; border:1px solid #2A1B3D; border-radius:0px; }"
            "QPushButton#settingsPrimary { background:#6A3CFF; border:1px solid #8A5CFF; border-radius:8px; color:#FFFFFF; padding:7px 22px; font-weight:600; }"
            "QPushButton#settingsPrimary:hover { background:#7A4CFF; }");
    }
    return QStringLiteral(
        "QDialog { background-color:#F4FAFF; }"
        "QLabel { color:#243447; }"
        "QLabel#hintLabel { color:#6F8BA3; }"
        "QLabel#sectionTitle { font-size:14px; font-weight:700; }"
        "QFrame#panelCard { background:#FFFFFF; border:1px solid #E1EBF5; border-radius:0px; }"
        "QPushButton#settingsPrimary { background:#61A5E6; border:1px solid #61A5E6; border-radius:8px; color:#FFFFFF; padding:7px 22px; font-weight:600; }"
        "QPushButton#settingsPrimary:hover { background:#4C98DF; }");
}

// Gives this file's cards the same inner margins, 16 px at the sides and 14 px above and below.
// The :: names the shared three-argument helper. Callers cast the card's layout to QVBoxLayout, so
// the helper has to keep creating that type.
QFrame* MakePanelCard(QWidget* parent, int spacing)
{
    return ::MakePanelCard(parent, spacing, QMargins(16, 14, 16, 14));
}

// The row comes back without a parent, so the caller must add it to a layout, which then owns it.
// The field stretches over whatever width the caption leaves.
QHBoxLayout* MakeFieldRow(const QString& caption, QWidget* field, QWidget* parent)
{
    auto* row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(caption, parent);
    // A floor, not a fixed width: short captions line their fields up, while a longer translation
    // widens its own row instead of being cut.
    label->setMinimumWidth(90);
    row->addWidget(label);
    row->addWidget(field, 1);
    return row;
}

// Sets the style on the label itself, which takes precedence over the dialog's QLabel colour. Both
// themes use the same two colours, so ApplyTheme has no need to visit these labels.
void UpdateToggleState(QLabel* state, bool checked)
{
    state->setText(checked ? QObject::tr("开") : QObject::tr("关"));
    state->setStyleSheet(checked ? QStringLiteral("color:#59E3A7; font-size:11px; font-weight:600;")
                                 : QStringLiteral("color:#8F7EA8; font-size:11px; font-weight:600;"));
}

} // namespace

KervaniDialogTitleBar* BuildSettingsTitleBar(QDialog* dialog, const QString& title, bool dark)
{
    const QString      colour = dark ? QStringLiteral("#FFFFFF") : QStringLiteral("#111827");
    DialogTitleBarLook look;
    // Must match the QWidget#settingsTitleBar selector below, or the bar loses its transparent
    // background.
    look.bar_name   = "settingsTitleBar";
    look.close_name = "settingsClose";
    // The text colour is spliced in twice, once for the title label and once for the button. With
    // dark set, both rules read color:#FFFFFF; hovering the button changes its background to red
    // in either theme.
    look.style_sheet = QStringLiteral("QWidget#settingsTitleBar { background:transparent; border:none; }QLabel { color:") + colour
                       + QStringLiteral("; background:transparent; font-weight:700; }QPushButton { color:") + colour
                       + QStringLiteral("; background:transparent; border:none; border-radius:6px; font-size:16px; }QPushButton:hover { background:rgba(196,59,98,0.85); color:#FFFFFF; }");
    look.close_tooltip = QDialog::tr("关闭");
    look.symbol_font   = true;
    QPushButton* close = nullptr;
    // The close button comes back through the last argument, so its click can be wired here. It
    // ends the dialog with reject(), the same result as Esc.
    auto*        bar   = BuildDialogTitleBar(dialog, title, look, &close);
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
    return bar;
}

// Stores the theme and nothing more. A subclass has to call BuildFrame once, before adding
// content: that call installs the root layout, and a widget can have only one.
KervaniFramedDialog::KervaniFramedDialog(QWidget* parent, bool dark)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), dark_theme(dark)
{
}

// Returns the body widget, owned by the dialog. Subclasses static_cast its layout to QVBoxLayout
// without a check, so changing the layout type here means changing both constructors.
QWidget* KervaniFramedDialog::BuildFrame(const QString& title, int minimum_width, const QMargins& body_margins,
                                         int body_spacing)
{
    setWindowTitle(title);
    setMinimumWidth(minimum_width);
    auto* root = new QVBoxLayout(this);
    // No outer margin, so the title bar runs from edge to edge; the caller's margins apply to the
    // body alone.
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(BuildSettingsTitleBar(this, title, dark_theme));

    auto* body        = new QWidget(this);
    auto* body_layout = new QVBoxLayout(body);
    body_layout->setContentsMargins(body_margins);
    body_layout->setSpacing(body_spacing);
    // The stretch gives spare height to the body rather than to the title bar.
    root->addWidget(body, 1);
    return body;
}

// Reads dark_theme at paint time, so a repaint is enough to switch the background and the gradient
// frame together. Child widgets are drawn on top of this.
void KervaniFramedDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), QColor(dark_theme ? "#0B0714" : "#F4FAFF"));
    if(dark_theme)
    {
        PaintGradientFrame(painter, QRectF(rect()), "#A78BFA", "#FFFFFF", "#6F5A92");
    }
    else
    {
        PaintGradientFrame(painter, QRectF(rect()), "#6B8CFF", "#FFFFFF", "#B7C9E6");
    }
}

void KervaniFramedDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // A resize that comes while the dialog is hidden is left to showEvent, which resets the frame
    // anyway.
    if(isVisible())
    {
        ResetWindowFrame(this);
    }
}

void KervaniFramedDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    ResetWindowFrame(this);
}

// Each input gets its value from settings before the dialog's own handlers are connected near the
// end. Opening the dialog therefore emits no AutoStartChanged and triggers no theme preview;
// moving the connections up would change that.
KervaniSettingsDialog::KervaniSettingsDialog(const KervaniSettings& settings, QWidget* parent, bool dark, int server_port)
    : KervaniFramedDialog(parent, dark)
{
    QWidget* body        = BuildFrame(tr("设置"), 560, QMargins(22, 20, 22, 22), 14);
    auto*    body_layout = static_cast<QVBoxLayout*>(body->layout());
    ResetWindowFrame(this);

    // Start-up and tray.
    QFrame* startup        = MakePanelCard(body, 10);
    auto*   startup_layout = static_cast<QVBoxLayout*>(startup->layout());
    startup_layout->addWidget(MakeLabel(tr("启动与托盘"), "sectionTitle", startup));
    auto_start_box = new QCheckBox(tr("开机自启"), startup);
    auto_start_box->setObjectName(QStringLiteral("autoStartBox"));
    auto_start_box->setChecked(settings.auto_start);
    startup_layout->addWidget(BuildToggleRow(auto_start_box, startup));
    QLabel* hint = MakeLabel(tr("开机后自动最小化到托盘启动，并恢复上一次应用的灯效；没有记录时默认白色静态。"), "hintLabel", startup);
    hint->setWordWrap(true);
    startup_layout->addWidget(hint);
    minimize_to_tray_box = new QCheckBox(tr("关闭窗口时最小化到托盘"), startup);
    minimize_to_tray_box->setObjectName(QStringLiteral("minimizeToTrayBox"));
    minimize_to_tray_box->setChecked(settings.minimize_to_tray);
    startup_layout->addWidget(BuildToggleRow(minimize_to_tray_box, startup));

    // Interface.
    QFrame* ui        = MakePanelCard(body, 10);
    auto*   ui_layout = static_cast<QVBoxLayout*>(ui->layout());
    ui_layout->addWidget(MakeLabel(tr("界面"), "sectionTitle", ui));
    language_combo = new QComboBox(ui);
    language_combo->setObjectName(QStringLiteral("languageCombo"));
    language_combo->addItem(QStringLiteral("中文"), QStringLiteral("zh"));
    language_combo->addItem(QStringLiteral("English"), QStringLiteral("en"));
    // Anything but "en" selects Chinese, an empty or unknown value included, and Settings() then
    // reports "zh". The indexes follow the order of the addItem calls.
    language_combo->setCurrentIndex(settings.language == QLatin1String("en") ? 1 : 0);
    ui_layout->addLayout(MakeFieldRow(tr("语言"), language_combo, ui));

    layout_combo = new QComboBox(ui);
    layout_combo->setObjectName(QStringLiteral("layoutCombo"));
    layout_combo->addItem(tr("星夜主题（深色默认）"), QStringLiteral("dashboard"));
    layout_combo->addItem(tr("晴空主题（浅色）"), QStringLiteral("legacy"));
    // An empty value and "kervani" both stand for the dashboard theme. Any other unknown text
    // makes findData return -1 and falls back to index 0, so a stored "foo" comes back from
    // Settings() as "dashboard", while "legacy" selects index 1.
    QString stored = settings.layout;
    if(stored.isEmpty() || stored == QLatin1String("kervani"))
    {
        stored = QStringLiteral("dashboard");
    }
    int layout_index = layout_combo->findData(stored);
    layout_combo->setCurrentIndex(layout_index < 0 ? 0 : layout_index);
    ui_layout->addLayout(MakeFieldRow(tr("主题布局"), layout_combo, ui));

    auto* port = new QLineEdit(ui);
    port->setObjectName(QStringLiteral("portEdit"));
    // Besides blocking edits, this property is what the readOnly selector in DialogStyleSheet
    // matches.
    port->setReadOnly(true);
    // 0 shows 6742; any other value, such as 7000, is shown as passed.
    port->setText(QString::number(server_port == 0 ? DEFAULT_SDK_PORT : server_port));
    port->setFocusPolicy(Qt::NoFocus);
    // The port is set where the program starts; no window of this program changes it.
    port->setToolTip(tr("KervaniRGB SDK 服务的监听端口，启动时用命令行参数 --server-port 设置（1024-65535）"));
    ui_layout->addLayout(MakeFieldRow(tr("SDK 端口"), port, ui));

    // Buttons.
    auto* button_row    = new QWidget(body);
    auto* button_layout = new QHBoxLayout(button_row);
    button_layout->setContentsMargins(0, 0, 0, 0);
    button_layout->setSpacing(8);
    auto* reset = new QPushButton(tr("恢复默认"), button_row);
    reset->setObjectName(QStringLiteral("settingsReset"));
    reset->setCursor(Qt::PointingHandCursor);
    auto* open_source = new QPushButton(tr("开源信息"), button_row);
    // Sharing the reset button's object name gives both secondary buttons one style rule. A lookup
    // by that name matches two widgets.
    open_source->setObjectName(QStringLiteral("settingsReset"));
    open_source->setCursor(Qt::PointingHandCursor);
    auto*        box   = new QDialogButtonBox(QDialogButtonBox::Close, button_row);
    // This is the box's Close button under another caption. Its role makes the box emit rejected,
    // which is wired to reject() below, so exec() returns Rejected here just as it does for the
    // title bar button or Esc. The result code does not tell a caller whether this button was
    // pressed.
    QPushButton* apply = box->button(QDialogButtonBox::Close);
    apply->setText(tr("应用"));
    apply->setIcon(QIcon());
    apply->setObjectName(QStringLiteral("settingsPrimary"));
    apply->setCursor(Qt::PointingHandCursor);
    button_layout->addWidget(reset);
    button_layout->addWidget(open_source);
    button_layout->addStretch();
    button_layout->addWidget(box);

    body_layout->addWidget(startup);
    body_layout->addWidget(ui);
    body_layout->addWidget(button_row);

    connect(open_source, &QPushButton::clicked, this, &KervaniSettingsDialog::ShowOpenSourceInfo);
    // Reports the change as it happens, not when the dialog closes. Flipping the box twice emits
    // twice.
    connect(auto_start_box, &QCheckBox::toggled, this, [this](bool enabled) {
        LOG_INFO("[Settings] auto-start checkbox toggled: enabled=%d", enabled ? 1 : 0);
        emit AutoStartChanged(enabled);
    });
    // Changes the widgets only, and they signal just the real changes: with auto-start off,
    // AutoStartChanged(true) goes out; with it already on, nothing does. Index 0 means Chinese and
    // the dashboard theme, so reordering either list would change the defaults. The theme preview
    // follows if the light theme was selected.
    connect(reset, &QPushButton::clicked, this, [this]() {
        auto_start_box->setChecked(true);
        minimize_to_tray_box->setChecked(true);
        language_combo->setCurrentIndex(0);
        layout_combo->setCurrentIndex(0);
    });
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Previews the selected theme at once. Only "dashboard" is dark here, so a theme added to the
    // list would preview as light until this test knows it.
    connect(layout_combo, &QComboBox::currentIndexChanged, this,
            [this]() { ApplyTheme(layout_combo->currentData().toString() == QLatin1String("dashboard")); });

    // The first look follows the caller's dark flag, not the stored layout selected above.
    ApplyTheme(dark);
}

// Moves an existing check box into a new row and puts a small on/off caption beside it. The
// caption starts from the box's current state and then follows toggled, so changes made by the
// reset button show up too.
QWidget* KervaniSettingsDialog::BuildToggleRow(QCheckBox* box, QWidget* parent)
{
    auto* row    = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    box->setParent(row);
    layout->addWidget(box, 1);
    auto* state = new QLabel(row);
    state->setObjectName(QStringLiteral("toggleState"));
    state->setFixedWidth(20);
    state->setAlignment(Qt::AlignCenter);
    layout->addWidget(state);
    UpdateToggleState(state, box->isChecked());
    // With the label as context object, the connection ends when the label is destroyed and the
    // lambda cannot run on a dead pointer.
    connect(box, &QCheckBox::toggled, state, [state](bool checked) { UpdateToggleState(state, checked); });
    return row;
}

// Starts from a default KervaniSettings, not from the one given to the constructor. A field that
// is not assigned here would hold its default, so a new setting needs a line here as well as a
// widget.
KervaniSettings KervaniSettingsDialog::Settings() const
{
    KervaniSettings result;
    result.auto_start       = auto_start_box->isChecked();
    // Has no box of its own: it follows auto-start, matching the hint that an automatic start goes
    // to the tray.
    result.start_minimized  = result.auto_start;
    result.minimize_to_tray = minimize_to_tray_box->isChecked();
    result.language         = language_combo->currentData().toString();
    result.layout           = layout_combo->currentData().toString();
    return result;
}

void KervaniSettingsDialog::ApplyTheme(bool dark)
{
    // Stored first because paintEvent and ShowOpenSourceInfo read it. During construction the
    // dialog is still hidden, so the explicit repaint is skipped and the first show paints the
    // right theme.
    dark_theme = dark;
    setStyleSheet(DialogStyleSheet(dark));
    if(isVisible())
    {
        // No immersive-dark-mode attribute on this platform; a repaint shows the new look.
        update();
    }
}

void KervaniSettingsDialog::ShowOpenSourceInfo()
{
    // Takes the theme as it is now, so one just previewed in the list carries over. The dialog is
    // on the stack and exec() blocks until it closes; its result is not used.
    KervaniAboutDialog about(dark_theme, this);
    about.exec();
}




// Fills the frame with one card of fixed text and links and a close button. The theme is set once
// at construction; there is no way to switch it while the dialog is open, and being modal over the
// settings dialog it does not need one.
KervaniAboutDialog::KervaniAboutDialog(bool dark, QWidget* parent)
    : KervaniFramedDialog(parent, dark)
{
    QWidget* body        = BuildFrame(tr("开源信息"), 520, QMargins(22, 16, 22, 20), 10);
    auto*    body_layout = static_cast<QVBoxLayout*>(body->layout());

    QFrame* card        = MakePanelCard(body, 8);
    auto*   card_layout = static_cast<QVBoxLayout*>(card->layout());

    // Both values go in through a single arg call, version first and licence second, so
    // translations may reorder %1 and %2.
    auto* version = new QLabel(tr("KervaniRGB %1 · 开源许可：%2").arg(QString::fromLatin1(KERVANI_VERSION), QStringLiteral(KERVANI_LICENSE)), card);
    version->setObjectName(QStringLiteral("sectionTitle"));
    version->setWordWrap(true);
    card_layout->addWidget(version);

    QLabel* origin = MakeLabel(tr("KervaniRGB 基于 Lumivex 灯光控制中心构建，完整保留 Lumivex 的全部控制器支持与 SDK。"
                                  "KervaniRGB 前端的权利归 Kervani 团队所有，Lumivex 代码的权利归其各位贡献者所有。"),
                               "hintLabel", card);
    origin->setWordWrap(true);
    card_layout->addWidget(origin);

    const QString link_colour = dark ? QStringLiteral("#D86BFF") : QStringLiteral("#2F7BC4");
    const QString repository  = QStringLiteral(KERVANI_SOURCE_URL);
    auto*         links       = new QLabel(card);
    links->setTextFormat(Qt::RichText);
    links->setTextInteractionFlags(Qt::TextBrowserInteraction);
    // Without this a click would just emit linkActivated, which nothing here handles.
    links->setOpenExternalLinks(true);
    links->setWordWrap(true);
    // The seven values are substituted in one pass, so a percent sign inside an address is not
    // taken for a placeholder. %1 colours the caption and both links, and %5 receives the same
    // colour for the dot between them. The style is inline, so the colour does not come from
    // AboutStyleSheet.
    links->setText(QStringLiteral("<span style='color:%1;'>%2</span>&nbsp;<a style='color:%1; text-decoration:none;' href='%3'>%4</a>"
                                  "<span style='color:%5;'>&nbsp;·&nbsp;</span><a style='color:%1; text-decoration:none;' href='%6'>%7</a>")
                       .arg(link_colour, tr("源码与第三方许可："), repository, tr("项目源码"), link_colour,
                            repository + QStringLiteral("/-/blob/master/THIRD-PARTY.md"), tr("第三方许可")));
    card_layout->addWidget(links);

    QLabel* disclaimer = MakeLabel(tr("KervaniRGB 是独立项目，与其所适配主板的制造商无任何关联；文中提及的商标归其各自所有者所有。"),
                                   "hintLabel", card);
    disclaimer->setWordWrap(true);
    card_layout->addWidget(disclaimer);
    body_layout->addWidget(card);

    auto* footer = new QHBoxLayout();
    footer->addStretch();
    auto* close = new QPushButton(tr("关闭"), body);
    close->setObjectName(QStringLiteral("settingsPrimary"));
    close->setCursor(Qt::PointingHandCursor);
    // Gives Accepted, while the title bar button gives Rejected; the caller treats both alike.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    footer->addWidget(close);
    body_layout->addLayout(footer);

    setStyleSheet(AboutStyleSheet(dark));
    // Comes last, since the height from sizeHint depends on the finished content and on the fonts
    // and padding in the style sheet. The width repeats the minimum passed to BuildFrame, so the
    // two belong together.
    resize(520, sizeHint().height());
}



