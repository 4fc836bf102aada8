#include "LumivexDialogFixture.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMetaType>
#include <QProgressBar>
#include <QPushButton>
#include <QSystemTrayIcon>

#include "LocalClientResources.h"
#include "ProfileManager.h"
#include "RGBController.h"

namespace fs = std::filesystem;
using json   = nlohmann::json;

namespace
{
std::vector<std::string> MenuTexts(QMenu* menu)
{
    std::vector<std::string> texts;
    for(QAction* action : menu->actions())
    {
        texts.push_back(action->text().toStdString());
    }
    return texts;
}

QMenu* TrayMenu(LumivexDialog& window) { return window.findChild<QSystemTrayIcon*>()->contextMenu(); }

void InstallGoodPlugin(const TempConfigDir& dir)
{
    const fs::path plugins = dir.Path() / "plugins";
    fs::create_directories(plugins);
    fs::permissions(plugins, fs::perms(0755));
    fs::copy_file(fs::path(LUMIVEX_TEST_PLUGIN_DIR) / "GoodPlugin.so", plugins / "GoodPlugin.so",
                  fs::copy_options::overwrite_existing);
    fs::permissions(plugins / "GoodPlugin.so", fs::perms(0644));
}

RGBController* Device(ResourceManager& resources, const std::string& name)
{
    for(RGBController* device : resources.GetRGBControllers())
    {
        if(device->GetName() == name)
        {
            return device;
        }
    }
    return nullptr;
}

// Holds the detector of a pass until opened (bounded waits on both sides).
class Gate
{
public:
    void Pass()
    {
        std::unique_lock<std::mutex> lock(mutex);
        entered = true;
        cv.notify_all();
        cv.wait_for(lock, std::chrono::seconds(20), [&]() { return open; });
    }
    void Open()
    {
        std::lock_guard<std::mutex> lock(mutex);
        open = true;
        cv.notify_all();
    }
    bool Entered()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return entered;
    }

private:
    std::mutex              mutex;
    std::condition_variable cv;
    bool                    entered = false;
    bool                    open    = false;
};
}

/*---------------------------------------------------------*\
| Construction                                              |
\*---------------------------------------------------------*/
using LumivexDialogConstruction = LumivexDialogFixture;

TEST_F(LumivexDialogConstruction, RegistersTheThreeSchemas)
{
    Build();
    const json schema = resources->GetSettingsManager()->GetSettingsSchema("");

    const json autostart = json::parse(R"J({
        "title": "Start at Login", "type": "object", "order": 2, "local_only": true, "ignore_filter": false,
        "properties": {
            "enabled": {"type": "bool", "title": "Enable Start at Login", "description": "Start Lumivex on login", "order": 0},
            "start_minimized": {"type": "bool", "title": "Start Minimized", "description": "Start minimized to the system tray", "order": 1},
            "custom_arguments": {"type": "string", "title": "Custom Arguments",
                "description": "Additional command line arguments to pass to Lumivex when starting on login", "order": 2}}})J");
    const json user_interface = json::parse(R"J({
        "title": "User Interface", "type": "object", "order": 0, "local_only": true, "ignore_filter": false,
        "properties": {
            "language": {"type": "language", "title": "Language", "description": "Language for the user interface", "order": 0},
            "minimize_on_close": {"type": "bool", "title": "Minimize on Close",
                "description": "Keep Lumivex active in the system tray when closing the main window", "order": 1},
            "monochrome_tray_icon": {"type": "bool", "title": "Monochrome Tray Icon",
                "description": "Use a monochrome icon in the system tray instead of a full color icon", "order": 2},
            "hex_format": {"type": "string", "enum": ["BGR", "RGB"], "title": "Hex Format",
                "description": "Select #BBGGRR or #RRGGBB format for hex display and input", "order": 3},
            "compact_tabs": {"type": "bool", "title": "Compact Tabs", "description": "Display sidebar tabs as icons only", "order": 4},
            "tabs_on_top": {"type": "bool", "title": "Tabs on Top", "description": "Display tabs on top instead of on the left", "order": 5},
            "show_led_view": {"type": "bool", "title": "Show LED View by Default", "order": 6},
            "numerical_labels": {"type": "bool", "title": "Numerical Labels",
                "description": "Display numerical labels for otherwise non-labeled LEDs in the LED view", "order": 7},
            "disable_key_expansion": {"type": "bool", "title": "Disable Key Expansion", "order": 8},
            "run_zone_checks": {"type": "bool", "title": "Run Zone Checks on Rescan", "order": 9},
            "hide_empty_zones": {"type": "bool", "title": "Hide Empty Zones", "description": "Hides empty zones from the device view", "order": 10},
            "geometry": {"type": "object", "title": "Window Geometry", "order": 11, "properties": {
                "load_geometry": {"type": "bool", "title": "Load Window Geometry", "order": 0},
                "save_on_exit": {"type": "bool", "title": "Save on Exit", "description": "Save window geometry on exit", "order": 1},
                "x": {"type": "integer", "title": "X", "order": 2},
                "y": {"type": "integer", "title": "Y", "order": 3},
                "width": {"type": "integer", "title": "Width", "order": 4},
                "height": {"type": "integer", "title": "Height", "order": 5}}}}})J");
    const json drivers = json::parse(R"J({
        "shared_smbus_access": {"type": "bool", "title": "Shared SMBus Access (restart required)", "default": true},
        "smbus_sleep_mode": {"type": "integer", "enum": [0, 1, 2], "enumNames": ["Always Busy", "Short Busy", "Always Sleep"],
            "title": "SMBus Sleep Mode (restart required)", "default": 2}})J");

    EXPECT_EQ(schema["AutoStart"], autostart) << schema["AutoStart"].dump(1);
    EXPECT_EQ(schema["UserInterface"], user_interface) << schema["UserInterface"].dump(1);
    EXPECT_EQ(schema["Drivers"]["title"], "Drivers");
    EXPECT_FALSE(schema["Drivers"].contains("order"));
    EXPECT_EQ(schema["Drivers"]["properties"], drivers) << schema["Drivers"]["properties"].dump(1);
}

TEST_F(LumivexDialogConstruction, PlacesTheBuiltInPages)
{
    Build();
    EXPECT_EQ(TabNames("MainTabBar"), (std::vector<std::string>{"Devices", "Information", "SDK Server", "SDK Client", "Settings"}));
    EXPECT_EQ(TabNames("InformationTabBar"), (std::vector<std::string>{"About Lumivex"}));
    EXPECT_EQ(TabNames("SettingsTabBar"),
              (std::vector<std::string>{"General Settings", "Supported Devices", "Plugins", "Manually Added Devices"}));
    EXPECT_EQ(MenuTexts(TrayMenu(*window)),
              (std::vector<std::string>{"Show/Hide", "Profiles", "Quick Colors", "Lights Off", "Rescan Devices", "Exit"}));

    window->AddI2CToolsPage();
    EXPECT_EQ(TabNames("InformationTabBar"), (std::vector<std::string>{"About Lumivex", "SMBus Tools"}));
}

TEST_F(LumivexDialogConstruction, TrayShowsAndHidesTheWindow)
{
    Build({{"UserInterface", {{"monochrome_tray_icon", true}}}});
    QSystemTrayIcon* tray = window->findChild<QSystemTrayIcon*>();
    EXPECT_EQ(tray->icon().pixmap(16).toImage(), QIcon(":LumivexMonochrome.png").pixmap(16).toImage());
    EXPECT_FALSE(QIcon(":LumivexMonochrome.png").isNull());

    window->show();
    emit tray->activated(QSystemTrayIcon::Trigger);
    EXPECT_FALSE(window->isHidden());
    TrayMenu(*window)->actions()[0]->trigger();  // "Show/Hide"
    EXPECT_TRUE(window->isHidden());
    emit tray->activated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(window->isHidden());
    emit tray->activated(QSystemTrayIcon::DoubleClick);
    EXPECT_FALSE(window->isHidden());
}

TEST_F(LumivexDialogConstruction, AsALocalClientHasNoServerTab)
{
    FakeNetworkClient* local = nullptr;
    resources                = MakeLocalClientResources(dir, &local);
    ASSERT_TRUE(resources->IsLocalClient());
    Window();
    EXPECT_EQ(TabNames("MainTabBar"), (std::vector<std::string>{"Devices", "Information", "SDK Client", "Settings"}));
}

TEST_F(LumivexDialogConstruction, F11TogglesFullScreenAndBack)
{
    Build().show();
    const QRect before = window->geometry();
    for(bool full : {true, false})
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F11, Qt::NoModifier);
        QCoreApplication::sendEvent(window.get(), &press);
        ProcessPendingEvents();
        EXPECT_EQ(window->isFullScreen(), full);
    }
    EXPECT_EQ(window->geometry(), before);
}

TEST_F(LumivexDialogConstruction, PlacesPluginTabsByLocation)
{
    struct Case
    {
        int         location;
        const char* bar;
        std::string last_tab;
    };
    const Case cases[] = {
        {0, "MainTabBar", "Sample"},
        {1, "DevicesTabBar", "Sample"},
        {2, "InformationTabBar", "Sample"},
        {3, "SettingsTabBar", "Sample"},
        {7, nullptr, ""},
    };
    Build();
    const char* const bars[] = {"MainTabBar", "DevicesTabBar", "InformationTabBar", "SettingsTabBar"};
    for(const Case& c : cases)
    {
        SCOPED_TRACE("location " + std::to_string(c.location));
        std::map<std::string, int> counts;
        for(const char* bar : bars)
        {
            counts[bar] = Tabs(bar)->count();
        }
        TabPlugin plugin;
        plugin.menu       = new QMenu("Tab Plugin Menu");
        PluginEntry entry = plugin.Entry(c.location);

        testing::internal::CaptureStdout();
        window->AddPluginTab(&entry);
        const std::string printed = testing::internal::GetCapturedStdout();

        for(const char* bar : bars)
        {
            const bool here = c.bar != nullptr && std::string(bar) == c.bar;
            EXPECT_EQ(Tabs(bar)->count(), counts[bar] + (here ? 1 : 0)) << bar;
        }
        if(c.bar != nullptr)
        {
            EXPECT_EQ(TabNames(c.bar).back(), c.last_tab);
            EXPECT_EQ(printed, "");
        }
        else
        {
            EXPECT_EQ(printed, "Cannot load plugin 'Tab Plugin' as it does not specify a valid location.\n");
        }
        // The plug-in's menu goes just before "Exit", whatever the location.
        std::vector<std::string> tray = MenuTexts(TrayMenu(*window));
        ASSERT_GE(tray.size(), 2u);
        EXPECT_EQ(tray[tray.size() - 2], "Tab Plugin Menu");

        window->RemovePluginTab(&entry);
        for(const char* bar : bars)
        {
            EXPECT_EQ(Tabs(bar)->count(), counts[bar]) << bar;
        }
        EXPECT_EQ(MenuTexts(TrayMenu(*window)).size(), tray.size() - 1);
        delete plugin.menu;
        if(plugin.widget->parent() != nullptr)
        {
            delete plugin.widget->parentWidget();
        }
        else
        {
            delete plugin.widget;
        }
    }
}

TEST_F(LumivexDialogConstruction, RemovingAPluginWhoseTrayMenuIsGoneKeepsTheTray)
{
    Build();
    TabPlugin plugin;
    plugin.menu       = new QMenu("Tab Plugin Menu");
    PluginEntry entry = plugin.Entry(3);
    const std::vector<std::string> before = MenuTexts(TrayMenu(*window));
    window->AddPluginTab(&entry);
    delete plugin.menu;
    EXPECT_EQ(MenuTexts(TrayMenu(*window)), before);

    window->RemovePluginTab(&entry);
    EXPECT_EQ(MenuTexts(TrayMenu(*window)), before);
    EXPECT_NE(TabNames("SettingsTabBar").back(), "Sample");
    delete plugin.widget->parentWidget();
}

TEST_F(LumivexDialogConstruction, AMainBarPluginTakesTheWholeWindow)
{
    Build().show();
    TabPlugin   plugin;
    PluginEntry entry = plugin.Entry(0);
    window->AddPluginTab(&entry);
    QTabWidget* main  = Tabs("MainTabBar");
    QWidget*    frame = window->findChild<QWidget*>("MainButtonsFrame");

    main->setCurrentIndex(main->count() - 1);
    EXPECT_TRUE(frame->isHidden());
    EXPECT_FALSE(plugin.widget->isHidden());
    main->setCurrentIndex(0);
    EXPECT_FALSE(frame->isHidden());
    EXPECT_TRUE(plugin.widget->isHidden());
}

/*---------------------------------------------------------*\
| Device tabs and detection                                 |
\*---------------------------------------------------------*/
using LumivexDialogDevices = LumivexDialogFixture;

TEST_F(LumivexDialogDevices, KeepsOneTabPerDeviceInListOrder)
{
    Build();
    auto set_hidden = [&](const char* name, bool hidden) {
        return [=, this]() {
            Device(*resources, name)->SetHidden(hidden);
            ProcessPendingEvents();
            window->onDeviceListShowHide();
        };
    };
    struct Step
    {
        const char*              what;
        std::function<void()>    action;
        std::vector<std::string> devices;
        std::vector<std::string> infos;
    };
    const std::vector<Step> steps = {
        {"first pass, B hidden", [&]() { ASSERT_TRUE(RunPass({{"A"}, {"B", true}, {"C"}})); }, {"A", "C"},
         {"A", "B", "C", "About Lumivex"}},
        {"B shown again goes last", set_hidden("B", false), {"A", "C", "B"}, {"A", "B", "C", "About Lumivex"}},
        {"the next list puts B back", [&]() { resources->UpdateDeviceList(); }, {"A", "B", "C"},
         {"A", "B", "C", "About Lumivex"}},
        {"A hidden keeps its information", set_hidden("A", true), {"B", "C"}, {"A", "B", "C", "About Lumivex"}},
        {"a pass with C and D", [&]() { ASSERT_TRUE(RunPass({{"C"}, {"D"}})); }, {"C", "D"},
         {"C", "D", "About Lumivex"}},
        {"a pass with none", [&]() { ASSERT_TRUE(RunPass({})); }, {}, {"About Lumivex"}},
    };
    for(const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        step.action();
        EXPECT_EQ(TabNames("DevicesTabBar"), step.devices);
        EXPECT_EQ(TabNames("InformationTabBar"), step.infos);
    }
}

TEST_F(LumivexDialogDevices, ShowsDetectionUntilThePassEndsOrCancel)
{
    Build();
    Gate gate;
    detector_gate = [&]() { gate.Pass(); };
    next_pass     = {{"A"}};
    auto shown    = [&](const char* name) { return !window->findChild<QWidget*>(name)->isHidden(); };

    const int completed = completions.load();
    detection->BeginDetection();
    ASSERT_TRUE(SpinUntil([&]() { return gate.Entered() && shown("DetectionProgressBar"); }));
    EXPECT_TRUE(shown("ButtonStopDetection"));
    EXPECT_FALSE(shown("ProfileBox"));

    window->findChild<QPushButton*>("ButtonStopDetection")->click();
    EXPECT_FALSE(shown("DetectionProgressBar"));
    EXPECT_TRUE(shown("ProfileBox"));

    gate.Open();
    ASSERT_TRUE(SpinUntil([&]() { return completions.load() > completed; }, 10000));
    ProcessPendingEvents();
    EXPECT_FALSE(shown("DetectionProgressBar"));
    EXPECT_FALSE(shown("ButtonStopDetection"));
    EXPECT_TRUE(shown("ButtonRescan"));
    EXPECT_EQ(TabNames("DevicesTabBar"), (std::vector<std::string>{"A"}));
}

// Built through its registration after detection: every page of the devices,
// the plug-in's tab at once, no progress.
TEST_F(LumivexDialogDevices, AWindowBuiltAfterDetectionLoadsPluginsAtOnce)
{
    InstallGoodPlugin(dir);
    Services();
    ASSERT_TRUE(RunPass({{"A"}, {"B"}}));
    ASSERT_EQ(resources->GetDetectionPercent(), 100);

    const QMetaType type = QMetaType::fromName("LumivexDialog*");
    ASSERT_TRUE(type.isValid());
    window.reset(qobject_cast<LumivexDialog*>(type.metaObject()->newInstance()));
    ASSERT_NE(window, nullptr);
    ProcessPendingEvents();

    EXPECT_TRUE(window->findChild<QWidget*>("DetectionProgressBar")->isHidden());
    // The plug-in's own device joins the list once it is loaded.
    EXPECT_EQ(TabNames("DevicesTabBar"), (std::vector<std::string>{"A", "B", "Sample Plugin Device"}));
    EXPECT_EQ(TabNames("InformationTabBar"), (std::vector<std::string>{"A", "B", "Sample Plugin Device", "About Lumivex"}));
    EXPECT_EQ(TabNames("SettingsTabBar").back(), "Sample");
}

/*---------------------------------------------------------*\
| Dialog-level messages                                     |
\*---------------------------------------------------------*/
using LumivexDialogMessages = LumivexDialogFixture;

TEST_F(LumivexDialogMessages, HashIsFnv1a64OfTheUtf8Text)
{
    EXPECT_EQ(LumivexDialog::DialogMessageHash(""), 0xcbf29ce484222325ULL);
    EXPECT_EQ(LumivexDialog::DialogMessageHash("a"), 0xaf63dc4c8601ec8cULL);
    EXPECT_EQ(LumivexDialog::DialogMessageHash("foobar"), 0x85944171f73967e8ULL);
}

TEST_F(LumivexDialogMessages, ATickedBoxSilencesTheSameTextNextTime)
{
    struct Case
    {
        std::vector<bool> ticks;  // the box's state at each click, the last one when it closes
        int               boxes_after;
    };
    const Case cases[] = {{{true}, 0}, {{true, false}, 1}, {{false}, 1}};
    Build();
    for(const Case& c : cases)
    {
        resources->GetSettingsManager()->SetSettings("LogManager", json::object());
        int  shown  = 0;
        bool ticked = false;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&]() {
            QMessageBox* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if(box == nullptr)
            {
                return;
            }
            shown++;
            EXPECT_EQ(box->informativeText(), "Disk <b>full</b>");
            if(!ticked)
            {
                for(bool tick : c.ticks)
                {
                    box->checkBox()->setChecked(tick);
                }
                ticked = true;
            }
            box->done(0);
        });
        answer.start(10);
        window->onShowDialogMessage("Disk <b>full</b>");
        EXPECT_EQ(shown, 1);
        shown = 0;
        window->onShowDialogMessage("Disk <b>full</b>");
        EXPECT_EQ(shown, c.boxes_after);
    }
    EXPECT_EQ(json::parse(*dir.ReadFile(SETTINGS_FILE_NAME))["LogManager"]["dialog_no_show_hashes"],
              json::array({LumivexDialog::DialogMessageHash("Disk <b>full</b>")}));
}

/*---------------------------------------------------------*\
| Suspend and resume                                        |
\*---------------------------------------------------------*/
class LumivexDialogSleep : public LumivexDialogFixture
{
protected:
    // Whether the plug-in's tab is there while asleep and after the resume.
    std::pair<bool, bool> SleepAndWake(bool suspend_profile)
    {
        InstallGoodPlugin(dir);
        Build({{"ProfileManager", {{"suspend_profile", {{"enabled", suspend_profile}, {"name", "Sleep"}}}}}});
        EXPECT_TRUE(resources->GetProfileManager()->SaveProfileFromControllers("Sleep", {}, 0, false, {}));
        EXPECT_TRUE(RunPass({{"A"}}));
        EXPECT_EQ(TabNames("SettingsTabBar").back(), "Sample");

        sleep->prepare(true);
        ProcessPendingEvents();
        const bool asleep = TabNames("SettingsTabBar").back() == "Sample";
        sleep->prepare(false);
        ProcessPendingEvents();
        return {asleep, TabNames("SettingsTabBar").back() == "Sample"};
    }
};

TEST_F(LumivexDialogSleep, ASuspendProfileUnloadsPluginsUntilResume)
{
    EXPECT_EQ(SleepAndWake(true), std::make_pair(false, true));
}

TEST_F(LumivexDialogSleep, WithoutASuspendProfilePluginsStayLoaded)
{
    EXPECT_EQ(SleepAndWake(false), std::make_pair(true, true));
}

// A change made to the section while the box is open is kept.
TEST_F(LumivexDialogMessages, SilencingKeepsAChangeMadeWhileTheBoxIsOpen)
{
    Build();
    resources->GetSettingsManager()->SetSettings("LogManager", json::object());
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&]() {
        if(auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
        {
            resources->GetSettingsManager()->SetSettings("LogManager", {{"loglevel", 4}});
            box->checkBox()->setChecked(true);
            box->done(0);
        }
    });
    answer.start(10);
    window->onShowDialogMessage("Disk full");
    const json section = resources->GetSettingsManager()->GetSettings("LogManager");
    EXPECT_EQ(section["loglevel"], 4);
    EXPECT_EQ(section["dialog_no_show_hashes"], json::array({LumivexDialog::DialogMessageHash("Disk full")}));
}
