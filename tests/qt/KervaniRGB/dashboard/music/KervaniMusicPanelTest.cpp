/*
 * Checks the dashboard's music panel by driving its widgets and setters and comparing labels,
 * visibility, stored options and the number of change signals. Two paths are kept apart: options
 * loaded through SetMusicOptions must reach the widgets without a signal, while edits made on the
 * widgets must reach the options and emit. The fixture gives its tests a new dashboard each, read
 * through MusicPanelProbe. Tests that hand devices to that dashboard take them back before they
 * end, because the devices are locals and the dashboard outlives them. The language test builds
 * its own dashboard, since the translator has to be installed first.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTimer>

#include "DashboardFixture.h"
#include "KervaniDashboardPreviews.h"
#include "KervaniCanvasWidget.h"
#include "KervaniColorDialog.h"
#include "KervaniMusicEngine.h"
#include "MusicPanelProbe.h"

namespace
{

// The widgets a layout holds now, in order.
template<typename T>
std::vector<T*> LayoutWidgets(QLayout* layout)
{
    std::vector<T*> widgets;
    for(int i = 0; i < layout->count(); i++)
    {
        // Spacers and nested layouts have no widget, and widgets of another type fail the cast;
        // both are skipped, so an index into the result is not a layout index.
        if(auto* widget = qobject_cast<T*>(layout->itemAt(i)->widget()))
        {
            widgets.push_back(widget);
        }
    }
    return widgets;
}

// HexRgb drops the alpha, and upper case matches the spelling of the expected lists, which are
// compared as strings.
QStringList Names(const std::vector<QColor>& colors)
{
    QStringList names;
    for(const QColor& color : colors)
    {
        names.append(color.name(QColor::HexRgb).toUpper());
    }
    return names;
}

// Takes an array of exactly five names and returns the same type as the overload above, so the two
// results compare directly.
QStringList Names(const char* const (&colors)[5])
{
    QStringList names;
    for(const char* color : colors)
    {
        names.append(QString::fromLatin1(color));
    }
    return names;
}

// The colours expected from the first palette, in order. Keep them in upper case, because Names
// compares text.
const char* const AURORA[5] = { "#6A2CFF", "#D86BFF", "#5CE1FF", "#FF7AE0", "#8A5CFF" };

// The on/off label laid out right after a switch.
QLabel* SwitchLabel(QCheckBox* box)
{
    // The switch may sit in a nested layout, so every layout below its parent is tried. indexOf
    // gives -1 where the box is not a direct item, and the next item must exist to be read.
    for(QLayout* layout : box->parentWidget()->findChildren<QLayout*>())
    {
        if(const int index = layout->indexOf(box); index >= 0 && index + 1 < layout->count())
        {
            return qobject_cast<QLabel*>(layout->itemAt(index + 1)->widget());
        }
    }
    // Null when no layout has an item after the box; the cast above also gives null if that item
    // is not a label.
    return nullptr;
}

// Base classes are constructed before members and destroyed after them, so the test environment is
// up before the dashboard is built and still there when it goes.
class MusicPanelTest : public ::testing::Test, public DashboardTestEnv
{
protected:
    const KervaniMusicPanelWidgets& ui() const { return MusicPanelProbe::Ui(dashboard); }
    std::vector<QCheckBox*> Switches() const
    {
        return { ui().region_switch, ui().color_switch, ui().color_dynamic_switch, ui().brightness_switch };
    }
    QStringList ValueLabels() const
    {
        QStringList texts;
        // The order is fixed as minimum, maximum, saturation, sensitivity, gate, speed; the
        // expected lists in the tests depend on it.
        for(QLabel* label : { ui().brightness_min_value, ui().brightness_max_value, ui().saturation_value,
                              ui().sensitivity_value, ui().noise_gate_value, ui().speed_value })
        {
            texts.append(label->text());
        }
        return texts;
    }
    // Reads the layout again on each call, so a test keeps no button pointers across an edit that
    // adds or removes colours.
    std::vector<QPushButton*> CustomSwatches() const { return LayoutWidgets<QPushButton>(ui().custom_swatch_layout); }

    KervaniDashboard dashboard;
};

TEST_F(MusicPanelTest, BuiltState)
{
    EXPECT_EQ(ui().panel->objectName(), "colorPanel");
    EXPECT_EQ(ui().state_label->text(), "未启动");
    EXPECT_EQ(ui().start_button->text(), "启动灯效");
    EXPECT_EQ(ui().hint_label->text(), "●  待应用");
    EXPECT_EQ(ValueLabels(), QStringList({ "0%", "100%", "100%", "100%", "0%", "55%" }));
    for(QCheckBox* box : Switches())
    {
        EXPECT_TRUE(box->isChecked());
        EXPECT_EQ(SwitchLabel(box)->text(), "开");
    }
    // The dashboard is not shown here, so isVisible would be false for every child. isHidden
    // reports whether the row itself was hidden.
    EXPECT_FALSE(ui().preset_row->isHidden());
    std::vector<QColor> swatches;
    for(QLabel* swatch : LayoutWidgets<QLabel>(ui().preset_swatch_layout))
    {
        // Skips the eleven characters before the colour and takes the seven of "#RRGGBB", so this
        // depends on how the swatch's style sheet begins.
        swatches.push_back(QColor::fromString(swatch->styleSheet().mid(11, 7)));
    }
    EXPECT_EQ(Names(swatches), Names(AURORA));
    EXPECT_TRUE(ui().fixed_color_row->isHidden());
    EXPECT_TRUE(ui().custom_color_row->isHidden());
    EXPECT_TRUE(ui().beat_box->isHidden());
    // Items 0 and 1 carry the same data, and findData returns the first match. Looking up
    // "preset_aurora" therefore lands on the default entry, not on the item at index 1.
    EXPECT_EQ(ui().palette_combo->findData("preset_aurora"), 0);
    EXPECT_EQ(ui().palette_combo->currentText(), "默认");
    EXPECT_EQ(ui().palette_combo->itemData(1).toString(), "preset_aurora");

    // A switch's label follows it at once.
    ui().color_switch->setChecked(false);
    EXPECT_EQ(SwitchLabel(ui().color_switch)->text(), "关");
    EXPECT_EQ(SwitchLabel(ui().color_switch)->styleSheet(), "color:#8F7EA8; font-size:11px;");
    ui().color_switch->setChecked(true);
    EXPECT_EQ(SwitchLabel(ui().color_switch)->styleSheet(), "color:#59E3A7; font-size:11px;");
}

TEST_F(MusicPanelTest, LoadingClampsAndFallsBackWithoutEmitting)
{
    // Loading must stay silent, or stored options would come back to listeners as if the user had
    // edited them. The spy lives through the whole test and is checked twice for zero.
    QSignalSpy changes(&dashboard, &KervaniDashboard::MusicOptionsChanged);
    // The fields up to colors are loaded; those from shown_palette on are what must result. In the
    // first case sensitivity 5 rises to 20%, speed 250 drops to 200% and minimum -4 becomes 0%. In
    // the second, sensitivity 500 drops to 300% and speed -1 becomes 0%.
    const struct
    {
        const char*         name;
        int                 sensitivity;
        int                 speed;
        int                 low;
        const char*         palette;
        const char*         mode;
        bool                beat;
        std::vector<QColor> colors;
        const char*         shown_palette;
        const char*         shown_mode;
        QStringList         values; // minimum, maximum, saturation, sensitivity, gate, speed
        // Ten custom colours are cut to 8, while an empty list comes back filled with five.
        int                 color_count;
    } cases[] = {
        { "below the range", 5, 250, -4, "neon", "smooth", false, {}, "默认", "渐变",
          { "0%", "100%", "100%", "20%", "0%", "200%" }, 5 },
        { "above the range", 500, -1, 30, "preset_ocean", "", true, {}, "深海", "节拍",
          { "30%", "100%", "100%", "300%", "0%", "0%" }, 5 },
        { "unknown mode", 100, 55, 0, "custom", "sparkle", false, std::vector<QColor>(10, QColor(1, 2, 3)),
          "自定义配色", "渐变", { "0%", "100%", "100%", "100%", "0%", "55%" }, 8 },
    };
    for(const auto& c : cases)
    {
        // Built anew for each case, so a field the case does not set has its default and nothing
        // carries over.
        KervaniMusicOptions options;
        options.sensitivity       = c.sensitivity;
        options.speed             = c.speed;
        options.brightness_min    = c.low;
        options.palette           = QString::fromLatin1(c.palette);
        options.switch_mode       = QString::fromLatin1(c.mode);
        options.beat_color_switch = c.beat;
        options.custom_colors     = c.colors;
        dashboard.SetMusicOptions(options);
        EXPECT_EQ(ValueLabels(), c.values) << c.name;
        EXPECT_EQ(ui().palette_combo->currentText(), QString::fromUtf8(c.shown_palette)) << c.name;
        EXPECT_EQ(ui().switch_mode_combo->currentText(), QString::fromUtf8(c.shown_mode)) << c.name;
        EXPECT_EQ(dashboard.MusicOptions().custom_colors.size(), static_cast<std::size_t>(c.color_count)) << c.name;
    }
    EXPECT_EQ(changes.count(), 0);

    // "neon" is no item's data: the first palette and its colours.
    KervaniMusicOptions neon;
    dashboard.SetMusicOptions(neon);
    EXPECT_EQ(Names(dashboard.MusicOptions().custom_colors), Names(AURORA));
    // The options were only default-built, so this is the default palette key. It is stored as
    // given although the combo has no such item and shows its first one.
    EXPECT_EQ(dashboard.MusicOptions().palette, "neon");
    // A preset with an empty list takes the preset's colours; none at all gives the defaults.
    neon.palette = QStringLiteral("preset_ocean");
    neon.custom_colors.clear();
    dashboard.SetMusicOptions(neon);
    EXPECT_EQ(dashboard.MusicOptions().custom_colors, MusicPresetColors("preset_ocean"));
    neon.palette = QStringLiteral("rainbow");
    dashboard.SetMusicOptions(neon);
    EXPECT_EQ(dashboard.MusicOptions().custom_colors, KervaniMusicOptions().custom_colors);

    // Switches turned off stay off, with their labels.
    neon.color_enabled = false;
    neon.region_enabled = false;
    dashboard.SetMusicOptions(neon);
    EXPECT_FALSE(ui().color_switch->isChecked());
    EXPECT_EQ(SwitchLabel(ui().color_switch)->text(), "关");
    EXPECT_EQ(SwitchLabel(ui().region_switch)->text(), "关");
    // The getter has to agree with the switch after a load, not only after a click.
    EXPECT_FALSE(dashboard.MusicRegionEnabled());
    EXPECT_EQ(changes.count(), 0);
}

// Moving one end of the brightness range past the other drags the other along, so the minimum
// never ends up above the maximum. The running signal count shows how many sliders moved.
TEST_F(MusicPanelTest, BrightnessEndsPushEachOther)
{
    QSignalSpy changes(&dashboard, &KervaniDashboard::MusicOptionsChanged);
    ui().brightness_max->setValue(60);
    EXPECT_EQ(changes.count(), 1);
    ui().brightness_min->setValue(80);
    // A minimum of 80 passes the maximum of 60, so the maximum is pushed to 80 and both changes
    // emit: 1 + 2 = 3.
    EXPECT_EQ(changes.count(), 3);
    EXPECT_EQ(ui().brightness_max->value(), 80);
    EXPECT_EQ(ui().brightness_max_value->text(), "80%");
    ui().brightness_max->setValue(10);
    // The same in the other direction: a maximum of 10 pulls the minimum down from 80, giving 3 +
    // 2 = 5.
    EXPECT_EQ(changes.count(), 5);
    EXPECT_EQ(ui().brightness_min->value(), 10);
    // The last signal of the pair must carry both ends already settled; a listener that keeps the
    // latest options then has a valid range.
    const KervaniMusicOptions last = changes.last().at(0).value<KervaniMusicOptions>();
    EXPECT_EQ(last.brightness_min, 10);
    EXPECT_EQ(last.brightness_max, 10);
    ui().speed->setValue(120);
    // Speed has no partner to push, so it adds a single signal.
    EXPECT_EQ(changes.count(), 6);
    EXPECT_EQ(ui().speed_value->text(), "120%");
}

// The custom list holds between one and eight colours, and the add and remove buttons are disabled
// at those limits.
TEST_F(MusicPanelTest, CustomColoursGrowToEightAndShrinkToOne)
{
    ui().palette_combo->setCurrentIndex(ui().palette_combo->findData("custom"));
    EXPECT_FALSE(ui().custom_color_row->isHidden());
    EXPECT_TRUE(ui().preset_row->isHidden());
    ASSERT_EQ(CustomSwatches().size(), 5u);

    // Created after the palette change, so the signal from that choice is not counted.
    QSignalSpy changes(&dashboard, &KervaniDashboard::MusicOptionsChanged);
    for(int i = 0; i < 4; i++)
    {
        ui().add_color_button->click();
    }
    // Five colours have room for three more. The fourth click meets a disabled button, and click()
    // does nothing on one, so it emits nothing.
    EXPECT_EQ(changes.count(), 3);
    const std::vector<QColor> colors = dashboard.MusicOptions().custom_colors;
    ASSERT_EQ(colors.size(), 8u);
    // The hue of a new colour is its index times 67, wrapped at 360: index 5 gives 335, index 6
    // gives 402 - 360 = 42, and index 7 gives 469 - 360 = 109.
    EXPECT_EQ(colors[5], QColor::fromHsv(335, 220, 255));
    EXPECT_EQ(colors[6], QColor::fromHsv(42, 220, 255));
    EXPECT_EQ(colors[7], QColor::fromHsv(109, 220, 255));
    EXPECT_FALSE(ui().add_color_button->isEnabled());
    EXPECT_EQ(CustomSwatches().size(), 8u);
    EXPECT_EQ(CustomSwatches()[7]->styleSheet(), dashboard.MusicSwatchStyle(colors[7]));

    // Eight clicks for seven removable colours; the last click meets the disabled button and
    // leaves one colour.
    for(int i = 0; i < 8; i++)
    {
        ui().remove_color_button->click();
    }
    EXPECT_EQ(dashboard.MusicOptions().custom_colors.size(), 1u);
    EXPECT_FALSE(ui().remove_color_button->isEnabled());
    EXPECT_TRUE(ui().add_color_button->isEnabled());

    // The last colour cannot go: its right click opens no menu (a menu would
    // hold the call until the timer closed it).
    bool menu_seen = false;
    QTimer::singleShot(200, &dashboard, [&]() {
        if(QWidget* popup = QApplication::activePopupWidget())
        {
            menu_seen = true;
            popup->close();
        }
    });
    QPushButton* last = CustomSwatches().front();
    emit last->customContextMenuRequested(QPoint(2, 2));
    // The condition is never true, so this runs the event loop for the full 300 ms. The timer at
    // 200 ms must fire within it, both to look for a menu and because it refers to menu_seen, a
    // local of this test.
    SpinUntil([] { return false; }, 300);
    EXPECT_FALSE(menu_seen);
    EXPECT_EQ(dashboard.MusicOptions().custom_colors.size(), 1u);
}

TEST_F(MusicPanelTest, SwatchEditTakesTheDialogsColour)
{
    ui().palette_combo->setCurrentIndex(ui().palette_combo->findData("custom"));
    QSignalSpy changes(&dashboard, &KervaniDashboard::MusicOptionsChanged);
    // Answers the next colour dialog: a colour accepts it, an invalid one cancels.
    auto answer = [this](QColor color) {
        // The dialog is modal and holds click() until it closes, so the test cannot act on it
        // afterwards. A repeating timer runs inside the dialog's own event loop and answers once
        // the dialog is the active modal widget.
        auto* poll = new QTimer(&dashboard);
        QObject::connect(poll, &QTimer::timeout, poll, [poll, color]() {
            if(auto* dialog = qobject_cast<KervaniColorDialog*>(QApplication::activeModalWidget()))
            {
                if(color.isValid())
                {
                    dialog->SetCurrentColor(color);
                    dialog->accept();
                }
                else
                {
                    dialog->reject();
                }
                // One poll serves one dialog. Left running, the cancelling poll would also reject
                // the dialog that the second half of the test accepts.
                poll->deleteLater();
            }
        });
        poll->start(20);
    };
    const std::vector<QColor> before = dashboard.MusicOptions().custom_colors;
    // Must come before the click, which does not return until something closes the dialog.
    answer(QColor());
    CustomSwatches()[1]->click();
    // Cancelling must neither emit nor touch the list, even though the dialog was open on one of
    // its colours.
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(dashboard.MusicOptions().custom_colors, before);

    answer(QColor(10, 200, 30));
    CustomSwatches()[1]->click();
    ASSERT_EQ(changes.count(), 1);
    // Compares the RGB values because QColor's == also compares the colour model, so equal colours
    // held as HSV and RGB would differ.
    EXPECT_EQ(dashboard.MusicOptions().custom_colors[1].rgb(), QColor(10, 200, 30).rgb());
    EXPECT_EQ(CustomSwatches()[1]->styleSheet(), dashboard.MusicSwatchStyle(QColor(10, 200, 30)));
}

// A preset overwrites the custom list with its own colours, while the other palettes leave the
// list as it was. The white preset has a single colour, which makes a list that was kept easy to
// tell from a refilled one.
TEST_F(MusicPanelTest, PaletteChoiceReplacesOnlyWithPresetColours)
{
    auto choose = [&](const char* data) { ui().palette_combo->setCurrentIndex(ui().palette_combo->findData(data)); };
    choose("preset_white");
    EXPECT_EQ(Names(dashboard.MusicOptions().custom_colors), QStringList({ "#FFFFFF" }));
    // "solid" has to stay last, because the row checks after the loop look at the panel with that
    // palette chosen.
    for(const char* keeps : { "custom", "rainbow", "random", "solid" })
    {
        choose(keeps);
        EXPECT_EQ(Names(dashboard.MusicOptions().custom_colors), QStringList({ "#FFFFFF" })) << keeps;
        EXPECT_EQ(dashboard.MusicOptions().palette, keeps);
    }
    EXPECT_FALSE(ui().fixed_color_row->isHidden());
    EXPECT_TRUE(ui().custom_color_row->isHidden());
}

// Turning a section off hides its rows, and turning it on again brings back what the remaining
// switches allow.
TEST_F(MusicPanelTest, SectionsFollowTheSwitches)
{
    auto shown = [](QWidget* widget) { return !widget->isHidden(); };
    // The saturation and speed sliders are checked through their parent, the row that is hidden as
    // a whole; the mode combo is hidden by itself.
    const std::vector<QWidget*> colour_rows = { ui().palette_row, ui().preset_row, ui().saturation->parentWidget(),
                                                ui().color_dynamic_row, ui().switch_mode_combo, ui().speed->parentWidget() };
    ui().color_switch->setChecked(false);
    for(QWidget* row : colour_rows)
    {
        EXPECT_FALSE(shown(row)) << row->metaObject()->className();
    }
    // Hidden for a different reason than the rows above: this row belongs to the solid palette,
    // which is not chosen here.
    EXPECT_TRUE(ui().fixed_color_row->isHidden());
    EXPECT_FALSE(ui().color_dynamic_switch->isEnabled());
    // The speed row returns too, so the dynamic switch was only disabled meanwhile and kept its
    // checked state.
    ui().color_switch->setChecked(true);
    for(QWidget* row : colour_rows)
    {
        EXPECT_TRUE(shown(row));
    }
    EXPECT_TRUE(ui().color_dynamic_switch->isEnabled());

    ui().color_dynamic_switch->setChecked(false);
    EXPECT_FALSE(shown(ui().switch_mode_label));
    EXPECT_FALSE(shown(ui().speed->parentWidget()));
    // Saturation belongs to the colour section and not to the dynamic part, so it must stay when
    // only the dynamic switch goes off.
    EXPECT_TRUE(shown(ui().saturation->parentWidget()));

    ui().brightness_switch->setChecked(false);
    // The cast gives all three entries one pointer type, which the braced list needs for its type
    // to be deduced.
    for(QWidget* hidden : { ui().brightness_min->parentWidget(), ui().brightness_max->parentWidget(),
                            static_cast<QWidget*>(ui().volume_jump_box) })
    {
        EXPECT_FALSE(shown(hidden));
    }
    // With the region off, the VU meter box and the target text go as well.
    ui().region_switch->setChecked(false);
    EXPECT_FALSE(shown(ui().vu_meter_box));
    EXPECT_FALSE(shown(ui().target_label));
    EXPECT_TRUE(ui().beat_box->isHidden());
}

TEST_F(MusicPanelTest, FixedColourButtonText)
{
    // The button text is dark on a bright colour and white otherwise, split at a weighted sum of
    // 150000. With the usual weights of 299, 587 and 114, the first colour gives 76245 + 124444 =
    // 200689 and takes dark ink; the second gives 4784 + 18784 + 5472 = 29040 and takes white.
    const struct
    {
        QColor      color;
        const char* text;
        const char* ink;
    } cases[] = {
        { QColor(255, 212, 0), "#FFD400", "#05040A" },
        { QColor(16, 32, 48), "#102030", "#FFFFFF" },
        // 587 * 240 + 114 * 80 is exactly 150000: not above it.
        { QColor(0, 240, 80), "#00F050", "#FFFFFF" },
    };
    for(const auto& c : cases)
    {
        KervaniMusicOptions options;
        options.color = c.color;
        dashboard.SetMusicOptions(options);
        EXPECT_EQ(ui().fixed_color_button->text(), c.text);
        EXPECT_TRUE(ui().fixed_color_button->styleSheet().contains(QStringLiteral("color:%1;").arg(c.ink))) << c.text;
        EXPECT_TRUE(ui().fixed_color_button->styleSheet().contains("border:1px solid #2B2440")) << c.text;
    }
}

// Goes through a whole run: reports arrive, the effect starts, then it stops. The values set
// before the start are non-zero on purpose, so the resets at the end can be seen.
TEST_F(MusicPanelTest, RunStateReports)
{
    dashboard.SetMusicLevel(57);
    EXPECT_EQ(MusicPanelProbe::Level(dashboard), 57);
    EXPECT_EQ(ui().level_label->text(), "输入电平：57%");
    dashboard.SetMusicLevel(130);
    // Reports outside the range are held to it: a level of 130 becomes 100, and a beat of -3
    // becomes 0 below.
    EXPECT_EQ(MusicPanelProbe::Level(dashboard), 100);
    dashboard.SetMusicBeat(-3);
    EXPECT_EQ(MusicPanelProbe::Beat(dashboard), 0);
    // A beat of 4 replaces the 0, so the 0 expected after stopping can come only from the reset.
    dashboard.SetMusicBeat(4);
    dashboard.SetMusicPitch(60, 150);
    EXPECT_EQ(MusicPanelProbe::Pitch(dashboard), 100);
    dashboard.SetMusicEngineStatus("采集中");
    EXPECT_EQ(ui().state_label->text(), "采集中");
    dashboard.SetMusicHintText("●  设置已修改");
    EXPECT_EQ(ui().hint_label->text(), "●  设置已修改");

    dashboard.UpdateMusicUiState(true);
    EXPECT_TRUE(MusicPanelProbe::Running(dashboard));
    EXPECT_EQ(dashboard.CurrentEffect(), "Music");
    EXPECT_EQ(ui().start_button->text(), "应用灯效");
    // Starting replaces the hint set just above with the text for the synced target.
    EXPECT_EQ(ui().hint_label->text(), dashboard.SyncedTargetText());
    // Looks the card up on each call and skips hidden ones, so no pointer is kept across a change
    // of run state.
    auto music_card = [&]() -> EffectCard* {
        for(EffectCard* card : dashboard.findChildren<EffectCard*>())
        {
            if(card->key == QLatin1String("Music") && !card->isHidden())
            {
                return card;
            }
        }
        return nullptr;
    };
    ASSERT_NE(music_card(), nullptr);
    EXPECT_TRUE(music_card()->isChecked());

    dashboard.UpdateMusicUiState(false);
    // Stopping leaves the Music card chosen.
    ASSERT_NE(music_card(), nullptr);
    EXPECT_TRUE(music_card()->isChecked());
    EXPECT_EQ(MusicPanelProbe::Level(dashboard), 0);
    EXPECT_EQ(MusicPanelProbe::Beat(dashboard), 0);
    // Unlike level and beat, the pitch value survives the stop.
    EXPECT_EQ(MusicPanelProbe::Pitch(dashboard), 100);
    // The button does not go back to the "启动灯效" of a newly built panel, although the state label
    // does return to its first text.
    EXPECT_EQ(ui().start_button->text(), "应用灯效");
    EXPECT_EQ(ui().hint_label->text(), "●  待应用");
    EXPECT_EQ(ui().state_label->text(), "未启动");
    // A stopped engine shows dashes, which keeps it apart from a measured level of 0%.
    EXPECT_EQ(ui().level_label->text(), "输入电平：--");
}

// Runs through what the range line can say and which setting wins when several apply.
TEST_F(MusicPanelTest, TargetTextNamesTheRange)
{
    DashboardDevices devices;
    std::vector<RGBController*> three = devices.Add({ { "A" }, { "B" }, { "C" } });
    auto* strip = new RecordingDevice("Strip", DEVICE_TYPE_LEDSTRIP, { DirectMode() }, 120);
    // Frees the strip at the end of the test body, while the dashboard is still alive; the cleanup
    // at the end is needed for that reason.
    std::unique_ptr<RecordingDevice> owned(strip);
    // A reference to the dashboard's own list, so the assignments in the loop change what the
    // panel reads.
    LedGroupEditorList& groups = MusicPanelProbe::LedGroups(dashboard);
    LedGroup first;
    first.start = 1;
    first.end   = 10;
    LedGroup second;
    second.start = 11;
    second.end   = 20;

    // Order of precedence: "region off" also has the canvas on and a group selected, yet names the
    // whole device; "canvas" also has a group selected, yet names the canvas. A group is named
    // when neither applies. led_group counts from 0, so 1 is shown as group 2 with LEDs 11 to 20.
    const struct
    {
        const char*                 name;
        std::vector<RGBController*> selected;
        bool                        mixed;
        bool                        region;
        bool                        canvas;
        int                         led_group;
        QString                     range;
    } cases[] = {
        { "nothing selected", {}, false, true, false, -1, "—" },
        { "three alike", three, false, true, false, -1, "整机（3 台设备）" },
        { "three mixed", three, true, true, false, -1, "整机（选中范围内设置不一致，点应用将统一覆盖）" },
        { "region off", { strip }, false, false, true, 1, "整机（120 颗灯珠，区域设置已关闭）" },
        { "canvas", { strip }, false, true, true, 1, "灯效画布" },
        { "second LED group", { strip }, false, true, false, 1, "分组 2（LED 11–20）" },
        { "whole strip", { strip }, false, true, false, -1, "整机（120 颗灯珠）" },
    };
    for(const auto& c : cases)
    {
        // A single selected device is also passed as the current one; with none or several there
        // is no current device.
        MusicPanelProbe::Targets(dashboard, c.selected, c.selected.size() == 1 ? c.selected.front() : nullptr);
        MusicPanelProbe::MixedSettings(dashboard, c.mixed);
        // Set again for each case, so no case depends on what the one before left in the list.
        groups.groups   = { first, second };
        groups.selected = c.led_group;
        dashboard.CanvasWidget()->SetCanvasEnabled(c.canvas);
        ui().region_switch->setChecked(c.region);
        dashboard.RefreshMusicPanel();
        // Both values go into one arg() call, which replaces the markers in a single pass and
        // leaves any percent sign in the title alone.
        EXPECT_EQ(ui().target_label->text(),
                  QStringLiteral("应用目标：%1\n范围：%2").arg(dashboard.SelectionTitle(), c.range))
            << c.name;
    }
    groups.groups.clear();
    groups.selected = -1;
    dashboard.CanvasWidget()->SetCanvasEnabled(false);
    // The devices go before the dashboard.
    MusicPanelProbe::Targets(dashboard, {}, nullptr);
}

// The group name contains "%2", the same marker the range text uses. If title and range were
// filled in by chained arg() calls, the second would also replace the marker inside the name,
// giving "Desk 整机（2 台设备）".
TEST_F(MusicPanelTest, TargetTextKeepsPercentSignsOfTheSelectionTitle)
{
    DashboardDevices            devices;
    std::vector<RGBController*> two = devices.Add({ { "B" }, { "C" } });
    dashboard.SetSavedDeviceGroups(
        QString::fromUtf8(R"({"groups":[{"id":7,"name":"Desk %2","devices":[{"name":"B"},{"name":"C"}]}]})"));
    // The saved groups and the device list are both in place before the restore, and selecting id
    // 7 needs the restored group.
    dashboard.SetDeviceList(two);
    dashboard.RestoreDeviceGroups();
    dashboard.SetEnabledControllers(two);
    ASSERT_TRUE(dashboard.SelectGroupById(7));
    dashboard.RefreshMusicPanel();
    EXPECT_EQ(ui().target_label->text().toStdString(), "应用目标：组「▣ Desk %2」\n范围：整机（2 台设备）");
    // Takes the devices out of the list and the targets before the locals are destroyed.
    dashboard.SetDeviceList({});
    MusicPanelProbe::Targets(dashboard, {}, nullptr);
}

// No call to RefreshMusicPanel here: selecting a row must update the target text by itself.
TEST_F(MusicPanelTest, TargetTextFollowsTheSelectedRow)
{
    DashboardDevices            devices;
    // Each device has its own location, because the loop selects by location.
    std::vector<RGBController*> two =
        devices.Add({ { "B", DEVICE_TYPE_LEDSTRIP, "Test", "at:b" }, { "C", DEVICE_TYPE_LEDSTRIP, "Test", "at:c" } });
    dashboard.SetDeviceList(two);
    dashboard.RestoreDeviceGroups();
    dashboard.SetEnabledControllers(two);
    for(RGBController* device : two)
    {
        ASSERT_TRUE(dashboard.SelectDevicesByLocation({ QString::fromStdString(device->GetLocation()) }));
        const QString text = ui().target_label->text();
        // The line break in the prefix makes the whole title match, not just its beginning.
        EXPECT_TRUE(text.startsWith(QStringLiteral("应用目标：%1\n").arg(dashboard.SelectionTitle()))) << text.toStdString();
        // Without this, a title stuck on the first device would still agree with an equally stuck
        // label.
        EXPECT_TRUE(dashboard.SelectionTitle().contains(QString::fromStdString(device->GetName())));
    }
    dashboard.SetDeviceList({});
    MusicPanelProbe::Targets(dashboard, {}, nullptr);
}

} // namespace

namespace
{

// Measures translated texts against the space their labels get. It does not use the fixture, whose
// dashboard would be built before the language could be changed.
TEST(MusicPanelTextsTest, EnglishRowNamesAndTheStatusAreNotCut)
{
    DashboardTestEnv env;
    InstallDictionaryTranslator(QStringLiteral("en"));
    {
        // The inner block destroys this dashboard before the language is switched back.
        KervaniDashboard dashboard;
        dashboard.resize(1280, 980);
        dashboard.ShowMusicPanel();
        // Shown so that the layouts run and contentsRect gives real widths.
        dashboard.show();
        QWidget* panel = MusicPanelProbe::Ui(dashboard).panel;
        ASSERT_NE(panel, nullptr);
        int fixed = 0;
        for(QLabel* label : panel->findChildren<QLabel*>())
        {
            // Equal minimum and maximum widths mark a fixed-width label, which cannot grow with a
            // longer text. Empty labels and those wider than 200 pixels are left out.
            if(label->minimumWidth() != label->maximumWidth() || label->text().isEmpty() || label->maximumWidth() > 200)
            {
                continue;
            }
            fixed++;
            const QFontMetrics metrics(label->font());
            // A label may be narrower than its text if it wraps, since the rest then moves to
            // another line.
            const bool fits = metrics.horizontalAdvance(label->text()) <= label->contentsRect().width();
            EXPECT_TRUE(fits || label->wordWrap()) << label->text().toStdString();
        }
        // Guards against a pass with nothing checked: at least six labels must have been measured.
        EXPECT_GT(fixed, 5);

        // The longest status beside the title fits or goes on to a second line.
        QLabel* state = MusicPanelProbe::Ui(dashboard).state_label;
        // Looked up in the engine's translation context, so the label gets the English text and
        // not the Chinese source.
        state->setText(KervaniMusicEngine::tr("正在重新连接音频采集设备..."));
        // Lets the layout react to the longer text before the width is read.
        QApplication::processEvents();
        const bool fits = QFontMetrics(state->font()).horizontalAdvance(state->text()) <= state->contentsRect().width();
        EXPECT_TRUE(fits || state->wordWrap()) << state->width();
    }
    // The translator applies to the whole process, and the other tests compare Chinese texts.
    InstallDictionaryTranslator(QStringLiteral("zh"));
}

} // namespace
