#include "startup.h"

#include "LogManager.h"
#include "NetworkServer.h"
#include "ResourceManager.h"
#include "ServiceMode.h"
#include "WindowLibrary.h"
#include "platform/LazyLibrary.h"
#include "platform/Sysfs.h"

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <mutex>
#include <utility>

namespace
{
constexpr int         SMALL_SCREEN_MAX_WIDTH = 1024;
constexpr const char* SMALL_SCREEN_SCALE     = "0.625";

// A request to the window that may come before the window exists: it goes
// to the window's handler, or waits for the next one to be set.
class WindowRequest
{
public:
    void Request()
    {
        std::lock_guard<std::mutex> lock(mutex);
        if(!handler)
        {
            pending = true;
            return;
        }
        handler();
    }

    bool SetHandler(std::function<void()> next)
    {
        std::lock_guard<std::mutex> lock(mutex);
        handler      = std::move(next);
        bool waiting = pending;
        pending      = false;
        return waiting;
    }

private:
    std::mutex            mutex;
    std::function<void()> handler;
    bool                  pending = false;
};

WindowRequest show_request;
WindowRequest stop_request;

bool IsSet(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

// Opens the window library and runs its entry. The library stays loaded:
// Qt's objects outlive the entry's return until the process ends.
int RunWindow(int argc, char* argv[], StartupFlags flags)
{
    std::string reason;
    void*       library = OpenProgramLibrary(WINDOW_LIBRARY_FILE, reason);
    WindowEntry entry   = library ? reinterpret_cast<WindowEntry>(::dlsym(library, WINDOW_ENTRY_SYMBOL)) : nullptr;
    if(library && !entry)
    {
        const char* text = ::dlerror();
        reason           = text ? text : std::string(WINDOW_ENTRY_SYMBOL) + " is missing";
    }
    if(!entry)
    {
        LOG_ERROR("[startup] cannot open the window library %s: %s", WINDOW_LIBRARY_FILE, reason.c_str());
        std::fprintf(stderr, "Lumivex: cannot open the window library %s: %s\n", WINDOW_LIBRARY_FILE, reason.c_str());
        return 1;
    }
    return entry(argc, argv, flags);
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

void RequestWindowShow()
{
    show_request.Request();
}

bool SetWindowShowHandler(std::function<void()> handler)
{
    return show_request.SetHandler(std::move(handler));
}

void RequestWindowStop()
{
    stop_request.Request();
}

bool SetWindowStopHandler(std::function<void()> handler)
{
    return stop_request.SetHandler(std::move(handler));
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
