/*
 * Tests how the dashboard's canvas turns a grid of colours into device frames, and how its
 * presets, on/off switch, device tray, size controls and zone list behave. The fixture tests work
 * on a dashboard with recording devices: they show a layout, set state through CanvasProbe,
 * trigger a frame or tick, and compare what the devices recorded. The last two tests run a whole
 * window over a settings file, to see that presets, layouts and generated names come through a
 * restart.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include <QLabel>
#include <QListWidget>
#include <QSignalSpy>

#include "../EffectColorProbe.h"
#include "../ZonedDevice.h"
#include "CanvasProbe.h"
#include "DashboardFixture.h"
#include "KervaniCanvasWidget.h"
#include "KervaniDashboard.h"
#include "SettingsManager.h"
#include "WindowFixture.h"
#include "effects/music/KervaniMusicEngine.h"

namespace
{

// The colour that PaintCells gives cell (x, y). The constant blue of 7 tells a painted cell (0, 0)
// from an LED that was left black.
rgb_color Cell(int x, int y)
{
    return ToRGBColor(x, y, 7);
}

class CanvasDashboardTest : public ::testing::Test, public DashboardTestEnv
{
public:
    CanvasDashboardTest() { Renew(); }

    // A new dashboard, for cases that need a fresh one.
    void Renew()
    {
        // The new dashboard is built before the old one is destroyed. Devices in `owned` stay
        // alive, but the new dashboard does not know them until they are passed to it again.
        dashboard = std::make_unique<KervaniDashboard>();
        // Cleared after the swap and before connecting, so `messages` holds just what the new
        // dashboard reports from here on.
        messages.clear();
        QObject::connect(dashboard.get(), &KervaniDashboard::StatusMessage,
                         [this](const QString& text) { messages.append(text); });
    }

    // Returns the pointer in the type it was given, so a ZonedDevice stays usable as one although
    // `owned` stores the base type.
    template <typename Device> Device* Keep(std::unique_ptr<Device> device)
    {
        device->StopThread();
        Device* raw = device.get();
        owned.push_back(std::move(device));
        return raw;
    }

    RecordingDevice* Strip(const std::string& name, uint32_t leds, uint32_t type = DEVICE_TYPE_LEDSTRIP)
    {
        return Keep(std::make_unique<RecordingDevice>(name, type, std::vector<TestMode>{ DirectMode() }, leds));
    }

    // The devices in the rail and switched on; the first one is focused and
    // the canvas shows it with the layout.
    void Show(const std::vector<RGBController*>& devices, const QString& layout)
    {
        // The steps go from the device list to the enabled devices, then the page, then the
        // layout, whose records refer to devices of the list by index.
        dashboard->SetDeviceList(devices);
        dashboard->SetEnabledControllers(devices);
        CanvasProbe::Select(*dashboard, {}, devices);
        dashboard->ApplyCanvasConfig();
        // A failed ASSERT leaves just this helper and not the calling test, which then runs on
        // with the failure recorded.
        ASSERT_TRUE(Canvas()->LoadLayout(layout));
    }

    KervaniCanvasWidget* Canvas() const { return dashboard->CanvasWidget(); }

    void Click(const char* text)
    {
        QPushButton* button = ButtonWithText(dashboard.get(), QString::fromUtf8(text));
        ASSERT_NE(button, nullptr) << text;
        button->click();
    }

    // Cell (x, y) painted as (x, y, 7).
    void PaintCells()
    {
        // Cells are stored row by row, so (x, y) lies at y * Columns() + x. The loops use the
        // current grid size, so call this after the layout is loaded.
        QList<QColor> grid;
        for(int y = 0; y < Canvas()->Rows(); y++)
        {
            for(int x = 0; x < Canvas()->Columns(); x++)
            {
                grid.append(QColor(x, y, 7));
            }
        }
        Canvas()->SetFrameColors(grid);
    }

    static std::vector<rgb_color> LastFrame(RecordingDevice* device)
    {
        auto frames = device->Frames();
        // A device that got no frame gives an empty vector, so a comparison fails cleanly instead
        // of calling back() on an empty list.
        return frames.empty() ? std::vector<rgb_color>() : frames.back();
    }

    // Declared before the dashboard, so it is destroyed after it and the dashboard's raw device
    // pointers stay valid to the end.
    std::vector<std::unique_ptr<RecordingDevice>> owned;
    std::unique_ptr<KervaniDashboard>             dashboard;
    QStringList                                   messages;
};

// ---- Presets

TEST_F(CanvasDashboardTest, PresetTextsReadBack)
{
    // A layout text without the preset wrapper becomes a single preset with the default name. It
    // has no devices, since this test is just about names, states and the active index.
    const QString layout = LayoutText(false, 100, 56, {});
    const struct
    {
        const char* name;
        QString     text;
        QStringList names;
        int         states;
        // The index after limiting it to the presets that have a state: 7 with two states gives 1,
        // and -3 gives 0.
        int         active;
    } cases[] = {
        { "bare layout", layout, { "默认画布" }, 1, 0 },
        { "active beyond, one name for two states",
          R"({"active":7,"names":["Desk"],"states":["{}","{}"]})", { "Desk", "画布 2" }, 2, 1 },
        { "unreadable names", QString::fromUtf8(R"({"active":0,"names":["Lämp","cæse","São","\uE000x",""],)"
                                                R"("states":["{}","{}","{}","{}","{}"]})"),
          { "Lämp", "默认画布", "默认画布", "默认画布", "默认画布" }, 5, 0 },
        { "extra names kept", R"({"active":-3,"names":["A","B","C"],"states":["{}"]})", { "A", "B", "C" }, 1, 0 },
    };
    for(const auto& c : cases)
    {
        Renew();
        dashboard->LoadCanvasPresets(c.text);
        EXPECT_EQ(CanvasProbe::Names(*dashboard), c.names) << c.name;
        EXPECT_EQ(CanvasProbe::States(*dashboard).size(), c.states) << c.name;
        EXPECT_EQ(CanvasProbe::Active(*dashboard), c.active) << c.name;
        // The combo box lists one entry per name, so the last case shows three entries for its
        // single state.
        EXPECT_EQ(CanvasProbe::PresetCombo(*dashboard)->count(), c.names.size()) << c.name;
        EXPECT_EQ(CanvasProbe::PresetCombo(*dashboard)->currentIndex(), c.active) << c.name;
    }
    // The dashboard still holds the last case here, and the loop below relies on its names A, B
    // and C.
    EXPECT_EQ(CanvasProbe::States(*dashboard).front(), "{}");

    for(const char* bad : { "", "not json", "[1,2]" })
    {
        // A text that is not a JSON object must change nothing, so a damaged setting cannot wipe
        // the presets already loaded.
        dashboard->LoadCanvasPresets(QString::fromLatin1(bad));
        EXPECT_EQ(CanvasProbe::Names(*dashboard), (QStringList{ "A", "B", "C" })) << bad << ": left as they were";
    }
}

TEST_F(CanvasDashboardTest, PresetsAreAddedAndDeleted)
{
    Show({ Strip("Strip", 4) }, LayoutText(true, 20, 10, { { 1, 1, 4 } }));
    ASSERT_EQ(CanvasProbe::Names(*dashboard), QStringList{ "默认画布" }) << "made when the page opens";

    // With one preset left the delete is refused with a message, so there is an active preset at
    // all times.
    dashboard->DeleteCanvasPreset();
    EXPECT_EQ(messages.takeLast(), "至少保留一个画布预设");
    EXPECT_EQ(CanvasProbe::Names(*dashboard).size(), 1);

    dashboard->AddCanvasPreset();
    // Each added preset becomes the active one, so after two additions index 2 is shown.
    dashboard->AddCanvasPreset();
    EXPECT_EQ(CanvasProbe::Names(*dashboard), (QStringList{ "默认画布", "画布 2", "画布 3" }));
    EXPECT_EQ(CanvasProbe::States(*dashboard)[1], CanvasProbe::States(*dashboard)[0]) << "a copy of the shown layout";
    EXPECT_EQ(CanvasProbe::Active(*dashboard), 2);
    EXPECT_EQ(messages.takeLast(), "已新增画布预设“画布 3”");

    // The new last preset is shown without being overwritten by the one removed.
    CanvasProbe::States(*dashboard)[1] = LayoutText(false, 30, 12, { { 0, 0, 4 } });
    // Resizes the canvas while the third preset is shown. If deleting that preset first stored the
    // shown canvas in the slot that takes over, the width would read 40 below instead of 30.
    Canvas()->SetGridSize(40, 20);
    dashboard->DeleteCanvasPreset();
    EXPECT_EQ(CanvasProbe::Names(*dashboard), (QStringList{ "默认画布", "画布 2" }));
    EXPECT_EQ(CanvasProbe::Active(*dashboard), 1);
    EXPECT_EQ(CanvasProbe::PresetCombo(*dashboard)->currentIndex(), 1);
    EXPECT_EQ(Canvas()->Columns(), 30);
    EXPECT_FALSE(dashboard->IsCanvasEnabled()) << "the preset's own on/off state";
    EXPECT_EQ(messages.takeLast(), "已删除画布预设“画布 3”");
}

// A preset chosen while the layout still waits for its devices is the one
// they get, and the one left keeps its own text.
TEST_F(CanvasDashboardTest, PresetChosenBeforeTheDevicesArrive)
{
    const QString first  = LayoutText(false, 30, 12, {});
    const QString second = LayoutText(false, 64, 64, {});
    const QJsonObject presets{ { "active", 0 },
                               { "names", QJsonArray{ "A", "B" } },
                               { "states", QJsonArray{ first, second } } };
    // No device is listed yet, so the layout of preset A is held back rather than shown.
    dashboard->LoadCanvasPresets(QString::fromUtf8(QJsonDocument(presets).toJson()));
    ASSERT_EQ(CanvasProbe::States(*dashboard).size(), 2);
    // The canvas still has its initial size at this point. Storing it into the preset being left
    // would replace the 30 columns of A.
    dashboard->SwitchCanvasPreset(1);

    RGBController* strip = Strip("Strip", 4);
    // The arrival of the devices loads the waiting layout, now the one of preset B with 64
    // columns.
    dashboard->SetDeviceList({ strip });
    EXPECT_EQ(Canvas()->Columns(), 64);
    // Each state is itself JSON text stored as a string inside the JSON object, so it is parsed a
    // second time below.
    const QJsonArray states =
        QJsonDocument::fromJson(dashboard->CanvasPresetsJson().toUtf8()).object().value("states").toArray();
    ASSERT_EQ(states.size(), 2);
    EXPECT_EQ(QJsonDocument::fromJson(states[0].toString().toUtf8()).object().value("columns").toInt(), 30);
    EXPECT_EQ(QJsonDocument::fromJson(states[1].toString().toUtf8()).object().value("columns").toInt(), 64);
}

// ---- Canvas switch

TEST_F(CanvasDashboardTest, SwitchFollowsTheCurrentEffect)
{
    // The canvas can be switched on for music, video and the canvas effect, and the name is
    // compared without regard to case. For Static the click is refused with a message.
    const struct
    {
        const char* effect;
        bool        on;
    } cases[] = { { "Static", false }, { "mUSic", true }, { "video", true }, { "Canvas", true } };
    for(const auto& c : cases)
    {
        Renew();
        // The layout starts switched off, so the click below is an attempt to switch on.
        Show({ Strip("Strip", 4) }, LayoutText(false, 20, 10, { { 1, 1, 4 } }));
        CanvasProbe::Effect(*dashboard, QString::fromLatin1(c.effect));
        // Created after Show, so it counts just the signals of the click.
        QSignalSpy enabled(dashboard.get(), &KervaniDashboard::CanvasEnabledChanged);
        Click("启用灯效画布");
        EXPECT_EQ(dashboard->IsCanvasEnabled(), c.on) << c.effect;
        EXPECT_EQ(enabled.size(), c.on ? 1 : 0) << c.effect;
        // The button changes its text to the closing one when the canvas is on, and keeps the old
        // text when refused.
        EXPECT_EQ(ButtonWithText(dashboard.get(), "关闭灯效画布") != nullptr, c.on) << c.effect;
        EXPECT_EQ(messages.contains("普通灯效画布功能未开放"), !c.on) << c.effect;
        EXPECT_EQ(CanvasProbe::CanvasRunning(*dashboard), c.on) << c.effect;
    }
}

TEST_F(CanvasDashboardTest, SwitchingOffHandsTheDevicesBack)
{
    // Once the canvas is off, something else has to light the devices again. An applied LED group
    // restarts its own timer; without one the dashboard asks for the current effect through
    // ApplyRequested.
    for(bool led_group_applied : { false, true })
    {
        Renew();
        Show({ Strip("Strip", 4) }, LayoutText(false, 20, 10, { { 1, 1, 4 } }));
        CanvasProbe::Effect(*dashboard, "Music");
        Click("启用灯效画布");
        if(led_group_applied)
        {
            // Added after the canvas was switched on, so the group counts when it is switched off.
            CanvasProbe::AppliedLedGroup(*dashboard);
        }
        // Both spies start after the canvas was switched on, so they record just the click that
        // closes it.
        QSignalSpy apply(dashboard.get(), &KervaniDashboard::ApplyRequested);
        QSignalSpy enabled(dashboard.get(), &KervaniDashboard::CanvasEnabledChanged);
        Click("关闭灯效画布");
        EXPECT_FALSE(dashboard->IsCanvasEnabled());
        ASSERT_EQ(enabled.size(), 1);
        EXPECT_FALSE(enabled.front().front().toBool());
        EXPECT_FALSE(CanvasProbe::CanvasRunning(*dashboard));
        EXPECT_EQ(CanvasProbe::LedGroupRunning(*dashboard), led_group_applied);
        // The size is asserted first because front() on an empty spy is undefined.
        ASSERT_EQ(apply.size(), led_group_applied ? 0 : 1);
        if(!led_group_applied)
        {
            EXPECT_FALSE(apply.front().front().toBool());
        }
    }
}

TEST_F(CanvasDashboardTest, GroupPowerStopsAndRestartsTheOutput)
{
    // Without a lane, switching off just stops the timer. With a lane, each member also gets one
    // black frame, even B, which has no record on the canvas.
    for(bool lane : { false, true })
    {
        Renew();
        RecordingDevice* a = Strip("A", 3);
        RecordingDevice* b = Strip("B", 2);
        Show({ a, b }, LayoutText(true, 20, 10, { { 0, 1, 3 } }));
        if(lane)
        {
            CanvasProbe::GroupLane(*dashboard, { a, b });
        }
        dashboard->SetGroupOutputEnabled(true);
        EXPECT_TRUE(CanvasProbe::CanvasRunning(*dashboard)) << lane;
        // Counted after switching on, so frames sent by the start do not matter. The test runs no
        // event loop between the two counts, so the canvas timer cannot add one.
        const std::size_t a_frames = a->Frames().size();
        const std::size_t b_frames = b->Frames().size();

        dashboard->SetGroupOutputEnabled(false);
        EXPECT_FALSE(CanvasProbe::CanvasRunning(*dashboard)) << lane;
        EXPECT_EQ(a->Frames().size(), a_frames + (lane ? 1 : 0)) << lane;
        EXPECT_EQ(b->Frames().size(), b_frames + (lane ? 1 : 0)) << lane;
        if(lane)
        {
            EXPECT_EQ(LastFrame(a), std::vector<rgb_color>(3, 0)) << "the lane's members go black";
            EXPECT_EQ(LastFrame(b), std::vector<rgb_color>(2, 0));
        }
    }
}

// ---- Output

TEST_F(CanvasDashboardTest, RecordsWriteTheCellsUnderTheirLeds)
{
    // Zones of 4, 6 and 5 LEDs start at 0, 4 and 10.
    auto* device = Keep(std::make_unique<ZonedDevice>("Board", std::vector<uint32_t>{ 4, 6, 5 }));
    // The board is the focused device and nothing is selected, so it is the one that
    // WriteCanvasFrame writes.
    Show({ device }, LayoutText(true, 20, 10,
                                { { 0, 0, 8, 12, 1 },       // header 1: its zone's 6 LEDs, led_start unused
                                  { 0, 2, 4, 13 },          // from LED 13: only 2 fit
                                  { 0, 4, 3, 0, 3 },        // header 4 of 3: nothing
                                  { 0, 6, 2, 0, -1, 0, false } })); // off the grid: nothing
    PaintCells();
    // Writes one frame directly, without the timer or an effect that would repaint the grid.
    dashboard->WriteCanvasFrame();

    // LEDs that no record covers are sent as black and do not keep an older colour.
    std::vector<rgb_color> expected(15, 0);
    for(int i = 0; i < 6; i++)
    {
        // The record has 8 points but zone 1 has 6 LEDs, so cells (0, 0) to (5, 0) go to LEDs 4 to
        // 9. LED 10 belongs to the next zone and stays black.
        expected[4 + i] = Cell(i, 0);
    }
    // Of the four points, two fit: LEDs 13 and 14 are the last of the 15.
    expected[13] = Cell(0, 2);
    expected[14] = Cell(1, 2);
    EXPECT_EQ(LastFrame(device), expected);
}

TEST_F(CanvasDashboardTest, GraphicsCardsTakeEveryThirdFrameAndBusyDevicesMissOne)
{
    RecordingDevice* strip = Strip("Strip", 3);
    RecordingDevice* gpu   = Strip("Card", 3, DEVICE_TYPE_GPU);
    Show({ strip, gpu }, LayoutText(true, 20, 10, { { 2, 3, 3 } }));
    CanvasProbe::Select(*dashboard, { strip, gpu }, { strip, gpu });
    PaintCells();
    // The card is due on every third call. The call in which the strip is busy counts too: without
    // it there would be five counted calls and a single card frame.
    for(int frame = 1; frame <= 6; frame++)
    {
        if(frame == 2)
        {
            // The strip's lock is held by another thread for 30 ms, so this frame finds it taken.
            std::thread holder = strip->HoldLock(std::chrono::milliseconds(30));
            dashboard->WriteCanvasFrame();
            // Waits until the lock is free again, so that frame 3 reaches the strip.
            holder.join();
            continue;
        }
        dashboard->WriteCanvasFrame();
    }
    EXPECT_EQ(strip->Frames().size(), 5u) << "the busy frame is dropped";
    EXPECT_EQ(LastFrame(strip), (std::vector<rgb_color>{ Cell(2, 3), Cell(3, 3), Cell(4, 3) }));
    EXPECT_EQ(gpu->Frames().size(), 2u) << "frames 3 and 6";
    EXPECT_EQ(LastFrame(gpu), std::vector<rgb_color>(3, 0)) << "no record of its own";
}

TEST_F(CanvasDashboardTest, ABusyDeviceMissesTheFrameWithoutHoldingBackTheOthers)
{
    RecordingDevice* busy  = Strip("Busy", 3);
    RecordingDevice* other = Strip("Free", 2);
    Show({ busy, other }, LayoutText(true, 20, 10, { { 2, 3, 3 } }));
    CanvasProbe::Select(*dashboard, { busy, other }, { busy, other });
    PaintCells();
    dashboard->WriteCanvasFrame();
    // The lock can be held exclusively or shared. Writing needs it exclusively, so the frame is
    // skipped in both cases.
    for(const bool exclusive : { false, true })
    {
        SCOPED_TRACE(exclusive ? "a writer holds the lock" : "a hook reading the device holds the lock");
        // Drops the frames of the first write and of the previous pass, so the checks below see
        // just this pass.
        busy->ClearRecords();
        other->ClearRecords();
        {
            // A frame that waited would write the busy device once the hold ends.
            LockHolder holder(busy->access_mutex, exclusive);
            // The holder keeps the lock for this whole block, so the call has to return without
            // waiting for it. The lock is released when the block ends.
            dashboard->WriteCanvasFrame();
        }
        EXPECT_TRUE(busy->Frames().empty());
        // The free device gets exactly one frame, which is black because it has no record in the
        // layout.
        EXPECT_EQ(other->Frames(), std::vector<std::vector<rgb_color>>(1, std::vector<rgb_color>(2, 0)));

        dashboard->WriteCanvasFrame();
        EXPECT_EQ(LastFrame(busy), (std::vector<rgb_color>{ Cell(2, 3), Cell(3, 3), Cell(4, 3) }))
            << "free again, it takes the next frame";
    }
}

TEST_F(CanvasDashboardTest, TargetsFollowTheSelectionTheLaneAndTheFocus)
{
    enum Scope
    {
        SELECTION,
        SELECTION_OFF,
        LANE,
        FOCUS,
        VIDEO
    };
    const struct
    {
        const char* name;
        Scope       scope;
        // Collected in the fixed order A, B, C, so the order in which targets were passed does not
        // matter.
        std::string written; // names of the devices that got a frame
    } cases[] = {
        { "the selection", SELECTION, "B" },
        { "a selected device switched off", SELECTION_OFF, "A" },
        { "the group lane", LANE, "BC" },
        { "the focused device", FOCUS, "A" },
        { "the video targets and every switched-on device", VIDEO, "ABC" },
    };
    for(const auto& c : cases)
    {
        Renew();
        RecordingDevice* a = Strip("A", 3);
        RecordingDevice* b = Strip("B", 3);
        RecordingDevice* d = Strip("C", 40);
        // The record belongs to A, the first and focused device. Device C has 40 LEDs so that its
        // video picture needs more than one row.
        Show({ a, b, d }, LayoutText(true, 20, 10, { { 0, 1, 3 } }));
        switch(c.scope)
        {
        case SELECTION: CanvasProbe::Select(*dashboard, { b }, { a, b, d }); break;
        // B is selected but not enabled, so the selection is left empty and the focused device A
        // takes its place.
        case SELECTION_OFF: CanvasProbe::Select(*dashboard, { b }, { a, d }); break;
        case LANE:
            CanvasProbe::Select(*dashboard, {}, { a, b, d });
            CanvasProbe::GroupLane(*dashboard, { d, b });
            break;
        case FOCUS: CanvasProbe::Select(*dashboard, {}, { a, b, d }); break;
        case VIDEO:
        {
            QImage frame(48, 27, QImage::Format_RGB32);
            for(int y = 0; y < 27; y++)
            {
                for(int x = 0; x < 48; x++)
                {
                    // The colour tells the position of the pixel. The largest values are 47 * 5 =
                    // 235 and 26 * 9 = 234, so both fit a byte.
                    frame.setPixel(x, y, qRgb(x * 5, y * 9, 1));
                }
            }
            // C is a video target but not among the enabled devices, so a frame for it shows that
            // both lists are used.
            CanvasProbe::Select(*dashboard, {}, { a, b });
            CanvasProbe::Video(*dashboard, { d }, frame);
            break;
        }
        }
        PaintCells();
        dashboard->WriteCanvasFrame();
        std::string written;
        for(RecordingDevice* device : { a, b, d })
        {
            if(!device->Frames().empty())
            {
                written += device->GetName();
            }
        }
        EXPECT_EQ(written, c.written) << c.name;
        if(c.scope == VIDEO)
        {
            EXPECT_EQ(LastFrame(a), (std::vector<rgb_color>{ Cell(0, 1), Cell(1, 1), Cell(2, 1) })) << "placed";
            // 40 LEDs: two rows of 32 over the 48 x 27 picture.
            const std::vector<rgb_color> video = LastFrame(d);
            ASSERT_EQ(video.size(), 40u);
            EXPECT_EQ(video[0], ToRGBColor(0, 0, 1));
            // LED 31 is column 31 of 32 over 48 pixels: 31 * 48 / 32 = 46.5, cut to 46.
            EXPECT_EQ(video[31], ToRGBColor(46 * 5, 0, 1));
            // LED 33 is column 1 of the second row: 48 / 32 = 1.5 is cut to x = 1, and 27 / 2 =
            // 13.5 to y = 13.
            EXPECT_EQ(video[33], ToRGBColor(1 * 5, 13 * 9, 1));
        }
    }
}

TEST_F(CanvasDashboardTest, PlacedDevicesTakeTheCurrentEffectEvery40Ms)
{
    RecordingDevice* strip = Strip("Strip", 4);
    Show({ strip }, LayoutText(true, 20, 10, { { 3, 2, 4 } }));
    CanvasProbe::Effect(*dashboard, "Rainbow");
    dashboard->StartCanvasOutput();
    // Spins the event loop so that the timer can fire. Four frames show that the output repeats.
    ASSERT_TRUE(SpinUntil([&]() { return strip->Frames().size() >= 4; }));
    const QList<QColor>& grid = Canvas()->FrameColors();
    std::vector<rgb_color> expected;
    for(int i = 0; i < 4; i++)
    {
        // Row 2 of a grid 20 wide, from column 3. No event loop runs after the wait, so the grid
        // still holds the colours of the last frame sent.
        const QColor c = grid[2 * 20 + 3 + i];
        expected.push_back(ToRGBColor(c.red(), c.green(), c.blue()));
    }
    EXPECT_EQ(LastFrame(strip), expected);
    EXPECT_GT(CanvasProbe::Phase(*dashboard), 0.0);
}

// A new current effect reaches the placed devices at once, not at the next tick.
TEST_F(CanvasDashboardTest, NewCurrentEffectIsSentAtOnce)
{
    RecordingDevice* strip = Strip("Strip", 4);
    Show({ strip }, LayoutText(true, 20, 10, { { 3, 2, 4 } }));
    ASSERT_TRUE(dashboard->IsCanvasEnabled());
    // The timer is not running, so the single frame below can come just from SetCurrentEffect.
    ASSERT_FALSE(CanvasProbe::CanvasRunning(*dashboard));
    // Drops what the setup may have sent, so that the count below is exact.
    strip->ClearRecords();
    dashboard->SetCurrentEffect("Static", QColor(255, 0, 0), 100, 50, 1, { QColor(255, 0, 0) });
    ASSERT_EQ(strip->Frames().size(), 1u);
    EXPECT_EQ(LastFrame(strip), std::vector<rgb_color>(4, ToRGBColor(255, 0, 0)));
}

// ---- Tick

TEST_F(CanvasDashboardTest, TickGridHoldsTheEffectColourOfEveryCell)
{
    RecordingDevice* strip = Strip("Strip", 4);
    Show({ strip }, LayoutText(true, 13, 5, { { 0, 0, 4 } }));
    EffectColorProbe::Set(*dashboard, QColor(40, 160, 90), 80, 1.7, 0);
    for(const char* effect : { "Off", "Static", "Breathing", "Rainbow", "Cycling", "Random", "Wave", "Water", "Sunrise",
                               "Rotate Star", "Meteor", "Cycle Breathing", "Raining", "MULTICOLOR cycling" })
    {
        CanvasProbe::Effect(*dashboard, QString::fromLatin1(effect));
        // The expected grid is read before the tick, because a tick moves the animation on and
        // later colours could differ.
        QList<QColor> expected;
        for(int y = 0; y < 5; y++)
        {
            for(int x = 0; x < 13; x++)
            {
                expected.append(dashboard->PreviewLedColor(QString::fromLatin1(effect), static_cast<unsigned>(x), y, 13, 5));
            }
        }
        dashboard->CanvasOutputTick();
        const QList<QColor>& grid = Canvas()->FrameColors();
        ASSERT_EQ(grid.size(), expected.size()) << effect;
        // std::mismatch gives the index of the first differing cell, or the grid size if all 65
        // agree, so a failure names one cell instead of printing both lists.
        const auto cell = std::mismatch(grid.begin(), grid.end(), expected.begin()).first - grid.begin();
        EXPECT_EQ(cell, grid.size()) << effect << ": the first cell that differs";
    }
}

TEST_F(CanvasDashboardTest, MusicTickFollowsTheRegionAndVuSwitches)
{
    RecordingDevice* strip = Strip("Strip", 4);
    Show({ strip }, LayoutText(true, 10, 2, { { 0, 0, 4 } }));

    // Region mode is off, so the tick leaves everything alone: it sends no frame, paints no grid
    // and does not advance the phase.
    CanvasProbe::Music(*dashboard, 50, false, true);
    dashboard->CanvasOutputTick();
    EXPECT_TRUE(strip->Frames().empty()) << "the music engine drives the devices";
    EXPECT_TRUE(Canvas()->FrameColors().isEmpty());
    EXPECT_EQ(CanvasProbe::Phase(*dashboard), 0.0);

    // With region mode on, the canvas draws the music itself and writes the devices.
    CanvasProbe::Music(*dashboard, 50, true, true);
    dashboard->CanvasOutputTick();
    const QList<QColor>& grid = Canvas()->FrameColors();
    ASSERT_EQ(grid.size(), 20);
    for(int y = 0; y < 2; y++)
    {
        for(int x = 0; x < 10; x++)
        {
            // The VU meter fills from the left. Level 50 lights half of the 10 columns, so x = 0
            // to 4 are coloured and x = 5 to 9 are black, in both rows.
            EXPECT_EQ(grid[y * 10 + x] == QColor(0, 0, 0), x >= 5) << x << "," << y;
        }
    }
    EXPECT_EQ(strip->Frames().size(), 1u);
    EXPECT_GT(CanvasProbe::Phase(*dashboard), 0.0);
}

// ---- Device tray

TEST_F(CanvasDashboardTest, TrayShowsNamesHoldingPlaceholdersAsTheyAre)
{
    // The name holds a %1 on purpose. Chained QString::arg calls would treat it as a marker: after
    // the name is inserted, the next arg(3) would turn "Ring %1" into "Ring 3".
    RecordingDevice* strip = Strip("Ring %1", 3);
    dashboard->SetDeviceList({ strip });
    dashboard->SetEnabledControllers({ strip });
    dashboard->ApplyCanvasConfig();
    auto* tray = dashboard->findChild<QListWidget*>("canvasPalette");
    ASSERT_NE(tray, nullptr);
    ASSERT_GE(tray->count(), 1);
    EXPECT_EQ(tray->item(0)->text(), "Ring %1\nLED 3");
    // Just the start is compared; the rest of the tooltip is left open.
    EXPECT_TRUE(tray->item(0)->toolTip().startsWith("Ring %1\n灯珠 3 · ")) << tray->item(0)->toolTip().toStdString();
}

// ---- Resolution and zone list

TEST_F(CanvasDashboardTest, AspectPresetsSetTheHeightAndMatchTheGrid)
{
    QComboBox* aspect = CanvasProbe::AspectCombo(*dashboard);
    QComboBox* sizes  = CanvasProbe::ResolutionCombo(*dashboard);
    CanvasProbe::WidthBox(*dashboard)->setValue(100);
    aspect->setCurrentIndex(aspect->findText("21:9"));
    // 100 * 9 / 21 is 42.86, which is rounded to 43.
    EXPECT_EQ(CanvasProbe::HeightBox(*dashboard)->value(), 43);
    QStringList listed;
    for(int i = 0; i < sizes->count(); i++)
    {
        listed.append(sizes->itemText(i));
    }
    // 100 × 43 is not one of the four sizes offered for 21:9, so it is added at the end and
    // selected.
    EXPECT_EQ(listed, (QStringList{ "210 × 90", "280 × 120", "420 × 180", "490 × 210", "100 × 43" }));
    EXPECT_EQ(sizes->currentText(), "100 × 43");
    EXPECT_EQ(Canvas()->Columns(), 100) << "the canvas changes on apply only";
    EXPECT_EQ(Canvas()->Rows(), 56);

    // The search starts at the parent of the width box, so a button with the same text elsewhere
    // on the page is not pressed.
    ButtonWithText(CanvasProbe::WidthBox(*dashboard)->parentWidget(), "应用")->click();
    EXPECT_EQ(Canvas()->Rows(), 43);
    EXPECT_EQ(messages.takeLast(), "画布分辨率已设置为 100 × 43");

    const struct
    {
        int         columns;
        int         rows;
        const char* aspect;
    } grids[] = { { 100, 56, "16:9" }, { 64, 64, "1:1" }, { 100, 30, "" }, { 512, 288, "16:9" } };
    // The aspect is matched after rounding: 100 * 9 / 16 is 56.25, so 100 x 56 counts as 16:9. A
    // grid of 100 x 30 matches no entry and leaves the aspect text empty, yet its size is still
    // listed.
    for(const auto& g : grids)
    {
        Canvas()->SetGridSize(g.columns, g.rows);
        dashboard->SyncCanvasResolutionControls();
        EXPECT_EQ(aspect->currentText(), g.aspect) << g.columns << "x" << g.rows;
        EXPECT_EQ(sizes->currentData().toSize(), QSize(g.columns, g.rows));
    }
}

TEST_F(CanvasDashboardTest, ZoneListPicksTheFirstEmptyZone)
{
    auto* device = Keep(std::make_unique<ZonedDevice>("Board", std::vector<uint32_t>{ 5, 0, 3, 0 }));
    dashboard->SetDeviceList({ device });
    dashboard->UpdateLayoutSummary();
    QComboBox* zones = CanvasProbe::ZoneCombo(*dashboard);
    ASSERT_EQ(zones->count(), 4);
    // Zones 1 and 3 have no LEDs; the first of them is preselected, as the one that still needs a
    // size.
    EXPECT_EQ(zones->currentIndex(), 1);
    // The data is device index and zone index, joined by a colon.
    EXPECT_EQ(zones->currentData().toString(), "0:1");
    EXPECT_EQ(CanvasProbe::ZoneBox(*dashboard)->value(), 0);
    zones->setCurrentIndex(2);
    // Choosing another zone loads its LED count into the box.
    EXPECT_EQ(CanvasProbe::ZoneBox(*dashboard)->value(), 3);
}

// A board whose zones can be resized by the user where `resizable` says so.
class ResizableZones : public ZonedDevice
{
public:
    ResizableZones(const std::string& name, const std::vector<uint32_t>& leds, const std::vector<bool>& resizable)
        : ZonedDevice(name, leds)
    {
        // Runs after the base constructor has built the zones. The loop ends at the shorter list,
        // so zones without an entry keep their flags.
        for(std::size_t k = 0; k < resizable.size() && k < zones.size(); k++)
        {
            zones[k].flags = resizable[k] ? ZONE_FLAG_MANUALLY_CONFIGURABLE_SIZE : 0;
        }
    }
};

TEST_F(CanvasDashboardTest, ZoneListOfSeveralDevicesOffersTheirResizableZones)
{
    auto* strip = Keep(std::make_unique<ResizableZones>("Strip", std::vector<uint32_t>{ 12, 0 },
                                                        std::vector<bool>{ false, true }));
    auto* fan   = Keep(std::make_unique<ResizableZones>("Fan", std::vector<uint32_t>{ 30, 5 },
                                                        std::vector<bool>{ true, false }));
    dashboard->SetDeviceList({ strip, fan });
    // The selection order, fan then strip, is the reverse of the device list, so the checks can
    // tell which of the two the zone list follows.
    CanvasProbe::Select(*dashboard, { fan, strip }, { fan, strip });
    dashboard->UpdateLayoutSummary();

    QComboBox* zones = CanvasProbe::ZoneCombo(*dashboard);
    // Two of the four zones are resizable, and the fixed ones are not offered.
    ASSERT_EQ(zones->count(), 2);
    EXPECT_EQ(zones->itemText(0), dashboard->DeviceDisplayName(fan) + " · Zone · 30 颗");
    EXPECT_EQ(zones->itemText(1), dashboard->DeviceDisplayName(strip) + " · Zone · 0 颗");
    // The strip comes second in the selection, so its zone 1 is "1:1", although the strip is
    // device 0 in the device list.
    EXPECT_EQ(zones->currentData().toString(), "1:1") << "the zone without LEDs";
    EXPECT_EQ(CanvasProbe::ZoneBox(*dashboard)->value(), 0);
    auto* summary = dashboard->findChild<QFrame*>("card")->findChildren<QLabel*>()[1];
    // The total covers the fixed zones as well: 12 + 0 + 30 + 5 = 47.
    EXPECT_TRUE(summary->text().startsWith("设备：2 台 · 灯珠：47 颗\n")) << summary->text().toStdString();
}

// ---- Persistence through the window

TEST(KervaniCanvasWindow, PresetsAndLayoutsSurviveARestart)
{
    DashboardTestEnv             test_env;
    WindowTestServices           setup(R"({"Kervani": {"layout": "kervani"}})");
    KervaniWindowServices&       services = setup.services;
    std::vector<RGBController*>& scanned  = setup.scanned;
    // Declared before both windows, so the devices outlive them.
    DashboardDevices             devices;

    const QString layout = LayoutText(true, 30, 12, { { 4, 5, 4 } });
    QString       saved;
    {
        KervaniWindow window(nullptr, services);
        auto*         dashboard = window.findChild<KervaniDashboard*>("dashboard");
        // `scanned` refers to the list that the test services hand to the window, and
        // ApplyDeviceList takes over what it holds.
        scanned                 = devices.Add({ { "Strip" } });
        window.ApplyDeviceList();
        dashboard->ApplyCanvasConfig();
        // Makes a second preset and activates it, so the layout loaded next belongs to index 1.
        dashboard->AddCanvasPreset();
        ASSERT_TRUE(dashboard->CanvasWidget()->LoadLayout(layout));
        CanvasProbe::Effect(*dashboard, "Music");
        // The loaded layout is already switched on. It is switched off first so that the button
        // offers to enable it and the click takes the normal path, which needs the Music effect
        // set above.
        dashboard->CanvasWidget()->SetCanvasEnabled(false);
        ButtonWithText(dashboard, "启用灯效画布")->click();
        ASSERT_TRUE(dashboard->IsCanvasEnabled());
        auto* engine = window.findChild<KervaniMusicEngine*>();
        ASSERT_NE(engine, nullptr);
        // While the canvas is on, the engine must not write the devices itself, or two outputs
        // would drive the same LEDs.
        EXPECT_FALSE(engine->DeviceOutput()) << "the canvas carries the music";
        window.SaveSettings();
        saved = window.CurrentSettings().canvas;
    }
    ASSERT_TRUE(saved.startsWith(R"({"active":1,"names":["默认画布","画布 2"],"states":[)")) << saved.toStdString();

    // A new manager reads the file from disk, so the second window cannot see values left in
    // memory by the first. It is declared before the window and so outlives it.
    SettingsManager reread;
    reread.LoadSettings(setup.dir.File("Lumivex.json"));
    services.settings = &reread;
    // The second window starts without devices, so its layout has to wait.
    scanned.clear();
    KervaniWindow window(nullptr, services);
    auto*         dashboard = window.findChild<KervaniDashboard*>("dashboard");
    // Saving in this state would store the full presets again and not an empty canvas.
    EXPECT_EQ(window.CurrentSettings().canvas, saved) << "kept while the layout waits for its devices";
    // A newly created device of the same name takes the place of the first one.
    scanned = devices.Add({ { "Strip" } });
    window.ApplyDeviceList();
    EXPECT_EQ(CanvasProbe::Names(*dashboard), (QStringList{ "默认画布", "画布 2" }));
    EXPECT_EQ(CanvasProbe::Active(*dashboard), 1);
    EXPECT_TRUE(dashboard->IsCanvasEnabled());
    EXPECT_EQ(dashboard->CanvasWidget()->Columns(), 30);
    ASSERT_EQ(dashboard->CanvasWidget()->DeviceCount(), 1);
    EXPECT_EQ(dashboard->CanvasWidget()->DeviceAt(0).origin_x, 4);
    // The restored state gives the same text again, so repeated restarts do not alter the setting.
    EXPECT_EQ(window.CurrentSettings().canvas, saved);
}

// Names the program made (canvas presets, the segments of a long strip, new
// effect groups) come back in the language of the next start, both ways; a
// name the user typed stays as typed.
TEST(KervaniWindowLanguage, MadeNamesFollowTheLanguageOfTheNextStart)
{
    DashboardTestEnv test_env;
    struct ChineseAfterwards
    {
        // Runs even when the test ends early, and puts back the Chinese texts that the other tests
        // compare with.
        ~ChineseAfterwards() { InstallDictionaryTranslator(QStringLiteral("zh")); }
    } chinese_afterwards;
    WindowTestServices setup(R"({"Kervani": {"layout": "kervani"}})");
    // With 120 LEDs the strip is placed on the canvas as two segments, whose generated names are
    // part of this test.
    auto strip = std::make_unique<RecordingDevice>("Strip", DEVICE_TYPE_LEDSTRIP, std::vector<TestMode>{ DirectMode() }, 120);
    strip->StopThread();

    // One start: presets | canvas records | groups, as the window holds them.
    const auto start = [&](const char* language, const std::function<void(KervaniDashboard&)>& use) {
        // Installed before the window is built, so that the names are loaded in this language.
        InstallDictionaryTranslator(QString::fromLatin1(language));
        SettingsManager store;
        // Each start reads the file written by the one before, so the names pass through disk and
        // not through memory.
        store.LoadSettings(setup.dir.File("Lumivex.json"));
        setup.services.settings = &store;
        setup.scanned           = { strip.get() };
        KervaniWindow window(nullptr, setup.services);
        auto*         dashboard = window.findChild<KervaniDashboard*>("dashboard");
        window.OnScanTimeout();
        window.ApplyDeviceList();
        // Records and groups are complete only after the restore, so neither the changes nor the
        // reading may come earlier.
        EXPECT_TRUE(SpinUntil([&]() { return window.IsRestoreDone(); })) << language;
        use(*dashboard);
        QStringList records;
        for(int i = 0; i < dashboard->CanvasWidget()->DeviceCount(); i++)
        {
            records.append(dashboard->CanvasWidget()->DeviceAt(i).name);
        }
        QStringList groups;
        for(const DeviceGroupNode& group : dashboard->GroupModel())
        {
            groups.append(group.name);
        }
        // Writes the settings file that the next start reads.
        window.SaveSettings();
        return (CanvasProbe::Names(*dashboard).join(',') + " | " + records.join(',') + " | " + groups.join(',')).toStdString();
    };

    EXPECT_EQ(start("zh",
                    [](KervaniDashboard& dashboard) {
                        dashboard.ApplyCanvasConfig();
                        dashboard.AddCanvasPreset();
                        dashboard.AddDeviceGroup();
                        dashboard.AddDeviceGroup();
                        // Prepared before the rename, which opens the dialog that this answers.
                        AnswerInputDialog(QStringLiteral("灯效组 A"));
                        dashboard.RenameDeviceGroup(3);
                    }),
              "默认画布,画布 2 | Strip · 组1,Strip · 组2 | 默认,灯效组 2,灯效组 A");
    // Generated names change with the language, while "灯效组 A" stays although it begins like a
    // generated one. The default group keeps 默认 in the model in both languages.
    EXPECT_EQ(start("en", [](KervaniDashboard&) {}),
              "Default canvas,Canvas 2 | Strip · Group 1,Strip · Group 2 | 默认,Effect group 2,灯效组 A");
    // Going back gives the first result again, so the start in English did not turn generated
    // names into typed ones.
    EXPECT_EQ(start("zh", [](KervaniDashboard&) {}), "默认画布,画布 2 | Strip · 组1,Strip · 组2 | 默认,灯效组 2,灯效组 A");
}

} // namespace
