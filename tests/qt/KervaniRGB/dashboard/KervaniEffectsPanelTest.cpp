/*
 * Tests the panel where an effect's colours, brightness, speed and direction are edited, and the
 * way from an edit to an apply request. The tests set a state with SetCurrentEffect, operate the
 * swatches, sliders, text fields and buttons, and compare the dashboard's values with what the
 * widgets show. Requests are counted with a spy on ApplyRequested, and the status line tells
 * whether the panel is waiting or synced. Later tests use a rail with groups for the target text
 * and the colour wheel, and temperature files with a fake clock for the temperature line. Setting
 * a device list can replace the current effect, so tests that need a certain effect set it
 * afterwards.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>

#include "ColorNear.h"
#include "ColorWheel.h"
#include "DashboardFixture.h"
#include "EffectColorProbe.h"
#include "FakeClock.h"
#include "KervaniBridge.h"
#include "KervaniDashboardPreviews.h"
#include "KervaniDeviceRail.h"
#include "KervaniEffectVocabulary.h"
#include "KervaniSwatchButton.h"
#include "RailFixture.h"
#include "TempConfigDir.h"

namespace
{

const QColor RED(255, 0, 0);
const QColor GREEN(0, 255, 0);
const QColor BLUE(0, 0, 255);

// Filters on the widget's own hidden state, so it also works in a dashboard whose window is not
// shown. Callers index the result and so rely on the order in which findChildren returns the
// widgets. A null name, the default, matches any widget of the type.
template <class T> std::vector<T*> Shown(QWidget* root, const QString& name = QString())
{
    // Rebuilt rows hide what they take out before it is deleted.
    std::vector<T*> shown;
    for(T* widget : root->findChildren<T*>(name))
    {
        if(!widget->isHidden())
        {
            shown.push_back(widget);
        }
    }
    return shown;
}

// Returns the first button with exactly this text that is not hidden, or nullptr. A null result is
// also used as proof that a button has gone, as with "+" when the colour slots are full.
QPushButton* Button(QWidget* root, const QString& text)
{
    for(QPushButton* button : Shown<QPushButton>(root))
    {
        if(button->text() == text)
        {
            return button;
        }
    }
    return nullptr;
}

// Hidden labels are included on purpose, so a test can find the speed title and then ask whether
// it is hidden.
QLabel* Label(QWidget* root, const QString& text)
{
    for(QLabel* label : root->findChildren<QLabel*>())
    {
        if(label->text() == text)
        {
            return label;
        }
    }
    return nullptr;
}

// Several labels can share the object name "accent", so the one that mentions "MCU" is passed over
// and the first other one is taken as the status line.
QLabel* StatusLine(QWidget* root)
{
    for(QLabel* label : root->findChildren<QLabel*>("accent"))
    {
        if(!label->text().contains(QLatin1String("MCU")))
        {
            return label;
        }
    }
    return nullptr;
}

std::vector<QColor> SwatchColors(QWidget* root)
{
    std::vector<QColor> colors;
    for(SwatchButton* swatch : Shown<SwatchButton>(root))
    {
        colors.push_back(swatch->color);
    }
    return colors;
}

// Comparing names instead of QColor values avoids false differences, since equal colours stored as
// RGB and as HSV do not compare equal. It also gives readable failure output.
std::string Names(const std::vector<QColor>& colors)
{
    std::string text;
    for(const QColor& color : colors)
    {
        text += color.name().toStdString() + " ";
    }
    return text;
}

// The rainbow preset's colours, as many as the effect has slot_count for.
std::vector<QColor> RainbowFor(int slot_count)
{
    const std::vector<QColor> rainbow = { QColor("#FF0000"), QColor("#FF7F00"), QColor("#FFFF00"), QColor("#00FF00"),
                                          QColor("#00BFFF"), QColor("#0000FF"), QColor("#8B00FF"), QColor("#FF00FF") };
    // At least one and at most eight colours are taken: a slot count of 0 gives one, 5 gives five
    // and 12 gives eight.
    return { rainbow.begin(), rainbow.begin() + std::min<int>(std::max(1, slot_count), 8) };
}

// Starts without devices and with a window that is not shown. Tests that need controllers add them
// themselves.
class KervaniEffectsPanelTest : public ::testing::Test, public DashboardTestEnv
{
protected:
    // A template to be filled with the number of colours and then the number of slots: 6 and 8
    // give "颜色 6/8".
    QString  CountLine() const { return QStringLiteral("颜色 %1/%2"); }
    // The music and video panels carry the same style name: look inside the effects page.
    QWidget* Panel() { return dashboard.findChild<QWidget*>("effectsSidePage")->findChild<QWidget*>("colorPanel"); }

    KervaniDashboard dashboard;
};

TEST_F(KervaniEffectsPanelTest, SetCurrentEffectFillsThePanel)
{
    // Without colours an effect takes its defaults, the first as the current
    // colour; Rainbow's values are clamped, the direction is kept.
    dashboard.SetCurrentEffect(QStringLiteral("Static"), GREEN, 80, 60, 1, {});
    // The slot count can be 0 for some effects, so it is raised to 1 before the expected defaults
    // are built.
    const std::vector<QColor> statics = DefaultEffectColors(QStringLiteral("Static"), std::max(1, dashboard.EffectColorCount()));
    EXPECT_EQ(Names(dashboard.CurrentColors()), Names(statics));
    EXPECT_EQ(dashboard.CurrentColor(), statics.front());

    // Brightness 150 is cut to 100 and speed -5 is raised to 0, while direction 0 is valid and
    // stays. The green passed in gives way to Rainbow's first default because the colour list is
    // empty.
    dashboard.SetCurrentEffect(QStringLiteral("Rainbow"), GREEN, 150, -5, 0, {});
    EXPECT_EQ(dashboard.CurrentBrightness(), 100);
    EXPECT_EQ(dashboard.CurrentSpeed(), 0);
    EXPECT_EQ(dashboard.CurrentDirection(), 0);
    const std::vector<QColor> defaults = DefaultEffectColors(QStringLiteral("Rainbow"), std::max(1, dashboard.EffectColorCount()));
    EXPECT_EQ(Names(dashboard.CurrentColors()), Names(defaults));
    EXPECT_EQ(dashboard.CurrentColor(), defaults.front());
    // rgb() compares the plain channel values, as the wheel's colour may be stored in another
    // colour model.
    EXPECT_EQ(dashboard.findChild<ColorWheel*>()->color().rgb(), defaults.front().rgb());
    EXPECT_EQ(Names(SwatchColors(&dashboard)), Names(defaults));
    EXPECT_TRUE(Button(&dashboard, "← 向左")->isChecked());
    EXPECT_FALSE(Button(&dashboard, "向右 →")->isChecked());
    const std::vector<QSlider*> sliders = Shown<QSlider>(Panel());
    // The first slider is brightness and the second is speed. The size is asserted before they are
    // indexed.
    ASSERT_EQ(sliders.size(), 2u);
    EXPECT_EQ(sliders[0]->value(), 100);
    EXPECT_EQ(sliders[1]->value(), 0);
    EXPECT_EQ(dashboard.findChild<QLineEdit*>("hexEdit")->text(), defaults.front().name().toUpper());
    EXPECT_EQ(dashboard.findChild<QLabel*>("temperatureValue")->parentWidget()->isHidden(), true);

    // Given colours are kept with the given current colour.
    dashboard.SetCurrentEffect(QStringLiteral("Breathing"), GREEN, 50, 50, 1, { BLUE, RED });
    EXPECT_EQ(Names(dashboard.CurrentColors()), Names({ BLUE, RED }));
    // Green is not among the two given colours, which shows that the current colour is kept apart
    // from the list and not corrected to match it.
    EXPECT_EQ(dashboard.CurrentColor(), GREEN);
    EXPECT_TRUE(Button(&dashboard, "向右 →")->isChecked());
}

TEST_F(KervaniEffectsPanelTest, SpeedRowAndViewFollowTheName)
{
    // Two rules about case meet here. The speed row is hidden for "static" as typed, so that check
    // ignores case, whereas only the exact name "Music" switches to the advanced view and "music"
    // stays in the normal one.
    const struct
    {
        const char* name;
        bool        speed_shown;
        bool        advanced;
        const char* label; // the card title, when it is not the display table's
    } cases[] = {
        { "Rainbow", true, false, nullptr }, { "Direct", false, false, nullptr }, { "static", false, false, nullptr },
        { "Off", false, false, nullptr },    { "music", true, false, "音乐律动" },  { "Music", true, true, "音乐律动" },
    };
    for(const auto& c : cases)
    {
        const QString name = QString::fromUtf8(c.name);
        dashboard.SetCurrentEffect(name, RED, 80, 60, 1, {});
        EXPECT_EQ(!Label(&dashboard, "速度")->isHidden(), c.speed_shown) << c.name;
        // The row must take its slider along with its title, leaving only the brightness slider.
        EXPECT_EQ(Shown<QSlider>(Panel()).size(), c.speed_shown ? 2u : 1u) << c.name;
        EXPECT_EQ(Button(&dashboard, "高级")->isChecked(), c.advanced) << c.name;
        EXPECT_EQ(Button(&dashboard, "普通")->isChecked(), !c.advanced) << c.name;
        const QString title = c.label != nullptr ? QString::fromUtf8(c.label) : EffectLabel(name);
        EXPECT_NE(Label(&dashboard, QStringLiteral("当前选择灯效：%1").arg(title)), nullptr)
            << c.name;
    }
}

TEST_F(KervaniEffectsPanelTest, ColourRowSelectsDeletesAndAdds)
{
    dashboard.SetCurrentEffect(QStringLiteral("Breathing"), RED, 80, 60, 1,
                               { RED, GREEN, BLUE, QColor(1, 1, 1), QColor(2, 2, 2), QColor(3, 3, 3) });
    const int slot_count = dashboard.EffectColorCount();
    ASSERT_GE(slot_count, 6) << "the test needs six slot_count";
    EXPECT_EQ(Label(&dashboard, CountLine().arg(6).arg(slot_count))->objectName(), "muted");

    // Select slot 5, then take four colours off: the slot follows the list.
    Shown<SwatchButton>(&dashboard)[5]->click();
    // Slot 5 is the last of six, counted from 0.
    EXPECT_EQ(dashboard.CurrentColor(), QColor(3, 3, 3));
    for(int i = 0; i < 4; i++)
    {
        // The button is looked up again in each round because deleting a colour rebuilds the row.
        // Four deletions shrink six colours to two, and the selection moves from slot 5 to slot 1,
        // which holds green.
        Shown<QPushButton>(&dashboard, "colorDeleteButton").front()->click();
    }
    EXPECT_EQ(Names(dashboard.CurrentColors()), Names({ RED, GREEN }));
    EXPECT_EQ(dashboard.CurrentColor(), GREEN);
    // The new colour goes into the selected slot, which proves that the selection really is slot
    // 1: green is replaced and red stays.
    dashboard.SetSelectedColor(QColor(9, 9, 9), false);
    EXPECT_EQ(Names(dashboard.CurrentColors()), Names({ RED, QColor(9, 9, 9) }));
    EXPECT_TRUE(Shown<SwatchButton>(&dashboard)[1]->selected);
    EXPECT_FALSE(Shown<SwatchButton>(&dashboard)[0]->selected);
    // An invalid colour must be ignored, so the current one is unchanged.
    dashboard.SetSelectedColor(QColor(), false);
    EXPECT_EQ(dashboard.CurrentColor(), QColor(9, 9, 9));

    // Down to one colour the delete button is off.
    Shown<QPushButton>(&dashboard, "colorDeleteButton").front()->click();
    EXPECT_EQ(dashboard.CurrentColors().size(), 1u);
    // The last colour cannot be removed, which keeps the list from becoming empty.
    EXPECT_FALSE(Shown<QPushButton>(&dashboard, "colorDeleteButton").front()->isEnabled());

    // "+" repeats the current colour up to the slot count, then is gone (the
    // zones page has a "+" of its own).
    QWidget* side = dashboard.findChild<QWidget*>("effectsSidePage");
    // Starts at 1 because one colour is already there: with 8 slots, 7 clicks fill the row. The
    // button is fetched each time since the row is rebuilt.
    for(int i = 1; i < slot_count; i++)
    {
        QPushButton* add = Button(side, "+");
        ASSERT_NE(add, nullptr) << i;
        add->click();
    }
    EXPECT_EQ(dashboard.CurrentColors().size(), static_cast<std::size_t>(slot_count));
    EXPECT_EQ(Button(side, "+"), nullptr);
    EXPECT_TRUE(Shown<SwatchButton>(&dashboard).back()->selected);

    // A wheel change followed by a click on the same swatch keeps the new colour.
    emit dashboard.findChild<ColorWheel*>()->colorChanged(BLUE);
    Shown<SwatchButton>(&dashboard).back()->click();
    // The changed colour must have reached the list and not only the current colour, or selecting
    // the swatch would bring the old one back.
    EXPECT_EQ(dashboard.CurrentColors().back(), BLUE);
    EXPECT_EQ(dashboard.CurrentColor(), BLUE);
}

TEST_F(KervaniEffectsPanelTest, HexFieldAndRgbFields)
{
    dashboard.SetCurrentEffect(QStringLiteral("Breathing"), RED, 80, 60, 1, { RED });
    auto* hex = dashboard.findChild<QLineEdit*>("hexEdit");
    // The rows build on each other. "#12" and "#zzzzzz" are not complete colours, so they leave
    // the colour of the row before in place, and finishing the edit puts that colour back into the
    // field in upper case. Three digits are doubled, with or without "#": "abc" becomes #AABBCC.
    const struct
    {
        const char* typed;
        const char* colour; // after typing
        const char* field;  // after editing finished
    } cases[] = {
        { "#abc", "#aabbcc", "#AABBCC" },  { "abc", "#aabbcc", "#AABBCC" }, { "#12", "#aabbcc", "#AABBCC" },
        { "#102030", "#102030", "#102030" }, { "#zzzzzz", "#102030", "#102030" },
    };
    for(const auto& c : cases)
    {
        hex->setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(dashboard.CurrentColor().name(), c.colour) << c.typed;
        // setText() does not emit editingFinished, so the end of the edit is signalled by hand.
        // The colour itself is expected to change before that.
        emit hex->editingFinished();
        EXPECT_EQ(hex->text(), c.field) << c.typed;
    }

    const std::vector<QSpinBox*> fields = Shown<QSpinBox>(Panel());
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ(fields[2]->value(), 0x30);
    // The fields are red, green and blue in that order. Setting green to 200, which is 0xC8, turns
    // #102030 into #10C830, so the other two channels must be kept.
    fields[1]->setValue(200);
    EXPECT_EQ(dashboard.CurrentColor(), QColor(0x10, 200, 0x30));
    EXPECT_EQ(hex->text(), "#10C830");
}

TEST_F(KervaniEffectsPanelTest, PresetsAndRandomColours)
{
    dashboard.SetCurrentEffect(QStringLiteral("Rainbow"), RED, 80, 60, 1, {});
    const int slot_count = dashboard.EffectColorCount();
    Button(&dashboard, "白色")->click();
    // A preset replaces the whole list, so white leaves a single colour and the counter shows 1 of
    // the slot count.
    EXPECT_EQ(Names(dashboard.CurrentColors()), Names({ QColor("#FFFFFF") }));
    EXPECT_NE(Label(&dashboard, CountLine().arg(1).arg(slot_count)), nullptr);

    Button(&dashboard, "彩虹")->click();
    EXPECT_EQ(Names(dashboard.CurrentColors()), Names(RainbowFor(slot_count)));
    EXPECT_EQ(dashboard.CurrentColor(), QColor("#FF0000"));
    EXPECT_EQ(Names(SwatchColors(&dashboard)), Names(RainbowFor(slot_count)));

    // A random set holds 1 .. min(slot_count, 8) bright colours.
    const int most = std::min(std::max(1, slot_count), 8);
    // The result is random, so the test repeats the click and checks limits instead of fixed
    // colours. Saturation and value are on Qt's scale of 0 to 255.
    for(int i = 0; i < 40; i++)
    {
        Button(&dashboard, "随机")->click();
        const std::vector<QColor> colors = dashboard.CurrentColors();
        ASSERT_GE(colors.size(), 1u);
        ASSERT_LE(colors.size(), static_cast<std::size_t>(most));
        for(const QColor& color : colors)
        {
            EXPECT_GE(color.hsvSaturation(), 190);
            EXPECT_GE(color.value(), 220);
        }
        EXPECT_EQ(dashboard.CurrentColor(), colors.front());
    }
}

TEST_F(KervaniEffectsPanelTest, ApplySendsThePanelsEffect)
{
    DashboardDevices                  devices;
    const std::vector<RGBController*> controllers = devices.Add({ { "Strip" } });
    QSignalSpy                        spy(&dashboard, &KervaniDashboard::ApplyRequested);
    // Searched inside the effects page, so that a button with the same text on another page cannot
    // be picked by mistake.
    QPushButton*                      apply = Button(dashboard.findChild<QWidget*>("effectsSidePage"), "应用灯效");
    ASSERT_NE(apply, nullptr);

    // Without a device nothing is applied.
    dashboard.SetCurrentEffect(QStringLiteral("Breathing"), RED, 80, 60, 1, { RED, BLUE });
    apply->click();
    EXPECT_EQ(spy.count(), 0);
    // A slider signals only a real change, so the value has to differ from the 80 set before.
    // Without a device the edit leads to a hint to connect one instead of the waiting state.
    Shown<QSlider>(Panel())[0]->setValue(20);
    EXPECT_EQ(StatusLine(&dashboard)->text(), "●  连接设备后生效");

    dashboard.SetDeviceList(controllers);
    // Set again because giving the dashboard a device can replace the effect with the one read
    // from it.
    dashboard.SetCurrentEffect(QStringLiteral("Breathing"), RED, 80, 60, 1, { RED, BLUE });
    Shown<QSlider>(Panel())[0]->setValue(35);
    EXPECT_NE(Label(&dashboard, "35%"), nullptr);
    EXPECT_EQ(StatusLine(&dashboard)->text(), "●  待应用");
    EXPECT_EQ(StatusLine(&dashboard)->styleSheet(), "color:#B9A7CF; font-size:11px;");
    Shown<QSlider>(Panel())[1]->setValue(70);
    Button(&dashboard, "← 向左")->click();
    // Selects the blue slot, so the colour typed next turns red and blue into red and green.
    Shown<SwatchButton>(&dashboard)[1]->click();
    dashboard.findChild<QLineEdit*>("hexEdit")->setText("#00ff00");

    apply->click();
    // A count of exactly one also shows that none of the edits above sent a request by itself.
    ASSERT_EQ(spy.count(), 1);
    EXPECT_TRUE(spy.at(0).at(0).toBool());
    EXPECT_EQ(dashboard.CurrentEffect(), "Breathing");
    EXPECT_EQ(dashboard.CurrentBrightness(), 35);
    EXPECT_EQ(dashboard.CurrentSpeed(), 70);
    EXPECT_EQ(dashboard.CurrentDirection(), 0);
    EXPECT_EQ(dashboard.CurrentColor(), GREEN);
    EXPECT_EQ(Names(dashboard.CurrentColors()), Names({ RED, GREEN }));
    EXPECT_EQ(StatusLine(&dashboard)->text(),
              QStringLiteral("●  已同步到 %1").arg(dashboard.DeviceDisplayName(controllers[0])));
    EXPECT_EQ(StatusLine(&dashboard)->styleSheet(), "color:#59E3A7; font-size:11px;");
}

TEST_F(KervaniEffectsPanelTest, PreviewsFollowTheFocusedDevicesMode)
{
    DashboardDevices            devices;
    std::vector<RGBController*> with_static = devices.Add({ { "Board", DEVICE_TYPE_MOTHERBOARD, "Test", "A", true } });
    std::vector<RGBController*> direct_only = devices.Add({ { "Strip" } });
    // The board's Static mode gets two colours that differ from the panel's red, so the preview's
    // source can be recognised.
    with_static[0]->modes[0].colors = { ToRGBColor(0, 0, 255), ToRGBColor(0, 255, 0) };
    // A device mode with its own colours wins over the panel: Static with blue and green is
    // previewed although Breathing in red is set. A device in Direct mode keeps the panel's effect
    // name but is previewed in white. Without a device the panel's values are used, and an empty
    // effect name falls back to Static.
    const struct
    {
        const char*                 label;
        std::vector<RGBController*> list;
        const char*                 effect;
        const char*                 name;
        std::vector<QColor>         colors; // the first is the preview colour
    } cases[] = {
        { "no device", {}, "Breathing", "Breathing", { RED } },
        { "no device, no effect", {}, "", "Static", { RED } },
        { "device mode with colours", with_static, "Breathing", "Static", { BLUE, GREEN } },
        { "Direct mode", direct_only, "Breathing", "Breathing", { QColor(255, 255, 255) } },
    };
    for(const auto& c : cases)
    {
        dashboard.SetDeviceList(c.list);
        dashboard.SetCurrentEffect(QString::fromUtf8(c.effect), RED, 80, 60, 1, { RED });
        EXPECT_EQ(dashboard.PreviewEffectName(), c.name) << c.label;
        EXPECT_EQ(dashboard.PreviewColor(), c.colors.front()) << c.label;
        EXPECT_EQ(Names(dashboard.PreviewColors()), Names(c.colors)) << c.label;
    }
}

TEST_F(KervaniEffectsPanelTest, SelectionTimerAppliesTheCurrentEffect)
{
    DashboardDevices devices;
    QSignalSpy       spy(&dashboard, &KervaniDashboard::ApplyRequested);
    QTimer*          timer = nullptr;
    for(QTimer* each : dashboard.findChildren<QTimer*>())
    {
        // The timer is recognised by its settings, single shot with 260 ms, so changing that delay
        // in the dashboard means changing it here too.
        if(each->isSingleShot() && each->interval() == 260)
        {
            timer = each;
        }
    }
    ASSERT_NE(timer, nullptr);
    // A request needs both a device and an effect. The first two rows each lack one of them and
    // must send nothing when the timer fires.
    const struct
    {
        const char* label;
        bool        device;
        const char* effect;
        int         requests;
    } cases[] = { { "no device", false, "Breathing", 0 }, { "no effect", true, "", 0 }, { "both", true, "Breathing", 1 } };
    for(const auto& c : cases)
    {
        spy.clear();
        dashboard.SetDeviceList(c.device ? devices.Add({ { "Strip" } }) : std::vector<RGBController*>());
        dashboard.SetCurrentEffect(QString::fromUtf8(c.effect), RED, 80, 60, 1, { RED });
        // With a device the card grid always picks an effect: clear it here.
        EffectColorProbe::SetEffectName(dashboard, QString::fromUtf8(c.effect));
        // Starting with 0 lets the timer fire at the next event processing, without the wait. It
        // also changes the timer's interval to 0, which is why the timer is searched for once,
        // before the loop.
        timer->start(0);
        ProcessPendingEvents();
        // Asserted, as the next block reads the first recorded signal.
        ASSERT_EQ(spy.count(), c.requests) << c.label;
        if(c.requests > 0)
        {
            EXPECT_TRUE(spy.at(0).at(0).toBool()) << c.label;
            EXPECT_EQ(StatusLine(&dashboard)->styleSheet(), "color:#59E3A7; font-size:11px;") << c.label;
        }
    }
}

TEST(KervaniEffectsPanelRail, SyncedTargetNamesTheSelection)
{
    RailFixture rail;
    KervaniDashboard& dashboard = *rail.dashboard;
    dashboard.SelectGroupById(2);
    // Adds to the selection made by the group call instead of replacing it. Group 2 has three
    // devices, and together with Memory the text must count 4.
    rail.GroupRow("Memory")->setSelected(true);
    // Reads the rail's selection into the dashboard. The checks after it depend on this call
    // having been made.
    dashboard.CollectSelectedControllers();
    ASSERT_TRUE(dashboard.OnlyGroupsSelected());
    EXPECT_EQ(dashboard.SyncedTargetText(), QStringLiteral("●  已同步到所选设备（%1 台）").arg(4));
    // A refreshed preview reads as synced once the selection runs the panel's
    // effect, a change of several devices as waiting: the dot follows.
    for(RGBController* device : dashboard.SelectedControllers())
    {
        // Records for each selected device that it runs exactly what the panel holds: effect,
        // colours, brightness, speed and direction. The refresh can then find the selection
        // synced.
        dashboard.NoteDeviceRuns(device, dashboard.CurrentEffect(), dashboard.CurrentColors(), dashboard.CurrentBrightness(),
                                 dashboard.CurrentSpeed(), dashboard.CurrentDirection());
    }
    dashboard.RefreshEffectPreview();
    EXPECT_EQ(StatusLine(&dashboard)->styleSheet(), "color:#59E3A7; font-size:11px;");
    dashboard.MarkEffectPending();
    EXPECT_EQ(StatusLine(&dashboard)->styleSheet(), "color:#B9A7CF; font-size:11px;");

    // Without this the groups would stay selected and the text would keep counting devices instead
    // of naming the one.
    rail.tree->clearSelection();
    rail.GroupRow("Memory")->child(0)->setSelected(true);
    dashboard.CollectSelectedControllers();
    ASSERT_NE(dashboard.FocusedController(), nullptr);
    EXPECT_EQ(dashboard.SyncedTargetText(),
              QStringLiteral("●  已同步到 %1").arg(dashboard.DeviceDisplayName(dashboard.FocusedController())));

    dashboard.SetDeviceList({});
    // With no device left to name, the text falls back to a general word for the mainboard.
    EXPECT_EQ(dashboard.SyncedTargetText(), "●  已同步到主板");
}

TEST(KervaniEffectsPanelRail, WheelShowsTheFieldsColour)
{
    RailFixture       rail;
    KervaniDashboard& dashboard = *rail.dashboard;
    ASSERT_TRUE(dashboard.SelectDevicesByLocation({ "HID: /dev/hidraw0" }));
    dashboard.SetCurrentEffect(QStringLiteral("Static"), RED, 80, 60, 1, { RED });
    // Clicks the first card with the key that is not hidden and returns at once, so the list of
    // cards is not used after a click that may rebuild them. FAIL() leaves only the lambda, and
    // the step loop goes on.
    auto card = [&](const char* key) {
        for(EffectCard* each : dashboard.findChildren<EffectCard*>())
        {
            if(!each->isHidden() && each->key == QLatin1String(key))
            {
                each->click();
                return;
            }
        }
        FAIL() << "no card " << key;
    };
    auto click = [&](const char* text) {
        QPushButton* button = Button(&dashboard, QString::fromUtf8(text));
        ASSERT_NE(button, nullptr) << text;
        button->click();
    };
    // The steps run in order on one dashboard, each starting from the state the last one left:
    // Wave begins at its first default #001F3F, its second slot is #00B4D8, and applying must keep
    // that colour. A null field means the exact colour is not fixed, and only the agreement of
    // wheel and field is checked.
    const struct
    {
        const char*           label;
        std::function<void()> step;
        const char*           field;
    } steps[] = {
        { "a card with other colours", [&]() { card("Wave"); }, "#001F3F" },
        { "its second slot", [&]() { Shown<SwatchButton>(&dashboard)[1]->click(); }, "#00B4D8" },
        { "apply", [&]() { click("应用灯效"); }, "#00B4D8" },
        { "a preset", [&]() { click("彩虹"); }, "#FF0000" },
        { "another card", [&]() { card("Raining"); }, "#8AD8FF" },
        { "another device", [&]() { ASSERT_TRUE(dashboard.SelectDevicesByLocation({ "I2C: 0x58" })); }, nullptr },
        { "a card again", [&]() { card("Wave"); }, "#001F3F" },
        { "a group", [&]() { ASSERT_TRUE(dashboard.SelectGroupById(4)); }, nullptr },
    };
    auto* hex   = dashboard.findChild<QLineEdit*>("hexEdit");
    auto* wheel = dashboard.findChild<ColorWheel*>();
    for(const auto& s : steps)
    {
        s.step();
        // Lets updates that a step has queued finish before the wheel and the field are compared.
        ProcessPendingEvents();
        if(s.field != nullptr)
        {
            EXPECT_EQ(hex->text(), s.field) << s.label;
        }
        const QColor field = QColor::fromString(hex->text());
        // The wheel holds hue, saturation and value: one step off in a channel.
        EXPECT_TRUE(ColorNear(wheel->color(), field, 1)) << s.label << ": wheel " << wheel->color().name().toStdString()
                                                 << ", field " << hex->text().toStdString();
    }
}

TEST_F(KervaniEffectsPanelTest, TemperatureLineColours)
{
    dashboard.SetCurrentEffect(QStringLiteral("Temperature"), RED, 80, 60, 1, {});
    // Swaps the normal colour controls for the temperature line, which the two checks below
    // confirm from both sides.
    dashboard.ShowColorAreaForEffect();
    auto* line = dashboard.findChild<QLabel*>("temperatureValue");
    EXPECT_FALSE(line->parentWidget()->isHidden());
    EXPECT_TRUE(dashboard.findChild<QWidget*>("normalColorArea")->isHidden());

    TempConfigDir dir;
    FakeClock     clock;
    // The values sit at the edges of the bands: 45 is still green, 46 is already yellow and 66 is
    // red.
    const struct
    {
        int         celsius;
        const char* colour;
    } cases[] = { { 45, "#6BFF8A" }, { 46, "#FFD93D" }, { 66, "#FF5C5C" } };
    for(const auto& c : cases)
    {
        const long long now =
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
        dir.WriteFile("kv_temperature.json", "{\"cpu\": " + std::to_string(c.celsius) + ", \"timestamp\": " +
                                                 std::to_string(now) + "}");
        // The second path lies in the temporary directory too, and the test writes nothing there,
        // so the expected value can only come from the JSON file.
        SetTemperaturePaths({ dir.File("kv_temperature.json").string(), dir.File("sys").string() });
        // The cached reading refreshes once its interval has passed.
        clock.Advance(std::chrono::seconds(4));
        // Waits for the reading first and for the label afterwards, so a failure tells which of
        // the two did not follow the new temperature.
        ASSERT_TRUE(SpinUntil([&]() { return ReadCpuTemperature() == c.celsius; })) << c.celsius;
        const QString want = QStringLiteral("CPU 温度：%1°C").arg(c.celsius);
        EXPECT_TRUE(SpinUntil([&]() { return line->text() == want; })) << c.celsius << " " << line->text().toStdString();
        EXPECT_EQ(line->styleSheet(),
                  QStringLiteral("font-size:20px; font-weight:700; color:%1; padding:2px 0 6px 0;").arg(c.colour))
            << c.celsius;
    }
    // The paths are set by a free function and would outlast this test, whereas the directory they
    // point to belongs to it.
    SetTemperaturePaths({});
}

} // namespace
