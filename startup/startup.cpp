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

// What show requests go to, and a request that came before the window existed.
std::mutex            window_mutex;
std::function<void()> show_window;
bool                  show_pending = false;

bool IsSet(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

// Opens the window library and runs its entry. The library stays loaded:
// Qt's objects outlive the entry's return until the process ends.
int RunWindow(int argc, char* argv[], StartupFlags flags)
{
    std::vector<std::string> paths  = ProgramLibraryPaths(WINDOW_LIBRARY_FILE);
    std::string              reason = "the program's own folder is unknown";
    WindowEntry              entry  = nullptr;
    if(!paths.empty())
    {
        void* library = ::dlopen(paths.front().c_str(), RTLD_NOW | RTLD_LOCAL);
        entry         = library ? reinterpret_cast<WindowEntry>(::dlsym(library, WINDOW_ENTRY_SYMBOL)) : nullptr;
        const char* text = entry ? nullptr : ::dlerror();
        reason           = text ? text : paths.front();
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
    std::lock_guard<std::mutex> lock(window_mutex);
    if(!show_window)
    {
        show_pending = true;
        return;
    }
    show_window();
}

bool SetWindowShowHandler(std::function<void()> handler)
{
    std::lock_guard<std::mutex> lock(window_mutex);
    show_window  = std::move(handler);
    bool pending = show_pending;
    show_pending = false;
    return pending;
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
