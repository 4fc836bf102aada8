#include <gtest/gtest.h>

#include <QSignalSpy>

#include "DashboardFixture.h"
#include "KervaniCanvasWidget.h"
#include "LogRecorder.h"
#include "ScreenEffectProbe.h"

namespace
{

// A 48 x 27 picture whose pixel (x, y) is red 5x, green 9y, blue 7.
QImage CoordinatePicture()
{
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
    return ToRGBColor(5 * x, 9 * y, 7);
}

// A dashboard over stopped-thread devices, so every offered frame lands.
class ScreenEffectTest : public ::testing::Test, public DashboardTestEnv
{
protected:
    RecordingDevice* Add(const char* name, uint32_t leds, uint32_t type = DEVICE_TYPE_LEDSTRIP)
    {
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
        ScreenEffectProbe::Targets(dashboard, All(), selected);
        dashboard.ToggleScreenEffect();
    }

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
    EXPECT_EQ(running.count(), 0);
    EXPECT_FALSE(ScreenEffectProbe::TickRunning(dashboard));
}

TEST_F(ScreenEffectTest, StartClearsLedGroupsAndKeepsTheCanvasOn)
{
    RecordingDevice* strip = Add("Strip", 8);
    LogRecorder      log;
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
    ASSERT_GE(texts.size(), 2);
    EXPECT_EQ(texts.front(), "已清除灯珠分组：视频画面灯效不支持分组");
    EXPECT_EQ(texts.back(), "屏幕画面灯效已启动");
    EXPECT_TRUE(dashboard.IsCanvasEnabled());
    EXPECT_TRUE(log.Has(LL_INFO, "[Kervani] video start enabled the canvas"));
    EXPECT_EQ(dashboard.CurrentEffect(), "Video");
    EXPECT_TRUE(ScreenEffectProbe::Transport(dashboard)->isHidden());

    // The user switches the canvas off: the next tick brings it back.
    dashboard.CanvasWidget()->SetCanvasEnabled(false);
    dashboard.ScreenEffectTick();
    EXPECT_TRUE(dashboard.IsCanvasEnabled());
    EXPECT_TRUE(log.Has(LL_INFO, "[Kervani] video session re-enabled the canvas"));
    EXPECT_FALSE(ScreenEffectProbe::LastFrame(dashboard).isNull());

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
    for(int i = 0; i < 32; i++)
    {
        EXPECT_EQ(row[i], At(3 * i / 2, 0)) << i;
    }
    ASSERT_EQ(wide->Frames().size(), 1u);
    const std::vector<rgb_color> rows = wide->Frames().back();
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
    EXPECT_EQ(grabs, 1);
    const std::vector<rgb_color> lit(32, ToRGBColor(200, 10, 20));
    EXPECT_TRUE(SpinUntil([&] { return !strip->Frames().empty() && strip->Frames().back() == lit; }, 2000));
    // The tick runs on its own timer.
    EXPECT_TRUE(SpinUntil([&] { return grabs >= 3; }, 2000));
    dashboard.ToggleScreenEffect();
}

TEST_F(ScreenEffectTest, NullFramesWarnOnce)
{
    RecordingDevice* strip = Add("Strip", 4);
    LogRecorder      log;
    dashboard.SetScreenFrameSource(std::make_unique<FakeFrameSource>(QImage()));
    Start({ strip });
    strip->ClearRecords();
    dashboard.ScreenEffectTick();
    dashboard.ScreenEffectTick();
    EXPECT_EQ(log.Count(LL_WARNING, "[Kervani] screen effect produced a null frame"), 1u);
    EXPECT_TRUE(dashboard.IsScreenEffectRunning());
    EXPECT_TRUE(strip->Frames().empty());
    dashboard.ToggleScreenEffect();
}

TEST(FormatPlayTime, MinutesAndSeconds)
{
    EXPECT_EQ(FormatPlayTime(45000), "00:45");
    EXPECT_EQ(FormatPlayTime(90000), "01:30");
    EXPECT_EQ(FormatPlayTime(-5), "00:00");
    EXPECT_EQ(FormatPlayTime(3599999), "59:59");
}

} // namespace
