/*
 * Drives the device editor dialog against a fake controller and checks what reaches that
 * controller: its flags, display name, configuration and hook calls. Each test loads the fake from
 * JSON, builds the dialog on it, queues the user's actions with a zero timer, then blocks in
 * ShowDialog until one of those actions closes the dialog. The flag bits carry the state under
 * test: 0x10000 and 0x20000 let the name and the settings be edited, 0x1000000 and 0x2000000
 * record that they were. ShowDialog gives 0 for OK and -1 for a reset.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

#include "FakeRGBController.h"
#include "LumivexDeviceEditorDialog.h"
#include "LumivexDynamicSettingsWidget.h"
#include "QtTestApp.h"
#include "RGBControllerJSON.h"
#include "TempConfigDir.h"
#include "TempResourceManager.h"

using nlohmann::json;

namespace
{
// Builds one boolean schema member. A negative order leaves the "order" key out, which is a
// different case from order 0, and "visible" is written only when false, so Flag() also covers the
// schema's defaults for both.
json Flag(int order = -1, bool visible = true)
{
    json member = {{"title", "T"}, {"type", "bool"}, {"default", false}};
    if(order >= 0)
    {
        member["order"] = order;
    }
    if(!visible)
    {
        member["visible"] = false;
    }
    return member;
}

// A null schema leaves the whole "configuration" entry out, so the device has no settings to show.
// The display name is set after the JSON is read; a test that wants another one must assign it
// after this call.
void Load(FakeRGBController& device, uint32_t flags, const json& schema = nullptr)
{
    json value = {{"name", "Pad"}, {"flags", flags}};
    if(!schema.is_null())
    {
        value["configuration"] = {{"schema", schema}, {"configuration", json::object()}};
    }
    DeviceFromJson(value, &device);
    device.display_name = "Pad";
}

// Must be called before ShowDialog, which blocks: the zero timer fires once the dialog's event
// loop runs. With the dialog as context object, the action is dropped if the dialog is destroyed
// first.
void WhenOpen(QDialog& dialog, const std::function<void()>& act)
{
    QTimer::singleShot(0, &dialog, act);
}

// Walks the layout by index because that is the order on screen, which a search through the
// children would not promise. Items that are not settings widgets, spacers included, fail the cast
// and are skipped.
std::vector<std::string> WidgetKeys(LumivexDeviceEditorDialog& dialog)
{
    std::vector<std::string> keys;
    auto* layout = dialog.findChild<QVBoxLayout*>("ScrollAreaDeviceConfigurationLayout");
    for(int i = 0; i < layout->count(); i++)
    {
        if(auto* widget = qobject_cast<LumivexDynamicSettingsWidget*>(layout->itemAt(i)->widget()))
        {
            keys.push_back(widget->objectName().toStdString());
        }
    }
    return keys;
}
}

// The members are built before SetUp runs, and resources is initialised from config, so config has
// to stay declared above it. That order also destroys the resource manager before the directory it
// was given.
class DeviceEditorTest : public ::testing::Test
{
protected:
    void SetUp() override { QtTestApp(); }
    TempConfigDir     config;
    std::unique_ptr<ResourceManager> resources = MakeTempResourceManager(config, json::object());
    FakeRGBController device;
};

TEST_F(DeviceEditorTest, NameFieldFollowsTheFlags)
{
    struct Case
    {
        uint32_t    flags;
        bool        enabled;
        const char* label;
    };
    const Case cases[] = {
        {0x0, false, "Device Name:"},
        {0x10000, true, "Device Name:"},
        {0x10000 | 0x1000000, true, "Device Name (*):"},
    };
    for(const Case& c : cases)
    {
        Load(device, c.flags);
        LumivexDeviceEditorDialog dialog(&device);
        EXPECT_EQ(dialog.findChild<QLineEdit*>("LineEditDeviceName")->isEnabled(), c.enabled) << c.flags;
        EXPECT_EQ(dialog.findChild<QLabel*>("LabelDeviceName")->text(), c.label) << c.flags;
        EXPECT_EQ(dialog.windowTitle(), "Device Editor - Pad");
        // The dialog is never shown here, so isVisible would be false for every child; isHidden
        // tells whether the box itself was hidden.
        EXPECT_TRUE(dialog.findChild<QGroupBox*>("GroupBoxDeviceSpecificConfiguration")->isHidden());
    }
}

TEST_F(DeviceEditorTest, TypedNameIsMarkedAndStoredOnOk)
{
    Load(device, 0x10000);
    LumivexDeviceEditorDialog dialog(&device);
    auto*                     edit = dialog.findChild<QLineEdit*>("LineEditDeviceName");
    WhenOpen(dialog, [&] {
        edit->setText(QStringLiteral("Desk"));
        EXPECT_EQ(dialog.findChild<QLabel*>("LabelDeviceName")->text(), "Device Name (*):");
        dialog.accept();
    });
    // Drops the calls made while loading and constructing, so the list checked below holds only
    // what ShowDialog caused.
    device.ClearCalls();
    EXPECT_EQ(dialog.ShowDialog(), 0);
    EXPECT_EQ(device.GetDisplayName(), "Desk");
    EXPECT_EQ(device.GetFlags() & 0x1000000u, 0x1000000u);
    EXPECT_EQ(device.HookNames(), (std::vector<std::string>{"ConfigureDevice", "SetConfiguration"}));
}

// Orders 2, 0, none and 1 for keys a, b, c and d; hidden members get no widget.
TEST_F(DeviceEditorTest, SchemaOrderAndHiddenMembers)
{
    Load(device, 0x20000, {{"a", Flag(2)}, {"b", Flag(0)}, {"c", Flag()}, {"d", Flag(1)}, {"e", Flag(3, false)}});
    LumivexDeviceEditorDialog dialog(&device);
    std::vector<std::string>  keys = WidgetKeys(dialog);
    // Ordered members come first by number (b 0, d 1, a 2) and c, which has none, goes last. JSON
    // objects iterate by key, so ignoring the order would give a, b, c, d.
    EXPECT_EQ(keys, (std::vector<std::string>{"b", "d", "a", "c"}));
    EXPECT_FALSE(dialog.findChild<QGroupBox*>("GroupBoxDeviceSpecificConfiguration")->isHidden());
}

TEST_F(DeviceEditorTest, ResetClearsBothBitsAndCloses)
{
    Load(device, 0x10000 | 0x20000 | 0x1000000 | 0x2000000, {{"a", Flag()}});
    // The two names must differ for the test to show that a reset falls back from the display name
    // to the detected one.
    device.display_name = "Custom";
    device.name         = "Detected";
    LumivexDeviceEditorDialog dialog(&device);
    WhenOpen(dialog, [&] { dialog.findChild<QPushButton*>("ButtonResetDeviceConfiguration")->click(); });
    device.ClearCalls();
    EXPECT_EQ(dialog.ShowDialog(), -1);
    EXPECT_EQ(device.GetFlags() & (0x1000000u | 0x2000000u), 0u);
    EXPECT_EQ(device.GetDisplayName(), "Detected");
    EXPECT_EQ(device.HookNames(), (std::vector<std::string>{"ConfigureDevice"}));
}

// A settings edit sets the configured-settings bit, every edit is merged into
// the one value SetConfiguration receives, and OK saves the configuration
// file; OK without an edit passes null and leaves the values and the bit.
TEST_F(DeviceEditorTest, SettingsEditsAreMergedMarkedAndSaved)
{
    struct Case
    {
        const char*              what;
        std::vector<std::string> toggled;
        json                     configuration;
        bool                     marked;
    };
    const Case cases[] = {
        {"OK without an edit", {}, {{"a", false}, {"b", true}}, false},
        {"one edit", {"a"}, {{"a", true}, {"b", true}}, true},
        {"two edits merge", {"a", "b"}, {{"a", true}, {"b", false}}, true},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Removed before each case, so the file found at the end was written by this case's OK and
        // not by an earlier one.
        std::filesystem::remove(config.File("Configuration.json"));
        Load(device, 0x20000, {{"a", Flag(0)}, {"b", Flag(1)}});
        // b is stored as true while its schema default is false. In the "one edit" case it must
        // still be true afterwards, which shows that the widgets start from stored values and not
        // from defaults.
        device.SetConfiguration({{"a", false}, {"b", true}});
        LumivexDeviceEditorDialog dialog(&device);
        WhenOpen(dialog, [&] {
            for(const std::string& key : c.toggled)
            {
                auto* widget = dialog.findChild<LumivexDynamicSettingsWidget*>(QString::fromStdString(key));
                ASSERT_NE(widget, nullptr);
                auto* check = widget->findChild<QCheckBox*>();
                ASSERT_NE(check, nullptr);
                check->click();
            }
            dialog.accept();
        });
        device.ClearCalls();
        EXPECT_EQ(dialog.ShowDialog(), 0);
        // The same list holds for zero, one and two edits: toggling a box calls no hook by itself,
        // and OK makes a single SetConfiguration call.
        EXPECT_EQ(device.HookNames(), (std::vector<std::string>{"ConfigureDevice", "SetConfiguration"}));
        EXPECT_EQ(device.GetConfiguration(), c.configuration);
        EXPECT_EQ((device.GetFlags() & 0x2000000u) != 0, c.marked);
        EXPECT_TRUE(config.Exists("Configuration.json")) << "OK saves the configuration file";
    }
}
