#include "startup.h"

#include "LightingService.h"
#include "LogManager.h"
#include "NetworkServer.h"
#include "ProfileManager.h"
#include "RGBController.h"
#include "ResourceManager.h"
#include "ServiceMode.h"
#include "SettingsManager.h"
#include "platform/Sysfs.h"
#include "qt/KervaniRGB/KervaniLanguage.h"
#include "qt/KervaniRGB/shell/KervaniAutoStart.h"
#include "qt/KervaniRGB/shell/KervaniWindow.h"
#include "qt/KervaniRGB/shell/KervaniWindowServices.h"

#include <cstdlib>
#include <mutex>
#include <utility>

#include <QApplication>
#include <QGuiApplication>
#include <QMetaObject>
#include <QSessionManager>

namespace
{
constexpr int         SMALL_SCREEN_MAX_WIDTH = 1024;
constexpr const char* SMALL_SCREEN_SCALE     = "0.625";
constexpr const char* DESKTOP_FILE_NAME      = "org.lumivex.Lumivex";

// The window that show requests go to, and a request that came before it existed.
std::mutex     window_mutex;
KervaniWindow* shown_window = nullptr;
bool           show_pending = false;

void SetShownWindow(KervaniWindow* window)
{
    std::lock_guard<std::mutex> lock(window_mutex);
    shown_window = window;
}

bool TakePendingShow()
{
    std::lock_guard<std::mutex> lock(window_mutex);
    bool pending = show_pending;
    show_pending = false;
    return pending;
}

bool IsSet(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

void SetScaleFactorForSmallScreens()
{
    std::optional<std::string> factor = ScaleFactorFor(std::getenv("QT_SCALE_FACTOR"), PrimaryScreenWidth());
    if(factor)
    {
        ::setenv("QT_SCALE_FACTOR", factor->c_str(), 1);
    }
}

int RunWindow(int argc, char* argv[], StartupFlags flags)
{
    LOG_TRACE("[main] initializing GUI");
    SetScaleFactorForSmallScreens();
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);

    int          app_argc = argc;
    QApplication app(app_argc, argv);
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
        SetShownWindow(&window);
        if(TakePendingShow())
        {
            window.ShowFromTray();
        }

        LOG_TRACE("[main] Ready to exec() the dialog");
        result = app.exec();
        SetShownWindow(nullptr);
    }
    return result;
}
}

int Startup(int argc, char* argv[], StartupFlags flags)
{
    ResourceManager* resources = ResourceManager::Get();
    resources->WaitForInitialization();

    if(flags & STARTUP_GUI)
    {
        return RunWindow(argc, argv, flags);
    }

    resources->WaitForInitialization();
    if(!(flags & STARTUP_SERVER))
    {
        return 0;
    }
    NetworkServer* server = resources->GetServer();
    if(!server)
    {
        return 1;
    }
    LaunchGUIInUserSession();
    return server->GetOnline() ? 0 : 1;
}

void OnSaveStateRequest(QSessionManager& manager)
{
    manager.setRestartHint(QSessionManager::RestartNever);
}

void RequestWindowShow()
{
    std::lock_guard<std::mutex> lock(window_mutex);
    if(!shown_window)
    {
        show_pending = true;
        return;
    }
    KervaniWindow* window = shown_window;
    QMetaObject::invokeMethod(window, [window] { window->ShowFromTray(); }, Qt::QueuedConnection);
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

std::optional<std::string> ScaleFactorFor(const char* current, int screen_width)
{
    if(current && *current)
    {
        return std::nullopt;
    }
    if(screen_width < 1 || screen_width > SMALL_SCREEN_MAX_WIDTH)
    {
        return std::nullopt;
    }
    return std::string(SMALL_SCREEN_SCALE);
}

int PrimaryScreenWidth(const std::string& sys_root)
{
    std::string drm = (sys_root.empty() ? Sysfs::Root() : sys_root) + "/class/drm";
    // Connectors are named "card<N>-<type>-<index>"; the cards themselves have no dash.
    for(const std::string& name : Sysfs::ListDirectory(drm))
    {
        if(name.rfind("card", 0) != 0 || name.find('-') == std::string::npos)
        {
            continue;
        }
        std::optional<std::string> status = Sysfs::ReadAttribute(drm + "/" + name + "/status");
        std::optional<std::string> modes  = Sysfs::ReadAttribute(drm + "/" + name + "/modes");
        if(!status || *status != "connected" || !modes)
        {
            continue;
        }
        // The first line is the preferred mode, "<width>x<height>".
        std::string first = modes->substr(0, modes->find('\n'));
        size_t      x     = first.find('x');
        if(x == 0 || x == std::string::npos || x > 5 || first.find_first_not_of("0123456789") != x)
        {
            continue;
        }
        return std::atoi(first.substr(0, x).c_str());
    }
    return 0;
}

bool DisplayAvailable()
{
    return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY") || IsSet("QT_QPA_PLATFORM");
}
