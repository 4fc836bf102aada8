#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include <nlohmann/json.hpp>

#include "../../testplugins/SamplePluginBase.h"
#include "DetectionManager.h"
#include "FakeHidapi.h"
#include "FakeRGBController.h"
#include "LumivexDialog.h"
#include "PluginManager.h"
#include "QtTestApp.h"
#include "ResourceManager.h"
#include "ScopedEnv.h"
#include "SettingsManager.h"
#include "platform/SuspendResumeListener.h"
#include "TempConfigDir.h"
#include "TempResourceManager.h"

// Sleep notices the test gives by hand.
class TestSleepNotifier : public SleepNotifier
{
public:
    bool Start(std::function<void(bool)> callback) override
    {
        prepare = std::move(callback);
        return true;
    }
    void HoldSleep() override {}
    void ReleaseSleep() override {}

    std::function<void(bool)> prepare;
};

// A plug-in placed by hand at any location, with its own widget and tray menu.
class TabPlugin : public SamplePluginBase
{
public:
    QWidget* GetWidget() override { return widget; }
    QMenu*   GetTrayMenu() override { return menu; }

    // Its entry, as the plug-in manager would hand it to the window.
    PluginEntry Entry(int location)
    {
        PluginEntry entry;
        entry.plugin        = this;
        entry.info          = GetPluginInfo();
        entry.info.Location = location;
        return entry;
    }

    QWidget* widget = new QWidget();
    QMenu*   menu   = nullptr;

protected:
    std::string PluginName() override { return "Tab Plugin"; }
};

// One device a detection pass finds.
struct PassDevice
{
    std::string name;
    bool        hidden = false;
};

// A standard window over a temporary configuration directory, a detection
// manager of its own whose one detector finds `next_pass`, and a HOME of its own.
class LumivexDialogFixture : public ::testing::Test
{
protected:
    LumivexDialogFixture()
    {
        QtTestApp();
        env.Set("HOME", dir.Path().string());
        env.Set("XDG_CONFIG_HOME", (dir.Path() / "xdg").string());
    }

    ~LumivexDialogFixture() override
    {
        DropWindow();
        if(resources)
        {
            resources->UnregisterResourceManagerCallback(CountCodes, this);
        }
        resources.reset();
        detection.reset();
        FakeHid::Reset();
    }

    // The services only: settings file, detection and resource managers.
    void Services(const nlohmann::json& settings = nlohmann::json::object())
    {
        FakeHid::Reset();
        detection = std::make_unique<DetectionManager>();
        resources = MakeTempResourceManager(dir, settings);
        detection->SetSettingsManager(resources->GetSettingsManager());
        detection->RegisterDetectionCallback(ResourceManager::DetectionCallback, resources.get());
        detection->RegisterDeviceDetector("Window Test Devices", [this]() { return MakePassDevices(); }, true);
        resources->RegisterResourceManagerCallback(CountCodes, this);
    }

    LumivexDialog& Build(const nlohmann::json& settings = nlohmann::json::object())
    {
        Services(settings);
        return Window();
    }

    LumivexDialog& Window()
    {
        auto notifier = std::make_unique<TestSleepNotifier>();
        sleep         = notifier.get();
        window        = std::make_unique<LumivexDialog>(std::move(notifier));
        return *window;
    }

    // The window goes, with the plug-in manager it made.
    void DropWindow()
    {
        window.reset();
        if(resources)
        {
            delete resources->GetPluginManager();
            resources->SetPluginManager(nullptr);
        }
    }

    // A new window on new services, for one row of a table.
    LumivexDialog& Rebuild(const nlohmann::json& settings)
    {
        DropWindow();
        if(resources)
        {
            resources->UnregisterResourceManagerCallback(CountCodes, this);
        }
        resources.reset();
        detection.reset();
        return Build(settings);
    }

    // Starts a pass once the last one has ended: the manager signals a pass
    // complete before it lets go of it, and ignores a rescan until then.
    void BeginPass()
    {
        SpinUntil([&]() { return !detection->detection_running.load(); }, 10000);
        detection->BeginDetection();
    }

    // Runs one pass and waits until the window has handled its end.
    bool RunPass(const std::vector<PassDevice>& devices)
    {
        next_pass            = devices;
        const int completed  = completions.load();
        BeginPass();
        const bool ended = SpinUntil([&]() { return completions.load() > completed; }, 10000);
        ProcessPendingEvents();
        return ended;
    }

    DetectedControllers MakePassDevices()
    {
        if(detector_gate)
        {
            detector_gate();
        }
        DetectedControllers found;
        for(const PassDevice& spec : next_pass)
        {
            FakeRGBController* device = new FakeRGBController();
            device->name              = spec.name;
            device->AddMode("Rainbow");
            device->AddMode("Direct", MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED);
            device->AddZone("Strip", 3);
            if(spec.hidden)
            {
                device->flags |= CONTROLLER_FLAG_HIDDEN;
            }
            found.push_back(device);
        }
        return found;
    }

    static void CountCodes(void* arg, unsigned int code)
    {
        if(code == RESOURCE_UPDATE_DETECTION_COMPLETE)
        {
            static_cast<LumivexDialogFixture*>(arg)->completions++;
        }
    }

    QTabWidget* Tabs(const char* name) { return window->findChild<QTabWidget*>(name); }

    // The names a tab bar shows: the label's name, else the tab text.
    std::vector<std::string> TabNames(const char* bar)
    {
        QTabWidget*              tabs = Tabs(bar);
        std::vector<std::string> names;
        for(int i = 0; i < tabs->count(); i++)
        {
            QWidget* button = tabs->tabBar()->tabButton(i, QTabBar::LeftSide);
            QLabel*  label  = button ? button->findChild<QLabel*>("name") : nullptr;
            names.push_back((label ? label->text() : tabs->tabText(i)).toStdString());
        }
        return names;
    }

    nlohmann::json Section(const char* name) { return resources->GetSettingsManager()->GetSettings(name); }

    TempConfigDir                    dir;
    ScopedEnv                        env;
    std::unique_ptr<DetectionManager> detection;
    std::unique_ptr<ResourceManager> resources;
    std::unique_ptr<LumivexDialog>   window;
    TestSleepNotifier*               sleep = nullptr;
    std::vector<PassDevice>          next_pass;
    std::function<void()>            detector_gate;
    std::atomic<int>                 completions{0};
};

// Runs the application's loop around `action` until something ends it;
// returns the exit code (99 when nothing did within 10 s).
inline int RunApplicationAround(const std::function<void()>& action)
{
    QTimer::singleShot(0, qApp, action);
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, qApp, []() { QCoreApplication::exit(99); });
    guard.start(10000);
    const int code = QCoreApplication::exec();
    // An exit outside the loop leaves later nested loops returning at once; one plain run clears that.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    return code;
}
