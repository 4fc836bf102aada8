/*
 * Builds the dashboard as three columns: the device rail, a stretching centre panel and a side
 * stack of fixed width. The centre holds the lighting, zones and info pages in one stack, and
 * their header buttons lead to OpenCenterPage, which switches the page and then refreshes what it
 * shows. The side stack holds the effects, music and video panels. The build methods fill member
 * pointers that the later methods rely on, so the columns are built in the constructor before the
 * first device list is set. The centre panel does not follow its scroll area by itself and is
 * resized by hand.
 */
#include "KervaniDashboard.h"

#include <algorithm>

#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

#include "KervaniDashboardPreviews.h"
#include "KervaniDashboardTheme.h"
#include "KervaniDeviceRail.h"
#include "KervaniElidedText.h"
#include "KervaniFrameSource.h"
#include "KervaniLanguage.h"
#include "KervaniStyleSheets.h"
#include "KervaniWidgetHelpers.h"
#include "LogManager.h"
#include "PrivateDirectory.h"
#include "effects/video/KervaniVideoPanel.h"

namespace
{

// Around a panel frame that the dashboard's sheet paints in the theme's
// colour: only the scroll area and its viewport are transparent.
const char* const PANEL_SCROLL_SHEET = "QScrollArea{background:transparent;border:none;}";
// A transparent scroll area and content, with a thin vertical bar.
const char* const THIN_SCROLL_SHEET =
    "QScrollArea{background:transparent;border:none;}QScrollArea>QWidget>QWidget{background:transparent;}"
    "QScrollBar:vertical{background:transparent;width:6px;margin:0;}"
    "QScrollBar::handle:vertical{background:#5A3A7A;border-radius:3px;min-height:30px;}";

// A checkable "segment" button.
QPushButton* MakeSegmentButton(const QString& text, QWidget* parent)
{
    // Being checkable does not make the buttons exclude each other; the callers put them in an
    // exclusive QButtonGroup for that.
    QPushButton* button = MakePointingButton(text, "segment", parent);
    button->setCheckable(true);
    return button;
}

// A named frame that later work fills.
QFrame* MakeNamedFrame(const char* name, QWidget* parent)
{
    // The frame always gets a QVBoxLayout without margins, and BuildCenterPanel depends on that
    // type when it fetches the info page's layout.
    auto* frame = new QFrame(parent);
    frame->setObjectName(QString::fromLatin1(name));
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    return frame;
}

// Where the developers' grab of the whole dashboard lands: the per-user
// private directory, never a fixed name in the shared temp directory. Empty
// when there is none.
QString DashboardGrabPath()
{
    std::string                          error;
    std::optional<std::filesystem::path> dir = PrivateRuntimeDirectory(error);
    // Failure is logged and reported as an empty path, which the caller takes as the sign to skip
    // the grab.
    if(!dir)
    {
        LOG_WARNING("[Kervani] dashboard grab skipped: %s", error.c_str());
        return QString();
    }
    return QString::fromStdString((*dir / "dashboard-grab.png").string());
}

} // namespace

KervaniDashboard::KervaniDashboard(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("dashboard"));
    setStyleSheet(DashboardStyleSheet());
    setMinimumSize(1100, 680);

    selection_timer = new QTimer(this);
    // Starting a running timer restarts it, so several starts less than 260 ms apart lead to one
    // call, 260 ms after the last.
    selection_timer->setSingleShot(true);
    selection_timer->setInterval(260);
    connect(selection_timer, &QTimer::timeout, this, [this]() { ApplySelectionAfterDelay(false); });

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(14);
    // The stretch factors 0, 1 and 0 send spare width to the centre column.
    layout->addWidget(BuildDeviceRail(), 0);
    layout->addWidget(BuildCenterPanel(), 1);
    layout->addWidget(BuildSidePanel(), 0);

    // Comes after the three columns, so the widgets they create exist when the empty list is
    // applied.
    SetDeviceList({});

    // The variable only has to be set; an empty value counts too. The zero delay runs the call
    // from the event loop, after the constructor has returned.
    if(qEnvironmentVariableIsSet("KERVANI_MUSIC_PANEL"))
    {
        QTimer::singleShot(0, this, &KervaniDashboard::ShowMusicPanel);
    }
    if(qEnvironmentVariableIsSet("KERVANI_UI_GRAB"))
    {
        // The wait gives the window time to be laid out and filled. With this as context, the
        // timer does not fire into a destroyed dashboard.
        QTimer::singleShot(1800, this, [this]() {
            if(const QString path = DashboardGrabPath(); !path.isEmpty())
            {
                // A rectangle with width and height -1 makes QWidget::grab take the whole widget.
                grab(QRect(0, 0, -1, -1)).save(path, "PNG");
            }
        });
    }
}

KervaniDashboard::~KervaniDashboard() = default;

QWidget* KervaniDashboard::BuildCenterPanel()
{
    auto* container = new QWidget(this);
    container->setObjectName(QStringLiteral("centerContainer"));
    // The id selector limits the rule to the container; a bare background rule would also reach
    // its child widgets.
    container->setStyleSheet(QStringLiteral("QWidget#centerContainer{background:transparent;}"));
    auto* container_layout = new QVBoxLayout(container);
    container_layout->setContentsMargins(0, 0, 0, 0);
    container_layout->setSpacing(8);

    center_scroll = new QScrollArea(container);
    // The scroll area leaves the panel's size alone, so SizeCenterPanel has to set it to the
    // viewport's.
    center_scroll->setWidgetResizable(false);
    center_scroll->setFrameShape(QFrame::NoFrame);
    center_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    center_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Ignored makes the layout disregard the width hint, so wide content in the panel cannot push
    // the dashboard wider.
    center_scroll->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
    center_scroll->setMinimumSize(0, 0);
    center_scroll->setStyleSheet(QString::fromLatin1(PANEL_SCROLL_SHEET));
    center_scroll->setAlignment(Qt::AlignTop);
    container_layout->addWidget(center_scroll, 1);

    // Created without a parent because setWidget below takes ownership.
    center_panel = new QFrame();
    center_panel->setObjectName(QStringLiteral("centerPanel"));
    center_panel->setMinimumWidth(0);
    // The layout goes onto the panel before setWidget, as QScrollArea expects; a layout added
    // afterwards may leave the panel without a proper size.
    auto* panel_layout = new QVBoxLayout(center_panel);
    panel_layout->setContentsMargins(16, 14, 16, 14);
    panel_layout->setSpacing(10);
    center_scroll->setWidget(center_panel);
    // Must follow setWidget, which turns automatic background filling on for the widget it
    // receives.
    center_panel->setAutoFillBackground(false);

    // Header row: device kind and name, then the page buttons.
    auto* header = new QHBoxLayout();
    header->setSpacing(10);
    auto* names = new QVBoxLayout();
    names->setSpacing(2);
    // Long kinds and names are cut with an ellipsis beside the page buttons;
    // the tooltip tells them whole.
    wait_label = new KervaniElidedLabel(tr("等待检测设备"), center_panel);
    wait_label->setObjectName(QStringLiteral("muted"));
    device_name_label = new KervaniElidedLabel(tr("未检测到设备"), center_panel);
    device_name_label->setObjectName(QStringLiteral("deviceName"));
    names->addWidget(wait_label);
    names->addWidget(device_name_label);
    header->addLayout(names, 1);
    lighting_page_button = MakeSegmentButton(tr("灯光"), center_panel);
    zones_page_button    = MakeSegmentButton(tr("区域"), center_panel);
    info_page_button     = MakeSegmentButton(tr("信息"), center_panel);
    lighting_page_button->setChecked(true);
    // The group unchecks the previous button when another is checked. ShowCenterPage relies on
    // this as well when a page is opened from code.
    auto* page_buttons = new QButtonGroup(this);
    page_buttons->setExclusive(true);
    for(QPushButton* button : { lighting_page_button, zones_page_button, info_page_button })
    {
        page_buttons->addButton(button);
        header->addWidget(button);
    }
    panel_layout->addLayout(header);

    center_stack = new QStackedWidget(center_panel);
    center_stack->setObjectName(QStringLiteral("centerPageStack"));
    panel_layout->addWidget(center_stack, 1);

    // Lighting page.
    effect_page = new QWidget(center_stack);
    effect_page->setObjectName(QStringLiteral("lightingPage"));
    effect_page_layout = new QVBoxLayout(effect_page);
    effect_page_layout->setContentsMargins(0, 0, 0, 0);
    effect_page_layout->setSpacing(10);

    auto* preview_card = new QFrame(effect_page);
    preview_card->setObjectName(QStringLiteral("previewCard"));
    // The fixed height keeps the rows below in place when the preview stack switches between its
    // canvases.
    preview_card->setFixedHeight(220);
    auto* preview_layout = new QVBoxLayout(preview_card);
    preview_layout->setContentsMargins(0, 0, 0, 0);
    preview_layout->setSpacing(0);
    preview_stack = new QStackedWidget(preview_card);
    preview_stack->setObjectName(QStringLiteral("previewStack"));
    preview_canvas = new PreviewCanvas(preview_stack);
    preview_canvas->setMinimumHeight(200);
    preview_canvas->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* spectrum = new MusicSpectrumCanvas(preview_stack);
    spectrum->setMinimumHeight(190);
    spectrum->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    spectrum->SetLightTheme(light_theme);
    auto* video = new VideoPreviewCanvas(preview_stack);
    video->setMinimumHeight(190);
    video->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    video->SetLightTheme(light_theme);
    music_spectrum_preview = spectrum;
    video_preview          = video;
    preview_stack->addWidget(preview_canvas);
    preview_stack->addWidget(spectrum);
    preview_stack->addWidget(video);
    preview_stack->setCurrentWidget(preview_canvas);
    preview_layout->addWidget(preview_stack);
    effect_page_layout->addWidget(preview_card);

    auto* mode_row = new QHBoxLayout();
    mode_row->setSpacing(8);
    normal_view_button   = MakeSegmentButton(tr("普通"), effect_page);
    advanced_view_button = MakeSegmentButton(tr("高级"), effect_page);
    normal_view_button->setChecked(true);
    // Id 0 is the normal view and id 1 the advanced one.
    auto* view_buttons = new QButtonGroup(this);
    view_buttons->setExclusive(true);
    view_buttons->addButton(normal_view_button, 0);
    view_buttons->addButton(advanced_view_button, 1);
    effect_source_label = new KervaniElidedLabel(tr("由主板硬件运行"), effect_page);
    effect_source_label->setObjectName(QStringLiteral("muted"));
    mode_row->addWidget(normal_view_button);
    mode_row->addWidget(advanced_view_button);
    mode_row->addStretch(1);
    mode_row->addWidget(effect_source_label);
    effect_page_layout->addLayout(mode_row);

    effect_card_scroll = new QScrollArea(effect_page);
    // Unlike the centre scroll area, this one stretches its content to the viewport's width, so
    // the cards use the full width and only vertical scrolling remains.
    effect_card_scroll->setWidgetResizable(true);
    effect_card_scroll->setFrameShape(QFrame::NoFrame);
    effect_card_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    effect_card_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    effect_card_scroll->setStyleSheet(QString::fromLatin1(THIN_SCROLL_SHEET));
    effect_card_content = new QWidget();
    // The grid sits in an outer column whose stretch takes the spare height; without it a few
    // cards would be spread over the whole area.
    auto* card_column = new QVBoxLayout(effect_card_content);
    card_column->setContentsMargins(0, 0, 0, 0);
    effect_card_grid = new QGridLayout();
    effect_card_grid->setContentsMargins(0, 0, 0, 0);
    effect_card_grid->setSpacing(8);
    card_column->addLayout(effect_card_grid);
    card_column->addStretch(1);
    effect_card_scroll->setWidget(effect_card_content);
    effect_card_buttons = new QButtonGroup(this);
    effect_page_layout->addWidget(effect_card_scroll, 1);

    // Zones and information pages.
    canvas_page = MakeNamedFrame("zonesPage", center_stack);
    // The page scrolls where the canvas and its rows need more height than the column has.
    auto* zones_scroll = new QScrollArea(canvas_page);
    zones_scroll->setObjectName(QStringLiteral("zonesScroll"));
    zones_scroll->setWidgetResizable(true);
    zones_scroll->setFrameShape(QFrame::NoFrame);
    zones_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    zones_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    zones_scroll->setStyleSheet(QString::fromLatin1(THIN_SCROLL_SHEET));
    auto* zones_content = new QWidget();
    // This layout belongs to the content inside the scroll area, not to canvas_page itself. Rows
    // added to it scroll; anything added to the page's own layout would stay fixed beside the
    // scroll area.
    canvas_page_layout  = new QVBoxLayout(zones_content);
    canvas_page_layout->setContentsMargins(0, 0, 0, 0);
    zones_scroll->setWidget(zones_content);
    canvas_page->layout()->addWidget(zones_scroll);
    info_page          = MakeNamedFrame("infoPage", center_stack);
    // The cast holds because MakeNamedFrame installs a QVBoxLayout; giving it another layout type
    // would break this line.
    info_page_layout   = static_cast<QVBoxLayout*>(info_page->layout());
    info_page_layout->setSpacing(8);
    // Runs once canvas_page_layout is set and before the pages enter the stack.
    BuildZonesPage();
    // Pages are later chosen by pointer, not by index, so their order here can change without
    // touching the switching code.
    center_stack->addWidget(effect_page);
    center_stack->addWidget(canvas_page);
    center_stack->addWidget(info_page);
    center_stack->setCurrentWidget(effect_page);

    connect(lighting_page_button, &QPushButton::clicked, this, [this]() { OpenCenterPage(effect_page); });
    connect(zones_page_button, &QPushButton::clicked, this, [this]() { OpenCenterPage(canvas_page); });
    connect(info_page_button, &QPushButton::clicked, this, [this]() { OpenCenterPage(info_page); });
    // The buttons pass true as the second argument, while ShowPageView passes false when it
    // restores a view; keep the two apart when changing SetEffectView.
    connect(normal_view_button, &QPushButton::clicked, this, [this]() { SetEffectView(false, true); });
    connect(advanced_view_button, &QPushButton::clicked, this, [this]() { SetEffectView(true, true); });

    // Deferred to the event loop because the container has no place in the dashboard's layout yet,
    // so sizes measured now would not be the final ones.
    QTimer::singleShot(0, this, &KervaniDashboard::FitEffectCardArea);
    return container;
}

QWidget* KervaniDashboard::BuildSidePanel()
{
    // Assigned first because the pages below are created with this stack as their parent.
    side_stack = new QStackedWidget(this);
    side_stack->setObjectName(QStringLiteral("sidePanelStack"));
    side_stack->setFixedWidth(400);

    auto* effects_side = new QWidget(side_stack);
    effects_side->setObjectName(QStringLiteral("effectsSidePage"));
    auto* effects_layout = new QVBoxLayout(effects_side);
    effects_layout->setContentsMargins(0, 0, 0, 0);
    effects_layout->setSpacing(8);

    current_effect_card = new QFrame(effects_side);
    current_effect_card->setObjectName(QStringLiteral("currentEffectCard"));
    current_effect_card->setStyleSheet(CurrentEffectCardStyleSheet(false));
    auto* card_row = new QHBoxLayout(current_effect_card);
    card_row->setContentsMargins(10, 6, 10, 6);
    card_row->setSpacing(8);
    current_effect_label = new QLabel(tr("当前选择灯效：未应用"), current_effect_card);
    current_effect_label->setStyleSheet(ValueTextStyleSheet(false));
    current_effect_label->setMinimumWidth(0);
    // With the hint ignored and a minimum width of 0, a long effect name is clipped inside the 400
    // wide column and cannot push the preview button out.
    current_effect_label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QPushButton* preview_button = MakePointingButton(tr("预览"), "secondaryButton", current_effect_card);
    // The English caption gets a wider button, 92 against 64, at the same height.
    preview_button->setFixedSize(IsEnglishUi() ? 92 : 64, 26);
    card_row->addWidget(current_effect_label, 1);
    card_row->addWidget(preview_button);
    connect(preview_button, &QPushButton::clicked, this, &KervaniDashboard::OpenLedPreview);
    effects_layout->addWidget(current_effect_card);

    // The "colorPanel" frame of the effects panel: its settings scroll above its apply row.
    effects_panel = BuildEffectsPanel();
    effects_panel->setParent(effects_side);
    effects_layout->addWidget(effects_panel, 1);
    // Refers to the whole first page, the current effect card included, whereas effects_panel is
    // only the part below that card.
    effects_container = effects_side;

    music_panel = BuildMusicPanel();
    video_panel = new KervaniVideoPanel(side_stack);
    video_panel->SetLightTheme(light_theme);
    connect(video_panel, &KervaniVideoPanel::EffectToggleRequested, this, &KervaniDashboard::ToggleScreenEffect);
    ConnectVideoPanel();
    side_stack->addWidget(effects_side);
    side_stack->addWidget(music_panel);
    side_stack->addWidget(video_panel);
    side_stack->setCurrentWidget(effects_side);
    return side_stack;
}

// Only switches the stack and the header buttons. Code that also needs fresh page contents goes
// through OpenCenterPage.
void KervaniDashboard::ShowCenterPage(QWidget* page, QPushButton* button)
{
    if(center_stack == nullptr)
    {
        return;
    }
    center_stack->setCurrentWidget(page);
    for(QPushButton* each : { lighting_page_button, zones_page_button, info_page_button })
    {
        // An exclusive group refuses to uncheck its checked button. Going from lighting to info,
        // the first pass therefore changes nothing, and checking info in the third pass is what
        // clears lighting. setChecked does not emit clicked, so this does not call back into
        // OpenCenterPage.
        each->setChecked(each == button);
    }
}

KervaniPageView KervaniDashboard::CurrentPageView() const
{
    // The view holds a plain pointer to a page that the stack owns. Before the stack exists that
    // pointer is null, which ShowPageView takes as nothing to restore.
    return { center_stack != nullptr ? center_stack->currentWidget() : nullptr, advanced_view };
}

void KervaniDashboard::ShowPageView(const KervaniPageView& view)
{
    if(view.center == nullptr || center_stack == nullptr)
    {
        return;
    }
    // The page is opened last, so the remembered page ends up in front whatever the view change
    // does, and opening it refreshes its contents.
    SetEffectView(view.advanced, false);
    OpenCenterPage(view.center);
}

void KervaniDashboard::OpenCenterPage(QWidget* page)
{
    if(page == canvas_page)
    {
        ShowCenterPage(canvas_page, zones_page_button);
        // The stack has already switched when these run, and the canvas configuration is applied
        // before the rows are refreshed. Both run on each opening, even when the page is already
        // in front.
        ApplyCanvasConfig();
        RefreshZonePage();
    }
    else if(page == info_page)
    {
        ShowCenterPage(info_page, info_page_button);
        RebuildDeviceDetailPage();
    }
    else
    {
        // Any other pointer, null included, ends up on the lighting page.
        ShowCenterPage(effect_page, lighting_page_button);
    }
}

void KervaniDashboard::SizeCenterPanel()
{
    if(center_scroll != nullptr && center_panel != nullptr)
    {
        // Replaces the automatic resizing that is switched off for this scroll area: with a
        // viewport of 640 by 700 the panel becomes 640 by 700 too. It has to run again whenever
        // the viewport changes size.
        center_panel->resize(center_scroll->viewport()->size());
    }
}

void KervaniDashboard::FitCenterPanel()
{
    if(center_scroll == nullptr || center_panel == nullptr)
    {
        return;
    }
    SizeCenterPanel();
    if(effect_card_scroll != nullptr)
    {
        // Also returns the effect cards to the top; SizeCenterPanel alone keeps the scroll
        // position.
        effect_card_scroll->verticalScrollBar()->setValue(0);
    }
}


