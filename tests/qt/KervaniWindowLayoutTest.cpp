// The window on small screens, the rail's names and the texts that follow the
// selection, with the devices of the shipped demo settings.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStackedWidget>

#include "DemoDevices.h"
#include "DeviceTreeCardDelegate.h"
#include "KervaniCanvasWidget.h"
#include "KervaniDashboard.h"
#include "KervaniDashboardPreviews.h"
#include "KervaniDeviceRail.h"
#include "KervaniElidedText.h"
#include "KervaniLanguage.h"
#include "KervaniWindow.h"
#include "WindowFixture.h"
#include "RailFixture.h"
#include "SettingsManager.h"
#include "TempConfigDir.h"

namespace
{

// Each row feeds one free area to InitialWindowGeometry and compares the whole rectangle, position
// and size together, so a right size at a wrong place fails too.
TEST(KervaniWindowGeometryTest, OpensInsideTheScreensFreeArea)
{
    const QSize wanted(1280, 820);
    const QSize minimum(1160, 700);
    const struct
    {
        const char* label;
        QRect       area;
        // The wanted size is cut to the area, then raised to the minimum. On 1920 x 1080 nothing
        // is cut and the spare space is halved: (1920 - 1280) / 2 = 320 and (1080 - 820) / 2 =
        // 130. Below a 40 pixel panel the 680 rows left are raised to 700, so the window starts at
        // y = 40 and runs 20 rows past the area's end: the title bar stays reachable, the foot
        // does not. An empty area leaves the wanted size at 0, 0.
        QRect       expected;
    } cases[] = {
        { "large screen: centred", QRect(0, 0, 1920, 1080), QRect(320, 130, 1280, 820) },
        { "1280x720: the whole screen", QRect(0, 0, 1280, 720), QRect(0, 0, 1280, 720) },
        { "panel on top, shorter than the minimum", QRect(0, 40, 1280, 680), QRect(0, 40, 1280, 700) },
        { "second screen smaller than the minimum", QRect(1920, 0, 1024, 600), QRect(1920, 0, 1160, 700) },
        { "no area known", QRect(), QRect(0, 0, 1280, 820) },
    };
    for(const auto& c : cases)
    {
        EXPECT_EQ(InitialWindowGeometry(wanted, minimum, c.area), c.expected) << c.label;
    }
}

// The widths are measured with the application's own font instead of being fixed pixel counts, so
// the expectations hold with whatever font the machine has.
TEST(KervaniRowTitleTest, NamesSharingTheirStartKeepTheirEnds)
{
    QtTestApp();
    const QFontMetrics metrics(QGuiApplication::font());
    const QString      argb  = QStringLiteral("LED 灯带 · Demo ARGB Controller");
    const QString      strip = QStringLiteral("LED 灯带 · Demo ARGB Strip");
    const QString      keys  = QStringLiteral("键盘 · Demo Keyboard");
    const int          width = metrics.horizontalAdvance(QStringLiteral("Demo ARGB"));
    const QStringList  all   = { argb, strip, keys };

    // The kind goes first; the names share their start, so they keep their ends.
    const QString cut_argb  = ElideRowTitle(metrics, argb, all, width);
    // Both titles are cut against the same list of all rows. Cut at their ends they could both
    // read as the same "Demo ARGB" start, which is why the two results must differ and each must
    // keep its last letters.
    const QString cut_strip = ElideRowTitle(metrics, strip, all, width);
    EXPECT_NE(cut_argb, cut_strip);
    EXPECT_TRUE(cut_argb.endsWith(QStringLiteral("ler"))) << cut_argb.toStdString();
    EXPECT_TRUE(cut_strip.endsWith(QStringLiteral("rip"))) << cut_strip.toStdString();
    EXPECT_FALSE(cut_argb.contains(QStringLiteral("灯带"))) << cut_argb.toStdString();
    EXPECT_LE(metrics.horizontalAdvance(cut_argb), width);
    // A name that no other shares its start with is cut at its end.
    const QString keys_cut = metrics.elidedText(QStringLiteral("Demo Keyboard"), Qt::ElideRight, width);
    EXPECT_EQ(ElideRowTitle(metrics, keys, all, width), keys_cut);
    // A title that fits stays whole, kind and all; two rows of one name are told apart by their suffix instead.
    EXPECT_EQ(ElideRowTitle(metrics, keys, all, 1000), keys);
    // A list holding the same title twice must not count as two names that share a start: the
    // result is the same end cut as for a name that stands alone.
    EXPECT_EQ(ElideRowTitle(metrics, keys, { keys, keys }, width), keys_cut);

    // Where the name alone fits, it stays whole, unless a row of another kind
    // has that name: then the whole title is cut.
    const int name_width = metrics.horizontalAdvance(QStringLiteral("Demo ARGB Controller")) + 2;
    // The width is that of the bare name plus 2 pixels, so the name fits while the title with its
    // kind in front does not.
    EXPECT_EQ(ElideRowTitle(metrics, argb, all, name_width), QStringLiteral("Demo ARGB Controller"));
    const QString light = QStringLiteral("灯具 · Demo ARGB Controller");
    // Here the other row has the same name under another kind. Dropping the kind would leave two
    // rows reading alike, so the expected text is the plain end cut of the full title.
    EXPECT_EQ(ElideRowTitle(metrics, argb, { argb, light }, name_width), metrics.elidedText(argb, Qt::ElideRight, name_width));
}

// The window shown with the devices in its rail, every one switched on.
KervaniDashboard* ShowWithDevices(KervaniWindow& window, const std::vector<RGBController*>& list)
{
    // The dashboard belongs to the window, so the returned pointer is valid only as long as the
    // caller's window lives.
    KervaniDashboard* dashboard = window.Dashboard();
    dashboard->SetDeviceList(list);
    dashboard->RestoreDeviceGroups();
    dashboard->SetEnabledControllers(list);
    window.show();
    return dashboard;
}

// The window's settings in a fresh configuration directory and the demo devices.
class KervaniWindowLayoutTest : public ::testing::Test
{
protected:
    // The steps build on each other: the settings file has to exist before the store loads it, and
    // the services take the address of the loaded store.
    void SetUp() override
    {
        QtTestApp();
        // The source texts are Chinese and the tests find widgets by their translated text, so the
        // language is set before any window is built.
        InstallDictionaryTranslator(QStringLiteral("zh"));
        dir.WriteFile("Lumivex.json", R"({"Kervani": {"layout": "dashboard"}})");
        store.LoadSettings(dir.File("Lumivex.json"));
        services                   = TestWindowServices(&store, dir, prompts);
        controllers                = AddDemoDevices(devices);
    }

    // Members go in reverse order of declaration, so the services are destroyed before the store
    // they point to. Keep the services below the store, the directory and the prompts.
    TempConfigDir               dir;
    SettingsManager             store;
    WindowPrompts               prompts;
    KervaniWindowServices       services;
    DashboardDevices            devices;
    // Plain pointers, as SetDeviceList takes them. The tests build their windows as locals, which
    // are gone before the fixture's members are.
    std::vector<RGBController*> controllers;
};

TEST_F(KervaniWindowLayoutTest, OpensWithItsTitleBarOnTheScreen)
{
    KervaniWindow window(nullptr, services);
    const QRect   area = QGuiApplication::primaryScreen()->availableGeometry();
    // Only the left and top edges are checked against the screen: where the minimum size is larger
    // than the free area, the window runs past the right and bottom edges.
    EXPECT_GE(window.geometry().left(), area.left());
    EXPECT_GE(window.geometry().top(), area.top());
    // The same rule as InitialWindowGeometry, in order: cut to the screen, then raise to the
    // minimum. With a 1024 x 600 area and a minimum of 1160 x 700 the cut gives 1024 x 600 and the
    // raise 1160 x 700. The other order would lose the minimum.
    EXPECT_EQ(window.size(), QSize(1280, 820).boundedTo(area.size()).expandedTo(window.minimumSize()));
}

// At the window's minimum size the zones page keeps the canvas and the rows
// below it apart and scrolls instead.
TEST_F(KervaniWindowLayoutTest, ZonesPageRowsStayOffTheCanvasAtTheMinimumSize)
{
    KervaniWindow window(nullptr, services);
    KervaniDashboard* dashboard = window.Dashboard();
    ASSERT_NE(dashboard, nullptr);
    dashboard->SetDeviceList(controllers);
    dashboard->SetEnabledControllers(controllers);
    window.resize(window.minimumSize());
    window.show();
    ButtonWithText(dashboard, window.tr("高级"))->click();
    ButtonWithText(dashboard, window.tr("区域"))->click();
    ButtonWithText(dashboard, window.tr("启用灯效画布"))->click();
    // The zones page is asked for again after the canvas is switched on, so the checks below look
    // at that page whatever the switch left in front.
    ButtonWithText(dashboard, window.tr("区域"))->click();
    ASSERT_TRUE(dashboard->IsCanvasEnabled());
    // Layouts are recalculated through posted events. Without this the geometries read below could
    // still be those from before the clicks.
    ProcessPendingEvents();

    KervaniCanvasWidget* canvas = dashboard->CanvasWidget();
    ASSERT_NE(canvas, nullptr);
    ASSERT_TRUE(canvas->isVisible());
    // A layout short of room could squeeze the canvas instead of letting the page scroll; a height
    // below the canvas's own minimum would show that.
    EXPECT_GE(canvas->height(), canvas->minimumHeight());
    QWidget* panel = canvas->parentWidget();
    for(const char* text : { "全屏预览", "编号/编辑", "移出画布" })
    {
        QPushButton* button = ButtonWithText(panel, window.tr(text));
        ASSERT_NE(button, nullptr) << text;
        // geometry() is relative to the parent widget, so the comparison is meaningful for buttons
        // that share the canvas's parent.
        EXPECT_FALSE(button->geometry().intersects(canvas->geometry())) << text;
    }
}

// The zone LED-count row fits the centre panel at the window's small sizes in
// both languages: the zone list cuts its entry and tells it whole in its
// tooltip and its pop-up.
TEST_F(KervaniWindowLayoutTest, ZoneCountRowStaysInsideThePanel)
{
    // This test owns its own set of devices. It is declared outside the language loop, so the
    // devices outlive both windows that point to them.
    std::vector<std::unique_ptr<RGBController>> demo = DemoDevices();
    std::vector<RGBController*>                  list;
    QStringList                                  locations;
    for(const auto& device : demo)
    {
        list.push_back(device.get());
        // The locations of all devices are collected in order to select every one of them, which
        // puts the zones of all devices before the search for the longest entry.
        locations << QString::fromStdString(device->GetLocation());
    }
    for(const char* language : { "zh", "en" })
    {
        // Installed before the window is built, since a widget translates the texts it sets in its
        // constructor at that moment. The window.tr lookups below then give the same language as
        // the buttons show.
        InstallDictionaryTranslator(QString::fromLatin1(language));
        KervaniWindow     window(nullptr, services);
        KervaniDashboard* dashboard = ShowWithDevices(window, list);
        ASSERT_TRUE(dashboard->SelectDevicesByLocation(locations));
        ButtonWithText(dashboard, window.tr("区域"))->click();
        QWidget* card = nullptr;
        for(QLabel* label : dashboard->findChildren<QLabel*>())
        {
            // The card has no name to search for, so it is found as the parent of its heading. A
            // label that does not match leaves the earlier find in place.
            card = label->text() == window.tr("设备区域一览") ? label->parentWidget() : card;
        }
        ASSERT_NE(card, nullptr) << language;
        auto* zones = card->findChild<QComboBox*>();
        auto* count = card->findChild<QSpinBox*>();
        QPushButton* apply = ButtonWithText(card, window.tr("应用"));
        ASSERT_TRUE(zones != nullptr && count != nullptr && apply != nullptr) << language;
        int longest = 0;
        for(int i = 0; i < zones->count(); i++)
        {
            // Longest in characters, not pixels. The strict comparison keeps the first of equals:
            // lengths 12, 30, 30 give index 1.
            longest = zones->itemText(i).size() > zones->itemText(longest).size() ? i : longest;
        }
        const QString whole = zones->itemText(longest);
        // Guards the point of the test: the chosen entry must be the long resizable zone. An empty
        // list gives an empty text and stops here too.
        ASSERT_TRUE(whole.contains(QLatin1String("Resizable Zone"))) << whole.toStdString();
        zones->setCurrentIndex(longest);

        auto* centre = dashboard->findChild<QWidget*>(QStringLiteral("centerPanel"));
        ASSERT_NE(centre, nullptr);
        QWidget* view = centre->parentWidget(); // the centre scroll area's viewport
        for(const QSize size : { window.minimumSize(), QSize(1280, 720), QSize(1280, 820) })
        {
            SCOPED_TRACE(std::string(language) + " " + std::to_string(size.width()) + "x" + std::to_string(size.height()));
            window.resize(size);
            ProcessPendingEvents();
            // The element type is spelled out because the three pointers have different classes,
            // from which no common type would be deduced.
            for(QWidget* part : std::initializer_list<QWidget*>{ zones, count, apply })
            {
                // Mapped into the viewport, whose rectangle is the part really in view. A widget
                // that could be reached only by scrolling lies outside it and fails.
                const QRect place(part->mapTo(view, QPoint(0, 0)), part->size());
                EXPECT_TRUE(view->rect().contains(place))
                    << part->metaObject()->className() << " at " << place.x() << "+" << place.width() << " in "
                    << view->width();
            }
            auto* elided = qobject_cast<KervaniElidedComboBox*>(zones);
            ASSERT_NE(elided, nullptr);
            // The full width of the box, arrow and frame included, is the limit here, so a text
            // wider than that cannot fit. Where the text is narrower nothing is claimed about a
            // cut.
            if(zones->fontMetrics().horizontalAdvance(whole) > zones->width())
            {
                EXPECT_TRUE(elided->ShownText().endsWith(QChar(0x2026))) << elided->ShownText().toStdString();
                EXPECT_EQ(elided->ToolTipText(), whole);
            }
        }
        // The pop-up lists the entry whole.
        zones->showPopup();
        // Measured while the pop-up is open, with the font of its own view. The pop-up may be
        // wider than the closed box, which is how the entry can be whole here and cut there.
        EXPECT_GE(zones->view()->width(), zones->view()->fontMetrics().horizontalAdvance(whole)) << language;
        zones->hidePopup();
    }
    // The translator belongs to the application and outlives this test, so the language goes back
    // to Chinese. After a failed ASSERT this line is not reached; the fixtures' SetUp sets the
    // language again.
    InstallDictionaryTranslator(QStringLiteral("zh"));
}

// A text too wide for its label ends with an ellipsis and is whole in the tooltip.
void ExpectCutWithTooltip(QLabel* label, const QString& text, const std::string& what)
{
    // The cast gives null both for a missing label and for one of another class, so either fails
    // here. The ASSERT leaves only this helper, and the calling test goes on.
    auto* elided = qobject_cast<KervaniElidedLabel*>(label);
    ASSERT_NE(elided, nullptr) << what;
    // contentsRect() leaves out the label's margins, so this is the room the text really has.
    if(label->fontMetrics().horizontalAdvance(text) > label->contentsRect().width())
    {
        EXPECT_TRUE(elided->ShownText().endsWith(QChar(0x2026))) << what << ": " << elided->ShownText().toStdString();
        EXPECT_LE(label->fontMetrics().horizontalAdvance(elided->ShownText()), label->contentsRect().width()) << what;
        EXPECT_EQ(elided->ToolTipText(), text) << what;
    }
    else
    {
        EXPECT_EQ(elided->ShownText(), text) << what;
    }
}

// At the small window sizes, in both languages: the status line and the
// device header cut their texts with an ellipsis and tell them whole in their
// tooltips, and the apply button stays in view for an effect with a speed row.
TEST_F(KervaniWindowLayoutTest, LongTextsAreCutWithAnEllipsisAndTheApplyButtonStaysInView)
{
    const QString long_name = QStringLiteral("LED 灯带 · Demo ARGB Controller · Resizable Zone · Front Case Fans");
    for(const char* language : { "zh", "en" })
    {
        InstallDictionaryTranslator(QString::fromLatin1(language));
        KervaniWindow     window(nullptr, services);
        KervaniDashboard* dashboard = ShowWithDevices(window, controllers);
        ASSERT_TRUE(dashboard->SelectDevicesByLocation({ QStringLiteral("demo:argb") }));
        dashboard->SelectEffectCard(QStringLiteral("Rainbow"), QStringLiteral("Rainbow"), QString());
        auto* side = dashboard->findChild<QWidget*>(QStringLiteral("effectsSidePage"));
        ASSERT_NE(side, nullptr);
        QPushButton* apply  = ButtonWithText(side, window.tr("应用灯效"));
        // Searched within the side panel only, since the dashboard can hold other labels named
        // "accent".
        QLabel*      status = side->findChild<QLabel*>(QStringLiteral("accent"));
        auto*        name   = dashboard->findChild<QLabel*>(QStringLiteral("deviceName"));
        ASSERT_TRUE(apply != nullptr && status != nullptr && name != nullptr) << language;
        // Built anew in each language round because the patterns come translated. Chained arg()
        // calls fill the lowest number left: 6 goes to %1, then 1 to %2.
        const QString texts[] = {
            window.tr("●  已同步到 %1").arg(long_name),
            window.tr("●  已同步 %1 台（另有 %2 台关闭，开启后恢复）").arg(6).arg(1),
            window.tr("●  连接设备后生效"),
        };
        for(const QSize size : { window.minimumSize(), QSize(1280, 720) })
        {
            const std::string at = std::string(language) + " " + std::to_string(size.width()) + "x" + std::to_string(size.height());
            window.resize(size);
            ProcessPendingEvents();
            EXPECT_TRUE(apply->isVisible()) << at;
            // isVisible() stays true for a button that is partly clipped by its parents. The
            // visible region equals the button's rectangle only when no edge is cut.
            EXPECT_EQ(apply->visibleRegion().boundingRect(), apply->rect()) << at << ": the apply button is cut";
            for(const QString& text : texts)
            {
                // The status is set directly, with no effect applied, so each long text can be
                // tried at each size.
                dashboard->SetEffectStatus(EffectStatus::Running, text);
                ExpectCutWithTooltip(status, text, at + " status " + text.toStdString());
                // QRect::right() is left + width - 1: a label at 0 that is 200 wide ends at 199,
                // so a button starting at 200 passes.
                EXPECT_LE(status->geometry().right(), apply->geometry().left()) << at;
            }
            name->setText(long_name);
            ExpectCutWithTooltip(name, long_name, at + " device name");
            QPushButton* tab = ButtonWithText(dashboard, window.tr("灯光"));
            // The name and the tab may have different parents, so both are mapped to the window.
            // The x of the name's width is the first pixel after the label, and the tab has to
            // start beyond it.
            EXPECT_LT(name->mapTo(&window, QPoint(name->width(), 0)).x(), tab->mapTo(&window, QPoint(0, 0)).x()) << at;
        }
    }
    InstallDictionaryTranslator(QStringLiteral("zh"));
}

// The window's notices, in both languages and at the small window sizes, stay
// inside the centre column: off the side panel, whose status line is at its
// foot, and off the rail.
TEST_F(KervaniWindowLayoutTest, NoticesStayOffTheSidePanel)
{
    for(const char* language : { "zh", "en" })
    {
        InstallDictionaryTranslator(QString::fromLatin1(language));
        KervaniWindow     window(nullptr, services);
        KervaniDashboard* dashboard = ShowWithDevices(window, controllers);
        auto* side   = dashboard->findChild<QWidget*>(QStringLiteral("sidePanelStack"));
        auto* centre = dashboard->findChild<QWidget*>(QStringLiteral("centerContainer"));
        ASSERT_TRUE(side != nullptr && centre != nullptr) << language;
        // Reported before any notice is shown, so every text below is tried while the window has
        // unsaved settings to tell of.
        window.SettingsNotSaved(window.tr("配置目录不可写，设置未保存"), false);
        // The numbers in braces stand in the order of the placeholders: -1 where %1 is a name or a
        // zone number, the count where %2 is one. Counts of 7 and 105 ask for the plural.
        const QString texts[] = {
            PluralForms(window.tr("已应用「%1」· %2 台设备"), { -1, 7 }).arg(EffectLabel(QStringLiteral("Wave"))).arg(7),
            PluralForms(window.tr("区域 %1 已经是 %2 颗 LED"), { -1, 105 }).arg(1).arg(105),
        };
        for(const QSize size : { window.minimumSize(), QSize(1280, 720), QSize(1280, 820) })
        {
            window.resize(size);
            ProcessPendingEvents();
            for(const QString& text : texts)
            {
                window.ShowStatus(text);
                auto* notice = window.findChild<QLabel*>(QStringLiteral("statusNotice"));
                ASSERT_NE(notice, nullptr);
                const std::string at = std::string(language) + " " + std::to_string(size.width()) + "x"
                                     + std::to_string(size.height()) + ": " + notice->text().toStdString();
                // A hidden notice could pass the position checks without being seen anywhere, so
                // visibility comes first.
                ASSERT_TRUE(notice->isVisible()) << at;
                // The three widgets sit at different depths, so all are mapped to the window
                // before they are compared.
                const QRect place(notice->mapTo(&window, QPoint(0, 0)), notice->size());
                const QRect panel(side->mapTo(&window, QPoint(0, 0)), side->size());
                const QRect column(centre->mapTo(&window, QPoint(0, 0)), centre->size());
                EXPECT_FALSE(place.intersects(panel)) << at;
                EXPECT_TRUE(column.contains(place)) << at;
            }
        }
    }
    InstallDictionaryTranslator(QStringLiteral("zh"));
}

// A group of one device with one zone says both in the singular in English.
TEST_F(KervaniWindowLayoutTest, OneDeviceGroupHeaderReadsInTheSingular)
{
    InstallDictionaryTranslator(QStringLiteral("en"));
    {
        // The inner block ends the dashboard before the language is switched back, so no live
        // widget sees the change.
        KervaniDashboard dashboard;
        dashboard.resize(1280, 820);
        dashboard.show();
        dashboard.SetDeviceList({ controllers[0] });
        dashboard.RestoreDeviceGroups();
        dashboard.SetEnabledControllers({ controllers[0] });
        auto* tree = dashboard.findChild<DeviceTreeWidget*>();
        ASSERT_NE(tree, nullptr);
        ClickRow(tree, tree->topLevelItem(0), 60);
        ProcessPendingEvents();
        QStringList texts;
        // Several labels share the name "muted", so all their texts are collected, and the failure
        // message lists them.
        for(QLabel* label : dashboard.findChildren<QLabel*>(QStringLiteral("muted")))
        {
            texts << label->text();
        }
        // The expected header is right only for such a device: one zone for the singular, more
        // than one LED for the plural "LEDs".
        ASSERT_EQ(controllers[0]->GetZoneCount(), 1u);
        ASSERT_GT(controllers[0]->GetLEDCount(), 1u);
        const QString want = QStringLiteral("1 device · 1 zone · %1 LEDs").arg(controllers[0]->GetLEDCount());
        EXPECT_TRUE(texts.contains(want)) << texts.join(" | ").toStdString();
    }
    InstallDictionaryTranslator(QStringLiteral("zh"));
}

// A dashboard on its own, without the window around it. What the window would report to it, such
// as the effect each device runs, a test has to report itself.
class KervaniSelectionTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QtTestApp();
        InstallDictionaryTranslator(QStringLiteral("zh"));
        controllers = AddDemoDevices(devices);
        dashboard   = std::make_unique<KervaniDashboard>();
        dashboard->resize(1280, 720);
        dashboard->show();
        dashboard->SetDeviceList(controllers);
        dashboard->RestoreDeviceGroups();
        dashboard->SetEnabledControllers(controllers);
        ProcessPendingEvents();
        tree = dashboard->findChild<DeviceTreeWidget*>();
        // A fatal failure in SetUp keeps the test body from running, so the tests may use the tree
        // without checking it.
        ASSERT_NE(tree, nullptr);
    }

    // Picks the first "accent" label whose text does not mention "MCU"; null when there is none.
    // It searches at each call, so no pointer is kept across a rebuild of the widgets.
    QLabel* StatusLine() const
    {
        for(QLabel* label : dashboard->findChildren<QLabel*>(QStringLiteral("accent")))
        {
            if(!label->text().contains(QLatin1String("MCU")))
            {
                return label;
            }
        }
        return nullptr;
    }

    const PreviewCanvas* Preview() const { return dashboard->findChild<PreviewCanvas*>(); }

    // Group rows are at the top level and device rows are their children; a child row without a
    // controller is skipped. The name is compared by content, and the result is null when no row
    // matches. Search again after anything that may rebuild the rail instead of keeping the row.
    QTreeWidgetItem* DeviceRow(const char* name) const
    {
        for(int i = 0; i < tree->topLevelItemCount(); i++)
        {
            for(int j = 0; j < tree->topLevelItem(i)->childCount(); j++)
            {
                QTreeWidgetItem* row = tree->topLevelItem(i)->child(j);
                if(RowController(row) != nullptr && RowController(row)->GetName() == name)
                {
                    return row;
                }
            }
        }
        return nullptr;
    }

    DashboardDevices                  devices;
    std::vector<RGBController*>       controllers;
    // Declared after the devices and so destroyed before them, while the controllers it was given
    // still exist. The tree below is part of the dashboard and is not deleted separately.
    std::unique_ptr<KervaniDashboard> dashboard;
    DeviceTreeWidget*                 tree = nullptr;
};

TEST_F(KervaniSelectionTextTest, DeviceRowsTellTheirFullNames)
{
    for(const char* name : { "Demo Keyboard", "Demo ARGB Controller", "Demo LED Strip" })
    {
        QTreeWidgetItem* row = DeviceRow(name);
        ASSERT_NE(row, nullptr) << name;
        // The name must be followed by a line break, so a name that was cut or had something added
        // fails.
        EXPECT_TRUE(row->toolTip(0).startsWith(dashboard->DeviceDisplayName(RowController(row)) + QLatin1Char('\n')))
            << row->toolTip(0).toStdString();
    }
    // Switched off and relabelled in place, the tooltip keeps the name.
    dashboard->SetEnabledControllers(std::vector<RGBController*>(controllers.begin() + 1, controllers.end()));
    dashboard->UpdateDeviceTreeStatus();
    // The enabled list above leaves out the first controller, the keyboard, so its tooltip gains
    // the hint for switching it on as a second line below the unchanged name.
    EXPECT_EQ(DeviceRow("Demo Keyboard")->toolTip(0), QStringLiteral("键盘 · Demo Keyboard\n点击右侧开关开启此设备"));
}

// The sync line and the preview follow every selection and group change.
TEST_F(KervaniSelectionTextTest, SyncLineAndPreviewFollowTheSelection)
{
    ClickRow(tree, tree->topLevelItem(0), 60);
    // The first row must be the default group, which here holds the demo devices; the count in the
    // status line below depends on it.
    ASSERT_TRUE(tree->topLevelItem(0)->data(0, DefaultGroupRole).toBool());
    dashboard->SelectEffectCard(QStringLiteral("Rainbow"), QStringLiteral("Rainbow"), QString());
    dashboard->ApplyPendingEffect(true);
    // The window tells the dashboard what each device runs after an apply.
    for(RGBController* device : controllers)
    {
        dashboard->NoteDeviceRuns(device, dashboard->CurrentEffect(), dashboard->CurrentColors(), dashboard->CurrentBrightness(),
                                  dashboard->CurrentSpeed(), dashboard->CurrentDirection());
    }
    ASSERT_EQ(StatusLine()->text(), QStringLiteral("●  已同步到所选设备（%1 台）").arg(controllers.size()));

    const struct
    {
        const char* label;
        const char* device; // a device row to click, or null for a new empty group
        bool        preview_has_device;
        QString     status;
    } steps[] = {
        { "one device row", "Demo Mouse", true, QStringLiteral("●  已同步到 鼠标 · Demo Mouse") },
        { "the first device of the group", "Demo Keyboard", true, QStringLiteral("●  已同步到 键盘 · Demo Keyboard") },
        { "a new empty group", nullptr, false, QStringLiteral("●  连接设备后生效") },
        { "back to a device", "Demo LED Strip", true, QStringLiteral("●  已同步到 LED 灯带 · Demo LED Strip") },
    };
    // The steps share one dashboard and run in order, each starting from the selection the one
    // before left. The step back to a device thus proves that the empty group's text and empty
    // preview do not stay.
    for(const auto& step : steps)
    {
        if(step.device != nullptr)
        {
            QTreeWidgetItem* row = DeviceRow(step.device);
            ASSERT_NE(row, nullptr) << step.label;
            ClickRow(tree, row, 60);
        }
        else
        {
            // Nothing is clicked in this step: adding the group has to move the selection to it,
            // which empties the preview and changes the status line.
            dashboard->AddDeviceGroup();
        }
        ProcessPendingEvents();
        EXPECT_EQ(StatusLine()->text(), step.status) << step.label;
        // Compares whether a device is there with whether one is expected, so a device left over
        // from the earlier selection fails as well as a missing one.
        EXPECT_EQ(Preview()->controller != nullptr, step.preview_has_device) << step.label;
    }
}

} // namespace
