#include "LumivexDialogFixture.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QtTest/qtestspontaneevent.h>

#include "LumivexProfileEditorDialog.h"
#include "LumivexProfileListDialog.h"
#include "ProfileManager.h"
#include "RGBController.h"

namespace fs = std::filesystem;
using json   = nlohmann::json;

namespace
{
QAction* TrayAction(LumivexDialog& window, const QString& text)
{
    QMenu* tray = window.findChild<QSystemTrayIcon*>()->contextMenu();
    for(QAction* action : tray->actions())
    {
        if(action->text() == text)
        {
            return action;
        }
        if(action->menu() != nullptr)
        {
            for(QAction* inner : action->menu()->actions())
            {
                if(inner->text() == text)
                {
                    return inner;
                }
            }
        }
    }
    return nullptr;
}

// Answers the dialogs that open while it lives: the profile list dialog with
// the profile `listed` (null cancels it), a question with `button`; `seen`
// gets 'L' and 'Q' in the order they opened. Past its backstop it cancels
// whatever is open.
class DialogAnswers
{
public:
    DialogAnswers(const char* listed, QMessageBox::StandardButton button)
    {
        QObject::connect(&timer, &QTimer::timeout, [this, listed, button]() {
            QWidget* modal = QApplication::activeModalWidget();
            if(++polls > 1000 && qobject_cast<QDialog*>(modal) != nullptr)
            {
                qobject_cast<QDialog*>(modal)->reject();
                return;
            }
            if(auto* list = qobject_cast<LumivexProfileListDialog*>(modal))
            {
                seen += 'L';
                auto*                   names = list->findChild<QListWidget*>();
                QList<QListWidgetItem*> found;
                if(listed != nullptr)
                {
                    found = names->findItems(listed, Qt::MatchExactly | Qt::MatchCaseSensitive);
                }
                if(found.isEmpty())
                {
                    list->reject();
                    return;
                }
                names->setCurrentItem(found.front());
                list->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
            }
            else if(auto* box = qobject_cast<QMessageBox*>(modal))
            {
                seen += 'Q';
                box->button(button)->click();
            }
        });
        timer.start(10);
    }

    std::string seen;

private:
    int    polls = 0;
    QTimer timer;
};
}

/*---------------------------------------------------------*\
| Close and exit                                            |
\*---------------------------------------------------------*/
using LumivexDialogClose = LumivexDialogFixture;

TEST_F(LumivexDialogClose, MinimizesOnlyOnAUserCloseWithTheSetting)
{
    struct Case
    {
        const char* what;
        json        user_interface;
        bool        by_user;
        bool        ends;
    };
    const Case cases[] = {
        {"user close, minimise on", {{"minimize_on_close", true}}, true, false},
        {"program close, minimise on", {{"minimize_on_close", true}}, false, true},
        {"user close, minimise off", {{"minimize_on_close", false}}, true, true},
        {"user close, no setting", json::object(), true, true},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Rebuild({{"UserInterface", c.user_interface}}).show();
        const int code = RunApplicationAround([&]() {
            QCloseEvent close;
            if(c.by_user)
            {
                QSpontaneKeyEvent::setSpontaneous(&close);
            }
            qApp->notify(window.get(), &close);
            EXPECT_EQ(close.isAccepted(), c.ends);
            if(!close.isAccepted())
            {
                QCoreApplication::exit(7);
            }
        });
        EXPECT_EQ(code, c.ends ? 0 : 7);
        if(!c.ends)
        {
            EXPECT_TRUE(window->isHidden());
        }
    }
}

TEST_F(LumivexDialogClose, ExitFromTheTrayEndsDespiteMinimiseOnClose)
{
    Build({{"UserInterface", {{"minimize_on_close", true}}}}).show();
    QAction* exit = TrayAction(*window, "Exit");
    ASSERT_NE(exit, nullptr);
    const int code = RunApplicationAround([&]() { exit->trigger(); });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(window->isHidden());
    EXPECT_FALSE(window->findChild<QSystemTrayIcon*>()->isVisible());
}

TEST_F(LumivexDialogClose, SavesTheGeometryOnlyWithBothFlags)
{
    struct Case
    {
        bool load;
        bool save;
    };
    for(const Case c : {Case{true, true}, Case{true, false}, Case{false, true}})
    {
        SCOPED_TRACE(std::to_string(c.load) + std::to_string(c.save));
        const json stored = {{"load_geometry", c.load}, {"save_on_exit", c.save}, {"x", 1}, {"y", 2}, {"width", 300}, {"height", 200}};
        Rebuild({{"UserInterface", {{"geometry", stored}}}}).setGeometry(QRect(40, 50, 640, 480));
        EXPECT_EQ(RunApplicationAround([&]() { window->handleAboutToQuit(); }), 0);

        json expected = stored;
        if(c.load && c.save)
        {
            expected.update({{"x", 40}, {"y", 50}, {"width", 640}, {"height", 480}});
        }
        EXPECT_EQ(Section("UserInterface")["geometry"], expected);
    }
}

// The pass hands its device list to the window while the window waits for it to end.
TEST_F(LumivexDialogClose, ACloseDuringDetectionDoesNotHang)
{
    Build().show();
    ASSERT_TRUE(RunPass({{"A"}}));

    std::mutex              mutex;
    std::condition_variable cv;
    bool                    entered = false;
    bool                    open    = false;
    detector_gate               = [&]() {
        std::unique_lock<std::mutex> lock(mutex);
        entered = true;
        cv.notify_all();
        cv.wait_for(lock, std::chrono::seconds(20), [&]() { return open; });
    };
    next_pass = {{"B"}, {"C"}};
    BeginPass();
    ASSERT_TRUE(SpinUntil([&]() {
        std::lock_guard<std::mutex> lock(mutex);
        return entered;
    }));
    std::thread opener([&]() {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        std::lock_guard<std::mutex> lock(mutex);
        open = true;
        cv.notify_all();
    });

    const auto start = std::chrono::steady_clock::now();
    const int  code  = RunApplicationAround([&]() { window->close(); });
    const auto took  = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    opener.join();

    EXPECT_EQ(code, 0);
    EXPECT_LT(took.count(), 10000);
    EXPECT_EQ(TabNames("DevicesTabBar"), (std::vector<std::string>{"B", "C"}));
}

/*---------------------------------------------------------*\
| Quick colours and profiles                                |
\*---------------------------------------------------------*/
using LumivexDialogProfiles = LumivexDialogFixture;

TEST_F(LumivexDialogProfiles, QuickColoursSetEveryShownDeviceAndClearTheProfile)
{
    struct Case
    {
        const char* action;
        rgb_color   color;
    };
    const Case cases[] = {{"Red", 0x0000FF}, {"Cyan", 0xFFFF00}, {"White", 0xFFFFFF}, {"Lights Off", 0x000000}};
    Build();
    ASSERT_TRUE(RunPass({{"A"}, {"Hidden", true}, {"C"}}));
    ProfileManager* profiles = resources->GetProfileManager();
    ASSERT_TRUE(profiles->SaveProfileFromControllers("Evening", {}, 0, false, {}));
    ProcessPendingEvents();
    QComboBox* box = window->findChild<QComboBox*>("ProfileBox");

    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.action);
        ASSERT_TRUE(profiles->LoadProfile("Evening"));
        ProcessPendingEvents();
        ASSERT_EQ(box->currentText(), "Evening");

        QAction* quick = TrayAction(*window, c.action);
        ASSERT_NE(quick, nullptr);
        quick->trigger();
        ProcessPendingEvents();
        EXPECT_EQ(box->currentText(), "No Active Profile");
        for(RGBController* device : resources->GetRGBControllers())
        {
            const bool shown = !device->GetHidden();
            EXPECT_EQ(device->GetActiveMode(), shown ? 1 : 0) << device->GetName();
            EXPECT_EQ(device->GetColor(0), shown ? c.color : 0u) << device->GetName();
            EXPECT_EQ(device->GetColor(2), shown ? c.color : 0u) << device->GetName();
        }
    }
}

TEST_F(LumivexDialogProfiles, BoxListsLoadsClearsAndDeletesProfiles)
{
    Build();
    ProfileManager* profiles = resources->GetProfileManager();
    for(const char* name : {"Morning", "Evening", "evening"})
    {
        ASSERT_TRUE(profiles->SaveProfileFromControllers(name, {}, 0, false, {}));
    }
    ProcessPendingEvents();
    QComboBox* box   = window->findChild<QComboBox*>("ProfileBox");
    auto       items = [&]() {
        std::vector<std::string> texts;
        for(int i = 0; i < box->count(); i++)
        {
            texts.push_back(box->itemText(i).toStdString());
        }
        return texts;
    };
    ASSERT_EQ(items().size(), 4u);
    EXPECT_EQ(items()[0], "No Active Profile");

    box->setCurrentIndex(box->findText("Evening", Qt::MatchExactly | Qt::MatchCaseSensitive));
    ProcessPendingEvents();
    EXPECT_EQ(profiles->GetActiveProfile(), "Evening");
    EXPECT_EQ(box->currentText(), "Evening");

    box->setCurrentIndex(0);
    ProcessPendingEvents();
    EXPECT_EQ(profiles->GetActiveProfile(), "");

    // With "No Active Profile" selected the name comes from the list dialog.
    struct Case
    {
        const char*                 selected;
        const char*                 listed;   // picked in the list dialog; null cancels it
        QMessageBox::StandardButton answer;
        const char*                 dialogs;  // 'L' the list dialog, 'Q' the question
        const char*                 profile;
        bool                        kept;
    };
    const Case cases[] = {
        {"Morning", nullptr, QMessageBox::No, "Q", "Morning", true},
        {"Morning", nullptr, QMessageBox::Yes, "Q", "Morning", false},
        {"No Active Profile", nullptr, QMessageBox::Yes, "L", "Evening", true},
        {"No Active Profile", "Evening", QMessageBox::No, "LQ", "Evening", true},
        {"No Active Profile", "Evening", QMessageBox::Yes, "LQ", "Evening", false},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.selected) + ", " + c.dialogs);
        box->setCurrentIndex(box->findText(c.selected, Qt::MatchExactly | Qt::MatchCaseSensitive));
        ASSERT_EQ(box->currentText(), c.selected);
        {
            DialogAnswers answers(c.listed, c.answer);
            window->findChild<QPushButton*>("ButtonDeleteProfile")->click();
            EXPECT_EQ(answers.seen, c.dialogs);
        }
        ProcessPendingEvents();
        const std::vector<std::string> listed = profiles->GetProfileList();
        EXPECT_EQ(std::find(listed.begin(), listed.end(), c.profile) != listed.end(), c.kept);
        EXPECT_EQ(box->findText(c.profile, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0, c.kept);
    }
    // The profile named in another case stays.
    EXPECT_GE(box->findText("evening", Qt::MatchExactly | Qt::MatchCaseSensitive), 0);

    // A name that leaves the profile directory is refused by the store.
    dir.WriteFile("x.json", "{}");
    profiles->DeleteProfile("../x");
    EXPECT_TRUE(dir.Exists("x.json"));
}

TEST_F(LumivexDialogProfiles, SaveAndSaveAsRunTheNameAndEditorDialogs)
{
    // One answer per dialog, in order: a name for the list dialog (null cancels), OK or Cancel for the editor.
    struct Answer
    {
        const char* name;
        bool        ok;
    };
    struct Case
    {
        const char*         what;
        const char*         action;
        const char*         selected;  // the box entry before the action
        std::vector<Answer> answers;
        std::string         dialogs;  // 'L' list dialog with its name field, 'l' without, 'E' editor
        const char*         saved;    // the profile then holding both devices, or null
    };
    const Case cases[] = {
        {"save as", "ActionSaveProfileAs", "Evening", {{"Night", true}, {nullptr, true}}, "LE", "Night"},
        {"save without a profile", "ActionSaveProfile", "No Active Profile", {{"Dawn", true}, {nullptr, true}}, "LE",
         "Dawn"},
        {"save of the selected profile", "ActionSaveProfile", "Evening", {{nullptr, true}}, "E", "Evening"},
        {"name cancelled", "ActionSaveProfileAs", "Evening", {{nullptr, false}}, "L", nullptr},
        {"editor cancelled", "ActionSaveProfileAs", "Evening", {{"Never", true}, {nullptr, false}}, "LE", nullptr},
    };
    Build();
    ASSERT_TRUE(RunPass({{"A"}, {"B"}}));
    ProfileManager* profiles = resources->GetProfileManager();
    QComboBox*      box      = window->findChild<QComboBox*>("ProfileBox");
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        for(const std::string& name : profiles->GetProfileList())
        {
            profiles->DeleteProfile(name);
        }
        ASSERT_TRUE(profiles->SaveProfileFromControllers("Evening", {}, 0, false, {}));
        ProcessPendingEvents();
        box->setCurrentIndex(box->findText(c.selected));
        ASSERT_EQ(box->currentText(), c.selected);

        std::string seen;
        std::size_t next  = 0;
        int         polls = 0;
        QTimer      answer;
        QObject::connect(&answer, &QTimer::timeout, [&]() {
            QWidget* modal = QApplication::activeModalWidget();
            if(++polls > 1000 && modal != nullptr)
            {
                qobject_cast<QDialog*>(modal)->reject();
                return;
            }
            const Answer* a = next < c.answers.size() ? &c.answers[next] : nullptr;
            if(auto* list = qobject_cast<LumivexProfileListDialog*>(modal))
            {
                auto* edit = list->findChild<QLineEdit*>("new_edit");
                seen += edit->isVisibleTo(list) ? 'L' : 'l';
                next++;
                if(a == nullptr || a->name == nullptr)
                {
                    list->reject();
                    return;
                }
                // The list takes a current item when it first gets focus, and that
                // copies the item's name into the field: give it one first, as a
                // user's click would, so a late focus cannot overwrite the name.
                if(auto* names = list->findChild<QListWidget*>(); names != nullptr && names->count() > 0)
                {
                    names->setCurrentRow(0);
                }
                edit->setText(a->name);
                list->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
            }
            else if(auto* editor = qobject_cast<LumivexProfileEditorDialog*>(modal))
            {
                seen += 'E';
                next++;
                editor->findChild<QPushButton*>("ButtonSelectAllControllerStates")->click();
                editor->findChild<QDialogButtonBox*>()
                    ->button(a != nullptr && a->ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)
                    ->click();
            }
        });
        answer.start(10);
        window->findChild<QAction*>(c.action)->trigger();
        answer.stop();
        ProcessPendingEvents();

        EXPECT_EQ(seen, c.dialogs);
        std::vector<std::string> expected = {"Evening"};
        if(c.saved != nullptr && std::string(c.saved) != "Evening")
        {
            expected.push_back(c.saved);
        }
        std::vector<std::string> listed = profiles->GetProfileList();
        std::sort(listed.begin(), listed.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(listed, expected);
        EXPECT_EQ(box->count(), int(expected.size()) + 1);
        for(const std::string& name : listed)
        {
            const json profile = profiles->ReadProfileJson(name);
            const bool full    = c.saved != nullptr && name == c.saved;
            EXPECT_EQ(profile.contains("controllers") ? profile["controllers"].size() : 0u, full ? 2u : 0u) << name;
        }
    }
}

/*---------------------------------------------------------*\
| Legacy settings and applied settings                      |
\*---------------------------------------------------------*/
using LumivexDialogSettings = LumivexDialogFixture;

TEST_F(LumivexDialogSettings, MigratesLegacySections)
{
    struct Case
    {
        const char* what;
        json        before;
        json        after;  // the three sections, null when absent
    };
    const json kept_startup = {{"enabled", false}, {"name", "Kept"}};
    const Case cases[] = {
        {"old start at login",
         {{"AutoStart", {{"enabled", false}, {"setminimized", true}, {"setserver", true}, {"setserverport", true},
                         {"port", 6742}, {"setclient", false}, {"client", "127.0.0.1:6743"}, {"setcustom", true},
                         {"custom", "--noautoconnect"}, {"setprofile", true}, {"profile", "Evening"}}},
          {"ProfileManager", {{"service_startup_profile", kept_startup}}}},
         {{"AutoStart", {{"enabled", false}, {"start_minimized", true},
                         {"custom_arguments", "--server --server-port 6742 --noautoconnect"}}},
          {"UserInterface", nullptr},
          {"ProfileManager", {{"open_profile", {{"enabled", true}, {"name", "Evening"}}},
                              {"service_startup_profile", kept_startup}}}}},
        {"start minimised kept",
         {{"AutoStart", {{"setminimized", false}, {"start_minimized", true}, {"setclient", true}, {"client", "127.0.0.1:6742"}}}},
         {{"AutoStart", {{"start_minimized", true}, {"custom_arguments", "--client 127.0.0.1:6742"}}},
          {"UserInterface", nullptr},
          {"ProfileManager", {{"open_profile", {{"enabled", false}, {"name", ""}}}}}}},
        {"greyscale icon",
         {{"UserInterface", {{"greyscale_tray_icon", true}}}},
         {{"AutoStart", nullptr}, {"UserInterface", {{"monochrome_tray_icon", true}}}}},
        {"greyscale icon with the new key",
         {{"UserInterface", {{"greyscale_tray_icon", true}, {"monochrome_tray_icon", false}}}},
         {{"AutoStart", nullptr}, {"UserInterface", {{"monochrome_tray_icon", false}}}}},
        {"automatic profiles",
         {{"UserInterface", {{"compact_tabs", true},
                             {"autoload_profiles", {{"exit_profile", {{"enabled", true}, {"name", "Off"}}},
                                                    {"resume_profile", {{"enabled", true}, {"name", "On"}}}}}}},
          {"ProfileManager", {{"resume_profile", {{"enabled", false}, {"name", "Mine"}}}}}},
         {{"AutoStart", nullptr},
          {"UserInterface", {{"compact_tabs", true}}},
          {"ProfileManager", {{"exit_profile", {{"enabled", true}, {"name", "Off"}}},
                              {"resume_profile", {{"enabled", false}, {"name", "Mine"}}}}}}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Rebuild(c.before);
        const json saved = json::parse(*dir.ReadFile(SETTINGS_FILE_NAME));
        for(const auto& [section, expected] : c.after.items())
        {
            if(section == "ProfileManager")
            {
                // The store fills in every automatic profile; only the named ones matter here.
                for(const auto& [key, value] : expected.items())
                {
                    EXPECT_EQ(Section("ProfileManager")[key], value) << key;
                    EXPECT_EQ(saved["ProfileManager"][key], value) << key << " on disk";
                }
                continue;
            }
            EXPECT_EQ(Section(section.c_str()), expected) << section;
            EXPECT_EQ(saved.value(section, json()), expected) << section << " on disk";
        }
    }
}

TEST_F(LumivexDialogSettings, ACurrentFileIsLeftUntouched)
{
    const std::string text =
        R"({"AutoStart": {"enabled": false, "start_minimized": false, "custom_arguments": ""}, "UserInterface": {"compact_tabs": true}})";
    dir.WriteFile(SETTINGS_FILE_NAME, text);
    Services(json::parse(text));
    dir.WriteFile(SETTINGS_FILE_NAME, text);
    Window();
    EXPECT_EQ(*dir.ReadFile(SETTINGS_FILE_NAME), text);
}

TEST_F(LumivexDialogSettings, AddsTheLogConsoleOnceAndRemovesItWhenLast)
{
    Build({{"LogManager", {{"log_console", true}}}});
    SettingsManager* settings = resources->GetSettingsManager();
    auto consoles = [&]() {
        const std::vector<std::string> names = TabNames("InformationTabBar");
        return std::count(names.begin(), names.end(), "Log Console");
    };
    auto log_console = [&](bool on) {
        settings->SetSettings("LogManager", {{"log_console", on}});
        ProcessPendingEvents();
    };
    EXPECT_EQ(TabNames("InformationTabBar").back(), "Log Console");

    TabPlugin   plugin;
    PluginEntry entry = plugin.Entry(2);
    window->AddPluginTab(&entry);
    log_console(true);
    settings->SetSettings("UserInterface", {{"compact_tabs", false}});
    ProcessPendingEvents();
    EXPECT_EQ(consoles(), 1);

    // With the plug-in's tab after it, "off" leaves the page in place.
    log_console(false);
    EXPECT_EQ(consoles(), 1);

    window->RemovePluginTab(&entry);
    delete plugin.widget->parentWidget();
    log_console(false);
    EXPECT_EQ(consoles(), 0);
    log_console(true);
    EXPECT_EQ(consoles(), 1);
    EXPECT_EQ(TabNames("InformationTabBar").back(), "Log Console");
}

TEST_F(LumivexDialogSettings, WritesAndRemovesTheStartAtLoginFile)
{
    Build({{"AutoStart", {{"enabled", true}, {"start_minimized", true}, {"custom_arguments", "--noautoconnect"}}}});
    const fs::path file = dir.Path() / "xdg" / "autostart" / "Lumivex.desktop";
    ASSERT_TRUE(fs::exists(file));
    std::ifstream     in(file);
    std::stringstream content;
    content << in.rdbuf();
    EXPECT_NE(content.str().find("--startminimized --noautoconnect"), std::string::npos) << content.str();
    EXPECT_NE(content.str().find("Lumivex 3.0.3"), std::string::npos) << content.str();

    resources->GetSettingsManager()->SetSettings("AutoStart", {{"enabled", false}});
    ProcessPendingEvents();
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(LumivexDialogSettings, AMissingTranslationFallsBackToNone)
{
    env.Set("LC_ALL", "C");
    Build();
    TabPlugin   plugin;
    PluginEntry entry = plugin.Entry(0);
    entry.info.Label  = "SDK Server";  // a main-bar plug-in keeps its own text
    window->AddPluginTab(&entry);
    auto language = [&](const char* code) {
        resources->GetSettingsManager()->SetSettings("UserInterface", {{"language", code}});
        ProcessPendingEvents();
        return TabNames("MainTabBar");
    };
    EXPECT_EQ(language("zh_CN"), (std::vector<std::string>{"设备", "信息", "SDK 服务器", "SDK 客户端", "设置", "SDK Server"}));
    EXPECT_EQ(language("xx"), (std::vector<std::string>{"Devices", "Information", "SDK Server", "SDK Client", "Settings", "SDK Server"}));
}
