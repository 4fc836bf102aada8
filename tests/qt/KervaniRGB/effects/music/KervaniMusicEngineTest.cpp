/*
 * Drives the music engine through its public calls and checks what it reports: status texts,
 * running flags, levels, notes and the frames that reach the devices. The fixture collects the
 * signals into vectors, which tests clear when they want just the output of the next step. Most
 * tests call Tick() by hand, and the reconnect tests also move a manual clock, so timing limits
 * are checked to the millisecond. The capture still runs on its own thread, so a test waits for it
 * to open, read or end before the tick whose result it checks.
 */
#include <QEventLoop>
#include <QTimer>

#include "FakeClock.h"
#include "FakeRGBController.h"
#include "LogRecorder.h"
#include "MusicEngineFixture.h"
#include "qt/KervaniRGB/KervaniBridge.h"

namespace
{
// Statuses are compared as whole strings, so a change to the engine's wording has to be repeated
// here.
const char* const NO_DEVICE   = "没有可用设备";
const char* const NO_DIRECT   = "设备不支持 Direct 模式，无法运行音乐灯效";
const char* const NO_LEDS     = "设备没有可控制的灯珠（0 LED），请重新插拔 ARGB 控制器后重新检测";
const char* const STARTING    = "正在启动音频采集...";
const char* const STOPPED     = "音乐灯效已停止";
const char* const RECONNECT   = "正在重新连接音频采集设备...";
const char* const NO_CAPTURE  = "未找到音频采集设备";
const char* const FOLLOW_MIC  = "正在跟随麦克风律动";
const char* const FOLLOW_SYS  = "正在跟随系统声音律动";

using MusicEngine = MusicEngineFixture;

TEST_F(MusicEngine, StartFailuresSayWhy)
{
    RecordingDevice* plain = Device("Plain", DEVICE_TYPE_LEDSTRIP, 30, false);
    RecordingDevice* empty = Device("Empty", DEVICE_TYPE_LEDSTRIP, 0);
    struct Case
    {
        std::vector<RGBController*> devices;
        const char*                 status;
    };
    // A list holding just a null pointer counts as empty. In the last row the two devices fail for
    // different reasons, yet one status comes out, the one about missing LEDs.
    const Case cases[] = {
        { {}, NO_DEVICE },
        { { nullptr }, NO_DEVICE },
        { { plain }, NO_DIRECT },
        { { plain, empty }, NO_LEDS },
    };
    for(const Case& c : cases)
    {
        statuses.clear();
        running.clear();
        EXPECT_FALSE(engine->Start(c.devices, KervaniMusicOptions()));
        EXPECT_EQ(statuses, std::vector<QString>{ Text(c.status) });
        // A failed start still reports false once, although the engine never reported true.
        EXPECT_EQ(running, std::vector<bool>{ false });
        EXPECT_FALSE(engine->IsRunning());
        EXPECT_TRUE(engine->Targets().empty());
    }
    // Devices are checked before audio is touched: no failed start created a source.
    EXPECT_EQ(audio.Made(), 0);
}

TEST_F(MusicEngine, StartAndStopReportTheirState)
{
    RecordingDevice* strip = Device("Strip");
    // A target of a stopped engine does not survive the next Start.
    RecordingDevice* other = Device("Other");
    // A stopped engine accepts a target, which is what lets the test show that Start replaces the
    // list and doesn't add to it.
    EXPECT_TRUE(engine->AddTarget(other, KervaniMusicOptions()));

    ASSERT_TRUE(engine->Start({ strip, nullptr, strip }, KervaniMusicOptions()));
    EXPECT_EQ(statuses, std::vector<QString>{ Text(STARTING) });
    EXPECT_EQ(running, std::vector<bool>{ true });
    // Start drops the null entry but keeps the duplicate, so the same strip is in the list twice.
    ASSERT_EQ(engine->Targets().size(), 2u);
    EXPECT_FALSE(engine->HasTarget(other));
    // Start itself switches the device to Direct, before any frame is rendered.
    EXPECT_EQ(strip->GetActiveMode(), FindDirectMode(strip));

    engine->Stop();
    EXPECT_EQ(statuses, (std::vector<QString>{ Text(STARTING), Text(STOPPED) }));
    EXPECT_EQ(running, (std::vector<bool>{ true, false }));
    EXPECT_TRUE(engine->Targets().empty());

    // Stopping a stopped engine says nothing but still reports it.
    engine->Stop();
    EXPECT_EQ(statuses.size(), 2u);
    EXPECT_EQ(running, (std::vector<bool>{ true, false, false }));
}

TEST_F(MusicEngine, UpdatesKeepPhasesUnlessTheMotionChanges)
{
    RecordingDevice* strip = Device("Strip");
    struct Case
    {
        const char*                               label;
        std::function<void(KervaniMusicOptions&)> change;
        bool                                      add;
        bool                                      kept;
    };
    // Options that just scale or tint the output keep the phases, so the animation doesn't jump
    // while a slider moves. Speed, palette and switch mode change the motion itself and start it
    // again from 0. The last row changes no option: adding a target again resets it anyway.
    const Case cases[] = {
        { "sensitivity", [](auto& o) { o.sensitivity = 150; }, false, true },
        { "colour", [](auto& o) { o.color = QColor(1, 2, 3); }, false, true },
        { "speed", [](auto& o) { o.speed = 80; }, false, false },
        { "palette", [](auto& o) { o.palette = "ice"; }, false, false },
        { "switch mode", [](auto& o) { o.switch_mode = "beat"; }, false, false },
        { "add again", [](auto&) {}, true, false },
    };
    for(const Case& c : cases)
    {
        ASSERT_TRUE(engine->Start({ strip }, KervaniMusicOptions()));
        // The ticks move both phases away from 0; without them a kept phase and a reset one would
        // look the same.
        engine->Tick();
        engine->Tick();
        // A copy, because the update below changes the engine's own target.
        const KervaniMusicTarget before = engine->Targets().front();
        ASSERT_GT(before.hue_phase, 0.0f) << c.label;
        ASSERT_GT(before.flow_phase, 0.0f) << c.label;

        KervaniMusicOptions changed;
        c.change(changed);
        EXPECT_TRUE(c.add ? engine->AddTarget(strip, changed) : engine->AddOrUpdateTarget(strip, changed)) << c.label;
        // Adding a device that is already a target replaces its entry, unlike a duplicate in the
        // list given to Start.
        ASSERT_EQ(engine->Targets().size(), 1u) << c.label;
        const KervaniMusicTarget after = engine->Targets().front();
        EXPECT_EQ(after.hue_phase, c.kept ? before.hue_phase : 0.0f) << c.label;
        EXPECT_EQ(after.flow_phase, c.kept ? before.flow_phase : 0.0f) << c.label;
        EXPECT_EQ(engine->TargetOptions(strip).sensitivity, changed.sensitivity) << c.label;
    }
}

TEST_F(MusicEngine, TargetsComeAndGoWhileRunning)
{
    RecordingDevice* strip = Device("Strip");
    RecordingDevice* fan   = Device("Fan", DEVICE_TYPE_COOLER, 12);
    RecordingDevice* plain = Device("Plain", DEVICE_TYPE_LEDSTRIP, 30, false);
    RecordingDevice* empty = Device("Empty", DEVICE_TYPE_LEDSTRIP, 0);
    ASSERT_TRUE(engine->Start({ strip }, KervaniMusicOptions()));

    EXPECT_FALSE(engine->AddTarget(nullptr, KervaniMusicOptions()));
    EXPECT_FALSE(engine->AddTarget(plain, KervaniMusicOptions()));
    EXPECT_FALSE(engine->AddTarget(empty, KervaniMusicOptions()));
    // Updating a device that is not yet a target adds it and switches it to Direct, just as adding
    // it would.
    EXPECT_TRUE(engine->UpdateTarget(fan, KervaniMusicOptions()));
    EXPECT_EQ(fan->GetActiveMode(), FindDirectMode(fan));
    EXPECT_EQ(engine->Targets().size(), 2u);

    // Removing every target leaves the engine running on an empty list.
    engine->RemoveTargets({ nullptr, strip, fan });
    EXPECT_TRUE(engine->Targets().empty());
    EXPECT_TRUE(engine->IsRunning());
    strip->ClearRecords();
    engine->Tick();
    EXPECT_TRUE(strip->Frames().empty());
    // Emptying the list sends no further running report; the single true is from Start.
    EXPECT_EQ(running, std::vector<bool>{ true });
}

TEST_F(MusicEngine, ASourceChangeRestartsTheCapture)
{
    RecordingDevice* strip = Device("Strip");
    audio.PlaySines({ { 440.0, 0.2 } });
    ASSERT_TRUE(engine->Start({ strip }, KervaniMusicOptions()));
    ASSERT_TRUE(WaitCapturing(1));
    engine->Tick();
    EXPECT_EQ(statuses.back(), Text(FOLLOW_SYS));

    KervaniMusicOptions mic;
    mic.source = "mic";
    EXPECT_TRUE(engine->UpdateTarget(strip, mic));
    // The source belongs to the engine as a whole, as there is one capture for all targets, so
    // updating one target changes the engine's options.
    EXPECT_EQ(engine->Options().source, "mic");
    ASSERT_TRUE(WaitCapturing(2));
    // The first tick may name the new source; the second must not name it again, as the exact list
    // below shows.
    engine->Tick();
    engine->Tick();
    EXPECT_EQ(audio.OpenLoopbacks(), (std::vector<bool>{ true, false }));
    EXPECT_EQ(statuses, (std::vector<QString>{ Text(STARTING), Text(FOLLOW_SYS), Text(FOLLOW_MIC) }));
}

TEST_F(MusicEngine, AnEndedCaptureIsReopenedAfterTwoAndAHalfSecondsAtMostEveryThree)
{
    // Set before Start, so that the times the engine notes from the beginning come from this
    // clock.
    ManualClock& manual = UseManualClock();
    RecordingDevice* strip = Device("Strip");
    audio.FailOpen();
    ASSERT_TRUE(engine->Start({ strip }, KervaniMusicOptions()));

    struct Step
    {
        long long at_ms;
        bool      reconnect;
    };
    // The first limit must be exceeded: 2500 ms is too early and 2501 ms reconnects. The gap
    // between attempts may be met exactly: after 2501 the next one is due at 2501 + 3000 = 5501,
    // so 5000 does nothing.
    const Step steps[] = { { 2000, false }, { 2500, false }, { 2501, true }, { 5000, false }, { 5501, true }, { 6000, false } };
    long long now  = 0;
    std::size_t opens = 1;
    for(const Step& step : steps)
    {
        // The opened source must have failed and its thread ended before the tick, or the tick
        // could still find a capture running and not reconnect.
        ASSERT_TRUE(audio.WaitForOpens(opens));
        ASSERT_TRUE(Capture().wait(QDeadlineTimer(5000)));
        // Steps give absolute times while the clock moves by differences, for example 2501 - 2500
        // = 1 ms.
        manual.Advance(std::chrono::milliseconds(step.at_ms - now));
        now = step.at_ms;
        statuses.clear();
        engine->Tick();
        EXPECT_EQ(statuses, step.reconnect ? std::vector<QString>{ Text(RECONNECT) } : std::vector<QString>{}) << step.at_ms;
        opens += step.reconnect ? 1 : 0;
    }
    ASSERT_TRUE(audio.WaitForOpens(opens));
    ASSERT_TRUE(Capture().wait(QDeadlineTimer(5000)));
    // The first open and the reconnects at 2501 and 5501.
    EXPECT_EQ(audio.Made(), 3);
    engine->Stop();
}

TEST_F(MusicEngine, WithoutACaptureDeviceThePanelIsToldSoAndALaterDeviceIsFollowed)
{
    ManualClock& manual = UseManualClock();
    RecordingDevice* strip = Device("Strip");
    audio.FailOpen();
    ASSERT_TRUE(engine->Start({ strip }, KervaniMusicOptions()));

    // Three reconnects say so; from then on no device is taken to exist, still retried.
    const char* const expected[] = { RECONNECT, RECONNECT, RECONNECT, NO_CAPTURE, NO_CAPTURE };
    std::size_t opens = 1;
    for(const char* status : expected)
    {
        ASSERT_TRUE(audio.WaitForOpens(opens));
        ASSERT_TRUE(Capture().wait(QDeadlineTimer(5000)));
        // Longer than both the 2.5 second wait and the 3 second gap, so a retry is due on every
        // pass.
        manual.Advance(std::chrono::milliseconds(3001));
        statuses.clear();
        engine->Tick();
        EXPECT_EQ(statuses, std::vector<QString>{ Text(status) }) << opens;
        opens++;
    }

    // A device plugged in now is opened by the next retry and named once,
    // by that retry's tick when the capture is quick, else by a later one.
    ASSERT_TRUE(audio.WaitForOpens(opens));
    // The failing open must be over before the source starts to play; otherwise that open could
    // succeed and the next retry would not be the one tested.
    ASSERT_TRUE(Capture().wait(QDeadlineTimer(5000)));
    audio.PlaySines({ { 440.0, 0.2 } });
    manual.Advance(std::chrono::milliseconds(3001));
    statuses.clear();
    engine->Tick();
    // After the loop opens is 6, the last failed attempt, so the attempt that finds the device is
    // the seventh.
    ASSERT_TRUE(WaitCapturing(opens + 1));
    engine->Tick();
    engine->Tick();
    EXPECT_EQ(statuses, (std::vector<QString>{ Text(NO_CAPTURE), Text(FOLLOW_SYS) }));
    engine->Stop();
}

TEST_F(MusicEngine, AToneDrivesFramesAboutThirtyTimesASecond)
{
    RecordingDevice* strip    = Device("Strip", DEVICE_TYPE_LEDSTRIP, 30);
    RecordingDevice* keyboard = Device("Keyboard", DEVICE_TYPE_KEYBOARD, 100);
    audio.PlaySines({ { 440.0, 0.3 } });
    std::vector<int> levels;
    QObject::connect(engine.get(), &KervaniMusicEngine::LevelChanged, [&levels](int l) { levels.push_back(l); });

    ASSERT_TRUE(engine->Start({ strip, keyboard }, KervaniMusicOptions()));
    // Drops what Start recorded, so that the counts below cover just the second in the event loop.
    strip->ClearRecords();
    keyboard->ClearRecords();
    // Here the engine's own timer makes the ticks, which needs a running event loop and real time.
    QEventLoop loop;
    QTimer::singleShot(1000, &loop, &QEventLoop::quit);
    loop.exec();
    engine->Stop();

    for(RecordingDevice* device : { strip, keyboard })
    {
        std::vector<std::vector<rgb_color>> frames = device->Frames();
        // Wide bounds around thirty, since timers on a loaded machine fire late or unevenly.
        EXPECT_GE(frames.size(), 20u) << device->GetName();
        EXPECT_LE(frames.size(), 40u) << device->GetName();
        ASSERT_FALSE(frames.empty());
        EXPECT_EQ(frames.back().size(), device->GetLEDCount());
        EXPECT_NE(frames.back().front(), 0u) << device->GetName();
    }
    ASSERT_FALSE(levels.empty());
    // A steady tone of amplitude 0.3 ends at full level, so the level is relative to the sound and
    // not its raw amplitude. It is read after Stop, which therefore sends no closing zero.
    EXPECT_EQ(levels.back(), 100);
    ASSERT_FALSE(notes.empty());
    EXPECT_EQ(notes.back(), 5);
    EXPECT_EQ(statuses, (std::vector<QString>{ Text(STARTING), Text(FOLLOW_SYS), Text(STOPPED) }));
}

TEST_F(MusicEngine, ALocalServersDevicesAreNotWaitedForAfterTheModeChange)
{
    // The device's mode hook hangs: a wait for its update times out (at once
    // on the fake clock) and says so.
    audio.FailOpen();
    FakeClock clock;
    struct Case
    {
        const char*           label;
        std::function<bool()> is_local_client;
        bool                  waited;
    };
    const Case cases[] = {
        { "no check given", {}, true },
        { "a local device", [] { return false; }, true },
        { "a local server's device", [] { return true; }, false },
    };
    for(const Case& c : cases)
    {
        FakeRGBController device;
        device.AddZone("Strip", 10);
        device.AddMode("Static");
        device.AddMode("Direct", MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED);
        // Makes the update started by the switch to Direct hang, so that any wait for it has to
        // time out.
        device.BlockNext("UpdateMode");
        LogRecorder        log;
        KervaniMusicEngine local(nullptr, c.is_local_client);
        ASSERT_TRUE(local.Start({ &device }, KervaniMusicOptions())) << c.label;
        EXPECT_EQ(log.Count(LL_WARNING, "Timed out waiting for pending device updates") > 0, c.waited) << c.label;
        // The hook must be let go before the engine and the device are destroyed at the end of the
        // pass.
        device.Release();
        local.Stop();
    }
}
}
