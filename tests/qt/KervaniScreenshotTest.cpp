/*
 * Takes pictures of the program's windows, pages and dialogs in chosen states and writes them as
 * PNG files to a directory named by the environment. A typical test writes settings to a temporary
 * configuration directory, builds a window over fake or demo devices, drives it into a state and
 * hands it to Save, SavePart or SaveModal. The assertions make sure that the state is really
 * reached, so that a picture does not show something else under its name. Effects run in one
 * router shared by the whole process, so tests that start any stop them before their devices go.
 * The language is process-wide too, and tests that switch it put a known one back.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include <nlohmann/json.hpp>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QDir>
#include <QSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtTest/QTest>

#include "DeviceView.h"
#include "Controllers/DebugController/RGBController_Debug.h"
#include "FakeRGBController.h"
#include "KervaniChrome.h"
#include "KeyboardLayoutManager.h"
#include "LumivexDevicePage.h"
#include "LumivexMatrixMapEditorDialog.h"
#include "LumivexZoneEditorDialog.h"
#include "RGBControllerJSON.h"
#include "ManualDevicesSettingsPage.h"
#include "NanoleafSettingsEntry.h"
#include "DetectionManager.h"
#include "LogManager.h"
#include "LoopbackPacketClient.h"
#include "LumivexClientInfoPage.h"
#include "LumivexLogConsolePage.h"
#include "LumivexServerInfoPage.h"
#include "LumivexSettingsPage.h"
#include "LumivexSystemInfoPage.h"
#include "NetworkServer.h"
#include "SimulatedSMBus.h"
#include "KervaniBridge.h"
#include "KervaniColorDialog.h"
#include "KervaniDashboard.h"
#include "KervaniDeviceRail.h"
#include "KervaniDevicePage.h"
#include "KervaniStyleSheets.h"
#include "KervaniEffectsPage.h"
#include "KervaniFrameSource.h"
#include "tests/qt/KervaniRGB/dashboard/video/ScreenEffectProbe.h"
#include "FakeRGBController.h"
#include "KervaniLanguage.h"
#include "KervaniMusicEngine.h"
#include "KervaniSecondCopy.h"
#include "KervaniSettingsDialog.h"
#include "KervaniTray.h"
#include "KervaniWindow.h"
#include "LumivexHardwareIDsDialog.h"
#include "LumivexPluginsPage.h"
#include "PluginManager.h"
#include "QtTestApp.h"
#include "SettingsManager.h"
#include "TempConfigDir.h"
#include "TempResourceManager.h"
#include "RailFixture.h"
#include "DemoDevices.h"
#include "KervaniEffectRouter.h"
#include "KervaniLedPreviewDialog.h"
#include "KervaniCanvasWidget.h"
#include "GeneratedClip.h"
#include "KervaniDashboardPreviews.h"
#include "effects/video/KervaniVideoPanel.h"
#include "tests/qt/KervaniRGB/dashboard/ZonedDevice.h"
#include "LumivexProfileEditorDialog.h"
#include "ProfileManager.h"
#include "LumivexZoneInitializationDialog.h"
#include "tests/qt/LumivexDialog/LumivexDialogFixture.h"

namespace
{

// Screenshot mode for scripts/screenshots.sh: runs only when KERVANI_SCREENSHOT_DIR is set.
class KervaniScreenshots : public ::testing::Test
{
protected:
    // The skip returns from here before the application object is made, so nothing in this
    // method's later lines may be relied on in a skipped test.
    void SetUp() override
    {
        out = qEnvironmentVariable("KERVANI_SCREENSHOT_DIR");
        if(out.isEmpty())
        {
            GTEST_SKIP() << "set KERVANI_SCREENSHOT_DIR to take screenshots";
        }
        QtTestApp();
        QDir().mkpath(out);
        // English unless the environment names another language. Tests that change the language on
        // their way come back to this value.
        language = qEnvironmentVariable("KERVANI_SCREENSHOT_LANGUAGE", QStringLiteral("en"));
        InstallDictionaryTranslator(language);
    }

    void Save(QWidget* widget, const QString& name)
    {
        widget->show();
        widget->raise();
        // The condition is never true, so this simply runs the event loop for 400 ms. Showing,
        // layout and painting need that time before the widget is grabbed.
        SpinUntil([]() { return false; }, 400);
        // grab() renders the widget itself and not the screen, so windows lying over it do not
        // matter. A file that cannot be written fails the test but does not stop it.
        EXPECT_TRUE(widget->grab().save(out + QLatin1Char('/') + name + QStringLiteral(".png")));
    }

    // A part of a shown widget, over the widget's own background.
    void SavePart(QWidget* widget, QWidget* part, const QString& name)
    {
        widget->show();
        SpinUntil([]() { return false; }, 400);
        // Worked out after the wait, because the layout may still move the part. mapTo needs the
        // widget to be an ancestor of the part.
        const QRect area(part->mapTo(widget, QPoint(0, 0)), part->size());
        EXPECT_TRUE(widget->grab(area).save(out + QLatin1Char('/') + name + QStringLiteral(".png")));
    }

    // Takes a call that blocks in a modal's event loop. The timer is set before that call and
    // fires inside the nested loop, where it saves the modal and closes it, which lets the call
    // return. The modal must be up within 500 ms for its picture to be taken.
    void SaveModal(const std::function<void()>& run, const QString& name)
    {
        QTimer::singleShot(500, [this, name]() {
            QWidget* modal = QApplication::activeModalWidget();
            if(modal != nullptr)
            {
                modal->grab().save(out + QLatin1Char('/') + name + QStringLiteral(".png"));
                modal->close();
            }
        });
        run();
    }

    // Stays empty in a skipped test; the file names are appended to it with a slash.
    QString out;
    QString language;
};

// A few buses and devices as a desktop computer lists them.
HardwareIdLists ScreenshotHardwareLists()
{
    // The bus and HID entries are filled, copied into the list and filled again, so a field that
    // the second round does not set would keep its first value. The second HID device has empty
    // names on purpose, to show how the dialog lists a device that reports none.
    HardwareIdLists lists;
    I2CBusEntry     bus;
    // The name is a fixed character array, so the text is written with its size as the limit.
    std::snprintf(bus.device_name, sizeof(bus.device_name), "%s", "SMBus I801 adapter at efa0");
    bus.pci_vendor = 0x8086, bus.pci_device = 0x7A23, bus.pci_subsystem_vendor = 0x1043, bus.pci_subsystem_device = 0x8882;
    lists.i2c_buses.push_back(bus);
    std::snprintf(bus.device_name, sizeof(bus.device_name), "%s", "NVIDIA i2c adapter 1 at 1:00.0");
    bus.pci_vendor = 0x10DE, bus.pci_device = 0x2684, bus.pci_subsystem_vendor = 0x1043, bus.pci_subsystem_device = 0x889C;
    lists.i2c_buses.push_back(bus);
    HIDDeviceEntry hid;
    hid.vendor_id = 0x0B05, hid.product_id = 0x19AF, hid.usage_page = 0xFF72, hid.usage = 0x00A1, hid.interface_number = 2;
    hid.manufacturer = "AsusTek Computer Inc.", hid.product = "AURA LED Controller";
    lists.hid_devices.push_back(hid);
    hid.vendor_id = 0x1B1C, hid.product_id = 0x1BA6, hid.usage_page = 0xFFC2, hid.usage = 0x0001, hid.interface_number = 0;
    hid.manufacturer = "", hid.product = "";
    lists.hid_devices.push_back(hid);
    lists.usb_devices.push_back({ 0x046D, 0xC53F, "", "Logitech", "USB Receiver" });
    lists.serial_devices.push_back({ 0x2341, 0x0043, "/dev/ttyACM0", "USB\\VID_2341&PID_0043&REV_0001" });
    return lists;
}

// Settings of a window in one layout ("dashboard" dark, "legacy" light) in a
// fresh configuration directory.
struct ScreenshotWindowSetup
{
    // Writes the settings file and loads it before any window exists, because the layout has to be
    // known when the window is built. The services hold a plain pointer to the store, so a setup
    // has to be declared before its window and outlive it.
    explicit ScreenshotWindowSetup(const char* layout)
    {
        dir.WriteFile("Lumivex.json", std::string(R"({"Kervani": {"layout": ")") + layout + "\"}}");
        store.LoadSettings(dir.File("Lumivex.json"));
        services.settings          = &store;
        services.config_dir        = dir.Path();
        // Under the temporary directory, so that a window of the test does not share run-time
        // files with a program running on the same desktop.
        services.runtime_dir       = QString::fromStdString((dir.Path() / "run").string());
        // A prompt about a new version would lie over the pictures, so the check is off. The tests
        // that want the prompt call for it directly.
        services.check_for_updates = false;
    }

    // Declared first and destroyed last, so the directory is still there while the store and the
    // services go.
    TempConfigDir         dir;
    SettingsManager       store;
    KervaniWindowServices services;
};

// Walks one window per layout through its main states. The steps share that window, so each one
// starts from what the step before left behind: the search is cleared before the power picture,
// and the dashboard is made the current page again after the effects page.
TEST_F(KervaniScreenshots, Take)
{
    // The supported-devices dialog lists the detector switches of these settings.
    TempConfigDir  detector_dir;
    // Four detectors are on and one is off, so the dialog shows both states of its switches.
    nlohmann::json detector_settings;
    detector_settings["Detectors"]["detectors"] = { { "ASUS Aura Motherboard", true }, { "Corsair Vengeance RGB Pro", true },
                                                    { "Corsair iCUE Link Hub", false }, { "Logitech G502 Hero", true },
                                                    { "Kervani Lighting MCU", true } };
    // Has to live through both layouts, since the supported-devices dialog opened in the loop
    // reads its detector settings.
    auto resources = MakeTempResourceManager(detector_dir, detector_settings);
    for(const char* layout : {"dashboard", "legacy"})
    {
        ScreenshotWindowSetup setup(layout);
        const KervaniWindowServices& services = setup.services;

        const QString suffix = QString::fromLatin1(layout);
        // The dashboard's devices outlive the window that shows them.
        DashboardDevices                  devices;
        // The devices are added to a holder declared above the window, and the plain pointers stay
        // valid as long as that holder does.
        const std::vector<RGBController*> controllers = AddRailDevices(devices);
        KervaniWindow window(nullptr, services);
        window.resize(1280, 820);
        Save(&window, QStringLiteral("window-") + suffix);

        QMenu* menu = window.Tray()->Menu();
        // popup() returns at once, unlike exec(), so the menu can be saved like any other widget
        // and is hidden by hand afterwards.
        menu->popup(window.mapToGlobal(QPoint(900, 120)));
        Save(menu, QStringLiteral("tray-menu-") + suffix);
        menu->hide();

        SaveModal([&]() { window.OnSettingsClicked(); }, QStringLiteral("settings-") + suffix);
        SaveModal([&]() { window.OnInfoClicked(); }, QStringLiteral("about-") + suffix);
        // The dashboard layout is the dark one. The dialogs below take the theme as an argument
        // and do not read it from the window.
        const bool dark = suffix == QLatin1String("dashboard");
        SaveModal([&]() { KervaniColorDialog::GetColor(&window, QColor(0xD8, 0x6B, 0xFF), QStringLiteral("x"), dark); },
                  QStringLiteral("color-") + suffix);
        SaveModal(
            [&]() {
                // Built on the stack inside the call, so the dialog is gone when the call returns.
                // Its texts go through the window's translation and appear in the chosen language.
                KervaniMessageDialog dialog(&window, window.tr("发现新版本"), window.tr("KervaniRGB %1 已发布。").arg("3.1.0"),
                                            window.tr("点击「确认」在浏览器中打开下载页面。"), dark);
                dialog.exec();
            },
            QStringLiteral("message-") + suffix);

        // The effects page is reached from the window's code only: show it in the page stack.
        auto* pages   = window.findChild<QStackedWidget*>(QStringLiteral("pageStack"));
        auto* effects = window.findChild<KervaniEffectsPage*>();
        ASSERT_TRUE(pages != nullptr && effects != nullptr);
        // Selecting an effect type does not bring its page to the front, so the page is raised
        // first; otherwise the picture would show whichever page was current.
        pages->setCurrentWidget(effects);
        effects->SelectEffectType(KERVANI_EFFECT_CYCLING);
        Save(&window, QStringLiteral("effects-cycling-") + suffix);
        effects->SelectEffectType(KERVANI_EFFECT_MUSIC);
        Save(&window, QStringLiteral("effects-music-") + suffix);

        // The dashboard with groups: the default group, a partly switched-on
        // group with two devices of one name, an empty group and a search.
        auto* dashboard = window.findChild<KervaniDashboard*>();
        ASSERT_NE(dashboard, nullptr);
        pages->setCurrentWidget(dashboard);
        // Gives the dashboard both the devices and the saved groups, which is what the search and
        // the power steps below work on.
        ShowRailDevices(dashboard, controllers, RailFixture::SAVED);
        Save(&window, QStringLiteral("dashboard-") + suffix);
        auto* search = dashboard->findChild<QLineEdit*>(QStringLiteral("searchEdit"));
        ASSERT_NE(search, nullptr);
        // Filters the rail while the text stands in the box. It is cleared again after the
        // picture, so that all rows are back for the next steps.
        search->setText(QStringLiteral("glide"));
        Save(&window, QStringLiteral("dashboard-search-") + suffix);
        search->clear();

        // Power through the rail's own code: Desk with one of its three
        // devices on, Memory switched off.
        dashboard->UpdateDeviceTreeStatus();
        // Two devices are switched off: the one at index 2 leaves its group partly on, and the one
        // at index 4 turns its group off.
        dashboard->SetDevicePowerInRail(controllers[2], false);
        dashboard->SetDevicePowerInRail(controllers[4], false);
        auto* tree = dashboard->findChild<DeviceTreeWidget*>();
        ASSERT_NE(tree, nullptr);
        // Checks the text and the flag of the second top-level row: one of three devices on means
        // the partial state. Without this a picture of a fully lit group could pass unnoticed.
        EXPECT_EQ(tree->topLevelItem(1)->toolTip(0), PluralForms(window.tr("组内 %1/%2 台设备已开启"), { -1, 3 }).arg(1).arg(3));
        EXPECT_TRUE(tree->topLevelItem(1)->data(0, PartialPowerRole).toBool());
        Save(&window, QStringLiteral("dashboard-power-") + suffix);

        // The information page of the focused device, then the detector list.
        for(QPushButton* button : dashboard->findChildren<QPushButton*>())
        {
            // The button has no object name to look for, so it is found by its translated text.
            if(button->text() == window.tr("信息"))
            {
                button->click();
            }
        }
        Save(&window, QStringLiteral("dashboard-info-") + suffix);
        SaveModal([&]() { dashboard->ShowSupportedDevicesDialog(); }, QStringLiteral("supported-devices-") + suffix);

        // Lights off from the tray: "Off" as the current effect and the status line.
        pages->setCurrentWidget(dashboard);
        // Comes last in the loop, because it changes the current effect and the status line that
        // the earlier pictures show.
        window.LightsOff();
        Save(&window, QStringLiteral("lights-off-") + suffix);
    }
    LumivexHardwareIDsDialog hardware_ids;
    // Filled from a fixed list and not from the machine, so the picture is the same on any
    // computer. The dialog does not depend on a layout and is taken once, after the loop.
    hardware_ids.Fill(ScreenshotHardwareLists());
    SaveModal([&]() { hardware_ids.exec(); }, QStringLiteral("hardware-ids"));
    // Leaves the process in Chinese, the language of the source texts, for whatever test comes
    // next.
    InstallDictionaryTranslator(QStringLiteral("zh"));
}

// The window after the start-up restore: each device's saved effect back, its
// label on the rail, and the status line.
TEST_F(KervaniScreenshots, AfterRestore)
{
    // The saved effects and the devices are matched by location, so the locations in this file
    // have to agree with those that AddRailDevices gives its devices.
    ScreenshotWindowSetup setup("dashboard");
    setup.dir.WriteFile("kv_last_effect.json", R"({"group":{},"devices":[
        {"location":"HID: /dev/hidraw0","mode":"Wave","colors":["#ffd86bff","#ff7a4cff"],"from_group":false},
        {"location":"L1","mode":"Static","colors":["#ff00c8ff"],"from_group":true},
        {"location":"L2","mode":"Static","colors":["#ff00c8ff"],"from_group":true},
        {"location":"I2C: 0x58","mode":"Breathing","colors":["#ffff3b30"],"from_group":false}]})");
    DashboardDevices                  devices;
    const std::vector<RGBController*> controllers = AddRailDevices(devices);
    // The list is captured by value, so the window can ask for it at any time. Only the pointers
    // are copied; the devices stay with their holder.
    setup.services.controllers                    = [controllers]() { return controllers; };
    KervaniWindow window(nullptr, setup.services);
    window.resize(1280, 820);
    // Ends the start-up scan by hand. The saved groups are set next and the device list is applied
    // last, so the restore that follows finds both.
    window.OnScanTimeout();
    // Drops the saved Music effect from the groups, so that no group comes back with an effect
    // that depends on live sound.
    window.Dashboard()->SetSavedDeviceGroups(QString::fromUtf8(RailFixture::SAVED).remove(QStringLiteral("\"effect\":\"Music\",")));
    window.ApplyDeviceList();
    // The restore finishes through the event loop, so its end is waited for; a picture taken
    // earlier could show devices without their effects.
    EXPECT_TRUE(SpinUntil([&]() { return window.IsRestoreDone(); }));
    Save(&window, QStringLiteral("after-restore"));
    // The router is one instance for the process and would keep hold of devices that are destroyed
    // when this test returns.
    KervaniEffectRouter::Instance()->StopAll();
}

// The demo devices after a restart on a configuration directory whose settings
// chose English, switched the mouse off and sized the ARGB header to 20 LEDs.
TEST_F(KervaniScreenshots, DemoAfterRestartInEnglish)
{
    // Reads the demo configuration from the source tree, so the pictures follow the devices that
    // it describes.
    std::ifstream  in(std::string(LUMIVEX_SOURCE_DIR) + "/demo/Lumivex.json", std::ios::binary);
    nlohmann::json demo = nlohmann::json::parse(in);
    std::vector<std::unique_ptr<RGBController_Debug>> owned;
    for(const char* kind : { "devices", "CustomDevices" })
    {
        for(const nlohmann::json& description : demo["DebugDevices"][kind])
        {
            // The first argument tells the two lists apart, as custom devices are described
            // differently. The order of the loop fixes the indexes used further down: plain
            // devices first, custom ones after them.
            owned.push_back(std::make_unique<RGBController_Debug>(std::string(kind) == "CustomDevices", description));
        }
    }
    std::vector<RGBController*> controllers;
    for(const auto& device : owned)
    {
        controllers.push_back(device.get());
    }
    // Picked by position, so a device inserted earlier in the demo file would move both. The
    // checks on the zone size and on the disabled location below would then fail.
    RGBController* mouse = controllers[3];
    RGBController* argb  = controllers[4];
    // Replaces the whole section, so the layout that the setup wrote is not in it. The sizes are
    // listed by zone: 10 for zone 0 and 20 for zone 1, the header checked below.
    demo["Kervani"] = { { "language", "en" },
                        { "disabled_devices", { mouse->GetLocation() } },
                        { "zone_sizes", { { argb->GetLocation(), { 10, 20 } } } } };
    ScreenshotWindowSetup setup("dashboard");
    // Overwrites the file that the setup wrote, so the store has to load it a second time before a
    // window reads it.
    setup.dir.WriteFile("Lumivex.json", demo.dump(4));
    setup.store.LoadSettings(setup.dir.File("Lumivex.json"));
    setup.services.controllers = [controllers]() { return controllers; };
    // Unlike in the other tests, the language is not passed in: it comes from the configuration
    // directory, as it does at a real start.
    InstallKervaniTranslator(QString::fromStdString(setup.dir.Path().string()));
    ASSERT_TRUE(IsEnglishUi());
    {
        // The inner scope ends the window before the language changes again, so that the window is
        // not retranslated on its way out.
        KervaniWindow window(nullptr, setup.services);
        window.resize(1280, 820);
        window.OnScanTimeout();
        window.ApplyDeviceList();
        EXPECT_TRUE(SpinUntil([&]() { return window.IsRestoreDone(); }));
        // Shows that the saved size reached the device itself and not only the page.
        EXPECT_EQ(argb->GetLEDsInZone(1), 20u);
        EXPECT_EQ(window.CurrentSettings().disabled_devices, QStringList{ QString::fromStdString(mouse->GetLocation()) });
        Save(&window, QStringLiteral("demo-after-restart-english"));
        auto* stack = window.findChild<QStackedWidget*>(QStringLiteral("pageStack"));
        stack->setCurrentWidget(window.DevicePage());
        // The same restart seen from the device page, with the resized header's device selected.
        window.DevicePage()->SelectDevice(argb);
        Save(&window, QStringLiteral("demo-after-restart-english-devices"));
        KervaniEffectRouter::Instance()->StopAll();
    }
    InstallDictionaryTranslator(language);
}

// The rail after a group that ran Rainbow was deleted (its devices say
// Rainbow in the default group) and a new group without devices (off), and
// the window with that group selected.
TEST_F(KervaniScreenshots, RailAfterGroupDelete)
{
    ScreenshotWindowSetup             setup("dashboard");
    DashboardDevices                  devices;
    const std::vector<RGBController*> controllers = AddDemoDevices(devices);
    // The window asks for its devices through this call, so it must be set before the window is
    // built.
    setup.services.controllers                    = [controllers]() { return controllers; };
    KervaniWindow window(nullptr, setup.services);
    window.resize(1280, 820);
    window.OnScanTimeout();
    window.ApplyDeviceList();
    // The restore has to be over before the groups are replaced, as it would otherwise still be at
    // work on the devices that are moved between groups.
    EXPECT_TRUE(SpinUntil([&]() { return window.IsRestoreDone(); }, 5000));
    KervaniDashboard* dashboard = window.Dashboard();
    // Group 2 holds two demo devices and runs Rainbow, while the default group runs Static.
    // next_id is 3, above both ids in use, so the group added later cannot take an id that exists.
    dashboard->SetSavedDeviceGroups(QStringLiteral(
        R"({"next_id":3,"groups":[{"id":1,"name":"默认","default":true,"effect":"Static","devices":[]},)"
        R"({"id":2,"name":"Rig","effect":"Rainbow","devices":[{"name":"Demo Mouse","location":"demo:mouse","type":6},)"
        R"({"name":"Demo Graphics Card","location":"demo:gpu","type":2}]}]})"));
    dashboard->RestoreDeviceGroups();
    // Deleting the group sends its two devices back to the default group, where they keep saying
    // Rainbow. The new group is added after that, so it starts out empty.
    dashboard->DeleteDeviceGroup(2);
    dashboard->AddDeviceGroup();
    auto* rail = dashboard->findChild<QFrame*>(QStringLiteral("rail"));
    ASSERT_NE(rail, nullptr);
    // Only the rail is cut out here; the next picture shows the whole window with the same
    // selection.
    SavePart(&window, rail, QStringLiteral("rail-after-group-delete"));
    // The new group selected: its card waits for a device with the strip unlit.
    Save(&window, QStringLiteral("empty-group-window"));
    KervaniEffectRouter::Instance()->StopAll();
}

// Names the program made under Chinese, after a restart in English: the new
// effect group and the canvas presets and segments in English, the renamed
// group as typed.
TEST_F(KervaniScreenshots, MadeNamesAfterRestartInEnglish)
{
    // Both runs of the program share this setup, and its settings file is the only thing that
    // passes from the first run to the second.
    ScreenshotWindowSetup setup("dashboard");
    auto strip = std::make_unique<ZonedDevice>("ARGB Strip", std::vector<uint32_t>{ 120 });
    auto fan   = std::make_unique<ZonedDevice>("Fan Ring", std::vector<uint32_t>{ 24 });
    const std::vector<RGBController*> controllers = { strip.get(), fan.get() };
    setup.services.controllers                    = [controllers]() { return controllers; };
    // One run of the program, from loading the settings to saving them. The first run makes the
    // names under Chinese and the second only shows them. The language parameter hides the
    // fixture's member of the same name.
    const auto start = [&](const char* language, bool create) {
        InstallDictionaryTranslator(QString::fromLatin1(language));
        // A fresh store for each run, so the second run knows only what the first one wrote to the
        // file. It hides the setup's own store, and the services point to it only while this call
        // lasts.
        SettingsManager store;
        store.LoadSettings(setup.dir.File("Lumivex.json"));
        setup.services.settings = &store;
        KervaniWindow window(nullptr, setup.services);
        window.resize(1340, 900);
        window.OnScanTimeout();
        window.ApplyDeviceList();
        EXPECT_TRUE(SpinUntil([&]() { return window.IsRestoreDone(); }));
        KervaniDashboard* dashboard = window.Dashboard();
        if(create)
        {
            // Two groups are made: one keeps the name the program gave it, and the one with id 3
            // is renamed. The second run can then show a translated name next to one that was
            // typed.
            dashboard->AddDeviceGroup();
            dashboard->AddDeviceGroup();
            // Has to be arranged before the rename, which blocks in its input dialog until it gets
            // an answer.
            AnswerInputDialog(QStringLiteral("客厅灯带"));
            dashboard->RenameDeviceGroup(3);
            // The button that turns the canvas on is reached by way of the advanced view and the
            // zones page, so the order of these clicks matters.
            ButtonWithText(dashboard, window.tr("高级"))->click();
            ButtonWithText(dashboard, window.tr("区域"))->click();
            ButtonWithText(dashboard, window.tr("启用灯效画布"))->click();
            dashboard->AddCanvasPreset();
        }
        else
        {
            ButtonWithText(dashboard, window.tr("区域"))->click();
            Save(&window, QStringLiteral("made-names-after-restart-english"));
        }
        // Without this the second run would find none of the names. In the second run it writes
        // the same settings back and does no harm to the picture, which is already taken.
        window.SaveSettings();
        // Stops the effects while the window and the devices are alive; both runs use the same two
        // devices.
        KervaniEffectRouter::Instance()->StopAll();
    };
    // The order is the point of the test: names made under Chinese first, then read under English.
    start("zh", true);
    start("en", false);
    InstallDictionaryTranslator(language);
}

// The window's messages in both layouts: the configuration directory cannot
// be written, the update prompt, an effect error and the language change.
TEST_F(KervaniScreenshots, SettingsMessages)
{
    for(const char* layout : {"dashboard", "legacy"})
    {
        const QString         suffix = QString::fromLatin1(layout);
        ScreenshotWindowSetup setup(layout);
        // Only the path handed to the window changes. The settings were loaded from the setup's
        // own directory before this, so the window still opens in the right layout.
        setup.services.config_dir = setup.dir.Path() / "read-only";
        KervaniWindow window(nullptr, setup.services);
        window.resize(1280, 820);
        window.show();
        // The messages are raised by direct calls, with no need for a real write error or a real
        // update.
        SaveModal([&]() { window.ShowConfigNotWritableWarning(); }, QStringLiteral("config-not-writable-") + suffix);
        SaveModal([&]() { window.OnUpdateAvailable(QStringLiteral("3.1.0")); }, QStringLiteral("update-prompt-") + suffix);
        SaveModal([&]() { window.ShowEffectError(window.tr("灯效「%1」应用失败，请检查设备连接或 MCU 状态。").arg("Breathing")); },
                  QStringLiteral("effect-error-") + suffix);
        // The settings dialog closes with another language chosen; its message is taken.
        QTimer::singleShot(300, [&]() {
            // Runs at 300 ms, while the settings dialog is the active modal. By the time SaveModal
            // looks, at 500 ms, that dialog is closed and the message about the language has taken
            // its place.
            if(auto* dialog = qobject_cast<KervaniSettingsDialog*>(QApplication::activeModalWidget()))
            {
                auto* combo = dialog->findChild<QComboBox*>(QStringLiteral("languageCombo"));
                // Picks an entry that differs from the current one whichever language the run
                // uses: 0 becomes 1, anything else becomes 0.
                combo->setCurrentIndex(combo->currentIndex() == 0 ? 1 : 0);
                dialog->reject();
            }
        });
        SaveModal([&]() { window.OnSettingsClicked(); }, QStringLiteral("language-message-") + suffix);
    }
}

// The window while the start-up scan runs, and the power-cycle prompt when
// the scan ends without the brand's board.
TEST_F(KervaniScreenshots, ScanAndPowerCyclePrompt)
{
    for(const char* layout : {"dashboard", "legacy"})
    {
        ScreenshotWindowSetup setup(layout);
        // An ordinary strip and not the brand's board, which is what leads to the prompt after the
        // scan. It is declared before the window because the window's device list refers to it.
        FakeRGBController     strip;
        strip.name     = "LED Strip";
        strip.location = "strip";
        strip.type     = DEVICE_TYPE_LEDSTRIP;
        strip.AddZone("Strip", 30);
        setup.services.controllers       = [&strip]() { return std::vector<RGBController*>{ &strip }; };
        // Stands still at 40, so the progress in the picture does not depend on how fast the test
        // runs.
        setup.services.detection_percent = []() { return 40u; };
        const QString suffix             = QString::fromLatin1(layout);
        KervaniWindow window(nullptr, setup.services);
        window.resize(1280, 820);
        // Puts the window into its scanning state, and the status text below confirms it before
        // the picture is taken.
        window.OnResourceUpdated(1);
        EXPECT_EQ(window.McuStatusText(), window.tr("MCU 检测中"));
        Save(&window, QStringLiteral("window-scanning-") + suffix);

        // The scan has to be over before the settling time can end; the prompt comes only after
        // both.
        window.FinishDeviceScanNow(true);
        SaveModal(
            [&]() {
                window.OnMcuSettleFinished();
                // Keeps the event loop running for 1200 ms, so that a prompt which opens from the
                // loop after the call has returned still appears. SaveModal's timer also fires in
                // this time.
                SpinUntil([]() { return false; }, 1200);
            },
            QStringLiteral("power-cycle-prompt-") + suffix);
        // Checked after the prompt is closed: with no board found, the status must have moved on
        // from detecting to not connected.
        EXPECT_EQ(window.McuStatusText(), window.tr("MCU 未连接"));
    }
}

// The window mirroring a lighting service that is not reachable: the page's
// header and big card name the service, not a computer without devices.
TEST_F(KervaniScreenshots, ServiceAway)
{
    // An empty device list alone would look like a computer without devices. The second service
    // says that the lighting service is lost, and the page must word its header and card by that.
    ScreenshotWindowSetup setup("dashboard");
    setup.services.controllers  = []() { return std::vector<RGBController*>{}; };
    setup.services.service_lost = []() { return true; };
    KervaniWindow window(nullptr, setup.services);
    window.resize(1280, 820);
    // Makes the window ask the services once; without it the page would still show its state from
    // before the answers.
    window.ApplyDeviceList();
    Save(&window, QStringLiteral("window-service-away"));
}

// The LED strip preview dialog, dark and light.
TEST_F(KervaniScreenshots, LedStripPreview)
{
    // The numbers are LEDs per zone. The middle zone of the first device has none, so the picture
    // also shows how the dialog deals with an empty header.
    ZonedDevice board("Mainboard ARGB", { 30, 0, 18 });
    ZonedDevice strip("Desk strip", { 60 });
    ZonedDevice fans("Front fans", { 12, 12, 12 });
    const std::vector<RGBController*> devices = { &board, &strip, &fans };
    for(const bool dark : { true, false })
    {
        // The theme is a property of the application, so it is set before the dialog is built. The
        // invalid value after the loop removes the property again and leaves later tests without
        // it.
        qApp->setProperty("kervani_dark_theme", dark);
        LedPreviewDialog dialog(devices, QStringLiteral("Rainbow"), QColor(0xD8, 0x6B, 0xFF), {}, 100, 60);
        // The dialog lives on the stack. If closing it also deleted it, it would be freed twice.
        dialog.setAttribute(Qt::WA_DeleteOnClose, false);
        Save(&dialog, dark ? QStringLiteral("led-preview-dark") : QStringLiteral("led-preview-light"));
    }
    qApp->setProperty("kervani_dark_theme", QVariant());
}

// A dashboard in one theme over a plain backdrop: the window paints the
// backdrop behind the dashboard.
struct DashboardBackdrop
{
    // Puts a dashboard into a plain parent that stands in for the window, which is quicker to
    // build and has no title or tray. The theme is applied last, once the dashboard sits in its
    // parent.
    DashboardBackdrop(bool light, int height)
    {
        backdrop.setObjectName(QStringLiteral("backdrop"));
        // The selector names this one widget. A bare background rule would be inherited by the
        // dashboard's own widgets and paint over their colours.
        backdrop.setStyleSheet(QStringLiteral("QWidget#backdrop { background:%1; }").arg(light ? "#EEF6FD" : "#140C20"));
        auto* fill = new QVBoxLayout(&backdrop);
        dashboard  = new KervaniDashboard(&backdrop);
        fill->setContentsMargins(0, 0, 0, 0);
        // The backdrop owns the dashboard as a child, so the plain pointer needs no deleting and
        // ends with the backdrop.
        fill->addWidget(dashboard);
        backdrop.resize(1280, height);
        dashboard->ApplyThemeStyles(light);
    }

    QWidget           backdrop;
    KervaniDashboard* dashboard = nullptr;
};

// The dark window's own dialogs and views: the group-name dialog, the
// settings dialog with its language list open, the second copy's box, the
// information page of a selected group and the music preview before the
// music starts.
TEST_F(KervaniScreenshots, DarkWindowDialogs)
{
    // Only the dashboard layout is used, as these pictures are about the dark theme. The setup and
    // the devices are declared before the window and outlive it.
    ScreenshotWindowSetup             setup("dashboard");
    DashboardDevices                  devices;
    const std::vector<RGBController*> controllers = AddRailDevices(devices);
    KervaniWindow                     window(nullptr, setup.services);
    window.resize(1280, 820);
    window.show();
    auto* dashboard = window.findChild<KervaniDashboard*>();
    ASSERT_NE(dashboard, nullptr);
    ShowRailDevices(dashboard, controllers, RailFixture::SAVED);
    // Renaming blocks in its dialog. SaveModal closes that dialog without an answer, so the
    // picture leaves the name as it was.
    SaveModal([&]() { dashboard->RenameDeviceGroup(2); }, QStringLiteral("rename-group-dark"));

    // Two timers in a row: after 300 ms the settings dialog is up and its language list is opened,
    // and 500 ms later both are photographed. They are set before the call that opens the dialog,
    // since that call blocks until the dialog closes.
    QTimer::singleShot(300, [&]() {
        auto* dialog = qobject_cast<KervaniSettingsDialog*>(QApplication::activeModalWidget());
        if(dialog == nullptr)
        {
            return;
        }
        auto* combo = dialog->findChild<QComboBox*>(QStringLiteral("languageCombo"));
        combo->showPopup();
        // The pointers are copied into the inner lambda, because the variables of the outer one
        // are gone when it runs.
        QTimer::singleShot(500, [this, dialog, combo]() {
            // An open list is a window of its own and would be missing from a grab of the dialog.
            // The screen is grabbed instead, over the smallest rectangle that holds both windows.
            const QRect area = dialog->frameGeometry().united(combo->view()->window()->frameGeometry());
            EXPECT_TRUE(QGuiApplication::primaryScreen()
                            ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                            .save(out + QStringLiteral("/settings-language-list-dark.png")));
            // The list goes first and then the dialog, which ends the blocked call to
            // OnSettingsClicked.
            combo->hidePopup();
            dialog->reject();
        });
    });
    window.OnSettingsClicked();
    // The box for a second copy of the program is a modal without a parent window; the second call
    // shows it with another message.
    SaveModal([]() { ShowSecondCopyBox(); }, QStringLiteral("second-copy-box"));
    SaveModal([]() { ShowSecondCopyBox(STILL_CLOSING_MESSAGE); }, QStringLiteral("still-closing-box"));

    // With a group selected, the information page describes the group and not a single device.
    ASSERT_TRUE(dashboard->SelectGroupById(2));
    ButtonWithText(dashboard, window.tr("信息"))->click();
    Save(&window, QStringLiteral("dashboard-info-group-dark"));

    // A separate dashboard with no window behind it, so that the music view can be shown without
    // starting any capture.
    DashboardBackdrop view(false, 820);
    view.dashboard->SetDeviceList(controllers);
    ButtonWithText(view.dashboard, TranslateUiText(QStringLiteral("高级")))->click();
    view.dashboard->ShowMusicPanel();
    // Puts the view into its stopped state by hand, which is the state the picture is about.
    view.dashboard->UpdateMusicUiState(false);
    Save(&view.backdrop, QStringLiteral("music-not-started-dark"));
}

// The dashboard's effects panel, dark and light: a Rainbow being edited and
// the Temperature colours.
TEST_F(KervaniScreenshots, EffectsPanel)
{
    // The devices are shared by both themes and outlive the dashboards, which are built anew in
    // each pass.
    DashboardDevices                  devices;
    const std::vector<RGBController*> controllers = AddRailDevices(devices);
    for(const bool light : { false, true })
    {
        const QString suffix = light ? QStringLiteral("light") : QStringLiteral("dark");
        DashboardBackdrop view(light, 820);
        QWidget&          backdrop  = view.backdrop;
        KervaniDashboard* dashboard = view.dashboard;
        dashboard->SetDeviceList(controllers);
        backdrop.show();
        auto* side = dashboard->findChild<QStackedWidget*>(QStringLiteral("sidePanelStack"));
        ASSERT_NE(side, nullptr);

        // Nothing is applied to a device in this test; the panel only edits. The effect is set
        // first and the colour area is then rebuilt for it, so both calls are needed before each
        // picture.
        dashboard->SetCurrentEffect(QStringLiteral("Rainbow"), QColor(255, 0, 0), 80, 60, 1, {});
        dashboard->ShowColorAreaForEffect();
        SavePart(&backdrop, side, QStringLiteral("effects-panel-") + suffix);

        dashboard->SetCurrentEffect(QStringLiteral("Temperature"), QColor(0, 255, 0), 80, 60, 1, {});
        dashboard->ShowColorAreaForEffect();
        SavePart(&backdrop, side, QStringLiteral("effects-panel-temperature-") + suffix);

        // One colour: the "−" button is disabled in the theme's colours.
        dashboard->SetCurrentEffect(QStringLiteral("Breathing"), QColor(0, 180, 255), 80, 60, 1, { QColor(0, 180, 255) });
        // The list holds a single colour, the least an effect with colours can have, so the button
        // that removes one must be off.
        dashboard->ShowColorAreaForEffect();
        SavePart(&backdrop, side, QStringLiteral("effects-panel-one-colour-") + suffix);
    }
}

// The music panel, dark and light, over a backdrop like the window's.
TEST_F(KervaniScreenshots, MusicPanel)
{
    // Each pass builds a fresh backdrop, so the running state and the custom palette at its end do
    // not reach the next theme.
    for(const bool light : { false, true })
    {
        DashboardBackdrop view(light, 980);
        KervaniDashboard* dashboard = view.dashboard;
        // One options object is used for the whole pass: first with a preset palette and no
        // colours of its own, later changed to a custom palette with a single colour.
        KervaniMusicOptions options;
        options.palette = QStringLiteral("preset_sunset");
        options.custom_colors.clear();
        dashboard->SetMusicOptions(options);
        dashboard->ShowMusicPanel();
        // A fixed level in place of live sound, so that the meter looks the same in every run.
        dashboard->SetMusicLevel(57);
        auto* side = dashboard->findChild<QStackedWidget*>(QStringLiteral("sidePanelStack"));
        ASSERT_NE(side, nullptr);
        SavePart(&view.backdrop, side, QStringLiteral("music-panel-") + (light ? "light" : "dark"));

        // Running without a capture device: the status says so and the spectrum lies flat.
        dashboard->UpdateMusicUiState(true);
        // The level is set back to 0, as 57 from the picture before would otherwise stay on the
        // meter while the status says that no device was found.
        dashboard->SetMusicLevel(0);
        // Translated in the engine's own context, so the text is the one the engine itself would
        // send.
        dashboard->SetMusicEngineStatus(KervaniMusicEngine::tr("未找到音频采集设备"));
        Save(&view.backdrop, QStringLiteral("music-no-capture-") + (light ? "light" : "dark"));

        // One custom colour: the "−" button is disabled in the theme's colours.
        options.palette       = QStringLiteral("custom");
        options.custom_colors = { QColor(0x6A, 0x2C, 0xFF) };
        dashboard->SetMusicOptions(options);
        SavePart(&view.backdrop, side, QStringLiteral("music-one-custom-colour-") + (light ? "light" : "dark"));
    }
}

// The screen effect's own source under X: a red window on the screen lights
// the selected strip red.
TEST_F(KervaniScreenshots, ScreenEffectFromTheRealScreen)
{
    // The test reads real pixels from the screen, so it is skipped wherever Qt does not run on X.
    if(QGuiApplication::platformName() != QLatin1String("xcb"))
    {
        GTEST_SKIP() << "the screen grab needs X";
    }
    QWidget cover;
    cover.setStyleSheet(QStringLiteral("background:#C81E28;"));
    // Without a frame and over the whole primary screen, so that every sampled pixel has the same
    // colour and the LEDs cannot differ.
    cover.setWindowFlag(Qt::FramelessWindowHint);
    cover.setGeometry(QGuiApplication::primaryScreen()->geometry());
    cover.show();
    // Gives the X server time to map and paint the cover before the effect takes its first
    // picture.
    SpinUntil([]() { return false; }, 400);

    RecordingDevice strip("Strip", DEVICE_TYPE_LEDSTRIP, { DirectMode() }, 8);
    // The device's own update thread is stopped. The strip is declared before the dashboard, so it
    // is still there when the dashboard goes.
    strip.StopThread();
    KervaniDashboard dashboard;
    dashboard.SetDeviceList({ &strip });
    ScreenEffectProbe::Targets(dashboard, { &strip }, { &strip });
    dashboard.ToggleScreenEffect();
    ASSERT_TRUE(dashboard.IsScreenEffectRunning());
    // The same red as the cover, #C81E28, once for each of the 8 LEDs.
    const std::vector<rgb_color> red(8, ToRGBColor(0xC8, 0x1E, 0x28));
    // Waits for the last recorded frame, as the first ones may still be on their way to the
    // colour. The comparison is exact, so the effect has to settle on the screen's colour.
    EXPECT_TRUE(SpinUntil([&]() { return !strip.Frames().empty() && strip.Frames().back() == red; }));
    // The second toggle stops the effect while the strip is still there.
    dashboard.ToggleScreenEffect();
}

// The lighting page at three and five card columns, dark and light.
TEST_F(KervaniScreenshots, LightingPageCards)
{
    // The layout picks the theme: "legacy" pictures are named light and "dashboard" ones dark. The
    // same widths are used in both.
    for(const char* layout : { "dashboard", "legacy" })
    {
        ScreenshotWindowSetup setup(layout);
        const KervaniWindowServices& services = setup.services;

        DashboardDevices                  devices;
        const std::vector<RGBController*> controllers = AddRailDevices(devices);
        KervaniWindow                     window(nullptr, services);
        auto* pages     = window.findChild<QStackedWidget*>(QStringLiteral("pageStack"));
        auto* dashboard = window.findChild<KervaniDashboard*>();
        ASSERT_TRUE(pages != nullptr && dashboard != nullptr);
        pages->setCurrentWidget(dashboard);
        ShowRailDevices(dashboard, controllers, RailFixture::SAVED);
        // A card acts on the selected devices, so a device is chosen before the effect.
        ASSERT_TRUE(dashboard->SelectDevicesByLocation({ QStringLiteral("HID: /dev/hidraw0") }));
        dashboard->SelectEffectCard(QStringLiteral("Rainbow"), QStringLiteral("Rainbow"), QString());
        dashboard->RebuildEffectCards();
        const QString theme = QString::fromLatin1(layout) == QLatin1String("legacy") ? QStringLiteral("light")
                                                                                      : QStringLiteral("dark");
        // Three columns need a dashboard below 1150 px, under the window's own minimum.
        window.setMinimumSize(1100, 700);
        // One width from either side of the change: 1140 must give three columns and 1340 five.
        for(const auto& [width, columns] : { std::pair{ 1140, 3 }, std::pair{ 1340, 5 } })
        {
            window.resize(width, 820);
            Save(&window, QStringLiteral("lighting-%1-columns-%2").arg(columns).arg(theme));
            // Checked after Save, because the new size reaches the cards only when the event loop
            // has run.
            EXPECT_EQ(dashboard->EffectCardColumns(), columns);
        }
        // The advanced view: the media cards over the music spectrum.
        ButtonWithText(dashboard, window.tr("高级"))->click();
        // Taken at the last width of the loop, 1340.
        Save(&window, QStringLiteral("lighting-advanced-%1").arg(theme));
    }
}

// The preview card over the demo devices after Static red, Wave and Cycle
// breathing went to the LED strip: the card shows the colours applied.
TEST_F(KervaniScreenshots, PreviewCardAppliedEffects)
{
    ScreenshotWindowSetup setup("dashboard");
    // The demo devices are owned here, outside the window's scope, and the window gets a list of
    // plain pointers.
    std::vector<std::unique_ptr<RGBController>> demo = DemoDevices();
    std::vector<RGBController*>                 list;
    for(const auto& device : demo)
    {
        list.push_back(device.get());
    }
    setup.services.controllers = [list]() { return list; };
    // Clears out effects that an earlier test may have left in the shared router, so that the card
    // shows only what is applied below.
    KervaniEffectRouter::Instance()->StopAll();
    {
        KervaniWindow window(nullptr, setup.services);
        // Reports the end of the scan and then the end of the settling time; the window starts its
        // restore only after these.
        window.OnResourceUpdated(2);
        window.OnMcuSettleFinished();
        // An effect applied before the restore is over could be replaced by it, so the test waits
        // up to 10 s.
        ASSERT_TRUE(SpinUntil([&window]() { return window.IsRestoreDone(); }, 10000));
        KervaniDashboard* dashboard = window.Dashboard();
        window.resize(1340, 820);
        window.show();
        auto* card = dashboard->findChild<QWidget*>(QStringLiteral("previewCard"));
        ASSERT_NE(card, nullptr);
        const struct
        {
            // Each entry has a file name, an effect and its colours; the first colour also serves
            // as the effect's main colour below.
            const char*         file;
            QString             effect;
            std::vector<QColor> colors;
        } shots[] = {
            { "preview-card-static-red", QStringLiteral("Static"), { QColor(255, 0, 0) } },
            { "preview-card-wave", QStringLiteral("Wave"), { QColor(255, 0, 0), QColor(0, 0, 255) } },
            { "preview-card-cycle-breathing", QStringLiteral("Cycle Breathing"),
              { QColor(0, 0, 255), QColor(128, 0, 255), QColor(255, 0, 160), QColor(0, 255, 255) } },
        };
        for(const auto& shot : shots)
        {
            // Index 5 is the LED strip of the demo set. It is selected again for each shot, so
            // that each effect goes to the strip alone.
            ASSERT_TRUE(dashboard->SelectDevicesByLocation({ QString::fromStdString(list[5]->GetLocation()) }));
            dashboard->SetCurrentEffect(shot.effect, shot.colors[0], 100, 50, 1, shot.colors);
            // The card is meant to show applied colours, so the effect really goes to the strip
            // before the picture is taken.
            window.ApplyEffect(false);
            SavePart(&window, card, QString::fromLatin1(shot.file));
        }
    }
    // Comes after the window is closed and before the demo devices are destroyed.
    KervaniEffectRouter::Instance()->StopAll();
}

// The shipped demo devices with their pointers and locations.
struct DemoSet
{
    // The members below are initialised before this body runs, so the devices exist by now. The
    // two lists are filled in step: an index into one names the same device in the other.
    DemoSet()
    {
        for(const auto& device : owned)
        {
            list.push_back(device.get());
            locations << QString::fromStdString(device->GetLocation());
        }
    }

    // Owns the devices. The set must be declared before any window that gets its pointers.
    std::vector<std::unique_ptr<RGBController>> owned = DemoDevices();
    std::vector<RGBController*>                 list;
    QStringList                                 locations;
};

// The demo window with the devices running Rainbow, a blue matrix panel and
// a green mouse wave while the panel shows Raining: the LED preview dialog
// draws Raining on every device; the card at this screen's scale.
TEST_F(KervaniScreenshots, LedPreviewOfTheCurrentCard)
{
    ScreenshotWindowSetup setup("dashboard");
    // The references below point into this object, so it stays in place for the whole test.
    const DemoSet                      demo;
    const std::vector<RGBController*>& list = demo.list;
    const QStringList&                 all  = demo.locations;
    setup.services.controllers = [list]() { return list; };
    KervaniEffectRouter::Instance()->StopAll();
    {
        KervaniWindow window(nullptr, setup.services);
        window.OnResourceUpdated(2);
        window.OnMcuSettleFinished();
        ASSERT_TRUE(SpinUntil([&window]() { return window.IsRestoreDone(); }, 10000));
        KervaniDashboard* dashboard = window.Dashboard();
        window.resize(1340, 820);
        window.show();
        // Selects, sets and applies in one step, as an effect goes to the devices selected at that
        // moment. A failed assertion leaves only this lambda, and the test goes on with the next
        // call.
        const auto apply = [&](const QStringList& where, const QString& effect, const std::vector<QColor>& colors) {
            ASSERT_TRUE(dashboard->SelectDevicesByLocation(where));
            dashboard->SetCurrentEffect(effect, colors[0], 100, 50, 1, colors);
            window.ApplyEffect(false);
        };
        // The order matters: Rainbow goes to all devices first, and the two later calls replace it
        // on device 6 and device 3 only.
        apply(all, QStringLiteral("Rainbow"), { QColor(255, 0, 0), QColor(0, 255, 0), QColor(255, 255, 0) });
        apply({ all[6] }, QStringLiteral("Static"), { QColor(0, 0, 255) });
        apply({ all[3] }, QStringLiteral("Wave"), { QColor(0, 255, 0), QColor(255, 255, 0) });
        // Set but not applied, so the devices keep running their own effects. The preview must
        // draw this one, the current card, and not what the devices run.
        dashboard->SetCurrentEffect(QStringLiteral("Raining"), QColor(255, 0, 0), 100, 50, 1,
                                    { QColor(255, 0, 0), QColor(0, 0, 255) });
        auto* card = dashboard->findChild<QWidget*>(QStringLiteral("previewCard"));
        ASSERT_NE(card, nullptr);
        // The screen's scale is part of the file names, so runs at different scales do not
        // overwrite each other.
        const QString scale = QString::number(window.devicePixelRatioF());
        SavePart(&window, card, QStringLiteral("preview-card-scale-") + scale);
        // Returns while the dialog is open, so it can be found among the dashboard's children and
        // saved like a plain widget.
        dashboard->OpenLedPreview();
        auto* dialog = dashboard->findChild<LedPreviewDialog*>();
        ASSERT_NE(dialog, nullptr);
        Save(dialog, QStringLiteral("led-preview-current-card-scale-") + scale);
        dialog->close();
    }
    // The demo set is still alive here, while the window is already gone.
    KervaniEffectRouter::Instance()->StopAll();
}

// Opens the zones page of the window's dashboard; its zone LED-count combo.
QComboBox* ShowZonesPage(KervaniWindow& window)
{
    // The card is known only by its heading: the label with that text is looked up, and the combo
    // is searched for under the label's parent. Null means that the page has no such card.
    KervaniDashboard* dashboard = window.Dashboard();
    ButtonWithText(dashboard, window.tr("区域"))->click();
    for(QLabel* label : dashboard->findChildren<QLabel*>())
    {
        if(label->text() == window.tr("设备区域一览"))
        {
            return label->parentWidget()->findChild<QComboBox*>();
        }
    }
    return nullptr;
}

// The demo window after its start-up restore, shown at 1340 x 820.
bool ShowRestoredDemo(KervaniWindow& window)
{
    // Ends the scan and the settling time, which starts the restore. The window is sized and shown
    // only once the restore is done, so a false result leaves it hidden and the caller has to
    // stop.
    window.OnResourceUpdated(2);
    window.OnMcuSettleFinished();
    if(!SpinUntil([&window]() { return window.IsRestoreDone(); }, 10000))
    {
        return false;
    }
    window.resize(1340, 820);
    window.show();
    return true;
}

// Clicks the shown card of an effect; false without one.
bool ClickEffectCard(KervaniDashboard* dashboard, const char* mode)
{
    // The cards are told apart by their "mode" property, which does not depend on the language. A
    // card counts as shown when it was not hidden itself, even if a parent is not visible yet.
    for(EffectCard* card : dashboard->findChildren<EffectCard*>())
    {
        if(!card->isHidden() && card->property("mode").toString() == QLatin1String(mode))
        {
            card->click();
            return true;
        }
    }
    return false;
}

// The panel after the selection moved: the Rotating star card with the Neon
// preset, then the motherboard's row; the slots, the hex entry, the R/G/B
// boxes and the count line show the colours an apply sends
// (colours-after-selection-move.png). The count texts of one device, one
// zone, the mascot's two lines and the colour labels
// (texts-one-device-group.png, texts-one-zone-device.png), the zone combo's
// pop-up open over the zones page (zone-combo-popup.png); the status line
// after a click on another effect's card and after its apply
// (status-after-card-click.png, status-after-card-apply.png) and the
// keyboard's fixed zone with "20" typed into its count box, which keeps the
// zone's 105 LEDs (zone-count-fixed-keyboard.png), the notice after its Apply
// (zone-fixed-apply-notice.png) and the rail's right-click menu (rail-menu-dark.png).
TEST_F(KervaniScreenshots, ColoursAfterSelectionMoveAndCountTexts)
{
    // The steps run on one window and depend on each other: colours first, then the group texts,
    // the status line, the zone pages, and the menu at the end.
    ScreenshotWindowSetup setup("dashboard");
    const DemoSet         demo;
    const std::vector<RGBController*>& list = demo.list;
    setup.services.controllers              = [list]() { return list; };
    KervaniEffectRouter::Instance()->StopAll();
    KervaniWindow window(nullptr, setup.services);
    ASSERT_TRUE(ShowRestoredDemo(window));
    KervaniDashboard* dashboard = window.Dashboard();
    QWidget*          panel     = dashboard->findChild<QWidget*>(QStringLiteral("effectsSidePage"));
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(ClickEffectCard(dashboard, "Rotate Star"));
    ASSERT_NE(ButtonWithText(panel, TranslateUiText(QStringLiteral("霓虹"))), nullptr);
    ButtonWithText(panel, TranslateUiText(QStringLiteral("霓虹")))->click();
    // The selection moves to another device after the preset was chosen but before anything was
    // applied, which is the moment when slots and entry boxes could disagree.
    ASSERT_TRUE(dashboard->SelectDevicesByLocation({ demo.locations[1] }));
    Save(&window, QStringLiteral("colours-after-selection-move"));

    // The first arg call fills in name and location together, so a percent sign in one cannot be
    // taken for a place mark of the other. The type goes in as a number.
    dashboard->SetSavedDeviceGroups(QStringLiteral(R"({"next_id":3,"groups":[)"
                                                   R"({"id":1,"name":"默认","default":true,"devices":[]},)"
                                                   R"({"id":2,"name":"Rig","devices":[{"name":"%1","location":"%2","type":%3}]}]})")
                                        .arg(QString::fromStdString(list[6]->GetName()), demo.locations[6])
                                        .arg(static_cast<int>(list[6]->GetDeviceType())));
    dashboard->RestoreDeviceGroups();
    // A group with exactly one device and a device with one zone are the two cases in which the
    // texts must use the singular.
    ASSERT_TRUE(dashboard->SelectGroupById(2));
    Save(&window, QStringLiteral("texts-one-device-group"));
    ASSERT_TRUE(dashboard->SelectDevicesByLocation({ demo.locations[6] }));
    Save(&window, QStringLiteral("texts-one-zone-device"));

    ASSERT_TRUE(ClickEffectCard(dashboard, "Meteor"));
    // A click on a card only chooses the effect and leaves it pending; it runs after the apply
    // button. Both states are checked, so the two pictures cannot show the same line.
    EXPECT_EQ(dashboard->CurrentEffectStatus(), EffectStatus::Pending);
    Save(&window, QStringLiteral("status-after-card-click"));
    ButtonWithText(panel, window.tr("应用灯效"))->click();
    EXPECT_EQ(dashboard->CurrentEffectStatus(), EffectStatus::Running);
    Save(&window, QStringLiteral("status-after-card-apply"));

    ASSERT_TRUE(dashboard->SelectDevicesByLocation(demo.locations));
    QComboBox* zones = ShowZonesPage(window);
    ASSERT_NE(zones, nullptr);
    // The third entry, or the last when there are fewer. With no entry at all the index is -1,
    // which a combo box takes as no choice.
    zones->setCurrentIndex(std::min(2, zones->count() - 1));
    Save(&window, QStringLiteral("zone-combo-closed"));
    zones->showPopup();
    SpinUntil([]() { return false; }, 400);
    const QRect area = window.frameGeometry();
    // The open list is a window of its own, so the screen is grabbed over the window's frame; a
    // grab of the window alone would miss it.
    EXPECT_TRUE(QGuiApplication::primaryScreen()
                    ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                    .save(out + QStringLiteral("/zone-combo-popup.png")));
    zones->hidePopup();

    ASSERT_TRUE(dashboard->SelectDevicesByLocation({ demo.locations[0] }));
    // Looked up again after the selection changed, since the page is filled anew for the selected
    // devices.
    zones = ShowZonesPage(window);
    ASSERT_NE(zones, nullptr);
    auto* box = zones->parentWidget()->findChild<QSpinBox*>();
    ASSERT_NE(box, nullptr);
    box->setFocus();
    box->selectAll();
    // Real key presses go through the box's own checks, which a call to setValue would not test in
    // the same way. The zone has a fixed size, so the value must still be 105 after "20" is typed.
    QTest::keyClicks(box, "20");
    EXPECT_EQ(box->value(), 105);
    Save(&window, QStringLiteral("zone-count-fixed-keyboard"));
    // Apply: the notice says the zone already has its 105 LEDs.
    ButtonWithText(box->parentWidget(), window.tr("应用"))->click();
    Save(&window, QStringLiteral("zone-fixed-apply-notice"));

    // The rail's right-click menu over the dark window.
    auto* tree = dashboard->findChild<DeviceTreeWidget*>();
    ASSERT_NE(tree, nullptr);
    // The menu blocks while it is open, so the picture and the closing are arranged beforehand.
    // The screen is grabbed, as the menu lies over the window and is not part of it.
    QTimer::singleShot(500, [this, &window]() {
        const QRect area = window.frameGeometry();
        QGuiApplication::primaryScreen()
            ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
            .save(out + QStringLiteral("/rail-menu-dark.png"));
        if(QWidget* popup = QApplication::activePopupWidget())
        {
            popup->close();
        }
    });
    // The menu opens over the current row. With no current row a fixed point near the top left of
    // the tree is used.
    const QTreeWidgetItem* row = tree->currentItem();
    // The signal is sent by hand, with no real right click, and the position is in the coordinates
    // that visualItemRect gives.
    emit tree->customContextMenuRequested(row != nullptr ? tree->visualItemRect(row).center() : QPoint(40, 20));
    KervaniEffectRouter::Instance()->StopAll();
}

// The zones page with every demo device selected: the zone LED-count row,
// its longest entry chosen, inside the panel at the window's small sizes.
TEST_F(KervaniScreenshots, ZonesPageLedCountRow)
{
    ScreenshotWindowSetup setup("dashboard");
    const DemoSet                      demo;
    const std::vector<RGBController*>& list = demo.list;
    const QStringList&                 all  = demo.locations;
    // No restore is run here: the device list, the groups and the enabled devices are set on the
    // dashboard directly.
    KervaniWindow     window(nullptr, setup.services);
    KervaniDashboard* dashboard = window.Dashboard();
    dashboard->SetDeviceList(list);
    dashboard->RestoreDeviceGroups();
    dashboard->SetEnabledControllers(list);
    window.show();
    ASSERT_TRUE(dashboard->SelectDevicesByLocation(all));
    QComboBox* zones = ShowZonesPage(window);
    ASSERT_NE(zones, nullptr);
    // Finds the entry with the most characters, the worst case for the width of the row. On a tie
    // the earlier one stays.
    int longest = 0;
    for(int i = 0; i < zones->count(); i++)
    {
        longest = zones->itemText(i).size() > zones->itemText(longest).size() ? i : longest;
    }
    zones->setCurrentIndex(longest);
    // Goes down to the smallest size the window allows, where the row is most likely to be pushed
    // out of the panel.
    for(const QSize size : { QSize(1280, 820), QSize(1280, 720), window.minimumSize() })
    {
        window.resize(size);
        // Size and language are both in the name: the texts differ in length between languages, so
        // one language cannot stand for the other.
        Save(&window, QStringLiteral("zones-led-count-row-%1x%2-%3").arg(size.width()).arg(size.height()).arg(language));
    }
    // The status line cut at the minimum size, the apply button in view.
    ButtonWithText(dashboard, window.tr("灯光"))->click();
    // The window still has its minimum size from the last pass of the loop, which is what cuts the
    // status line.
    ASSERT_TRUE(dashboard->SelectDevicesByLocation({ all[4] }));
    dashboard->SelectEffectCard(QStringLiteral("Rainbow"), QStringLiteral("Rainbow"), QString());
    dashboard->ApplyPendingEffect(true);
    Save(&window, QStringLiteral("minimum-size-status-line-") + language);
    KervaniEffectRouter::Instance()->StopAll();
}

TEST_F(KervaniScreenshots, ZonesPageCanvas)
{
    // Follows the canvas from off to on and then to LED editing. The effect is set without being
    // applied, so no device runs one.
    ScreenshotWindowSetup setup("dashboard");
    auto strip = std::make_unique<ZonedDevice>("ARGB Strip", std::vector<uint32_t>{ 30, 18 });
    auto fan   = std::make_unique<ZonedDevice>("Fan Ring", std::vector<uint32_t>{ 24 });
    const std::vector<RGBController*> controllers = { strip.get(), fan.get() };
    KervaniWindow window(nullptr, setup.services);
    auto* pages     = window.findChild<QStackedWidget*>(QStringLiteral("pageStack"));
    auto* dashboard = window.findChild<KervaniDashboard*>();
    ASSERT_TRUE(pages != nullptr && dashboard != nullptr);
    pages->setCurrentWidget(dashboard);
    dashboard->SetDeviceList(controllers);
    dashboard->SetEnabledControllers(controllers);
    window.resize(1340, 900);
    ButtonWithText(dashboard, window.tr("区域"))->click();
    // The zones page before the canvas is turned on, for comparison with the later picture.
    Save(&window, QStringLiteral("zones-canvas-off"));

    // The music view offers the canvas; the zones page then shows it with two
    // devices, the second one turned.
    ButtonWithText(dashboard, window.tr("高级"))->click();
    ButtonWithText(dashboard, window.tr("区域"))->click();
    ButtonWithText(dashboard, window.tr("启用灯效画布"))->click();
    // Makes sure that the click really turned the canvas on, as the steps below would otherwise
    // work on a hidden widget.
    ASSERT_TRUE(dashboard->IsCanvasEnabled());
    ButtonWithText(dashboard, window.tr("区域"))->click();
    KervaniCanvasWidget* canvas = dashboard->CanvasWidget();
    canvas->SetControllers(controllers);
    // The last device, so that the first one stays as placed and both can be compared in the
    // picture.
    canvas->SelectDevice(canvas->DeviceCount() - 1);
    // Two steps of 1.15 multiply to about 1.32 times the size.
    canvas->ScaleSelectedDevice(1.15);
    canvas->ScaleSelectedDevice(1.15);
    canvas->RotateSelectedDevice(30);
    // The rotation has to be exactly 30 degrees; the scaling before it must not have touched the
    // angle.
    ASSERT_EQ(canvas->DeviceAt(canvas->DeviceCount() - 1).rotation, 30);
    // A moving picture under the devices.
    dashboard->SetCurrentEffect(QStringLiteral("Rainbow"), QColor(0xD8, 0x6B, 0xFF), 100, 60, 1, {});
    // Checked a second time, because choosing an effect must not turn the canvas off.
    ASSERT_TRUE(dashboard->IsCanvasEnabled());
    Save(&window, QStringLiteral("zones-canvas-on"));

    // Numbering and editing work on the selected device, so the first one is chosen before the
    // click.
    canvas->SelectDevice(0);
    ButtonWithText(dashboard, window.tr("编号/编辑"))->click();
    Save(&window, QStringLiteral("zones-canvas-led-editing"));
    // The full-screen preview blocks like a modal dialog and is closed by SaveModal.
    SaveModal([&]() { dashboard->ShowCanvasFullScreenPreview(); }, QStringLiteral("zones-canvas-preview"));
}

// The window as it opens on a 1280x720 screen with the demo devices, run by
// scripts/screenshots.sh on such a screen: the lighting page, the zones page
// with the canvas, the rail and the sync line with one device selected.
class KervaniScreenshotsSmallScreen : public KervaniScreenshots
{
protected:
    // The base's skip returns only from the base's SetUp, so it has to be asked about here. In a
    // skipped run the application object may not exist, and asking for the primary screen would
    // then fail.
    void SetUp() override
    {
        KervaniScreenshots::SetUp();
        if(!IsSkipped() && QGuiApplication::primaryScreen()->geometry().size() != QSize(1280, 720))
        {
            GTEST_SKIP() << "needs a 1280x720 screen";
        }
    }
};

// The window keeps the size that it chose itself for the small screen; nothing resizes it until
// the last picture.
TEST_F(KervaniScreenshotsSmallScreen, DemoWindow)
{
    ScreenshotWindowSetup setup("dashboard");
    DashboardDevices                  devices;
    const std::vector<RGBController*> controllers = AddDemoDevices(devices);
    setup.services.controllers                    = [controllers]() { return controllers; };
    KervaniWindow window(nullptr, setup.services);
    window.OnScanTimeout();
    window.ApplyDeviceList();
    EXPECT_TRUE(SpinUntil([&]() { return window.IsRestoreDone(); }));
    KervaniDashboard* dashboard = window.Dashboard();
    dashboard->SelectEffectCard(QStringLiteral("Rainbow"), QStringLiteral("Rainbow"), QString());
    dashboard->ApplyPendingEffect(true);
    Save(&window, QStringLiteral("small-screen-window"));
    // The frame counts with its title bar, and the available area leaves out panels of the
    // desktop, so the whole window has to be reachable.
    EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(window.frameGeometry()));

    // The rail scrolled to the two strips, whose names share their start.
    auto* rail = dashboard->findChild<QFrame*>(QStringLiteral("rail"));
    auto* tree = dashboard->findChild<DeviceTreeWidget*>();
    ASSERT_TRUE(rail != nullptr && tree != nullptr);
    // The two strips are at the bottom of the list and would be cut off otherwise.
    tree->scrollToBottom();
    SavePart(&window, rail, QStringLiteral("small-screen-rail"));

    ASSERT_TRUE(dashboard->SelectDevicesByLocation({ QStringLiteral("demo:mouse") }));
    // Lets the window settle after the selection, before Save adds its own wait.
    SpinUntil([]() { return false; }, 300);
    Save(&window, QStringLiteral("small-screen-one-device"));

    dashboard->AddDeviceGroup();
    SpinUntil([]() { return false; }, 300);
    Save(&window, QStringLiteral("small-screen-empty-group"));

    // Turning on the canvas needs a device on the page, and the empty group made above has none,
    // so one is selected first.
    ASSERT_TRUE(dashboard->SelectDevicesByLocation({ QStringLiteral("demo:argb") }));
    ButtonWithText(dashboard, window.tr("高级"))->click();
    ButtonWithText(dashboard, window.tr("区域"))->click();
    ButtonWithText(dashboard, window.tr("启用灯效画布"))->click();
    ButtonWithText(dashboard, window.tr("区域"))->click();
    Save(&window, QStringLiteral("small-screen-zones"));
    // Smaller than the size the window opened with, to see whether the same page still fits.
    window.resize(1160, 700);
    Save(&window, QStringLiteral("minimum-size-zones"));
    KervaniEffectRouter::Instance()->StopAll();
}

// The LED-group panel, which the dashboard keeps hidden, in a window of its
// own: three groups on a 60-LED strip, the third overlapping the second.
TEST_F(KervaniScreenshots, LedGroupPanel)
{
    // Three zones of 30, 18 and 12 LEDs make the 60 that the groups are counted over.
    auto strip = std::make_unique<ZonedDevice>("ARGB Strip", std::vector<uint32_t>{ 30, 18, 12 });
    // Made before the dashboard, so it outlives it and takes the panel with it.
    QWidget window;
    auto*   layout = new QVBoxLayout(&window);
    layout->setContentsMargins(16, 16, 16, 16);
    KervaniDashboard dashboard;
    // The location is set before the list is handed over, because the device is selected by it a
    // few lines down.
    strip->location = "HID: /dev/hidraw3";
    dashboard.SetDeviceList({ strip.get() });
    dashboard.RestoreDeviceGroups();
    ASSERT_TRUE(dashboard.SelectDevicesByLocation({ QStringLiteral("HID: /dev/hidraw3") }));
    // The groups are loaded into the page of the selected device, so the selection and the refresh
    // come first.
    dashboard.RefreshZonePage();
    // The groups cover LEDs 1 to 20, 25 to 40 and 38 to 52, so the last two share 38 to 40. Only
    // the first is marked as applied, and the third has no mode of its own.
    dashboard.LoadLedGroups(QStringLiteral(
        R"({"groups":[{"start":1,"end":20,"mode":"Rainbow","applied":true,"active_mode":"Rainbow"},)"
        R"({"start":25,"end":40,"mode":"Breathing","color":"#D86BFF"},{"start":38,"end":52}],"selected":1})"));
    auto* panel = dashboard.findChild<QFrame*>(QStringLiteral("groupPanel"));
    ASSERT_NE(panel, nullptr);
    window.setObjectName(QStringLiteral("backdrop"));
    // Outside the dashboard the panel no longer inherits the dashboard's style sheet, so the sheet
    // is copied to the new window.
    window.setStyleSheet(dashboard.styleSheet() + QStringLiteral("QWidget#backdrop { background:#140C20; }"));
    // Adding the panel to the layout makes it a child of the new window, which then owns it.
    layout->addWidget(panel);
    panel->show();
    window.resize(620, window.sizeHint().height());
    Save(&window, QStringLiteral("led-group-panel-") + language);
}

// Changes the size of an empty header through the page, as a user would, and checks it on the
// device before the card is saved.
TEST_F(KervaniScreenshots, ZoneOverviewCard)
{
    ScreenshotWindowSetup setup("dashboard");
    FakeRGBController     board;
    board.name = "ARGB Controller";
    for(auto [zone, leds] : { std::pair{ "Addressable RGB Header 1", 30u }, std::pair{ "Addressable RGB Header 2", 0u },
                              std::pair{ "Addressable RGB Header 3", 24u } })
    {
        // All three headers may be resized by hand. The upper limit of 512 leaves room for the 12
        // LEDs that are set on the second one, which starts with none.
        board.AddZone(zone, leds, ZONE_FLAG_MANUALLY_CONFIGURABLE_SIZE);
        board.zones.back().leds_max = 512;
    }
    // A mode with a colour for each LED, so that the fake board can be driven like one with direct
    // control.
    board.AddMode("Direct", MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED);
    KervaniWindow window(nullptr, setup.services);
    auto* pages     = window.findChild<QStackedWidget*>(QStringLiteral("pageStack"));
    auto* dashboard = window.findChild<KervaniDashboard*>();
    ASSERT_TRUE(pages != nullptr && dashboard != nullptr);
    pages->setCurrentWidget(dashboard);
    dashboard->SetDeviceList({ &board });
    dashboard->SetEnabledControllers({ &board });
    window.resize(1340, 900);
    ButtonWithText(dashboard, window.tr("区域"))->click();

    // The second header is told it carries 12 LEDs.
    QWidget* card = nullptr;
    for(QLabel* label : dashboard->findChildren<QLabel*>())
    {
        // Found by its heading, as in ShowZonesPage, but here the card itself is needed as well,
        // for the count box, the button and the picture.
        if(label->text() == window.tr("设备区域一览"))
        {
            card = label->parentWidget();
        }
    }
    ASSERT_NE(card, nullptr);
    auto* zones = card->findChild<QComboBox*>();
    auto* count = card->findChild<QSpinBox*>();
    ASSERT_TRUE(zones != nullptr && count != nullptr);
    // The data of an entry names device and zone, both counted from zero, so "0:1" is the second
    // header of the only board. Looking it up keeps the test independent of the order of the list.
    zones->setCurrentIndex(zones->findData(QStringLiteral("0:1")));
    count->setValue(12);
    ButtonWithText(card, window.tr("应用"))->click();
    // Proves that the button passed the number on to the device; the card alone could show 12
    // without that.
    ASSERT_EQ(board.GetLEDsInZone(1), 12u);
    SavePart(&window, card, QStringLiteral("zones-overview-card"));
}

// The video panel with a file and with a folder of three files, and the
// video preview showing a picture the panel read from a generated clip.
TEST_F(KervaniScreenshots, VideoPanel)
{
    // The clips are made once and used in both themes. The folder must outlive the panels that
    // read from it.
    QTemporaryDir clips;
    ClipSpec      spec;
    spec.width   = 320;
    spec.height  = 180;
    spec.rainbow = true;
    std::string error;
    for(const char* name : { "aurora.mp4", "city-night.mkv", "ocean.webm" })
    {
        ASSERT_TRUE(WriteClip(clips.filePath(QString::fromLatin1(name)).toStdString(), spec, error)) << error;
    }
    DashboardDevices                  devices;
    const std::vector<RGBController*> controllers = AddRailDevices(devices);
    for(const bool light : { false, true })
    {
        const QString     suffix = light ? QStringLiteral("light") : QStringLiteral("dark");
        DashboardBackdrop view(light, 820);
        KervaniDashboard* dashboard = view.dashboard;
        dashboard->SetDeviceList(controllers);
        view.backdrop.show();
        dashboard->ShowVideoPanel();
        auto* side  = dashboard->findChild<QStackedWidget*>(QStringLiteral("sidePanelStack"));
        auto* panel = dashboard->findChild<KervaniVideoPanel*>();
        ASSERT_TRUE(side != nullptr && panel != nullptr);

        // A single file first, then the folder around it, so that the panel is seen both without
        // and with its list.
        dashboard->SetVideoSource(clips.filePath(QStringLiteral("city-night.mkv")), QStringLiteral("loop"));
        SavePart(&view.backdrop, side, QStringLiteral("video-panel-file-") + suffix);
        dashboard->SetVideoSource(clips.path(), QStringLiteral("folder_sequence"));
        SavePart(&view.backdrop, side, QStringLiteral("video-panel-folder-") + suffix);

        // The folder is the source by now, so this opens a file from the list and the picture
        // below comes from it.
        ASSERT_TRUE(panel->OpenCurrentSource());
        const QImage frame = panel->NextFrame();
        ASSERT_FALSE(frame.isNull());
        auto* preview = dashboard->findChild<VideoPreviewCanvas*>();
        ASSERT_NE(preview, nullptr);
        // The preview gets its picture and state by hand, since no playback runs here. update()
        // only asks for a repaint, which happens during the wait in SavePart.
        preview->frame        = QPixmap::fromImage(frame);
        preview->running      = true;
        preview->source_label = dashboard->tr("视频文件");
        preview->update();
        SavePart(&view.backdrop, preview, QStringLiteral("video-preview-frame-") + suffix);
        // Lets go of the clip before the next theme opens it again.
        panel->CloseReader();
    }
}

// The plug-ins page with a loaded plug-in and one of an older API.
TEST_F(KervaniScreenshots, PluginsPage)
{
    // The plug-ins are copied to a directory of the test's own, so the page lists just these two.
    TempConfigDir dir;
    auto          resources = MakeTempResourceManager(dir, nlohmann::json::object());
    const std::filesystem::path plugins = dir.Path() / "plugins";
    std::filesystem::create_directories(plugins);
    // The modes are set outright, on the directory and on the copies, so that they do not depend
    // on the umask or on the files in the build tree.
    std::filesystem::permissions(plugins, std::filesystem::perms(0755));
    for(const char* name : { "GoodPlugin.so", "OldApiPlugin.so" })
    {
        std::filesystem::copy_file(std::filesystem::path(LUMIVEX_TEST_PLUGIN_DIR) / name, plugins / name);
        std::filesystem::permissions(plugins / name, std::filesystem::perms(0644));
    }
    PluginManager manager;
    // The resource manager holds a plain pointer to a manager that lives on this stack, which is
    // why it is taken back at the end.
    resources->SetPluginManager(&manager);
    // Has to run before the page is built, so that the page finds both plug-ins in the manager.
    manager.ScanPluginDirectory(plugins, false);
    {
        LumivexPluginsPage page(&manager);
        page.resize(620, 600);
        Save(&page, QStringLiteral("plugins-page"));
    }
    // The page is already gone at this point, and the plug-in manager goes before the resource
    // manager does.
    resources->SetPluginManager(nullptr);
}

// The device page: the brand's board with its headers, a strip whose
// zone length the device does not report, and no device at all.
TEST_F(KervaniScreenshots, DevicePage)
{
    const TestMode modes[] = {
        { "Static", MODE_FLAG_HAS_MODE_SPECIFIC_COLOR | MODE_FLAG_HAS_BRIGHTNESS, MODE_COLORS_MODE_SPECIFIC, 0, 100, 1 },
        { "Breathing", MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_MODE_SPECIFIC_COLOR, MODE_COLORS_MODE_SPECIFIC, 100, 0, 1 },
        { "Rainbow", MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_DIRECTION_LR, MODE_COLORS_NONE, 100 },
        { "Meteor", MODE_FLAG_HAS_SPEED, MODE_COLORS_NONE, 100 },
        { "Multicolor CYCLING", MODE_FLAG_HAS_SPEED, MODE_COLORS_NONE, 100 },
        DirectMode(),
    };
    // Made with a single LED as a placeholder; the real zones and LEDs are put in below.
    RecordingDevice board("KERVANI B650 Internal USB", DEVICE_TYPE_MOTHERBOARD, std::vector<TestMode>(std::begin(modes), std::end(modes)),
                          1, "Kervani");
    board.location = "HID: /dev/hidraw0";
    // Replaces the default zone with two headers of 30 LEDs that may be set from 0 to 120.
    board.zones.clear();
    for(const char* name : { "ARGB Header 1", "ARGB Header 2" })
    {
        zone header    = LinearZone(name, 30);
        header.leds_min = 0;
        header.leds_max = 120;
        header.flags    = ZONE_FLAG_MANUALLY_CONFIGURABLE_SIZE;
        board.zones.push_back(header);
    }
    // Two headers of 30 need 60 LEDs. SetupColors runs after this, so that the colours match the
    // new number.
    board.leds.resize(60);
    board.SetupColors();
    // Index 2 is Rainbow in the list above, so the page opens on a mode without colours of its
    // own.
    board.SetActiveMode(2);
    board.StopThread();

    RecordingDevice strip("Desk strip", DEVICE_TYPE_LEDSTRIP, { { "Breathing", MODE_FLAG_HAS_SPEED, MODE_COLORS_NONE, 100 }, DirectMode() }, 24);
    strip.location             = "Serial: /dev/ttyUSB0";
    // A minimum of 1 above a maximum of 0 is no valid range. It stands for a device that does not
    // report how long its zone may be, and the page has to cope with it.
    strip.zones[0].leds_min    = 1;
    strip.zones[0].leds_max    = 0;
    strip.zones[0].flags       = ZONE_FLAG_MANUALLY_CONFIGURABLE_SIZE;
    strip.StopThread();

    QWidget backdrop;
    backdrop.setObjectName(QStringLiteral("backdrop"));
    // The page has no window around it here, so the backdrop carries the dashboard's style sheet
    // as well as its own colour.
    backdrop.setStyleSheet(DashboardStyleSheet() + QStringLiteral("QWidget#backdrop { background:#140C20; }"));
    auto*              fill = new QVBoxLayout(&backdrop);
    KervaniDevicePage* page = new KervaniDevicePage(&backdrop);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(page);
    backdrop.resize(1200, 900);

    // The board is first in the list and is what the page shows until another device is selected.
    page->SetControllers({ &board, &strip });
    Save(&backdrop, QStringLiteral("device-page-brand"));
    page->SelectDevice(&strip);
    Save(&backdrop, QStringLiteral("device-page-unreported-zone"));
    // With an empty list the page must drop the strip that was selected a moment ago and show its
    // empty state.
    page->SetControllers({});
    Save(&backdrop, QStringLiteral("device-page-empty"));
}

// The manually added devices page with one entry of every type.
TEST_F(KervaniScreenshots, ManualDevicesPage)
{
    // One settings file with an entry for each type, in the shape that the type uses: most are
    // lists under "devices", one is an object keyed by address and port, and one keeps its entries
    // under "bridges".
    TempConfigDir  config;
    nlohmann::json file;
    file["DDPDevices"]["devices"]   = {{{"ip", "192.168.1.40"}, {"name", "Matrix"}, {"port", 4048}, {"num_leds", 256}}};
    file["DebugDevices"]["devices"] = {{{"name", "Test keyboard"}, {"type", "keyboard"}, {"layout", 2}, {"keyboard", true}}};
    file["DMXDevices"]["devices"]   = {{{"name", "Par can"}, {"port", "/dev/ttyUSB0"}, {"red_channel", 1},
                                        {"green_channel", 2}, {"blue_channel", 3}}};
    file["E131Devices"]["devices"]  = {{{"name", "Tree"}, {"start_universe", 1}, {"start_channel", 1}, {"num_leds", 150}}};
    for(const char* section : {"ElgatoKeyLightDevices", "ElgatoLightStripDevices", "GoveeDevices"})
    {
        // Three types that need nothing but an address share one loop.
        file[section]["devices"] = {{{"ip", "192.168.1.50"}}};
    }
    file["KasaSmartDevices"]["devices"]  = {{{"ip", "192.168.1.51"}, {"name", "Desk plug"}}};
    file["LIFXDevices"]["devices"]       = {{{"ip", "192.168.1.52"}, {"name", "Beam"}, {"multizone", true}}};
    file["NanoleafDevices"]["devices"]["192.168.1.20:16021"] = {{"ip", "192.168.1.20"}, {"port", 16021},
                                                                {"auth_token", "abcdefghijklmnopqrstuvwxyz012345"}};
    file["PhilipsHueDevices"]["bridges"] = {{{"ip", "192.168.1.2"}, {"mac", "00:17:88:01:02:03"}, {"entertainment", true},
                                             {"username", "hue-user-name-0123456789"}, {"clientkey", "00112233445566778899"}}};
    file["PhilipsWizDevices"]["devices"] = {{{"ip", "192.168.1.53"}, {"selected_white_strategy", "Minimum"}}};
    file["QMKLumivexDevices"]["devices"] = {{{"name", "Macro pad"}, {"usb_vid", "FEED"}, {"usb_pid", "6060"}}};
    file["QMKVialRGBDevices"]["devices"] = {{{"name", "Split"}, {"usb_vid", "4653"}, {"usb_pid", "0001"}}};
    file["LEDStripDevices"]["devices"]   = {{{"name", "Shelf"}, {"port", "/dev/ttyACM0"}, {"baud", 115200},
                                             {"num_leds", 60}, {"protocol", "adalight"}}};
    file["YeelightDevices"]["devices"]   = {{{"ip", "192.168.1.54"}, {"music_mode", true}}};
    // The page reads its entries from these settings, so the file has to be complete before the
    // manager is made.
    auto resources = MakeTempResourceManager(config, file);
    ManualDevicesSettingsPage page;
    // Counts 13 single entries and the three from the loop. A type whose entry was not read would
    // be missing here and not just in the picture.
    ASSERT_EQ(page.Entries().size(), 16u);
    // Tall enough to hold all entries at once, without scrolling.
    page.resize(1000, 2400);
    Save(&page, QStringLiteral("manual-devices-page"));
}

// The Nanoleaf scan dialog listing a panel paired earlier and a new one.
TEST_F(KervaniScreenshots, NanoleafScanDialog)
{
    // One panel is already in the settings with its token; this is the one the dialog must show as
    // paired.
    TempConfigDir  config;
    nlohmann::json file;
    file["NanoleafDevices"]["devices"]["192.168.1.20:16021"] = {{"ip", "192.168.1.20"}, {"port", 16021},
                                                                {"auth_token", "abcdefghijklmnopqrstuvwxyz012345"}};
    auto               resources = MakeTempResourceManager(config, file);
    NanoleafScanDialog dialog;
    // The slot is called directly, so no network is searched. The first address is the one from
    // the settings, the second is unknown to them.
    dialog.on_DeviceFound(QStringLiteral("192.168.1.20"), 16021);
    dialog.on_DeviceFound(QStringLiteral("192.168.1.21"), 16021);
    dialog.resize(420, 520);
    Save(&dialog, QStringLiteral("nanoleaf-scan-dialog"));
}

// The standard window's settings and information pages, each on its own.
TEST_F(KervaniScreenshots, StandardPages)
{
    // Four pages are taken one after another. They share the resource manager, and the parts that
    // need a partner get one on this machine: a server, two clients, a simulated bus and a second
    // server.
    TempConfigDir config;
    DetectionManager detection;
    auto resources = MakeTempResourceManager(config, nlohmann::json::object());
    // The settings page builds itself from the schema, so one has to be added before the page is
    // made. The three entries cover a language, a switch and a choice.
    resources->GetSettingsManager()->AddOrderedSettingsSchema(
        "UserInterface", "User Interface",
        {{"language", {{"title", "Language"}, {"type", "language"}, {"default", "default"}}},
         {"numerical_labels", {{"title", "Numerical Labels"}, {"type", "bool"}, {"order", 1}}},
         {"hex_format", {{"title", "Hex Format"}, {"type", "string"}, {"enum", {"RGB", "BGR"}}, {"default", "RGB"}}}},
        0);

    LumivexSettingsPage settings_page;
    settings_page.resize(560, 640);
    Save(&settings_page, QStringLiteral("standard-settings"));

    TempConfigDir log_dir;
    // The log manager is shared by the whole process, so its level is kept here and put back after
    // the picture.
    const unsigned int level = LogManager::Get()->GetLogLevel();
    // The console is on and the level is 4, so that all four lines below are kept; no log file is
    // written. The lines are logged only after this, or they would not be in the console.
    LogManager::Get()->Configure(nlohmann::json{{"log_file", false}, {"log_console", true}, {"loglevel", 4}}, log_dir.Path().string());
    LOG_INFO("[DetectionManager] Registering I2C interface: SMBus I801 adapter at efa0");
    LOG_WARNING("[ENE SMBus] Device at 0x70 did not answer the signature read");
    LOG_VERBOSE("[NetworkServer] Network connection thread started on port 6742");
    LOG_ERROR("[Serial] Cannot open /dev/ttyACM0: permission denied");
    {
        LumivexLogConsolePage log_page;
        log_page.resize(760, 320);
        Save(&log_page, QStringLiteral("standard-log-console"));
    }
    LogManager::Get()->Configure(nlohmann::json{{"log_file", false}, {"loglevel", level}}, log_dir.Path().string());

    LumivexServerInfoPage server_page;
    server_page.resize(664, 300);
    server_page.findChild<QLineEdit*>(QStringLiteral("ServerHostValue"))->setText(QStringLiteral("127.0.0.1"));
    // Port 0 lets the system choose a free port, so the test cannot clash with a server that is
    // already running. The clients ask for the chosen one.
    server_page.findChild<QLineEdit*>(QStringLiteral("ServerPortValue"))->setText(QStringLiteral("0"));
    server_page.findChild<QPushButton*>(QStringLiteral("ServerStartButton"))->click();
    ASSERT_NE(resources->GetServer(), nullptr);
    // The server begins to listen in its own time after the click, and a client that came earlier
    // would be refused.
    ASSERT_TRUE(SpinUntil([&]() { return resources->GetServer()->GetListening(); }));
    std::vector<std::unique_ptr<LoopbackPacketClient>> peers;
    for(const auto& [name, host] : std::vector<std::pair<std::string, std::string>>{{"Studio", "desk-pc"}, {"Ambient bridge", ""}})
    {
        peers.push_back(std::make_unique<LoopbackPacketClient>(resources->GetServer()->GetBoundPort()));
        peers.back()->Handshake(NET_PROTOCOL_VERSION);
        peers.back()->Send(0, NetPacketId::SetClientName, NetTextPayload(name));
        // The second client sends no host name, so the list shows one row with it and one without.
        if(!host.empty())
        {
            peers.back()->Send(0, NetPacketId::SetClientHostName, NetTextPayload(host));
        }
    }
    auto* server_tree = server_page.findChild<QTreeWidget*>(QStringLiteral("ServerClientTree"));
    // Names arrive over the network, so the rows are waited for before the picture is taken.
    EXPECT_TRUE(SpinUntil([&]() { return server_tree->topLevelItemCount() == 2; }));
    Save(&server_page, QStringLiteral("standard-server"));

    auto* bus = new SimulatedSMBus();
    std::snprintf(bus->device_name, sizeof(bus->device_name), "%s", "SMBus I801 adapter at efa0");
    auto& chip = bus->Add<RegisterFileChip>(0x50);
    for(int reg = 0; reg < 256; reg++)
    {
        // Fills the chip with a pattern cut to one byte: register 0 holds 3, and register 37 holds
        // 262 - 256 = 6. As 7 is odd, all 256 values differ, so a row shown twice or out of place
        // would stand out.
        chip.regs[reg] = static_cast<uint8_t>(reg * 7 + 3);
    }
    // The bus must be registered before the page is made, so that it can be chosen there.
    detection.RegisterI2CBus(bus);
    LumivexSystemInfoPage smbus_page;
    smbus_page.resize(640, 520);
    // The same address the chip was added at; any other would have nothing to read.
    smbus_page.findChild<QSpinBox*>(QStringLiteral("DumpAddressBox"))->setValue(0x50);
    smbus_page.findChild<QPushButton*>(QStringLiteral("DumpButton"))->click();
    Save(&smbus_page, QStringLiteral("standard-smbus-dump"));

    // Two zones on one device. The lamp is declared before the server that lists it and so
    // outlives it.
    FakeRGBController lamp;
    lamp.name = "Desk lamp";
    lamp.AddZone("Top", 8);
    lamp.AddZone("Base", 12);
    NetworkServer remote;
    remote.SetHost("127.0.0.1");
    // A free port again, read back below once the server listens.
    remote.SetPort(0);
    remote.SetName("Living room PC");
    remote.SetControllers({&lamp});
    remote.StartServer();
    SpinUntil([&]() { return remote.GetListening(); }, 5000);
    {
        LumivexClientInfoPage client_page;
        client_page.resize(1000, 300);
        client_page.findChild<QLineEdit*>(QStringLiteral("ClientPortValue"))->setText(QString::number(remote.GetBoundPort()));
        client_page.findChild<QPushButton*>(QStringLiteral("ClientConnectButton"))->click();
        auto* client_tree = client_page.findChild<QTreeWidget*>(QStringLiteral("ClientTree"));
        // Waits until the server shows as one row with its one device below it, which takes
        // several messages back and forth.
        EXPECT_TRUE(SpinUntil([&]() { return client_tree->topLevelItemCount() == 1 && client_tree->topLevelItem(0)->childCount() == 1; }));
        client_tree->expandAll();
        Save(&client_page, QStringLiteral("standard-client"));
    }
    // Stopped after the client page is gone, so the page does not see its connection break.
    remote.StopServer();
}


// A keyboard of three key rows and a segmented strip, drawn by the LED view,
// with the zone and matrix map editors of the strip.
TEST_F(KervaniScreenshots, StandardDeviceViewAndEditors)
{
    // Each row has 17 columns, with an empty name where the keyboard has no key. The width of the
    // map is taken from the first row, so all rows must have the same length.
    const std::vector<std::vector<std::string>> rows = {
        {"Escape", "1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "Backspace", "", "Number Pad 7", "Number Pad 8",
         "Number Pad 9", "Number Pad +"},
        {"Tab", "", "Q", "W", "E", "R", "T", "Y", "U", "I", "O", "P", "", "Number Pad 4", "Number Pad 5",
         "Number Pad 6", ""},
        {"Left Shift", "", "A", "S", "D", "F", "G", "H", "J", "K", "L", "Enter", "", "Number Pad 1", "Number Pad 2",
         "Number Pad 3", "Number Pad Enter"},
        {"Left Control", "Left Windows", "", "", "", "Space", "", "", "", "", "Right Alt", "Menu", "", "Number Pad 0",
         "", "Number Pad .", ""},
    };
    nlohmann::json leds  = nlohmann::json::array();
    std::vector<uint32_t> map;
    std::vector<uint32_t> colors;
    for(std::size_t r = 0; r < rows.size(); r++)
    {
        for(std::size_t c = 0; c < rows[r].size(); c++)
        {
            if(rows[r][c].empty())
            {
                // Marks a cell without a key. No LED and no colour is added for it, so those two
                // lists stay in step with each other.
                map.push_back(0xFFFFFFFF);
                continue;
            }
            // The index is the number of LEDs so far, so it has to be taken before the new one is
            // added.
            map.push_back(uint32_t(leds.size()));
            leds.push_back({{"name", "Key: " + rows[r][c]}});
            // Stays within a byte for this table: at column 16 and row 3 it gives 240, 190 and 63.
            colors.push_back(ToRGBColor((c * 15) & 0xFF, 40 + r * 50, 255 - c * 12));
        }
    }
    // Taken before the strip's LEDs are added. It is the length of the keyboard zone and also the
    // first index of the strip.
    const uint32_t keys = uint32_t(leds.size());
    for(uint32_t i = 0; i < 30; i++)
    {
        leds.push_back({{"name", "Strip LED " + std::to_string(i)}});
        colors.push_back(ToRGBColor(255, i * 8, 0));
    }
    nlohmann::json zones = nlohmann::json::array();
    // The smallest and largest count are the same as the count itself, which makes the zone one of
    // fixed size.
    zones.push_back({{"name", "Keyboard"}, {"type", 2}, {"start_idx", 0}, {"leds_count", keys}, {"leds_min", keys},
                     {"leds_max", keys}, {"matrix_map", {{"height", rows.size()}, {"width", rows[0].size()}, {"map", map}}}});
    // The segments divide the 30 LEDs into 18, 6 and 6, counted from the start of the zone.
    // "Sides" has no LEDs of its own and stands before the two that do.
    zones.push_back({{"name", "Underglow"}, {"type", 1}, {"start_idx", keys}, {"leds_count", 30}, {"leds_min", 0},
                     {"leds_max", 60}, {"flags", 0x3E | 0x10000},
                     {"segments", nlohmann::json::array({
                          {{"name", "Front"}, {"type", 1}, {"start_idx", 0}, {"leds_count", 18}},
                          {{"name", "Sides"}, {"type", 0}, {"flags", 1}},
                          {{"name", "Left"}, {"type", 1}, {"start_idx", 18}, {"leds_count", 6}, {"flags", 2}},
                          {{"name", "Right"}, {"type", 1}, {"start_idx", 24}, {"leds_count", 6}, {"flags", 2}}})}});
    FakeRGBController device;
    DeviceFromJson({{"name", "Full-size keyboard"}, {"leds", leds}, {"colors", colors}, {"zones", zones}}, &device);

    DeviceView view;
    view.AttachController(&device);
    view.resize(820, 420);
    // Selects the second zone, the strip, so the picture shows selected LEDs next to plain ones.
    view.SelectZoneLEDs(1, false);
    Save(&view, QStringLiteral("standard-device-view"));

    // The dialog exists only for this one call and is destroyed when the modal has been closed.
    SaveModal([&]() { LumivexZoneEditorDialog(&device, 1).ShowDialog(); }, QStringLiteral("standard-zone-editor"));
    // A copy of the device's map. The editor works on it through the pointer, so the device is not
    // changed.
    matrix_map keyboard_map = device.GetZoneMatrixMap(0);
    SaveModal([&]() { LumivexMatrixMapEditorDialog(QStringLiteral("Keyboard"), &keyboard_map, int(keys)).ShowDialog(); },
              QStringLiteral("standard-matrix-map-editor"));
}

// The device control page of a full-size keyboard with its LED view, and of a
// strip whose segment is chosen.
TEST_F(KervaniScreenshots, StandardDeviceControlPages)
{
    TempConfigDir config;
    auto          resources = MakeTempResourceManager(config, nlohmann::json::object());

    // The map, the key names and the number of keys all come from one layout object, so an index
    // in the map fits the LED of the same number.
    KeyboardLayoutManager layout(KEYBOARD_LAYOUT_ANSI_QWERTY, KEYBOARD_SIZE_FULL);
    const matrix_map      map  = layout.GetKeyMap(KEYBOARD_MAP_FILL_INDEX);
    const uint32_t        keys = layout.GetKeyCount();
    nlohmann::json        leds = nlohmann::json::array();
    std::vector<uint32_t> colors;
    for(uint32_t i = 0; i < keys; i++)
    {
        leds.push_back({{"name", layout.GetKeyNameAt(i)}});
        // Spreads the hues over the keys. With 100 keys the last one gets 99 * 360 / 100 = 356,
        // which stays below the limit of 359.
        const QColor hue = QColor::fromHsv(int(i * 360 / keys), 200, 255);
        colors.push_back(ToRGBColor(hue.red(), hue.green(), hue.blue()));
    }
    // Shared by both devices: one mode with colours per LED, one with a colour of its own and one
    // with a speed.
    const nlohmann::json modes = nlohmann::json::array(
        {{{"name", "Direct"}, {"flags", 0x20}, {"color_mode", 1}},
         {{"name", "Static"}, {"flags", 0x40 | 0x10 | 0x100}, {"color_mode", 2}, {"colors", {0xFF8000}}, {"colors_min", 1},
          {"colors_max", 1}, {"brightness_max", 100}, {"brightness", 80}},
         {{"name", "Rainbow Wave"}, {"flags", 0x1 | 0x2 | 0x10}, {"speed_min", 1}, {"speed_max", 10}, {"speed", 4},
          {"brightness_max", 100}, {"brightness", 100}}});
    FakeRGBController keyboard;
    DeviceFromJson({{"name", "Full-size keyboard"}, {"type", 5}, {"leds", leds}, {"colors", colors}, {"modes", modes},
                    {"zones", nlohmann::json::array({{{"name", "Keyboard"}, {"type", 2}, {"start_idx", 0}, {"leds_count", keys},
                                                      {"leds_min", keys}, {"leds_max", keys},
                                                      {"matrix_map", {{"height", map.height}, {"width", map.width}, {"map", map.map}}}}})}},
                   &keyboard);
    {
        LumivexDevicePage page(&keyboard);
        page.resize(980, 700);
        page.ShowDeviceView();
        // Changed after the page is built, so the view has to pick up a new colour from a running
        // device. The same LED is then selected.
        keyboard.SetColor(0, 0xFFFFFF);
        auto* view = page.findChild<DeviceView*>(QStringLiteral("DeviceViewBox"));
        view->SelectLED(0);
        Save(&page, QStringLiteral("standard-device-page-keyboard"));
    }

    nlohmann::json strip_leds = nlohmann::json::array();
    std::vector<uint32_t> strip_colors;
    for(uint32_t i = 0; i < 30; i++)
    {
        strip_leds.push_back({{"name", "Underglow LED " + std::to_string(i)}});
        strip_colors.push_back(ToRGBColor(255, i * 8, 40));
    }
    FakeRGBController strip;
    // The same three modes as the keyboard, over one zone that can be resized and is divided into
    // segments.
    DeviceFromJson({{"name", "Case strip"}, {"type", 7}, {"leds", strip_leds}, {"colors", strip_colors}, {"modes", modes},
                    {"zones", nlohmann::json::array({{{"name", "Underglow"}, {"type", 1}, {"start_idx", 0}, {"leds_count", 30},
                                                      {"leds_min", 0}, {"leds_max", 60}, {"flags", 0x3E},
                                                      {"segments", nlohmann::json::array({
                                                           {{"name", "Front"}, {"type", 1}, {"start_idx", 0}, {"leds_count", 18}},
                                                           {{"name", "Sides"}, {"type", 0}, {"flags", 1}},
                                                           {{"name", "Left"}, {"type", 1}, {"start_idx", 18}, {"leds_count", 6}, {"flags", 2}},
                                                           {{"name", "Right"}, {"type", 1}, {"start_idx", 24}, {"leds_count", 6}, {"flags", 2}}})}}})}},
                   &strip);
    LumivexDevicePage page(&strip);
    page.resize(900, 560);
    page.ShowDeviceView();
    auto* zones = page.findChild<QComboBox*>(QStringLiteral("ZoneBox"));
    // An entry far enough down the list to be a segment and not the whole zone.
    zones->setCurrentIndex(5);
    Save(&page, QStringLiteral("standard-device-page-segments"));
    zones->showPopup();
    SpinUntil([]() { return false; }, 300);
    // The open list is a window of its own, so it is found as the active popup and grabbed
    // directly.
    if(QWidget* popup = QApplication::activePopupWidget())
    {
        EXPECT_TRUE(popup->grab().save(out + QStringLiteral("/standard-device-page-zone-list.png")));
    }
    zones->hidePopup();
}

// The zone initialisation dialog over two unsized headers, and the profile
// editor of a saved profile with a device that is no longer connected.
TEST_F(KervaniScreenshots, StandardProfileAndZoneDialogs)
{
    TempConfigDir dir;
    std::unique_ptr<ResourceManager> resources = MakeTempResourceManager(dir, nlohmann::json::object());
    FakeRGBController argb;
    argb.name         = "ARGB Controller";
    argb.type         = DEVICE_TYPE_LEDSTRIP;
    // The first header has no LEDs and the second has 24. Both may be sized by hand between 0 and
    // 120, which is what the zone check looks at.
    argb.AddZone("Header 1", 0, ZONE_FLAG_MANUALLY_CONFIGURABLE_SIZE);
    argb.AddZone("Header 2", 24, ZONE_FLAG_MANUALLY_CONFIGURABLE_SIZE);
    argb.zones[0].leds_max = 120;
    argb.zones[1].leds_min = 0;
    argb.zones[1].leds_max = 120;
    FakeRGBController keyboard;
    keyboard.name     = "Mechanical Keyboard";
    keyboard.type     = DEVICE_TYPE_KEYBOARD;
    keyboard.location = "HID: /dev/hidraw4";
    keyboard.AddZone("Keys", 4);
    FakeRGBController mouse;
    mouse.name     = "Gaming Mouse";
    mouse.type     = DEVICE_TYPE_MOUSE;
    mouse.location = "HID: /dev/hidraw7";
    mouse.AddZone("Logo", 1);
    // Saved while the mouse is on the list of devices. The line after this one leaves it out, so
    // the editor finds a device in the profile that is not connected.
    resources->GetProfileManager()->SaveProfileFromControllers("Evening", {&keyboard, &mouse}, ToRGBColor(0xD8, 0x6B, 0xFF), true, {});
    resources->GetRGBControllers() = {&argb, &keyboard};

    // Called without a parent window; it blocks in its dialog until SaveModal closes it.
    SaveModal([]() { LumivexZoneInitializationDialog::RunZoneChecks(nullptr); }, QStringLiteral("standard-zone-initialization"));
    // Loads the profile by its name, so it can only be made after the profile was saved.
    LumivexProfileEditorDialog editor("Evening", nullptr);
    SaveModal([&]() { editor.exec(); }, QStringLiteral("standard-profile-editor"));
    // The list holds pointers to controllers on this stack, so it is emptied before they go.
    resources->GetRGBControllers().clear();
}

} // namespace

// The standard window over a few detected devices, built the way its tests build it.
class StandardWindowShots : public LumivexDialogFixture
{
public:
    // The base is a test fixture and abstract without this. The class is made by hand and not run
    // by gtest, so the body stays empty and neither SetUp nor TearDown is called for it.
    void TestBody() override {}
    using LumivexDialogFixture::Build;
    using LumivexDialogFixture::RunPass;
    using LumivexDialogFixture::Tabs;
    using LumivexDialogFixture::resources;
};

// Builds the standard window through the other fixture, as an object inside this test. The window
// belongs to that object and is used only while it lives.
TEST_F(KervaniScreenshots, StandardWindow)
{
    StandardWindowShots shots;
    LumivexDialog&      window = shots.Build({{"UserInterface", {{"show_led_view", true}}}});
    // One detection pass with three devices; the colours below need them in the list.
    ASSERT_TRUE(shots.RunPass({{"ASUS Aura Motherboard"}, {"Corsair Vengeance RGB Pro"}, {"Logitech G502 Hero"}}));
    // Per-LED colours, so that the LED view has something to show.
    const rgb_color colors[] = {0x3050FF, 0x30FF50, 0xFF5030};
    for(std::size_t i = 0; i < shots.resources->GetRGBControllers().size(); i++)
    {
        RGBController* device = shots.resources->GetRGBControllers()[i];
        device->SetActiveMode(1);
        // The colours repeat after three devices. The mode is chosen first, so that the colours go
        // to a mode that shows them.
        device->SetAllColors(colors[i % 3]);
    }
    // Lets the window take in the new colours before its LED view is opened.
    ProcessPendingEvents();
    window.ShowLEDView();
    window.resize(1100, 720);
    QTabWidget* main = shots.Tabs("MainTabBar");
    // The inner tabs go to their first page, so that the pictures do not depend on the page that
    // was open last.
    shots.Tabs("InformationTabBar")->setCurrentIndex(0);
    shots.Tabs("SettingsTabBar")->setCurrentIndex(0);
    for(bool compact : {false, true})
    {
        // Changes the setting while the window is open, and the events processed next let it
        // rebuild its tabs. show_led_view is repeated so that the LED view stays on.
        shots.resources->GetSettingsManager()->SetSettings("UserInterface",
                                                           {{"show_led_view", true}, {"compact_tabs", compact}});
        ProcessPendingEvents();
        const QString prefix = compact ? QStringLiteral("standard-compact-") : QStringLiteral("standard-");
        // Settings is the last tab, so its index is worked out from the number of tabs and holds
        // when others are added before it.
        const std::pair<int, const char*> pages[] = {{0, "devices"}, {1, "information"}, {main->count() - 1, "settings"}};
        for(const auto& [index, name] : pages)
        {
            main->setCurrentIndex(index);
            Save(&window, prefix + QLatin1String(name));
        }
    }
}
