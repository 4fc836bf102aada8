/*
 * Drives a KervaniEffectsPage through its public calls and checks three outputs: the signals it
 * emits, the values its controls show, and the modes, colours and speeds that arrive at recording
 * devices. The EffectsPageTest fixture builds a fresh page per test, connects a PageSignals
 * recorder to it and owns the devices handed out as raw pointers. Most tests follow one path: make
 * devices, set them active or pass them as targets, clear the recorder, act, then compare the
 * recorded signals exactly. Clearing at the right moment matters, since setup steps emit signals
 * too and would otherwise be counted. Music tests run the real engine on a synthetic sound source,
 * which by default fails to open.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include "KervaniBridge.h"
#include "KervaniColorDialog.h"
#include "KervaniEffectsPage.h"
#include "KervaniMusicEngine.h"
#include "QtTestApp.h"
#include "SyntheticAudioSource.h"
#include "../KervaniTestDevice.h"

namespace
{

// The 100 is the top speed that a one second interval must reach. The 8 is a limit on colours and
// not a fixed count, because applying three colours must leave three in the mode.
TestMode MulticolorCycling()
{
    return {"Multicolor CYCLING", MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_MODE_SPECIFIC_COLOR, MODE_COLORS_MODE_SPECIFIC, 100, 0, 8};
}

// Takes a speed but no colours, so the cycling test skips its colour checks for this mode.
TestMode PlainCycling()
{
    return {"Cycling", MODE_FLAG_HAS_SPEED, MODE_COLORS_NONE, 100};
}

// The tests list this mode first, at index 0, which puts the mode under test at index 1. That is
// why they read the active mode, speed and colours at 1.
TestMode StaticMode()
{
    return {"Static", MODE_FLAG_HAS_MODE_SPECIFIC_COLOR, MODE_COLORS_MODE_SPECIFIC, 0, 0, 1};
}

// What the page sends out, in order of arrival.
struct PageSignals
{
    // Kept apart from music_statuses because some failures must send the same text on both
    // signals, and one shared list could not show that.
    std::vector<QString> status_messages;
    std::vector<QString> music_statuses;
    std::vector<bool>    running_changes;
    // This list and the two after it are filled together by one EffectApplied handler, so equal
    // indexes describe the same signal.
    std::vector<QString> applied_effects;
    std::vector<QColor>  applied_colors;
    std::vector<int>     applied_speeds;
    int                  music_stopped   = 0;
    int                  targets_changed = 0;
    int                  options_edited  = 0;

    // Forgets what arrived; the connections stay.
    void Clear() { *this = PageSignals(); }

    // Once per page: every call adds a second set of connections.
    void Listen(KervaniEffectsPage* page)
    {
        // The lambdas hold the address of this recorder and the connections have no receiver
        // object, so they last as long as the page. The recorder must not move or be destroyed
        // while the page can still emit.
        QObject::connect(page, &KervaniEffectsPage::StatusMessage, [this](const QString& m) { status_messages.push_back(m); });
        QObject::connect(page, &KervaniEffectsPage::MusicStatusChanged, [this](const QString& m) { music_statuses.push_back(m); });
        QObject::connect(page, &KervaniEffectsPage::MusicStateChanged, [this](bool r) { running_changes.push_back(r); });
        QObject::connect(page, &KervaniEffectsPage::EffectApplied, [this](const QString& e, const QColor& c, int, int speed) {
            applied_effects.push_back(e);
            applied_colors.push_back(c);
            applied_speeds.push_back(speed);
        });
        QObject::connect(page, &KervaniEffectsPage::MusicStopped, [this]() { music_stopped++; });
        QObject::connect(page, &KervaniEffectsPage::MusicTargetsChanged, [this]() { targets_changed++; });
        QObject::connect(page, &KervaniEffectsPage::MusicOptionsEdited, [this](const KervaniMusicOptions&) { options_edited++; });
    }
};

// Gives each test its own page, sound source and recorder. Devices are created on demand and stay
// alive until the fixture is destroyed, after the page is gone.
class EffectsPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Has to come before the page is built, since Qt widgets need a running QApplication.
        QtTestApp();
        // Nothing to capture: the engine runs, its capture thread ends at once.
        audio.FailOpen();
        page = std::make_unique<KervaniEffectsPage>();
        sent.Listen(page.get());
    }

    // Members are destroyed in reverse order, so `sent` would go before `page`. Resetting the page
    // here destroys it while the recorder captured by its connections still exists, in case the
    // engine emits a last signal as it stops.
    void TearDown() override { page.reset(); }

    // The fixture keeps ownership and the caller gets a plain pointer. It stays valid when more
    // devices are added, because a growing vector moves the unique_ptrs and not the devices they
    // hold.
    RecordingDevice* Device(const std::string& name, const std::vector<TestMode>& modes, uint32_t leds = 4)
    {
        devices.push_back(std::make_unique<RecordingDevice>(name, DEVICE_TYPE_LEDSTRIP, modes, leds));
        return devices.back().get();
    }

    // Has the Direct mode that music needs, next to Static for the basic effects, so one device
    // can serve both kinds of test.
    RecordingDevice* DirectDevice(const std::string& name) { return Device(name, {StaticMode(), DirectMode()}); }

    // Music on two Direct devices, with the signals of the start forgotten.
    std::vector<RGBController*> StartMusicOnTwo(const KervaniMusicOptions& options = KervaniMusicOptions())
    {
        // Callers rely on this order: index 0 is A and index 1 is B.
        std::vector<RGBController*> two = {DirectDevice("A"), DirectDevice("B")};
        page->ApplyMusicToTargets(two, options);
        // EXPECT and not ASSERT, because the fatal gtest macros can be used only in functions that
        // return void.
        EXPECT_TRUE(page->IsMusicRunning());
        sent.Clear();
        return two;
    }

    // The sound and the devices outlive the page, whose engine uses them.
    SyntheticAudio                                audio;
    std::vector<std::unique_ptr<RecordingDevice>> devices;
    std::unique_ptr<KervaniEffectsPage>           page;
    PageSignals                                   sent;
};

// The device is known to the page through SetControllers but is not active. Being listed must not
// be enough to receive an effect or music.
TEST_F(EffectsPageTest, ApplyWithoutDevicesSaysSoOnBothSignals)
{
    RecordingDevice* idle = Device("Idle", {PlainCycling()});
    page->SetControllers({idle});
    const struct
    {
        const char*           what;
        std::function<void()> apply;
        QString               text;
    } cases[] = {
        {"basic effect", [this]() { page->OnApplyClicked(); }, QStringLiteral("没有启用的设备，请先在「ARGB设备」页勾选设备")},
        {"music", [this]() { page->ApplyMusicToActiveDevices(); }, QStringLiteral("请先选中要应用的组或设备")},
    };
    for(const auto& c : cases)
    {
        // Cleared before the active list is emptied, so a message sent by SetActiveDevices itself
        // would also break the exact comparison below.
        sent.Clear();
        page->SetActiveDevices({});
        c.apply();
        EXPECT_EQ(sent.status_messages, std::vector<QString>{c.text}) << c.what;
        EXPECT_EQ(sent.music_statuses, std::vector<QString>{c.text}) << c.what;
        EXPECT_TRUE(sent.applied_effects.empty()) << c.what;
        EXPECT_FALSE(page->IsMusicRunning()) << c.what;
    }
    // Checked once after both cases: neither kind of apply may fall back to the listed but
    // inactive device.
    EXPECT_EQ(idle->ModeRequests(), 0u);
}

// Covers the whole path of a basic effect: choosing a mode on the device, turning the interval
// into a speed, writing the colours and reporting the result.
TEST_F(EffectsPageTest, CyclingPicksTheMulticolourModeAndTheIntervalSpeed)
{
    const std::vector<QColor> colors = {QColor(10, 20, 30), QColor(200, 100, 0), QColor(0, 255, 64)};
    // The expected speeds fit 100 minus 6 for each second after the first: 2 s gives 94 and 16 s
    // gives 100 - 90 = 10. At 17 s this would be 4, but 8 is expected, so the low end is held
    // there.
    const struct
    {
        TestMode    mode;
        int         interval;
        const char* applied;
        uint32_t    speed;
    } cases[] = {
        {MulticolorCycling(), 2, "Multicolor CYCLING", 94},
        {MulticolorCycling(), 1, "Multicolor CYCLING", 100},
        {MulticolorCycling(), 16, "Multicolor CYCLING", 10},
        {MulticolorCycling(), 17, "Multicolor CYCLING", 8},
        {PlainCycling(), 2, "Cycling", 94},
    };
    for(const auto& c : cases)
    {
        RecordingDevice* device = Device(c.mode.name, {StaticMode(), c.mode});
        page->SetActiveDevices({device});
        // The speed argument of 50 must have no effect here, as no expected speed is 50: for
        // Cycling the interval decides.
        page->ShowEffect(KERVANI_EFFECT_CYCLING, QColor(255, 255, 255), 100, 50, 1, colors, c.interval);
        sent.Clear();
        page->OnApplyClicked();

        const std::string label = c.mode.name + " at " + std::to_string(c.interval) + " s";
        // Fatal, because the lines below read element 0 and an empty list would be read out of
        // range.
        ASSERT_EQ(sent.applied_effects.size(), 1u) << label;
        EXPECT_EQ(sent.applied_effects[0], QString::fromLatin1(c.applied)) << label;
        EXPECT_EQ(sent.applied_speeds[0], static_cast<int>(c.speed)) << label;
        EXPECT_EQ(device->GetActiveMode(), 1) << label;
        // The speed is checked in the signal and again on the device, so a value that is reported
        // but never written would be noticed.
        EXPECT_EQ(device->GetModeSpeed(1), c.speed) << label;
        EXPECT_EQ(sent.status_messages, std::vector<QString>{QStringLiteral("已对 1 台设备应用「%1」").arg(
                                            EffectTypeLabel(KERVANI_EFFECT_CYCLING))})
            << label;
        // PlainCycling has no colours of its own, so there is nothing to compare for it.
        if(c.mode.color_mode == MODE_COLORS_MODE_SPECIFIC)
        {
            // The count must be the three colours given, with no filling up to the mode's limit.
            // It also guards the indexed reads in the loop.
            ASSERT_EQ(device->GetModeColorsCount(1), colors.size()) << label;
            for(uint32_t i = 0; i < colors.size(); i++)
            {
                EXPECT_EQ(device->GetModeColor(1, i), ToDeviceColor(colors[i])) << label << " colour " << i;
            }
        }
    }

    // A device with no mode for the effect is not counted.
    page->SetActiveDevices({Device("Static only", {StaticMode()})});
    // Cycling is still selected from the loop's last ShowEffect, so a device that has just Static
    // offers no mode to apply. The page then reports that no device supports the effect, and sends
    // no EffectApplied.
    sent.Clear();
    page->OnApplyClicked();
    EXPECT_TRUE(sent.applied_effects.empty());
    EXPECT_EQ(sent.status_messages,
              std::vector<QString>{QStringLiteral("没有设备支持「%1」灯效").arg(EffectTypeLabel(KERVANI_EFFECT_CYCLING))});
}

// Values passed to ShowEffect may come from outside the range of the controls, so each case gives
// raw input first and the value expected after clamping second.
TEST_F(EffectsPageTest, ShownEffectsKeepTheControlsInRange)
{
    // Interval is held to 1..30, brightness and speed to 0..100. Direction ends as 0 or 1: the 5
    // in the last case becomes 1. That case also shows that values within range pass unchanged.
    const struct
    {
        int interval, brightness, speed, direction;
        int shown_interval, shown_brightness, shown_speed, shown_direction;
    } cases[] = {
        {0, -5, 150, 0, 1, 0, 100, 0},
        {45, 120, -1, 1, 30, 100, 0, 1},
        {7, 40, 60, 5, 7, 40, 60, 1},
    };
    for(const auto& c : cases)
    {
        page->ShowEffect(KERVANI_EFFECT_STATIC, QColor(1, 2, 3), c.brightness, c.speed, c.direction, {}, c.interval);
        EXPECT_EQ(page->Interval(), c.shown_interval);
        EXPECT_EQ(page->Direction(), c.shown_direction);

        // What an apply then hands to the device shows the slider values.
        RecordingDevice* device = Device("Wave", {StaticMode(), {"Wave", MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_BRIGHTNESS, MODE_COLORS_NONE, 100, 100}});
        // Switching to Wave must leave the sliders where ShowEffect put them. The mode's speed and
        // brightness both reach 100, so the device receives the slider numbers unscaled and stands
        // in for getters on the page.
        page->SelectEffectType(KERVANI_EFFECT_WAVE);
        page->SetActiveDevices({device});
        page->OnApplyClicked();
        EXPECT_EQ(device->GetModeBrightness(1), static_cast<uint32_t>(c.shown_brightness)) << c.brightness;
        EXPECT_EQ(device->GetModeSpeed(1), static_cast<uint32_t>(c.shown_speed)) << c.speed;
    }

    // Cycling with an empty list keeps the list it had; selecting Cycling restores the defaults.
    page->ShowEffect(KERVANI_EFFECT_CYCLING, QColor(), 100, 50, 1, {QColor(1, 1, 1)}, 2);
    page->ShowEffect(KERVANI_EFFECT_CYCLING, QColor(), 100, 50, 1, {}, 2);
    EXPECT_EQ(page->SelectedColors(), std::vector<QColor>{QColor(1, 1, 1)});
    page->SelectEffectType(KERVANI_EFFECT_CYCLING);
    EXPECT_EQ(page->SelectedColors().size(), 5u);
}

// Answers the next colour dialog: picks `color`, or cancels with an invalid one.
void AnswerColorDialog(const QColor& color)
{
    // Must be armed before the dialog is opened: the opening call returns only after the dialog is
    // closed, so the answer has to come from a timer that fires inside the dialog's own event
    // loop.
    QTimer::singleShot(50, [color]() {
        auto* dialog = qobject_cast<KervaniColorDialog*>(QApplication::activeModalWidget());
        // In a lambda this ends just the callback. The test itself goes on, with the failure
        // recorded.
        ASSERT_NE(dialog, nullptr);
        if(color.isValid())
        {
            dialog->SetCurrentColor(color);
            dialog->accept();
        }
        else
        {
            dialog->reject();
        }
    });
}

// Works through the colour list in one sequence, where later steps depend on what the earlier ones
// left: dialogs take it from five to six colours, deletions bring it down to one, and the colour
// button follows.
TEST_F(EffectsPageTest, ColourListAndColourButtonEdits)
{
    page->SelectEffectType(KERVANI_EFFECT_CYCLING);
    auto* list = page->findChild<QListWidget*>();
    ASSERT_NE(list, nullptr);
    // Taken before any edit, as the expected result for the cancelled dialogs.
    const std::vector<QColor> defaults = page->SelectedColors();
    ASSERT_EQ(defaults.size(), 5u);

    const QColor picked(12, 34, 56);
    // The rows build on each other and cannot be reordered. A cancelled add leaves five colours
    // with the old last one at row 4; the real add makes six and puts the new colour at row 5. The
    // modify rows then keep the count at six and touch row 0.
    const struct
    {
        const char*           what;
        QColor                answer;
        std::function<void()> open;
        std::size_t           row;
        std::size_t           count;
        QColor                at_row;
    } dialogs[] = {
        {"add, cancelled", QColor(), [this]() { page->AddColor(); }, 4, 5, defaults[4]},
        {"add", picked, [this]() { page->AddColor(); }, 5, 6, picked},
        {"modify, cancelled", QColor(), [&]() { page->ModifyColor(list->item(0)); }, 0, 6, defaults[0]},
        {"modify", QColor(250, 250, 250), [&]() { page->ModifyColor(list->item(0)); }, 0, 6, QColor(250, 250, 250)},
    };
    for(const auto& d : dialogs)
    {
        // Comes before open() because open() blocks until this answer arrives.
        AnswerColorDialog(d.answer);
        d.open();
        std::vector<QColor> colors = page->SelectedColors();
        // Stops the test before d.row is used as an index into a list that may be shorter than
        // expected.
        ASSERT_EQ(colors.size(), d.count) << d.what;
        EXPECT_EQ(colors[d.row], d.at_row) << d.what;
        QListWidgetItem* item = list->item(static_cast<int>(d.row));
        // The row shows the colour as upper-case hex, for example #0C2238 for QColor(12, 34, 56).
        EXPECT_EQ(item->text(), d.at_row.name().toUpper()) << d.what;
        // Dark text on light swatches.
        EXPECT_EQ(item->foreground().color(), d.at_row.lightness() > 170 ? QColor(32, 32, 32) : QColor(Qt::white)) << d.what;
    }

    // Deleting stops at one colour, and needs a current row.
    QPushButton* remove = nullptr;
    for(QPushButton* button : page->findChildren<QPushButton*>())
    {
        // The button is found by its caption, so changing that text on the page makes the lookup
        // fail at the assertion below.
        remove = button->text() == QStringLiteral("删除选中") ? button : remove;
    }
    ASSERT_NE(remove, nullptr);
    // Row -1 clears the current item, so the click that follows has nothing to delete and all six
    // colours must remain.
    list->setCurrentRow(-1);
    remove->click();
    EXPECT_EQ(page->SelectedColors().size(), 6u);
    // Five of the ten clicks remove a colour and the other five must be refused. Deleting from row
    // 0 leaves the colour that was added last, which is the picked one. The row is set again each
    // time, so a refusal cannot come from a missing selection.
    for(int i = 0; i < 10; i++)
    {
        list->setCurrentRow(0);
        remove->click();
    }
    EXPECT_EQ(page->SelectedColors(), std::vector<QColor>{picked});

    // Static, Breathing and Wave start from white; the others keep the colour.
    const struct
    {
        int    type;
        QColor applied;
    } selections[] = {
        {KERVANI_EFFECT_RANDOM, picked},
        {KERVANI_EFFECT_STATIC, QColor(255, 255, 255)},
    };
    // One device offers both modes, so either selection finds something to apply and EffectApplied
    // carries the colour to check.
    page->SetActiveDevices({Device("Any", {StaticMode(), {"Random", 0, MODE_COLORS_NONE}})});
    for(const auto& s : selections)
    {
        // Puts the picked colour back on the button before the selection under test, so the cases
        // do not depend on what the previous one left.
        page->ShowEffect(KERVANI_EFFECT_BREATHING, picked, 100, 50, 1, {}, 2);
        page->SelectEffectType(s.type);
        sent.Clear();
        page->OnApplyClicked();
        ASSERT_EQ(sent.applied_colors.size(), 1u) << s.type;
        EXPECT_EQ(sent.applied_colors[0], s.applied) << s.type;
    }
}

// Loads options into the music controls and reads them back, so what is compared is what the
// controls accepted and not the struct that was passed in.
TEST_F(EffectsPageTest, LoadedMusicOptionsAreClampedAndKeepAtMostEightColours)
{
    // Each value lies above its limit. Both brightness ends and the noise gate stop at 100,
    // sensitivity at 300 and speed at 200. The minimum of 140 is also above the maximum of 101,
    // yet both end at 100.
    KervaniMusicOptions high;
    high.brightness_min = 140;
    high.brightness_max = 101;
    high.sensitivity    = 500;
    high.noise_gate     = 250;
    high.speed          = 999;
    page->LoadMusicOptions(high);
    KervaniMusicOptions shown = page->CurrentMusicOptions();
    EXPECT_EQ(shown.brightness_min, 100);
    EXPECT_EQ(shown.brightness_max, 100);
    EXPECT_EQ(shown.sensitivity, 300);
    EXPECT_EQ(shown.noise_gate, 100);
    EXPECT_EQ(shown.speed, 200);

    // The lower limits: sensitivity stops at 20, the other four at 0.
    KervaniMusicOptions low;
    low.brightness_min = -3;
    low.brightness_max = -1;
    low.sensitivity    = 5;
    low.noise_gate     = -9;
    low.speed          = -20;
    page->LoadMusicOptions(low);
    shown = page->CurrentMusicOptions();
    EXPECT_EQ(shown.brightness_min, 0);
    EXPECT_EQ(shown.brightness_max, 0);
    EXPECT_EQ(shown.sensitivity, 20);
    EXPECT_EQ(shown.noise_gate, 0);
    EXPECT_EQ(shown.speed, 0);

    const KervaniMusicOptions defaults;
    // Ten colours are cut to eight, eight and three pass whole, and an empty list gives the five
    // default colours instead of none.
    const struct
    {
        std::size_t given;
        std::size_t kept;
    } lists[] = {{10, 8}, {8, 8}, {3, 3}, {0, 5}};
    for(const auto& l : lists)
    {
        KervaniMusicOptions o;
        // A new options struct already holds the default colours, so they have to go before the
        // test fills in its own.
        o.custom_colors.clear();
        for(std::size_t i = 0; i < l.given; i++)
        {
            // The red channel carries the index, so the comparison below also shows that the order
            // is kept and that the first eight survive, not the last.
            o.custom_colors.push_back(QColor(static_cast<int>(i), 0, 0));
        }
        page->LoadMusicOptions(o);
        std::vector<QColor> kept = page->CurrentMusicOptions().custom_colors;
        ASSERT_EQ(kept.size(), l.kept) << l.given;
        for(std::size_t i = 0; i < kept.size(); i++)
        {
            EXPECT_EQ(kept[i], l.given == 0 ? defaults.custom_colors[i] : QColor(static_cast<int>(i), 0, 0)) << l.given;
        }
    }

    // An empty switch mode follows the beat switch; unknown combo data keeps the selection.
    const struct
    {
        bool        beat;
        const char* mode;
    } switches[] = {{true, "beat"}, {false, "smooth"}};
    for(const auto& s : switches)
    {
        KervaniMusicOptions o;
        o.switch_mode       = QString();
        o.beat_color_switch = s.beat;
        o.source            = QStringLiteral("mic");
        o.palette           = QStringLiteral("ice");
        // The first load sets a known source and palette; the second, with names the combo boxes
        // lack, must leave these two in place.
        page->LoadMusicOptions(o);
        o.source  = QStringLiteral("line-in");
        o.palette = QStringLiteral("no-such-palette");
        page->LoadMusicOptions(o);
        shown = page->CurrentMusicOptions();
        EXPECT_EQ(shown.switch_mode, QString::fromLatin1(s.mode));
        EXPECT_EQ(shown.source, "mic");
        EXPECT_EQ(shown.palette, "ice");
    }
    // Loading is no edit.
    EXPECT_EQ(sent.options_edited, 0);
}

// Runs through the four outcomes on one page in order: a start from rest, a refusal while running,
// a device that joins, and a start that fails.
TEST_F(EffectsPageTest, MusicApplyStartsAddsOrFails)
{
    // The panel's first palette is a preset: its colours replace the custom ones.
    RecordingDevice* a = DirectDevice("A");
    page->SetActiveDevices({a});
    page->ApplyMusicToActiveDevices();
    ASSERT_TRUE(page->IsMusicRunning());
    // Only the last message is compared, as the start may send progress texts before it.
    EXPECT_EQ(sent.status_messages.back(), QStringLiteral("音乐灯效已启动"));
    // No Clear comes before this, so the whole start may announce changed targets just once.
    EXPECT_EQ(sent.targets_changed, 1);
    ASSERT_EQ(page->MusicTargets().size(), 1u);
    EXPECT_EQ(page->MusicTargets()[0].options.palette, "preset_aurora");
    EXPECT_EQ(page->MusicTargets()[0].options.custom_colors, MusicPresetColors(QStringLiteral("preset_aurora")));

    // While running, a device without Direct mode is refused and the targets stay.
    sent.Clear();
    page->ApplyMusicToTargets({Device("No direct", {StaticMode()})});
    const QString refused = QStringLiteral("选中的设备不支持 Direct 模式，无法应用音乐灯效");
    EXPECT_EQ(sent.status_messages, std::vector<QString>{refused});
    EXPECT_EQ(sent.music_statuses, std::vector<QString>{refused});
    EXPECT_EQ(page->MusicTargets().size(), 1u);
    EXPECT_EQ(sent.targets_changed, 0);

    // A Direct device joins.
    page->ApplyMusicToTargets({DirectDevice("B")});
    // The message counts the devices of this call, one, and not the two targets that now share the
    // music.
    EXPECT_EQ(sent.status_messages.back(), QStringLiteral("音乐灯效已应用到 1 台设备"));
    EXPECT_EQ(page->MusicTargets().size(), 2u);
    EXPECT_EQ(sent.targets_changed, 1);

    // A start that fails reports it and asks for the normal effects back.
    page->StopMusic(false);
    sent.Clear();
    page->ApplyMusicToTargets({Device("No direct either", {StaticMode()})});
    EXPECT_FALSE(page->IsMusicRunning());
    // The same kind of device was merely refused while music ran. With nothing running it becomes
    // a failed start, and the page asks for the normal effects to be put back.
    EXPECT_EQ(sent.music_stopped, 1);
    EXPECT_EQ(sent.music_statuses.back(), QStringLiteral("音乐灯效启动失败"));
}

// The check passed to the constructor must be asked on a start and again when a device joins
// running music.
TEST_F(EffectsPageTest, TheLocalClientCheckGoesToTheEngine)
{
    int                asked = 0;
    // A separate page, because the fixture builds its own without this callback. `asked` is
    // declared first and so outlives the page that refers to it.
    KervaniEffectsPage local(nullptr, [&asked] {
        asked++;
        return true;
    });
    local.ApplyMusicToTargets({DirectDevice("A")});
    ASSERT_TRUE(local.IsMusicRunning());
    EXPECT_EQ(asked, 1);
    local.ApplyMusicToTargets({DirectDevice("B")});
    EXPECT_EQ(asked, 2);
    local.StopMusic(false);
}

// Checks that levels, notes and state changes of the engine come out as signals of the page, and
// that the level label keeps up with them.
TEST_F(EffectsPageTest, TheEngineIsHeardThroughThePage)
{
    // Replaces the failing source from SetUp with a 440 Hz tone. It has to happen before the start
    // so that the capture finds sound.
    audio.PlaySines({{440.0, 0.5}});
    std::vector<int> levels, notes;
    QObject::connect(page.get(), &KervaniEffectsPage::MusicLevelChanged, [&levels](int l) { levels.push_back(l); });
    QObject::connect(page.get(), &KervaniEffectsPage::MusicPitchChanged, [&notes](int n, int) { notes.push_back(n); });
    // Finds the label by the start of its text. If there is none it returns a null string, which
    // equals none of the texts expected below.
    auto level_label = [this]() {
        for(QLabel* label : page->findChildren<QLabel*>())
        {
            if(label->text().startsWith(QStringLiteral("输入电平")))
            {
                return label->text();
            }
        }
        return QString();
    };
    EXPECT_EQ(level_label(), QStringLiteral("输入电平：--"));

    page->ApplyMusicToTargets({DirectDevice("A")});
    ASSERT_TRUE(page->IsMusicRunning());
    EXPECT_EQ(sent.running_changes, std::vector<bool>{true});
    // The label goes from -- to 0% with the start itself, before SpinUntil has let any tick run.
    EXPECT_EQ(level_label(), QStringLiteral("输入电平：0%"));
    ASSERT_FALSE(sent.music_statuses.empty());
    EXPECT_EQ(sent.music_statuses[0], QStringLiteral("正在启动音频采集..."));

    // A few ticks on the tone: levels and notes arrive, the label follows.
    ASSERT_TRUE(SpinUntil([&]() { return levels.size() >= 5 && levels.back() > 0; }));
    EXPECT_EQ(level_label(), QStringLiteral("输入电平：%1%").arg(levels.back()));
    EXPECT_FALSE(notes.empty());

    page->StopMusic(false);
    // An exact list: one change for the start and one for the stop, without repeats.
    EXPECT_EQ(sent.running_changes, (std::vector<bool>{true, false}));
    EXPECT_EQ(level_label(), QStringLiteral("输入电平：--"));
    EXPECT_EQ(sent.status_messages.back(), QStringLiteral("音乐灯效已停止"));
}

// The probe returns 0 when none of the given devices is a music target, 1 when those that are
// share the same options and 2 when they differ. It also loads the options of the first target it
// finds into the controls.
TEST_F(EffectsPageTest, LaneProbeTellsSharedFromMixedOptions)
{
    EXPECT_EQ(page->ProbeMusicLanes({DirectDevice("Stopped")}), 0);

    KervaniMusicOptions first;
    first.palette     = QStringLiteral("neon");
    first.sensitivity = 120;
    std::vector<RGBController*> two = StartMusicOnTwo(first);
    RGBController*              stranger = DirectDevice("Not a target");

    KervaniMusicOptions second = first;
    second.sensitivity         = 180;
    // Applying to a device that is already a target replaces its options and leaves the other
    // target at sensitivity 120.
    page->ApplyMusicToTargets({two[1]}, second);

    // Order decides which options are loaded: A first gives 120, B first gives 180. A device
    // outside the music and a null pointer are skipped, and the same device twice still counts as
    // one set of options. The -1 means that no loaded value is checked.
    const struct
    {
        std::vector<RGBController*> probed;
        int                         lanes;
        int                         loaded_sensitivity;
    } cases[] = {
        {{two[0], two[1]}, 2, 120},
        {{two[1], two[0]}, 2, 180},
        {{stranger, two[1]}, 1, 180},
        {{two[0], two[0]}, 1, 120},
        {{stranger, nullptr}, 0, -1},
    };
    for(const auto& c : cases)
    {
        // Resets the controls so that the sensitivity read below was loaded by this probe and not
        // left by the previous case.
        page->LoadMusicOptions(KervaniMusicOptions());
        EXPECT_EQ(page->ProbeMusicLanes(c.probed), c.lanes);
        if(c.loaded_sensitivity >= 0)
        {
            EXPECT_EQ(page->CurrentMusicOptions().sensitivity, c.loaded_sensitivity);
        }
    }

    // Colour lists differ by value, not only by length.
    KervaniMusicOptions recoloured = first;
    recoloured.sensitivity         = 120;
    // Replaces one colour and keeps the list length and the sensitivity of the first target, so
    // the colour value is the sole difference the probe can find.
    recoloured.custom_colors[0]    = QColor(1, 2, 3);
    page->ApplyMusicToTargets({two[1]}, recoloured);
    EXPECT_EQ(page->ProbeMusicLanes(two), 2);
}

// MusicStopped is the page's request to bring the normal effects back. Removing targets, a plain
// stop and applying a basic effect must all end or change the music without it.
TEST_F(EffectsPageTest, OnlyARestoringStopAsksForTheNormalEffects)
{
    const struct
    {
        const char*                                      what;
        // Takes the targets as an argument because each case runs on two new devices, which do not
        // exist yet when this table is built.
        std::function<void(std::vector<RGBController*>)> act;
        bool                                             running;
        int                                              stopped;
    } cases[] = {
        {"remove one of two targets", [this](std::vector<RGBController*> t) { page->RemoveMusicTargets({t[0]}); }, true, 0},
        {"remove the last targets", [this](std::vector<RGBController*> t) { page->RemoveMusicTargets(t); }, false, 0},
        {"remove nothing", [this](std::vector<RGBController*>) { page->RemoveMusicTargets({}); }, true, 0},
        {"stop", [this](std::vector<RGBController*>) { page->StopMusic(false); }, false, 0},
        {"stop and restore", [this](std::vector<RGBController*>) { page->StopMusic(true); }, false, 1},
        {"apply a basic effect", [this](std::vector<RGBController*> t) {
             page->SetActiveDevices(t);
             page->SelectEffectType(KERVANI_EFFECT_STATIC);
             page->OnApplyClicked();
         }, false, 0},
    };
    for(const auto& c : cases)
    {
        std::vector<RGBController*> targets = StartMusicOnTwo();
        c.act(targets);
        EXPECT_EQ(page->IsMusicRunning(), c.running) << c.what;
        EXPECT_EQ(sent.music_stopped, c.stopped) << c.what;
        if(!c.running)
        {
            // The start's own change was cleared by StartMusicOnTwo, so exactly one change to
            // false remains.
            EXPECT_EQ(sent.running_changes, std::vector<bool>{false}) << c.what;
            EXPECT_TRUE(page->MusicTargets().empty()) << c.what;
        }
        // Ends the music in cases that leave it running, so the next one begins with a real start.
        // Signals sent here are dropped by the Clear in StartMusicOnTwo.
        page->StopMusic(false);
    }

    // A restoring stop of music that does not run asks for nothing.
    sent.Clear();
    page->StopMusic(true);
    EXPECT_EQ(sent.music_stopped, 0);
}

// Dirty means that the controls differ from what the running music uses, so it can be set only
// while music runs, and an apply ends it.
TEST_F(EffectsPageTest, EditsWhileRunningMarkTheOptionsDirtyUntilApplied)
{
    std::vector<bool> dirty;
    QObject::connect(page.get(), &KervaniEffectsPage::MusicDirtyChanged, [&dirty](bool d) { dirty.push_back(d); });

    // Stopped: an edit is reported but nothing is dirty.
    page->OnMusicOptionEdited();
    EXPECT_EQ(sent.options_edited, 1);
    EXPECT_TRUE(dirty.empty());

    std::vector<RGBController*> targets = StartMusicOnTwo();
    // Drops any dirty change sent by the start, leaving the edits as the sole source of what
    // follows.
    dirty.clear();
    page->OnMusicOptionEdited();
    page->OnMusicOptionEdited();
    // Two edits give one signal, since it reports a change of state and not each edit.
    EXPECT_EQ(dirty, std::vector<bool>{true});
    page->ApplyMusicToTargets(targets);
    EXPECT_EQ(dirty, (std::vector<bool>{true, false}));
}

TEST_F(EffectsPageTest, RestoreGivesEveryDeviceItsSavedOptions)
{
    KervaniMusicOptions a_options;
    a_options.palette = QStringLiteral("preset_ocean");
    a_options.speed   = 80;
    KervaniMusicOptions b_options;
    b_options.palette = QStringLiteral("solid");
    b_options.speed   = 20;

    KervaniMusicTarget a, absent, b;
    a.controller      = DirectDevice("A");
    a.options         = a_options;
    // Its controller is never set, which stands for a saved device that is not present now. It
    // must be skipped without stopping the others.
    absent.options    = b_options;
    b.controller      = DirectDevice("B");
    b.options         = b_options;

    // With no device left to play on, the restore must not start the engine.
    page->RestoreMusic({absent});
    EXPECT_FALSE(page->IsMusicRunning());

    page->RestoreMusic({a, absent, b});
    ASSERT_TRUE(page->IsMusicRunning());
    std::vector<KervaniMusicTarget> targets = page->MusicTargets();
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_EQ(targets[0].options.speed, 80);
    // A preset palette brings its own colours, while the solid palette of the second target keeps
    // the custom ones. The two targets therefore show that options are resolved per device.
    EXPECT_EQ(targets[0].options.custom_colors, MusicPresetColors(QStringLiteral("preset_ocean")));
    EXPECT_EQ(targets[1].options.speed, 20);
    EXPECT_EQ(targets[1].options.custom_colors, KervaniMusicOptions().custom_colors);
    // Nothing was cleared since the restore without a device, so this and the next count cover
    // both calls. Unlike a failed apply, that restore asks for no normal effects.
    EXPECT_EQ(sent.targets_changed, 1);
    EXPECT_EQ(sent.music_stopped, 0);
}

} // namespace

// A device that leaves the list, while the music runs on it: it leaves the
// music and the active devices, so the music on the active devices never
// names it again.
TEST_F(EffectsPageTest, ADeviceThatLeavesIsNoLongerActiveWhileTheMusicRuns)
{
    // Both devices are targets and active at first, so a missing update in either list would show
    // in the final comparison.
    std::vector<RGBController*> two = StartMusicOnTwo();
    page->SetControllers(two);
    page->SetActiveDevices(two);
    page->KeepOnlyDevices({two[1]});
    // Applies to the active list. If the removed device were still in it, this call would bring it
    // back as a target.
    page->ApplyMusicToActiveDevices();
    std::vector<RGBController*> targets;
    for(const KervaniMusicTarget& target : page->MusicTargets())
    {
        targets.push_back(target.controller);
    }
    EXPECT_EQ(targets, std::vector<RGBController*>{two[1]});
}
