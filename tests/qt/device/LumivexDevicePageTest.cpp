/*
 * Drives the device page through its widgets and checks what it shows and what it writes to a fake
 * device. Each test loads a device from JSON, builds a page on it, finds controls by object name
 * and changes them as a user would. Mode, speed and direction edits reach the device at once,
 * while colour edits are gathered until the event loop runs, so tests call ProcessPendingEvents
 * before they look at colours. Device and settings events travel the other way and also need the
 * loop. A page must be gone before its device is refilled or freed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>

#include <nlohmann/json.hpp>

#include "ColorWheel.h"
#include "DescriptionFixture.h"
#include "DevicePageHandover.h"
#include "DeviceView.h"
#include "FakeRGBController.h"
#include "LumivexDeviceInfoPage.h"
#include "LumivexDevicePage.h"
#include "ProfileManager.h"
#include "QtTestApp.h"
#include "RGBControllerJSON.h"
#include "SettingsManager.h"
#include "TempConfigDir.h"
#include "TempResourceManager.h"

using nlohmann::json;

namespace
{
json Mode(const std::string& name, uint32_t flags, uint32_t color_mode, const json& extra = json::object())
{
    json mode = {{"name", name}, {"flags", flags}, {"color_mode", color_mode}};
    // Keys in `extra` replace the defaults above as well as adding new ones.
    mode.update(extra);
    return mode;
}

// Minimum and maximum equal the count, a fixed size, unless `extra` says otherwise; segments, zone
// modes and flags also come in through it.
json Zone(const std::string& name, uint32_t start, uint32_t count, const json& extra = json::object())
{
    json zone = {{"name", name}, {"type", 1}, {"start_idx", start}, {"leds_count", count}, {"leds_min", count}, {"leds_max", count}};
    zone.update(extra);
    return zone;
}

// The start counts from the beginning of the zone, not of the device. In the tests flag 1 marks a
// group and flag 2 a member listed under it.
json Segment(const std::string& name, uint32_t start, uint32_t count, uint32_t flags = 0)
{
    return {{"name", name}, {"type", 1}, {"start_idx", start}, {"leds_count", count}, {"flags", flags}};
}

// A device of `leds` LEDs named "LED i" with the given zones and modes.
void Load(FakeRGBController& device, uint32_t leds, const json& zones, const json& modes, int active_mode = 0,
          uint32_t flags = 0)
{
    json names = json::array();
    for(uint32_t i = 0; i < leds; i++)
    {
        names.push_back({{"name", "LED " + std::to_string(i)}});
    }
    // One colour per LED, all black, so a colour that differs from 0 later on was written by the
    // test or the page.
    DeviceFromJson({{"name", "Test"}, {"flags", flags}, {"leds", names}, {"colors", std::vector<uint32_t>(leds, 0)},
                    {"zones", zones}, {"modes", modes}, {"active_mode", active_mode}},
                   &device);
}

std::vector<std::string> Items(const QComboBox* box)
{
    std::vector<std::string> items;
    for(int i = 0; i < box->count(); i++)
    {
        items.push_back(box->itemText(i).toStdString());
    }
    return items;
}

bool Registered(RGBController& device, void* arg)
{
    // The list is guarded by the device's mutex, as devices may signal and pages may unregister on
    // different threads. The argument is compared as an address and not followed.
    std::lock_guard<std::mutex> lock(device.callback_mutex);
    return std::find(device.update_callback_args.begin(), device.update_callback_args.end(), arg) !=
           device.update_callback_args.end();
}

const json direct_mode = Mode("Direct", MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED);
}

// Members are destroyed in reverse order, so the resource manager goes before its temporary
// directory and the application object outlives both. Pages are locals of the tests and therefore
// go before the device and the manager.
class StandardDevicePageTest : public ::testing::Test
{
protected:
    template <class W> W* Find(LumivexDevicePage& page, const char* name)
    {
        // A wrong name or widget type gives null. The expectation then names the missing widget
        // before the caller uses the pointer.
        W* widget = page.findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // Replaces the resource manager with one that starts from these user interface settings. Pages
    // are built after the call, so that they do not refer to the manager it destroys.
    void UseSettings(const json& user_interface)
    {
        // The old manager is destroyed before the new one is made, so the two do not exist at the
        // same time on one configuration directory.
        resources.reset();
        resources = MakeTempResourceManager(config, {{"UserInterface", user_interface}});
    }

    QApplication*                    app = QtTestApp();
    TempConfigDir                    config;
    std::unique_ptr<ResourceManager> resources = MakeTempResourceManager(config, json::object());
    FakeRGBController                device;
    UpdateEventRecorder              events;
};

// Zones list their segments indented by four spaces, group members by eight;
// a segment entry lists its own LEDs and cannot be edited.
TEST_F(StandardDevicePageTest, ZoneBoxListsSegmentsUnderTheirZone)
{
    // "Sides" is a group without LEDs of its own; "Left" and "Right" after it are its members and
    // so get the deeper indent.
    Load(device, 10, json::array({Zone("Desk", 0, 2, {{"flags", 0x4}}),
                                  Zone("Strip", 2, 8, {{"segments", json::array({Segment("Front", 0, 4), Segment("Sides", 0, 0, 1),
                                                                                 Segment("Left", 4, 2, 2), Segment("Right", 6, 2, 2)})}})}),
         json::array({direct_mode}));
    LumivexDevicePage page(&device);
    auto*             zones = Find<QComboBox>(page, "ZoneBox");
    auto*             leds  = Find<QComboBox>(page, "LEDBox");
    auto*             edit  = Find<QPushButton>(page, "EditButton");
    EXPECT_EQ(Items(zones), (std::vector<std::string>{"Entire Device", "Desk", "Strip", "    Front", "    Sides", "        Left",
                                                      "        Right"}));
    EXPECT_TRUE(zones->isEnabled());
    EXPECT_EQ(Items(leds).front(), "Entire Device");
    // The leading entry plus ten LEDs.
    EXPECT_EQ(leds->count(), 11);

    zones->setCurrentIndex(1);
    EXPECT_EQ(Items(leds), (std::vector<std::string>{"Entire Zone", "LED 0", "LED 1"}));
    EXPECT_TRUE(edit->isEnabled());
    EXPECT_EQ(edit->text(), "Edit Zone");

    // Entry 5 is "Left": the zone starts at LED 2 and the segment at 4 within it, so its two LEDs
    // are 6 and 7.
    zones->setCurrentIndex(5);
    EXPECT_EQ(Items(leds), (std::vector<std::string>{"Entire Segment", "LED 6", "LED 7"}));
    EXPECT_FALSE(edit->isEnabled());
    auto* view = Find<DeviceView>(page, "DeviceViewBox");
    EXPECT_EQ(view->SelectedLEDs(), (std::vector<uint32_t>{6, 7}));

    // Choosing one LED of the segment loads its colour.
    device.SetColor(7, ToRGBColor(1, 2, 3));
    // Entry 0 stands for the whole segment and entry 1 for LED 6, so entry 2 is LED 7. Its colour
    // was set beforehand, and blue is read back as 3.
    leds->setCurrentIndex(2);
    EXPECT_EQ(view->SelectedLEDs(), (std::vector<uint32_t>{7}));
    EXPECT_EQ(Find<QSpinBox>(page, "BlueSpinBox")->value(), 3);

    // A device without zones, LEDs and modes still has the leading entry, but leaves nothing to
    // choose from.
    FakeRGBController bare;
    Load(bare, 0, json::array(), json::array());
    LumivexDevicePage bare_page(&bare);
    EXPECT_EQ(Items(Find<QComboBox>(bare_page, "ZoneBox")), std::vector<std::string>{"Entire Device"});
    EXPECT_FALSE(Find<QComboBox>(bare_page, "ZoneBox")->isEnabled());
    EXPECT_FALSE(Find<QComboBox>(bare_page, "LEDBox")->isEnabled());
}

// A described zone or segment may run past the device's LEDs (a zone up to the
// colour count, a segment anywhere): the page lists and picks only the LEDs there are.
TEST_F(StandardDevicePageTest, ZonePastTheLEDsListsOnlyTheLEDsThereAre)
{
    // Built directly and not through Load, which gives as many colours as LEDs; here six colours
    // back a zone of six while four LEDs exist.
    DeviceFromJson({{"name", "Test"},
                    {"leds", json::array({{{"name", "LED 0"}}, {{"name", "LED 1"}}, {{"name", "LED 2"}}, {{"name", "LED 3"}}})},
                    {"colors", std::vector<uint32_t>(6, 0)},
                    {"zones", json::array({Zone("Strip", 0, 6, {{"segments", json::array({Segment("Tail", 2, 6), Segment("Beyond", 9, 3)})}})})},
                    {"modes", json::array({direct_mode})}},
                   &device);
    // Stops if the description was cut down to four LEDs on reading, as the page would then have
    // nothing to leave out.
    ASSERT_EQ(device.GetLEDsInZone(0), 6u);
    LumivexDevicePage page(&device);
    auto*             zones = Find<QComboBox>(page, "ZoneBox");
    auto*             leds  = Find<QComboBox>(page, "LEDBox");

    zones->setCurrentIndex(1);
    EXPECT_EQ(Items(leds), (std::vector<std::string>{"Entire Zone", "LED 0", "LED 1", "LED 2", "LED 3"}));

    // "Tail" would cover LEDs 2 to 7, of which 2 and 3 exist.
    zones->setCurrentIndex(2);
    EXPECT_EQ(Items(leds), (std::vector<std::string>{"Entire Segment", "LED 2", "LED 3"}));
    device.SetColor(3, ToRGBColor(4, 5, 6));
    leds->setCurrentIndex(2);
    EXPECT_EQ(Find<DeviceView>(page, "DeviceViewBox")->SelectedLEDs(), std::vector<uint32_t>{3});
    EXPECT_EQ(Find<QSpinBox>(page, "BlueSpinBox")->value(), 6);

    // "Beyond" starts at 9, past the last LED, so not even the leading entry remains.
    zones->setCurrentIndex(3);
    EXPECT_EQ(leds->count(), 0);
    EXPECT_FALSE(leds->isEnabled());
}

// A zone of a device with per-zone modes can follow the device; a device mode
// that resets every zone's mode leaves the zone nothing else.
TEST_F(StandardDevicePageTest, FollowDeviceModeAndTheZoneResetMode)
{
    const json zone_modes = json::array({Mode("Static", MODE_FLAG_HAS_MODE_SPECIFIC_COLOR | MODE_FLAG_HAS_SPEED, MODE_COLORS_MODE_SPECIFIC,
                                              {{"colors", {0}}, {"colors_min", 1}, {"colors_max", 1}, {"speed_max", 10}}),
                                         Mode("Breathing", MODE_FLAG_HAS_SPEED, MODE_COLORS_NONE, {{"speed_max", 10}})});
    // "Top" brings its own modes with "Breathing" active; "Base" has none.
    const json zones      = json::array({Zone("Top", 0, 2, {{"modes", zone_modes}, {"active_mode", 1}}), Zone("Base", 2, 2)});
    const json modes      = json::array({direct_mode, Mode("Wave", MODE_FLAG_REQUIRES_ZONE_MODE_RESET | MODE_FLAG_HAS_SPEED, MODE_COLORS_NONE,
                                                             {{"speed_max", 10}})});

    Load(device, 4, zones, modes, 0);
    {
        // The page lives in its own block so that it is gone before the device is loaded again
        // below.
        LumivexDevicePage page(&device);
        auto*             mode_box = Find<QComboBox>(page, "ModeBox");
        Find<QComboBox>(page, "ZoneBox")->setCurrentIndex(1);
        EXPECT_EQ(Items(mode_box), (std::vector<std::string>{"Follow Device Mode", "Static", "Breathing"}));
        // "Follow Device Mode" takes entry 0, so zone mode n is shown at entry n + 1 and active
        // mode 1 at entry 2.
        EXPECT_EQ(mode_box->currentIndex(), 2);
        EXPECT_TRUE(mode_box->isEnabled());
        EXPECT_TRUE(Find<QSlider>(page, "SpeedSlider")->isEnabled());
        EXPECT_EQ(mode_box->itemData(0, Qt::ToolTipRole).toString(), "Follow the device's global mode");
        EXPECT_EQ(mode_box->itemData(1, Qt::ToolTipRole).toString(), "Sets the entire device or a zone to a single color.");

        device.ClearCalls();
        mode_box->setCurrentIndex(0);
        // The value -1 means that the zone has no mode of its own and follows the device.
        EXPECT_EQ(device.GetZoneActiveMode(0), -1);
        EXPECT_EQ(device.HookNames(), std::vector<std::string>{"UpdateZoneMode"});
        // Speed belonged to the zone's own mode; a zone that follows the device has no mode to
        // edit here.
        EXPECT_FALSE(Find<QSlider>(page, "SpeedSlider")->isEnabled());
    }

    // Device mode 1 is "Wave", which asks for the zone modes to be reset.
    Load(device, 4, zones, modes, 1);
    LumivexDevicePage page(&device);
    auto*             mode_box = Find<QComboBox>(page, "ModeBox");
    Find<QComboBox>(page, "ZoneBox")->setCurrentIndex(1);
    EXPECT_EQ(Items(mode_box), std::vector<std::string>{"Follow Device Mode"});
    EXPECT_FALSE(mode_box->isEnabled());
    for(const char* name : {"PerLEDCheck", "ModeSpecificCheck", "RandomCheck", "DirectionBox"})
    {
        // Looked up as plain widgets, since the names cover both radio buttons and a combo box.
        EXPECT_FALSE(page.findChild<QWidget*>(name)->isEnabled()) << name;
    }
    // "Wave" does have a speed, but it belongs to the device and cannot be changed while a zone is
    // chosen.
    EXPECT_FALSE(Find<QSlider>(page, "SpeedSlider")->isEnabled());
    EXPECT_FALSE(Find<QSlider>(page, "BrightnessSlider")->isEnabled());
}

// What a mode's flags and limits make of the controls, and what the controls write back.
TEST_F(StandardDevicePageTest, ModeFlagsAndLimitsDriveTheControls)
{
    // One mode with the state its controls should show, followed by the edits to make. An index or
    // target of -1 skips that check or edit, and the speed and brightness numbers count only when
    // the control is enabled.
    struct Case
    {
        const char*              what;
        json                     mode;
        bool                     speed_on;
        int                      speed_lo, speed_hi, speed_shown;
        bool                     brightness_on;
        int                      brightness_shown;
        std::vector<std::string> directions;
        int                      direction_shown;
        // One character each for the per-LED, mode-specific and random buttons, in this order;
        // "c-e" is per-LED checked, mode-specific off and random available.
        std::string              checks; // enabled/checked per colour button: "-" off, "e" enabled, "c" checked
        std::string              save_text;
        bool                     save_on;
        bool                     set_all_on;
        int                      move_speed_to, speed_written;
        int                      choose_direction, direction_written;
    };
    // In the first case the limits run from 100 down to 0, so the slider is mirrored: a speed of
    // 100 shows as 100 + 0 - 100 = 0, and moving it to 100 writes 0. In the third, direction 8 is
    // the fifth entry, "Down-Left", because the list leaves out directions the mode lacks;
    // choosing entry 1, "Down", writes 3 and not 1.
    const Case cases[] = {
        {"inverted speed", Mode("Static", MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_MODE_SPECIFIC_COLOR, MODE_COLORS_MODE_SPECIFIC,
                                {{"speed_min", 100}, {"speed_max", 0}, {"speed", 100}, {"colors", {0}}, {"colors_min", 1}, {"colors_max", 1}}),
         true, 0, 100, 0, false, 0, {}, -1, "-c-", "Saving Not Supported", false, true, 100, 0, -1, 0},
         {"upright speed, brightness", Mode("static", MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_MANUAL_SAVE, MODE_COLORS_NONE,
                                {{"speed_min", 1}, {"speed_max", 5}, {"speed", 2}, {"brightness_max", 255}, {"brightness", 128}}),
         true, 1, 5, 2, true, 128, {}, -1, "---", "Save To Device", true, false, 4, 4, -1, 0},
        {"vertical and diagonal directions", Mode("Breathing", MODE_FLAG_HAS_DIRECTION_UD | MODE_FLAG_HAS_DIRECTION_DIAGONAL |
                                                                   MODE_FLAG_AUTOMATIC_SAVE | MODE_FLAG_HAS_RANDOM_COLOR,
                                                               MODE_COLORS_RANDOM, {{"direction", 8}}),
         false, 0, 0, 0, false, 0, {"Up", "Down", "Up-Left", "Up-Right", "Down-Left", "Down-Right"}, 4, "--c", "Saved To Device", false,
         false, -1, 0, 1, 3},
        {"all direction groups", Mode("Wave", MODE_FLAG_HAS_DIRECTION_LR | MODE_FLAG_HAS_DIRECTION_UD | MODE_FLAG_HAS_DIRECTION_HV |
                                                  MODE_FLAG_HAS_PER_LED_COLOR | MODE_FLAG_HAS_RANDOM_COLOR,
                                              MODE_COLORS_PER_LED, {{"direction", 5}}),
         false, 0, 0, 0, false, 0, {"Left", "Right", "Up", "Down", "Horizontal", "Vertical"}, 5, "c-e", "Saving Not Supported", false,
         false, -1, 0, 0, 0},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Load(device, 3, json::array({Zone("Strip", 0, 3)}), json::array({c.mode}));
        // The page is local to the loop body, so it is deleted before the next case refills the
        // device.
        LumivexDevicePage page(&device);
        auto*             speed      = Find<QSlider>(page, "SpeedSlider");
        auto*             brightness = Find<QSlider>(page, "BrightnessSlider");
        auto*             direction  = Find<QComboBox>(page, "DirectionBox");
        EXPECT_EQ(speed->isEnabled(), c.speed_on);
        if(c.speed_on)
        {
            EXPECT_EQ(speed->minimum(), c.speed_lo);
            EXPECT_EQ(speed->maximum(), c.speed_hi);
            EXPECT_EQ(speed->value(), c.speed_shown);
        }
        EXPECT_EQ(brightness->isEnabled(), c.brightness_on);
        if(c.brightness_on)
        {
            EXPECT_EQ(brightness->value(), c.brightness_shown);
        }
        EXPECT_EQ(Items(direction), c.directions);
        EXPECT_EQ(direction->isEnabled(), !c.directions.empty());
        if(c.direction_shown >= 0)
        {
            EXPECT_EQ(direction->currentIndex(), c.direction_shown);
        }
        const char* buttons[] = {"PerLEDCheck", "ModeSpecificCheck", "RandomCheck"};
        for(int i = 0; i < 3; i++)
        {
            auto* button = Find<QRadioButton>(page, buttons[i]);
            EXPECT_EQ(button->isEnabled(), c.checks[i] != '-') << buttons[i];
            EXPECT_EQ(button->isChecked(), c.checks[i] == 'c') << buttons[i];
        }
        auto* save = Find<QPushButton>(page, "DeviceSaveButton");
        EXPECT_EQ(save->text().toStdString(), c.save_text);
        EXPECT_EQ(save->isEnabled(), c.save_on);
        EXPECT_EQ(Find<QPushButton>(page, "SetAllButton")->isEnabled(), c.set_all_on);

        if(c.move_speed_to >= 0)
        {
            speed->setValue(c.move_speed_to);
            // Read without running the event loop: the slider writes the speed at once.
            EXPECT_EQ(device.GetModeSpeed(0), uint32_t(c.speed_written));
        }
        // Choosing the entry that is already current emits no signal, so such a case could not
        // show a write.
        if(c.choose_direction >= 0 && c.choose_direction != direction->currentIndex())
        {
            direction->setCurrentIndex(c.choose_direction);
            EXPECT_EQ(device.GetModeDirection(0), uint32_t(c.direction_written));
        }
    }
}

// Hex text is red first or blue first by "hex_format"; only "RGB" and "BGR" count.
TEST_F(StandardDevicePageTest, HexFieldFollowsTheHexFormat)
{
    struct Case
    {
        const char* format;
        const char* red_text;
        const char* typed;
        int         red, green, blue;
    };
    // Read blue first, "0000FF" has FF in its last pair, which makes red 255. The lower-case "rgb"
    // is not recognised, so the page starts red first, and text that is no colour counts as black.
    const Case cases[] = {
        {"RGB", "FF0000", "#0000FF", 0, 0, 255},
        {"BGR", "0000FF", "#0000FF", 255, 0, 0},
        {"BGR", "0000FF", "#00FF00", 0, 255, 0},
        {"rgb", "FF0000", "0000FF", 0, 0, 255},
        {"BGR", "0000FF", "not hex", 0, 0, 0},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.format + std::string(" ") + c.typed);
        // The page takes the format when it is built, so the settings are replaced first.
        UseSettings({{"hex_format", c.format}});
        Load(device, 2, json::array({Zone("Strip", 0, 2)}), json::array({direct_mode}));
        LumivexDevicePage page(&device);
        auto*             hex = Find<QLineEdit>(page, "HexLineEdit");
        // Changing a spin box rewrites the hex text, which shows the order in use before anything
        // is typed.
        Find<QSpinBox>(page, "RedSpinBox")->setValue(255);
        EXPECT_EQ(hex->text().toStdString(), c.red_text);
        hex->setText(QString::fromLatin1(c.typed));
        EXPECT_EQ(Find<QSpinBox>(page, "RedSpinBox")->value(), c.red);
        EXPECT_EQ(Find<QSpinBox>(page, "GreenSpinBox")->value(), c.green);
        EXPECT_EQ(Find<QSpinBox>(page, "BlueSpinBox")->value(), c.blue);
        EXPECT_EQ(hex->text().toStdString(), c.typed) << "the field being typed in is not rewritten";
        // The colour is written to the device once the event loop runs; the widgets above changed
        // at once.
        ProcessPendingEvents();
        EXPECT_EQ(device.GetColor(0), ToRGBColor(c.red, c.green, c.blue));
    }

    // A later settings change reaches the page; "rgb" leaves the format it had.
    UseSettings({{"hex_format", "BGR"}});
    LumivexDevicePage page(&device);
    // On a running page the unknown "rgb" changes nothing, so "BGR" stays, while in the table
    // above a new page given "rgb" used red first.
    resources->GetSettingsManager()->SetSettings("UserInterface", {{"hex_format", "rgb"}});
    ProcessPendingEvents();
    Find<QSpinBox>(page, "RedSpinBox")->setValue(255);
    Find<QSpinBox>(page, "GreenSpinBox")->setValue(0);
    Find<QSpinBox>(page, "BlueSpinBox")->setValue(0);
    EXPECT_EQ(Find<QLineEdit>(page, "HexLineEdit")->text(), "0000FF");
    resources->GetSettingsManager()->SetSettings("UserInterface", {{"hex_format", "RGB"}});
    ProcessPendingEvents();
    // Red is already 255 and setting it again would emit nothing, so green is changed to have the
    // hex text rewritten in the new order.
    Find<QSpinBox>(page, "GreenSpinBox")->setValue(1);
    EXPECT_EQ(Find<QLineEdit>(page, "HexLineEdit")->text(), "FF0100");
}

// Colour edits in one turn of the event loop reach the device once, with the
// last colour; a mode whose device saves every change gets colours only on
// "Apply Colors To Selection".
TEST_F(StandardDevicePageTest, ColourEditsAreCoalescedOrWaitForApply)
{
    // The two cases differ in one flag: a device that saves each change by itself must not receive
    // every step of a colour drag.
    struct Case
    {
        const char* what;
        uint32_t    extra_flags;
        std::size_t frames_before_apply;
        bool        apply_on;
    };
    const Case cases[] = {
        {"written at once", 0, 1, false},
        {"device saves every change", MODE_FLAG_AUTOMATIC_SAVE, 0, true},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Load(device, 4, json::array({Zone("Strip", 0, 4)}),
             json::array({Mode("Static", MODE_FLAG_HAS_PER_LED_COLOR | c.extra_flags, MODE_COLORS_PER_LED)}));
        LumivexDevicePage page(&device);
        device.RegisterUpdateCallback(&UpdateEventRecorder::Callback, &events);
        // Counting starts after the page is built and the recorder registered, so only the edits
        // below are counted.
        events.Clear();
        auto* wheel = Find<ColorWheel>(page, "ColorWheelBox");
        // The three signals come with no event loop turn between them; the first two colours
        // should not reach the device.
        emit wheel->colorChanged(QColor(10, 0, 0));
        emit wheel->colorChanged(QColor(20, 0, 0));
        emit wheel->colorChanged(QColor(30, 40, 50));
        // The widgets follow each edit at once, also in the mode that waits for the button.
        EXPECT_EQ(Find<QSpinBox>(page, "GreenSpinBox")->value(), 40);
        ProcessPendingEvents();
        EXPECT_EQ(events.Count(RGBCONTROLLER_UPDATE_REASON_UPDATELEDS), c.frames_before_apply);
        EXPECT_EQ(device.GetColor(3), c.frames_before_apply ? ToRGBColor(30, 40, 50) : 0u);

        auto* apply = Find<QPushButton>(page, "ApplyColorsButton");
        EXPECT_EQ(apply->isEnabled(), c.apply_on);
        if(c.apply_on)
        {
            // The button writes directly, so the frame is there without running the event loop.
            apply->click();
            EXPECT_EQ(events.Count(RGBCONTROLLER_UPDATE_REASON_UPDATELEDS), 1u);
            EXPECT_EQ(device.GetColor(3), ToRGBColor(30, 40, 50));
        }
        // The same device serves the next case, which registers the recorder again; one left over
        // would count its events twice.
        device.UnregisterUpdateCallback(&events);
    }
}

// The window's "all devices to one colour": the custom mode, then its colours.
TEST_F(StandardDevicePageTest, SetCustomModeColoursTheChosenMode)
{
    struct Case
    {
        const char* what;
        json        custom;
    };
    const Case cases[] = {
        {"per-LED", Mode("Direct", MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED)},
        {"mode-specific", Mode("Static", MODE_FLAG_HAS_MODE_SPECIFIC_COLOR, MODE_COLORS_MODE_SPECIFIC,
                               {{"colors", {0, 0}}, {"colors_min", 1}, {"colors_max", 2}})},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The device starts in "Breathing", so the custom mode at index 1 has to be chosen as well
        // as coloured.
        Load(device, 3, json::array({Zone("Strip", 0, 3)}),
             json::array({Mode("Breathing", MODE_FLAG_HAS_SPEED, MODE_COLORS_NONE, {{"speed_max", 4}}), c.custom}));
        LumivexDevicePage page(&device);
        page.SetCustomMode(10, 20, 30);
        // Mode and colours are checked without an event loop turn, as this call does not wait like
        // a colour edit does.
        EXPECT_EQ(device.GetActiveMode(), 1);
        EXPECT_EQ(Find<QComboBox>(page, "ModeBox")->currentIndex(), 1);
        EXPECT_EQ(Find<QSpinBox>(page, "GreenSpinBox")->value(), 20);
        const rgb_color expected = ToRGBColor(10, 20, 30);
        if(c.custom["color_mode"] == MODE_COLORS_PER_LED)
        {
            EXPECT_EQ(device.GetColor(0), expected);
            EXPECT_EQ(device.GetColor(2), expected);
        }
        else
        {
            EXPECT_EQ(device.GetModeColor(1, 0), expected);
            // A mode-specific mode gets the colour in all its slots, here both, while the per-LED
            // colours stay black.
            EXPECT_EQ(device.GetModeColor(1, 1), expected);
            EXPECT_EQ(device.GetColor(0), 0u);
        }
    }
}

// Each device event posts one reaction to the page.
TEST_F(StandardDevicePageTest, UpdateReasonsReachThePage)
{
    Load(device, 3, json::array({Zone("Strip", 0, 3)}),
         json::array({direct_mode, Mode("Breathing", 0, MODE_COLORS_NONE), Mode("Flashing", 0, MODE_COLORS_NONE)}));
    LumivexDevicePage page(&device);
    // Counts the page's requests to refresh the device list, which a few of the update reasons
    // cause.
    QSignalSpy        refresh(&page, &LumivexDevicePage::RefreshList);
    auto*             zones    = Find<QComboBox>(page, "ZoneBox");
    auto*             mode_box = Find<QComboBox>(page, "ModeBox");

    for(uint32_t reason : {0u, 3u, 4u, 5u, 8u, 9u, 11u, 200u})
    {
        device.SignalUpdate(reason);
    }
    ProcessPendingEvents();
    EXPECT_EQ(refresh.count(), 0);
    for(uint32_t reason : {6u, 7u, 10u})
    {
        device.SignalUpdate(reason);
    }
    ProcessPendingEvents();
    // Three events waiting together still give three requests; they are not merged into one.
    EXPECT_EQ(refresh.count(), 3);

    // Another caller's mode change shows; the page's own is not rebuilt over.
    device.SetActiveMode(2);
    ProcessPendingEvents();
    EXPECT_EQ(mode_box->currentIndex(), 2);
    mode_box->setCurrentIndex(1);
    EXPECT_EQ(device.GetActiveMode(), 1);
    // Set behind the page's back, with no event. Had the page rebuilt itself after its own mode
    // change, it would read 0 here and show entry 0; it still shows 1.
    device.active_mode = 0;
    ProcessPendingEvents();
    EXPECT_EQ(mode_box->currentIndex(), 1);
    // A later event that is not an echo of the page's own change does make it read the mode again.
    device.SignalUpdate(RGBCONTROLLER_UPDATE_REASON_SAVEMODE);
    ProcessPendingEvents();
    EXPECT_EQ(mode_box->currentIndex(), 0);

    // Only a new device configuration rebuilds the zone list.
    device.zones[0].name = "Renamed";
    device.SignalUpdate(RGBCONTROLLER_UPDATE_REASON_CONFIGUREZONE);
    ProcessPendingEvents();
    EXPECT_EQ(zones->itemText(1), "Strip");
    device.SignalUpdate(RGBCONTROLLER_UPDATE_REASON_SETCONFIGURATION);
    ProcessPendingEvents();
    EXPECT_EQ(zones->itemText(1), "Renamed");

    // Zone and segment events lay the view out again, also when no count changes.
    auto* view = Find<DeviceView>(page, "DeviceViewBox");
    page.show();
    page.ShowDeviceView();
    // Rendering the visible view brings its layout up to date, so that there are rectangles to
    // compare with.
    view->grab();
    // A map three rows high and one column wide puts LED 2 in the third row; as a line zone the
    // three LEDs share one row.
    device.zones[0].matrix_map.Set(3, 1, std::vector<uint32_t>{0, 1, 2}.data());
    for(uint32_t reason : {3u, 4u, 5u, 9u})
    {
        SCOPED_TRACE(reason);
        const float before    = view->LEDRects().at(2).y;
        // Swapping between matrix and line moves LED 2 vertically each time, while the number of
        // zones and LEDs stays the same.
        device.zones[0].type = device.zones[0].type == ZONE_TYPE_MATRIX ? ZONE_TYPE_LINEAR : ZONE_TYPE_MATRIX;
        device.SignalUpdate(reason);
        ProcessPendingEvents();
        // The view is rendered again before reading, as the new layout may be made only when the
        // view paints.
        view->grab();
        EXPECT_NE(view->LEDRects().at(2).y, before);
    }
}

// Several LEDs picked in the view become the multiple-LED entry, also when a
// zone was shown: the view keeps the user's selection.
TEST_F(StandardDevicePageTest, ViewSelectionOfSeveralLEDs)
{
    Load(device, 6, json::array({Zone("Top", 0, 3), Zone("Base", 3, 3)}), json::array({direct_mode}));
    LumivexDevicePage page(&device);
    auto*             view  = Find<DeviceView>(page, "DeviceViewBox");
    auto*             zones = Find<QComboBox>(page, "ZoneBox");
    auto*             leds  = Find<QComboBox>(page, "LEDBox");

    // Emitted by hand as the view would do it; -1 stands for no zone and no segment.
    emit view->selectionChanged(-1, -1, {0, 1, 2});
    // The whole device, six LEDs and the extra entry for the multiple selection.
    EXPECT_EQ(leds->count(), 8);
    EXPECT_EQ(leds->currentText(), "Multiple (3)");
    // Choosing an ordinary entry drops the extra one, so the count returns to seven.
    leds->setCurrentIndex(2);
    EXPECT_EQ(leds->count(), 7);

    emit view->selectionChanged(-1, -1, {4});
    EXPECT_EQ(leds->currentText(), "LED 4");
    EXPECT_EQ(view->SelectedLEDs(), std::vector<uint32_t>{4});

    // Zone 1 is entry 2, since entry 0 is the whole device.
    emit view->selectionChanged(1, -1, {3, 4, 5});
    EXPECT_EQ(zones->currentIndex(), 2);
    EXPECT_EQ(leds->currentText(), "Entire Zone");

    // Adds zone 0 to the LEDs 3 to 5 already selected. All six no longer belong to one zone, so
    // the page leaves the zone entry without resetting the view's selection.
    view->SelectZoneLEDs(0, true);
    EXPECT_EQ(zones->currentIndex(), 0);
    EXPECT_EQ(leds->currentText(), "Multiple (6)");
    EXPECT_EQ(view->SelectedLEDs().size(), 6u);

    emit view->selectionChanged(-1, -1, {});
    EXPECT_EQ(leds->count(), 7);
    EXPECT_EQ(leds->currentIndex(), 0);
}

// The window hands the device list over while the old devices still exist:
// the pages of departed devices go first, each unregistering as it goes, and a
// device that lives on no longer calls into them.
TEST_F(StandardDevicePageTest, HandOverDeletesPagesBeforeTheirDevicesGo)
{
    // Held by pointer so that the worker thread can free it while the test is still running.
    auto leaving = std::make_unique<FakeRGBController>();
    Load(*leaving, 2, json::array({Zone("Strip", 0, 2)}), json::array({direct_mode}));
    Load(device, 2, json::array({Zone("Strip", 0, 2)}), json::array({direct_mode}));

    std::vector<LumivexDevicePage*>     pages = {new LumivexDevicePage(leaving.get()), new LumivexDevicePage(&device)};
    std::vector<LumivexDeviceInfoPage*> infos = {new LumivexDeviceInfoPage(leaving.get()), new LumivexDeviceInfoPage(&device)};
    // Kept as bare addresses to look for in the callback lists after the pages are deleted.
    void* const                         gone[] = {pages[0], infos[0]};

    // The list changes on a worker thread; it waits for the window's hand-over,
    // then frees the device that left. Events it posted before are dropped with the page.
    std::atomic<bool> freed{false};
    std::thread       worker([&]() {
        // Signalled from the worker, so the pages' reactions wait in the main thread's event queue
        // until the pages are deleted.
        leaving->SignalUpdate(RGBCONTROLLER_UPDATE_REASON_CONFIGUREDEVICE);
        // Runs the deletion on the thread of the widgets and holds the worker until it is done, so
        // the device cannot be freed while a page still refers to it.
        QMetaObject::invokeMethod(
            app,
            [&]() {
                // The departed device is missing here; pages whose device is not in the list are
                // deleted and taken out of the vector.
                const std::vector<RGBController*> listed = {&device};
                DeletePagesOfDepartedDevices(pages, listed);
                DeletePagesOfDepartedDevices(infos, listed);
            },
            Qt::BlockingQueuedConnection);
        for(void* page : gone)
        {
            EXPECT_FALSE(Registered(*leaving, page));
        }
        // With its pages gone the device can still signal, and nothing must be called.
        leaving->SignalUpdate(RGBCONTROLLER_UPDATE_REASON_HIDDEN);
        leaving.reset();
        freed = true;
    });
    // The main thread has to run its event loop here, because the worker waits for it to execute
    // the hand-over; joining first would block both threads.
    EXPECT_TRUE(SpinUntil([&]() { return freed.load(); }));
    worker.join();
    ProcessPendingEvents();

    // Stops the test here if the size is wrong, as the elements are accessed by index below.
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(pages[0]->GetController(), &device);
    EXPECT_TRUE(Registered(device, pages[0]));

    // The settings store no longer calls the deleted pages either.
    resources->GetSettingsManager()->SetSettings("UserInterface", {{"hex_format", "BGR"}});
    ProcessPendingEvents();
    void* const kept[] = {pages[0], infos[0]};
    delete pages[0];
    delete infos[0];
    for(void* page : kept)
    {
        EXPECT_FALSE(Registered(device, page));
    }
    // No page exists any more, so neither the settings nor the device may call one.
    resources->GetSettingsManager()->SetSettings("UserInterface", {{"hex_format", "RGB"}});
    device.SignalUpdate(RGBCONTROLLER_UPDATE_REASON_HIDDEN);
    ProcessPendingEvents();
}

// A mode-specific mode lists its colours; the spin box resizes them within the
// mode's limits and a colour edit writes the chosen colour of the mode.
TEST_F(StandardDevicePageTest, ModeSpecificColours)
{
    // Colours hold red in the lowest byte: 0x0000FF is red, 0x00FF00 green and 0xFF0000 blue.
    Load(device, 3, json::array({Zone("Strip", 0, 3)}),
         json::array({Mode("Static", MODE_FLAG_HAS_MODE_SPECIFIC_COLOR, MODE_COLORS_MODE_SPECIFIC,
                           {{"colors", {0x0000FF, 0x00FF00, 0xFF0000, 0x000001}}, {"colors_min", 1}, {"colors_max", 4}})}));
    LumivexDevicePage page(&device);
    auto*             spin = Find<QSpinBox>(page, "SpinBoxModeColors");
    auto*             leds = Find<QComboBox>(page, "LEDBox");
    EXPECT_EQ(Find<QLabel>(page, "LEDLabel")->text(), "Color:");
    EXPECT_EQ(spin->minimum(), 1);
    EXPECT_EQ(spin->maximum(), 4);
    EXPECT_EQ(Items(leds), (std::vector<std::string>{"Mode-Specific Color 0", "Mode-Specific Color 1", "Mode-Specific Color 2",
                                                     "Mode-Specific Color 3"}));
    EXPECT_EQ(Find<QSpinBox>(page, "RedSpinBox")->value(), 255);
    // Entry 2 is 0xFF0000, so the blue box shows 255.
    leds->setCurrentIndex(2);
    EXPECT_EQ(Find<QSpinBox>(page, "BlueSpinBox")->value(), 255);

    device.RegisterUpdateCallback(&UpdateEventRecorder::Callback, &events);
    Find<QSpinBox>(page, "GreenSpinBox")->setValue(9);
    ProcessPendingEvents();
    // The colour that was shown, blue 255, with the edited green added; the neighbouring slot
    // below must keep its value.
    EXPECT_EQ(device.GetModeColor(0, 2), ToRGBColor(0, 9, 255));
    EXPECT_EQ(device.GetModeColor(0, 1), 0x00FF00u);
    EXPECT_GE(events.Count(RGBCONTROLLER_UPDATE_REASON_UPDATEMODE), 1u);
    // The edit changes the mode, not the LEDs, so no LED frame is reported.
    EXPECT_EQ(events.Count(RGBCONTROLLER_UPDATE_REASON_UPDATELEDS), 0u);

    // Cutting the mode to two colours removes the chosen third one, so the list goes back to its
    // first entry.
    spin->setValue(2);
    EXPECT_EQ(device.GetModeColorsCount(0), 2u);
    EXPECT_EQ(leds->count(), 2);
    EXPECT_EQ(leds->currentIndex(), 0);
    device.UnregisterUpdateCallback(&events);
}

// A single LED is the whole list: no leading entry, the box disabled, its colour loaded.
TEST_F(StandardDevicePageTest, SingleLEDDevice)
{
    DeviceFromJson({{"name", "Mouse"}, {"leds", json::array({{{"name", "Logo"}}})}, {"colors", {0x336699}},
                    {"zones", json::array({Zone("Logo", 0, 1)})}, {"modes", json::array({direct_mode})}},
                   &device);
    LumivexDevicePage page(&device);
    auto*             leds = Find<QComboBox>(page, "LEDBox");
    EXPECT_EQ(Items(leds), std::vector<std::string>{"Logo"});
    EXPECT_FALSE(leds->isEnabled());
    // The stored 0x336699 has red 0x99 in its lowest byte, and the hex field writes red first.
    EXPECT_EQ(Find<QLineEdit>(page, "HexLineEdit")->text(), "996633");
    EXPECT_EQ(Find<DeviceView>(page, "DeviceViewBox")->SelectedLEDs(), std::vector<uint32_t>{0});
}

// The LED view shows only for per-LED modes while the window allows it; saving,
// "Apply All Devices" and a language change.
TEST_F(StandardDevicePageTest, ViewButtonsAndLanguageChange)
{
    Load(device, 4, json::array({Zone("Top", 0, 2), Zone("Base", 2, 2)}),
         json::array({Mode("Static", MODE_FLAG_HAS_PER_LED_COLOR | MODE_FLAG_MANUAL_SAVE, MODE_COLORS_PER_LED),
                      Mode("Breathing", MODE_FLAG_HAS_SPEED, MODE_COLORS_NONE, {{"speed_max", 3}})}));
    LumivexDevicePage page(&device);
    // isVisible() is true only when the parents are shown too, so without this the checks of the
    // frame would say nothing.
    page.show();
    auto* frame = Find<QScrollArea>(page, "DeviceViewBoxFrame");
    EXPECT_FALSE(frame->isVisible());
    page.ShowDeviceView();
    EXPECT_TRUE(frame->isVisible());
    // "Breathing" has no per-LED colours, so the frame disappears although the window still allows
    // it, and it returns with the mode.
    Find<QComboBox>(page, "ModeBox")->setCurrentIndex(1);
    EXPECT_FALSE(frame->isVisible());
    Find<QComboBox>(page, "ModeBox")->setCurrentIndex(0);
    EXPECT_TRUE(frame->isVisible());
    page.HideDeviceView();
    EXPECT_FALSE(frame->isVisible());

    // Forgets the hooks called by the mode changes above, so the count covers the button alone.
    device.ClearCalls();
    Find<QPushButton>(page, "DeviceSaveButton")->click();
    EXPECT_EQ(device.Count("SaveMode"), 1u);

    QSignalSpy all(&page, &LumivexDevicePage::SetAllDevices);
    Find<QSpinBox>(page, "RedSpinBox")->setValue(7);
    Find<QPushButton>(page, "SetAllButton")->click();
    ASSERT_EQ(all.count(), 1);
    // The first argument of the signal is red, as set in the spin box.
    EXPECT_EQ(all[0][0].value<uchar>(), 7);

    Find<QComboBox>(page, "ZoneBox")->setCurrentIndex(2);
    // Sent straight to the page, without a translator, so the texts stay the same. The lists are
    // built again, which takes the zone choice back to the whole device.
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(&page, &change);
    EXPECT_EQ(Find<QComboBox>(page, "ZoneBox")->currentText(), "Entire Device");
    EXPECT_EQ(Find<QPushButton>(page, "DeviceSaveButton")->text(), "Save To Device");
}

// "Edit" opens the device editor for the whole device and the zone editor for
// a zone, then comes back to the same entry; outside per-LED modes it does nothing.
TEST_F(StandardDevicePageTest, EditButtonOpensTheEditor)
{
    // The flags on the device and on both zones mark them as configurable, so there is an editor
    // to open for each.
    Load(device, 4, json::array({Zone("Top", 0, 2, {{"flags", 0x4}}), Zone("Base", 2, 2, {{"flags", 0x4}})}),
         json::array({direct_mode, Mode("Breathing", 0, MODE_COLORS_NONE)}), 0, 0x10000);
    LumivexDevicePage page(&device);
    std::vector<std::string> opened;
    auto                     edit = [&]() {
        // The editor blocks the slot until it is closed, so the closing is scheduled beforehand
        // and runs inside the dialog's own event loop.
        QTimer::singleShot(0, [&]() {
            if(QWidget* modal = QApplication::activeModalWidget())
            {
                opened.push_back(modal->metaObject()->className());
                modal->close();
            }
        });
        // Calls the slot by name and so does not depend on whether the button is enabled.
        QMetaObject::invokeMethod(&page, "on_EditButton_clicked");
    };
    edit();
    Find<QComboBox>(page, "ZoneBox")->setCurrentIndex(2);
    edit();
    // Entry 2 is "Base"; after the editor closes the page must be back on it, not on the whole
    // device.
    EXPECT_EQ(Find<QComboBox>(page, "ZoneBox")->currentIndex(), 2);
    EXPECT_EQ(opened, (std::vector<std::string>{"LumivexDeviceEditorDialog", "LumivexZoneEditorDialog"}));

    device.SetActiveMode(1);
    ProcessPendingEvents();
    opened.clear();
    // Closes a dialog that should not appear, as it would otherwise block the test; the class
    // names are not needed here.
    QTimer::singleShot(50, [&]() {
        if(QWidget* modal = QApplication::activeModalWidget())
        {
            opened.push_back("unexpected");
            modal->close();
        }
    });
    QMetaObject::invokeMethod(&page, "on_EditButton_clicked");
    // The condition stays false, so this waits the full 100 ms, long enough for the 50 ms timer to
    // fire while the variables it refers to still exist.
    SpinUntil([]() { return false; }, 100);
    EXPECT_TRUE(opened.empty());
}

// The small complete device, read from its description: shown, then edited
// through its zone mode, with exactly the hooks the edits call for.
TEST_F(StandardDevicePageTest, DescriptionFixtureShownAndWritten)
{
    FakeRGBController source;
    FillDescriptionFixture(source);
    // Writes the source device as JSON and reads it into the fixture's device, so the page shows
    // what survives the round trip.
    DeviceFromJson(DeviceToJson(&source), &device);
    LumivexDevicePage page(&device);
    auto*             zones    = Find<QComboBox>(page, "ZoneBox");
    auto*             mode_box = Find<QComboBox>(page, "ModeBox");
    EXPECT_EQ(Items(zones), (std::vector<std::string>{"Entire Device", "Keys", "Strip", "    Seg"}));
    EXPECT_EQ(Items(mode_box), std::vector<std::string>{"Wave"});
    EXPECT_EQ(Items(Find<QComboBox>(page, "DirectionBox")),
              (std::vector<std::string>{"Up-Left", "Up-Right", "Down-Left", "Down-Right"}));
    EXPECT_EQ(Find<QComboBox>(page, "DirectionBox")->currentIndex(), 1);
    EXPECT_EQ(Find<QSlider>(page, "SpeedSlider")->value(), 3);
    EXPECT_EQ(Find<QSlider>(page, "BrightnessSlider")->value(), 50);
    EXPECT_EQ(Items(Find<QComboBox>(page, "LEDBox")), std::vector<std::string>{"Mode-Specific Color 0"});

    zones->setCurrentIndex(2);
    EXPECT_EQ(Items(mode_box), (std::vector<std::string>{"Follow Device Mode", "Static"}));
    // The zone's mode 0 is active, shown one entry further down because of the leading "Follow
    // Device Mode".
    EXPECT_EQ(mode_box->currentIndex(), 1);
    EXPECT_EQ(Find<QSpinBox>(page, "GreenSpinBox")->value(), 255);

    device.ClearCalls();
    Find<QSpinBox>(page, "RedSpinBox")->setValue(16);
    ProcessPendingEvents();
    // Zone 1, its mode 0, colour 0: red was changed and the green of 255 kept. The device's own
    // mode colour, checked next, stays as it was.
    EXPECT_EQ(device.GetZoneModeColor(1, 0, 0), ToRGBColor(16, 255, 0));
    EXPECT_EQ(device.GetModeColor(0, 0), 0xFFu);
    mode_box->setCurrentIndex(0);
    EXPECT_EQ(device.GetZoneActiveMode(1), -1);
    std::vector<std::pair<std::string, uint32_t>> hooks;
    for(const FakeRGBController::HookCall& call : device.Calls())
    {
        hooks.emplace_back(call.hook, call.arg);
    }
    // One call for the colour edit and one for the change to the device's mode, both for zone 1;
    // no hook for the whole device is called.
    EXPECT_EQ(hooks, (std::vector<std::pair<std::string, uint32_t>>{{"UpdateZoneMode", 1}, {"UpdateZoneMode", 1}}));
}

// Every edit made on the page leaves the loaded profile; choosing what to look at does not.
TEST_F(StandardDevicePageTest, EditsLeaveTheActiveProfile)
{
    Load(device, 4, json::array({Zone("Top", 0, 2), Zone("Base", 2, 2)}),
         json::array({Mode("Direct", MODE_FLAG_HAS_PER_LED_COLOR | MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_DIRECTION_LR, MODE_COLORS_PER_LED,
                           {{"speed_max", 9}}),
                      Mode("Breathing", 0, MODE_COLORS_NONE)}));
    LumivexDevicePage page(&device);
    struct Case
    {
        const char*           what;
        bool                  clears;
        std::function<void()> edit;
    };
    // The cases share one page, so their order counts: the edits that need the per-LED mode come
    // before "mode" switches to "Breathing". Each one changes a value, as setting the current
    // value would emit no signal; the radio button is clicked and signals even when already
    // checked.
    const Case cases[] = {
        {"LED choice", false, [&]() { Find<QComboBox>(page, "LEDBox")->setCurrentIndex(2); }},
        {"speed", true, [&]() { Find<QSlider>(page, "SpeedSlider")->setValue(5); }},
        {"direction", true, [&]() { Find<QComboBox>(page, "DirectionBox")->setCurrentIndex(1); }},
        {"hue", true, [&]() { Find<QSpinBox>(page, "HueSpinBox")->setValue(120); }},
        {"hex", true, [&]() { Find<QLineEdit>(page, "HexLineEdit")->setText("123456"); }},
        {"wheel", true, [&]() { emit Find<ColorWheel>(page, "ColorWheelBox")->colorChanged(Qt::blue); }},
        {"apply", true, [&]() { QMetaObject::invokeMethod(&page, "on_ApplyColorsButton_clicked"); }},
        {"colour mode", true, [&]() { Find<QRadioButton>(page, "PerLEDCheck")->click(); }},
        {"mode", true, [&]() { Find<QComboBox>(page, "ModeBox")->setCurrentIndex(1); }},
        {"zone choice", false, [&]() { Find<QComboBox>(page, "ZoneBox")->setCurrentIndex(1); }},
    };
    ProfileManager* profiles = resources->GetProfileManager();
    for(const Case& c : cases)
    {
        // Set again for each case, because the edit before it may have cleared the profile.
        profiles->SetActiveProfile("Evening");
        c.edit();
        // Checked before the event loop runs: the profile is left when the edit is made, not when
        // the colours are written.
        EXPECT_EQ(profiles->GetActiveProfile().empty(), c.clears) << c.what;
    }
    // Lets the colour writes still waiting run while the page and the device exist.
    ProcessPendingEvents();
}
