/*
 * Drives the Kervani window, its settings and message dialogs and its style sheets through real Qt
 * widgets, found by object name and checked by state, text and painted pixels. The window tests
 * share a fixture that backs the window's services with a temporary configuration folder, a
 * settings store, recorded prompts and a rescan counter. A refused start is judged by the exit
 * code it leaves queued, which a short run of the event loop collects. The theme property on qApp,
 * the installed translator and a pending stop request belong to the whole process, so a test that
 * changes one can affect those that run after it.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSizeGrip>
#include <QStackedWidget>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <optional>
#include <thread>

#include "KervaniChrome.h"
#include "KervaniDashboard.h"
#include "KervaniInstance.h"
#include "KervaniLanguage.h"
#include "KervaniSettingsDialog.h"
#include "KervaniStyleSheets.h"
#include "KervaniWindow.h"
#include "LogRecorder.h"
#include "ImmutableDir.h"
#include "WindowLibrary.h"
#include "startup.h"
#include "QtTestApp.h"
#include "SettingsManager.h"
#include "TempConfigDir.h"
#include "WidgetLightness.h"
#include "WindowFixture.h"

namespace
{

// Members are destroyed in reverse order, so the folder outlives the store and the services that
// were set up from it. Windows are locals of the test bodies and so end before the fixture does,
// which keeps the captured this in request_rescan valid for them.
class KervaniWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Qt needs its application object before any widget is made, so this comes first.
        QtTestApp();
        // The stored layout "kervani" is an input to normalise: a window built from it reports
        // "dashboard". The effect "Breathing" has to come through loading and saving unchanged.
        dir.WriteFile("Lumivex.json", R"({"Kervani": {"layout": "kervani", "last_effect": "Breathing"}})");
        store.LoadSettings(dir.File("Lumivex.json"));
        services                = TestWindowServices(&store, dir, prompts);
        services.request_rescan = [this]() { rescans++; };
    }

    TempConfigDir         dir;
    SettingsManager       store;
    WindowPrompts         prompts;
    KervaniWindowServices services;
    // A window that starts normally asks for one rescan while it is built; a refused one asks for
    // none.
    int                   rescans = 0;
};

TEST_F(KervaniWindowTest, BuildsEveryNamedWidget)
{
    KervaniWindow window(nullptr, services);
    ASSERT_FALSE(window.IsSecondInstance());
    // Object names paired with how many widgets carry them. The names are also what the style
    // sheets select on, as in QLabel#titleBarName, so renaming a widget can cost it its styling as
    // well as fail here.
    const std::pair<const char*, int> names[] = {
        {"kervaniBackground", 1}, {"titleBar", 1}, {"titleBarName", 1}, {"titleBarButton", 2}, {"titleBarClose", 1},
        {"appBody", 1}, {"sideBar", 1}, {"appName", 1}, {"appSubName", 1}, {"mascotCard", 1}, {"mascotImage", 1},
        {"mascotName", 1}, {"mascotSub", 1}, {"navButton", 3}, {"topBar", 1}, {"tabButton", 2}, {"devicePage", 1},
        {"effectsPage", 1}, {"dashboard", 1}, {"kervaniFooter", 1}, {"deviceSummary", 1}, {"statusLabel", 1},
    };
    for(const auto& [name, count] : names)
    {
        // findChildren searches the whole tree below the window, so moving a widget to another
        // parent does not matter, while a lost or doubled one does.
        EXPECT_EQ(window.findChildren<QWidget*>(QString::fromLatin1(name)).size(), count) << name;
    }
    EXPECT_EQ(window.windowTitle(), "KervaniRGB 3.0.3");
    EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(window.minimumSize(), QSize(1160, 700));
    EXPECT_FALSE(window.findChild<QLabel*>("mascotImage")->pixmap().isNull());

    auto* stack = window.findChild<QStackedWidget*>("pageStack");
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->currentWidget()->objectName(), "dashboard");
    // isHidden tells that the child itself was hidden; isVisible would be false merely because the
    // window is not on screen.
    EXPECT_TRUE(window.findChild<QWidget*>("sideBar")->isHidden());
    EXPECT_TRUE(window.findChild<QWidget*>("kervaniFooter")->isHidden());
    EXPECT_EQ(window.findChild<QSizeGrip*>()->size(), QSize(16, 16));
    EXPECT_TRUE(qApp->property("kervani_dark_theme").toBool());
    EXPECT_EQ(window.CurrentSettings().layout, "dashboard");
    EXPECT_EQ(window.CurrentSettings().last_effect, "Breathing");
    EXPECT_EQ(rescans, 1);
    ASSERT_NE(window.Tray(), nullptr);
}

TEST_F(KervaniWindowTest, ThemeLayouts)
{
    KervaniWindow window(nullptr, services);
    auto*         title = window.findChild<QWidget*>("titleBar");
    auto*         dash  = window.findChild<KervaniDashboard*>("dashboard");
    // Only the exact text "legacy" gives the light theme; the empty text and "Legacy" give the
    // dark one. The light case runs first, so the empty layout after it must actively switch
    // everything back.
    const struct
    {
        const char* layout;
        bool        dark;
    } cases[] = {{"legacy", false}, {"", true}, {"kervani", true}, {"Legacy", true}, {"dashboard", true}};
    for(const auto& c : cases)
    {
        // One call has to carry the theme to four places: the application property, the painted
        // background, the title bar's own sheet and the dashboard. Each is checked, since one left
        // behind would show a mixed theme.
        window.ApplyThemeLayout(QString::fromLatin1(c.layout));
        EXPECT_EQ(qApp->property("kervani_dark_theme").toBool(), c.dark) << c.layout;
        EXPECT_EQ(window.findChild<KervaniBackground*>("kervaniBackground")->IsDark(), c.dark) << c.layout;
        EXPECT_EQ(title->styleSheet().contains("QLabel#titleBarName { color:#111827;"), !c.dark) << c.layout;
        EXPECT_EQ(dash->IsLightTheme(), !c.dark) << c.layout;
    }
}

TEST_F(KervaniWindowTest, SettingsDialogChoicesAreSaved)
{
    KervaniWindow window(nullptr, services);
    // The settings dialog, then the language message.
    prompts.Answer({ [](QWidget* d) {
        // Index 1 is "en" in the language list and "legacy" in the layout list, so reordering
        // either list changes what is chosen here.
        d->findChild<QComboBox*>("languageCombo")->setCurrentIndex(1);
        d->findChild<QComboBox*>("layoutCombo")->setCurrentIndex(1);
        d->findChild<QCheckBox*>("minimizeToTrayBox")->setChecked(false);
    } });
    window.OnSettingsClicked();
    EXPECT_EQ(prompts.titles.size(), 2);
    KervaniSettings now = window.CurrentSettings();
    EXPECT_EQ(now.language, "en");
    EXPECT_EQ(now.layout, "legacy");
    EXPECT_FALSE(now.minimize_to_tray);
    // The settings dialog returns "Static" here whatever effect was stored, so the window has to
    // keep its own last_effect and not take the dialog's result whole.
    EXPECT_EQ(now.last_effect, "Breathing");
    EXPECT_FALSE(qApp->property("kervani_dark_theme").toBool());

    // Reading the file back shows that the choices reached the disk and not just the window's copy
    // in memory.
    std::optional<std::string> file = dir.ReadFile("Lumivex.json");
    ASSERT_TRUE(file);
    nlohmann::json saved = nlohmann::json::parse(*file)["Kervani"];
    EXPECT_EQ(saved["language"], "en");
    EXPECT_EQ(saved["layout"], "legacy");
    EXPECT_EQ(saved["last_effect"], "Breathing");
}

TEST_F(KervaniWindowTest, UnwritableConfigurationIsReported)
{
    // Points at a folder that was never created, so the save fails and the status label has to say
    // so.
    services.config_dir = dir.Path() / "missing";
    KervaniWindow window(nullptr, services);
    window.SaveSettings();
    EXPECT_EQ(window.findChild<QLabel*>("statusLabel")->text(), QStringLiteral("配置目录不可写，设置未保存"));
}

// Runs the event loop until what is queued now ends it; 7 when nothing does.
// Its own end is queued a round later, so it cannot overwrite an exit code
// queued before, and it goes with the loop: none is left for a later one.
int RunQueuedLoop()
{
    QObject own;
    // With exit code 1 already queued, the first round runs it and exec returns 1 before the inner
    // timer can fire. With nothing queued, the first round only arms the inner timer and the next
    // one returns 7.
    QTimer::singleShot(0, &own, [&own]() { QTimer::singleShot(0, &own, []() { QCoreApplication::exit(7); }); });
    return QCoreApplication::exec();
}

// A later copy's window says that another one runs and ends the event loop
// with 0; its end goes with it, so a window dropped before the loop runs
// leaves nothing that would end a later loop (as another test's).
TEST_F(KervaniWindowTest, SecondInstanceIsRefused)
{
    // Stands in for the other copy: it holds the lock in the same runtime folder the window will
    // try.
    KervaniInstanceGuard holder(services.runtime_dir);
    ASSERT_TRUE(holder.TryLock(0));
    // Stays at -1 unless the prompt callback runs, so the lower bound checked below also proves
    // that the box was really presented.
    int backdrop = -1;
    prompts.Answer({ [&](QWidget* box) { backdrop = PaintedLightness(box, QPoint(3, 3)); } });
    {
        KervaniWindow window(nullptr, services);
        EXPECT_TRUE(window.IsSecondInstance());
        EXPECT_EQ(prompts.titles, QStringList{ QStringLiteral("KervaniRGB 已在运行") });
        EXPECT_TRUE(prompts.texts.value(0).contains(QStringLiteral("程序已经在运行"))) << prompts.texts.value(0).toStdString();
        // Shown before any window: the box is dark all the same.
        EXPECT_GE(backdrop, 0);
        EXPECT_LT(backdrop, DARK_LIGHTNESS);
        // A refused window stops before it builds its pages or asks for devices; callers must
        // check IsSecondInstance before they use its widgets.
        EXPECT_EQ(window.findChild<QWidget*>("dashboard"), nullptr);
        EXPECT_EQ(rescans, 0);
        // Runs while the window still lives, since the queued exit is dropped along with it. The
        // second block shows the other side: its window is gone first, so the loop falls through
        // to 7.
        EXPECT_EQ(RunQueuedLoop(), 0);
    }
    {
        KervaniWindow dropped(nullptr, services);
        EXPECT_TRUE(dropped.IsSecondInstance());
    }
    EXPECT_EQ(RunQueuedLoop(), 7);
}

// A start whose lock file cannot be written (a full or read-only runtime
// folder), with no other copy answering, says so, with the folder and the
// system's reason, and ends with 1; it claims no other copy.
TEST_F(KervaniWindowTest, AnUnwritableLockIsSaidAsSuch)
{
    {
        // Created and destroyed while the folder can still be written, so no guard of the test's
        // own is alive when the window starts.
        KervaniInstanceGuard made(services.runtime_dir);
        ASSERT_TRUE(made.IsUsable());
    }
    // The immutable flag stops root as well, whereas plain permission bits would not, so the test
    // also means something in a run as root.
    ImmutableDir read_only(services.runtime_dir.toStdString());
    if(!read_only.Set())
    {
        GTEST_SKIP() << "this file system or process cannot make a directory immutable";
    }
    // Must exist before the window does, because the messages checked below are logged during its
    // construction.
    LogRecorder log;
    {
        KervaniWindow window(nullptr, services);
        EXPECT_TRUE(window.IsSecondInstance());
        EXPECT_EQ(prompts.titles, QStringList{ QStringLiteral("KervaniRGB 无法启动") });
        const QString text = prompts.texts.value(0);
        EXPECT_TRUE(text.contains(services.runtime_dir)) << text.toStdString();
        // Creating a file in an immutable directory fails with EPERM, where permission bits would
        // give EACCES. strerror returns text in the locale's encoding, hence the conversion.
        EXPECT_TRUE(text.contains(QString::fromLocal8Bit(std::strerror(EPERM)))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("程序已经在运行"))) << text.toStdString();
        EXPECT_FALSE(log.Has(LL_WARNING, "second instance blocked"));
        EXPECT_TRUE(log.Has(LL_ERROR, "[Kervani] cannot write the instance lock file in " + services.runtime_dir.toStdString()));
        EXPECT_EQ(RunQueuedLoop(), 1);
    }
}

// Before the window takes the stop signals over, one ends its box as it
// ends the window: with 0, whether another copy holds the lock or the lock
// file cannot be written. One that came first keeps the box from opening.
// Only a box the user closes ends an unwritable lock's start with 1.
TEST_F(KervaniWindowTest, AStopSignalEndsTheBoxOfARefusedStart)
{
    enum class Stop
    {
        BeforeTheBox,
        WhileItIsShown,
        None, // the user closes the box
    };
    // The held cases come first on purpose of order: a skip in the first unwritable case leaves
    // the whole test, and by then they have already run.
    const struct
    {
        const char* what;
        bool        unwritable; // else another copy holds the lock
        Stop        stop;
        int         code;
    } cases[] = {
        { "held, a stop before the box", false, Stop::BeforeTheBox, 0 },
        { "held, a stop while the box is shown", false, Stop::WhileItIsShown, 0 },
        { "unwritable, a stop before the box", true, Stop::BeforeTheBox, 0 },
        { "unwritable, a stop while the box is shown", true, Stop::WhileItIsShown, 0 },
        { "unwritable, the user closes the box", true, Stop::None, 1 },
    };
    // Without this hook the window opens a real modal message box, which the poll below can find
    // and a stop request can end.
    services.run_dialog = nullptr;
    {
        KervaniInstanceGuard made(services.runtime_dir);
        ASSERT_TRUE(made.IsUsable());
    }
    for(const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Filled just in the held cases. It is local to the round, so its lock is released before
        // the next case starts.
        std::optional<KervaniInstanceGuard> holder;
        ImmutableDir                        read_only(services.runtime_dir.toStdString());
        if(c.unwritable && !read_only.Set())
        {
            GTEST_SKIP() << "this file system or process cannot make a directory immutable";
        }
        if(!c.unwritable)
        {
            holder.emplace(services.runtime_dir);
            ASSERT_TRUE(holder->TryLock(0));
        }
        bool   shown = false, stuck = false;
        QTimer poll, backstop;
        // The window's constructor blocks in the box's own modal loop, so the test can act on the
        // box only from a timer that fires inside that loop.
        QObject::connect(&poll, &QTimer::timeout, [&]() {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if(box == nullptr)
            {
                return;
            }
            // The timer repeats, so it is stopped before acting; otherwise a second tick could act
            // on the same box again.
            poll.stop();
            shown = true;
            if(c.stop == Stop::WhileItIsShown)
            {
                // The request is made off the GUI thread, and the join means it has been made
                // before the handler returns to the box's loop.
                std::thread(RequestWindowStop).join();
            }
            else
            {
                // Also reached if a box opens in spite of an earlier stop: it is closed so the
                // round can go on, and the check on shown then fails.
                box->button(QMessageBox::Ok)->click();
            }
        });
        // Only a fault leaves a modal loop open: it is closed so the test ends.
        QObject::connect(&backstop, &QTimer::timeout, [&]() {
            if(auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            {
                stuck = true;
                modal->reject();
            }
        });
        backstop.start(BACKSTOP_MS);
        poll.start(1);
        if(c.stop == Stop::BeforeTheBox)
        {
            // Joined before the window is built, so the request is already pending when the
            // refused start would open its box.
            std::thread(RequestWindowStop).join();
        }
        {
            KervaniWindow window(nullptr, services);
            EXPECT_TRUE(window.IsSecondInstance());
            EXPECT_EQ(RunQueuedLoop(), c.code);
        }
        EXPECT_FALSE(stuck);
        // A box is expected in every case but the one where the stop came first.
        EXPECT_EQ(shown, c.stop != Stop::BeforeTheBox);
        // Clearing the handler also reports a stop that nobody has taken. One left over would keep
        // the next round's box from opening and spoil its result.
        EXPECT_FALSE(SetWindowStopHandler(nullptr)) << "no stop is left for the next box";
    }
}

TEST(KervaniSettingsDialogTest, FiveFieldsAndTheirSignals)
{
    QtTestApp();
    KervaniSettings stored;
    // None of these three stored values comes back from the dialog: "kervani" becomes "dashboard",
    // "EN" becomes "zh" and "Wave" becomes "Static".
    stored.layout      = "kervani";
    stored.language    = "EN";
    stored.last_effect = "Wave";
    // The last argument is the port to display. 0 is shown as 6742, while the 7000 passed further
    // down is shown as given.
    KervaniSettingsDialog dialog(stored, nullptr, true, 0);
    QList<bool>           toggles;
    QObject::connect(&dialog, &KervaniSettingsDialog::AutoStartChanged, [&](bool on) { toggles.append(on); });

    KervaniSettings result = dialog.Settings();
    EXPECT_EQ(result.layout, "dashboard");
    EXPECT_EQ(result.language, "zh");
    EXPECT_EQ(result.last_effect, "Static");
    EXPECT_EQ(dialog.findChild<QLineEdit*>("portEdit")->text(), "6742");

    auto* box = dialog.findChild<QCheckBox*>("autoStartBox");
    box->setChecked(true);
    box->setChecked(false);
    // A check box signals only a change, so the exact pair also shows that the box began
    // unchecked.
    EXPECT_EQ(toggles, (QList<bool>{true, false}));
    EXPECT_EQ(box->parentWidget()->findChild<QLabel*>("toggleState")->text(), QStringLiteral("关"));

    // Choosing a layout restyles the open dialog at once, before anything is accepted.
    dialog.findChild<QComboBox*>("layoutCombo")->setCurrentIndex(1);
    EXPECT_TRUE(dialog.styleSheet().contains("#F4FAFF"));
    for(QPushButton* button : dialog.findChildren<QPushButton*>("settingsReset"))
    {
        // The object name is shared for styling, so the button is picked by its caption. That
        // caption is the Chinese one, which makes this test depend on the installed language.
        if(button->text() == QStringLiteral("恢复默认"))
        {
            button->click();
        }
    }
    // The reset turns the unchecked box on again, and listeners must hear of it just as they do
    // for a click.
    EXPECT_EQ(toggles.last(), true);
    EXPECT_TRUE(dialog.styleSheet().contains("#120B1D"));
    result = dialog.Settings();
    EXPECT_TRUE(result.auto_start);
    EXPECT_TRUE(result.start_minimized);
    EXPECT_TRUE(result.minimize_to_tray);
    EXPECT_EQ(result.layout, "dashboard");

    KervaniSettings legacy;
    legacy.layout = "legacy";
    KervaniSettingsDialog light(legacy, nullptr, false, 7000);
    EXPECT_EQ(light.Settings().layout, "legacy");
    EXPECT_EQ(light.findChild<QLineEdit*>("portEdit")->text(), "7000");
}

// The stored language and layout pick the combo items; anything unknown
// falls back to the first item of each.
TEST(KervaniSettingsDialogTest, StoredChoicesPickTheComboItems)
{
    QtTestApp();
    // Matching is case-sensitive, so "EN" with "kervani" ends as "zh" and "dashboard". The two
    // fields fall back separately: "fr" turns into "zh" while its valid "dashboard" stays.
    const struct
    {
        const char* language;
        const char* layout;
        const char* language_shown;
        const char* layout_shown;
    } cases[] = {
        { "en", "legacy", "en", "legacy" },   { "EN", "kervani", "zh", "dashboard" },
        { "", "", "zh", "dashboard" },        { "zh", "Legacy", "zh", "dashboard" },
        { "fr", "dashboard", "zh", "dashboard" },
    };
    for(const auto& c : cases)
    {
        KervaniSettings stored;
        stored.language = c.language;
        stored.layout   = c.layout;
        KervaniSettingsDialog dialog(stored, nullptr, true, 0);
        EXPECT_EQ(dialog.Settings().language.toStdString(), c.language_shown) << c.language;
        EXPECT_EQ(dialog.Settings().layout.toStdString(), c.layout_shown) << c.layout;
    }

    KervaniSettingsDialog    dialog(KervaniSettings(), nullptr, true, 0);
    std::vector<std::string> items;
    for(const char* name : { "languageCombo", "layoutCombo" })
    {
        auto* combo = dialog.findChild<QComboBox*>(QString::fromLatin1(name));
        ASSERT_NE(combo, nullptr) << name;
        for(int i = 0; i < combo->count(); i++)
        {
            items.push_back(combo->itemData(i).toString().toStdString());
        }
    }
    // The order is part of the contract: index 0 is the fallback for unknown values, and other
    // tests choose "en" and "legacy" by index 1.
    EXPECT_EQ(items, (std::vector<std::string>{ "zh", "en", "dashboard", "legacy" }));
    auto* language = dialog.findChild<QComboBox*>(QStringLiteral("languageCombo"));
    EXPECT_EQ(language->itemText(0), QStringLiteral("中文"));
    EXPECT_EQ(language->itemText(1), QStringLiteral("English"));
}

// The language and theme lists open in the dialog's theme, with no light
// band above or below the entries; the read-only port draws no field frame
// and its tooltip says where the port is set.
TEST(KervaniSettingsDialogTest, ListsAndPortWearTheDialogsTheme)
{
    QtTestApp();
    for(const bool dark : { true, false })
    {
        // The stored settings are the same in both rounds, so the theme follows from the dark
        // argument alone.
        KervaniSettingsDialog dialog(KervaniSettings(), nullptr, dark, 0);
        dialog.show();
        for(const char* name : { "languageCombo", "layoutCombo" })
        {
            auto* combo = dialog.findChild<QComboBox*>(QString::fromLatin1(name));
            combo->showPopup();
            // The list view sits inside a separate popup window whose own margins can show around
            // it, so that window is sampled and not just the view.
            QWidget* popup = combo->view()->window();
            ASSERT_TRUE(SpinUntil([popup]() { return popup->isVisible(); })) << name;
            // The list's edge rows: its border, then the entries' own background.
            const QRect area = popup->rect();
            // The two top and two bottom rows, taken 6 pixels from the right edge to stay clear of
            // the entries' text.
            for(const int y : { 0, 1, area.height() - 2, area.height() - 1 })
            {
                const int lightness = PaintedLightness(popup, QPoint(area.width() - 6, y));
                // On the 0 to 255 lightness scale, the light bound lies twice as far from white as
                // the dark bound lies from black.
                EXPECT_TRUE(dark ? lightness < DARK_LIGHTNESS : lightness > 255 - 2 * DARK_LIGHTNESS)
                    << name << " at y=" << y << ": " << lightness << (dark ? " in the dark theme" : " in the light theme");
            }
            combo->hidePopup();
        }

        auto*        port   = dialog.findChild<QLineEdit*>("portEdit");
        const QImage shown  = dialog.grab().toImage();
        // A grab is in device pixels while widget geometry is logical. On a display with ratio 2,
        // a 500 wide dialog grabs 1000 pixels, the scale is 2, and the point (100, 40) is read at
        // pixel (200, 80).
        const double scale  = static_cast<double>(shown.width()) / dialog.width();
        const QRect  field  = QRect(port->mapTo(&dialog, QPoint(0, 0)), port->size());
        // Both samples share a column, one on the field's top row and one at mid-height, so a
        // drawn frame would show as a difference in colour.
        const QPoint edge   = QPoint(field.right() - 12, field.top()) * scale;
        const QPoint inside = QPoint(field.right() - 12, field.center().y()) * scale;
        EXPECT_EQ(shown.pixelColor(edge), shown.pixelColor(inside)) << "a frame around the read-only port, dark=" << dark;
    }

    for(const char* language : { "zh", "en" })
    {
        // Installed before the dialog is built, so that its texts are looked up in this language.
        InstallDictionaryTranslator(QString::fromLatin1(language));
        KervaniSettingsDialog dialog(KervaniSettings(), nullptr, true, 0);
        const QString         tip = dialog.findChild<QLineEdit*>("portEdit")->toolTip();
        EXPECT_TRUE(tip.contains(QLatin1String("--server-port"))) << tip.toStdString();
        EXPECT_FALSE(tip.contains(QStringLiteral("经典")) || tip.contains(QLatin1String("classic"))) << tip.toStdString();
    }
    // The translator serves the whole application, and other tests compare Chinese texts, so the
    // language is put back.
    InstallDictionaryTranslator(QStringLiteral("zh"));
}

TEST(KervaniChromeTest, MessageDialogClosesAcceptedEitherWay)
{
    QtTestApp();
    for(const char* button : {"dialogClose", "dialogConfirm"})
    {
        KervaniMessageDialog dialog(nullptr, "t", "m", "i", true);
        // The zero timer fires only once exec is running its loop, so the click reaches an open
        // dialog.
        QTimer::singleShot(0, [&]() { dialog.findChild<QPushButton*>(QString::fromLatin1(button))->click(); });
        EXPECT_EQ(dialog.exec(), QDialog::Accepted) << button;
        // The result code is the same for both buttons, so callers that need to know which one was
        // used must ask ConfirmClicked.
        EXPECT_EQ(dialog.ConfirmClicked(), std::string(button) == "dialogConfirm");
    }
    KervaniBackground tiny;
    tiny.resize(1, 1);
    // grab forces a paint, so this runs the background's drawing at a size where insets and radii
    // have no room.
    EXPECT_FALSE(tiny.grab().isNull());
}

TEST(KervaniStyleSheetTest, LightSheetIsTheDarkOneRecoloured)
{
    const QString light = LightDashboardStyleSheet();
    // Colours of the dark theme that must not survive in the light sheet; a new dark colour
    // without a light counterpart belongs in this list.
    for(const char* dark_only : {"#F4EEFF", "#9A8FAE", "#7E6D96", "#BBA8D6", "#D86BFF", "#E687FF", "#6A3CFF", "#6A2CFF",
                                 "#140C20", "#1B1129", "#2A1B3D", "#302047", "#382352", "#241633", "#35184A", "#4B2D6A",
                                 "#5A3A7A", "#3A2650", "#3A2450", "rgba(16, 10, 27, 0.95)"})
    {
        EXPECT_FALSE(light.contains(QLatin1String(dark_only))) << dark_only;
    }
    EXPECT_EQ(light.count("color: #FFFFFF;"), 1);
    // The line break and brace in the pattern keep it from matching the hover rule, whose selector
    // continues with a colon.
    qsizetype primary = light.indexOf("QPushButton#primaryButton\n{");
    ASSERT_GE(primary, 0);
    // Equal positions mean that no white text comes before the primary button's rule. The count of
    // 1 above rules out both searches returning -1.
    EXPECT_EQ(light.indexOf("color: #FFFFFF;"), light.indexOf("color: #FFFFFF;", primary));
    EXPECT_TRUE(light.mid(primary, 200).contains("background-color: #4A94D8;"));
    EXPECT_TRUE(light.contains("QPushButton#primaryButton:hover\n{\n    background-color: #3B82C4;"));
    EXPECT_TRUE(DashboardStyleSheet().startsWith('\n'));
    // Here true asks for the light sheet, the reverse of the dark flag that the settings dialog
    // takes.
    EXPECT_TRUE(ListWidgetStyleSheet(true).startsWith("QListWidget { background:#F6FBFF;"));
    EXPECT_TRUE(ListWidgetStyleSheet(false).startsWith("QListWidget { background:#120B1D;"));
}

} // namespace
