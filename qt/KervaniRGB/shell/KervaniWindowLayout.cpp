/*
 * Builds the main window's widget tree, wires its signals, and restyles and rearranges the
 * finished tree when a theme is applied. BuildUi creates the title bar, side bar, page stack and
 * footer, keeps the parts that other methods need in members, and then connects the pages to the
 * window and to each other. Music state travels from the effects page to the dashboard, while
 * edits and apply requests from the dashboard come back through window slots. ApplyThemeLayout
 * then hides the side bar, top bar and footer and leaves the dashboard as the current page, with
 * the other two pages still alive in the stack behind it.
 */
#include "KervaniWindow.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSizeGrip>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "KervaniChrome.h"
#include "KervaniDashboard.h"
#include "KervaniDevicePage.h"
#include "KervaniEffectsPage.h"
#include "KervaniLanguage.h"
#include "KervaniStyleSheets.h"
#include "KervaniVersion.h"
#include "KervaniWidgetHelpers.h"
#include "LogManager.h"

namespace
{

QLabel* MakeCentredLabel(const QString& text, const char* name, QWidget* parent)
{
    QLabel* label = MakeLabel(text, name, parent);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// The button faces are plain text glyphs rather than icons, so the font decides how they look. The
// title bar's style sheet sets its own pixel size for them, which takes precedence over the 11
// points given here.
QPushButton* MakeTitleButton(const QString& text, const char* name, const QString& tip, QWidget* parent)
{
    QPushButton* button = MakePointingButton(text, name, parent);
    button->setFixedSize(38, 30);
    button->setToolTip(tip);
    QFont font(QStringLiteral("Segoe UI Symbol"), 11);
    font.setWeight(QFont::Normal);
    button->setFont(font);
    return button;
}

} // namespace

// Every value other than the exact text "legacy" counts as dark, an empty one included. This reads
// the layout member, which ApplyThemeLayout does not write, so the two agree only if that method
// is called with a matching value.
bool KervaniWindow::IsDarkTheme() const
{
    return layout != QLatin1String("legacy");
}

// The selectors go by object name, so renaming a title bar widget means changing it here as well.
// The result also depends on whether title_bar is set yet, not just on the argument.
QString KervaniWindow::TitleBarStyleSheet(bool light) const
{
    const QString name   = light ? QStringLiteral("#111827") : QStringLiteral("#FFFFFF");
    const QString button = light ? QStringLiteral("#111827") : QStringLiteral("#F1E9FF");
    const QString hover  = light ? QStringLiteral("rgba(30,80,130,0.12)") : QStringLiteral("rgba(255,255,255,0.14)");
    // Until the first theme is applied the close glyph has its own pink tint.
    const QString close = title_bar == nullptr ? QStringLiteral("#FFE8F0") : button;
    // The four-argument arg() fills %1 to %4 in one pass, in the order name, button, hover, close.
    // Reordering the arguments would swap colours without any error.
    return QStringLiteral("QWidget#titleBar { background:transparent; border:none; }"
                          "QLabel#titleBarName { color:%1; font-size:13px; font-weight:700; letter-spacing:0.5px; background:transparent; }"
                          "QPushButton#titleBarButton { color:%2; background:transparent; border:none; border-radius:6px; font-size:15px; }"
                          "QPushButton#titleBarButton:hover { background:%3; }"
                          "QPushButton#titleBarClose { color:%4; background:transparent; border:none; border-radius:6px; font-size:15px; }"
                          "QPushButton#titleBarClose:hover { background:#C43B62; color:#FFFFFF; }")
        .arg(name, button, hover, close);
}

// The caller stores the returned bar in title_bar, so that member is still null while the first
// style sheet is made here. The bar starts in the dark colours whatever the layout is, until
// ApplyThemeLayout sets its sheet again.
QWidget* KervaniWindow::BuildTitleBar(QWidget* parent)
{
    auto* bar = new KervaniTitleBar(parent);
    bar->setStyleSheet(TitleBarStyleSheet(false));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(14, 0, 8, 0);
    row->setSpacing(8);

    auto*   icon = new QLabel(bar);
    QPixmap icon_pixmap(QStringLiteral(":/kervani/icon.png"));
    // A missing resource gives a null pixmap and leaves the label blank. The fixed size set below
    // still reserves its 26 pixels, so the name beside it does not move.
    if(!icon_pixmap.isNull())
    {
        icon->setPixmap(icon_pixmap.scaled(24, 24, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    icon->setFixedSize(26, 26);
    // Mouse events pass through the icon, and through the name below, to the bar itself; otherwise
    // these labels would be dead spots on it.
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto* name = new QLabel(QStringLiteral("KervaniRGB %1").arg(QString::fromLatin1(KERVANI_VERSION)), bar);
    name->setObjectName(QStringLiteral("titleBarName"));
    name->setAttribute(Qt::WA_TransparentForMouseEvents);

    QPushButton* minimize = MakeTitleButton(QStringLiteral("\u2500"), "titleBarButton", tr("最小化"), bar);
    maximize_button       = MakeTitleButton(QStringLiteral("\u25A1"), "titleBarButton", tr("最大化/还原"), bar);
    maximize_button->setObjectName(QStringLiteral("titleBarButton"));
    QPushButton* close = MakeTitleButton(QStringLiteral("\u00D7"), "titleBarClose", tr("关闭"), bar);

    row->addWidget(icon);
    row->addWidget(name);
    row->addStretch(1);
    row->addWidget(minimize);
    row->addWidget(maximize_button);
    row->addWidget(close);

    connect(minimize, &QPushButton::clicked, this, &QWidget::showMinimized);
    connect(maximize_button, &QPushButton::clicked, this, [this]() {
        if(isMaximized())
        {
            showNormal();
        }
        else
        {
            showMaximized();
        }
        // The state is read again after the switch, so the glyph shows the new state: U+2750 when
        // maximised, U+25A1 when normal.
        maximize_button->setText(isMaximized() ? QStringLiteral("\u2750") : QStringLiteral("\u25A1"));
    });
    // close() goes through closeEvent, which decides what happens: with minimize_to_tray on, a
    // tray present and quitting false the window only hides, otherwise the exit sequence runs.
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    return bar;
}

// The services member must be filled in before this runs, because the pages are handed their
// callbacks from it here. Widgets are created with a parent and belong to Qt's object tree, so the
// member pointers do not own them.
void KervaniWindow::BuildUi()
{
    const bool light = layout == QLatin1String("legacy");
    setStyleSheet(light ? LightDashboardStyleSheet() : DashboardStyleSheet());

    background = new KervaniBackground(this);
    background->SetDark(true);
    // The main window takes ownership of the central widget. Everything below, the title bar
    // included, lives inside it.
    setCentralWidget(background);
    auto* root = new QVBoxLayout(background);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    title_bar = BuildTitleBar(background);
    root->addWidget(title_bar, 0);

    auto* body = new QWidget(background);
    body->setObjectName(QStringLiteral("appBody"));
    auto* body_layout = new QHBoxLayout(body);
    body_layout->setContentsMargins(0, 0, 0, 0);
    body_layout->setSpacing(0);
    root->addWidget(body, 1);

    // The grip is in no layout: resizeEvent places it 3 pixels from the bottom right corner of its
    // parent. In a 1200 by 800 background it lands at 1200 - 16 - 3 = 1181 and 800 - 16 - 3 = 781.
    size_grip = new QSizeGrip(background);
    size_grip->setFixedSize(16, 16);
    size_grip->raise();

    // Side bar.
    auto* side = new QFrame(body);
    side->setObjectName(QStringLiteral("sideBar"));
    side->setFixedWidth(198);
    side_bar = side;
    auto* side_layout = new QVBoxLayout(side);
    side_layout->setContentsMargins(16, 22, 16, 18);
    side_layout->setSpacing(10);

    auto*   logo = new QLabel(side);
    QPixmap logo_pixmap(QStringLiteral(":/kervani/logo.png"));
    // Without the logo resource the label falls back to text, so the top of the side bar is not
    // left empty.
    if(logo_pixmap.isNull())
    {
        logo->setText(TranslateUiText(QStringLiteral("卡维尼")));
    }
    else
    {
        logo->setPixmap(logo_pixmap.scaled(78, 92, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    logo->setObjectName(QStringLiteral("logo"));
    logo->setAlignment(Qt::AlignCenter);
    side_layout->addWidget(logo);
    side_layout->addWidget(MakeCentredLabel(QStringLiteral("KervaniRGB"), "appName", side));
    side_layout->addWidget(MakeCentredLabel(tr("控制中心"), "appSubName", side));
    side_layout->addSpacing(12);

    auto* mascot = new QFrame(side);
    mascot->setObjectName(QStringLiteral("mascotCard"));
    // This width follows from the side bar: 198 less the two 16-pixel margins leaves 166. The
    // card's own 8-pixel margins then leave 150, enough for the image scaled to at most 146.
    // Change these numbers together.
    mascot->setFixedWidth(166);
    mascot->setToolTip(tr("小光：KervaniRGB 的吉祥物"));
    auto* mascot_layout = new QVBoxLayout(mascot);
    mascot_layout->setContentsMargins(8, 10, 8, 8);
    mascot_layout->setSpacing(2);
    auto*   mascot_image  = MakeCentredLabel(QString(), "mascotImage", mascot);
    QPixmap mascot_pixmap(QStringLiteral(":/kervani/mascot.png"));
    if(!mascot_pixmap.isNull())
    {
        mascot_image->setPixmap(mascot_pixmap.scaled(146, 224, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    mascot_layout->addWidget(mascot_image, 1);
    mascot_layout->addWidget(MakeCentredLabel(tr("小光"), "mascotName", mascot));
    mascot_layout->addWidget(MakeCentredLabel(MascotSubtitle(), "mascotSub", mascot));
    side_layout->addWidget(mascot);
    side_layout->addSpacing(12);
    // The stretch takes up the spare height, which keeps the three buttons at the bottom of the
    // side bar.
    side_layout->addStretch(1);

    rescan_button = MakePointingButton(tr("重新扫描设备"), "navButton", side);
    // The three side bar buttons are made with the same name, so this property is what tells the
    // rescan button apart from the others.
    rescan_button->setProperty("kervaniRole", QStringLiteral("rescan"));
    QPushButton* info_button     = MakePointingButton(tr("信息"), "navButton", side);
    QPushButton* settings_button = MakePointingButton(tr("设置"), "navButton", side);
    side_layout->addWidget(rescan_button);
    side_layout->addWidget(info_button);
    side_layout->addWidget(settings_button);
    body_layout->addWidget(side);

    // Content.
    auto* content        = new QWidget(body);
    auto* content_layout = new QVBoxLayout(content);
    content_layout->setContentsMargins(20, 16, 20, 12);
    content_layout->setSpacing(12);
    body_layout->addWidget(content, 1);

    auto* top = new QFrame(content);
    top->setObjectName(QStringLiteral("topBar"));
    top_bar = top;
    auto* top_layout = new QHBoxLayout(top);
    top_layout->setContentsMargins(0, 0, 0, 0);
    top_layout->setSpacing(10);
    tab_devices = new QPushButton(tr("ARGB设备"), top);
    tab_devices->setObjectName(QStringLiteral("tabButton"));
    tab_devices->setCheckable(true);
    tab_devices->setChecked(true);
    tab_devices->setCursor(Qt::PointingHandCursor);
    tab_devices->setMinimumHeight(40);
    tab_devices->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    tab_advanced = new QPushButton(tr("高级功能"), top);
    tab_advanced->setObjectName(QStringLiteral("tabButton"));
    tab_advanced->setCheckable(true);
    tab_advanced->setCursor(Qt::PointingHandCursor);
    tab_advanced->hide();
    top_layout->addWidget(tab_devices, 1);
    top_layout->addWidget(tab_advanced);
    tab_group = new QButtonGroup(this);
    tab_group->setExclusive(true);
    // The button ids double as page indexes, since idClicked is connected straight to
    // setCurrentIndex below. Id 0 shows the device page and id 2 the dashboard; index 1, the
    // effects page, has no tab.
    tab_group->addButton(tab_devices, 0);
    tab_group->addButton(tab_advanced, 2);
    content_layout->addWidget(top);

    page_stack = new QStackedWidget(content);
    page_stack->setObjectName(QStringLiteral("pageStack"));
    device_page  = new KervaniDevicePage(page_stack, services.is_local_client);
    effects_page = new KervaniEffectsPage(page_stack, services.is_local_client);
    dashboard    = new KervaniDashboard(page_stack);
    KervaniDashboardServices dashboard_services;
    dashboard_services.settings        = services.settings;
    dashboard_services.is_local_client = services.is_local_client;
    // Both maps get the same sizes under the same key, so readers of either one see the change.
    // This callback only updates memory; the next one passes the sizes on to
    // WritePendingZoneSizes.
    dashboard_services.keep_zone_sizes = [this](const QString& key, const std::vector<int>& sizes) {
        zone_sizes[key.toStdString()]      = sizes;
        user_zone_sizes[key.toStdString()] = sizes;
    };
    dashboard_services.write_zone_state = [this](const QString& key, const std::vector<int>& sizes) {
        WritePendingZoneSizes(key, sizes);
    };
    // The services are handed over before any dashboard signal is connected and before its first
    // options arrive. The local struct is moved from and must not be used after this.
    dashboard->SetServices(std::move(dashboard_services));
    // The order of these three calls fixes the page indexes 0, 1 and 2 that the tab ids rely on.
    // Putting a page in between would make a tab open the wrong one.
    page_stack->addWidget(device_page);
    page_stack->addWidget(effects_page);
    page_stack->addWidget(dashboard);
    dashboard->ApplyThemeStyles(light);
    content_layout->addWidget(page_stack, 1);

    auto* foot = new QWidget(content);
    foot->setObjectName(QStringLiteral("kervaniFooter"));
    footer = foot;
    auto* foot_layout = new QHBoxLayout(foot);
    foot_layout->setContentsMargins(2, 0, 2, 0);
    foot_layout->setSpacing(12);
    device_summary = new QLabel(tr("正在检测设备..."), foot);
    device_summary->setObjectName(QStringLiteral("deviceSummary"));
    status_label = new QLabel(foot);
    status_label->setObjectName(QStringLiteral("statusLabel"));
    foot_layout->addWidget(device_summary);
    foot_layout->addStretch(1);
    foot_layout->addWidget(status_label);
    content_layout->addWidget(foot);

    // Connections.
    connect(tab_group, &QButtonGroup::idClicked, page_stack, &QStackedWidget::setCurrentIndex);
    connect(rescan_button, &QPushButton::clicked, this, &KervaniWindow::ManualRescan);
    connect(info_button, &QPushButton::clicked, this, &KervaniWindow::OnInfoClicked);
    connect(settings_button, &QPushButton::clicked, this, &KervaniWindow::OnSettingsClicked);

    connect(device_page, &KervaniDevicePage::ActiveDevicesChanged, this, &KervaniWindow::OnActiveDevicesChanged);
    connect(device_page, &KervaniDevicePage::DisabledDevicesChanged, this, &KervaniWindow::OnDisabledDevicesChanged);
    connect(device_page, &KervaniDevicePage::ZoneSizesChanged, this, &KervaniWindow::OnZoneSizesChanged);
    connect(device_page, &KervaniDevicePage::StatusMessage, this, &KervaniWindow::ShowStatus);
    connect(device_page, &KervaniDevicePage::EffectApplied, this, &KervaniWindow::OnDeviceEffectApplied);
    // Sender and receiver live on the same thread, so this runs inside the emit: the music has
    // been told to stop before the device page carries on past its signal.
    connect(device_page, &KervaniDevicePage::AboutToApplyEffect, this, [this]() {
        if(effects_page->IsMusicRunning())
        {
            LOG_INFO("[Kervani] StopMusic caller #2 line-context");
            effects_page->StopMusic(false);
        }
    });

    connect(effects_page, &KervaniEffectsPage::StatusMessage, this, &KervaniWindow::ShowStatus);
    connect(effects_page, &KervaniEffectsPage::EffectApplied, this, &KervaniWindow::OnEffectApplied);
    // Qt calls slots in the order they were connected, so OnMusicStopped runs before
    // RestoreEffectAfterMusic. Swapping these two lines would reverse that.
    connect(effects_page, &KervaniEffectsPage::MusicStopped, this, &KervaniWindow::OnMusicStopped);
    connect(effects_page, &KervaniEffectsPage::MusicStopped, this, &KervaniWindow::RestoreEffectAfterMusic);
    // The window handles the change first, and only then is MusicDevices() read. The dashboard
    // thus gets its device list before it is told to update its music controls.
    connect(effects_page, &KervaniEffectsPage::MusicStateChanged, this, [this](bool running) {
        OnMusicStateChanged(running);
        dashboard->SetMusicDevices(MusicDevices());
        dashboard->UpdateMusicUiState(running);
    });
    connect(effects_page, &KervaniEffectsPage::MusicLevelChanged, dashboard, &KervaniDashboard::SetMusicLevel);
    connect(effects_page, &KervaniEffectsPage::MusicBeatChanged, dashboard, &KervaniDashboard::SetMusicBeat);
    connect(effects_page, &KervaniEffectsPage::MusicPitchChanged, dashboard, &KervaniDashboard::SetMusicPitch);
    connect(effects_page, &KervaniEffectsPage::MusicStatusChanged, dashboard, &KervaniDashboard::SetMusicEngineStatus);
    // A change to dirty shows the reminder to apply. A change to clean shows the synced targets,
    // but only while music runs; when it is stopped the hint text stays as it was.
    connect(effects_page, &KervaniEffectsPage::MusicDirtyChanged, this, [this](bool dirty) {
        if(dashboard == nullptr)
        {
            return;
        }
        if(dirty)
        {
            dashboard->SetMusicHintText(tr("●  设置已修改，点「应用灯效」生效"));
        }
        else if(effects_page->IsMusicRunning())
        {
            dashboard->SetMusicHintText(dashboard->SyncedTargetText());
        }
    });
    connect(effects_page, &KervaniEffectsPage::MusicTargetsChanged, dashboard, &KervaniDashboard::RefreshMusicPanel);
    // Connected after RefreshMusicPanel, so the panel refresh comes first and the new device list
    // second. The run is noted on the dashboard only while music is playing, so choosing targets
    // beforehand leaves no such note.
    connect(effects_page, &KervaniEffectsPage::MusicTargetsChanged, this, [this]() {
        const std::vector<RGBController*> devices = MusicDevices();
        dashboard->SetMusicDevices(devices);
        if(effects_page->IsMusicRunning())
        {
            dashboard->NoteMusicRuns(devices);
        }
    });
    // Options flow both ways: edits on the effects page go to the dashboard here, and the
    // dashboard's changes come back through OnMusicOptionsReported. The methods that take options
    // in must not announce them as new edits, or the two pages would call each other without end.
    connect(effects_page, &KervaniEffectsPage::MusicOptionsEdited, dashboard, &KervaniDashboard::SetMusicOptions);

    connect(dashboard, &KervaniDashboard::MusicOptionsChanged, this, &KervaniWindow::OnMusicOptionsReported);
    connect(dashboard, &KervaniDashboard::MusicConfigRequested, this,
            [this]() { dashboard->SetMusicOptions(effects_page->CurrentMusicOptions()); });
    // The first copy is pushed by hand, since no signal has carried the effects page's options to
    // the dashboard yet.
    dashboard->SetMusicOptions(effects_page->CurrentMusicOptions());
    connect(dashboard, &KervaniDashboard::ApplyRequested, this, [this](bool explicit_apply) {
        // While music runs, a request that is not explicit is dropped here, so merely changing
        // something on the dashboard does not apply an effect over the music. An explicit one goes
        // through.
        if(effects_page->IsMusicRunning() && !explicit_apply)
        {
            return;
        }
        // The flag is meaningful only during the synchronous ApplyEffect call. With explicit_apply
        // false and no music it is true for that call and false again right after, so work that
        // ApplyEffect posts for later would no longer see it.
        apply_without_recording = !explicit_apply;
        ApplyEffect(false);
        apply_without_recording = false;
    });
    // This path has no music check of its own and leaves apply_without_recording untouched, unlike
    // the handler above.
    connect(dashboard, &KervaniDashboard::ApplyAllRequested, this, [this]() { ApplyEffect(true); });
    connect(dashboard, &KervaniDashboard::GroupDevicesReleased, this, &KervaniWindow::ReleaseFromGroup);
    connect(dashboard, &KervaniDashboard::DeviceGroupsChanged, this, &KervaniWindow::SaveSettings);
    connect(dashboard, &KervaniDashboard::CanvasConfigChanged, this, &KervaniWindow::SaveSettings);
    connect(dashboard, &KervaniDashboard::GroupConfigChanged, this, &KervaniWindow::SaveSettings);
    connect(dashboard, &KervaniDashboard::RefreshRequested, this, &KervaniWindow::ManualRescan);
    connect(dashboard, &KervaniDashboard::SettingsRequested, this, &KervaniWindow::OnSettingsClicked);
    connect(dashboard, &KervaniDashboard::MusicToggleRequested, this, &KervaniWindow::ApplyMusic);
    connect(dashboard, &KervaniDashboard::VideoApplyRequested, this, &KervaniWindow::ApplyVideo);
    connect(dashboard, &KervaniDashboard::ScreenEffectRunningChanged, this, [](bool running) {
        if(!running)
        {
            LOG_INFO("[Kervani] video stopped; keeping applied session record");
        }
    });
    // The signal's argument is ignored: a change of view in either direction drops a video restore
    // that is still waiting. Without a pending restore nothing happens.
    connect(dashboard, &KervaniDashboard::EffectViewChanged, this, [this](bool) {
        if(video_restore_pending)
        {
            video_restore_pending = false;
            LOG_INFO("[Kervani] video restore cancelled by effect view change");
        }
    });
    // Turning the canvas on switches the music's device output off, and the reverse.
    // OnMusicOptionsReported sets the same switch but also weighs region_enabled, so whichever
    // runs last decides.
    connect(dashboard, &KervaniDashboard::CanvasEnabledChanged, this,
            [this](bool enabled) { effects_page->SetMusicDeviceOutput(!enabled); });
    connect(dashboard, &KervaniDashboard::StatusMessage, this, &KervaniWindow::ShowStatus);
    connect(dashboard, &KervaniDashboard::SelectionTargetsChanged, this, &KervaniWindow::OnSelectionTargetsChanged);
    connect(dashboard, &KervaniDashboard::DevicePowerChanged, this, &KervaniWindow::OnDevicePowerChanged);
    connect(dashboard, &KervaniDashboard::GroupPowerChanged, this, &KervaniWindow::OnGroupPowerChanged);

    status_clear_timer = new QTimer(this);
    // Single shot, so one timeout clears the status once. The timer is only prepared here, not
    // started.
    status_clear_timer->setSingleShot(true);
    connect(status_clear_timer, &QTimer::timeout, this, &KervaniWindow::ClearStatus);
}

// Takes options changed on the dashboard back to the effects page, then works out who drives the
// lights. The options are loaded before they are marked dirty, so the mark stands for the values
// just taken over.
void KervaniWindow::OnMusicOptionsReported(const KervaniMusicOptions& options)
{
    effects_page->LoadMusicOptions(options);
    effects_page->MarkMusicDirty();
    // Region output needs the option and somewhere to go: an enabled canvas or a selected LED
    // group. With region_enabled true but neither of those, region_output is false and the music
    // keeps its device output.
    bool region_output = options.region_enabled && (dashboard->IsCanvasEnabled() || dashboard->HasSelectedLedGroup());
    effects_page->SetMusicDeviceOutput(!region_output);
    // music_region holds the value from the previous report and is updated only after this test.
    // Going from false to true while music runs calls SetLedGroupMusic(true); a second report with
    // true makes no call; going back to false calls it with false.
    if(options.region_enabled != music_region)
    {
        dashboard->SetLedGroupMusic(options.region_enabled && effects_page->IsMusicRunning());
    }
    music_region = options.region_enabled;
}

// An empty value and "kervani" both become "dashboard", and anything but "legacy" gets the dark
// look. The null checks let this run before BuildUi has made the widgets; in that case only the
// style sheets and the application property are set.
void KervaniWindow::ApplyThemeLayout(const QString& requested)
{
    QString value = requested;
    if(value.isEmpty() || value == QLatin1String("kervani"))
    {
        value = QStringLiteral("dashboard");
    }
    const bool light = value == QLatin1String("legacy");
    // Set before the style sheets, because applying a sheet sends style changes to the widgets,
    // and code that reads this property in response must find the new theme.
    qApp->setProperty("kervani_dark_theme", !light);

    const QString sheet = light ? LightDashboardStyleSheet() : DashboardStyleSheet();
    setStyleSheet(sheet);
    // The application gets the sheet as well, so that top-level widgets which are not children of
    // this window follow the theme too.
    qApp->setStyleSheet(sheet);
    if(background != nullptr)
    {
        background->SetDark(!light);
    }
    if(title_bar != nullptr)
    {
        // title_bar is set by now, so the close glyph takes the same colour as the other buttons:
        // #111827 in the light theme, #F1E9FF in the dark one.
        title_bar->setStyleSheet(TitleBarStyleSheet(light));
    }
    if(dashboard != nullptr)
    {
        dashboard->ApplyThemeStyles(light);
    }
    if(top_bar != nullptr && light)
    {
        top_bar->setStyleSheet(QStringLiteral(
            "QFrame#topBar { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 rgba(190,225,255,0.92), stop:0.5 rgba(255,255,255,0.92), stop:1 rgba(200,230,255,0.92)); border:1px solid rgba(135,195,240,0.9); border-radius:12px; }"
            "QFrame#topBar QPushButton { color:#111827; background:transparent; border:none; border-radius:8px; padding:8px 18px; }"
            "QFrame#topBar QPushButton:checked { background:rgba(70,150,225,0.20); color:#000000; }"
            "QFrame#topBar QLabel { color:#111827; background:transparent; }"));
    }
    // These parts are hidden in both themes, not destroyed. Their child widgets, such as
    // rescan_button, device_summary and status_label, stay valid for code that uses the members.
    for(QWidget* part : {side_bar, top_bar, footer})
    {
        if(part != nullptr)
        {
            part->hide();
        }
    }
    // One check covers both tabs, because BuildUi creates them together.
    if(tab_devices != nullptr)
    {
        tab_devices->hide();
        tab_advanced->hide();
        tab_advanced->setChecked(false);
    }
    if(page_stack != nullptr)
    {
        // This is the content layout from BuildUi. Its margins of 20, 16, 20 and 12 and its
        // spacing of 12 drop to zero, so the page fills the whole area below the title bar.
        if(QLayout* holder = page_stack->parentWidget()->layout())
        {
            holder->setContentsMargins(0, 0, 0, 0);
            holder->setSpacing(0);
        }
        // The page is switched directly on the stack. No tab is clicked, so idClicked is not
        // emitted.
        page_stack->setCurrentWidget(dashboard);
    }
}
