/*
 * Covers the settings page for manually added devices, from the settings file through the entry
 * rows and back to the file. Start sets up a resource manager with the given settings and then the
 * page; the tests edit rows through their widgets, save, and compare what SavedFile reads from
 * disk. A parameterised test runs stored sections through a plain load and save, which fixes the
 * defaults, clamping and dropped keys. The others follow the unsaved mark, the refusal of unfit
 * addresses, reloads after a detection or a scan, and Hue pairing data.
 */
#include <gtest/gtest.h>

#include <memory>

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

#include <nlohmann/json.hpp>

#include "ManualDevicesSettingsPage.h"
#include "ModalAnswerer.h"
#include "NanoleafSettingsEntry.h"
#include "QtTestApp.h"
#include "ResourceManager.h"
#include "SettingsManager.h"
#include "TempConfigDir.h"
#include "TempResourceManager.h"

using nlohmann::json;

namespace
{
// The order is that of the type table: the first test compares it index by index with GetTypes(),
// and the section test uses it to find the sections that must be null. A new device type needs an
// entry here and in `names`, and the counts of 16 raised.
const char* const SECTIONS[] = {"DDPDevices",        "DebugDevices",      "DMXDevices",          "E131Devices",
                                "ElgatoKeyLightDevices", "ElgatoLightStripDevices", "GoveeDevices", "KasaSmartDevices",
                                "LIFXDevices",       "NanoleafDevices",   "PhilipsHueDevices",   "PhilipsWizDevices",
                                "QMKLumivexDevices", "QMKVialRGBDevices", "LEDStripDevices",     "YeelightDevices"};

class ManualDevicesPageTest : public ::testing::Test
{
protected:
    // The settings have to be in place before the page is built, because the page takes its rows
    // from them then. The manager therefore comes first.
    void Start(const json& file)
    {
        QtTestApp();
        resources = MakeTempResourceManager(config, file);
        page      = std::make_unique<ManualDevicesSettingsPage>();
    }

    // The page goes before the manager whose settings it uses.
    void TearDown() override
    {
        page.reset();
        resources.reset();
    }

    // Reads the disk and not the manager's memory, so a test sees only what was really saved. A
    // missing file counts as an empty object.
    json SavedFile() const { return json::parse(config.ReadFile(SETTINGS_FILE_NAME).value_or("{}")); }

    // Matches the action's data instead of its visible text. Triggering may open a modal dialog,
    // as it does for Nanoleaf, and then returns only when that dialog closes.
    void Add(const char* type_name)
    {
        for(QAction* action : page->findChild<QPushButton*>("addDeviceButton")->menu()->actions())
        {
            if(action->data().toString() == QLatin1String(type_name))
            {
                action->trigger();
                return;
            }
        }
        // FAIL returns from Add alone; the calling test goes on.
        FAIL() << "no menu action for " << type_name;
    }

    // The save button is bold while the page has unsaved edits, so the tests read the page's mark
    // from its style sheet.
    bool Bold() const { return page->findChild<QToolButton*>("saveConfigurationButton")->styleSheet() == "font: bold"; }

    template <class T> T* Find(int row, const char* name) const
    {
        // Rows count over the whole page and not per section. at() throws on a row that does not
        // exist, while an unknown name or a wrong type gives null.
        return page->Entries().at(row)->findChild<T*>(QString::fromLatin1(name));
    }

    TempConfigDir                              config;
    std::unique_ptr<ResourceManager>           resources;
    std::unique_ptr<ManualDevicesSettingsPage> page;
};

TEST_F(ManualDevicesPageTest, EmptyPageOffersEveryTypeInTableOrder)
{
    Start(json::object());
    EXPECT_TRUE(page->Entries().empty());
    EXPECT_FALSE(page->findChild<QPushButton*>("removeDeviceButton")->isEnabled());
    EXPECT_FALSE(Bold());
    const char* const names[] = {"DDP (Distributed Display Protocol)", "Debug Device", "DMX", "E1.31", "Elgato Key Light",
                                 "Elgato Light Strip", "Govee", "Kasa Smart", "LIFX", "Nanoleaf", "Philips Hue",
                                 "Philips Wiz", "QMK (Lumivex Protocol)", "QMK (VialRGB Protocol)", "Serial Device",
                                 "Yeelight"};
    QList<QAction*> actions = page->findChild<QPushButton*>("addDeviceButton")->menu()->actions();
    ASSERT_EQ(actions.size(), 16);
    for(int i = 0; i < 16; i++)
    {
        EXPECT_EQ(actions[i]->data().toString().toStdString(), names[i]);
    }
    std::vector<ManualDeviceType> types = GetManualDeviceTypeRegistry()->GetTypes();
    for(int i = 0; i < 16; i++)
    {
        EXPECT_EQ(types[i].settings_section, SECTIONS[i]);
    }
}

// What one stored section becomes after a load and a save.
struct SectionCase
{
    // Becomes the suffix of the test name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* label;
    const char* section;
    // Text outside the known values falls back to a default: the serial protocol "unknown" is
    // saved as beam_painter and the Wiz strategy "Other" as Average. Debug types are matched with
    // their case, so "gpu" is kept but "GPU" becomes motherboard.
    json        stored;
    // Null means that no entry came out of the load. The QMK sections also keep keys beside the
    // list, so an empty list with a delay of 3 is saved as the delay alone.
    json        saved;
};

class SectionGoldenTest : public ManualDevicesPageTest, public ::testing::WithParamInterface<SectionCase>
{
};

// Nothing is edited between load and save, so a difference between the stored and the saved
// section comes from the page's own reading and writing.
TEST_P(SectionGoldenTest, SaveWritesTheDetectorsSection)
{
    const SectionCase& c = GetParam();
    Start({{c.section, c.stored}});
    page->SaveSettings();
    json file = SavedFile();
    EXPECT_EQ(file[c.section], c.saved) << file[c.section].dump();
    for(const char* other : SECTIONS)
    {
        if(std::string(other) != c.section)
        {
            // contains() comes first because operator[] on a non-const json inserts a null for a
            // missing key, which would then pass as a written one.
            EXPECT_TRUE(file.contains(other) && file[other].is_null()) << other;
        }
    }
}

const json E = json::object();

// In nlohmann's brace lists, pairs that all start with a string form an object, and other lists an
// array. Numbers are brought into range or defaulted: DDP port 70000 is saved as 65535, a DMX
// channel of 3.9 as 3 and 1e30 as 0, debug layout 9 as -1. A DDP keepalive_time of 0 is left out.
// List elements of a wrong type still give a row of defaults, while null and empty ones vanish.
// Nanoleaf entries become an object keyed by ip and port, so a later duplicate replaces the
// earlier one.
INSTANTIATE_TEST_SUITE_P(
    Types, SectionGoldenTest,
    ::testing::Values(
        SectionCase{"DdpDefaultsWithoutKeepAliveAtZero", "DDPDevices",
                    {{"devices", {{{"ip", "10.0.0.2"}, {"keepalive_time", 0}}}}},
                    {{"devices", {{{"ip", "10.0.0.2"}, {"name", ""}, {"port", 4048}, {"num_leds", 50}}}}}},
        SectionCase{"DdpPortClamped", "DDPDevices",
                    {{"devices", {{{"ip", "a"}, {"name", "n"}, {"port", 70000}, {"num_leds", 7}, {"keepalive_time", 500}}}}},
                    {{"devices", {{{"ip", "a"}, {"name", "n"}, {"port", 65535}, {"num_leds", 7}, {"keepalive_time", 500}}}}}},
        SectionCase{"DmxOptionalKeys", "DMXDevices",
                    {{"devices",
                      {{{"name", "bar"}, {"port", "/dev/ttyUSB7"}, {"red_channel", 1}, {"green_channel", 2}, {"blue_channel", 3}},
                       {{"name", "b"}, {"port", "x"}, {"red_channel", 1}, {"green_channel", 2}, {"blue_channel", 3},
                        {"brightness_channel", 4}, {"keepalive_time", 900}}}}},
                    {{"devices",
                      {{{"name", "bar"}, {"port", "/dev/ttyUSB7"}, {"red_channel", 1}, {"green_channel", 2}, {"blue_channel", 3}},
                       {{"name", "b"}, {"port", "x"}, {"red_channel", 1}, {"green_channel", 2}, {"blue_channel", 3},
                        {"brightness_channel", 4}, {"keepalive_time", 900}}}}}},
        SectionCase{"DmxFloatChannelsTruncated", "DMXDevices",
                    {{"devices", {{{"name", "f"}, {"port", "p"}, {"red_channel", 3.9}, {"green_channel", 1e30},
                                   {"blue_channel", -0.5}}}}},
                    {{"devices", {{{"name", "f"}, {"port", "p"}, {"red_channel", 3}, {"green_channel", 0},
                                   {"blue_channel", 0}}}}}},
        SectionCase{"E131OptionalKeys", "E131Devices",
                    {{"devices",
                      {{{"name", "u"}, {"start_universe", 1}, {"start_channel", 1}, {"num_leds", 10}},
                       {{"name", "m"}, {"ip", "10.0.0.9"}, {"start_universe", 2}, {"start_channel", 3}, {"num_leds", 4},
                        {"universe_size", 510}, {"keepalive_time", 1}}}}},
                    {{"devices",
                      {{{"name", "u"}, {"start_universe", 1}, {"start_channel", 1}, {"num_leds", 10}},
                       {{"name", "m"}, {"ip", "10.0.0.9"}, {"start_universe", 2}, {"start_channel", 3}, {"num_leds", 4},
                        {"universe_size", 510}, {"keepalive_time", 1}}}}}},
        SectionCase{"SerialProtocols", "LEDStripDevices",
                    {{"devices",
                      {{{"name", "s"}, {"port", "/dev/ttyACM0"}, {"baud", 115200}, {"num_leds", 30}, {"protocol", "tpm2"}},
                       {{"name", "i"}, {"port", "p"}, {"baud", 80}, {"num_leds", 3}, {"protocol", "basic_i2c"}},
                       {{"protocol", "unknown"}}}}},
                    {{"devices",
                      {{{"name", "s"}, {"port", "/dev/ttyACM0"}, {"baud", 115200}, {"num_leds", 30}, {"protocol", "tpm2"}},
                       {{"name", "i"}, {"port", "p"}, {"baud", 80}, {"num_leds", 3}, {"protocol", "basic_i2c"}},
                       {{"name", ""}, {"port", ""}, {"baud", 0}, {"num_leds", 0}, {"protocol", "beam_painter"}}}}}},
        SectionCase{"QmkKeepsIdsAndTuningKeys", "QMKLumivexDevices",
                    {{"devices", {{{"name", "k"}, {"usb_vid", " 0x3434"}, {"usb_pid", "0311 "}}}}, {"tuning", 12}},
                    {{"devices", {{{"name", "k"}, {"usb_vid", " 0x3434"}, {"usb_pid", "0311 "}}}}, {"tuning", 12}}},
        SectionCase{"QmkTuningKeysWithoutDevices", "QMKVialRGBDevices", {{"devices", json::array()}, {"delay", 3}},
                    {{"delay", 3}}},
        SectionCase{"HueWithoutPairingDataExtraKeysDropped", "PhilipsHueDevices",
                    {{"bridges", {{{"ip", "10.0.0.3"}, {"extra", 1}}, {{"ip", "b"}, {"mac", "m"}, {"entertainment", true},
                                                                      {"autoconnect", true}, {"username", "user-1234567"},
                                                                      {"clientkey", "key-abcdefgh"}}}}},
                    {{"bridges", {{{"ip", "10.0.0.3"}, {"mac", ""}, {"entertainment", false}, {"autoconnect", false}},
                                  {{"ip", "b"}, {"mac", "m"}, {"entertainment", true}, {"autoconnect", true},
                                   {"username", "user-1234567"}, {"clientkey", "key-abcdefgh"}}}}}},
        SectionCase{"NanoleafKeyedLaterDuplicateKept", "NanoleafDevices",
                    {{"devices", {{{"ip", "10.0.0.5"}, {"port", 16021}, {"auth_token", "first"}},
                                  {{"ip", "10.0.0.4"}, {"port", 1}},
                                  {{"ip", "10.0.0.5"}, {"port", 16021}, {"auth_token", "second"}}}}},
                    {{"devices", {{"10.0.0.4:1", {{"ip", "10.0.0.4"}, {"port", 1}}},
                                  {"10.0.0.5:16021", {{"ip", "10.0.0.5"}, {"port", 16021}, {"auth_token", "second"}}}}}}},
        SectionCase{"DebugKindsAndLayouts", "DebugDevices",
                    {{"devices", {{{"name", "d"}, {"type", "gpu"}, {"layout", 3}, {"keyboard", true}},
                                  {{"type", "GPU"}, {"layout", 9}},
                                  {{"layout", 2.9}}}}},
                    {{"devices",
                      {{{"name", "d"}, {"type", "gpu"}, {"layout", 3}, {"single", false}, {"linear", false}, {"resizable", false},
                        {"keyboard", true}, {"underglow", false}},
                       {{"name", ""}, {"type", "motherboard"}, {"layout", -1}, {"single", false}, {"linear", false},
                        {"resizable", false}, {"keyboard", false}, {"underglow", false}},
                       {{"name", ""}, {"type", "motherboard"}, {"layout", 2}, {"single", false}, {"linear", false},
                        {"resizable", false}, {"keyboard", false}, {"underglow", false}}}}}},
        SectionCase{"LifxMultizoneReadAsBooleanOnly", "LIFXDevices",
                    {{"devices", {{{"ip", "a"}, {"name", "n"}, {"multizone", 1}},
                                  {{"ip", "b"}, {"name", "m"}, {"multizone", false}, {"extended_multizone", true}}}}},
                    {{"devices", {{{"ip", "a"}, {"name", "n"}, {"multizone", false}, {"extended_multizone", false}},
                                  {{"ip", "b"}, {"name", "m"}, {"multizone", false}, {"extended_multizone", true}}}}}},
        SectionCase{"WizStrategyStoredUntranslated", "PhilipsWizDevices",
                    {{"devices", {{{"ip", "w"}, {"selected_white_strategy", "Minimum"}, {"use_cool_white", true}},
                                  {{"selected_white_strategy", "Other"}}}}},
                    {{"devices", {{{"ip", "w"}, {"use_cool_white", true}, {"use_warm_white", false},
                                   {"selected_white_strategy", "Minimum"}},
                                  {{"ip", ""}, {"use_cool_white", false}, {"use_warm_white", false},
                                   {"selected_white_strategy", "Average"}}}}}},
        SectionCase{"ElgatoExtraKeysDropped", "ElgatoKeyLightDevices", {{"devices", {{{"ip", "e"}, {"port", 9123}}}}},
                    {{"devices", {{{"ip", "e"}}}}}},
        SectionCase{"KasaAndNames", "KasaSmartDevices", {{"devices", {{{"ip", "k"}, {"name", "plug"}}}}},
                    {{"devices", {{{"ip", "k"}, {"name", "plug"}}}}}},
        SectionCase{"YeelightEmptyHost", "YeelightDevices", {{"devices", {{{"ip", "y"}, {"music_mode", true}}}}},
                    {{"devices", {{{"ip", "y"}, {"host_ip", ""}, {"music_mode", true}}}}}},
        // Loading: objects as lists, nulls and empty elements skipped, wrong types left at defaults.
        SectionCase{"DevicesObjectAndEmptyElements", "GoveeDevices",
                    {{"devices", {{"a", {{"ip", "1"}}}, {"b", nullptr}, {"c", json::object()}, {"d", {{"ip", "2"}}}}}},
                    {{"devices", {{{"ip", "1"}}, {{"ip", "2"}}}}}},
        SectionCase{"WrongTypesKeepDefaults", "ElgatoLightStripDevices",
                    {{"devices", {{{"ip", 5}}, json::array({1}), "text"}}}, {{"devices", {{{"ip", ""}}, {{"ip", ""}}, {{"ip", ""}}}}}},
        SectionCase{"ScalarListGivesNothing", "DDPDevices", {{"devices", "none"}}, json()},
        SectionCase{"SectionNotAnObject", "DMXDevices", json::array({1, 2}), json()}),
    [](const ::testing::TestParamInfo<SectionCase>& info) { return std::string(info.param.label); });

// An address or port no lamp could have is refused with a message naming
// the entry, and nothing is written; fit ones (empty included) are saved.
TEST_F(ManualDevicesPageTest, UnfitAddressesAreRefused)
{
    struct Case
    {
        const char* section;
        json        entry;
        QString     problem;    // empty: saved
    };
    // The last three are accepted: an address with a scope suffix, an empty address and the
    // highest port, 65535. Port 0 lies just below the range, and a blank or tab inside an address
    // is enough for a refusal.
    const Case cases[] = {
        {"YeelightDevices", {{"ip", std::string(65536, 'a')}}, "is no host name or IP address"},
        {"YeelightDevices", {{"ip", "10.0.0.2"}, {"host_ip", "a b"}}, "The address \"a b\" is no host name"},
        {"KasaSmartDevices", {{"ip", "lamp\tx"}, {"name", "k"}}, "is no host name or IP address"},
        {"NanoleafDevices", {{"ip", "10.0.0.5"}, {"port", 0}, {"auth_token", "t"}}, "The port 0 is outside 1 ... 65535."},
        {"PhilipsWizDevices", {{"ip", "fe80::1%eth0"}}, ""},
        {"ElgatoKeyLightDevices", {{"ip", ""}}, ""},
        {"NanoleafDevices", {{"ip", "10.0.0.5"}, {"port", 65535}, {"auth_token", "t"}}, ""},
    };
    for(const Case& c : cases)
    {
        // Cut to 80 characters because one entry carries an address of 65536.
        SCOPED_TRACE(std::string(c.section) + " " + c.entry.dump().substr(0, 80));
        // Start would build the new manager while the old one still exists, so both objects are
        // released by hand, the page first.
        page.reset();
        resources.reset();
        Start({{c.section, {{"devices", json::array({c.entry})}}}});
        // The file as Start left it; a refused save must not even fill in defaults.
        const json    before = SavedFile();
        // Has to exist before SaveSettings, since it collects the text of the message that a
        // refusal shows.
        ModalAnswerer answerer;
        EXPECT_EQ(page->SaveSettings(), c.problem.isEmpty());
        if(c.problem.isEmpty())
        {
            EXPECT_TRUE(answerer.texts.isEmpty());
            continue;
        }
        ASSERT_EQ(answerer.texts.size(), 1);
        // Entries are counted from 1 in the message.
        EXPECT_TRUE(answerer.texts[0].startsWith("Entry 1 (")) << answerer.texts[0].toStdString();
        EXPECT_TRUE(answerer.texts[0].contains(c.problem)) << answerer.texts[0].toStdString();
        EXPECT_EQ(SavedFile(), before);
    }
}

TEST_F(ManualDevicesPageTest, NewEntriesSaveTheirFormDefaults)
{
    Start(json::object());
    Add("DDP (Distributed Display Protocol)");
    Add("DMX");
    Add("E1.31");
    Add("Philips Hue");
    Add("LIFX");
    EXPECT_TRUE(Bold());
    // Rows follow the order of the Add calls here, so LIFX is row 4.
    ASSERT_EQ(page->Entries().size(), 5u);
    // A new LIFX entry starts with multizone off, and the extended box is disabled in that state.
    EXPECT_FALSE(Find<QWidget>(4, "ExtendedMultizoneCheckBox")->isEnabled());
    page->findChild<QAction*>("ActionSaveNoRescan")->trigger();
    EXPECT_FALSE(Bold());
    json file = SavedFile();
    // A new DDP form starts with a keepalive_time of 1000, so the key is written here, unlike for
    // a stored entry with 0.
    EXPECT_EQ(file["DDPDevices"],
              json({{"devices", {{{"ip", ""}, {"name", ""}, {"port", 4048}, {"num_leds", 50}, {"keepalive_time", 1000}}}}}));
    // Optional keys stay out for a fresh form: DMX has no brightness_channel or keepalive_time,
    // and E1.31 below no ip, universe_size or keepalive_time.
    EXPECT_EQ(file["DMXDevices"],
              json({{"devices", {{{"name", ""}, {"port", ""}, {"red_channel", 0}, {"green_channel", 0}, {"blue_channel", 0}}}}}));
    EXPECT_EQ(file["E131Devices"],
              json({{"devices", {{{"name", ""}, {"start_universe", 0}, {"start_channel", 0}, {"num_leds", 0}}}}}));
    EXPECT_EQ(file["PhilipsHueDevices"],
              json({{"bridges", {{{"ip", ""}, {"mac", ""}, {"entertainment", false}, {"autoconnect", false}}}}}));
    EXPECT_EQ(file["LIFXDevices"],
              json({{"devices", {{{"ip", ""}, {"name", ""}, {"multizone", false}, {"extended_multizone", false}}}}}));
}

TEST_F(ManualDevicesPageTest, EditsMarkThePageAndRemoveTakesTheCurrentRow)
{
    Start({{"DMXDevices", {{"devices", {{{"name", "one"}}, {{"name", "two"}}, {{"name", "three"}}}}}},
           {"LEDStripDevices", {{"devices", {{{"name", "s"}}}}}}});
    // The DMX entries take rows 0 to 2 and the serial strip row 3.
    ASSERT_EQ(page->Entries().size(), 4u);
    EXPECT_FALSE(Bold());

    // A non-editable combo box leaves the mark alone; the protocol label follows Basic I2C.
    QComboBox* protocol = Find<QComboBox>(3, "ProtocolComboBox");
    protocol->setCurrentIndex(3);
    EXPECT_EQ(Find<QLabel>(3, "BaudLabel")->text(), "Address:");
    EXPECT_FALSE(Bold());
    protocol->setCurrentIndex(1);
    EXPECT_EQ(Find<QLabel>(3, "BaudLabel")->text(), "Baud:");
    // The port box is editable, and a change of its text does set the mark.
    Find<QComboBox>(3, "PortComboBox")->lineEdit()->setText("/dev/ttyS1");
    EXPECT_TRUE(Bold());

    QPushButton* remove = page->findChild<QPushButton*>("removeDeviceButton");
    QListWidget* list   = page->findChild<QListWidget*>("deviceList");
    // Removal acts on the list's current row; row 1 is "two".
    list->setCurrentRow(1);
    EXPECT_TRUE(remove->isEnabled());
    remove->click();
    page->SaveSettings();
    EXPECT_EQ(SavedFile()["DMXDevices"]["devices"].size(), 2u);
    // With "two" gone, "three" moves up from index 2 to 1. The port typed into the strip's row
    // must survive the removal.
    EXPECT_EQ(SavedFile()["DMXDevices"]["devices"][1]["name"], "three");
    EXPECT_EQ(SavedFile()["LEDStripDevices"]["devices"][0]["port"], "/dev/ttyS1");
}

TEST_F(ManualDevicesPageTest, SpinBoxEditMarksThePageAndDetectionEndDropsUnsavedEdits)
{
    Start({{"DDPDevices", {{"devices", {{{"ip", "10.0.0.2"}, {"num_leds", 5}}}}}}});
    // Typing into the spin box, as the user does.
    QLineEdit* inner = Find<QSpinBox>(0, "NumLedsSpinBox")->findChild<QLineEdit*>();
    // Selecting first makes the 9 replace the stored 5; otherwise both digits would stay in the
    // box.
    inner->selectAll();
    inner->insert("9");
    EXPECT_EQ(Find<QSpinBox>(0, "NumLedsSpinBox")->value(), 9);
    EXPECT_TRUE(Bold());
    ManualDevicesSettingsPageCallback(page.get(), 1);
    ManualDevicesSettingsPageCallback(page.get(), RESOURCE_UPDATE_DETECTION_COMPLETE);
    // The reload need not be done when the callback returns, so the test runs the event loop until
    // the mark clears.
    ASSERT_TRUE(SpinUntil([&]() { return !Bold(); }));
    // The stored 5 is back and the typed 9 is lost. The spin box is looked up again because a
    // reload may have replaced the row.
    EXPECT_EQ(Find<QSpinBox>(0, "NumLedsSpinBox")->value(), 5);
}

TEST_F(ManualDevicesPageTest, PanelsStoredByTheScanDialogSurviveTheNextSave)
{
    json file;
    file["DDPDevices"]["devices"]                        = {{{"ip", "d"}}};
    // Panels are stored here as an object keyed by ip and port instead of a list. With the DDP
    // entry the page starts with two rows.
    file["NanoleafDevices"]["devices"]["10.0.0.6:16021"] = {{"ip", "10.0.0.6"}, {"port", 16021}};
    Start(file);
    bool dialog_seen = false;
    // Must be queued before Add, which blocks in the scan dialog until reject() below. A failed
    // ASSERT ends only this lambda, so dialog_seen tells the test whether it got through.
    QTimer::singleShot(0, [&]() {
        NanoleafScanDialog* dialog = nullptr;
        for(QWidget* widget : QApplication::topLevelWidgets())
        {
            dialog = dialog ? dialog : qobject_cast<NanoleafScanDialog*>(widget);
        }
        ASSERT_NE(dialog, nullptr);
        dialog_seen = true;
        EXPECT_EQ(dialog->windowTitle(), "Nanoleaf Scan Page");
        // What pairing in the dialog stores.
        SettingsManager* settings = ResourceManager::Get()->GetSettingsManager();
        // This is a copy, so the changed section has to go back through SetSettings before
        // SaveSettings can write it.
        json section              = settings->GetSettings("NanoleafDevices");
        section["devices"]["10.0.0.7:16021"] = {{"ip", "10.0.0.7"}, {"port", 16021}, {"auth_token", "fresh-token-1"}};
        settings->SetSettings("NanoleafDevices", section);
        settings->SaveSettings();
        dialog->reject();
    });
    Add("Nanoleaf");
    EXPECT_TRUE(dialog_seen);
    // The two loaded rows plus the new panel, so the page has read the settings again after the
    // dialog. Without that, the save below would write the section from the old rows and lose the
    // new token.
    ASSERT_EQ(page->Entries().size(), 3u);
    page->SaveSettings();
    EXPECT_EQ(SavedFile()["NanoleafDevices"]["devices"]["10.0.0.7:16021"]["auth_token"], "fresh-token-1");
    // Reading the settings again must not double the rows of other sections.
    EXPECT_EQ(SavedFile()["DDPDevices"]["devices"].size(), 1u);
}
TEST_F(ManualDevicesPageTest, HuePairingDataIsMaskedAndUnpairDropsIt)
{
    const json bridge = {{"ip", "10.0.0.3"}, {"mac", "m"}, {"entertainment", true}, {"autoconnect", false},
                         {"username", "hue-user-0123456789"}, {"clientkey", "client-key-abcdef"}};
    Start({{"PhilipsHueDevices", {{"bridges", {bridge}}}}});
    for(const char* name : {"UsernameValue", "ClientKeyValue"})
    {
        const QString shown = Find<QLabel>(0, name)->text();
        EXPECT_FALSE(shown.isEmpty()) << name;
        // The fragments come from inside the two stored values: a label may show something, but
        // not these parts.
        EXPECT_FALSE(shown.contains("0123456") || shown.contains("key-ab")) << shown.toStdString();
    }
    // The entry handles a language change while its labels show masked text. The save that follows
    // must still write the full values, so the masked text must not find its way into the stored
    // ones.
    QEvent change(QEvent::LanguageChange);
    QApplication::sendEvent(page->Entries()[0], &change);
    page->SaveSettings();
    EXPECT_EQ(SavedFile()["PhilipsHueDevices"]["bridges"][0], bridge);

    // Unpairing removes both keys altogether instead of leaving empty strings, while the address,
    // the mac and the two switches stay.
    Find<QPushButton>(0, "UnpairButton")->click();
    EXPECT_TRUE(Find<QLabel>(0, "UsernameValue")->text().isEmpty());
    page->SaveSettings();
    json expected = bridge;
    expected.erase("username");
    expected.erase("clientkey");
    EXPECT_EQ(SavedFile()["PhilipsHueDevices"]["bridges"][0], expected);
}
} // namespace
