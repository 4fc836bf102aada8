#include "startup.h"

#include "DetachedThread.h"
#include "DisplayRefusal.h"
#include "LogManager.h"
#include "NetworkServer.h"
#include "ResourceManager.h"
#include "ServiceMode.h"
#include "WindowLibrary.h"
#include "platform/LazyLibrary.h"
#include "platform/Sysfs.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <memory>
#include <mutex>
#include <thread>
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

    // A request came that no handler took yet.
    bool Pending()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return pending;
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

WindowRequest     show_request;
WindowRequest     stop_request;
std::atomic<bool> window_closing{false};

bool IsSet(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

// The entry `symbol` of the window library, opened on first use; null, with
// the reason printed and logged, when the library cannot be opened or lacks it.
// The library stays loaded: Qt's objects outlive an entry's return until the
// process ends. Before any entry runs, a refused X connection is made to end
// as an unreachable display.
template <typename Entry>
Entry OpenWindowEntry(const char* symbol)
{
    std::string reason;
    void*       library = OpenProgramLibrary(WINDOW_LIBRARY_FILE, reason);
    Entry       entry   = library ? reinterpret_cast<Entry>(::dlsym(library, symbol)) : nullptr;
    if(library && !entry)
    {
        const char* text = ::dlerror();
        reason           = text ? text : std::string(symbol) + " is missing";
    }
    if(!entry)
    {
        LOG_ERROR("[startup] cannot open the window library %s: %s", WINDOW_LIBRARY_FILE, reason.c_str());
        std::fprintf(stderr, "Lumivex: cannot open the window library %s: %s\n", WINDOW_LIBRARY_FILE, reason.c_str());
        return nullptr;
    }
    InstallDisplayRefusalHandler();
    return entry;
}

int RunWindow(int argc, char* argv[], StartupFlags flags)
{
    WindowEntry entry = OpenWindowEntry<WindowEntry>(WINDOW_ENTRY_SYMBOL);
    return entry ? entry(argc, argv, flags) : 1;
}

bool AnyArgumentHolds(int argc, char* argv[], const char* text)
{
    for(int i = 1; i < argc; i++)
    {
        if(argv[i] && std::strstr(argv[i], text))
        {
            return true;
        }
    }
    return false;
}

bool StartGoesToX()
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    bool        x_chosen = !platform || !*platform || std::strncmp(platform, "xcb", 3) == 0;
    return IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY") && x_chosen;
}

enum class XAnswer
{
    Connected,
    Refused,
    Silent,
    NotTried,
};

// One connection with the X client library (opened only here), closed again.
// xcb_connect has no time-out of its own, so it runs on a thread of its own;
// one that is still waiting is left to end with the process.
XAnswer ConnectToX(const std::string& display, int wait_ms)
{
    using Connect    = void* (*)(const char* name, int* screen);
    using HasError   = int (*)(void* connection);
    using Disconnect = void (*)(void* connection);
    static LazyLibrary xcb({"libxcb.so.1"});
    auto connect    = reinterpret_cast<Connect>(xcb.Symbol("xcb_connect"));
    auto has_error  = reinterpret_cast<HasError>(xcb.Symbol("xcb_connection_has_error"));
    auto disconnect = reinterpret_cast<Disconnect>(xcb.Symbol("xcb_disconnect"));
    if(!connect || !has_error || !disconnect)
    {
        return XAnswer::NotTried;
    }

    struct Attempt
    {
        std::mutex              mutex;
        std::condition_variable done_changed;
        bool                    done      = false;
        bool                    connected = false;
    };
    auto attempt = std::make_shared<Attempt>();
    StartDetachedThread([attempt, display, connect, has_error, disconnect] {
        // Never null: a failed connection is an object in an error state.
        void* connection = connect(display.c_str(), nullptr);
        bool  connected  = connection && has_error(connection) == 0;
        if(connection)
        {
            disconnect(connection);
        }
        std::lock_guard<std::mutex> lock(attempt->mutex);
        attempt->done      = true;
        attempt->connected = connected;
        attempt->done_changed.notify_all();
    });

    std::unique_lock<std::mutex> lock(attempt->mutex);
    if(!attempt->done_changed.wait_for(lock, std::chrono::milliseconds(wait_ms), [&] { return attempt->done; }))
    {
        return XAnswer::Silent;
    }
    return attempt->connected ? XAnswer::Connected : XAnswer::Refused;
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

namespace
{
// The terminal and, through the window library, a message box say `message`;
// a refused box hands over as `hand_over` (empty: none) says.
void TellLaterCopy(int argc, char* argv[], const char* message, const std::function<void()>& hand_over)
{
    std::fprintf(stderr, "%s\n", message);
    std::fflush(stderr);
    if(SecondCopyEntry entry = OpenWindowEntry<SecondCopyEntry>(SECOND_COPY_ENTRY_SYMBOL))
    {
        SetDisplayRefusalHandOver(hand_over);
        entry(argc, argv, message);
        SetDisplayRefusalHandOver(nullptr);
    }
}
}

void TellSecondCopy(int argc, char* argv[], const std::function<void()>& hand_over)
{
    // A copy started minimised (at login, say) ends without a word.
    if(!AnyArgumentHolds(argc, argv, "--startminimized"))
    {
        LOG_INFO("[startup] Another copy is running: it shows its window and this one ends");
        TellLaterCopy(argc, argv, SECOND_COPY_MESSAGE, hand_over);
    }
    hand_over();
}

void TellClosingCopy(int argc, char* argv[])
{
    LOG_WARNING("[startup] The last copy has not finished closing: this one ends");
    if(!AnyArgumentHolds(argc, argv, "--startminimized"))
    {
        TellLaterCopy(argc, argv, STILL_CLOSING_MESSAGE, nullptr);
    }
}

void RequestWindowShow()
{
    show_request.Request();
}

bool SetWindowShowHandler(std::function<void()> handler)
{
    return show_request.SetHandler(std::move(handler));
}

void NoteWindowClosing()
{
    window_closing = true;
}

bool IsWindowClosing()
{
    return window_closing;
}

void RequestWindowStop()
{
    stop_request.Request();
}

bool SetWindowStopHandler(std::function<void()> handler)
{
    return stop_request.SetHandler(std::move(handler));
}

bool IsWindowStopPending()
{
    return stop_request.Pending();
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

std::string UnreachableDisplayText(const std::string& display, bool silent)
{
    // The hint after the first line is the same as without a display.
    const char* hint = std::strchr(NO_DISPLAY_MESSAGE, '\n');
    return std::string(UNREACHABLE_DISPLAY_MESSAGE) + " \"" + display + "\"" + (silent ? " (no answer)." : ".") +
           (hint ? hint : "");
}

DisplayCheck CheckDisplay(int wait_ms)
{
    DisplayCheck check;
    if(!DisplayAvailable())
    {
        check.problem = NO_DISPLAY_MESSAGE;
        return check;
    }
    if(!StartGoesToX())
    {
        return check;
    }
    std::string display = std::getenv("DISPLAY");
    XAnswer     answer  = ConnectToX(display, wait_ms);
    if(answer == XAnswer::Connected || answer == XAnswer::NotTried)
    {
        return check;
    }
    check.problem         = UnreachableDisplayText(display, answer == XAnswer::Silent);
    check.attempt_running = answer == XAnswer::Silent;
    return check;
}
