#include "startup.h"

#include "LightingService.h"
#include "LogManager.h"
#include "NetworkServer.h"
#include "ProfileManager.h"
#include "RGBController.h"
#include "ResourceManager.h"
#include "SettingsManager.h"
#include "WindowLibrary.h"
#include "KervaniAutoStart.h"
#include "KervaniLanguage.h"
#include "KervaniQtPlugins.h"
#include "KervaniWindow.h"
#include "KervaniWindowServices.h"

#include <cstdlib>

#include <QApplication>
#include <QGuiApplication>
#include <QMetaObject>
#include <QSessionManager>

namespace
{
constexpr const char* DESKTOP_FILE_NAME = "org.lumivex.Lumivex";

void SetScaleFactorForSmallScreens()
{
    std::optional<std::string> factor = ScaleFactorFor(std::getenv("QT_SCALE_FACTOR"), PrimaryScreenWidth());
    if(factor)
    {
        ::setenv("QT_SCALE_FACTOR", factor->c_str(), 1);
    }
}
}

extern "C" __attribute__((visibility("default"))) int LumivexRunWindow(int argc, char* argv[], StartupFlags flags)
{
    LOG_TRACE("[main] initializing GUI");
    SetScaleFactorForSmallScreens();
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);

    int                app_argc = argc;
    KervaniApplication app(app_argc, argv);
    QGuiApplication::setDesktopFileName(DESKTOP_FILE_NAME);
    InstallKervaniTranslator(QString::fromStdString(ResourceManager::Get()->GetConfigurationDirectory().string()));
    LOG_TRACE("[startup] QApplication created");
    QObject::connect(&app, &QGuiApplication::saveStateRequest, &app, &OnSaveStateRequest);

    int result = 0;
    {
        KervaniWindow window(nullptr, MakeWindowServices());
        LOG_TRACE("[startup] Dialog created");
        if(flags & STARTUP_MINIMIZED)
        {
            window.showMinimized();
            window.hide();
        }
        else
        {
            window.show();
        }
        KervaniWindow* shown = &window;
        if(SetWindowShowHandler([shown] { QMetaObject::invokeMethod(shown, [shown] { shown->ShowFromTray(); }, Qt::QueuedConnection); }))
        {
            window.ShowFromTray();
        }
        // A stop signal before the window existed ends it as one now does.
        auto end_window = [shown] { QMetaObject::invokeMethod(shown, [shown] { shown->OnSessionEnd(); }, Qt::QueuedConnection); };
        if(SetWindowStopHandler(end_window))
        {
            end_window();
        }

        LOG_TRACE("[main] Ready to exec() the dialog");
        result = app.exec();
        SetWindowStopHandler(nullptr);
        SetWindowShowHandler(nullptr);
    }
    return result;
}

void OnSaveStateRequest(QSessionManager& manager)
{
    manager.setRestartHint(QSessionManager::RestartNever);
}

KervaniWindowServices MakeWindowServices()
{
    ResourceManager*      resources = ResourceManager::Get();
    KervaniWindowServices services;
    services.settings            = resources->GetSettingsManager();
    services.config_dir          = resources->GetConfigurationDirectory();
    services.server_port         = resources->GetServerPort();
    services.request_rescan      = [resources] { resources->RescanDevices(); };
    services.controllers         = [resources] { return resources->CopyRGBControllers(); };
    const uint64_t reader        = resources->AddDeviceReader();
    services.device_reader       = std::shared_ptr<void>(static_cast<void*>(resources),
                                                         [reader](void* r) { static_cast<ResourceManager*>(r)->RemoveDeviceReader(reader); });
    services.device_generation   = [resources] { return resources->DeviceGeneration(); };
    services.devices_released    = [resources, reader](uint64_t generation) { resources->AcknowledgeDevices(reader, generation); };
    services.hold_devices_for_exit = [resources] { resources->HoldDevicesUntilExit(); };
    services.is_motherboard      = [](RGBController* c) { return c && c->GetDeviceType() == DEVICE_TYPE_MOTHERBOARD; };
    services.detection_percent   = [resources] { return static_cast<unsigned int>(resources->GetDetectionPercent()); };
    services.detection_enabled      = [resources] { return resources->GetDetectionEnabled(); };
    services.initial_detection_done = [resources] { return resources->IsInitialDetectionDone(); };
    services.register_callback   = [resources](KervaniResourceCallback callback, void* arg) {
        resources->RegisterResourceManagerCallback(callback, arg);
    };
    services.unregister_callback = [resources](KervaniResourceCallback callback, void* arg) {
        resources->UnregisterResourceManagerCallback(callback, arg);
    };
    services.service_installed   = [] { return IsLightingServiceInstalled(); };
    services.service_running     = [] { return IsLightingServiceRunning(); };
    services.start_service       = [] { return StartLightingService(); };
    services.wait_for_service    = [](int timeout_ms) { return WaitForLightingServiceRunning(timeout_ms); };
    services.is_local_client     = [resources] { return resources->IsLocalClient(); };
    services.service_lost        = [resources] { return resources->IsLocalServerLost(); };
    services.service_list_pending = [resources] { return resources->IsLocalServerListPending(); };
    services.stop_server         = [resources] {
        NetworkServer* server = resources->GetServer();
        if(server != nullptr)
        {
            server->StopServer();
        }
        return server != nullptr;
    };
    services.exit_begins         = [] { NoteWindowClosing(); };
    services.save_profile        = [resources](const std::string& name) {
        ProfileManager* profiles = resources->GetProfileManager();
        return profiles != nullptr && profiles->SaveProfile(name);
    };
    services.profile_names       = [resources]() {
        ProfileManager* profiles = resources->GetProfileManager();
        return profiles != nullptr ? profiles->GetProfileList() : std::vector<std::string>();
    };
    services.load_profile        = [resources](const std::string& name) {
        ProfileManager* profiles = resources->GetProfileManager();
        return profiles != nullptr && profiles->LoadProfile(name);
    };
    static KervaniAutoStart auto_start;
    services.auto_start          = &auto_start;
    return services;
}
