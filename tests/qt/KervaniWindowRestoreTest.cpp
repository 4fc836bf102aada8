#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <QApplication>
#include <QInputDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidgetItemIterator>

#include "DashboardFixture.h"
#include "FakeClock.h"
#include "GeneratedClip.h"
#include "ImmutableDir.h"
#include "KervaniBridge.h"
#include "KervaniCanvasWidget.h"
#include "KervaniDevicePage.h"
#include "KervaniDeviceRail.h"
#include "KervaniEffectRouter.h"
#include "KervaniEffectsPage.h"
#include "KervaniWindow.h"
#include "LogRecorder.h"
#include "WindowFixture.h"
#include "ProfileManager.h"
#include "SettingsManager.h"
#include "StepQueue.h"
#include "SyntheticAudioSource.h"
#include "TempConfigDir.h"
#include "tests/qt/KervaniRGB/dashboard/canvas/CanvasProbe.h"

namespace
{

using Controllers = std::vector<RGBController*>;

const QColor RED(255, 0, 0);
const QColor GREEN(0, 255, 0);
const QColor BLUE(0, 0, 255);
const QColor WHITE(255, 255, 255);

// Groups: 2 "Pair" [A, B]; 3 "Solo" [C]; 4 "Spare" [N]. The default group is empty.
const char* GROUPS = R"({"next_id":5,"groups":[
    {"id":1,"name":"Default","default":true,"devices":[]},
    {"id":2,"name":"Pair","devices":[{"name":"A","vendor":"Test","location":"A","type":4},{"name":"B","vendor":"Test","location":"B","type":4}]},
    {"id":3,"name":"Solo","devices":[{"name":"C","vendor":"Test","location":"C","type":4}]},
    {"id":4,"name":"Spare","devices":[{"name":"N","vendor":"Test","location":"N","type":4}]}]})";

// Pair [A, B, D] on the first start's white, as that start leaves it.
const char* PAIR_OF_THREE_ON_WHITE = R"({"next_id":5,"groups":[
    {"id":1,"name":"Default","default":true,"devices":[]},
    {"id":2,"name":"Pair","effect":"Static","colors":["#ffffffff"],"devices":[{"name":"A","vendor":"Test","location":"A","type":4},{"name":"B","vendor":"Test","location":"B","type":4},{"name":"D","vendor":"Test","location":"D","type":4}]},
    {"id":3,"name":"Solo","devices":[{"name":"C","vendor":"Test","location":"C","type":4}]},
    {"id":4,"name":"Spare","devices":[{"name":"N","vendor":"Test","location":"N","type":4}]}]})";

// Pair [A, B] and Solo [C, D].
const char* PAIR_AND_SOLO_WITH_D = R"({"next_id":5,"groups":[
    {"id":1,"name":"Default","default":true,"devices":[]},
    {"id":2,"name":"Pair","devices":[{"name":"A","vendor":"Test","location":"A","type":4},{"name":"B","vendor":"Test","location":"B","type":4}]},
    {"id":3,"name":"Solo","devices":[{"name":"C","vendor":"Test","location":"C","type":4},{"name":"D","vendor":"Test","location":"D","type":4}]},
    {"id":4,"name":"Spare","devices":[{"name":"N","vendor":"Test","location":"N","type":4}]}]})";

// A window over A (10 LEDs), B (20) and C (30), which take Direct colours, and
// N (4), which takes nothing. Its timed steps wait on a queue, so a test runs
// the restore attempts one by one on the fake clock.
class WindowRestore : public DashboardTestEnv, public ::testing::Test
{
public:
    void SetUp() override
    {
        audio.FailOpen();
        KervaniEffectRouter::SetAuditDirectory(QString::fromStdString(dir.File("logs").string()));
        KervaniEffectRouter::Instance()->StopAll();
        a      = Add("A", 10, { DirectMode() });
        b      = Add("B", 20, { DirectMode() });
        c      = Add("C", 30, { DirectMode() });
        n      = Add("N", 4, {});
        listed = { a, b, c, n };
    }

    void TearDown() override
    {
        if(window != nullptr && window->EffectsPage() != nullptr)
        {
            window->EffectsPage()->StopMusic(false);
        }
        window.reset();
        KervaniEffectRouter::Instance()->StopAll();
    }

    // For a test whose hooks capture its own locals: declared after them, it
    // lets the window go before they do, on every way out of the test.
    struct WindowGoesFirst
    {
        WindowRestore& test;
        ~WindowGoesFirst() { test.TearDown(); }
    };

    RecordingDevice* Add(const std::string& name, uint32_t leds, std::vector<TestMode> modes)
    {
        owned.push_back(std::make_unique<RecordingDevice>(name, DEVICE_TYPE_LEDSTRIP, modes, leds));
        owned.back()->location = name;
        owned.back()->StopThread();
        return owned.back().get();
    }

    // `settings`: the "Kervani" section. The first restore attempt is queued, not run.
    void Build(const std::string& settings = "{}")
    {
        window.reset();
        steps.steps.clear();
        dir.WriteFile("Lumivex.json", R"({"Kervani": )" + settings + "}");
        store.LoadSettings(dir.File("Lumivex.json"));
        services.settings          = &store;
        services.config_dir        = dir.Path();
        services.runtime_dir       = QString::fromStdString((dir.Path() / "run").string());
        services.check_for_updates = false;
        prompts.Fill(services);
        services.tray_available    = []() { return false; };
        services.controllers       = [this]() { return listed; };
        services.defer = [this](int ms, const char* name, std::function<void()> run) { steps.Add(ms, name, std::move(run)); };
        services.profile_names = [this]() {
            if(profile_throws)
            {
                throw std::runtime_error("profile store gone");
            }
            return profile_list;
        };
        services.load_profile = [this](const std::string& name) {
            loaded.push_back(name);
            return true;
        };
        window = std::make_unique<KervaniWindow>(nullptr, services);
        window->OnScanTimeout();
        dash = window->Dashboard();
        dash->SetSavedDeviceGroups(QString::fromUtf8(GROUPS));
        window->ApplyDeviceList();
        steps.Drop("scan end");
        // The dashboard's once-only power steps run now: switching a group on gives its
        // devices their record or the default, and the group a label that its restore
        // would replay. The labels go back to the saved ones.
        dash->EnableDefaultGroupOnce();
        dash->ApplyStoredGroupPowerOnce();
        dash->SetSavedDeviceGroups(QString::fromUtf8(GROUPS));
        dash->RestoreDeviceGroups();
        ClearRecords();
    }

    // The next start on the settings file as it is: the groups come from it,
    // and nothing runs ahead of the restore's own steps.
    void Restart()
    {
        if(window != nullptr && window->EffectsPage() != nullptr)
        {
            window->EffectsPage()->StopMusic(false);
        }
        window.reset();
        KervaniEffectRouter::Instance()->StopAll();
        steps.steps.clear();
        store.LoadSettings(dir.File("Lumivex.json"));
        window = std::make_unique<KervaniWindow>(nullptr, services);
        window->OnScanTimeout();
        dash = window->Dashboard();
        window->ApplyDeviceList();
        steps.Drop("scan end");
        ClearRecords();
    }

    // The exit keeps the music's saved state: the settings stay as the last
    // save left them. Then the next start and its first restore attempt.
    // The exit's own stop of the music keeps what the files hold for it.
    void RestartAfterTheExit()
    {
        const std::optional<std::string> saved   = dir.ReadFile("Lumivex.json");
        const std::optional<std::string> records = dir.ReadFile("kv_last_effect.json");
        ASSERT_TRUE(saved.has_value());
        window->EffectsPage()->StopMusic(false);
        dir.WriteFile("Lumivex.json", *saved);
        if(records.has_value())
        {
            dir.WriteFile("kv_last_effect.json", *records);
        }
        Restart();
        ASSERT_TRUE(steps.RunNext("restore"));
    }

    QString GroupEffect(int id) const
    {
        for(const DeviceGroupNode& group : dash->GroupModel())
        {
            if(group.id == id)
            {
                return group.effect;
            }
        }
        return QStringLiteral("(no group)");
    }

    void ClearRecords()
    {
        for(const auto& device : owned)
        {
            device->ClearRecords();
        }
    }

    QString Status() const { return window->findChild<QLabel*>("statusLabel")->text(); }

    // What the rail's row of a device says it runs; "(no row)" without one.
    QString RowLabel(const RGBController* device) const
    {
        for(QTreeWidgetItemIterator it(dash->findChild<DeviceTreeWidget*>()); *it != nullptr; ++it)
        {
            if(IsDeviceRow(*it) && RowController(*it) == device)
            {
                return (*it)->data(0, StatusRole).toString();
            }
        }
        return QStringLiteral("(no row)");
    }

    // What the rail's row of group `id` says it runs; "(no row)" without one.
    QString GroupRowLabel(int id) const
    {
        for(QTreeWidgetItemIterator it(dash->findChild<DeviceTreeWidget*>()); *it != nullptr; ++it)
        {
            if(IsGroupRow(*it) && RowGroupId(*it) == id)
            {
                return (*it)->data(0, StatusRole).toString();
            }
        }
        return QStringLiteral("(no row)");
    }

    // `text` in the rail's search field.
    void Search(const char* text)
    {
        auto* search = dash->findChild<QLineEdit*>(QStringLiteral("searchEdit"));
        ASSERT_NE(search, nullptr);
        search->setText(QString::fromUtf8(text));
    }

    // The groups as a device-groups text has them, as the rail's editing leaves them.
    void Regroup(const char* groups)
    {
        dash->SetSavedDeviceGroups(QString::fromUtf8(groups));
        dash->RestoreDeviceGroups();
    }

    // The first start on Pair [A, B, D], D listed after N.
    void FirstStartOnPairOfThree(RecordingDevice* d)
    {
        std::filesystem::remove(dir.File("kv_last_effect.json"));
        listed = { a, b, c, n, d };
        Build();
        Regroup(PAIR_OF_THREE_ON_WHITE);
        ASSERT_TRUE(steps.RunNext("restore"));
    }

    // A's own Breathing, applied from its row.
    void BreathingOnA()
    {
        ASSERT_TRUE(dash->SelectDevicesByLocation({ "A" }));
        dash->SetCurrentEffect("Breathing", RED, 100, 50, 1, { RED });
        window->ApplyEffect(false);
    }

    // The effect applied to group `id` from its row.
    void ApplyToGroup(int id, const QString& effect, const std::vector<QColor>& colors)
    {
        ASSERT_TRUE(dash->SelectGroupById(id));
        dash->SetCurrentEffect(effect, colors[0], 100, 50, 1, colors);
        window->ApplyEffect(false);
    }

    // A clip played on group `id` from its row and stopped; `spoil`: then
    // overwritten with text, so the state file names a file that no longer decodes.
    void PlayClipOnGroupThenStop(int id, bool spoil)
    {
        std::string error;
        ClipSpec    spec;
        spec.frames = 30;
        ASSERT_TRUE(WriteClip(dir.File("clip.mkv").string(), spec, error)) << error;
        ASSERT_TRUE(dash->SelectGroupById(id));
        dash->SetVideoSource(QString::fromStdString(dir.File("clip.mkv").string()), "loop");
        window->ApplyVideo();
        ASSERT_TRUE(dash->IsScreenEffectRunning());
        dash->ToggleScreenEffect();
        if(spoil)
        {
            dir.WriteFile("clip.mkv", "text, not a video");
        }
    }

    // The next start: the scan's restore first, then every step it queues (bounded).
    void RestartAndRunEveryStep()
    {
        Restart();
        log.Clear();
        prompts.Answer();
        modals.titles.clear();
        ASSERT_TRUE(steps.RunNext("restore"));
        for(int i = 0; i < 100 && steps.RunNext(); i++)
        {
        }
        EXPECT_TRUE(steps.steps.empty());
    }

    // The name dialog of the rail's combine, answered with "Combo".
    void AnswerTheCombineName()
    {
        modals.ModalSteps::Answer({ [](QWidget* modal) {
            auto* dialog = qobject_cast<QInputDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            dialog->setTextValue(QStringLiteral("Combo"));
            dialog->accept();
        } });
    }

    const EffectRouterDeviceState* Runs(RGBController* device) const { return KervaniEffectRouter::Instance()->State(device); }

    // A fresh window plays the screen on the group "Pair".
    void PlayScreenOnPair()
    {
        Build();
        ASSERT_TRUE(dash->SelectGroupById(2));
        dash->SelectVideoScreenSource();
        window->ApplyVideo();
        ASSERT_TRUE(dash->IsScreenEffectRunning());
    }

    QJsonArray FileDevices() const
    {
        return QJsonDocument::fromJson(QByteArray::fromStdString(dir.ReadFile("kv_last_effect.json").value_or("")))
            .object()
            .value("devices")
            .toArray();
    }

    QJsonObject VideoStateFile() const
    {
        return QJsonDocument::fromJson(QByteArray::fromStdString(dir.ReadFile("kv_video_state.json").value_or(""))).object();
    }

    static QColor Led(RecordingDevice* device, std::size_t i)
    {
        return FromDeviceColor(device->GetColor(static_cast<uint32_t>(i)));
    }

    bool Untouched(RecordingDevice* device) { return device->Frames().empty() && device->ModeRequests() == 0; }

    // A window on `settings`, `before` on it, its first restore attempt, then `check`.
    void RunRestoreCase(const std::string& settings, const std::function<void(WindowRestore&)>& before,
                        const std::function<void(WindowRestore&)>& check)
    {
        Build(settings);
        if(before)
        {
            before(*this);
        }
        ASSERT_TRUE(steps.RunNext("restore"));
        check(*this);
        TearDown();
    }

    Controllers MusicDevices() const
    {
        Controllers devices;
        for(const KervaniMusicTarget& target : window->EffectsPage()->MusicTargets())
        {
            devices.push_back(target.controller);
        }
        return devices;
    }

    FakeClock                                     clock;
    StepQueue                                     steps{ clock };
    TempConfigDir                                 dir;
    SettingsManager                               store;
    KervaniWindowServices                         services;
    SyntheticAudio                                audio;
    LogRecorder                                   log;
    WindowPrompts                                 prompts;
    // The pages' own prompt cards (a video source with no file to read).
    ModalAnswerer                                 modals;
    std::vector<std::unique_ptr<RecordingDevice>> owned;
    RecordingDevice *                             a = nullptr, *b = nullptr, *c = nullptr, *n = nullptr;
    Controllers                                   listed;
    std::vector<std::string>                      profile_list;
    std::vector<std::string>                      loaded;
    bool                                          profile_throws = false;
    std::unique_ptr<KervaniWindow>                window;
    KervaniDashboard*                             dash = nullptr;
};

const char* ALL_OFF = R"({"disabled_devices": ["A", "B", "C", "N"]})";

TEST_F(WindowRestore, RestoreLastEffectChain)
{
    struct Case
    {
        const char*                          what;
        std::string                          settings;
        const char*                          last_effect_file; // null: none
        const char*                          video_file;       // null: none
        std::function<void(WindowRestore&)>  before;           // after the window is built
        std::function<void(WindowRestore&)>  check;
    };
    const std::string music_on_b = R"({"music_enabled": true, "music_targets": [{"location": "B"}]})";
    // Every device's record is Off, so every device plays the last effect.
    const auto play_last_effect = [](WindowRestore& t) {
        for(RGBController* device : { t.a, t.b, t.c })
        {
            t.window->RememberDeviceEffect(device, "Off", {}, RED, 100, 50, 1, 0);
        }
    };
    const Case cases[] = {
        { "music already running: done without touching a device", "{}", nullptr, nullptr,
          [](WindowRestore& t) {
              t.window->EffectsPage()->ApplyMusicToTargets({ t.a });
              t.ClearRecords();
          },
          [](WindowRestore& t) {
              EXPECT_TRUE(t.window->IsRestoreDone());
              EXPECT_TRUE(t.log.Has(LL_INFO, "[Kervani] RestoreLastEffect skipped: music engine is running"));
              EXPECT_TRUE(t.Untouched(t.b) && t.Untouched(t.c));
          } },
        { "a pending video first, the music beside it", music_on_b, nullptr,
          R"({"running":true,"file_source":false,"group_id":-1,"targets":["A"],"volume":40})", nullptr,
          [](WindowRestore& t) {
              EXPECT_TRUE(t.window->IsRestoreDone());
              EXPECT_TRUE(t.log.Has(LL_INFO, "[Restore] video session takes priority"));
              EXPECT_TRUE(t.log.Has(LL_INFO, "[Restore] restoring music session alongside the video"));
              EXPECT_TRUE(t.dash->IsScreenEffectRunning());
              EXPECT_EQ(t.dash->VideoVolume(), 40);
              EXPECT_EQ(t.MusicDevices(), Controllers{ t.b });
          } },
        { "music pending without targets: the effects page's devices", R"({"music_enabled": true})", nullptr, nullptr,
          [](WindowRestore& t) { ASSERT_TRUE(t.dash->SelectDevicesByLocation({ "A", "B", "C", "N" })); },
          [](WindowRestore& t) {
              EXPECT_TRUE(t.log.Has(LL_INFO, "[Kervani] music restore takes priority over saved effects"));
              EXPECT_TRUE(t.window->EffectsPage()->IsMusicRunning());
              EXPECT_EQ(t.MusicDevices().size(), 3u) << "N has no Direct mode";
          } },
        { "every device off, records kept", ALL_OFF,
          R"({"devices":[{"location":"A","mode":"Static","colors":["#ffff0000"]}]})", nullptr, nullptr,
          [](WindowRestore& t) {
              EXPECT_TRUE(t.window->IsRestoreDone());
              EXPECT_EQ(t.Status(), "设备均已关闭，已保留上次应用的灯效记录");
              EXPECT_TRUE(t.a->Frames().empty()) << "the record stays unapplied";
          } },
        { "every device off, no record: again after 800 ms", ALL_OFF, nullptr, nullptr, nullptr,
          [](WindowRestore& t) {
              EXPECT_FALSE(t.window->IsRestoreDone());
              EXPECT_EQ(t.steps.Pending("restore"), std::vector<long long>{ 800 });
          } },
        { "the device list still changes: again after 800 ms", "{}", nullptr, nullptr,
          [](WindowRestore& t) { t.listed = { t.a, t.b }; },
          [](WindowRestore& t) {
              EXPECT_TRUE(t.log.Has(LL_INFO, "[Restore] device list still changing; retrying"));
              EXPECT_EQ(t.steps.Pending("restore"), std::vector<long long>{ 800 });
              EXPECT_TRUE(t.Untouched(t.a));
          } },
        { "the profile, then the runtime step", "{}",
          R"({"devices":[{"location":"B","mode":"Static","colors":["#ff00ff00","#ff0000ff"]}]})", nullptr,
          [](WindowRestore& t) { t.profile_list = { "Other", "Kervani_Last" }; },
          [](WindowRestore& t) {
              EXPECT_EQ(t.loaded, std::vector<std::string>{ "Kervani_Last" });
              EXPECT_EQ(t.Status(), "已恢复上次应用的灯效");
              EXPECT_EQ(Led(t.b, 0), GREEN);
              EXPECT_EQ(Led(t.b, 1), BLUE);
              ASSERT_FALSE(t.Untouched(t.a)) << "A, in no file entry, gets what its group runs";
              EXPECT_EQ(Led(t.a, 0), WHITE);
          } },
        { "the dashboard's group effects", "{}", nullptr, nullptr,
          [](WindowRestore& t) {
              t.dash->SetSavedDeviceGroups(QString::fromUtf8(
                  R"({"next_id":3,"groups":[{"id":1,"name":"Default","default":true,"devices":[]},
                      {"id":2,"name":"Pair","effect":"Static","colors":["#ff0000ff"],"devices":[{"name":"A","vendor":"Test","location":"A","type":4}]}]})"));
              t.dash->RestoreDeviceGroups();
              t.ClearRecords();
          },
          [](WindowRestore& t) {
              EXPECT_EQ(t.Status(), "已恢复分组灯效");
              EXPECT_EQ(Led(t.a, 0), BLUE);
          } },
        { "last effect Music with the music off", R"({"last_effect": "Music"})", nullptr, nullptr, nullptr,
          [](WindowRestore& t) {
              EXPECT_TRUE(t.window->IsRestoreDone());
              EXPECT_EQ(t.Status(), "正在恢复上次的音乐灯效");
              EXPECT_FALSE(t.window->EffectsPage()->IsMusicRunning());
          } },
        { "last effect Video restores on its own", R"({"last_effect": "Video"})", nullptr, nullptr, nullptr,
          [](WindowRestore& t) {
              EXPECT_TRUE(t.window->IsRestoreDone());
              EXPECT_TRUE(t.log.Has(LL_INFO, "video session restores separately"));
              EXPECT_TRUE(t.Untouched(t.a));
          } },
        { "a normal effect: a record, an Off record, no record", R"({"last_effect": "Static", "last_color": "#ff0000"})",
          nullptr, nullptr,
          [](WindowRestore& t) {
              t.window->RememberDeviceEffect(t.a, "Static", { GREEN }, GREEN, 100, 50, 1, 0);
              t.window->RememberDeviceEffect(t.b, "Off", {}, RED, 100, 50, 1, 0);
          },
          [](WindowRestore& t) {
              EXPECT_EQ(Led(t.a, 0), GREEN);
              EXPECT_EQ(Led(t.b, 0), RED) << "the last effect";
              EXPECT_EQ(Led(t.c, 0), WHITE) << "the default";
              EXPECT_EQ(t.Status(), "已恢复上次灯效：静态");
              EXPECT_EQ(t.dash->CurrentEffect(), "Static");
              EXPECT_EQ(t.window->RestoreAttempts(), 0);
          } },
        { "Multicolor CYCLING takes its speed from the interval", R"({"last_effect": "Multicolor CYCLING", "last_interval": 2})",
          nullptr, nullptr, play_last_effect, [](WindowRestore& t) { EXPECT_EQ(t.dash->CurrentSpeed(), 94); } },
        { "Multicolor CYCLING with a long interval: speed 8", R"({"last_effect": "Multicolor CYCLING", "last_interval": 17})",
          nullptr, nullptr, play_last_effect, [](WindowRestore& t) { EXPECT_EQ(t.dash->CurrentSpeed(), 8); } },
    };
    for(const Case& cs : cases)
    {
        SCOPED_TRACE(cs.what);
        for(const char* file : { "kv_last_effect.json", "kv_video_state.json" })
        {
            std::filesystem::remove(dir.File(file));
        }
        if(cs.last_effect_file != nullptr)
        {
            dir.WriteFile("kv_last_effect.json", cs.last_effect_file);
        }
        if(cs.video_file != nullptr)
        {
            dir.WriteFile("kv_video_state.json", cs.video_file);
        }
        listed         = { a, b, c, n };
        profile_list   = {};
        loaded.clear();
        log.Clear();
        RunRestoreCase(cs.settings, cs.before, cs.check);
    }
}

TEST_F(WindowRestore, ARestartBringsBackWhatEachGroupRan)
{
    // "Solo" runs a wave, then "Pair" the music; the program ends with both
    // running. D, in no group of its own, stays in the default group.
    RecordingDevice* d = Add("D", 5, { DirectMode() });
    listed.push_back(d);
    Build();
    ASSERT_TRUE(dash->SelectGroupById(3));
    dash->SetCurrentEffect("Wave", GREEN, 100, 40, 1, { GREEN, BLUE });
    window->ApplyEffect(false);
    ASSERT_TRUE(dash->SelectGroupById(2));
    window->ApplyMusic();
    ASSERT_EQ(MusicDevices(), (Controllers{ a, b }));
    RestartAfterTheExit();
    EXPECT_TRUE(window->IsRestoreDone());
    EXPECT_EQ(MusicDevices(), (Controllers{ a, b }));
    const EffectRouterDeviceState* wave = KervaniEffectRouter::Instance()->State(c);
    ASSERT_NE(wave, nullptr) << "the saved group effect plays again";
    EXPECT_EQ(wave->effect, "Wave");
    EXPECT_EQ(KervaniEffectRouter::Instance()->State(a), nullptr) << "the music's devices are not animated besides";
    EXPECT_EQ(GroupEffect(2), "Music");
    EXPECT_EQ(GroupEffect(3), "Wave");
    // D has no record and its group runs nothing: the first start's white,
    // which its group then runs.
    ASSERT_FALSE(Untouched(d));
    EXPECT_EQ(Led(d, 0), WHITE);
    EXPECT_EQ(GroupEffect(1), "Static");
}

// After the first start, whose white the groups keep, a start sends every
// switched-on device an effect: a device without a record of its own gets
// what its group runs, or the first start's white where the group runs
// nothing, and its row says what it runs.
TEST_F(WindowRestore, EveryDeviceGetsAnEffectAtTheNextStart)
{
    RecordingDevice* d = Add("D", 5, { DirectMode() });
    const struct
    {
        const char*                         what;
        std::function<void(WindowRestore&)> after_first_start;
        std::function<void(WindowRestore&)> check;
    } cases[] = {
        { "one device's own Apply",
          [](WindowRestore& t) {
              ASSERT_TRUE(t.dash->SelectDevicesByLocation({ "A" }));
              t.dash->SetCurrentEffect("Breathing", RED, 100, 50, 1, { RED });
              t.window->ApplyEffect(false);
          },
          [](WindowRestore& t) {
              ASSERT_NE(t.Runs(t.a), nullptr);
              EXPECT_EQ(t.Runs(t.a)->effect, "Breathing");
              EXPECT_EQ(t.RowLabel(t.a), EffectLabel("Breathing"));
              for(RecordingDevice* device : { t.b, t.c })
              {
                  SCOPED_TRACE(device->GetName());
                  EXPECT_FALSE(t.Untouched(device));
                  EXPECT_EQ(Led(device, 0), WHITE);
                  EXPECT_EQ(t.RowLabel(device), GroupControlledLabel("Static"));
              }
          } },
        { "a device plugged in for the first time joins a group that runs Wave",
          [d](WindowRestore& t) {
              t.Regroup(R"({"next_id":5,"groups":[
                  {"id":1,"name":"Default","default":true,"devices":[{"name":"C","vendor":"Test","location":"C","type":4}]},
                  {"id":2,"name":"Pair","devices":[{"name":"A","vendor":"Test","location":"A","type":4},{"name":"B","vendor":"Test","location":"B","type":4}]},
                  {"id":4,"name":"Spare","devices":[{"name":"N","vendor":"Test","location":"N","type":4}]}]})");
              t.ApplyToGroup(1, "Wave", { GREEN, BLUE });
              t.listed.push_back(d);
          },
          [d](WindowRestore& t) {
              const EffectRouterDeviceState* wave = t.Runs(d);
              ASSERT_NE(wave, nullptr) << "D joined the default group";
              EXPECT_EQ(wave->effect, "Wave");
              EXPECT_EQ(wave->start, 30u) << "after C";
              EXPECT_EQ(wave->total, 35u);
              EXPECT_EQ(t.RowLabel(d), GroupControlledLabel("Wave"));
          } },
        { "C put into a new group, which runs nothing; Pair keeps the first start's white",
          [](WindowRestore& t) {
              t.Regroup(R"({"next_id":6,"groups":[
                  {"id":1,"name":"Default","default":true,"devices":[]},
                  {"id":2,"name":"Pair","effect":"Static","colors":["#ffffffff"],"devices":[{"name":"A","vendor":"Test","location":"A","type":4},{"name":"B","vendor":"Test","location":"B","type":4}]},
                  {"id":4,"name":"Spare","devices":[{"name":"N","vendor":"Test","location":"N","type":4}]},
                  {"id":5,"name":"New","devices":[{"name":"C","vendor":"Test","location":"C","type":4}]}]})");
          },
          [](WindowRestore& t) {
              EXPECT_EQ(t.Status().toStdString(), "已恢复分组灯效");
              EXPECT_FALSE(t.Untouched(t.c));
              EXPECT_EQ(Led(t.c, 0), WHITE);
              EXPECT_EQ(t.GroupEffect(5), "Static") << "the group runs the white it gave";
              EXPECT_EQ(t.RowLabel(t.c), GroupControlledLabel("Static"));
          } },
    };
    for(const auto& cs : cases)
    {
        SCOPED_TRACE(cs.what);
        std::filesystem::remove(dir.File("kv_last_effect.json"));
        listed = { a, b, c, n };
        Build();
        ASSERT_TRUE(steps.RunNext("restore"));
        ASSERT_EQ(Led(b, 0), WHITE) << "the first start's white";
        cs.after_first_start(*this);
        window->SaveSettings();
        Restart();
        ASSERT_TRUE(steps.RunNext("restore"));
        EXPECT_TRUE(window->IsRestoreDone());
        cs.check(*this);
        TearDown();
    }
}

// Default runs Wave on A and B. B is unplugged, and Default gets Rainbow at
// the next start; when B is back it runs Rainbow from its place after A, as
// its row and the group say, not the Wave of its old entry.
TEST_F(WindowRestore, ADeviceBackFromUnpluggingRunsWhatItsGroupRunsNow)
{
    Build();
    Regroup(R"({"next_id":5,"groups":[
        {"id":1,"name":"Default","default":true,"devices":[{"name":"A","vendor":"Test","location":"A","type":4},{"name":"B","vendor":"Test","location":"B","type":4}]},
        {"id":3,"name":"Solo","devices":[{"name":"C","vendor":"Test","location":"C","type":4}]},
        {"id":4,"name":"Spare","devices":[{"name":"N","vendor":"Test","location":"N","type":4}]}]})");
    ASSERT_TRUE(steps.RunNext("restore"));
    ApplyToGroup(1, "Wave", { GREEN, BLUE });
    listed = { a, c, n };
    Restart();
    ASSERT_TRUE(steps.RunNext("restore"));
    ApplyToGroup(1, "Rainbow", { RED, GREEN, BLUE });
    window->SaveSettings();

    listed = { a, b, c, n };
    Restart();
    ASSERT_TRUE(steps.RunNext("restore"));
    EXPECT_EQ(GroupEffect(1), "Rainbow");
    const EffectRouterDeviceState* back = Runs(b);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->effect, "Rainbow");
    EXPECT_EQ(back->start, 10u) << "after A";
    EXPECT_EQ(back->total, 30u);
    EXPECT_EQ(RowLabel(b), GroupControlledLabel("Rainbow"));
    ASSERT_NE(Runs(a), nullptr);
    EXPECT_EQ(Runs(a)->effect, "Rainbow");

    // Switched off and on again, it still runs what the group runs.
    window->OnDevicePowerChanged(b, false);
    window->OnDevicePowerChanged(b, true);
    ASSERT_NE(Runs(b), nullptr);
    EXPECT_EQ(Runs(b)->effect, "Rainbow");
}

// With "a" in the search the rail lists A alone of "Pair": the group's
// header counts B too, an Apply on the group reaches it as well, and the
// group's rows say what both run.
TEST_F(WindowRestore, AGroupApplyUnderASearchReachesTheWholeGroup)
{
    Build();
    ASSERT_TRUE(steps.RunNext("restore"));
    ASSERT_NO_FATAL_FAILURE(Search("a"));
    ASSERT_EQ(RowLabel(b), "(no row)") << "the search hides B";
    ApplyToGroup(2, "Meteor", { WHITE, BLUE });
    EXPECT_EQ(dash->SelectedHeaderGroup().devices, (Controllers{ a, b })) << "the header counts the whole group";
    for(RecordingDevice* device : { a, b })
    {
        SCOPED_TRACE(device->GetName());
        ASSERT_NE(Runs(device), nullptr);
        EXPECT_EQ(Runs(device)->effect, "Meteor");
    }
    EXPECT_EQ(Runs(b)->start, 10u);
    EXPECT_EQ(FileDevices().size(), 2);
    EXPECT_EQ(Status(), "已应用「流星」· 2 台设备");
    Search("");
    EXPECT_EQ(RowLabel(b), GroupControlledLabel("Meteor"));
}

// Under the same search, everything else that reads the selection's targets
// reaches B too: the music Apply, the effects page's active devices, the
// screen effect, the canvas output and the synced count.
TEST_F(WindowRestore, AGroupSelectedUnderASearchTargetsItsHiddenMembers)
{
    const struct
    {
        const char*                         what;
        std::function<void(WindowRestore&)> act_and_check;
    } cases[] = {
        { "the music Apply",
          [](WindowRestore& t) {
              t.window->ApplyMusic();
              EXPECT_EQ(t.MusicDevices(), (Controllers{ t.a, t.b }));
          } },
        { "the effects page's active devices",
          [](WindowRestore& t) {
              t.window->EffectsPage()->ApplyMusicToActiveDevices();
              EXPECT_EQ(t.MusicDevices(), (Controllers{ t.a, t.b }));
          } },
        { "the screen effect",
          [](WindowRestore& t) {
              t.dash->SelectVideoScreenSource();
              t.dash->ToggleScreenEffect();
              ASSERT_TRUE(t.dash->IsScreenEffectRunning());
              EXPECT_TRUE(t.log.Has(LL_INFO, "[Kervani] video direct begin: targets=2")) << "A and B";
              t.dash->ToggleScreenEffect();
          } },
        { "the canvas output",
          [](WindowRestore& t) {
              t.dash->ApplyCanvasConfig();
              ASSERT_TRUE(t.dash->CanvasWidget()->LoadLayout(LayoutText(true, 20, 10, { { 0, 1, 3 } })));
              ASSERT_TRUE(t.dash->IsCanvasEnabled());
              t.ClearRecords();
              t.dash->WriteCanvasFrame();
              EXPECT_FALSE(t.a->Frames().empty());
              EXPECT_FALSE(t.b->Frames().empty());
              EXPECT_TRUE(t.c->Frames().empty()) << "not of the group";
          } },
        { "the synced count",
          [](WindowRestore& t) {
              t.dash->SetCurrentEffect("Meteor", WHITE, 100, 50, 1, { WHITE, BLUE });
              t.window->ApplyEffect(false);
              EXPECT_EQ(t.dash->SyncedTargetText().toStdString(), "●  已同步到所选设备（2 台）");
          } },
    };
    for(const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Build();
        ASSERT_TRUE(steps.RunNext("restore"));
        ASSERT_NO_FATAL_FAILURE(Search("a"));
        ASSERT_EQ(RowLabel(b), "(no row)") << "the search hides B";
        ASSERT_TRUE(dash->SelectGroupById(2));
        EXPECT_EQ(dash->TargetControllers(false), (Controllers{ a, b }));
        c.act_and_check(*this);
        TearDown();
    }
}

// The notice of an Apply names the effect as its card does, in each language.
TEST_F(WindowRestore, TheNoticeNamesTheEffectAsItsCardDoes)
{
    const struct
    {
        const char* language;
        const char* notice;
    } cases[] = {
        { "zh", "已应用「多彩循环」· 2 台设备" },
        { "en", "Applied \"Multicolor cycle\" · 2 devices" },
    };
    for(const auto& cs : cases)
    {
        SCOPED_TRACE(cs.language);
        InstallDictionaryTranslator(QString::fromLatin1(cs.language));
        Build();
        ASSERT_TRUE(steps.RunNext("restore"));
        ApplyToGroup(2, "Multicolor CYCLING", { RED, GREEN, BLUE });
        EXPECT_EQ(Status().toStdString(), cs.notice);
        TearDown();
    }
    InstallDictionaryTranslator(QStringLiteral("zh"));
}

// "Solo" runs a wave; then an Apply on "Pair", and before the group's effect
// is written the user moves on in the rail, or to another page. What is
// written, and what the next start runs, is what each group was given.
TEST_F(WindowRestore, AGroupsEffectIsWrittenForTheGroupItWasAppliedTo)
{
    const struct
    {
        const char*                          what;
        std::function<void(WindowRestore&)> move_on;
    } cases[] = {
        { "another group selected", [](WindowRestore& t) { ASSERT_TRUE(t.dash->SelectGroupById(3)); } },
        { "a device of another group selected", [](WindowRestore& t) { ASSERT_TRUE(t.dash->SelectDevicesByLocation({ "C" })); } },
        { "another page shown", [](WindowRestore& t) { ButtonWithText(t.dash, QStringLiteral("区域"))->click(); } },
    };
    for(const auto& cs : cases)
    {
        SCOPED_TRACE(cs.what);
        std::filesystem::remove(dir.File("kv_last_effect.json"));
        Build();
        ASSERT_TRUE(steps.RunNext("restore"));
        const auto apply = [&](int group, const QString& effect, const std::vector<QColor>& colors,
                               const std::function<void(WindowRestore&)>& before_the_write) {
            const std::size_t persisted = log.Count(LL_INFO, "[Kervani] group applied persisted");
            ASSERT_TRUE(dash->SelectGroupById(group));
            dash->SetCurrentEffect(effect, colors[0], 100, 50, 1, colors);
            window->ApplyEffect(false);
            if(before_the_write)
            {
                before_the_write(*this);
            }
            ASSERT_TRUE(SpinUntil([&]() { return log.Count(LL_INFO, "[Kervani] group applied persisted") > persisted; }));
        };
        apply(3, "Wave", { GREEN, BLUE }, nullptr);
        apply(2, "Static", { RED }, cs.move_on);
        window->SaveSettings();

        const nlohmann::json settings = nlohmann::json::parse(dir.ReadFile("Lumivex.json").value_or(""), nullptr, false);
        ASSERT_TRUE(settings.is_object());
        const nlohmann::json groups
            = nlohmann::json::parse(settings["Kervani"].value("device_groups", ""), nullptr, false);
        ASSERT_TRUE(groups.is_object());
        std::map<int, std::string> written;
        for(const nlohmann::json& group : groups.value("groups", nlohmann::json::array()))
        {
            written[group.value("id", 0)] = group.value("effect", "");
        }
        EXPECT_EQ(written[2], "Static");
        EXPECT_EQ(written[3], "Wave");
        EXPECT_EQ(written[4], "");

        Restart();
        ASSERT_TRUE(steps.RunNext("restore"));
        EXPECT_EQ(GroupEffect(2), "Static");
        EXPECT_EQ(GroupEffect(3), "Wave");
        for(const DeviceGroupNode& group : dash->GroupModel())
        {
            if(group.id == 3)
            {
                std::vector<std::string> names;
                for(const QColor& color : group.colors)
                {
                    names.push_back(color.name().toStdString());
                }
                EXPECT_EQ(names, (std::vector<std::string>{ "#00ff00", "#0000ff" })) << "what a replay of the group plays";
            }
        }
        EXPECT_EQ(Led(a, 0), RED);
        const EffectRouterDeviceState* wave = KervaniEffectRouter::Instance()->State(c);
        ASSERT_NE(wave, nullptr);
        EXPECT_EQ(wave->effect, "Wave");
        TearDown();
    }
}

// The first start, with no effect saved, gives the devices the white default
// with direction 1, which their groups keep: the next start sends that
// direction again and the panel shows it, as it did before.
TEST_F(WindowRestore, TheFirstStartsDefaultComesBackWithItsDirection)
{
    const auto expect_right = [this](const char* when) {
        SCOPED_TRACE(when);
        for(RecordingDevice* device : { a, b, c })
        {
            const KervaniDashboard::DeviceRun* run = dash->RunOf(device);
            ASSERT_NE(run, nullptr) << device->GetName();
            EXPECT_EQ(run->effect, "Static");
            EXPECT_EQ(run->direction, 1) << device->GetName();
        }
        EXPECT_EQ(dash->CurrentDirection(), 1);
        QPushButton* right = ButtonWithText(dash, "向右 →");
        ASSERT_NE(right, nullptr);
        EXPECT_TRUE(right->isChecked());
    };
    Build();
    dir.WriteFile("Lumivex.json", R"({"Kervani": {}})");
    std::filesystem::remove(dir.File("kv_last_effect.json"));
    Restart();
    ASSERT_TRUE(steps.RunNext("restore"));
    ASSERT_EQ(GroupEffect(2), "Static");
    expect_right("first start");
    window->SaveSettings();
    ASSERT_EQ(window->CurrentSettings().last_direction, 1);

    Restart();
    ASSERT_TRUE(steps.RunNext("restore"));
    ASSERT_EQ(Status(), "已恢复分组灯效");
    expect_right("after a restart");
}

// An Apply while the folder takes no new file (made so before the profile
// store started, so it has no "profiles" folder either) stays owed: once the
// folder takes files again the save timer writes what was applied last, the
// per-device file, the group's effect and the profile, and the next start
// runs it. The notice stays while anything is owed. A later Apply that is
// written is not undone by an older retry.
TEST_F(WindowRestore, AnApplyWhileTheFolderTakesNoNewFileIsWrittenOnceItDoes)
{
    const struct
    {
        const char* what;
        bool        last_apply_written; // the last Apply comes once the folder takes files again
    } cases[] = {
        { "both Applies owed, the timer writes the last", false },
        { "the last Apply written at once, the older one owed", true },
    };
    for(const auto& cs : cases)
    {
        SCOPED_TRACE(cs.what);
        std::filesystem::remove_all(dir.File("profiles"));
        std::filesystem::remove(dir.File("kv_last_effect.json"));
        std::filesystem::create_directories(dir.File("logs"));
        std::unique_ptr<ProfileManager> profiles;
        services.save_profile = [&profiles](const std::string& name) { return profiles != nullptr && profiles->SaveProfile(name); };
        const WindowGoesFirst window_first{ *this };
        Build();
        ASSERT_TRUE(steps.RunNext("restore"));
        ImmutableDir read_only(dir.Path());
        if(!read_only.Set())
        {
            GTEST_SKIP() << "this file system or process cannot make a directory immutable";
        }
        // Started on the read-only folder: the store has no folder for its profiles.
        profiles = std::make_unique<ProfileManager>(dir.Path());
        profiles->SetHooks({ .get_controllers = [this]() { return listed; } });
        ASSERT_FALSE(dir.Exists("profiles"));
        QTimer* save_timer = window->findChild<QTimer*>("saveTimer");
        ASSERT_NE(save_timer, nullptr);
        const auto tick = [&]() { QMetaObject::invokeMethod(save_timer, "timeout", Qt::DirectConnection); };
        const auto apply = [&](const QString& effect, const std::vector<QColor>& colors) {
            const std::size_t persisted = log.Count(LL_INFO, "[Kervani] group applied persisted");
            ASSERT_TRUE(dash->SelectGroupById(2));
            dash->SetCurrentEffect(effect, colors[0], 100, 50, 1, colors);
            window->ApplyEffect(false);
            ASSERT_TRUE(SpinUntil([&]() { return log.Count(LL_INFO, "[Kervani] group applied persisted") > persisted; }));
        };

        apply("Breathing", { BLUE });
        const std::string unsaved = " · 配置目录不可写，设置未保存";
        EXPECT_EQ(Status().toStdString(), "已应用「呼吸」· 2 台设备" + unsaved);
        if(cs.last_apply_written)
        {
            ASSERT_TRUE(read_only.Clear());
        }
        apply("Static", { RED, GREEN, BLUE });
        EXPECT_EQ(Status().toStdString(), "已应用「静态」· 2 台设备" + (cs.last_apply_written ? "" : unsaved));
        ASSERT_TRUE(read_only.Clear());
        tick();
        tick();

        QJsonArray file = FileDevices();
        ASSERT_EQ(file.size(), 2);
        for(const QJsonValue& entry : file)
        {
            EXPECT_EQ(entry.toObject().value("mode").toString().toStdString(), "Static");
        }
        const nlohmann::json settings = nlohmann::json::parse(dir.ReadFile("Lumivex.json").value_or(""), nullptr, false);
        ASSERT_TRUE(settings.is_object());
        EXPECT_EQ(settings["Kervani"].value("last_effect", ""), "Static");
        EXPECT_NE(settings["Kervani"].value("device_groups", "").find(R"("effect":"Static")"), std::string::npos);
        const nlohmann::json profile
            = nlohmann::json::parse(dir.ReadFile("profiles/Kervani_Last.json").value_or(""), nullptr, false);
        ASSERT_TRUE(profile.is_object()) << "the profile is written";
        ASSERT_TRUE(profile.contains("controllers"));
        EXPECT_EQ(profile["controllers"][0]["colors"][0], static_cast<unsigned int>(ToRGBColor(255, 0, 0)));
        window->ShowStatus("probe");
        EXPECT_EQ(Status().toStdString(), "probe") << "nothing is owed";

        ClearRecords();
        Restart();
        ASSERT_TRUE(steps.RunNext("restore"));
        EXPECT_EQ(Led(a, 0), RED);
        EXPECT_EQ(Led(b, 0), GREEN) << "10 mod 3";
        EXPECT_EQ(KervaniEffectRouter::Instance()->State(a), nullptr) << "not the Breathing before";
        TearDown();
        services.save_profile = nullptr;
    }
}

// A device whose record was set on it alone (A, Breathing) keeps that effect
// whenever it is restored, while its group runs another (Pair, Rainbow): when
// it is switched on again, at a serial recovery, as a music target at a
// start. B, whose record came from the group, runs what the group runs.
TEST_F(WindowRestore, ADevicesOwnRecordStaysItsOwnWhileItsGroupRunsAnother)
{
    enum class Path
    {
        SwitchedOnAgain,
        SerialRecovery,
        MusicTargetAtAStart,
    };
    const struct
    {
        const char* what;
        Path        path;
    } cases[] = {
        { "switched on again", Path::SwitchedOnAgain },
        { "a serial recovery", Path::SerialRecovery },
        { "a music target at a start", Path::MusicTargetAtAStart },
    };
    const std::string restored = "[Kervani] device effect restored: A mode=Breathing result=1";
    for(const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(dir.File("kv_last_effect.json"));
        Build();
        ASSERT_TRUE(steps.RunNext("restore"));
        ApplyToGroup(2, "Rainbow", { RED, GREEN, BLUE });
        ASSERT_TRUE(dash->SelectDevicesByLocation({ "A" }));
        dash->SetCurrentEffect("Breathing", BLUE, 100, 50, 1, { BLUE });
        window->ApplyEffect(false);
        const auto own = window->DeviceEffectRecords().find("A");
        ASSERT_NE(own, window->DeviceEffectRecords().end());
        ASSERT_FALSE(own->second.from_group);
        ASSERT_EQ(GroupEffect(2), "Rainbow");
        const std::size_t before = log.Count(LL_INFO, restored);

        switch(c.path)
        {
        case Path::SwitchedOnAgain:
            for(RecordingDevice* device : { a, b })
            {
                window->OnDevicePowerChanged(device, false);
                window->OnDevicePowerChanged(device, true);
            }
            ASSERT_NE(Runs(b), nullptr);
            EXPECT_EQ(Runs(b)->effect.toStdString(), "Rainbow") << "B's record is the group's";
            EXPECT_EQ(Runs(b)->start, 10u);
            break;
        case Path::SerialRecovery:
            window->BeginSerialScanRecovery();
            for(int i = 0; i < 10 && !log.Has(LL_INFO, "[Kervani] serial recovery: done"); i++)
            {
                ASSERT_TRUE(steps.RunNext("serial recovery"));
            }
            ASSERT_TRUE(log.Has(LL_INFO, "[Kervani] serial recovery: done"));
            break;
        case Path::MusicTargetAtAStart:
        {
            window->SaveSettings();
            nlohmann::json settings = nlohmann::json::parse(dir.ReadFile("Lumivex.json").value_or(""), nullptr, false);
            ASSERT_TRUE(settings.is_object());
            settings["Kervani"]["music_enabled"] = true;
            settings["Kervani"]["music_targets"] = nlohmann::json::array({ { { "location", "A" } }, { { "location", "B" } } });
            dir.WriteFile("Lumivex.json", settings.dump());
            Restart();
            ASSERT_TRUE(steps.RunNext("restore"));
            EXPECT_EQ(MusicDevices(), Controllers{ b }) << "B's record is the group's";
            break;
        }
        }
        EXPECT_GT(log.Count(LL_INFO, restored), before) << "A was restored";
        ASSERT_NE(Runs(a), nullptr);
        EXPECT_EQ(Runs(a)->effect.toStdString(), "Breathing");
        TearDown();
    }
}

// Only the profile is not written (a file stands where its folder goes): the
// rest is saved, and the notice stays, also after a save that succeeds, until
// the save timer has written the profile too.
TEST_F(WindowRestore, TheNoticeStaysUntilTheProfileIsWritten)
{
    std::filesystem::create_directories(dir.File("logs"));
    ProfileManager profiles(dir.Path());
    profiles.SetHooks({ .get_controllers = [this]() { return listed; } });
    services.save_profile = [&profiles](const std::string& name) { return profiles.SaveProfile(name); };
    const WindowGoesFirst window_first{ *this };
    Build();
    ASSERT_TRUE(steps.RunNext("restore"));
    std::filesystem::remove_all(dir.File("profiles"));
    dir.WriteFile("profiles", "");
    QTimer* save_timer = window->findChild<QTimer*>("saveTimer");
    ASSERT_NE(save_timer, nullptr);

    ASSERT_TRUE(dash->SelectGroupById(2));
    dash->SetCurrentEffect("Static", RED, 100, 50, 1, { RED });
    window->ApplyEffect(false);
    EXPECT_EQ(Status().toStdString(), "已应用「静态」· 2 台设备 · 配置保存失败");
    EXPECT_EQ(FileDevices().size(), 2) << "the rest is written";
    QMetaObject::invokeMethod(save_timer, "timeout", Qt::DirectConnection);
    window->ShowStatus("probe");
    EXPECT_EQ(Status().toStdString(), "probe · 配置保存失败");

    std::filesystem::remove(dir.File("profiles"));
    QMetaObject::invokeMethod(save_timer, "timeout", Qt::DirectConnection);
    EXPECT_TRUE(dir.Exists("profiles/Kervani_Last.json"));
    window->ShowStatus("probe");
    EXPECT_EQ(Status().toStdString(), "probe");
    window.reset();
}

// A profile that stays owed (a file stands where its folder goes) is tried
// again at every save and every Apply; the store's lines of its failure come
// once while it lasts, and again once it was written and then failed anew.
TEST_F(WindowRestore, AnOwedProfileIsLoggedOnceWhileItFails)
{
    std::filesystem::create_directories(dir.File("logs"));
    ProfileManager profiles(dir.Path());
    profiles.SetHooks({ .get_controllers = [this]() { return listed; } });
    int tries             = 0;
    services.save_profile = [&](const std::string& name) {
        tries++;
        return profiles.SaveProfile(name);
    };
    const WindowGoesFirst window_first{ *this };
    Build();
    ASSERT_TRUE(steps.RunNext("restore"));
    QTimer* save_timer = window->findChild<QTimer*>("saveTimer");
    ASSERT_NE(save_timer, nullptr);
    const auto tick  = [&]() { QMetaObject::invokeMethod(save_timer, "timeout", Qt::DirectConnection); };
    const auto apply = [&]() {
        ASSERT_TRUE(dash->SelectGroupById(2));
        dash->SetCurrentEffect("Static", RED, 100, 50, 1, { RED });
        window->ApplyEffect(false);
    };
    const auto block = [&]() {
        std::filesystem::remove_all(dir.File("profiles"));
        dir.WriteFile("profiles", "");
    };
    const auto said = [&]() { return log.Count(LL_ERROR, "[ProfileManager]") + log.Count(LL_WARNING, "[ProfileManager]"); };
    const std::string written = "[Kervani] profile Kervani_Last saved; it was owed since a save failed";

    block();
    apply();
    const std::size_t once = said();
    ASSERT_GT(once, 0u) << "the first failure is logged";
    const int first_tries = tries;
    tick();
    tick();
    apply();
    tick();
    EXPECT_GE(tries, first_tries + 4) << "each save tries again";
    EXPECT_EQ(said(), once) << "no retry logs again";
    EXPECT_EQ(log.Count(LL_INFO, written), 0u);

    std::filesystem::remove(dir.File("profiles"));
    tick();
    ASSERT_TRUE(dir.Exists("profiles/Kervani_Last.json"));
    EXPECT_EQ(log.Count(LL_INFO, written), 1u);

    block();
    apply();
    tick();
    tick();
    EXPECT_EQ(said(), 2 * once) << "a new failure is logged once more";
    window.reset();
}

// The music started on a group runs after a restart on every device it had,
// over the per-device records a start writes for every device and over the
// effect a device of the group ran on its own before (A on Breathing). When
// the music stops, with its restore or with no device left to it, the effect
// that comes back is what the next start plays,
// and what a device of the music switched off at the stop gets when it is
// switched on, before or after the restart. The devices the group's music
// leaves keep their records as the group's.
TEST_F(WindowRestore, MusicStartedOnAGroupRunsAfterARestart)
{
    enum class SwitchOn
    {
        Never,
        BeforeTheRestart,
        AfterTheRestart,
    };
    enum class Stop
    {
        None,
        WithRestore,
        // B switched off after A: no device is left to the music, which stops
        // and restores nothing.
        NoDeviceLeft,
    };
    const struct
    {
        const char* what;
        Stop        stop;
        bool        a_off; // at the stop
        SwitchOn    a_on;
    } rows[] = {
        { "music running at the exit", Stop::None, false, SwitchOn::Never },
        { "music stopped before the restart", Stop::WithRestore, false, SwitchOn::Never },
        { "A off at the stop, switched on before the restart", Stop::WithRestore, true, SwitchOn::BeforeTheRestart },
        { "A off at the stop, switched on after the restart", Stop::WithRestore, true, SwitchOn::AfterTheRestart },
        { "no device left, A and B switched on before the restart", Stop::NoDeviceLeft, true, SwitchOn::BeforeTheRestart },
        { "no device left, A and B switched on after the restart", Stop::NoDeviceLeft, true, SwitchOn::AfterTheRestart },
    };
    auto file_entries = [this]() {
        return QJsonDocument::fromJson(QByteArray::fromStdString(dir.ReadFile("kv_last_effect.json").value_or("")))
            .object()
            .value("devices")
            .toArray();
    };
    auto runs = [](RecordingDevice* device) {
        const EffectRouterDeviceState* state = KervaniEffectRouter::Instance()->State(device);
        return state != nullptr ? state->effect.toStdString() : std::string("(nothing)");
    };
    for(const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        Build(R"({"last_effect": "Static", "last_color": "#0000ff"})");
        steps.Drop("restore");
        dash->SetCurrentEffect("Static", WHITE, 100, 50, 1, { WHITE });
        window->ApplyEffect(true);
        ASSERT_TRUE(dash->SelectDevicesByLocation({ "A" }));
        dash->SetCurrentEffect("Breathing", GREEN, 100, 40, 1, { GREEN });
        window->ApplyEffect(false);
        ASSERT_TRUE(dash->SelectGroupById(2));
        window->ApplyMusic();
        ASSERT_EQ(MusicDevices(), (Controllers{ a, b }));
        for(const QJsonValue& entry : file_entries())
        {
            const QString location = entry.toObject().value("location").toString();
            const bool    music    = location == "A" || location == "B";
            EXPECT_EQ(entry.toObject().value("mode").toString(), music ? "Music" : "Static") << location.toStdString();
            EXPECT_EQ(entry.toObject().value("from_group").toBool(), music) << location.toStdString();
        }
        if(row.a_off)
        {
            window->OnDevicePowerChanged(a, false);
        }
        const bool stopped = row.stop != Stop::None;
        if(row.stop == Stop::WithRestore)
        {
            // The last normal effect comes back on the music's devices: A's Breathing.
            window->EffectsPage()->StopMusic(true);
            ASSERT_EQ(Led(b, 0), GREEN);
        }
        if(row.stop == Stop::NoDeviceLeft)
        {
            window->OnDevicePowerChanged(b, false);
            ASSERT_FALSE(window->EffectsPage()->IsMusicRunning());
        }
        if(stopped)
        {
            for(const QJsonValue& entry : file_entries())
            {
                const QString location = entry.toObject().value("location").toString();
                const bool    music    = location == "A" || location == "B";
                EXPECT_EQ(entry.toObject().value("mode").toString().toStdString(), music ? "Breathing" : "Static")
                    << location.toStdString();
                EXPECT_EQ(entry.toObject().value("from_group").toBool(), music) << location.toStdString();
            }
        }
        const bool b_off = row.stop == Stop::NoDeviceLeft;
        if(row.a_on == SwitchOn::BeforeTheRestart)
        {
            window->OnDevicePowerChanged(a, true);
            EXPECT_EQ(runs(a), "Breathing");
            if(b_off)
            {
                window->OnDevicePowerChanged(b, true);
                EXPECT_EQ(runs(b), "Breathing");
            }
        }
        RestartAfterTheExit();
        if(row.a_on == SwitchOn::AfterTheRestart)
        {
            const QStringList off = b_off ? QStringList{ "A", "B" } : QStringList{ "A" };
            ASSERT_EQ(window->DevicePage()->DisabledDeviceLocations(), off);
            // A group all switched off has its devices set to "Off" at the start.
            EXPECT_TRUE(b_off || Untouched(a));
            window->OnDevicePowerChanged(a, true);
            if(b_off)
            {
                window->OnDevicePowerChanged(b, true);
            }
        }
        if(!stopped)
        {
            EXPECT_EQ(MusicDevices(), (Controllers{ a, b }));
            EXPECT_FALSE(log.Has(LL_INFO, "[Kervani] music target keeps per-device effect"));
        }
        else
        {
            EXPECT_FALSE(window->EffectsPage()->IsMusicRunning());
            EXPECT_EQ(runs(a), "Breathing");
            EXPECT_EQ(runs(b), "Breathing");
        }
        EXPECT_EQ(Led(c, 0), WHITE) << "a device outside the music keeps its own record";
        TearDown();
        log.Clear();
    }
}

// Pair holds A, B and D. A runs Breathing of its own, then the music starts
// on B alone: Pair keeps what it ran, each row names what its device runs,
// and at the next start D, without a record, gets Pair's effect again.
TEST_F(WindowRestore, MusicOnPartOfAGroupLeavesTheRestAsItWas)
{
    RecordingDevice* d = Add("D", 5, { DirectMode() });
    const struct
    {
        const char* what;
        const char* pair_runs; // after the first start
    } rows[] = {
        { "Pair on the first start's white", "Static" },
        { "Pair on Wave", "Wave" },
    };
    for(const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        ASSERT_NO_FATAL_FAILURE(FirstStartOnPairOfThree(d));
        const QString pair_runs = QString::fromUtf8(row.pair_runs);
        if(pair_runs == "Wave")
        {
            ApplyToGroup(2, "Wave", { GREEN, BLUE });
        }
        ASSERT_EQ(GroupEffect(2), pair_runs);
        ASSERT_NO_FATAL_FAILURE(BreathingOnA());
        const QString pair_row = GroupRowLabel(2);
        ASSERT_TRUE(dash->SelectDevicesByLocation({ "B" }));
        window->ApplyMusic();
        ASSERT_EQ(MusicDevices(), Controllers{ b });
        for(const char* when : { "before the restart", "after the restart" })
        {
            SCOPED_TRACE(when);
            EXPECT_EQ(GroupEffect(2), pair_runs);
            EXPECT_EQ(GroupRowLabel(2), pair_row);
            EXPECT_EQ(RowLabel(a), EffectLabel("Breathing"));
            EXPECT_EQ(RowLabel(b), EffectLabel("Music"));
            EXPECT_EQ(RowLabel(d), GroupControlledLabel(pair_runs));
            if(when[0] == 'b')
            {
                RestartAfterTheExit();
                EXPECT_EQ(MusicDevices(), Controllers{ b });
                ASSERT_NE(Runs(a), nullptr);
                EXPECT_EQ(Runs(a)->effect, "Breathing");
                ASSERT_FALSE(Untouched(d)) << "D gets Pair's effect";
                if(pair_runs == "Wave")
                {
                    ASSERT_NE(Runs(d), nullptr);
                    EXPECT_EQ(Runs(d)->effect, "Wave");
                }
                else
                {
                    EXPECT_EQ(Led(d, 0), WHITE);
                }
            }
        }
        TearDown();
    }
}

// Pair saved as running "Music" while the music ran on B alone, as earlier
// starts saved it: D, outside the music and without a record, gets the first
// start's white at the next start, and its row says so.
TEST_F(WindowRestore, AGroupSavedAsMusicGivesItsOtherDevicesTheWhite)
{
    RecordingDevice* d = Add("D", 5, { DirectMode() });
    ASSERT_NO_FATAL_FAILURE(FirstStartOnPairOfThree(d));
    ASSERT_TRUE(dash->SelectDevicesByLocation({ "B" }));
    window->ApplyMusic();
    dash->MarkControllerGroupEffect(b, QStringLiteral("Music"));
    window->SaveSettings();
    RestartAfterTheExit();
    ASSERT_EQ(GroupEffect(2), "Music");
    EXPECT_EQ(MusicDevices(), Controllers{ b });
    ASSERT_FALSE(Untouched(d));
    EXPECT_EQ(Led(d, 0), WHITE);
    EXPECT_EQ(RowLabel(d), EffectLabel("Static"));
}

// A device combined into a new group goes on running what it ran, and its
// row says so at once, as after the next start.
TEST_F(WindowRestore, ACombinedDeviceNamesWhatItRuns)
{
    RecordingDevice* d = Add("D", 5, { DirectMode() });
    const struct
    {
        const char*              what;
        QStringList              combined;
        std::vector<std::string> labels; // of A and B
    } rows[] = {
        { "B of Pair, which runs the first start's white", { "B" },
          { GroupControlledLabel("Static").toStdString(), GroupControlledLabel("Static").toStdString() } },
        { "A with its own Breathing, and B", { "A", "B" },
          { EffectLabel("Breathing").toStdString(), EffectLabel("Static").toStdString() } },
    };
    for(const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        ASSERT_NO_FATAL_FAILURE(FirstStartOnPairOfThree(d));
        ASSERT_EQ(GroupEffect(2), "Static");
        if(row.combined.size() > 1)
        {
            ASSERT_NO_FATAL_FAILURE(BreathingOnA());
        }
        ASSERT_TRUE(dash->SelectDevicesByLocation(row.combined));
        AnswerTheCombineName();
        dash->GroupSelectedDevices();
        ASSERT_NE(GroupRowLabel(5), "(no row)");
        const bool alone = row.combined.size() == 1;
        EXPECT_EQ(RowLabel(a).toStdString(), row.labels[0]);
        EXPECT_EQ(RowLabel(b).toStdString(), row.labels[1]);
        if(alone)
        {
            EXPECT_EQ(GroupRowLabel(5), EffectLabel("Static"));
            window->SaveSettings();
            Restart();
            ASSERT_TRUE(steps.RunNext("restore"));
            EXPECT_EQ(Led(b, 0), WHITE);
            EXPECT_EQ(RowLabel(b).toStdString(), row.labels[1]);
        }
        TearDown();
    }
}

// Devices combined from two groups that run different effects: each row
// names what its device runs, the new group runs nothing, and after a
// restart each device runs what it ran.
TEST_F(WindowRestore, DevicesCombinedFromGroupsOnTwoEffectsKeepTheirOwn)
{
    RecordingDevice* d = Add("D", 5, { DirectMode() });
    listed.push_back(d);
    Build();
    Regroup(PAIR_AND_SOLO_WITH_D);
    ApplyToGroup(2, "Rainbow", { RED });
    ApplyToGroup(3, "Static", { GREEN });
    ASSERT_TRUE(dash->SelectDevicesByLocation({ "A", "D" }));
    AnswerTheCombineName();
    dash->GroupSelectedDevices();
    ASSERT_NE(GroupRowLabel(5), "(no row)");
    for(int start = 0; start < 2; start++)
    {
        SCOPED_TRACE(start == 0 ? "at once" : "after a restart");
        if(start == 1)
        {
            window->SaveSettings();
            Restart();
            ASSERT_TRUE(steps.RunNext("restore"));
            ASSERT_NE(Runs(a), nullptr);
            EXPECT_EQ(Runs(a)->effect, "Rainbow");
            EXPECT_EQ(Led(d, 0), GREEN);
        }
        EXPECT_EQ(RowLabel(a), EffectLabel("Rainbow"));
        EXPECT_EQ(RowLabel(d), EffectLabel("Static"));
        EXPECT_EQ(GroupEffect(5), "");
        EXPECT_EQ(GroupRowLabel(5), QCoreApplication::translate("KervaniDashboard", "未应用"));
    }
}

// Devices switched off stay off after a restart: A in the group "Pair", D in
// the default group with E. The start-up power of both groups, now partly on,
// leaves every member as it was.
TEST_F(WindowRestore, SwitchedOffDevicesStayOffAfterARestart)
{
    RecordingDevice* d = Add("D", 5, { DirectMode() });
    RecordingDevice* e = Add("E", 5, { DirectMode() });
    listed.push_back(d);
    listed.push_back(e);
    Build();
    window->OnDevicePowerChanged(a, false);
    window->OnDevicePowerChanged(d, false);
    ASSERT_EQ(window->CurrentSettings().disabled_devices, (QStringList{ "A", "D" }));

    Restart();
    ASSERT_TRUE(steps.RunNext("restore"));
    EXPECT_EQ(window->CurrentSettings().disabled_devices, (QStringList{ "A", "D" }));
    EXPECT_EQ(window->DevicePage()->ActiveControllers(), (Controllers{ b, c, n, e }));
    EXPECT_TRUE(Untouched(a) && Untouched(d));
}

TEST_F(WindowRestore, FailedAttemptsAndExceptionsRetry)
{
    // Only N is on, and it takes no effect: six attempts 1500 ms apart, then the message.
    Build(R"({"last_effect": "Static", "disabled_devices": ["A", "B", "C"]})");
    ASSERT_TRUE(steps.RunNext("restore"));
    for(int attempt = 1; attempt < 6; attempt++)
    {
        EXPECT_EQ(steps.Pending("restore"), std::vector<long long>{ 1500 }) << attempt;
        ASSERT_TRUE(steps.RunNext("restore"));
    }
    EXPECT_TRUE(steps.Pending("restore").empty());
    EXPECT_TRUE(window->IsRestoreDone());
    EXPECT_EQ(log.Count(LL_WARNING, "[Kervani] RestoreLastEffect failed for effect=Static"), 6u);
    EXPECT_EQ(Status(), "无法恢复上次灯效：静态（已保留设置，可手动重新选择）");

    // An exception inside an attempt: not done, another attempt 3000 ms later.
    profile_throws = true;
    Build();
    ASSERT_TRUE(steps.RunNext("restore"));
    EXPECT_FALSE(window->IsRestoreDone());
    EXPECT_EQ(log.Texts(LL_WARNING, "[Restore] native exception"),
              std::vector<std::string>{ "[Restore] native exception during restore; retrying" });
    EXPECT_TRUE(log.Has(LL_WARNING, "profile store gone"));
    EXPECT_EQ(steps.Pending("restore"), std::vector<long long>{ 3000 });
    profile_throws = false;
    ASSERT_TRUE(steps.RunNext("restore"));
    EXPECT_TRUE(window->IsRestoreDone());
    EXPECT_EQ(Led(a, 0), WHITE);
}

TEST_F(WindowRestore, RuntimeEffectsFromTheFile)
{
    struct Case
    {
        const char*                         what;
        std::string                         settings;
        const char*                         file;
        bool                                result;
        std::function<void(WindowRestore&)> check;
    };
    const Case cases[] = {
        { "a group: offsets 0, 10 and 40, N in the total only", "{}",
          R"({"group":{"locations":["A","B","C"],"mode":"Static","colors":["#ffff0000","#ff00ff00","#ff0000ff"]}})", true,
          [](WindowRestore& t) {
              EXPECT_EQ(Led(t.a, 0), RED);
              EXPECT_EQ(Led(t.c, 0), GREEN) << "10 mod 3";
              EXPECT_EQ(Led(t.b, 0), GREEN) << "40 mod 3";
              EXPECT_TRUE(t.log.Has(LL_INFO, "[Kervani] runtime group effect restored: 3 device(s)"));
          } },
        { "a group in the window's order (A, C, B) with C off: C keeps its place", R"({"disabled_devices": ["C"]})",
          R"({"group":{"locations":["B","C","A"],"mode":"Wave","speed":30}})", true,
          [](WindowRestore& t) {
              const EffectRouterDeviceState* first = KervaniEffectRouter::Instance()->State(t.a);
              const EffectRouterDeviceState* last  = KervaniEffectRouter::Instance()->State(t.b);
              ASSERT_TRUE(first != nullptr && last != nullptr);
              EXPECT_EQ(KervaniEffectRouter::Instance()->State(t.c), nullptr);
              EXPECT_EQ(first->start, 0u);
              EXPECT_EQ(last->start, 40u);
              EXPECT_EQ(last->total, 64u) << "every visible device";
              EXPECT_EQ(last->speed, 30);
              EXPECT_EQ(last->direction, 0);
          } },
        { "the first entry of a location wins; no direction means 0", "{}",
          R"({"group":{},"devices":[{"location":"A","mode":"Breathing","from_group":false},{"location":"A","mode":"Static"}]})",
          true,
          [](WindowRestore& t) {
              const EffectRouterDeviceState* state = KervaniEffectRouter::Instance()->State(t.a);
              ASSERT_NE(state, nullptr);
              EXPECT_EQ(state->effect, "Breathing");
              EXPECT_EQ(state->direction, 0);
              EXPECT_EQ(state->start, 0u);
              EXPECT_EQ(t.dash->CurrentEffect(), "Breathing");
          } },
        { "every matching device off: kept, and true", R"({"disabled_devices": ["A"]})",
          R"({"devices":[{"location":"A","mode":"Static"}]})", true,
          [](WindowRestore& t) {
              EXPECT_TRUE(t.Untouched(t.a));
              EXPECT_TRUE(t.log.Has(LL_INFO, "[EffectRestore] A stays switched off; record kept (mode=Static)"));
              EXPECT_TRUE(t.log.Has(LL_INFO, "[EffectRestore] normal records kept: 1 device(s) switched off"));
          } },
        { "a device of the music is left to the music restore", "{}",
          R"({"devices":[{"location":"A","mode":"Music","from_group":true},{"location":"B","mode":"Static","colors":["#ff0000ff"]}]})",
          true,
          [](WindowRestore& t) {
              EXPECT_TRUE(t.Untouched(t.a));
              EXPECT_EQ(KervaniEffectRouter::Instance()->State(t.a), nullptr);
              EXPECT_EQ(Led(t.b, 0), BLUE);
          } },
        { "only devices of the music", "{}", R"({"devices":[{"location":"A","mode":"Music"}]})", false, nullptr },
        { "no entry for a visible device", "{}", R"({"devices":[{"location":"Gone","mode":"Static"}]})", false, nullptr },
        { "a broken file", "{}", "{\"devices\":", false, nullptr },
    };
    for(const Case& cs : cases)
    {
        SCOPED_TRACE(cs.what);
        log.Clear();
        dir.WriteFile("kv_last_effect.json", cs.file);
        listed = { a, c, b, n };
        Build(cs.settings);
        KervaniEffectRouter::Instance()->StopAll();
        EXPECT_EQ(window->RestoreRuntimeEffects(), cs.result);
        if(cs.check)
        {
            cs.check(*this);
        }
        TearDown();
    }
}

TEST_F(WindowRestore, VideoStateIsNotWrittenThroughALinkToAFifo)
{
    ASSERT_EQ(::mkfifo(dir.File("pipe").c_str(), 0600), 0);
    std::filesystem::create_symlink("pipe", dir.File("kv_video_state.json"));
    Build();
    ASSERT_TRUE(dash->SelectGroupById(2));
    dash->SelectVideoScreenSource();
    log.Clear();
    window->ApplyVideo();
    EXPECT_EQ(std::filesystem::status(dir.File("pipe")).type(), std::filesystem::file_type::fifo);
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("kv_video_state.json")));
    EXPECT_EQ(log.Count(LL_ERROR, "kv_video_state.json not written"), 1u);
}

TEST_F(WindowRestore, VideoStateRoundTrip)
{
    ASSERT_NO_FATAL_FAILURE(PlayScreenOnPair());
    std::optional<std::string> text = dir.ReadFile("kv_video_state.json");
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(text->find(' '), std::string::npos) << "compact";
    QJsonObject state = QJsonDocument::fromJson(QByteArray::fromStdString(*text)).object();
    EXPECT_TRUE(state.value("running").toBool());
    EXPECT_FALSE(state.value("file_source").toBool());
    EXPECT_EQ(state.value("group_id").toInt(), 2);
    EXPECT_EQ(state.value("targets").toArray(), (QJsonArray{ "A", "B" }));
    EXPECT_FALSE(std::filesystem::exists(dir.File("kv_video_state.json.tmp")));

    // The next start restores it on the group, after 8 s.
    Build();
    EXPECT_TRUE(window->VideoRestorePending());
    EXPECT_EQ(steps.Pending("video restore"), std::vector<long long>{ 8000 });
    ASSERT_TRUE(steps.RunNext("video restore"));
    EXPECT_TRUE(dash->IsScreenEffectRunning());
    EXPECT_FALSE(window->VideoRestorePending());
    EXPECT_TRUE(log.Has(LL_INFO, "[Kervani] restoring video group effect: id=2"));
    EXPECT_TRUE(log.Has(LL_INFO, "[EffectRestore] video applied: source=screen path= group=2 targets=2"));
}

// A video state not written while the folder takes no new file stays owed,
// also when nothing else is: the notice stays through another write that
// succeeds, and the save timer writes the state once the folder takes files.
TEST_F(WindowRestore, AVideoStateNotWrittenStaysOwedUntilTheFolderTakesIt)
{
    ASSERT_NO_FATAL_FAILURE(PlayScreenOnPair());
    ASSERT_EQ(VideoStateFile().value("volume").toInt(), 100);
    ImmutableDir read_only(dir.Path());
    if(!read_only.Set())
    {
        GTEST_SKIP() << "this file system or process cannot make a directory immutable";
    }
    dash->SetVideoVolume(35);
    window->SaveVideoState();
    EXPECT_EQ(VideoStateFile().value("volume").toInt(), 100);
    ASSERT_TRUE(read_only.Clear());
    window->WritePendingZoneSizes("A", { 5 });
    window->ShowStatus("probe");
    EXPECT_EQ(Status().toStdString(), "probe · 配置保存失败：配置目录不可写") << "the video state is still owed";

    QTimer* save_timer = window->findChild<QTimer*>("saveTimer");
    ASSERT_NE(save_timer, nullptr);
    QMetaObject::invokeMethod(save_timer, "timeout", Qt::DirectConnection);
    EXPECT_EQ(VideoStateFile().value("volume").toInt(), 35);
    window->ShowStatus("probe");
    EXPECT_EQ(Status().toStdString(), "probe") << "nothing is owed";
}

TEST_F(WindowRestore, VideoFileSourceRoundTrip)
{
    std::filesystem::create_directory(dir.File("clips"));
    std::string error;
    ClipSpec    spec;
    spec.frames = 30;
    ASSERT_TRUE(WriteClip(dir.File("clips/clip.mkv").string(), spec, error)) << error;
    const QString clip   = QString::fromStdString(dir.File("clips/clip.mkv").string());
    const QString folder = QString::fromStdString(dir.File("clips").string());
    struct Case
    {
        QString path;
        QString mode;
        int     volume;
    };
    for(const Case& cs : { Case{ clip, "once", 35 }, Case{ folder, "folder_loop", 0 } })
    {
        SCOPED_TRACE(cs.mode.toStdString());
        log.Clear();
        std::filesystem::remove(dir.File("kv_video_state.json"));
        Build();
        ASSERT_TRUE(dash->SelectGroupById(2));
        dash->SetVideoSource(cs.path, cs.mode);
        dash->SetVideoVolume(cs.volume);
        window->ApplyVideo();
        ASSERT_TRUE(dash->IsScreenEffectRunning());
        const QJsonObject state = VideoStateFile();
        EXPECT_EQ(state.value("file_source"), QJsonValue(true));
        EXPECT_EQ(state.value("mode").toString(), cs.mode);
        EXPECT_EQ(state.value("path").toString(), cs.path);
        EXPECT_EQ(state.value("volume"), QJsonValue(cs.volume));
        EXPECT_EQ(state.value("running"), QJsonValue(true));

        // The next start plays the same source on the group.
        Build();
        ASSERT_TRUE(steps.RunNext("video restore"));
        EXPECT_TRUE(dash->IsScreenEffectRunning());
        EXPECT_TRUE(dash->IsVideoFileSource());
        EXPECT_EQ(dash->VideoSourcePath(), cs.path);
        EXPECT_EQ(dash->VideoPlaybackMode(), cs.mode);
        EXPECT_EQ(dash->VideoVolume(), cs.volume);
        EXPECT_TRUE(log.Has(LL_INFO, "[EffectRestore] video applied: source=file path=" + cs.path.toStdString() + " group=2 targets=2"));
        TearDown();
    }
}

TEST_F(WindowRestore, AStopWithNothingSelectedSavesNoTargets)
{
    ASSERT_NO_FATAL_FAILURE(PlayScreenOnPair());
    // An empty selection falls back to the default group, which is empty here.
    ASSERT_TRUE(dash->SelectGroupById(1));
    ASSERT_TRUE(dash->SelectedDeviceLocations().isEmpty());
    // A music apply without targets still ends the video session first.
    window->ApplyMusic();
    const QJsonObject state = VideoStateFile();
    EXPECT_EQ(state.value("running"), QJsonValue(false));
    EXPECT_EQ(state.value("group_id"), QJsonValue(-1));
    EXPECT_EQ(state.value("targets"), QJsonValue(QJsonArray{}));
}

TEST_F(WindowRestore, VideoRestoreCases)
{
    const std::string unplayable = dir.File("clip.mp4").string();
    dir.WriteFile("clip.mp4", "not a video");
    auto file_state = [](const std::string& path, int group, const char* targets) {
        return std::string(R"({"running":true,"file_source":true,"mode":"loop","path":")") + path + R"(","group_id":)"
               + std::to_string(group) + R"(,"targets":)" + targets + "}";
    };
    struct Case
    {
        const char*  what;
        std::string  state;
        std::string  settings;
        int          runs;      // "video restore" steps run
        bool         pending;   // after them
        const char*  status; // null: not looked at
        const char*  logged;
    };
    const std::string screen_on = R"({"running":true,"file_source":false,"group_id":9,"targets":["C"]})";
    const Case cases[] = {
        { "not running: nothing pending", R"({"running":false,"file_source":false,"targets":["A"]})", "{}", 0, false, nullptr,
          nullptr },
        { "a vanished file", file_state(dir.File("gone.mp4").string(), -1, R"(["A"])"), "{}", 1, false,
          "上次的视频源已不存在，未恢复视频灯效", nullptr },
        { "a missing group falls back to the targets", screen_on, "{}", 1, false, nullptr,
          "[EffectRestore] video applied: source=screen path= group=9 targets=1" },
        { "a missing group and no target: aborted", R"({"running":true,"file_source":false,"group_id":9,"targets":["Gone"]})",
          "{}", 1, false, "上次的视频灯效目标设备不在线，请关机断电后重启电脑", "target selection failed (group=9 targets=1)" },
        { "an empty target list and no group: aborted", R"({"running":true,"file_source":false,"group_id":-1,"targets":[]})",
          "{}", 1, false, "上次的视频灯效目标设备不在线，请关机断电后重启电脑", "target selection failed (group=-1 targets=0)" },
        { "no active device: 12 retries, then aborted", screen_on, ALL_OFF, 13, false,
          "上次的视频灯效目标设备不在线，请关机断电后重启电脑", "[Kervani] video restore retry 12 (no active devices)" },
        { "a file there that does not decode: no retry", file_state(unplayable, -1, R"(["A"])"), "{}", 1, false,
          "上次的视频无法播放，本次启动未恢复视频灯效", "[Kervani] video restore: the source does not play" },
    };
    for(const Case& cs : cases)
    {
        SCOPED_TRACE(cs.what);
        log.Clear();
        dir.WriteFile("kv_video_state.json", cs.state);
        Build(cs.settings);
        for(int i = 0; i < cs.runs; i++)
        {
            ASSERT_TRUE(steps.RunNext("video restore")) << i;
        }
        EXPECT_TRUE(steps.Pending("video restore").empty());
        EXPECT_EQ(window->VideoRestorePending(), cs.pending);
        if(cs.status != nullptr)
        {
            EXPECT_EQ(Status().toStdString(), std::string(cs.status));
        }
        if(cs.logged != nullptr)
        {
            EXPECT_TRUE(log.Has(LL_INFO, cs.logged) || log.Has(LL_WARNING, cs.logged)) << cs.logged;
        }
        TearDown();
    }

    // The last-effect restore's own attempt and the start's step are one
    // chain: its 12 retries take a minute, 5 s apart.
    dir.WriteFile("kv_video_state.json", screen_on);
    Build(ALL_OFF);
    const long long begin = clock.ElapsedMs();
    ASSERT_TRUE(steps.RunNext("restore"));
    for(int i = 0; i < 100 && window->VideoRestorePending(); i++)
    {
        ASSERT_TRUE(steps.RunNext("video restore"));
    }
    EXPECT_FALSE(window->VideoRestorePending());
    EXPECT_GE(clock.ElapsedMs() - begin, 12 * 5000);
    TearDown();

    // Switching the effect view while the restore waits cancels it.
    dir.WriteFile("kv_video_state.json", screen_on);
    Build();
    emit dash->EffectViewChanged(true);
    EXPECT_FALSE(window->VideoRestorePending());
    ASSERT_TRUE(steps.RunNext("video restore"));
    EXPECT_FALSE(dash->IsScreenEffectRunning());
}

// A saved video file that is there but does not decode: no card and one
// notice, one chain of steps, every device gets its own effect within the
// start, and the state stays on disk for the next start, which does the same.
TEST_F(WindowRestore, AVideoThatDoesNotDecodeLeavesTheStartToTheDevicesOwnEffects)
{
    Build();
    ApplyToGroup(2, "Static", { GREEN });
    ASSERT_NO_FATAL_FAILURE(PlayClipOnGroupThenStop(2, true));
    const std::optional<std::string> state = dir.ReadFile("kv_video_state.json");
    ASSERT_TRUE(state.has_value());

    for(int start = 0; start < 2; start++)
    {
        SCOPED_TRACE(start == 0 ? "first start" : "next start");
        ASSERT_NO_FATAL_FAILURE(RestartAndRunEveryStep());
        EXPECT_TRUE(modals.texts.isEmpty()) << modals.texts.size() << " card(s): " << modals.texts.value(0).toStdString();
        EXPECT_TRUE(prompts.texts.isEmpty()) << prompts.texts.size() << " prompt(s): " << prompts.texts.value(0).toStdString();
        EXPECT_EQ(log.Count(LL_INFO, "[Kervani] video restore begin"), 1u);
        EXPECT_EQ(Status().toStdString(), "上次的视频无法播放，本次启动未恢复视频灯效");
        EXPECT_FALSE(window->VideoRestorePending());
        EXPECT_FALSE(dash->IsScreenEffectRunning());
        for(RecordingDevice* device : { a, b, c })
        {
            EXPECT_FALSE(Untouched(device)) << device->GetName();
            EXPECT_FALSE(RowLabel(device).contains(QStringLiteral("视频"))) << RowLabel(device).toStdString();
        }
        EXPECT_EQ(Led(a, 0), GREEN);
        EXPECT_EQ(Led(b, 0), GREEN);
        EXPECT_EQ(Led(c, 0), WHITE) << "no record and no group effect: the first start's white";
        EXPECT_EQ(dir.ReadFile("kv_video_state.json"), state) << "the file may come back";
    }
}

// The video on Pair [A, B, D] no longer decodes: at each start B and D,
// without a record of their own, get Pair's effect from before the video as
// their records from the group keep it, else the first start's white, and
// their rows name what they got. A keeps its own Breathing.
TEST_F(WindowRestore, AGroupsVideoThatDoesNotDecodeLeavesEachDeviceAnEffect)
{
    RecordingDevice* d = Add("D", 5, { DirectMode() });
    const struct
    {
        const char* what;
        const char* before; // Pair's effect before the video; null: the first start's white
        bool        a_own;  // A runs its own Breathing
    } rows[] = {
        { "the white, A with its own Breathing", nullptr, true },
        { "the white, no record at all", nullptr, false },
        { "Wave from the group's records, A with its own Breathing", "Wave", true },
    };
    for(const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        ASSERT_NO_FATAL_FAILURE(FirstStartOnPairOfThree(d));
        if(row.before != nullptr)
        {
            ApplyToGroup(2, row.before, { GREEN, BLUE });
        }
        if(row.a_own)
        {
            ASSERT_NO_FATAL_FAILURE(BreathingOnA());
        }
        ASSERT_NO_FATAL_FAILURE(PlayClipOnGroupThenStop(2, true));
        ASSERT_EQ(GroupEffect(2), "Video");
        for(int start = 0; start < 2; start++)
        {
            SCOPED_TRACE(start == 0 ? "first start" : "next start");
            ASSERT_NO_FATAL_FAILURE(RestartAndRunEveryStep());
            EXPECT_EQ(Status().toStdString(), "上次的视频无法播放，本次启动未恢复视频灯效");
            if(row.a_own)
            {
                ASSERT_NE(Runs(a), nullptr);
                EXPECT_EQ(Runs(a)->effect, "Breathing");
                EXPECT_EQ(RowLabel(a), EffectLabel("Breathing"));
            }
            using Devices = std::vector<RecordingDevice*>;
            for(RecordingDevice* device : row.a_own ? Devices{ b, d } : Devices{ a, b, d })
            {
                SCOPED_TRACE(device->GetName());
                ASSERT_FALSE(Untouched(device)) << "sent nothing";
                if(row.before != nullptr)
                {
                    ASSERT_NE(Runs(device), nullptr);
                    EXPECT_EQ(Runs(device)->effect, row.before);
                    EXPECT_EQ(RowLabel(device), GroupControlledLabel(row.before));
                }
                else
                {
                    EXPECT_EQ(Led(device, 0), WHITE);
                    EXPECT_EQ(RowLabel(device), EffectLabel("Static"));
                }
            }
        }
        TearDown();
    }
}

// The video on Pair still plays, started by the start's own step before the
// restore ran: B and D stay the video's, their rows the group's.
TEST_F(WindowRestore, AGroupsVideoThatPlaysKeepsItsDevices)
{
    RecordingDevice* d = Add("D", 5, { DirectMode() });
    ASSERT_NO_FATAL_FAILURE(FirstStartOnPairOfThree(d));
    ASSERT_NO_FATAL_FAILURE(BreathingOnA());
    ASSERT_NO_FATAL_FAILURE(PlayClipOnGroupThenStop(2, false));
    Restart();
    ASSERT_TRUE(steps.RunNext("video restore"));
    ASSERT_TRUE(dash->IsScreenEffectRunning());
    ASSERT_TRUE(steps.RunNext("restore"));
    EXPECT_TRUE(dash->IsScreenEffectRunning());
    for(RecordingDevice* device : { b, d })
    {
        EXPECT_EQ(RowLabel(device), GroupControlledLabel("Video")) << device->GetName();
    }
}

TEST_F(WindowRestore, MusicRestoreCases)
{
    struct Case
    {
        const char*                         what;
        std::string                         settings;
        std::function<void(WindowRestore&)> before;
        std::function<void(WindowRestore&)> check;
    };
    const Case cases[] = {
        { "a per-device record keeps its effect", R"({"music_enabled": true, "music_targets": [{"location": "A"}, {"location": "B"}]})",
          [](WindowRestore& t) { t.window->RememberDeviceEffect(t.a, "Static", { GREEN }, GREEN, 100, 50, 1, 0); },
          [](WindowRestore& t) {
              EXPECT_EQ(Led(t.a, 0), GREEN);
              EXPECT_EQ(t.MusicDevices(), Controllers{ t.b });
          } },
        { "two of three targets missing",
          R"({"music_enabled": true, "music_targets": [{"location": "X"}, {"location": "C", "options": {"palette": "ice"}}, {"location": "Y"}]})",
          nullptr,
          [](WindowRestore& t) {
              EXPECT_EQ(t.MusicDevices(), Controllers{ t.c });
              EXPECT_EQ(t.window->EffectsPage()->MusicTargets()[0].options.palette, "ice");
              EXPECT_EQ(t.Status(), "已恢复音乐灯效，但有 2 台设备不在线，已跳过");
          } },
        { "every target missing", R"({"music_enabled": true, "music_targets": [{"location": "X"}]})", nullptr,
          [](WindowRestore& t) {
              EXPECT_FALSE(t.window->EffectsPage()->IsMusicRunning());
              EXPECT_EQ(t.Status(), "上次的音乐灯效目标都不在线，已跳过恢复");
          } },
    };
    for(const Case& cs : cases)
    {
        SCOPED_TRACE(cs.what);
        RunRestoreCase(cs.settings, cs.before, cs.check);
    }

    // At login the first attempt with devices waits 2 s.
    services.started_minimized = true;
    Build(R"({"music_enabled": true, "music_targets": [{"location": "B"}]})");
    ASSERT_TRUE(steps.RunNext("restore"));
    EXPECT_FALSE(window->EffectsPage()->IsMusicRunning());
    EXPECT_EQ(steps.Pending("music delay"), std::vector<long long>{ 2000 });
    window->MaybeRestoreMusic();
    EXPECT_EQ(steps.Pending("music delay").size(), 1u);
    ASSERT_TRUE(steps.RunNext("music delay"));
    EXPECT_EQ(MusicDevices(), Controllers{ b });
    TearDown();
    services.started_minimized = false;

    // No device switched on: 24 retries 5 s apart, then no more.
    log.Clear();
    Build(R"({"music_enabled": true, "disabled_devices": ["A", "B", "C", "N"]})");
    ASSERT_TRUE(steps.RunNext("restore"));
    for(int i = 0; i < 24; i++)
    {
        EXPECT_EQ(steps.Pending("music restore"), std::vector<long long>{ 5000 }) << i;
        ASSERT_TRUE(steps.RunNext("music restore"));
    }
    EXPECT_TRUE(steps.Pending("music restore").empty());
    EXPECT_TRUE(log.Has(LL_INFO, "[Kervani] no active devices yet, music restore retry 24"));
    EXPECT_FALSE(window->EffectsPage()->IsMusicRunning());
}

TEST_F(WindowRestore, MusicAfterAScanAndAfterItStops)
{
    Build(R"({"last_effect": "Static", "last_color": "#0000ff"})");
    steps.Drop("restore");
    window->RememberDeviceEffect(a, "Static", { GREEN }, GREEN, 100, 50, 1, 0);
    window->ResumeMusicAfterScan();
    EXPECT_EQ(Led(a, 0), GREEN);
    EXPECT_EQ(MusicDevices(), (Controllers{ b, c }));
    EXPECT_EQ(steps.Pending("music labels"), std::vector<long long>{ 1200 });
    EXPECT_EQ(steps.Pending("music reapply"), std::vector<long long>{ 3200 });
    ASSERT_TRUE(steps.RunNext("music reapply"));
    EXPECT_TRUE(log.Has(LL_INFO, "[Kervani] device effect restored: A mode=Static result=1"));

    // Stopped with its restore: the last effect comes back on the active devices.
    window->EffectsPage()->StopMusic(true);
    EXPECT_EQ(Led(b, 0), BLUE);
    EXPECT_EQ(Status(), "音乐灯效已停止，已恢复上次灯效：静态");
}

} // namespace
