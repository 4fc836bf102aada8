#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>

#include <nlohmann/json.hpp>

#include "FakeClock.h"
#include "FakeRGBController.h"
#include "ImmutableDir.h"
#include "DashboardFixture.h"
#include "KervaniChrome.h"
#include "KervaniDashboard.h"
#include "KervaniDashboardPreviews.h"
#include "KervaniEffectRouter.h"
#include "KervaniEffectsPage.h"
#include "KervaniLanguage.h"
#include "KervaniWindow.h"
#include "LogRecorder.h"
#include "QtTestApp.h"
#include "StepQueue.h"
#include "SyntheticAudioSource.h"
#include "WindowFixture.h"

namespace
{

const uint32_t SIZABLE = ZONE_FLAG_MANUALLY_CONFIGURABLE_SIZE;
// The settings of a window whose devices all sit in the default group (id 1).
const char*    DEFAULT_GROUP_ONLY =
    R"({"layout": "kervani", "device_groups": "{\"next_id\":2,\"groups\":[{\"id\":1,\"name\":\"Default\",\"default\":true,\"devices\":[]}]}"})";

class KervaniWindowScan : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QtTestApp();
        KervaniEffectRouter::Instance()->StopAll();
        env.services.is_motherboard    = [](RGBController* c) { return c->GetDeviceType() == DEVICE_TYPE_MOTHERBOARD; };
        env.services.detection_percent = [this]() { return percent; };
        env.services.request_rescan    = [this]() { rescans++; };
        env.services.register_callback = [this](KervaniResourceCallback callback, void* arg) {
            resource_callback = callback;
            resource_arg      = arg;
        };
        env.services.detection_enabled      = [this]() { return detection_enabled; };
        env.services.initial_detection_done = [this]() { return initial_done; };
        env.services.defer = [this](int ms, const char* name, std::function<void()> run) { steps.Add(ms, name, std::move(run)); };
    }

    void TearDown() override
    {
        window.reset();
        KervaniEffectRouter::Instance()->StopAll();
    }

    FakeRGBController* AddDevice(const std::string& name, device_type type, std::vector<std::pair<uint32_t, uint32_t>> zones)
    {
        devices.push_back(std::make_unique<FakeRGBController>());
        FakeRGBController* device = devices.back().get();
        device->name              = name;
        device->location          = name;
        device->type              = type;
        for(std::size_t i = 0; i < zones.size(); i++)
        {
            device->AddZone("Zone " + std::to_string(i), zones[i].first, zones[i].second);
        }
        return device;
    }

    // A board with two addressable headers (0 LEDs) and a fixed 8-LED zone.
    FakeRGBController* AddBoard()
    {
        return AddDevice("Board", DEVICE_TYPE_MOTHERBOARD, { { 0, SIZABLE }, { 0, SIZABLE }, { 8, 0 } });
    }

    void Build(const std::string& kervani_section = R"({"layout": "kervani"})")
    {
        env.dir.WriteFile("Lumivex.json", R"({"Kervani": )" + kervani_section + "}");
        env.store.LoadSettings(env.dir.File("Lumivex.json"));
        window = std::make_unique<KervaniWindow>(nullptr, env.services);
        ASSERT_NE(resource_callback, nullptr);
    }

    // A code as the resource manager sends it: queued to the GUI thread.
    void Send(unsigned int code)
    {
        resource_callback(resource_arg, code);
        QCoreApplication::sendPostedEvents(window.get());
    }

    // Detection completes and the settle wait (if any) runs out.
    void CompleteScan()
    {
        Send(2);
        ASSERT_TRUE(steps.RunNext("scan end"));
        if(Timer("mcuSettleTimer")->isActive())
        {
            window->OnMcuSettleFinished();
        }
    }

    // A device that takes per-LED colours, as the router's effects and the music need.
    FakeRGBController* AddDirect(const std::string& name, device_type type)
    {
        FakeRGBController* device = AddDevice(name, type, { { 6, 0 } });
        device->AddMode("Direct", MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED);
        return device;
    }

    // The service sends a new list: its code, then the window's copy of it.
    void NewList(std::vector<RGBController*> list)
    {
        env.scanned = std::move(list);
        Send(5);
        window->ApplyDeviceList();
    }

    // Every step queued, in time order (bounded).
    void RunSteps()
    {
        for(int i = 0; i < 40 && steps.RunNext(); i++)
        {
        }
    }

    // The steps due in the next `ms`, in time order (bounded), and the clock on to then.
    void RunStepsFor(int ms)
    {
        const long long until = clock.ElapsedMs() + ms;
        for(int i = 0; i < 40; i++)
        {
            auto next = std::min_element(steps.steps.begin(), steps.steps.end(),
                                         [](const auto& a, const auto& b) { return a.due_ms < b.due_ms; });
            if(next == steps.steps.end() || next->due_ms > until)
            {
                break;
            }
            steps.RunNext();
        }
        if(until > clock.ElapsedMs())
        {
            clock.Advance(std::chrono::milliseconds(until - clock.ElapsedMs()));
        }
    }

    QTimer*  Timer(const char* name) const { return window->findChild<QTimer*>(QString::fromLatin1(name)); }
    QString  Status() const { return window->findChild<QLabel*>("statusLabel")->text(); }
    int      Mcu() const { return window->Dashboard()->McuState(); }
    void     Wait(int ms) { clock.Advance(std::chrono::milliseconds(ms)); }

    nlohmann::json SavedKervani() const
    {
        return nlohmann::json::parse(env.dir.ReadFile("Lumivex.json").value_or("{}"))["Kervani"];
    }

    FakeClock                                        clock;
    StepQueue                                        steps{ clock };
    LogRecorder                                      log;
    WindowTestServices                               env{ "{}" };
    std::vector<std::unique_ptr<FakeRGBController>> devices;
    std::unique_ptr<KervaniWindow>                   window;
    KervaniResourceCallback                          resource_callback = nullptr;
    void*                                            resource_arg      = nullptr;
    unsigned int                                     percent           = 0;
    int                                              rescans           = 0;
    bool                                             detection_enabled = true;
    bool                                             initial_done      = false;
    // The power-cycle prompt's titles, as the window's dialogs are answered.
    QStringList&                                     prompts = env.prompts.titles;
};

TEST_F(KervaniWindowScan, RescanCooldownAndProgress)
{
    env.scanned = { AddBoard() };
    Build();
    EXPECT_EQ(rescans, 0) << "the start-up scan follows the resource manager's own pass";
    EXPECT_TRUE(log.Has(LL_INFO, "[Kervani] scan: waiting for the start-up detection"));
    EXPECT_EQ(Timer("scanTimeoutTimer")->interval(), 5000);
    auto* button = window->findChild<QPushButton*>();
    for(QPushButton* candidate : window->findChildren<QPushButton*>())
    {
        if(candidate->property("kervaniRole").toString() == "rescan")
        {
            button = candidate;
        }
    }
    EXPECT_FALSE(button->isEnabled());
    percent = 40;
    Send(1);
    EXPECT_EQ(button->text(), QStringLiteral("正在扫描... 40%"));
    EXPECT_EQ(Status(), QStringLiteral("正在检测设备... 40%"));

    window->ManualRescan();
    EXPECT_TRUE(log.Has(LL_INFO, "[Kervani] device scan ignored: already running"));
    CompleteScan();
    EXPECT_EQ(Mcu(), 1);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(button->text(), QStringLiteral("重新扫描设备"));
    EXPECT_EQ(window->McuStatusText(), QStringLiteral("MCU 已连接"));

    // Cooldown runs from detection complete, not from the end of the 400 ms step.
    window->ManualRescan();
    EXPECT_EQ(rescans, 0);
    EXPECT_TRUE(log.Has(LL_INFO, "[Kervani] device scan ignored: cooldown"));
    Wait(400);
    window->ManualRescan();
    EXPECT_EQ(rescans, 1);
    EXPECT_EQ(Timer("scanTimeoutTimer")->interval(), 30000);
    EXPECT_EQ(Mcu(), 0);
    EXPECT_EQ(window->McuStatusText(), QStringLiteral("MCU 检测中"));
}

TEST_F(KervaniWindowScan, SettleEndsOrExtendsAtMostTenTimes)
{
    FakeRGBController* strip = AddDevice("Strip", DEVICE_TYPE_LEDSTRIP, { { 10, 0 } });
    env.scanned              = { strip };
    Build();
    Send(2);
    ASSERT_TRUE(steps.RunNext("scan end"));
    QTimer* settle = Timer("mcuSettleTimer");
    ASSERT_TRUE(settle->isActive());
    for(int i = 0; i < 11; i++)
    {
        // Real time, as the settle wait is a timer: the first ten updates restart
        // it (more time left than just before), the eleventh leaves it running down.
        SpinUntil([]() { return false; }, 150);
        int before = settle->remainingTime();
        Send(5);
        ASSERT_TRUE(settle->isActive()) << i;
        if(i < 10)
        {
            EXPECT_GT(settle->remainingTime(), before) << i;
        }
        else
        {
            EXPECT_LE(settle->remainingTime(), before) << i;
        }
    }
    EXPECT_EQ(Mcu(), 0);

    env.scanned.push_back(AddBoard());
    Send(5);
    EXPECT_FALSE(settle->isActive());
    ASSERT_TRUE(steps.RunNext("mcu settle"));
    EXPECT_EQ(Mcu(), 1);
    EXPECT_TRUE(log.Has(LL_INFO, "[Kervani] MCU settle done: motherboard present"));
    EXPECT_EQ(window->DeviceSummaryText(), QStringLiteral("已连接 2 台设备 · 18 颗 LED"));
}

// Without the brand's board: a scan the user or the start-up asked for prompts
// at once; an automatic one re-checks after 5 s first. One prompt per process.
TEST_F(KervaniWindowScan, DisconnectedMcuPromptsOnce)
{
    const struct
    {
        const char* name;
        bool        automatic;
        bool        board_before_recheck;
        int         prompts;
    } cases[] = {
        { "start-up scan", false, false, 1 },
        { "automatic scan", true, false, 1 },
        { "automatic scan, board comes back", true, true, 0 },
    };
    for(const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        env.scanned = { AddDevice("Strip", DEVICE_TYPE_LEDSTRIP, { { 10, 0 } }) };
        env.prompts.Answer();
        steps.steps.clear();
        log.Clear();
        Build();
        if(c.automatic)
        {
            // The start-up scan runs out of time; the rescan button starts the automatic one.
            window->OnScanTimeout();
            window->OnDetectClicked();
        }
        CompleteScan();
        EXPECT_EQ(Mcu(), 2);
        EXPECT_EQ(window->McuStatusText(), QStringLiteral("MCU 未连接"));
        if(c.automatic)
        {
            EXPECT_EQ(steps.Pending("recovery prompt").size(), 0u);
            EXPECT_EQ(steps.Pending("mcu recheck"), std::vector<long long>{ 5000 });
            if(c.board_before_recheck)
            {
                env.scanned.push_back(AddBoard());
            }
            ASSERT_TRUE(steps.RunNext("mcu recheck"));
        }
        if(c.prompts > 0)
        {
            EXPECT_EQ(steps.Pending("recovery prompt"), std::vector<long long>{ 0 });
            ASSERT_TRUE(steps.RunNext("recovery prompt"));
            EXPECT_EQ(Mcu(), 2);
        }
        else
        {
            EXPECT_EQ(Mcu(), 1);
            EXPECT_TRUE(log.Has(LL_INFO, "recovery prompt suppressed"));
        }
        EXPECT_EQ(prompts.size(), static_cast<std::size_t>(c.prompts));
        EXPECT_EQ(log.Count(LL_WARNING, "MCU recovery prompt: power cycle required"), static_cast<std::size_t>(c.prompts));
        if(c.prompts > 0)
        {
            EXPECT_EQ(prompts.front(), QStringLiteral("需要关机断电恢复灯控"));
            EXPECT_TRUE(log.Has(LL_INFO, "[Kervani] MCU prompt dismissed; current view kept"));
        }

        // Another disconnected result of a user scan does not prompt again in this run.
        env.scanned.resize(1);
        Wait(1000);
        window->ManualRescan();
        CompleteScan();
        EXPECT_EQ(Mcu(), 2);
        EXPECT_EQ(steps.Pending("recovery prompt").size(), c.prompts > 0 ? 0u : 1u);
        window.reset();
        devices.clear();
    }
}

// The service the window mirrors restarts: the lost connection empties the
// list and a scan end follows, which says nothing of the board. No prompt
// while the service is away; once it is back its devices decide the state.
TEST_F(KervaniWindowScan, ALostServiceLeavesTheMcuToItsReturn)
{
    bool lost                         = false;
    env.services.service_lost         = [&]() { return lost; };
    env.scanned                       = { AddBoard() };
    env.prompts.Answer();
    Build();
    CompleteScan();
    ASSERT_EQ(Mcu(), 1);

    lost = true;
    env.scanned.clear();
    Send(0);
    Send(5);
    CompleteScan();
    for(int i = 0; i < 10 && steps.RunNext(); i++)
    {
    }
    EXPECT_TRUE(prompts.isEmpty());
    EXPECT_TRUE(log.Has(LL_INFO, "[Kervani] MCU not decided: the lighting service is not reachable"));

    lost = false;
    NewList({ AddBoard() });
    ASSERT_TRUE(steps.RunNext("scan end"));
    EXPECT_EQ(Mcu(), 1);
    EXPECT_EQ(window->McuStatusText(), QStringLiteral("MCU 已连接"));
    EXPECT_TRUE(prompts.isEmpty());

    // Decided once: a later list update is no return of the service.
    RunSteps();
    NewList(env.scanned);
    EXPECT_TRUE(steps.Pending("mcu settle").empty());
    EXPECT_TRUE(steps.Pending("scan end").empty());
    EXPECT_EQ(log.Count(LL_INFO, "the lighting service is back"), 1u);
    window.reset();
    devices.clear();
}

// The service is away longer than the scan's retry delay: the window starts
// no scan that cannot succeed and says why, once, and the list change does
// not end on the empty lists of a service lost or connected again with its
// list still coming; back with new objects for its devices, the notice goes
// at once, music or video running or not, and the window ends as after its
// own scan: the rail rebuilt, the MCU read, and an apply on the default group
// reaches every device.
TEST_F(KervaniWindowScan, AServiceBackAfterAnOutageEndsAsAScanDoes)
{
    SyntheticAudio audio;
    audio.FailOpen();
    enum Running
    {
        NOTHING,
        MUSIC,
        VIDEO,
    };
    const struct
    {
        const char* name;
        Running     running;
    } cases[] = {
        { "nothing running", NOTHING },
        { "music on the strip", MUSIC },
        { "a video on the default group", VIDEO },
    };
    const QString notice = QStringLiteral("灯控服务未连接，恢复后自动显示设备");
    for(const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        bool lost = false, pending = false;
        env.services.service_lost         = [&]() { return lost; };
        env.services.service_list_pending = [&]() { return pending; };
        std::filesystem::remove(env.dir.File("kv_video_state.json"));
        env.scanned = { AddBoard(), AddDirect("Strip", DEVICE_TYPE_LEDSTRIP), AddDirect("Keys", DEVICE_TYPE_KEYBOARD) };
        Build(DEFAULT_GROUP_ONLY);
        CompleteScan();
        RunSteps();
        if(c.running == MUSIC)
        {
            window->EffectsPage()->ApplyMusicToTargets({ env.scanned[1] });
            ASSERT_TRUE(window->EffectsPage()->IsMusicRunning());
        }
        if(c.running == VIDEO)
        {
            ASSERT_TRUE(window->Dashboard()->SelectGroupById(1));
            window->Dashboard()->SelectVideoScreenSource();
            window->ApplyVideo();
            ASSERT_TRUE(window->Dashboard()->IsScreenEffectRunning());
        }
        log.Clear();

        // The list change goes on, the notice said once and kept.
        const auto still_out = [&]() {
            EXPECT_EQ(Status().toStdString(), notice.toStdString());
            EXPECT_TRUE(steps.Pending("scan end").empty());
            EXPECT_EQ(log.Count(LL_INFO, "the lighting service is back"), 0u);
            EXPECT_EQ(log.Count(LL_INFO, "MCU not decided: the lighting service is not reachable"), 1u);
        };
        lost = true;
        NewList({});
        RunSteps();
        NewList({});
        still_out();
        RunSteps();
        // The retry the empty list arms, once its delay is over.
        window->OnArgbRetry();
        EXPECT_EQ(rescans, 0);
        EXPECT_FALSE(Timer("scanTimeoutTimer")->isActive());
        // Connected again, its list not in yet.
        lost    = false;
        pending = true;
        NewList({});
        still_out();

        pending                  = false;
        FakeRGBController* strip = AddDirect("Strip", DEVICE_TYPE_LEDSTRIP);
        FakeRGBController* keys  = AddDirect("Keys", DEVICE_TYPE_KEYBOARD);
        // The service kept the headers' sizes: no size to put back, no status of its own.
        NewList({ AddDevice("Board", DEVICE_TYPE_MOTHERBOARD, { { 24, SIZABLE }, { 24, SIZABLE }, { 8, 0 } }), strip, keys });
        EXPECT_NE(Status().toStdString(), notice.toStdString()) << "cleared at the return";
        ASSERT_TRUE(steps.RunNext("scan end"));
        RunSteps();
        EXPECT_EQ(log.Count(LL_INFO, "the lighting service is back"), 1u);
        EXPECT_EQ(Mcu(), 1);
        EXPECT_NE(Status().toStdString(), notice.toStdString());
        EXPECT_EQ(window->EffectsPage()->IsMusicRunning(), c.running == MUSIC);
        EXPECT_EQ(window->Dashboard()->IsScreenEffectRunning(), c.running == VIDEO);
        auto* rail = window->Dashboard()->findChild<QTreeWidget*>();
        ASSERT_EQ(rail->topLevelItemCount(), 1);
        EXPECT_EQ(rail->topLevelItem(0)->childCount(), 3);

        ASSERT_TRUE(window->Dashboard()->SelectGroupById(1));
        window->Dashboard()->SetCurrentEffect(QStringLiteral("Rainbow"), QColor(255, 0, 0), 100, 50, 1, {});
        window->ApplyEffect(false);
        EXPECT_NE(KervaniEffectRouter::Instance()->State(strip), nullptr);
        EXPECT_NE(KervaniEffectRouter::Instance()->State(keys), nullptr);
        EXPECT_TRUE(prompts.isEmpty());
        window.reset();
        KervaniEffectRouter::Instance()->StopAll();
        devices.clear();
        steps.steps.clear();
    }
}

// The service away, or connected but giving no list for 10 s: the page's
// header and its big card say so in the window's language, in place of the
// texts of a computer without devices, and the MCU line claims no connection.
// Back, the service's devices take the page again.
TEST_F(KervaniWindowScan, AServiceAwayOrSilentIsNamedOnThePage)
{
    enum How
    {
        AWAY,
        SILENT,
        // The client connects again after 10 s without a list, as it does.
        SILENT_THEN_DROPPED,
        // Lost 2 s after it connected: away, not silent.
        DROPPED_SOON,
    };
    const char* away_en   = "The lighting service is not reachable; its devices show once it is back";
    const char* silent_en = "The lighting service is not answering; its devices show once it answers";
    const struct
    {
        const char* name;
        How         how;
        const char* language;
        const char* line;
    } cases[] = {
        { "away, Chinese", AWAY, "zh", "灯控服务未连接，恢复后自动显示设备" },
        { "away, English", AWAY, "en", away_en },
        { "silent, Chinese", SILENT, "zh", "灯控服务无响应，恢复后自动显示设备" },
        { "silent, English", SILENT, "en", silent_en },
        { "silent, then its connection dropped", SILENT_THEN_DROPPED, "en", silent_en },
        { "lost soon after it connected", DROPPED_SOON, "en", away_en },
    };
    for(const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        InstallDictionaryTranslator(QString::fromLatin1(c.language));
        bool lost = false, pending = false;
        env.services.service_lost         = [&]() { return lost; };
        env.services.service_list_pending = [&]() { return pending; };
        env.scanned                       = { AddBoard() };
        Build();
        CompleteScan();
        RunSteps();
        ASSERT_EQ(Mcu(), 1);
        KervaniDashboard* dash = window->Dashboard();

        (c.how == AWAY ? lost : pending) = true;
        NewList({});
        if(c.how != AWAY)
        {
            EXPECT_EQ(dash->ServiceNotice(), QString()) << "not before 10 s";
            Wait(c.how == DROPPED_SOON ? 2000 : 9900);
            if(c.how != SILENT)
            {
                pending = false;
                lost    = true;
                NewList({});
            }
            ASSERT_TRUE(steps.RunNext("service silent"));
        }
        const QString line = QString::fromUtf8(c.line);
        // The header: the service as its name, the line above it.
        EXPECT_EQ(dash->findChild<QLabel*>("deviceName")->text(), dash->tr("灯控服务"));
        const QList<QLabel*> lines = dash->findChildren<QLabel*>("muted");
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](QLabel* label) { return label->text() == line; }));
        for(QLabel* label : lines)
        {
            EXPECT_NE(label->text(), dash->tr("连接 ARGB 控制器后在这里控制")) << label->text().toStdString();
            EXPECT_NE(label->text(), dash->tr("等待设备")) << label->text().toStdString();
        }
        auto* card = qobject_cast<PreviewCanvas*>(dash->findChild<QStackedWidget*>("previewStack")->currentWidget());
        ASSERT_NE(card, nullptr);
        const PreviewCanvasTexts texts = PreviewTexts(card->controller, card->effect, card->status, false, card->notice);
        EXPECT_EQ(texts.status.toStdString(), (QStringLiteral("●  ") + line).toStdString());
        EXPECT_EQ(texts.title.toStdString(), "");
        EXPECT_NE(Mcu(), 1);
        EXPECT_EQ(Status().toStdString(), c.line);

        lost = pending = false;
        NewList({ AddBoard() });
        ASSERT_TRUE(steps.RunThrough("scan end"));
        EXPECT_EQ(Mcu(), 1);
        EXPECT_EQ(dash->ServiceNotice(), QString());
        EXPECT_NE(dash->findChild<QLabel*>("deviceName")->text(), dash->tr("灯控服务"));
        window.reset();
        devices.clear();
        steps.steps.clear();
    }
    InstallDictionaryTranslator(QStringLiteral("zh"));
}

// A service connected again whose list is not in when the scan ends, or
// turns so while the MCU settle waits: the settle's end says nothing of the
// board, no prompt, the scan waits; the devices decide once they are in.
TEST_F(KervaniWindowScan, AListArrivingAfterTheSettleDecidesTheMcu)
{
    const struct
    {
        const char* name;
        bool        pending_at_scan_end;
    } cases[] = {
        { "the list not in at the scan's end", true },
        { "the list not in once the settle began", false },
    };
    for(const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        bool pending                      = c.pending_at_scan_end;
        env.services.service_lost         = []() { return false; };
        env.services.service_list_pending = [&]() { return pending; };
        env.prompts.Answer();
        env.scanned.clear();
        log.Clear();
        Build();
        Send(2);
        ASSERT_TRUE(steps.RunNext("scan end"));
        QTimer* settle = Timer("mcuSettleTimer");
        EXPECT_EQ(settle->isActive(), !c.pending_at_scan_end);
        pending = true;
        if(settle->isActive())
        {
            window->OnMcuSettleFinished();
        }
        EXPECT_NE(Mcu(), 2);
        EXPECT_NE(window->McuStatusText().toStdString(), "MCU 未连接");
        for(QLabel* label : window->Dashboard()->findChildren<QLabel*>())
        {
            EXPECT_FALSE(label->text().contains(QStringLiteral("MCU 未连接"))) << label->text().toStdString();
        }
        RunSteps();
        EXPECT_TRUE(prompts.isEmpty());
        EXPECT_NE(Mcu(), 2);
        EXPECT_TRUE(steps.Pending("mcu recheck").empty());
        EXPECT_FALSE(log.Has(LL_INFO, "[Kervani] device scan finished")) << "the scan waits for the list";

        pending = false;
        NewList({ AddBoard() });
        ASSERT_TRUE(steps.RunNext("scan end"));
        EXPECT_TRUE(log.Has(LL_INFO, "[Kervani] device scan finished: devices=1 mcu=1"));
        EXPECT_EQ(Mcu(), 1);
        EXPECT_EQ(window->McuStatusText(), QStringLiteral("MCU 已连接"));
        RunSteps();
        EXPECT_TRUE(prompts.isEmpty());
        window.reset();
        devices.clear();
        steps.steps.clear();
    }
}

// Music on the keyboard alone (not on the strip of its group), the mouse on
// its own effect and its row selected: a list change the window did not ask for ends as its own scan
// does. The music comes back on the new keyboard, the mouse gets its effect
// and keeps the selection (looked up once the list is whole, not on the
// first device back), and the files keep the music.
TEST_F(KervaniWindowScan, AListChangeItDidNotAskForKeepsMusicSelectionAndEffects)
{
    SyntheticAudio audio;
    audio.FailOpen();
    const struct
    {
        const char* name;
        bool        restart;
        // The scan's recovery resumes the music, the restore does not run first.
        bool        recovery_first;
        // Lists of new devices before the last one (a mirror's rescans in a row).
        int         passes_between;
    } cases[] = {
        { "a service restart, its devices back one at a time", true, false, 0 },
        { "another client's rescan", false, false, 0 },
        { "another client's rescan, the recovery's end first", false, true, 0 },
        { "another client's rescans in a row", false, false, 3 },
    };
    for(const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        bool lost = false, pending = false;
        env.services.service_lost         = [&]() { return lost; };
        env.services.service_list_pending = [&]() { return pending; };
        env.dir.WriteFile("kv_last_effect.json", R"({"devices": [{"location": "Mouse", "mode": "Static", "from_group": false}]})");
        env.scanned = { AddBoard(), AddDirect("Keys", DEVICE_TYPE_KEYBOARD), AddDirect("Mouse", DEVICE_TYPE_MOUSE),
                        AddDirect("Strip", DEVICE_TYPE_LEDSTRIP) };
        Build(DEFAULT_GROUP_ONLY);
        CompleteScan();
        RunSteps();
        window->EffectsPage()->ApplyMusicToTargets({ env.scanned[1] });
        ASSERT_TRUE(window->EffectsPage()->IsMusicRunning());
        ASSERT_TRUE(window->Dashboard()->SelectDevicesByLocation({ "Mouse" }));
        log.Clear();

        FakeRGBController* board = AddBoard();
        FakeRGBController* keys  = AddDirect("Keys", DEVICE_TYPE_KEYBOARD);
        FakeRGBController* mouse = AddDirect("Mouse", DEVICE_TYPE_MOUSE);
        FakeRGBController* strip = AddDirect("Strip", DEVICE_TYPE_LEDSTRIP);
        if(c.restart)
        {
            lost = true;
            NewList({});
            // A quit now would start with the music.
            EXPECT_TRUE(SavedKervani().value("music_enabled", false));
            lost    = false;
            pending = true;
            NewList({ board });
            NewList({ board, keys });
            NewList({ board, keys, strip });
            pending = false;
            NewList({ board, keys, strip, mouse });
        }
        else
        {
            Send(0);
            // A mirror hears its server's pass end before the new devices.
            if(c.passes_between > 0)
            {
                Send(2);
            }
            for(int pass = 0; pass < c.passes_between; pass++)
            {
                NewList({ AddBoard(), AddDirect("Keys", DEVICE_TYPE_KEYBOARD), AddDirect("Mouse", DEVICE_TYPE_MOUSE),
                          AddDirect("Strip", DEVICE_TYPE_LEDSTRIP) });
            }
            NewList({ board, keys, strip, mouse });
            Send(2);
        }
        ASSERT_TRUE(steps.RunThrough("scan end"));
        if(c.recovery_first)
        {
            steps.Drop("restore");
        }
        RunSteps();

        std::vector<RGBController*> music;
        for(const KervaniMusicTarget& target : window->EffectsPage()->MusicTargets())
        {
            music.push_back(target.controller);
        }
        EXPECT_EQ(music, std::vector<RGBController*>{ keys });
        EXPECT_TRUE(log.Has(LL_INFO, "[Kervani] device effect restored: Mouse mode=Static"));
        EXPECT_EQ(window->Dashboard()->TargetControllers(false), std::vector<RGBController*>{ mouse });
        const nlohmann::json saved = SavedKervani();
        EXPECT_EQ(saved.value("music_enabled", false), true);
        ASSERT_EQ(saved.value("music_targets", nlohmann::json::array()).size(), 1u) << saved.dump();
        EXPECT_EQ(saved["music_targets"][0].value("location", ""), "Keys");
        const auto keys_record = window->DeviceEffectRecords().find("Keys");
        EXPECT_TRUE(keys_record == window->DeviceEffectRecords().end() || keys_record->second.mode == "Music");
        window.reset();
        devices.clear();
    }
}

// Music on the keyboard alone, the mouse on its own Meteor and its row
// selected on the normal tab: the big card names the mouse's Meteor, not the
// music, and a list change leaves the row's page on that tab.
TEST_F(KervaniWindowScan, ASelectedRowKeepsItsTabAndItsOwnEffectOverAListChange)
{
    SyntheticAudio audio;
    audio.FailOpen();
    const struct
    {
        const char* name;
        bool        restart;
    } cases[] = {
        { "another client's rescan", false },
        { "a service restart", true },
    };
    for(const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        bool lost = false, pending = false;
        env.services.service_lost         = [&]() { return lost; };
        env.services.service_list_pending = [&]() { return pending; };
        std::filesystem::remove(env.dir.File("kv_last_effect.json"));
        const auto new_list = [this]() {
            return std::vector<RGBController*>{ AddBoard(), AddDirect("Keys", DEVICE_TYPE_KEYBOARD),
                                                AddDirect("Mouse", DEVICE_TYPE_MOUSE) };
        };
        env.scanned = new_list();
        Build(DEFAULT_GROUP_ONLY);
        CompleteScan();
        RunSteps();
        KervaniDashboard* dash = window->Dashboard();
        ASSERT_TRUE(dash->SelectDevicesByLocation({ "Mouse" }));
        dash->SetCurrentEffect(QStringLiteral("Meteor"), QColor(0, 0, 255), 100, 50, 1, { QColor(0, 0, 255) });
        window->ApplyEffect(false);
        ASSERT_TRUE(dash->SelectDevicesByLocation({ "Keys" }));
        window->ApplyMusic();
        ASSERT_TRUE(window->EffectsPage()->IsMusicRunning());
        ASSERT_TRUE(dash->SelectDevicesByLocation({ "Mouse" }));
        ButtonWithText(dash, "普通")->click();
        const auto page_names_meteor = [&]() {
            EXPECT_TRUE(ButtonWithText(dash, "普通")->isChecked());
            auto* card = qobject_cast<PreviewCanvas*>(dash->findChild<QStackedWidget*>("previewStack")->currentWidget());
            ASSERT_NE(card, nullptr) << "the big card is the music's";
            EXPECT_EQ(card->effect, QStringLiteral("Meteor"));
            EXPECT_EQ(card->controller, dash->FocusedController());
        };
        ASSERT_NO_FATAL_FAILURE(page_names_meteor());

        if(c.restart)
        {
            lost = true;
            NewList({});
            lost    = false;
            pending = true;
            std::vector<RGBController*> back = new_list();
            NewList({ back[0] });
            pending = false;
            NewList(back);
        }
        else
        {
            Send(0);
            NewList(new_list());
            Send(2);
        }
        ASSERT_TRUE(steps.RunThrough("scan end"));
        RunSteps();

        ASSERT_TRUE(window->EffectsPage()->IsMusicRunning());
        EXPECT_EQ(window->EffectsPage()->MusicTargets().size(), 1u);
        EXPECT_EQ(dash->TargetControllers(false), std::vector<RGBController*>{ env.scanned[2] });
        ASSERT_NO_FATAL_FAILURE(page_names_meteor());
        window.reset();
        devices.clear();
        steps.steps.clear();
    }
}

// A rebuild that lands while the window copies the list: the window
// acknowledges the generation it read before the copy, never a later one.
TEST_F(KervaniWindowScan, TheAcknowledgementIsOfTheGenerationReadBeforeTheCopy)
{
    uint64_t              generation = 4;
    std::vector<uint64_t> acks;
    env.scanned                    = { AddBoard() };
    env.services.device_generation = [&]() { return generation; };
    env.services.devices_released  = [&](uint64_t acknowledged) { acks.push_back(acknowledged); };
    env.services.controllers       = [&]() {
        generation++;
        return env.scanned;
    };
    Build();
    acks.clear();
    const uint64_t before = generation;
    window->ApplyDeviceList();
    ASSERT_FALSE(acks.empty());
    EXPECT_EQ(acks.back(), before);
}

// Detection start: the devices may go away, so no effect or dashboard row keeps a pointer to them.
TEST_F(KervaniWindowScan, DetectionStartDropsDevicePointers)
{
    FakeRGBController* strip = AddDevice("Strip", DEVICE_TYPE_LEDSTRIP, { { 6, 0 } });
    strip->AddMode("Direct", MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED);
    env.scanned = { AddBoard(), strip };
    Build();
    CompleteScan();
    KervaniEffectRequest wave;
    wave.effect = QStringLiteral("Rainbow");
    KervaniEffectRouter::Instance()->Apply(strip, wave, true);
    ASSERT_GT(KervaniEffectRouter::Instance()->StateCount(), 0u);
    auto* rail = window->Dashboard()->findChild<QTreeWidget*>();
    ASSERT_NE(rail, nullptr);
    ASSERT_GT(rail->topLevelItemCount(), 0);
    Send(0);
    EXPECT_EQ(KervaniEffectRouter::Instance()->StateCount(), 0u);
    EXPECT_EQ(rail->topLevelItemCount(), 0);
}

TEST_F(KervaniWindowScan, StartupTimeoutKeepsDetecting)
{
    env.scanned = { AddBoard() };
    Build();
    window->OnScanTimeout();
    EXPECT_EQ(Status(), QStringLiteral("启动扫描超时，请检查设备连接"));
    EXPECT_EQ(Mcu(), 0);
    EXPECT_FALSE(Timer("mcuSettleTimer")->isActive());
    EXPECT_TRUE(log.Has(LL_WARNING, "[Kervani] device scan timed out (startup 5s)"));
    EXPECT_TRUE(log.Has(LL_WARNING, "MCU state waits for detection complete"));
    // Completion decides it later.
    CompleteScan();
    EXPECT_EQ(Mcu(), 1);

    // A later scan that runs out of time settles at once.
    Wait(1000);
    window->ManualRescan();
    window->OnScanTimeout();
    EXPECT_EQ(Status(), QStringLiteral("检测超时，可重试"));
    EXPECT_TRUE(Timer("mcuSettleTimer")->isActive());
}

TEST_F(KervaniWindowScan, RetriesThenOneNotReadyNotice)
{
    Build();
    QTimer* retry = Timer("argbRetryTimer");
    for(int delay : { 5000, 15000, 30000 })
    {
        CompleteScan();
        ASSERT_TRUE(steps.RunNext("scan tail"));
        EXPECT_EQ(Status(), QStringLiteral("未检测到设备，可重试"));
        ASSERT_TRUE(retry->isActive()) << delay;
        EXPECT_EQ(retry->interval(), delay);
        retry->stop();
        Wait(delay);
        window->OnArgbRetry();
        EXPECT_EQ(Status(), QStringLiteral("正在重新检测设备..."));
    }
    EXPECT_EQ(rescans, 3);
    CompleteScan();
    ASSERT_TRUE(steps.RunNext("scan tail"));
    EXPECT_FALSE(retry->isActive());
    EXPECT_EQ(Status(), QStringLiteral("设备未就绪，请关机断电后启动"));
    window->OnArgbRetry();
    EXPECT_EQ(log.Count(LL_WARNING, "device not ready after 3 rescan attempts"), 1u);
    EXPECT_EQ(rescans, 3);

    // A user rescan starts the retries from the first delay again.
    Wait(1000);
    window->ManualRescan();
    CompleteScan();
    ASSERT_TRUE(steps.RunNext("scan tail"));
    EXPECT_EQ(retry->interval(), 5000);
}

TEST_F(KervaniWindowScan, DeviceListChangesAndRestoreDelays)
{
    FakeRGBController* a      = AddDevice("A", DEVICE_TYPE_LEDSTRIP, { { 10, 0 } });
    FakeRGBController* b      = AddDevice("B", DEVICE_TYPE_LEDSTRIP, { { 4, 0 } });
    FakeRGBController* hidden = AddDevice("H", DEVICE_TYPE_LEDSTRIP, { { 7, 0 } });
    hidden->SetHidden(true);
    env.scanned = { a, hidden, b };
    Build();
    window->OnScanTimeout();
    steps.steps.clear();

    const struct
    {
        const char*                 name;
        std::vector<RGBController*> list;
        long long                   delay;
        bool                        minimized;
        // A new detection pass that found the same list: its restore is not done yet.
        bool                        rescan;
    } cases[] = {
        { "new list", { a, hidden, b }, 700, false, false },
        { "same list", { a, hidden, b }, 250, false, true },
        { "reordered", { b, a }, 700, false, false },
        { "start at login", { b, a }, 2500, true, false },
    };
    for(const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        if(c.rescan)
        {
            Send(0);
            window->FinishDeviceScan(false);
            ASSERT_TRUE(steps.RunNext("scan end"));
            if(Timer("mcuSettleTimer")->isActive())
            {
                window->OnMcuSettleFinished();
            }
        }
        if(c.minimized)
        {
            env.services.started_minimized = true;
            window.reset();
            window = std::make_unique<KervaniWindow>(nullptr, env.services);
            window->OnScanTimeout();
            steps.steps.clear();
        }
        env.scanned = c.list;
        window->ApplyDeviceList();
        EXPECT_EQ(steps.Pending("restore"), std::vector<long long>{ c.delay });
        // One restore at a time.
        window->ApplyDeviceList();
        EXPECT_EQ(steps.Pending("restore").size(), 1u);
        ASSERT_TRUE(steps.RunNext("restore"));
        // The devices take no effect: the attempts run out (bounded) and the restore ends.
        for(int i = 0; i < 10 && steps.RunNext("restore"); i++)
        {
        }
        EXPECT_TRUE(window->IsRestoreDone());
    }
    EXPECT_EQ(window->DeviceSummaryText(), QStringLiteral("已连接 2 台设备 · 14 颗 LED"));
    EXPECT_TRUE(log.Has(LL_INFO, "[Restore] refresh: visible=2 changed=1 ready=1 done=0"));

    env.scanned.clear();
    window->ApplyDeviceList();
    EXPECT_EQ(window->DeviceSummaryText(), QStringLiteral("未检测到设备"));
    EXPECT_TRUE(steps.Pending("restore").empty());
}

TEST_F(KervaniWindowScan, RestoreReadiness)
{
    FakeRGBController* a = AddDevice("A", DEVICE_TYPE_LEDSTRIP, { { 10, 0 } });
    Build();
    const struct
    {
        bool enabled, running, first_done, visible, ready;
    } cases[] = {
        { false, true, false, false, true },  { true, true, true, true, false },   { true, false, true, false, true },
        { true, false, false, false, false }, { true, false, false, true, true },
    };
    for(const auto& c : cases)
    {
        detection_enabled = c.enabled;
        initial_done      = c.first_done;
        env.scanned       = c.visible ? std::vector<RGBController*>{ a } : std::vector<RGBController*>{};
        Send(c.running ? 0 : 2);
        window->ApplyDeviceList();
        EXPECT_EQ(window->IsRestoreReady(), c.ready)
            << c.enabled << c.running << c.first_done << c.visible;
    }
}

// The first scan puts saved sizes back; a user rescan keeps them and sizes the
// headers without one to 24.
TEST_F(KervaniWindowScan, SerialRecoverySizesHeaders)
{
    FakeRGBController* board = AddBoard();
    env.scanned              = { board };
    Build(R"({"layout": "kervani", "zone_sizes": {"Board": [30, 0, 5]}})");
    CompleteScan();
    EXPECT_EQ(board->GetLEDsInZone(0), 30u);
    EXPECT_EQ(board->GetLEDsInZone(1), 0u);
    EXPECT_EQ(board->GetLEDsInZone(2), 8u);
    EXPECT_TRUE(log.Has(LL_INFO, "zone sizes applied by client (1 device(s), all_leds=0)"));
    ASSERT_TRUE(steps.RunThrough("serial recovery"));
    EXPECT_TRUE(log.Has(LL_INFO, "[Kervani] serial recovery: zone sizes restored=1"));
    ASSERT_TRUE(steps.RunThrough("serial recovery"));
    EXPECT_TRUE(log.Has(LL_INFO, "[Kervani] serial recovery: done"));

    Wait(1000);
    window->ManualRescan();
    board->ResizeZone(0, 0);
    CompleteScan();
    EXPECT_EQ(board->GetLEDsInZone(0), 30u);
    EXPECT_EQ(board->GetLEDsInZone(1), 24u);
    EXPECT_EQ(board->GetLEDsInZone(2), 8u);
    EXPECT_EQ(SavedKervani()["zone_sizes"]["Board"], nlohmann::json({ 30, 24, 8 }));
    EXPECT_TRUE(log.Has(LL_INFO, "[Kervani] save: keep all-LED zone sizes after manual scan"));
}

// A resizable zone of a device that is not the board, set to 20 LEDs, comes
// back empty from every rescan and gets its 20 again; the saved size stays.
TEST_F(KervaniWindowScan, RescanKeepsZoneSizesOfEveryDevice)
{
    FakeRGBController* strip = AddDevice("ARGB", DEVICE_TYPE_LEDSTRIP, { { 10, 0 }, { 0, SIZABLE } });
    env.scanned              = { AddBoard(), strip };
    Build(R"({"layout": "kervani", "zone_sizes": {"ARGB": [10, 20]}})");
    for(int scan = 0; scan < 3; scan++)
    {
        SCOPED_TRACE(scan);
        if(scan > 0)
        {
            Wait(1000);
            window->ManualRescan();
            strip->ResizeZone(1, 0);
        }
        CompleteScan();
        for(int i = 0; i < 10 && !log.Has(LL_INFO, "[Kervani] serial recovery: done"); i++)
        {
            ASSERT_TRUE(steps.RunNext("serial recovery"));
        }
        log.Clear();
        EXPECT_EQ(strip->GetLEDsInZone(1), 20u);
        EXPECT_EQ(SavedKervani()["zone_sizes"]["ARGB"], nlohmann::json({ 10, 20 }));
    }
}

// The start-up scan follows the pass the resource manager starts by itself;
// without local detection it asks for one.
TEST_F(KervaniWindowScan, StartUpScanAsksForNoSecondPass)
{
    const struct
    {
        bool enabled;
        bool done;
        int  rescans;
        bool scan_end;
    } cases[] = { { true, true, 0, true }, { true, false, 0, false }, { false, false, 1, false } };
    env.scanned = { AddBoard() };
    for(const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.enabled << c.done);
        window.reset();
        steps.steps.clear();
        rescans           = 0;
        detection_enabled = c.enabled;
        initial_done      = c.done;
        Build();
        EXPECT_EQ(rescans, c.rescans);
        ASSERT_EQ(steps.Pending("scan end").size(), c.scan_end ? 1u : 0u);
        if(c.scan_end)
        {
            // The pass that already ended completes the scan.
            ASSERT_TRUE(steps.RunNext("scan end"));
            EXPECT_EQ(Mcu(), 1);
        }
    }
}

// A header that does not take its size is written to the pending file twice, then the recovery goes on.
TEST_F(KervaniWindowScan, SerialRecoveryRewritesAtMostTwice)
{
    FakeRGBController* board = AddBoard();
    env.scanned              = { board };
    env.dir.WriteFile("kv_zone_sizes.json", R"({"Other": [3]})");
    Build();
    CompleteScan();
    ASSERT_EQ(board->GetLEDsInZone(0), 24u);
    board->ResizeZone(0, 0);
    steps.StartLog();
    while(steps.RunNext("serial recovery") && !log.Has(LL_INFO, "[Kervani] serial recovery: done"))
    {
        board->ResizeZone(0, 0);
    }
    EXPECT_EQ(steps.ran, (std::vector<std::string>{ "serial recovery@2600", "serial recovery@5200", "serial recovery@7800",
                                                    "serial recovery@8500" }));
    EXPECT_EQ(log.Count(LL_INFO, "zone sizes not restored, retry"), 2u);
    EXPECT_TRUE(log.Has(LL_INFO, "[Kervani] serial recovery: zone sizes restored=0"));
    nlohmann::json pending = nlohmann::json::parse(env.dir.ReadFile("kv_zone_sizes.json").value_or("{}"));
    EXPECT_EQ(pending, nlohmann::json::parse(R"({"Other": [3], "Board": [24, 24, 8]})"));
}

// A rescan while the recovery waits: the old recovery's steps stop, and only the new one runs to its end.
TEST_F(KervaniWindowScan, RescanDuringRecoveryRunsOneRecovery)
{
    env.scanned = { AddBoard() };
    Build();
    CompleteScan();
    ASSERT_EQ(steps.Pending("serial recovery"), std::vector<long long>{ 2600 });
    Wait(1000);
    window->ManualRescan();
    ASSERT_TRUE(steps.RunNext("serial recovery"));
    CompleteScan();
    for(int i = 0; i < 20 && steps.RunNext("serial recovery"); i++)
    {
    }
    EXPECT_EQ(log.Count(LL_INFO, "zone sizes applied by client"), 2u);
    EXPECT_EQ(log.Count(LL_INFO, "[Kervani] serial recovery: done"), 1u);
}

// The recovery's end: the stored per-device effects, else what each device runs; no apply of the panel.
TEST_F(KervaniWindowScan, SerialRecoveryEndsWithEffects)
{
    const struct
    {
        const char* name;
        const char* last_effect_file;
        bool        per_device;
    } cases[] = {
        { "per-device record", R"({"devices": [{"location": "Strip", "mode": "Static", "from_group": false}]})", true },
        { "group record only", R"({"devices": [{"location": "Strip", "mode": "Static", "from_group": true}]})", false },
        { "music record", R"({"devices": [{"location": "Strip", "mode": "Music", "from_group": false}]})", false },
    };
    for(const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        log.Clear();
        steps.steps.clear();
        env.dir.WriteFile("kv_last_effect.json", c.last_effect_file);
        env.scanned = { AddBoard(), AddDevice("Strip", DEVICE_TYPE_LEDSTRIP, { { 6, 0 } }) };
        Build();
        CompleteScan();
        while(!log.Has(LL_INFO, "[Kervani] serial recovery: done") && steps.RunNext("serial recovery"))
        {
        }
        EXPECT_EQ(log.Has(LL_INFO, "[Kervani] device effect restored: Strip mode=Static"), c.per_device);
        EXPECT_FALSE(log.Has(LL_INFO, "[Kervani] apply normal effect")) << "the panel's effect is not applied";
        window.reset();
        devices.clear();
    }
}

// Music that played when a rescan started comes back as the saved music state,
// with the targets and options it had.
TEST_F(KervaniWindowScan, MusicAtScanStartIsCarriedOver)
{
    SyntheticAudio audio;
    audio.FailOpen();
    FakeRGBController* strip = AddDevice("Strip", DEVICE_TYPE_LEDSTRIP, { { 6, 0 } });
    strip->AddMode("Direct", MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED);
    env.scanned = { AddBoard(), strip };
    Build();
    CompleteScan();
    KervaniMusicOptions fire;
    fire.palette = "fire";
    window->EffectsPage()->ApplyMusicToTargets({ strip }, fire);
    ASSERT_TRUE(window->EffectsPage()->IsMusicRunning());

    Wait(1000);
    window->ManualRescan();
    EXPECT_FALSE(window->EffectsPage()->IsMusicRunning());
    EXPECT_TRUE(log.Has(LL_INFO, "[Kervani] StopMusic caller #6 line-context"));
    EXPECT_TRUE(log.Has(LL_INFO, "[Kervani] device scan start; music_running=1"));
    CompleteScan();
    KervaniSettings now = window->CurrentSettings();
    EXPECT_TRUE(now.music_enabled);
    ASSERT_EQ(now.music_targets.size(), 1u);
    EXPECT_EQ(now.music_targets[0].location, "Strip");
    EXPECT_EQ(now.music_targets[0].options.palette, "fire");
}

// A screen video on the default group, then two list changes, the second
// while the first one's resume is still to come: what the first kept stays
// kept, the video comes back once after the last list, no device is sent the
// white it ran before the video, and the page stays on the tab the user had.
TEST_F(KervaniWindowScan, AVideoKeptOverListChangesInARowIsResumedOnce)
{
    const struct
    {
        const char* name;
        bool        own_rescan;
        int         gap_ms;
        // The keyboard's row selected after the apply: the video stays the group's.
        bool        keys_selected;
        // The user went from the zones page the apply showed to the lighting page's normal tab.
        bool        on_normal;
    } cases[] = {
        { "another client's rescans 1 s apart", false, 1000, false, false },
        { "another client's rescans 50 ms apart", false, 50, false, false },
        { "the rescan button pressed again 1.5 s after the first scan's end", true, 1500, false, false },
        { "another client's rescans, the keyboard's row selected", false, 1000, true, false },
        { "another client's rescans, the lighting page's normal tab", false, 1000, false, true },
        { "the rescan button pressed again, the lighting page's normal tab", true, 1500, false, true },
    };
    for(const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto new_list = [this]() {
            return std::vector<RGBController*>{ AddBoard(), AddDirect("Strip", DEVICE_TYPE_LEDSTRIP),
                                                AddDirect("Keys", DEVICE_TYPE_KEYBOARD) };
        };
        // New device objects come black: a white LED is one the window sent.
        const auto change = [&]() {
            if(c.own_rescan)
            {
                window->ManualRescan();
                env.scanned = new_list();
                CompleteScan();
                return;
            }
            Send(0);
            NewList(new_list());
            Send(2);
            ASSERT_TRUE(steps.RunNext("scan end"));
        };
        std::filesystem::remove(env.dir.File("kv_video_state.json"));
        env.scanned = new_list();
        Build(DEFAULT_GROUP_ONLY);
        CompleteScan();
        RunSteps();
        ASSERT_TRUE(window->Dashboard()->SelectGroupById(1));
        window->Dashboard()->SelectVideoScreenSource();
        window->ApplyVideo();
        ASSERT_TRUE(window->Dashboard()->IsScreenEffectRunning());
        if(c.keys_selected)
        {
            ASSERT_TRUE(window->Dashboard()->SelectDevicesByLocation({ "Keys" }));
        }
        auto* pages = window->Dashboard()->findChild<QStackedWidget*>("centerPageStack");
        ASSERT_NE(pages, nullptr);
        ASSERT_EQ(pages->currentWidget()->objectName(), "zonesPage");
        if(c.on_normal)
        {
            ButtonWithText(window->Dashboard(), "灯光")->click();
            ButtonWithText(window->Dashboard(), "普通")->click();
            ASSERT_EQ(pages->currentWidget()->objectName(), "lightingPage");
        }
        log.Clear();

        Wait(1000);
        ASSERT_NO_FATAL_FAILURE(change());
        // The second change comes before the first one's resume.
        RunStepsFor(c.gap_ms);
        ASSERT_FALSE(log.Has(LL_INFO, "[Kervani] serial recovery: done"));
        log.Clear();
        ASSERT_NO_FATAL_FAILURE(change());
        RunSteps();

        EXPECT_TRUE(window->Dashboard()->IsScreenEffectRunning());
        EXPECT_EQ(log.Count(LL_INFO, "[Kervani] screen effect toggle: running=0"), 1u) << "one start after the last list";
        EXPECT_EQ(pages->currentWidget()->objectName().toStdString(), c.on_normal ? "lightingPage" : "zonesPage");
        EXPECT_EQ(ButtonWithText(window->Dashboard(), "普通")->isChecked(), c.on_normal);
        const nlohmann::json video = nlohmann::json::parse(env.dir.ReadFile("kv_video_state.json").value_or("{}"));
        EXPECT_EQ(video.value("running", false), true) << video.dump();
        EXPECT_EQ(video.value("group_id", -1), 1) << video.dump();
        EXPECT_EQ(window->Dashboard()->TargetControllers(false),
                  c.keys_selected ? std::vector<RGBController*>{ env.scanned[2] } : window->Dashboard()->TargetControllers(true));
        for(RGBController* device : env.scanned)
        {
            for(uint32_t led = 0; led < device->GetLEDCount(); led++)
            {
                EXPECT_NE(device->GetColor(led), ToRGBColor(255, 255, 255)) << device->GetName() << " LED " << led;
            }
        }
        window.reset();
        devices.clear();
        steps.steps.clear();
    }
}

// Headers that come back empty get their saved counts one by one, 900 ms apart,
// each followed 1400 ms later by the light re-apply, which keeps the counts of
// the headers still to come.
TEST_F(KervaniWindowScan, HeaderSizeChain)
{
    FakeRGBController* board = AddDevice("Board", DEVICE_TYPE_MOTHERBOARD, { { 0, SIZABLE }, { 0, SIZABLE }, { 0, SIZABLE }, { 0, SIZABLE } });
    FakeRGBController* fixed = AddDevice("Fixed", DEVICE_TYPE_MOTHERBOARD, { { 0, 0 } });
    env.scanned              = { board, fixed };
    Build(R"({"layout": "kervani", "zone_sizes": {"Board": [30, 60, 90, 0], "Fixed": [12]}})");
    window->OnScanTimeout();
    steps.steps.clear();
    steps.StartLog();
    window->RestoreHeaderSizesAfterScan();
    EXPECT_EQ(board->GetLEDsInZone(0), 30u);
    // A second start while the chain runs does not start another chain.
    window->RestoreHeaderSizesAfterScan();
    EXPECT_EQ(board->GetLEDsInZone(1), 0u);
    for(int i = 0; i < 20 && steps.RunNext(); i++)
    {
    }
    EXPECT_EQ(board->GetLEDsInZone(1), 60u);
    EXPECT_EQ(board->GetLEDsInZone(2), 90u);
    EXPECT_EQ(board->GetLEDsInZone(3), 0u);
    EXPECT_EQ(fixed->GetLEDsInZone(0), 0u);
    EXPECT_EQ(steps.ran, (std::vector<std::string>{ "header sizes@900", "reapply@1400", "header sizes@1800", "reapply@2300",
                                                    "header sizes@2700", "reapply@3200" }));
    EXPECT_EQ(log.Texts(LL_INFO, "header size restored after scan"),
              (std::vector<std::string>{ "[Kervani] header size restored after scan: device=Board zone=0 -> 30",
                                         "[Kervani] header size restored after scan: device=Board zone=1 -> 60",
                                         "[Kervani] header size restored after scan: device=Board zone=2 -> 90" }));
    EXPECT_EQ(SavedKervani()["zone_sizes"]["Board"], nlohmann::json({ 30, 60, 90, 0 }));
}

// Sizes written while the folder takes no new file stay owed, the newest of
// each location, and the notice says so each time; once the folder takes files
// the save timer merges them into what the file holds. Sizes written since are
// not undone by an older retry.
TEST_F(KervaniWindowScan, ZoneSizesNotWrittenStayOwedUntilTheFolderTakesThem)
{
    const struct
    {
        const char* what;
        const char* file;         // the zone-size file before
        bool        last_written; // the last sizes come once the folder takes files again
        const char* after;
        bool        kept_aside; // the file before ends up as the .bak
    } cases[] = {
        { "every write owed, the timer writes the newest", R"({"Other": [3]})", false,
          R"({"Other": [3], "Board": [30, 24, 8], "Second": [5]})", false },
        { "the newest written at once with what was owed", R"({"Other": [3]})", true,
          R"({"Other": [3], "Board": [30, 24, 8], "Second": [5]})", false },
        { "an unparsable file kept aside once the folder takes files", "{not json", false,
          R"({"Board": [30, 24, 8], "Second": [5]})", true },
    };
    for(const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(env.dir.File("kv_zone_sizes.json.bak"));
        env.dir.WriteFile("kv_zone_sizes.json", c.file);
        Build();
        ImmutableDir read_only(env.dir.Path());
        if(!read_only.Set())
        {
            GTEST_SKIP() << "this file system or process cannot make a directory immutable";
        }
        window->WritePendingZoneSizes("Board", { 24, 24, 8 });
        EXPECT_EQ(Status().toStdString(), "配置保存失败：配置目录不可写");
        window->WritePendingZoneSizes("Second", { 5 });
        EXPECT_EQ(Status().toStdString(), "配置目录不可写，设置未保存");
        EXPECT_EQ(env.dir.ReadFile("kv_zone_sizes.json"), std::optional<std::string>(c.file));
        if(c.last_written)
        {
            ASSERT_TRUE(read_only.Clear());
        }
        window->WritePendingZoneSizes("Board", { 30, 24, 8 });
        window->ShowStatus("probe");
        EXPECT_EQ(Status().toStdString(), c.last_written ? "probe" : "probe · 配置目录不可写，设置未保存");

        ASSERT_TRUE(read_only.Clear());
        QTimer* save_timer = Timer("saveTimer");
        ASSERT_NE(save_timer, nullptr);
        QMetaObject::invokeMethod(save_timer, "timeout", Qt::DirectConnection);
        EXPECT_EQ(nlohmann::json::parse(env.dir.ReadFile("kv_zone_sizes.json").value_or(""), nullptr, false),
                  nlohmann::json::parse(c.after));
        EXPECT_EQ(env.dir.ReadFile("kv_zone_sizes.json.bak"), c.kept_aside ? std::optional<std::string>(c.file) : std::nullopt);
        window->ShowStatus("probe");
        EXPECT_EQ(Status().toStdString(), "probe") << "nothing is owed";
        window.reset();
    }
}

// A zone-size file that is a link to a folder is left as it is: nothing is
// written through or over it, and the sizes are not kept for the save timer.
TEST_F(KervaniWindowScan, ZoneSizesAreNotWrittenOverALinkToAFolder)
{
    std::filesystem::create_directories(env.dir.File("elsewhere"));
    std::filesystem::create_directory_symlink("elsewhere", env.dir.File("kv_zone_sizes.json"));
    Build();
    window->WritePendingZoneSizes("Board", { 24, 24, 8 });
    window->ShowStatus("probe");
    EXPECT_EQ(Status().toStdString(), "probe");
    QMetaObject::invokeMethod(Timer("saveTimer"), "timeout", Qt::DirectConnection);
    EXPECT_EQ(log.Count(LL_ERROR, "kv_zone_sizes.json is not a regular file; zone sizes not kept"), 1u);
    EXPECT_TRUE(std::filesystem::is_symlink(env.dir.File("kv_zone_sizes.json")));
    EXPECT_TRUE(std::filesystem::is_empty(env.dir.File("elsewhere")));
}

TEST_F(KervaniWindowScan, AutomaticHeaderSizesOnce)
{
    FakeRGBController* board = AddBoard();
    env.scanned              = { board };
    env.dir.WriteFile("kv_zone_sizes.json", "{not json");
    Build();
    window->OnScanTimeout();
    steps.steps.clear();
    window->AutoConfigureArgbHeaders();
    EXPECT_TRUE(log.Has(LL_INFO, "[Kervani] auto ARGB header size queued: device=Board"));
    EXPECT_EQ(steps.Pending("auto apply"), std::vector<long long>{ 2600 });
    EXPECT_EQ(nlohmann::json::parse(env.dir.ReadFile("kv_zone_sizes.json").value_or("{}")),
              nlohmann::json::parse(R"({"Board": [24, 24, 8]})"));
    EXPECT_EQ(env.dir.ReadFile("kv_zone_sizes.json.bak"), std::optional<std::string>("{not json"));
    EXPECT_TRUE(log.Has(LL_ERROR, "kv_zone_sizes.json did not parse; kept as kv_zone_sizes.json.bak"));
    EXPECT_EQ(SavedKervani()["zone_sizes"]["Board"], nlohmann::json({ 24, 24, 8 }));
    steps.steps.clear();
    window->AutoConfigureArgbHeaders();
    EXPECT_TRUE(steps.steps.empty());
}

} // namespace

// The service moves its device list (a rescan another client asked for, a
// restarted service's new proxies): the window says it let go of the old
// devices only once no page, model, router, music target or timer holds
// one; the old objects are then freed, and the groups come back on the new
// devices by the old ones' names.
TEST_F(KervaniWindowScan, AMovedListIsReleasedOnlyOnceNothingHoldsTheOldDevices)
{
    SyntheticAudio audio;
    audio.FailOpen();
    const struct
    {
        const char*               name;
        std::vector<unsigned int> codes;
    } cases[] = {
        { "a rescan another client asked for", { 0, 5, 2 } },
        { "a restarted service's new proxies", { 5 } },
    };
    const std::string strip_type = std::to_string(DEVICE_TYPE_LEDSTRIP);
    const std::string groups     = R"({"next_id":3,"groups":[{"id":1,"name":"Default","default":true,"devices":[]},)"
                               R"({"id":2,"name":"Desk","devices":[{"name":"Strip","vendor":"","location":"Strip","type":)"
                               + strip_type + "}]}]}";
    for(const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        uint64_t              generation = 1;
        std::vector<uint64_t> acks;
        bool                  freed = false;
        auto* strip = AddDevice("Strip", DEVICE_TYPE_LEDSTRIP, { { 6, 0 } });
        strip->AddMode("Direct", MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED);
        env.scanned                     = { AddBoard(), strip };
        env.services.device_generation  = [&]() { return generation; };
        env.services.devices_released   = [&](uint64_t acknowledged) {
            acks.push_back(acknowledged);
            if(acknowledged < 2 || freed)
            {
                return;
            }
            // What would read a freed device: checked, then the devices go.
            EXPECT_EQ(KervaniEffectRouter::Instance()->State(strip), nullptr);
            for(const KervaniMusicTarget& target : window->EffectsPage()->MusicTargets())
            {
                EXPECT_NE(target.controller, strip);
            }
            for(RGBController* selected : window->Dashboard()->SelectedControllers())
            {
                EXPECT_NE(selected, strip);
            }
            // The page's music on its active devices names no device that goes.
            window->EffectsPage()->ApplyMusicToActiveDevices();
            for(const KervaniMusicTarget& target : window->EffectsPage()->MusicTargets())
            {
                EXPECT_NE(target.controller, strip);
            }
            freed = true;
            std::erase_if(devices, [&](const auto& d) { return d.get() != env.scanned[0] && d.get() != env.scanned[1]; });
        };
        Build(R"({"layout": "kervani", "device_groups": )" + nlohmann::json(groups).dump() + "}");
        CompleteScan();
        steps.RunThrough("restore");
        KervaniEffectRequest rainbow;
        rainbow.effect = QStringLiteral("Rainbow");
        KervaniEffectRouter::Instance()->Apply(strip, rainbow, true);
        KervaniMusicOptions fire;
        fire.palette = "fire";
        window->EffectsPage()->ApplyMusicToTargets({ strip }, fire);
        ASSERT_TRUE(window->EffectsPage()->IsMusicRunning());
        ASSERT_EQ(window->EffectsPage()->MusicTargets().size(), 1u);
        ASSERT_NE(KervaniEffectRouter::Instance()->State(strip), nullptr);
        ASSERT_TRUE(window->Dashboard()->DeviceGroupsJson().contains(QStringLiteral("Desk")));

        // The service's list moves to new objects for the same hardware.
        auto* new_strip = AddDevice("Strip", DEVICE_TYPE_LEDSTRIP, { { 6, 0 } });
        new_strip->AddMode("Direct", MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED);
        env.scanned = { AddBoard(), new_strip };
        generation  = 2;
        for(unsigned int code : c.codes)
        {
            Send(code);
            if(code == 5)
            {
                EXPECT_TRUE(Timer("deviceListTimer")->isActive());
                window->ApplyDeviceList();
            }
            if(code == 2)
            {
                ASSERT_TRUE(steps.RunNext("scan end"));
                window->OnMcuSettleFinished();
            }
        }
        EXPECT_TRUE(freed);
        EXPECT_EQ(acks.empty() ? 0 : acks.back(), 2u);

        // Nothing reads a freed device from here on: the restore, the router, a paint.
        for(int i = 0; i < 20 && steps.RunNext(); i++)
        {
        }
        window->grab();
        const nlohmann::json after = nlohmann::json::parse(window->Dashboard()->DeviceGroupsJson().toStdString());
        bool                 desk  = false;
        for(const nlohmann::json& group : after.value("groups", nlohmann::json::array()))
        {
            for(const nlohmann::json& device : group.value("devices", nlohmann::json::array()))
            {
                desk = desk || (group.value("name", "") == "Desk" && device.value("location", "") == "Strip");
            }
        }
        EXPECT_TRUE(desk) << after.dump();
        window.reset();
        KervaniEffectRouter::Instance()->StopAll();
        devices.clear();
        steps.steps.clear();
    }
}
