#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <QApplication>
#include <QJsonDocument>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QTreeWidget>

#include "DashboardFixture.h"
#include "DeviceIdle.h"
#include "FakeClock.h"
#include "FakeHidapi.h"
#include "FakeSerialPort.h"
#include "FakeSysfs.h"
#include "HexBytes.h"
#include "hid/HidShutdown.h"
#include "HidTraffic.h"
#include "KervaniEffectRouter.h"
#include "KervaniInstance.h"
#include "KervaniTray.h"
#include "KervaniChrome.h"
#include "KervaniWindow.h"
#include "ScopedEnv.h"
#include "StepQueue.h"
#include "WindowFixture.h"

#include "Controllers/KERVANIInternalUSBV2Controller/KERVANIInternalUSBV2Controller.h"
#include "Controllers/KERVANIInternalUSBV2Controller/RGBController_KERVANIInternalUSBV2.h"

namespace
{

const char* V2_PATH = "/dev/hidraw7";

TestMode StaticMode()
{
    return {"Static", MODE_FLAG_HAS_MODE_SPECIFIC_COLOR, MODE_COLORS_MODE_SPECIFIC, 0, 0, 1};
}

std::string Frame(const std::vector<rgb_color>& colors)
{
    std::string text;
    for(rgb_color c : colors)
    {
        text += std::to_string(c) + " ";
    }
    return text;
}

// Shutdown leaves the data lock held: another thread can no longer write a frame.
bool IsShutDown(RGBController* device)
{
    bool refused = false;
    std::thread([&]() { refused = !device->TrySetColors(std::vector<rgb_color>(device->GetLEDCount(), 0)); }).join();
    return refused;
}

// The GUI thread's sleeps, in order; `on_sleep` sees each before it passes.
class ExitClock : public FakeClock
{
public:
    ExitClock() : FakeClock(std::chrono::milliseconds(500)), gui(std::this_thread::get_id()) {}

    void SleepFor(Clock::duration d) override
    {
        if(std::this_thread::get_id() == gui)
        {
            long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
            {
                std::lock_guard<std::mutex> lock(mutex);
                sleeps.push_back(ms);
            }
            if(on_sleep)
            {
                on_sleep(ms);
            }
        }
        FakeClock::SleepFor(d);
    }

    void ClearGuiSleeps()
    {
        std::lock_guard<std::mutex> lock(mutex);
        sleeps.clear();
    }

    std::vector<long long> GuiSleeps()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return sleeps;
    }

    std::function<void(long long)> on_sleep;

private:
    std::thread::id        gui;
    std::mutex             mutex;
    std::vector<long long> sleeps;
};

// Collects failures inside a child process, where gtest's own checks do not
// reach the parent. Made first in the child, it arms the child's backstop: a
// child that hangs anywhere, building its window too, ends with the
// watchdog's code instead of holding the test.
struct ChildChecks
{
    ChildChecks()
    {
        backstop = std::thread([this] {
            std::unique_lock<std::mutex> lock(mutex);
            if(!done_changed.wait_for(lock, CHILD_BACKSTOP, [this] { return done; }))
            {
                std::fprintf(stderr, "child backstop: still running after %lld s\n",
                             static_cast<long long>(CHILD_BACKSTOP.count()));
                std::fflush(stderr);
                std::_Exit(KERVANI_WATCHDOG_EXIT_CODE);
            }
        });
    }
    ~ChildChecks()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            done = true;
        }
        done_changed.notify_all();
        backstop.join();
    }
    void operator()(bool ok, const std::string& what)
    {
        if(!ok)
        {
            failures += what + "\n";
        }
    }
    [[noreturn]] void Exit()
    {
        std::fprintf(stderr, "%s", failures.c_str());
        std::fflush(stderr);
        std::_Exit(failures.empty() ? 0 : 1);
    }

    static constexpr std::chrono::seconds CHILD_BACKSTOP{120};
    std::string             failures;
    std::mutex              mutex;
    std::condition_variable done_changed;
    bool                    done = false;
    std::thread             backstop;
};

// A window over brand and other devices, its first scan finished. The exit
// sequence and the quit paths end the process (once-only flag, watchdogs), so
// the tests that reach them run in a child process of their own.
class WindowExit : public DashboardTestEnv, public ::testing::Test
{
protected:
    void SetUp() override
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        KervaniEffectRouter::SetAuditDirectory(QString::fromStdString(host.dir.File("logs").string()));
        KervaniEffectRouter::Instance()->StopAll();
    }

    void TearDown() override
    {
        window.reset();
        KervaniEffectRouter::Instance()->StopAll();
    }

    RecordingDevice* Add(const std::string& name, uint32_t leds, std::vector<TestMode> modes,
                         const std::string& vendor = "Test", int active = 0)
    {
        owned.push_back(std::make_unique<RecordingDevice>(name, DEVICE_TYPE_LEDSTRIP, modes, leds, vendor));
        owned.back()->location    = name;
        owned.back()->active_mode = active;
        owned.back()->StopThread();
        return owned.back().get();
    }

    // The second version on the HID and serial doubles: header 1 with 2 LEDs, header 2 with 1, in Direct.
    RGBController* AddSecondVersion()
    {
        sysfs.SetDmi("board_vendor", "KERVANI");
        sysfs.SetDmi("board_name", "B850M KV");
        FakeHid::AddDevice({V2_PATH, 0x1A86, 0xE30B});
        FakeHid::QueueReplyAfter(V2_PATH, FakeHid::Report::Read, Bytes("01 0f"), Bytes("01 0f 00 00 03 78 3c", 64));
        FakeHid::QueueReplyAfter(V2_PATH, FakeHid::Report::Read, Bytes("01 11 01"), Bytes("01 11 01 11 02 01 80 ff", 64));
        FakeHid::QueueReplyAfter(V2_PATH, FakeHid::Report::Read, Bytes("01 11 02"), Bytes("01 11 02 11 01 01 80 ff", 64));
        auto port = std::make_unique<serial_port>();
        port->serial_open(pty.Path().c_str(), 115200);
        v2 = std::make_unique<RGBController_KERVANIInternalUSBV2>(
            new KERVANIInternalUSBV2Controller(hid_open_path(V2_PATH), V2_PATH, std::move(port)));
        return v2.get();
    }

    void Build(std::vector<RGBController*> list, const std::string& settings = R"({"layout": "kervani"})")
    {
        host.dir.WriteFile("Lumivex.json", R"({"Kervani": )" + settings + "}");
        host.store.LoadSettings(host.dir.File("Lumivex.json"));
        window.reset();
        host.scanned                    = list;
        host.services.tray_available    = [this]() { return tray_available; };
        window = std::make_unique<KervaniWindow>(nullptr, host.services);
        window->OnResourceUpdated(2);
        window->OnMcuSettleFinished();
        ProcessPendingEvents();
    }

    // A group "Desk" on the dashboard, which only the next save writes.
    void AddUnsavedGroup()
    {
        window->Dashboard()->SetSavedDeviceGroups(QString::fromUtf8(
            R"({"next_id":3,"groups":[{"id":1,"name":"Default","default":true,"devices":[]},{"id":2,"name":"Desk","devices":[]}]})"));
        window->Dashboard()->RestoreDeviceGroups();
        ProcessPendingEvents();
    }

    std::string SettingsFile() { return host.dir.ReadFile("Lumivex.json").value_or(""); }
    QString Status() const { return window->findChild<QLabel*>("statusLabel")->text(); }

    ExitClock                                          clock;
    WindowTestServices                                 host{"{}"};
    FakeSysfs                                          sysfs;
    FakeSerialPty                                      pty;
    std::vector<std::unique_ptr<RecordingDevice>>      owned;
    std::unique_ptr<RGBController_KERVANIInternalUSBV2> v2;
    std::unique_ptr<KervaniWindow>                     window;
    bool                                               tray_available = false;
};

TEST_F(WindowExit, LightsOffStopsTheRouterBlacksEveryDeviceAndSaves)
{
    for(bool with_devices : {false, true})
    {
        SCOPED_TRACE(with_devices ? "devices" : "no device");
        owned.clear();
        std::vector<RGBController*> list;
        if(with_devices)
        {
            // One takes the black frame in Direct; one has no mode and gets each LED set.
            list = {Add("Strip", 6, {DirectMode()}), Add("Bare", 3, {})};
        }
        Build(list);
        for(RGBController* device : list)
        {
            KervaniEffectRequest wave;
            wave.effect = QStringLiteral("Wave");
            KervaniEffectRouter::Instance()->Apply(device, wave, true);
        }
        ASSERT_EQ(KervaniEffectRouter::Instance()->IsTimerActive(), with_devices);

        window->LightsOff();

        EXPECT_FALSE(KervaniEffectRouter::Instance()->IsTimerActive());
        EXPECT_EQ(KervaniEffectRouter::Instance()->StateCount(), 0u);
        for(const auto& device : owned)
        {
            ASSERT_FALSE(device->Frames().empty()) << device->GetName();
            EXPECT_EQ(Frame(device->Frames().back()), Frame(std::vector<rgb_color>(device->GetLEDCount(), 0)))
                << device->GetName();
        }
        EXPECT_EQ(owned.empty() ? 0 : owned[1]->set_color_calls.load(), owned.empty() ? 0 : 3);
        EXPECT_NE(SettingsFile().find(R"("last_effect": "Off")"), std::string::npos) << SettingsFile();
        EXPECT_EQ(Status(), QStringLiteral("已关闭所有灯光"));
        window.reset();
    }
}

TEST_F(WindowExit, ShowRequestRaisesAHiddenWindow)
{
    Build({});
    window->hide();
    KervaniInstanceGuard second(host.services.runtime_dir);
    ASSERT_TRUE(second.SendRequest("show", 1000));
    EXPECT_TRUE(SpinUntil([&]() { return window->isVisible(); }));
}

TEST_F(WindowExit, CloseHidesToTheTrayOnlyWhenOneIsThere)
{
    Build({}, R"({"layout": "kervani", "minimize_to_tray": true})");
    window->show();
    tray_available = true;
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(IsHidShutdownRequested());

    EXPECT_EXIT(
        {
            ChildChecks check;
            // Without a tray closing quits: the settings are on disk before the first wait of the exit sequence.
            RecordingDevice* brand = Add("KERVANI Strip", 4, {StaticMode(), DirectMode()}, "KERVANI", 1);
            // Only the close may save: the restore that the scan defers, and the
            // periodic save, would each write the group too once a busy machine
            // let their time pass. The steps wait in a queue that nothing runs.
            StepQueue held{clock};
            host.services.defer = [&held](int ms, const char* step, std::function<void()> run) {
                held.Add(ms, step, std::move(run));
            };
            Build({brand}, R"({"layout": "kervani", "minimize_to_tray": true})");
            QTimer* periodic_save = window->findChild<QTimer*>("saveTimer");
            check(periodic_save != nullptr, "no periodic save");
            if(periodic_save != nullptr)
            {
                periodic_save->stop();
            }
            AddUnsavedGroup();
            check(SettingsFile().find("Desk") == std::string::npos, "group saved before the close");
            std::string at_first_wait;
            clock.on_sleep = [&](long long) {
                if(at_first_wait.empty())
                {
                    at_first_wait = SettingsFile();
                }
            };
            window->show();
            tray_available = false;
            window->close();
            check(!window->isVisible(), "window still shown");
            check(at_first_wait.find("Desk") != std::string::npos, "settings saved after the exit sequence");
            check(IsHidShutdownRequested(), "exit sequence did not run");
            check(IsShutDown(brand), "device not shut down");
            check.Exit();
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(WindowExit, ExitSequenceRunsOnceInItsOrder)
{
    EXPECT_EXIT(
        {
            ChildChecks check;
            // Brand device in Direct (no black frame: not the second version), brand device in
            // Static, another vendor's device, and the second version in Direct.
            RecordingDevice* direct = Add("KERVANI Direct", 4, {StaticMode(), DirectMode()}, "KERVANI", 1);
            RecordingDevice* stat   = Add("KERVANI Static", 4, {StaticMode(), DirectMode()}, "KERVANI", 0);
            RecordingDevice* other  = Add("Other", 4, {StaticMode(), DirectMode()}, "Test", 1);
            RGBController*   second = AddSecondVersion();
            // A later start hears from the first wait on that this copy is on its way out.
            int exits_begun = 0;
            host.services.exit_begins = [&]() { exits_begun++; };
            // The traffic read is the exit's own: the restore and the recovery
            // that the scan defers would reach the devices first once a busy
            // machine let their time pass. The steps wait in a queue that
            // nothing runs.
            StepQueue held{clock};
            host.services.defer = [&held](int ms, const char* step, std::function<void()> run) {
                held.Add(ms, step, std::move(run));
            };
            Build({direct, stat, other, second});
            check(WaitForDeviceIdle(*second), "second version busy");
            FakeHid::ClearReports();
            for(const auto& device : owned)
            {
                device->ClearRecords();
            }
            clock.ClearGuiSleeps();
            bool flag_at_last_wait   = true;
            int  handles_at_last     = -1;
            int  begun_at_first_wait = -1;
            clock.on_sleep           = [&](long long) {
                if(begun_at_first_wait < 0)
                {
                    begun_at_first_wait = exits_begun;
                }
                flag_at_last_wait = IsHidShutdownRequested();
                handles_at_last   = FakeHid::OpenHandles(V2_PATH);
            };

            window->PrepareExit(false);

            // Settle, serial path off, the black frame (two zones, then its wait), the release wait.
            std::vector<long long> sleeps = clock.GuiSleeps();
            std::string            text;
            for(long long ms : sleeps)
            {
                text += std::to_string(ms) + " ";
            }
            check(text == "300 80 10 10 150 300 ", "waits: " + text);
            check(!flag_at_last_wait && handles_at_last == 1, "flag or close before the last wait");
            check(IsHidShutdownRequested(), "HID-shutdown flag not set");
            check(FakeHid::OpenHandles(V2_PATH) == 0, "second version left open");
            std::vector<std::string> traffic = HidTraffic(V2_PATH);
            std::string              all;
            for(const std::string& line : traffic)
            {
                all += line + "\n";
            }
            // The black frame goes out on HID before the Static black.
            check(traffic.size() >= 3 && traffic[0] == "output 01 01 01 11 02 01 00 64 /64"
                      && traffic[1] == "output 01 01 02 11 01 01 00 64 /64",
                  "second version traffic:\n" + all);
            check(pty.Written().empty(), "serial frames after the serial path was switched off");
            for(RecordingDevice* brand : {direct, stat})
            {
                check(brand->active_mode == 0 && brand->ModeRequests() > 0,
                      brand->name + " not Static: mode " + std::to_string(brand->active_mode) + " requests "
                          + std::to_string(brand->ModeRequests()));
                check(brand->modes[0].colors.size() == 1 && brand->modes[0].colors[0] == 0,
                      brand->name + " Static not black");
            }
            check(other->ModeRequests() == 0 && other->active_mode == 1, "other vendor's device touched");
            for(RecordingDevice* device : {direct, stat, other})
            {
                check(IsShutDown(device), device->name + " not shut down");
            }

            FakeHid::ClearReports();
            window->PrepareExit(true);
            check(clock.GuiSleeps().size() == sleeps.size() && HidTraffic(V2_PATH).empty(), "second run did work");
            check(begun_at_first_wait == 1 && exits_begun == 1,
                  "exit begun " + std::to_string(begun_at_first_wait) + " times at the first wait, "
                      + std::to_string(exits_begun) + " in all");
            check.Exit();
        },
        ::testing::ExitedWithCode(0), "");
}

// A window that also serves ends its server before the black and the
// shut-down: no client request lands after the black or waits on a device
// that keeps its lock for good.
TEST_F(WindowExit, ExitEndsTheServerBeforeTheDevicesGoDark)
{
    EXPECT_EXIT(
        {
            ChildChecks      check;
            RecordingDevice* brand = Add("KERVANI Strip", 4, {StaticMode(), DirectMode()}, "KERVANI", 1);
            RecordingDevice* other = Add("Strip", 6, {StaticMode(), DirectMode()});
            int              stops = 0;
            host.services.stop_server = [&]() {
                stops++;
                check(brand->ModeRequests() == 0, "server ended after the black");
                check(!IsShutDown(brand) && !IsShutDown(other), "server ended after a device was shut down");
                return true;
            };
            Build({brand, other});
            brand->ClearRecords();
            window->PrepareExit(false);
            check(stops == 1, "server ended " + std::to_string(stops) + " times");
            check(brand->ModeRequests() > 0 && IsShutDown(brand) && IsShutDown(other), "exit sequence incomplete");
            check.Exit();
        },
        ::testing::ExitedWithCode(0), "");
}

// The exit reads the devices under a hold that outlives it, taken before its
// list is read: a rescan meanwhile frees none of them, and the window says
// nothing more of the lists once the exit began.
TEST_F(WindowExit, TheExitHoldsTheDevicesItReadsToTheEnd)
{
    EXPECT_EXIT(
        {
            ChildChecks      check;
            RecordingDevice* brand = Add("KERVANI Strip", 4, {StaticMode(), DirectMode()}, "KERVANI", 1);
            int              holds = 0;
            int              acks  = 0;
            bool             in_exit = false;
            int              unheld_reads = 0;
            host.services.hold_devices_for_exit = [&]() { holds++; };
            host.services.device_generation     = [&]() { return uint64_t(7); };
            host.services.devices_released      = [&](uint64_t) { acks++; };
            host.services.controllers           = [&]() {
                unheld_reads += in_exit && holds == 0;
                return host.scanned;
            };
            Build({brand});
            window->ApplyDeviceList();
            check(acks > 0, "the window never said it let go");
            const int before = acks;
            in_exit          = true;
            window->PrepareExit(false);
            check(holds == 1, "exit held the devices " + std::to_string(holds) + " times");
            check(unheld_reads == 0, "the exit read the list before it held it");
            window->ApplyDeviceList();
            check(acks == before, "the window let go during its exit");
            check.Exit();
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(WindowExit, SessionEndRunsOnce)
{
    EXPECT_EXIT(
        {
            ChildChecks check;
            RecordingDevice* brand = Add("KERVANI Strip", 4, {StaticMode(), DirectMode()}, "KERVANI", 1);
            Build({brand});
            window->OnSessionEnding();
            std::size_t sleeps = clock.GuiSleeps().size();
            check(sleeps > 0 && IsHidShutdownRequested(), "exit sequence did not run");
            check(qApp->property("kervani_session_ending").toBool(), "session property not set");
            check(SettingsFile().find("last_effect") != std::string::npos, "settings not saved");
            window->OnSessionEnding();
            check(clock.GuiSleeps().size() == sleeps, "second session end did work");
            check.Exit();
        },
        ::testing::ExitedWithCode(0), "");
}

// The commit request alone shuts every device down: the router stops first, the
// pages let go of the devices (a timer reaching one would throw) and the event
// loop ends, before any watchdog (exit code 3) would end the process.
TEST_F(WindowExit, CommitRequestEndsTheEventLoop)
{
    EXPECT_EXIT(
        {
            ChildChecks check;
            RecordingDevice* other = Add("Strip", 6, {DirectMode()});
            Build({other});
            AddUnsavedGroup();
            KervaniEffectRequest wave;
            wave.effect = QStringLiteral("Wave");
            KervaniEffectRouter::Instance()->Apply(other, wave, true);
            check(KervaniEffectRouter::Instance()->IsTimerActive(), "router not running");
            window->OnSessionEnding();
            check(!KervaniEffectRouter::Instance()->IsTimerActive(), "router still running after the exit sequence");
            check(IsShutDown(other), "device not shut down");
            Clock::SetSource(nullptr);
            check(qApp->exec() == 0, "event loop ended with an error");
            check(SettingsFile().find("Desk") != std::string::npos, "group lost from the settings");
            check.Exit();
        },
        ::testing::ExitedWithCode(0), "");
}

// SIGTERM, alone or after the commit request, ends the session and closes the window even with a tray.
TEST_F(WindowExit, TerminationClosesTheWindow)
{
    for(bool commit_request_first : {false, true})
    {
        EXPECT_EXIT(
            {
                ChildChecks check;
                Build({}, R"({"layout": "kervani", "minimize_to_tray": true})");
                tray_available = true;
                window->show();
                QWidget other;
                other.show();
                if(commit_request_first)
                {
                    window->OnSessionEnding();
                }
                window->OnSessionEnd();
                check(IsHidShutdownRequested() && qApp->property("kervani_session_ending").toBool(), "session end not run");
                check(!window->isVisible(), "window stayed open");
                check(commit_request_first || (!other.isVisible() && !window->Tray()->Icon()->isVisible()),
                      "another window or the tray icon stayed");
                check.Exit();
            },
            ::testing::ExitedWithCode(0), "")
            << commit_request_first;
    }
}

// After the exit sequence every device keeps its data lock held by the GUI
// thread: each way out that follows (the periodic save, the close with its
// music stop, a termination signal) must not read one, nor save the emptied
// pages over the settings. The exit sequence itself stops the timers that
// would read devices, and saves first.
TEST_F(WindowExit, NothingReadsADeviceAfterTheExitSequence)
{
    struct Case
    {
        const char*                         name;
        std::function<void(KervaniWindow&)> way_out;
    };
    const Case cases[] = {
        {"save", [](KervaniWindow& w) { w.SaveSettings(); }},
        {"close", [](KervaniWindow& w) { w.close(); }},
        {"termination signal", [](KervaniWindow& w) { w.OnSessionEnd(); }},
    };
    for(const Case& c : cases)
    {
        EXPECT_EXIT(
            {
                ChildChecks      check;
                RecordingDevice* brand = Add("KERVANI Strip", 4, {StaticMode(), DirectMode()}, "KERVANI", 1);
                RecordingDevice* other = Add("Strip", 6, {StaticMode(), DirectMode()});
                Build({brand, other});
                AddUnsavedGroup();
                window->show();
                QTimer* save_timer = window->findChild<QTimer*>("saveTimer");
                check(save_timer != nullptr && save_timer->isActive(), "no periodic save");
                window->PrepareExit(false);
                check(!save_timer->isActive(), "periodic save still armed after the exit sequence");
                const std::string saved = SettingsFile();
                check(saved.find("Desk") != std::string::npos, "exit sequence did not save");
                try
                {
                    c.way_out(*window);
                }
                catch(const std::exception& e)
                {
                    check(false, std::string("a device was read after its shut-down: ") + e.what());
                }
                check(SettingsFile() == saved, "settings saved again over the released pages");
                check(IsShutDown(brand) && IsShutDown(other), "device not shut down");
                check.Exit();
            },
            ::testing::ExitedWithCode(0), "")
            << c.name;
    }
}

// A stop signal while the window's card is up (its own modal loop runs, as
// after an effect that could not be applied) or the rail's right-click menu
// (its popup loop) ends that loop first: the code that opened it goes on (it
// shows and restyles the window) before the exit sequence, not after it,
// when the watchdogs run. The program ends with 0 and its settings on disk.
TEST_F(WindowExit, StopSignalWithACardUpEndsTheCardBeforeTheExit)
{
    struct Case
    {
        const char*                         name;
        std::function<void(KervaniWindow&)> open;
        std::function<QWidget*()>           up;
    };
    const Case cases[] = {
        {"the effect card", [](KervaniWindow& w) { w.ShowEffectError(QStringLiteral("请先选择要应用灯效的设备。")); },
         [] { return QApplication::activeModalWidget(); }},
        {"the rail's menu",
         [](KervaniWindow& w) { emit w.Dashboard()->findChild<QTreeWidget*>()->customContextMenuRequested(QPoint(20, 10)); },
         [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }},
    };
    for(const Case& c : cases)
    {
        EXPECT_EXIT(
            {
                ChildChecks check;
                host.services.run_dialog = nullptr;
                Build({Add("Strip", 6, {StaticMode(), DirectMode()})});
                AddUnsavedGroup();
                window->show();
                bool up            = false;
                bool exit_began    = false;
                bool up_at_exit    = false;
                bool backstop_shut = false;
                clock.on_sleep     = [&](long long) {
                    if(!exit_began)
                    {
                        exit_began = true;
                        up_at_exit = c.up() != nullptr || QApplication::activePopupWidget() != nullptr;
                    }
                };
                // Armed first: a loop the exit leaves open is shut here rather than holding the child.
                QTimer::singleShot(10000, qApp, [&] {
                    if(QWidget* open = c.up())
                    {
                        backstop_shut = true;
                        open->close();
                    }
                });
                QTimer::singleShot(0, window.get(), [&] {
                    // The signal comes while the card's or the menu's loop runs.
                    QTimer::singleShot(0, window.get(), [&] {
                        up = c.up() != nullptr;
                        ::raise(SIGTERM);
                    });
                    c.open(*window);
                });
                check(qApp->exec() == 0, "event loop ended with an error");
                check(up, "nothing was up");
                check(exit_began && !up_at_exit, "the exit sequence ran under the card or menu");
                check(!backstop_shut, "the backstop shut what the exit left open");
                check(SettingsFile().find("Desk") != std::string::npos, "group lost from the settings");
                check.Exit();
            },
            ::testing::ExitedWithCode(0), "")
            << c.name;
    }
}

// A brand device whose update thread never finishes a mode change.
class StalledDevice : public RecordingDevice
{
public:
    StalledDevice() : RecordingDevice("KERVANI Stalled", DEVICE_TYPE_LEDSTRIP, {StaticMode(), DirectMode()}, 4, "KERVANI")
    {
        active_mode = 1;
    }

protected:
    void DeviceUpdateMode() override { std::this_thread::sleep_for(std::chrono::seconds(20)); }
};

TEST_F(WindowExit, QuitWithAStalledDeviceEndsAtTheShortWatchdog)
{
    // The child runs this body too: it keeps the parent's marker file.
    const std::string marker = host.dir.File("quit_at").string();
    ScopedEnv         env;
    if(qEnvironmentVariableIsEmpty("KERVANI_EXIT_MARKER"))
    {
        env.Set("KERVANI_EXIT_MARKER", marker.c_str());
    }
    EXPECT_EXIT(
        {
            Clock::SetSource(nullptr);
            // The seconds watchdog is armed once: a long one first leaves the 1.5 s watchdog
            // as the only early way out, as the stall holds the exit sequence for 20 s.
            ArmExitWatchdogSeconds(60);
            auto* device = new StalledDevice();
            Build({device});
            AddUnsavedGroup();
            // Where the settings are, and when the quit began on the monotonic clock.
            long long now = std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::steady_clock::now().time_since_epoch()).count();
            std::FILE* out = std::fopen(qgetenv("KERVANI_EXIT_MARKER").constData(), "w");
            std::fprintf(out, "%lld\n%s\n", now, host.dir.File("Lumivex.json").c_str());
            std::fclose(out);
            window->QuitApplication();
            std::this_thread::sleep_for(std::chrono::seconds(10));
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(KERVANI_WATCHDOG_EXIT_CODE), "");
    long long ended = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::steady_clock::now().time_since_epoch()).count();

    std::ifstream in(marker);
    long long     quit_at = 0;
    std::string   settings_path;
    ASSERT_TRUE(in >> quit_at >> settings_path);
    // Without the 1.5 s watchdog the child would end after the 20 s stall or at 60 s: a wide bound tells them apart.
    EXPECT_GE(ended - quit_at, 1400);
    EXPECT_LT(ended - quit_at, 15000);
    std::ifstream settings(settings_path);
    std::string   text((std::istreambuf_iterator<char>(settings)), std::istreambuf_iterator<char>());
    QJsonParseError error;
    QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
    EXPECT_NE(text.find("Desk"), std::string::npos) << text;
    std::filesystem::remove_all(std::filesystem::path(settings_path).parent_path());
}

// The millisecond watchdogs grow by 2 ms a device, up to a bound on the count.
TEST(ExitWatchdogTimes, GrowWithTheDeviceList)
{
    struct Case
    {
        int         base_ms;
        std::size_t devices;
        int         ms;
    };
    const Case cases[] = {
        {1500, 0, 1500}, {800, 1, 802}, {2500, 500, 3500}, {1500, 100000, 201500}, {800, 5000000, 200800},
    };
    for(const Case& c : cases)
    {
        EXPECT_EQ(ScaledExitWatchdogMs(c.base_ms, c.devices), c.ms) << c.base_ms << " ms, " << c.devices << " devices";
    }
}

std::vector<long long>& ArmedWatchdogs()
{
    static std::vector<long long> armed;
    return armed;
}

void RecordWatchdog(std::chrono::nanoseconds delay)
{
    ArmedWatchdogs().push_back(std::chrono::duration_cast<std::chrono::milliseconds>(delay).count());
}

// What is left after the exit sequence, every device's own teardown among
// it, grows with the list: the quit of a long list arms its watchdogs for
// that length, and its exit ends with 0 inside them: the exit sequence's
// own waits on the fake clock, the rest under a generous backstop.
TEST_F(WindowExit, TheShortWatchdogsGrowWithTheDeviceList)
{
    EXPECT_EXIT(
        {
            ChildChecks check;
            SetExitWatchdogStarter(&RecordWatchdog);
            std::vector<RGBController*> list;
            for(int i = 0; i < 500; i++)
            {
                list.push_back(Add("Lamp " + std::to_string(i), 1, {StaticMode()}));
            }
            Build(list);
            // The backstop is the exit's: building the window is not timed.
            std::thread([] {
                std::this_thread::sleep_for(std::chrono::seconds(60));
                std::_Exit(KERVANI_WATCHDOG_EXIT_CODE);
            }).detach();
            const long long began = clock.ElapsedMs();
            window->QuitApplication();
            const long long waited = clock.ElapsedMs() - began;
            // The seconds watchdog is armed once, by the quit; the close arms the 800 ms one.
            std::string armed;
            for(long long ms : ArmedWatchdogs())
            {
                armed += std::to_string(ms) + " ";
            }
            std::string expected;
            for(long long ms : {4000, 2500, 1800})
            {
                expected += std::to_string(ms * EXIT_WATCHDOG_BUILD_FACTOR) + " ";
            }
            check(armed == expected, "watchdogs armed: " + armed);
            check(waited < 1800, "the exit sequence waited " + std::to_string(waited) + " ms");
            check(IsShutDown(owned.front().get()) && IsShutDown(owned.back().get()), "device not shut down");
            Clock::SetSource(nullptr);
            check(qApp->exec() == 0, "event loop ended with an error");
            check.Exit();
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
