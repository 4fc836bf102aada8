/*
 * Checks that the Kervani window reads, merges and writes its settings, reports a save that fails,
 * keeps start at login in step with the system, and shows the right dialogs. Most tests write a
 * settings file into a temporary folder, open a window over it through the fixture's Open or
 * Reopen, call the window's handlers directly, then compare the file, the status label and the
 * recorded prompts. The derived fixtures add rail devices with saved groups, or a fake systemctl
 * and a private autostart folder. The window uses objects the fixtures own, so it has to be closed
 * before they go. The tests at the end build the about dialog alone and check its closing, links,
 * colours and wrapping.
 */
#include <gtest/gtest.h>

#include <memory>

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QTranslator>
#include <nlohmann/json.hpp>

#include "AutoStart.h"
#include "FakeCommandRunner.h"
#include "FakeRGBController.h"
#include "ImmutableDir.h"
#include "KervaniAutoStart.h"
#include "KervaniBuildConfig.h"
#include "KervaniDashboard.h"
#include "KervaniSettingsDialog.h"
#include "KervaniWindow.h"
#include "LightingService.h"
#include "WindowFixture.h"
#include "QtTestApp.h"
#include "RailFixture.h"
#include "ScopedEnv.h"
#include "SettingsManager.h"
#include "TempConfigDir.h"
#include "Utf8Lines.h"
#include "WidgetLightness.h"

namespace
{

using nlohmann::json;

// The real store, whose writes are counted and can be made to fail, or to
// report success without touching the file.
class ScriptedStore : public SettingsManager
{
public:
    // Real passes the call to the base class, Refused writes nothing and returns false, Skipped
    // writes nothing and returns true.
    enum class Save
    {
        Real,
        Refused,
        Skipped,
    };

    bool SaveSettings() override
    {
        // Counted before the mode is looked at, so a refused or skipped save counts as well: the
        // number tells how often the window asked, not how often the file was written.
        saves++;
        return save == Save::Real ? SettingsManager::SaveSettings() : save == Save::Skipped;
    }

    Save save  = Save::Real;
    int  saves = 0;
};

// Members are destroyed in reverse order of declaration, so the window goes first and the store,
// prompts and folder it works with go after it. Keep `window` last. Members of a derived fixture
// are gone even earlier, so such a fixture has to reset the window in its own TearDown if the
// window uses them.
class KervaniWindowSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QtTestApp();
        services             = TestWindowServices(nullptr, dir, prompts);
        // The lambda reads `scanned` when it is called, so a test may fill or clear the list after
        // SetUp and still have the window see it.
        services.controllers = [this]() { return scanned; };
    }

    // A window over a settings file whose "Kervani" section is `section`.
    KervaniWindow* Open(const json& section, const json& others = json::object())
    {
        json file = others;
        // Set after `others` is copied, so a "Kervani" key in `others` would be replaced by
        // `section`.
        file["Kervani"] = section;
        dir.WriteFile("Lumivex.json", file.dump());
        return Reopen();
    }

    // A new window over the file as it is now, read by a new store; the
    // window before it is closed first (it holds the instance lock).
    KervaniWindow* Reopen()
    {
        // The old window goes before `store` is replaced because it still holds a raw pointer to
        // the old store, and it may save through it while closing.
        window.reset();
        store = std::make_unique<ScriptedStore>();
        store->LoadSettings(dir.File("Lumivex.json"));
        services.settings = store.get();
        window            = std::make_unique<KervaniWindow>(nullptr, services);
        return window.get();
    }

    // A file that cannot be read gives null, and text that is not JSON gives a discarded value
    // instead of an exception, as the third argument turns exceptions off.
    json File() const { return json::parse(dir.ReadFile("Lumivex.json").value_or("null"), nullptr, false); }

    // Detection done and its device list on the pages.
    static void FinishScan(KervaniWindow& w)
    {
        // Called by hand in this order, so a test decides when the start-up scan ends. Before it a
        // save keeps the saved zone sizes, after it a save merges in those of the listed devices.
        w.OnResourceUpdated(2);
        w.OnMcuSettleFinished();
    }

    static QString Status(KervaniWindow& w) { return w.findChild<QLabel*>("statusLabel")->text(); }

    TempConfigDir                  dir;
    std::unique_ptr<ScriptedStore> store;
    WindowPrompts                  prompts;
    KervaniWindowServices          services;
    // Not owned: a test puts pointers to its own controllers here and must clear them before
    // another window is opened without those devices.
    std::vector<RGBController*>    scanned;
    std::unique_ptr<KervaniWindow> window;
};

TEST_F(KervaniWindowSettingsTest, WritesOnlyWhatChangedAndReadsItBack)
{
    auto w = Open({ { "layout", "kervani" }, { "last_effect", "Music" } });
    EXPECT_EQ(store->saves, 0) << "loading writes nothing";
    w->SaveSettings();
    EXPECT_EQ(store->saves, 1) << "the first save of a run always writes";
    w->SaveSettings();
    EXPECT_EQ(store->saves, 1) << "nothing changed";
    w->OnAutoStartChanged(true);
    EXPECT_EQ(store->saves, 2);
    // Read from the file rather than the window, so the counted save is known to have reached the
    // disk.
    EXPECT_EQ(File()["Kervani"]["auto_start"], true);

    w = Reopen();
    EXPECT_TRUE(w->CurrentSettings().auto_start);
    EXPECT_TRUE(w->CurrentSettings().start_minimized);
    EXPECT_EQ(w->CurrentSettings().last_effect, "Music");
}

TEST_F(KervaniWindowSettingsTest, ZoneSizesMergeOverTheSavedOnes)
{
    using Sizes = std::map<std::string, std::vector<int>>;
    FakeRGBController header;
    header.location = "HID: header";
    header.AddZone("ARGB 1", 0);
    header.AddZone("ARGB 2", 12);
    scanned = { &header };

    // The section knows one location that is in the scan and one that is not, so the same file
    // shows both the merge by position and the dropping of a location.
    auto w = Open({ { "layout", "kervani" }, { "zone_sizes", { { "HID: header", { 30, 10 } }, { "HID: gone", { 20 } } } } });
    w->SaveSettings();
    EXPECT_EQ(w->CurrentSettings().zone_sizes, (Sizes{ { "HID: header", { 30, 10 } }, { "HID: gone", { 20 } } }))
        << "during the start-up scan the saved sizes stand";

    FinishScan(*w);
    w->SaveSettings();
    // Zone by zone, the live sizes {0, 12} go over the saved {30, 10}: the first is 0, so 30
    // stays, and the second gives 12 in place of 10.
    const Sizes merged = { { "HID: header", { 30, 12 } } };
    EXPECT_EQ(w->CurrentSettings().zone_sizes, merged) << "0 keeps 30; a location no longer listed drops";

    // The second window gets no device and no finished scan, so the sizes it holds can only come
    // from the file.
    scanned.clear();
    w = Reopen();
    EXPECT_EQ(w->CurrentSettings().zone_sizes, merged);
}

TEST_F(KervaniWindowSettingsTest, NotWritableWarningShowsOnce)
{
    // Only the folder given to the window is missing. The store still has its file in `dir`, so
    // the warning comes from the folder check and not from a failed load.
    services.config_dir = dir.Path() / "missing";
    auto w = Open({ { "layout", "kervani" } });
    ASSERT_TRUE(SpinUntil([&]() { return !prompts.titles.empty(); })) << "shown after start";
    EXPECT_EQ(prompts.titles, QStringList{ QStringLiteral("配置无法保存") });
    EXPECT_TRUE(prompts.texts.value(0).contains("--config")) << prompts.texts.value(0).toStdString();
    EXPECT_EQ(Status(*w), QStringLiteral("配置目录不可写，设置将无法保存"));

    w->ShowConfigNotWritableWarning();
    // The condition is never true, so this runs for the whole wait and gives a second prompt, if
    // one were queued, the time to appear.
    SpinUntil([]() { return false; }, 200);
    EXPECT_EQ(prompts.titles.size(), 1);
    w->SaveSettings();
    EXPECT_EQ(Status(*w), QStringLiteral("配置目录不可写，设置未保存"));
    // The window gives up before it asks the store, and the next line checks that it does not
    // create the missing folder either.
    EXPECT_EQ(store->saves, 0);
    EXPECT_FALSE(std::filesystem::exists(services.config_dir));
}

// A folder that takes no new file while the settings file in it stays
// writable: the start sees it, as a missing folder.
TEST_F(KervaniWindowSettingsTest, FolderThatTakesNoNewFileIsSeenAtTheStart)
{
    // The file has to exist before the folder is made immutable, as it could not be created
    // afterwards.
    dir.WriteFile("Lumivex.json", R"({"Kervani": {"layout": "kervani"}})");
    // The instance lock's folder, made before the folder above it takes no new one.
    std::filesystem::create_directories(dir.File("run"));
    std::filesystem::permissions(dir.File("run"), std::filesystem::perms::owner_all);
    ImmutableDir read_only(dir.Path());
    if(!read_only.Set())
    {
        GTEST_SKIP() << "this file system or process cannot make a directory immutable";
    }
    // Reopen and not Open: the file written above is used as it is.
    auto w = Reopen();
    ASSERT_TRUE(SpinUntil([&]() { return !prompts.titles.empty(); })) << "shown after start";
    EXPECT_EQ(prompts.titles, QStringList{ QStringLiteral("配置无法保存") });
    w->OnAutoStartChanged(true);
    // The status joins the result of the action and the failed save with a dot, so neither message
    // hides the other.
    EXPECT_EQ(Status(*w), QStringLiteral("开机自启已开启 · 配置目录不可写，设置未保存"));
}

// Each save that fails says so, also after the first, in the status of the
// action that saved; the change stays owed and the save timer writes it once
// the file can be written; the next start has it.
TEST_F(KervaniWindowSettingsTest, FailedSaveIsSaidEveryTimeAndStaysOwed)
{
    const struct
    {
        // `what` names the case in a failure, `first` is the text expected after the first failed
        // save and `later` the one after each further failure. They differ only for the folder,
        // where the later text names the folder alone.
        const char* what;
        bool        folder; // the folder takes no new file; else the store refuses the write
        const char* first;
        const char* later;
    } cases[] = {
        { "the store refuses the write", false, "配置保存失败", "配置保存失败" },
        { "the folder was made read-only", true, "配置保存失败：配置目录不可写", "配置目录不可写，设置未保存" },
    };
    for(const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The window before saves as it closes: closed before the file is written.
        window.reset();
        auto w = Open({ { "layout", "kervani" } });
        // The first save of a run always writes. Done here while the file can still be written, it
        // leaves auto_start as the only change owed later and puts that key into the file as
        // false.
        w->SaveSettings();
        ImmutableDir read_only(dir.Path());
        if(c.folder && !read_only.Set())
        {
            GTEST_SKIP() << "this file system or process cannot make a directory immutable";
        }
        // In the folder case the store stays real, so the failure comes from the folder itself and
        // not from the script.
        store->save = c.folder ? ScriptedStore::Save::Real : ScriptedStore::Save::Refused;
        // The second and third calls set the value the window already has. They still have to
        // report a failure, because the change has not reached the file.
        for(const char* said : { c.first, c.later, c.later })
        {
            w->OnAutoStartChanged(true);
            EXPECT_EQ(Status(*w), QStringLiteral("开机自启已开启 · ") + QString::fromUtf8(said));
        }
        // The default is the opposite of what is expected, so a missing key fails the check
        // instead of passing as false.
        EXPECT_EQ(File()["Kervani"].value("auto_start", true), false);

        store->save = ScriptedStore::Save::Real;
        ASSERT_TRUE(read_only.Clear());
        // Nothing calls the window here; the wait only turns the event loop until its own timer
        // has written. The default is false, so a missing key keeps it waiting.
        ASSERT_TRUE(SpinUntil([&]() { return File()["Kervani"].value("auto_start", false); })) << "the timer saves what is owed";
        // The same call as before now ends without the failure text, since nothing is owed any
        // more.
        w->OnAutoStartChanged(true);
        EXPECT_EQ(Status(*w), QStringLiteral("开机自启已开启"));
        w = Reopen();
        EXPECT_TRUE(w->CurrentSettings().auto_start);
    }
}

// A dashboard with the rail's saved groups, group "Memory" (id 4) selected.
class GroupPersistTest : public KervaniWindowSettingsTest
{
protected:
    KervaniWindow* OpenWithGroups()
    {
        // The extra "Other" section stands for data the window does not own, so a test can see
        // that a group save leaves it alone.
        auto w = Open({ { "layout", "kervani" }, { "device_groups", RailFixture::SAVED } }, { { "Other", { { "keep", 1 } } } });
        // The devices are shown with the same saved groups that are in the file, so the dashboard
        // and the file start out equal and group 4 exists to be selected.
        ShowRailDevices(w->Dashboard(), AddRailDevices(devices), RailFixture::SAVED);
        EXPECT_TRUE(w->Dashboard()->SelectGroupById(4));
        return w;
    }

    // Group `id` of the device-groups text in a section.
    static json Group(const json& kervani, int id)
    {
        // The groups are JSON text held in a string, so they are parsed a second time. Text that
        // does not parse to an object counts as having no groups, and the result is then null.
        json groups = json::parse(kervani.value("device_groups", std::string()), nullptr, false);
        // Both branches give a json by value, and the loop keeps that temporary alive until it
        // ends.
        for(const json& group : groups.is_object() ? groups.value("groups", json::array()) : json::array())
        {
            if(group.value("id", 0) == id)
            {
                return group;
            }
        }
        return json();
    }

    // The window goes before the devices it shows.
    void TearDown() override { window.reset(); }

    // Declared in the derived class and so destroyed before the base's window, which is why
    // TearDown closes the window by hand.
    DashboardDevices devices;
};

TEST_F(GroupPersistTest, AppliedEffectGoesIntoTheGroupAndTheFile)
{
    const struct
    {
        const char*         name;
        // The colours handed in, and in `group_colors` the text expected for them, alpha first:
        // QColor(0, 0, 255, 128) gives "#800000ff", as 128 is 80 in hex. A null `group_colors`
        // means that the colours already stored must stay.
        std::vector<QColor> colors;
        json                group_colors;
        const char*         last_color;
    } cases[] = {
        { "two colours", { QColor(255, 0, 0), QColor(0, 0, 255, 128) }, { "#ffff0000", "#800000ff" }, "#ffff0000" },
        { "no colour", {}, nullptr, "#FFFFFFFF" },
    };
    for(const auto& c : cases)
    {
        auto w             = OpenWithGroups();
        json before        = File()["Kervani"];
        json group_before  = Group(before, 4);
        // Taken after the groups are set up, so a save made while opening is not counted. Applying
        // an effect must then cost exactly one write.
        const int saves_at = store->saves;
        w->PersistGroupApplied(4, "Breathing", c.colors, 80, 40, 0);
        EXPECT_EQ(store->saves, saves_at + 1) << c.name;

        json file    = File();
        json kervani = file["Kervani"];
        json group   = Group(kervani, 4);
        EXPECT_EQ(group["effect"], "Breathing") << c.name;
        EXPECT_EQ(group["brightness"], 80) << c.name;
        EXPECT_EQ(group["speed"], 40) << c.name;
        EXPECT_EQ(group["direction"], 0) << c.name;
        const bool untouched = c.group_colors.is_null();
        // With no colours given, the group must keep what it had before the call, including the
        // absence of the key; with colours, "colors" takes the whole list and "color" its first
        // entry.
        EXPECT_EQ(group.value("colors", json()), untouched ? group_before.value("colors", json()) : c.group_colors) << c.name;
        EXPECT_EQ(group.value("color", json()), untouched ? group_before.value("color", json()) : c.group_colors[0]) << c.name;
        EXPECT_EQ(Group(kervani, 2)["effect"], "Music") << c.name << ": other groups untouched";
        EXPECT_EQ(kervani["last_effect"], "Breathing") << c.name;
        EXPECT_EQ(kervani["last_color"], c.last_color) << c.name;
        // The section's own colour list follows the same rule, while last_color just above falls
        // back to opaque white when no colour is given.
        EXPECT_EQ(kervani.value("last_colors", json()), untouched ? before.value("last_colors", json()) : c.group_colors)
            << c.name;
        EXPECT_EQ(file["Other"]["keep"], 1) << c.name;
        // The dashboard's text must equal the saved one exactly, or a later save from the
        // dashboard would bring old groups back.
        EXPECT_EQ(w->Dashboard()->DeviceGroupsJson().toStdString(), kervani["device_groups"]) << c.name;
    }
}

TEST_F(GroupPersistTest, UnwrittenOrGarbledFileIsLeftAsItIs)
{
    const struct
    {
        const char*         name;
        // Refused lets the window know that nothing was written. Skipped reports success while the
        // garbled text stays on disk, as if the file had been spoiled right after the store's
        // write.
        ScriptedStore::Save save;
        const char*         file;
    } cases[] = {
        { "the store refused to replace the file", ScriptedStore::Save::Refused, R"({"Other": {"keep": 2}})" },
        { "garbled after the store's write", ScriptedStore::Save::Skipped, R"({"Kervani": {"layout": "kerv)" },
    };
    for(const auto& c : cases)
    {
        auto w      = OpenWithGroups();
        store->save = c.save;
        // Written after the window has loaded, so the file on disk differs from what the window
        // holds and an attempt to patch it would show in the comparison below.
        dir.WriteFile("Lumivex.json", c.file);
        w->PersistGroupApplied(4, "Breathing", { QColor(255, 0, 0) }, 80, 40, 0);
        EXPECT_EQ(dir.ReadFile("Lumivex.json"), c.file) << c.name;
        // The dashboard's text is wrapped in an object with the same key as the section, so that
        // Group can read it like a saved one.
        EXPECT_EQ(Group({ { "device_groups", w->Dashboard()->DeviceGroupsJson().toStdString() } }, 4)["effect"], "Breathing")
            << c.name << ": the dashboard holds the applied effect";
        if(c.save != ScriptedStore::Save::Refused)
        {
            // Only a refused write is owed. In the skipped case the store said it had saved, so
            // there is no failure text to look for.
            continue;
        }
        // Owed with the settings, and said so, until the save timer has written them.
        w->ShowStatus("probe");
        EXPECT_EQ(Status(*w).toStdString(), "probe · 配置保存失败");
        store->save = ScriptedStore::Save::Real;
        // Emits the timer's signal at once instead of waiting for it. With a direct call the
        // connected slot has run before the next line reads the file.
        QMetaObject::invokeMethod(w->findChild<QTimer*>("saveTimer"), "timeout", Qt::DirectConnection);
        EXPECT_EQ(Group(File()["Kervani"], 4)["effect"], "Breathing");
        w->ShowStatus("probe");
        EXPECT_EQ(Status(*w).toStdString(), "probe");
    }
}

// Start at login in a private XDG_CONFIG_HOME, the lighting service answered
// by a fake systemctl. The service does not start the window, so the entry
// stays beside it.
class AutoStartTest : public KervaniWindowSettingsTest
{
protected:
    // Runs the base SetUp first, as that fills `services`, which is then given the module. The
    // environment points into a temporary folder, so the entry is written there and not into the
    // user's own autostart folder.
    void SetUp() override
    {
        KervaniWindowSettingsTest::SetUp();
        env.Set("XDG_CONFIG_HOME", (xdg.Path() / "config").string());
        env.Set("HOME", (xdg.Path() / "home").string());
        runner.SetReply([this](const std::vector<std::string>& argv) { return Systemctl(argv); });
        SetLightingServiceRunner(&runner);
        module                 = std::make_unique<KervaniAutoStart>();
        services.auto_start    = module.get();
        entry_file             = xdg.Path() / "config" / "autostart" / "KervaniRGB.desktop";
    }

    // The window goes before the module and the runner it uses.
    void TearDown() override
    {
        window.reset();
        // The runner is a member of the fixture, so the pointer set in SetUp is taken back before
        // it dies. The window goes first because it may still ask the service while closing.
        SetLightingServiceRunner(nullptr);
    }

    // Plays a small service with two states, installed and automatic. Enable and disable change
    // the second, so a later is-enabled gives the new answer, as the real service manager would.
    FakeCommandRunner::Result Systemctl(const std::vector<std::string>& argv)
    {
        // The verb is the fifth word of the command; a shorter command has none and falls through
        // to the plain success at the end.
        const std::string verb = argv.size() > 4 ? argv[4] : std::string();
        if(!service_installed)
        {
            return FakeCommandRunner::Exited(0, "LoadState=not-found\nActiveState=inactive\n");
        }
        if(verb == "show")
        {
            return FakeCommandRunner::Exited(0, "LoadState=loaded\nActiveState=active\n");
        }
        if(verb == "is-enabled")
        {
            // As with the real systemctl, the exit code and the printed word agree: 0 with
            // "enabled", 1 with "disabled".
            return FakeCommandRunner::Exited(service_automatic ? 0 : 1, service_automatic ? "enabled\n" : "disabled\n");
        }
        if(verb == "enable" || verb == "disable")
        {
            service_automatic = verb == "enable";
            verbs.push_back(verb);
        }
        return FakeCommandRunner::Exited(0);
    }

    std::string Entry() const
    {
        std::string text = xdg.ReadFile("config/autostart/KervaniRGB.desktop").value_or("");
        // The newline in front ties the match to the start of a line, so a key such as TryExec
        // does not match.
        std::size_t at   = text.find("\nExec=");
        // The searched text is 6 characters long, so the value starts at `at` + 6. In "[Desktop
        // Entry]\nExec=/a\n" `at` is 15, the value starts at 21 and the next newline is at 23,
        // which leaves 23 - 15 - 6 = 2 characters. Without a closing newline the length becomes
        // huge and substr stops at the end of the text.
        return at == std::string::npos ? std::string() : text.substr(at + 6, text.find('\n', at + 6) - at - 6);
    }

    // The program's path in double quotes, as the entry writes it.
    static std::string Command() { return "\"" + AutoStart("probe").GetExePath() + "\" --startminimized"; }

    ScopedEnv                         env;
    TempConfigDir                     xdg;
    FakeCommandRunner                 runner;
    std::unique_ptr<KervaniAutoStart> module;
    std::filesystem::path             entry_file;
    bool                              service_installed = false;
    bool                              service_automatic = false;
    // Only enable and disable, in the order they were called; queries are left out.
    std::vector<std::string>          verbs;
};

// What the system has set up decides auto_start, not the saved value. With "service on demand" the
// file says true, but there is no entry and the service is not automatic, so the window shows
// false and writes no entry. The saved start_minimized is kept, and turned on where start at login
// is found on.
TEST_F(AutoStartTest, StateAtStart)
{
    const struct
    {
        const char* name;
        bool        entry;
        bool        installed;
        bool        automatic;
        bool        saved_on;
        bool        auto_start;
        bool        start_minimized;
        bool        entry_after;
        std::vector<std::string> verbs;
    } cases[] = {
        { "entry present", true, false, false, false, true, true, true, {} },
        { "service automatic", false, true, true, false, true, true, true, { "enable" } },
        { "entry and service", true, true, true, false, true, true, true, { "enable" } },
        { "service on demand", false, true, false, true, false, true, false, {} },
        { "none", false, false, false, true, false, true, false, {} },
    };
    for(const auto& c : cases)
    {
        // Removes what the case before left behind; a file that is not there is no error.
        std::filesystem::remove(entry_file);
        if(c.entry)
        {
            // The entry names an old program path, so the check below can tell a rewritten entry
            // from one that was merely kept.
            xdg.WriteFile("config/autostart/KervaniRGB.desktop", "[Desktop Entry]\nType=Application\nExec=/old/KervaniRGB\n");
        }
        service_installed = c.installed;
        service_automatic = c.automatic;
        // Cleared before the window opens, since the calls made during the start are what is
        // checked here.
        verbs.clear();
        auto w = Open({ { "layout", "kervani" }, { "auto_start", c.saved_on }, { "start_minimized", c.saved_on } });
        EXPECT_EQ(w->CurrentSettings().auto_start, c.auto_start) << c.name;
        EXPECT_EQ(w->CurrentSettings().start_minimized, c.start_minimized) << c.name;
        EXPECT_EQ(std::filesystem::exists(entry_file), c.entry_after) << c.name;
        if(c.entry_after)
        {
            EXPECT_EQ(Entry(), Command()) << c.name << ": rewritten for this program";
        }
        EXPECT_EQ(verbs, c.verbs) << c.name;
    }
}

TEST_F(AutoStartTest, SwitchedInTheWindow)
{
    const struct
    {
        const char*              name;
        bool                     installed;
        bool                     enabled;
        bool                     entry_after;
        std::vector<std::string> verbs;
    } cases[] = {
        { "on", false, true, true, {} },
        { "off", false, false, false, {} },
        { "on with the service", true, true, true, { "enable" } },
        { "off with the service", true, false, false, { "disable" } },
    };
    for(const auto& c : cases)
    {
        // Each case starts with an entry for an old path: switching on has to rewrite it and
        // switching off has to delete it.
        xdg.WriteFile("config/autostart/KervaniRGB.desktop", "[Desktop Entry]\nExec=/old/KervaniRGB\n");
        service_installed = c.installed;
        service_automatic = false;
        auto w            = Open({ { "layout", "kervani" } });
        // Cleared after the window is open, unlike in StateAtStart, so that only the calls made by
        // the switch are compared.
        verbs.clear();
        w->OnAutoStartChanged(c.enabled);
        EXPECT_EQ(std::filesystem::exists(entry_file), c.entry_after) << c.name;
        if(c.entry_after)
        {
            EXPECT_EQ(Entry(), Command()) << c.name;
            EXPECT_NE(Entry().find("--startminimized"), std::string::npos) << c.name;
        }
        EXPECT_EQ(verbs, c.verbs) << c.name;
        EXPECT_EQ(File()["Kervani"]["auto_start"], c.enabled) << c.name;
    }
}

// The entry's Exec line holds the program's path in double quotes, with the
// characters the quotes leave special escaped (a backslash twice, once more
// for the string value): a path with a space starts the program.
TEST_F(AutoStartTest, EntryQuotesTheProgramPath)
{
    const struct
    {
        const char* program;
        // In the last case the path is /opt/a"b$c`d\e. Quoting puts one backslash before each of
        // the four special characters, and the string value doubles every backslash: the quote,
        // dollar and backtick end up with two in front, and the path's own backslash becomes four.
        const char* exec;
    } cases[] = {
        { "/opt/Kervani RGB/KervaniRGB", R"("/opt/Kervani RGB/KervaniRGB" --startminimized)" },
        { "/usr/bin/KervaniRGB", R"("/usr/bin/KervaniRGB" --startminimized)" },
        { "/opt/a\"b$c`d\\e/KervaniRGB", R"("/opt/a\\"b\\$c\\`d\\\\e/KervaniRGB" --startminimized)" },
    };
    for(const auto& c : cases)
    {
        // A separate object with its own program path; it writes to the same entry file, which
        // Entry then reads. The file, the text read back and the command must agree in their
        // escaped form.
        KervaniAutoStart entry("KervaniRGB", c.program);
        ASSERT_TRUE(entry.SetEnabled(true)) << c.program;
        EXPECT_EQ(Entry(), c.exec) << c.program;
        EXPECT_EQ(entry.EntryText(), c.exec) << c.program;
        EXPECT_EQ(entry.Command(), c.exec) << c.program;
    }
}

TEST_F(KervaniWindowSettingsTest, SettingsDialogLanguageMessage)
{
    const struct
    {
        const char* name;
        const char* combo;
        int         messages;
    } cases[] = {
        { "language changed", "languageCombo", 1 },
        { "theme changed", "layoutCombo", 0 },
    };
    for(const auto& c : cases)
    {
        auto w        = Open({ { "layout", "kervani" }, { "language", "zh" } });
        // -1 means that no second box was painted. It would pass as dark, so the check below first
        // asks for a value of at least 0.
        int  backdrop = -1;
        // One action for each dialog in the order they open: the first changes the combo box in
        // the settings dialog, the second measures the notice close to its corner, away from the
        // text.
        prompts.Answer({ [&](QWidget* dialog) { dialog->findChild<QComboBox*>(c.combo)->setCurrentIndex(1); },
                         [&](QWidget* box) { backdrop = PaintedLightness(box, QPoint(3, 3)); } });
        w->OnSettingsClicked();
        EXPECT_EQ(prompts.titles.count(QStringLiteral("语言")), c.messages) << c.name;
        EXPECT_EQ(prompts.texts.count(QStringLiteral("语言设置将在重新启动程序后生效。")), c.messages) << c.name;
        EXPECT_TRUE(w->isVisible()) << c.name;
        if(c.messages > 0)
        {
            // The notice of the dark window is dark.
            EXPECT_GE(backdrop, 0) << c.name;
            EXPECT_LT(backdrop, DARK_LIGHTNESS) << c.name;
        }
    }
}

TEST_F(KervaniWindowSettingsTest, AutoStartOffHint)
{
    auto w = Open({ { "layout", "kervani" }, { "auto_start", true } });
    w->OnAutoStartChanged(false);
    EXPECT_EQ(Status(*w), QStringLiteral("开机自启已关闭"));
    // The long hint replaces the short status only later, so the short one has to be read before
    // the event loop turns.
    EXPECT_TRUE(SpinUntil(
        [&]() { return Status(*w) == QStringLiteral("已关闭开机自启；若灯效异常，请关机并拔掉电源，长按开机键 10 秒后再通电开机"); }));
}

TEST_F(KervaniWindowSettingsTest, UpdateVersionIsPromptedOnce)
{
    auto w = Open({ { "layout", "kervani" } });
    {
        prompts.Answer();
        w->OnUpdateAvailable("3.1.0");
        // The same version again adds no title, because the first call has already noted it as
        // prompted.
        w->OnUpdateAvailable("3.1.0");
        EXPECT_EQ(prompts.titles, QStringList{ QStringLiteral("发现新版本 3.1.0") });
        EXPECT_TRUE(prompts.texts.value(0).contains(QStringLiteral("当前版本 3.0.3，最新版本 3.1.0 已发布。\n\n点击「确认」")))
            << prompts.texts.value(0).toStdString();
        EXPECT_EQ(File()["Kervani"]["update_prompted_version"], "3.1.0") << "saved before the prompt";
    }
    w = Reopen();
    // Answer also starts a new record: the title from the first prompt is gone, so an empty list
    // here means that the reopened window asked nothing.
    prompts.Answer();
    w->OnUpdateAvailable("3.1.0");
    EXPECT_TRUE(prompts.titles.isEmpty()) << "not again after a restart";
    // Only the noted version is held back; another one prompts again.
    w->OnUpdateAvailable("3.2.0");
    EXPECT_EQ(prompts.titles, QStringList{ QStringLiteral("发现新版本 3.2.0") });
}

TEST_F(KervaniWindowSettingsTest, EffectErrorDialog)
{
    auto w = Open({ { "layout", "kervani" } });
    prompts.Answer();
    // The dialog has to carry the given text and also say that the selection will jump to the
    // hardware effect.
    w->ShowEffectError("灯效失败");
    EXPECT_EQ(prompts.titles, QStringList{ QStringLiteral("灯效应用异常") });
    EXPECT_TRUE(prompts.texts.value(0).contains(QStringLiteral("灯效失败")));
    EXPECT_TRUE(prompts.texts.value(0).contains(QStringLiteral("将跳转到当前硬件灯效的选中状态和设置区域。")));
    EXPECT_TRUE(w->isVisible());
}

// Makes every text of the dialogs' context that is longer than a word many times longer.
class LongTextTranslator : public QTranslator
{
public:
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        const QString text = QString::fromUtf8(source);
        // The length is counted after decoding, in characters and not in UTF-8 bytes. Short words
        // such as button texts stay as they are.
        if(QLatin1String(context) != QLatin1String("QDialog") || text.size() <= 6)
        {
            // A null string tells Qt that this translator has no entry, so the source text is
            // used.
            return QString();
        }
        QStringList copies;
        for(int i = 0; i < 12; i++)
        {
            copies << text;
        }
        // The copies are joined with spaces, which gives the label places to break the line.
        return copies.join(QLatin1Char(' '));
    }
    // A QTranslator with no file loaded counts as empty, and installTranslator returns false for
    // an empty one.
    bool isEmpty() const override { return false; }
};

// Finds the label by its content and returns the first one holding a link, or null when there is
// none.
QLabel* LinksLabel(QWidget& dialog)
{
    for(QLabel* label : dialog.findChildren<QLabel*>())
    {
        if(label->text().contains(QLatin1String("href=")))
        {
            return label;
        }
    }
    return nullptr;
}

// Returns the first group of each match in text order, so the pattern must contain a group.
QStringList Captures(const QString& text, const QString& pattern)
{
    QStringList found;
    for(const QRegularExpressionMatch& m : QRegularExpression(pattern).globalMatch(text))
    {
        found << m.captured(1);
    }
    return found;
}

TEST(KervaniAboutDialogTest, BothCloseControlsEndIt)
{
    QtTestApp();
    for(const char* control : { "settingsPrimary", "settingsClose" })
    {
        KervaniAboutDialog about(true, nullptr);
        auto*              button = about.findChild<QPushButton*>(control);
        ASSERT_NE(button, nullptr) << control;
        // Queued before exec blocks, so the click arrives once the dialog's own event loop runs.
        QTimer::singleShot(0, button, &QPushButton::click);
        // Backstop only: a dialog the click did not close ends here with 99.
        QTimer::singleShot(10000, &about, [&about]() { about.done(99); });
        EXPECT_NE(about.exec(), 99) << control;
        EXPECT_FALSE(about.isVisible()) << control;
    }
}

TEST(KervaniAboutDialogTest, LinksAndTheirColoursInBothThemes)
{
    QtTestApp();
    const QString repository = QStringLiteral(KERVANI_SOURCE_URL);
    const struct
    {
        bool        dark;
        const char* colour;
    } themes[] = { { true, "#D86BFF" }, { false, "#2F7BC4" } };
    for(const auto& theme : themes)
    {
        KervaniAboutDialog about(theme.dark, nullptr);
        QLabel*            links = LinksLabel(about);
        ASSERT_NE(links, nullptr);
        EXPECT_EQ(Utf8Lines(Captures(links->text(), QStringLiteral("href='([^']*)'"))),
                  Utf8Lines({ repository, repository + QStringLiteral("/-/blob/master/THIRD-PARTY.md") }));
        // The caption, both links and the dot between them.
        EXPECT_EQ(Utf8Lines(Captures(links->text(), QStringLiteral("color:(#[0-9A-Fa-f]{6})"))),
                  std::vector<std::string>(4, theme.colour));
        EXPECT_TRUE(links->openExternalLinks());
    }
}

TEST(KervaniAboutDialogTest, ColoursOfBothThemes)
{
    QtTestApp();
    const struct
    {
        bool                     dark;
        std::vector<std::string> expected;
    } themes[] = {
        { true, { "card #1B1129", "sectionTitle #F4EEFF", "hintLabel #8F7EA8", " #F4EEFF", "hintLabel #8F7EA8", "settingsPrimary #6A3CFF" } },
        { false, { "card #FFFFFF", "sectionTitle #243447", "hintLabel #6F8BA3", " #243447", "hintLabel #6F8BA3", "settingsPrimary #61A5E6" } },
    };
    for(const auto& theme : themes)
    {
        KervaniAboutDialog about(theme.dark, nullptr);
        // A widget gets its style at the latest when it is shown, so the colours are read only
        // after showing it and handling the events.
        about.show();
        QCoreApplication::processEvents();
        auto* card = about.findChild<QFrame*>(QStringLiteral("panelCard"));
        auto* close = about.findChild<QPushButton*>(QStringLiteral("settingsPrimary"));
        ASSERT_NE(card, nullptr);
        ASSERT_NE(close, nullptr);
        auto hex = [](const QWidget* w, QPalette::ColorRole role) { return w->palette().color(role).name().toUpper().toStdString(); };
        std::vector<std::string> seen = { "card " + hex(card, card->backgroundRole()) };
        for(QLabel* label : card->findChildren<QLabel*>())
        {
            // A label without an object name gives an entry that starts with a blank, like "
            // #F4EEFF". The order of the labels counts too, so adding or moving one changes the
            // expected list.
            seen.push_back(label->objectName().toStdString() + " " + hex(label, label->foregroundRole()));
        }
        seen.push_back("settingsPrimary " + hex(close, close->backgroundRole()));
        EXPECT_EQ(seen, theme.expected) << (theme.dark ? "dark" : "light");
    }
}

TEST(KervaniAboutDialogTest, LongTextsWrapAndKeepTheWidth)
{
    QtTestApp();
    LongTextTranslator long_texts;
    // Installed before the dialog is built, as its texts are looked up then. The inner block
    // destroys the dialog before the translator is removed.
    ASSERT_TRUE(QCoreApplication::installTranslator(&long_texts));
    {
        KervaniAboutDialog about(true, nullptr);
        about.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(about.width(), 520);
        EXPECT_GT(LinksLabel(about)->text().count(QStringLiteral("源码与第三方许可：")), 1) << "the long texts are in";
        // Each paragraph wraps onto several lines inside the dialog.
        for(QLabel* label : about.findChildren<QLabel*>())
        {
            // Picks the lengthened texts: a source of 16 characters becomes 12 * 16 + 11 spaces =
            // 203, one of 15 stays at 191 and is passed over.
            if(label->text().size() > 200)
            {
                // The label's right edge is converted to dialog coordinates, since a label may sit
                // inside nested widgets.
                EXPECT_LE(label->mapTo(&about, label->rect().topRight()).x(), about.width()) << label->text().left(20).toStdString();
                EXPECT_GE(label->height(), 2 * label->fontMetrics().height()) << label->text().left(20).toStdString();
            }
        }
    }
    // The translator applies to the whole application, so it is taken out before other tests build
    // their dialogs.
    QCoreApplication::removeTranslator(&long_texts);
}

} // namespace
