/*
 * Checks the dashboard's screen effect from start to stop: which targets it accepts, what each
 * tick writes to the devices and shows in the transport bar, and how it ends. Still pictures come
 * from a fake frame source handed over before the start; video files are short generated clips
 * played by the panel's reader on a fake clock. The tests mostly call the tick themselves, so the
 * result does not hang on real time. The order matters throughout: add devices, set the picture or
 * file, start, then move the clock and tick.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "DashboardFixture.h"
#include "FakeClock.h"
#include "GeneratedClip.h"
#include "KervaniVideoPanel.h"
#include "KervaniVideoReader.h"
#include "KervaniCanvasWidget.h"
#include "KervaniDashboardPreviews.h"
#include "LogRecorder.h"
#include "ScreenEffectProbe.h"

namespace
{

// A 48 x 27 picture whose pixel (x, y) is red 5x, green 9y, blue 7.
QImage CoordinatePicture()
{
    // Each pixel has its own colour, so a wrong column or row shows up in the sampled value. The
    // largest channels are 5 * 47 = 235 and 9 * 26 = 234, which still fit a byte.
    QImage picture(48, 27, QImage::Format_RGB32);
    for(int y = 0; y < 27; y++)
    {
        for(int x = 0; x < 48; x++)
        {
            picture.setPixel(x, y, qRgb(5 * x, 9 * y, 7));
        }
    }
    return picture;
}

rgb_color At(int x, int y)
{
    // Mirrors the formula of CoordinatePicture; the two must change together or the mapping test
    // compares against the wrong pixels.
    return ToRGBColor(5 * x, 9 * y, 7);
}

// A dashboard over stopped-thread devices, so every offered frame lands.
class ScreenEffectTest : public ::testing::Test, public DashboardTestEnv
{
protected:
    RecordingDevice* Add(const char* name, uint32_t leds, uint32_t type = DEVICE_TYPE_LEDSTRIP)
    {
        // The fixture owns the device and hands out a plain pointer, which stays valid when the
        // vector grows because only the unique_ptr moves.
        owned.push_back(std::make_unique<RecordingDevice>(name, type, std::vector<TestMode>{ DirectMode() }, leds));
        owned.back()->StopThread();
        return owned.back().get();
    }
    std::vector<RGBController*> All() const
    {
        std::vector<RGBController*> all;
        for(const auto& device : owned)
        {
            all.push_back(device.get());
        }
        return all;
    }
    void Start(const std::vector<RGBController*>& selected)
    {
        dashboard.SetDeviceList(All());
        // Targets runs after SetDeviceList, so the enabled and selected lists the effect reads are
        // exactly these, whatever the list call set up. All added devices are enabled, but only
        // the chosen ones are selected.
        ScreenEffectProbe::Targets(dashboard, All(), selected);
        dashboard.ToggleScreenEffect();
    }

    // Declared before the dashboard and so destroyed after it: the dashboard holds plain pointers
    // to these devices.
    std::vector<std::unique_ptr<RecordingDevice>> owned;
    KervaniDashboard                              dashboard;
};

TEST_F(ScreenEffectTest, RefusesWithoutDevicesOrTargets)
{
    RecordingDevice* strip = Add("Strip", 8);
    QSignalSpy       messages(&dashboard, &KervaniDashboard::StatusMessage);
    QSignalSpy       running(&dashboard, &KervaniDashboard::ScreenEffectRunningChanged);
    const struct
    {
        std::vector<RGBController*> enabled;
        std::vector<RGBController*> selected;
        const char*                 message;
    } cases[] = {
        { {}, { strip }, "没有启用的设备，无法启动视频画面灯效" },
        { { strip }, {}, "请先选中要播放视频画面的组或设备" },
    };
    for(const auto& c : cases)
    {
        messages.clear();
        ScreenEffectProbe::Targets(dashboard, c.enabled, c.selected);
        dashboard.ToggleScreenEffect();
        EXPECT_FALSE(dashboard.IsScreenEffectRunning()) << c.message;
        ASSERT_EQ(messages.count(), 1) << c.message;
        EXPECT_EQ(messages[0][0].toString(), QString::fromUtf8(c.message));
    }
    // A refused start must not announce a running state, not even a false one, and must leave the
    // frame timer idle.
    EXPECT_EQ(running.count(), 0);
    EXPECT_FALSE(ScreenEffectProbe::TickRunning(dashboard));
}

TEST_F(ScreenEffectTest, StartClearsLedGroupsAndKeepsTheCanvasOn)
{
    RecordingDevice* strip = Add("Strip", 8);
    LogRecorder      log;
    // Two groups with the second one selected, so the start has both a list to empty and an index
    // to reset to -1.
    ScreenEffectProbe::LedGroups(dashboard).groups   = { LedGroup(), LedGroup() };
    ScreenEffectProbe::LedGroups(dashboard).selected = 1;
    QSignalSpy messages(&dashboard, &KervaniDashboard::StatusMessage);
    QSignalSpy canvas(&dashboard, &KervaniDashboard::CanvasEnabledChanged);
    dashboard.SetScreenFrameSource(std::make_unique<FakeFrameSource>(CoordinatePicture()));
    Start({ strip });

    ASSERT_TRUE(dashboard.IsScreenEffectRunning());
    EXPECT_TRUE(ScreenEffectProbe::TickRunning(dashboard));
    EXPECT_TRUE(ScreenEffectProbe::LedGroups(dashboard).groups.isEmpty());
    EXPECT_EQ(ScreenEffectProbe::LedGroups(dashboard).selected, -1);
    QStringList texts;
    for(const QList<QVariant>& m : messages)
    {
        texts.append(m[0].toString());
    }
    // Other messages may come between the two, so only the first and the last are pinned: the
    // groups are cleared before the start is reported.
    ASSERT_GE(texts.size(), 2);
    EXPECT_EQ(texts.front(), "已清除灯珠分组：视频画面灯效不支持分组");
    EXPECT_EQ(texts.back(), "屏幕画面灯效已启动");
    EXPECT_TRUE(dashboard.IsCanvasEnabled());
    EXPECT_TRUE(log.Has(LL_INFO, "[Kervani] video start enabled the canvas"));
    EXPECT_EQ(dashboard.CurrentEffect(), "Video");
    EXPECT_TRUE(ScreenEffectProbe::Transport(dashboard)->isHidden());

    // The user switches the canvas off: the next tick brings it back.
    dashboard.CanvasWidget()->SetCanvasEnabled(false);
    // Ticking directly avoids waiting for the timer; the log line tells this repair apart from the
    // enabling at the start.
    dashboard.ScreenEffectTick();
    EXPECT_TRUE(dashboard.IsCanvasEnabled());
    EXPECT_TRUE(log.Has(LL_INFO, "[Kervani] video session re-enabled the canvas"));
    EXPECT_FALSE(ScreenEffectProbe::LastFrame(dashboard).isNull());

    // The canvas has been switched three times by now, on, off and on again, yet only one change
    // was signalled. The stop below adds the one that reports false.
    ASSERT_EQ(canvas.count(), 1);
    dashboard.ToggleScreenEffect();
    EXPECT_FALSE(dashboard.IsScreenEffectRunning());
    EXPECT_FALSE(dashboard.IsCanvasEnabled());
    EXPECT_FALSE(ScreenEffectProbe::TickRunning(dashboard));
    EXPECT_EQ(messages.last()[0].toString(), "视频画面灯效已停止");
    EXPECT_FALSE(canvas.last()[0].toBool());
    // The stop keeps the last frame; the exit's stop drops it.
    EXPECT_FALSE(ScreenEffectProbe::LastFrame(dashboard).isNull());
    dashboard.StopScreenEffectOutput();
    EXPECT_TRUE(ScreenEffectProbe::LastFrame(dashboard).isNull());
}

TEST_F(ScreenEffectTest, DirectMappingSamplesTheRaster)
{
    RecordingDevice* strip = Add("Strip", 32);
    RecordingDevice* wide  = Add("Wide", 100);
    dashboard.WriteScreenFrame(CoordinatePicture(), { strip, wide });

    ASSERT_EQ(strip->Frames().size(), 1u);
    const std::vector<rgb_color> row = strip->Frames().back();
    // The 48 columns are spread over 32 LEDs in whole numbers: LED 1 reads column 1, LED 2 column
    // 3, LED 31 column 46. A strip of 32 fills a single row, so it reads only y = 0.
    for(int i = 0; i < 32; i++)
    {
        EXPECT_EQ(row[i], At(3 * i / 2, 0)) << i;
    }
    ASSERT_EQ(wide->Frames().size(), 1u);
    const std::vector<rgb_color> rows = wide->Frames().back();
    // 100 LEDs at 32 a row need four rows, and 27 picture lines split in four start at 0, 6, 13
    // and 20. LED 99 is row 3, column 3, so it reads pixel (4, 20), which is red 20, green 180,
    // blue 7.
    const int                    y[]  = { 0, 6, 13, 20 };
    for(int i = 0; i < 100; i++)
    {
        EXPECT_EQ(rows[i], At(std::min(48 * (i % 32) / 32, 47), y[i / 32])) << i;
    }
    // A null frame or no target writes nothing.
    dashboard.WriteScreenFrame(QImage(), { strip });
    dashboard.WriteScreenFrame(CoordinatePicture(), {});
    EXPECT_EQ(strip->Frames().size(), 1u);
}

TEST_F(ScreenEffectTest, GraphicsCardsTakeEveryThirdFrame)
{
    RecordingDevice* strip = Add("Strip", 4);
    RecordingDevice* card  = Add("Card", 4, DEVICE_TYPE_GPU);
    // Nine frames give the card exactly three. Both devices get the same calls, so the strip's
    // nine show that the thinning is per device type and not a dropped frame for everyone.
    for(int frame = 1; frame <= 9; frame++)
    {
        dashboard.WriteScreenFrame(CoordinatePicture(), { strip, card });
    }
    EXPECT_EQ(strip->Frames().size(), 9u);
    EXPECT_EQ(card->Frames().size(), 3u);
}

TEST_F(ScreenEffectTest, FakeScreenLightsTheSelectedDevices)
{
    RecordingDevice* strip = Add("Strip", 32);
    int              grabs = 0;
    QImage           red(64, 36, QImage::Format_RGB32);
    red.fill(qRgb(200, 10, 20));
    dashboard.SetScreenFrameSource(std::make_unique<FakeFrameSource>(red, &grabs));
    Start({ strip });
    ASSERT_TRUE(dashboard.IsScreenEffectRunning());
    // The strip sits on the canvas the video switched on: the canvas output
    // lights it from the last frame.
    strip->ClearRecords();
    dashboard.ScreenEffectTick();
    // Timers fire only from the event loop, which has not been run here, so the single grab
    // belongs to the direct call above.
    EXPECT_EQ(grabs, 1);
    const std::vector<rgb_color> lit(32, ToRGBColor(200, 10, 20));
    // The canvas output arrives later than the tick, so the test runs on until the last recorded
    // frame is all red instead of reading it at once.
    EXPECT_TRUE(SpinUntil([&] { return !strip->Frames().empty() && strip->Frames().back() == lit; }));
    // The tick runs on its own timer.
    EXPECT_TRUE(SpinUntil([&] { return grabs >= 3; }));
    dashboard.ToggleScreenEffect();
}

TEST_F(ScreenEffectTest, NullFramesWarnOnce)
{
    RecordingDevice* strip = Add("Strip", 4);
    LogRecorder      log;
    dashboard.SetScreenFrameSource(std::make_unique<FakeFrameSource>(QImage()));
    Start({ strip });
    strip->ClearRecords();
    // Two ticks meet the same null picture: the warning is logged for the first only, nothing
    // reaches the strip, and the effect keeps running in case a later grab succeeds.
    dashboard.ScreenEffectTick();
    dashboard.ScreenEffectTick();
    EXPECT_EQ(log.Count(LL_WARNING, "[Kervani] screen effect produced a null frame"), 1u);
    EXPECT_TRUE(dashboard.IsScreenEffectRunning());
    EXPECT_TRUE(strip->Frames().empty());
    dashboard.ToggleScreenEffect();
}

TEST_F(ScreenEffectTest, TransportWithoutAVideo)
{
    QSlider* progress = ScreenEffectProbe::Progress(dashboard);
    // The slider signals are emitted by hand in place of a mouse drag. Without a video there is
    // nothing to seek, so only the drag flag has to go up and come down again.
    emit progress->sliderPressed();
    EXPECT_TRUE(ScreenEffectProbe::Dragging(dashboard));
    progress->setValue(300);
    emit progress->sliderReleased();
    EXPECT_FALSE(ScreenEffectProbe::Dragging(dashboard));
    ScreenEffectProbe::Volume(dashboard)->setValue(30);
    EXPECT_EQ(ScreenEffectProbe::VolumeLabel(dashboard)->text(), "30%");
    EXPECT_EQ(dashboard.VideoVolume(), 30);
}

TEST_F(ScreenEffectTest, VideoPanelSignals)
{
    auto* panel = dashboard.findChild<KervaniVideoPanel*>();
    ASSERT_NE(panel, nullptr);
    QSignalSpy applies(&dashboard, &KervaniDashboard::VideoApplyRequested);
    emit panel->ApplyRequested();
    EXPECT_EQ(applies.count(), 1);
    emit panel->SourceChanged(QStringLiteral("clip.mkv"));
    auto* preview = dashboard.findChild<VideoPreviewCanvas*>();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->source_label, "clip.mkv");

    // Losing the playable source stops a running effect, and only then.
    RecordingDevice* strip = Add("Strip", 4);
    // The effect is idle here, so this first signal must pass without starting or breaking
    // anything; the second one, after a real start, has to stop it.
    emit panel->NoPlayableSource();
    EXPECT_FALSE(dashboard.IsScreenEffectRunning());
    dashboard.SetScreenFrameSource(std::make_unique<FakeFrameSource>(CoordinatePicture()));
    Start({ strip });
    ASSERT_TRUE(dashboard.IsScreenEffectRunning());
    emit panel->NoPlayableSource();
    EXPECT_FALSE(dashboard.IsScreenEffectRunning());
}

TEST(FormatPlayTime, MinutesAndSeconds)
{
    // Milliseconds are cut to whole seconds, not rounded: 3599999 gives 3599 seconds and so 59:59
    // instead of an hour. Negative times show as zero.
    EXPECT_EQ(FormatPlayTime(45000), "00:45");
    EXPECT_EQ(FormatPlayTime(90000), "01:30");
    EXPECT_EQ(FormatPlayTime(-5), "00:00");
    EXPECT_EQ(FormatPlayTime(3599999), "59:59");
}

} // namespace

namespace
{

// Answers the panel's modal prompt cards by closing them, a bounded number of polls.
void CloseModalsLater(QObject* context)
{
    // A modal card runs its own event loop inside the call that opens it, and this timer fires
    // there. It therefore has to be started before that call, or the test would wait on the card.
    auto* poll  = new QTimer(context);
    auto  polls = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, polls]() {
        if(QWidget* modal = QApplication::activeModalWidget())
        {
            modal->close();
        }
        // At 20 ms a poll the timer gives up after 101 polls, about two seconds. As a child of the
        // context it also goes away with the context if that is destroyed sooner.
        if(++*polls > 100)
        {
            poll->deleteLater();
        }
    });
    poll->start(20);
}

// The screen effect over a video file of the panel, on the fake clock.
class VideoFileEffectTest : public ScreenEffectTest
{
protected:
    QString Clip(const char* name, int fps, int frames)
    {
        // The clip is written into the fixture's temporary directory. A failed write is recorded
        // as a test failure, but the path is returned all the same.
        ClipSpec spec;
        spec.fps    = fps;
        spec.frames = frames;
        std::string   error;
        const QString path = dir.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(WriteClip(path.toStdString(), spec, error)) << error;
        return path;
    }
    KervaniVideoPanel* Panel() { return dashboard.findChild<KervaniVideoPanel*>(); }

    QTemporaryDir dir;
    FakeClock     clock;
};

TEST_F(VideoFileEffectTest, RefusesWithoutAPlayableFile)
{
    RecordingDevice* strip = Add("Strip", 8);
    const QString    empty = dir.filePath(QStringLiteral("empty.mkv"));
    // Opening for writing creates the file with no bytes in it: the path exists, yet there is no
    // picture to play.
    QFile(empty).open(QIODevice::WriteOnly);
    Panel()->SetSource(empty, QStringLiteral("once"));
    QSignalSpy messages(&dashboard, &KervaniDashboard::StatusMessage);
    // Has to come before Start, which may open a prompt card for the unplayable file.
    CloseModalsLater(&dashboard);
    Start({ strip });
    EXPECT_FALSE(dashboard.IsScreenEffectRunning());
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(messages.last()[0].toString(), "请先选择可播放的视频文件");
}

TEST_F(VideoFileEffectTest, ProgressFollowsThePlayTime)
{
    RecordingDevice* strip = Add("Strip", 8);
    // 91 pictures a second apart: the clip is 90 s long.
    Panel()->SetSource(Clip("long.mkv", 1, 91), QStringLiteral("loop"));
    // Volume is held within 0 to 100. This one is set before the start; the -3 further down is set
    // during playback and must reach the reader as 0.
    dashboard.SetVideoVolume(140);
    EXPECT_EQ(dashboard.VideoVolume(), 100);
    Start({ strip });
    ASSERT_TRUE(dashboard.IsScreenEffectRunning());
    ASSERT_NE(Panel()->Reader(), nullptr);
    ASSERT_EQ(Panel()->Reader()->DurationMs(), 90000);
    EXPECT_FALSE(ScreenEffectProbe::Transport(dashboard)->isHidden());
    // The label is filled by the start itself, before any tick has run.
    EXPECT_EQ(ScreenEffectProbe::Time(dashboard)->text(), "00:00 / 01:30");
    EXPECT_TRUE(dashboard.IsVideoFileSource());
    EXPECT_EQ(dashboard.VideoPlaybackMode(), "loop");

    clock.Advance(std::chrono::milliseconds(45000));
    dashboard.ScreenEffectTick();
    EXPECT_EQ(Panel()->Reader()->PositionMs(), 45000);
    // The slider counts thousandths of the duration: 45000 of 90000 ms gives 500.
    EXPECT_EQ(ScreenEffectProbe::Progress(dashboard)->value(), 500);
    EXPECT_EQ(ScreenEffectProbe::Time(dashboard)->text(), "00:45 / 01:30");

    dashboard.SetVideoVolume(-3);
    EXPECT_EQ(Panel()->Reader()->Volume(), 0);
    dashboard.ToggleScreenEffect();
    EXPECT_TRUE(ScreenEffectProbe::Transport(dashboard)->isHidden());
}

TEST_F(VideoFileEffectTest, PauseAndSeekReachTheReader)
{
    RecordingDevice* strip = Add("Strip", 8);
    Panel()->SetSource(Clip("long.mkv", 1, 91), QStringLiteral("loop"));
    Start({ strip });
    // Fetched after the start and used until the end of the test, with no new source set in
    // between.
    KervaniVideoReader* reader = Panel()->Reader();
    ASSERT_NE(reader, nullptr);
    QPushButton* pause = ScreenEffectProbe::Pause(dashboard);
    pause->click();
    EXPECT_TRUE(reader->IsPaused());
    EXPECT_EQ(pause->text(), "继续");
    pause->click();
    EXPECT_FALSE(reader->IsPaused());
    EXPECT_EQ(pause->text(), "暂停");

    // While the slider is held the tick leaves it; the release seeks.
    QSlider* progress = ScreenEffectProbe::Progress(dashboard);
    emit progress->sliderPressed();
    progress->setValue(250);
    // Half the clip has passed, so an unguarded tick would move the slider from 250 to 500.
    clock.Advance(std::chrono::milliseconds(45000));
    dashboard.ScreenEffectTick();
    EXPECT_EQ(progress->value(), 250);
    emit progress->sliderReleased();
    // 250 thousandths of 90000 ms is 22500 ms. The seek sets the position exactly, although no
    // picture lies there.
    EXPECT_EQ(reader->PositionMs(), 22500);
    // The next picture after 22.5 s is the one at 23 s.
    dashboard.ScreenEffectTick();
    // 23000 * 1000 / 90000 is 255.5, cut to 255.
    EXPECT_EQ(progress->value(), 255);
    EXPECT_EQ(ScreenEffectProbe::Time(dashboard)->text(), "00:23 / 01:30");
}

TEST_F(VideoFileEffectTest, ASingleVideoStopsAtItsEnd)
{
    RecordingDevice* strip = Add("Strip", 8);
    Panel()->SetSource(Clip("short.mkv", 30, 3), QStringLiteral("once"));
    Start({ strip });
    ASSERT_TRUE(dashboard.IsScreenEffectRunning());
    // Attached after the start, so the one signal it counts is the stop.
    QSignalSpy running(&dashboard, &KervaniDashboard::ScreenEffectRunningChanged);
    // Three pictures at 30 a second end well before the first 100 ms step. The limit of ten ticks
    // keeps a video that never stops from hanging the test.
    for(int tick = 0; tick < 10 && dashboard.IsScreenEffectRunning(); tick++)
    {
        clock.Advance(std::chrono::milliseconds(100));
        dashboard.ScreenEffectTick();
    }
    EXPECT_FALSE(dashboard.IsScreenEffectRunning());
    ASSERT_EQ(running.count(), 1);
    EXPECT_FALSE(running[0][0].toBool());
}

} // namespace
