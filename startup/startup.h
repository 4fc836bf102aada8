#pragma once

#include <functional>

#include "cli.h"

#include <optional>
#include <string>

class QSessionManager;

// A local X server answers at once; a forwarded one gets this long.
inline constexpr int X_DISPLAY_CONNECT_WAIT_MS = 3000;
struct KervaniWindowServices;

// Turns the initialised program into what the flag word asks for: with
// STARTUP_GUI the window library's entry (the Qt application and the branded
// window with its event loop), 1 when that library cannot be opened;
// without it, 0 for command-line actions, or for a server whether it is
// online (0) or not (1). Returns the exit code.
int  Startup(int argc, char* argv[], StartupFlags flags);

// Connected to the application's save-state request: no session restart.
// Defined in the window library, as MakeWindowServices is.
void OnSaveStateRequest(QSessionManager& manager);

// A later copy asked to see the window: shows it now, or once it exists.
// Safe from any thread.
void RequestWindowShow();

// The window's exit sequence has begun: from now on a later copy hears that
// this one is on its way out (IsWindowClosing), and waits for it to end
// instead of asking it for its window. Safe from any thread.
void NoteWindowClosing();
bool IsWindowClosing();

// A stop signal came before the window took the signals over: ends the
// window now, or once it exists. Safe from any thread.
void RequestWindowStop();
// A stop request came while no window took it yet.
bool IsWindowStopPending();

// The window's services, filled from the resource manager.
KervaniWindowServices MakeWindowServices();

// "0.625" when no scale factor is set (`current` null or empty) and the
// primary screen is 1 to 1024 pixels wide; nothing otherwise.
std::optional<std::string> ScaleFactorFor(const char* current, int screen_width);

// Width in pixels of the first connected display's preferred mode, read from
// the kernel's DRM connectors under `sys_root` (Sysfs::Root() when empty);
// 0 when unknown.
int PrimaryScreenWidth(const std::string& sys_root = std::string());

// Whether a window can be shown: DISPLAY or WAYLAND_DISPLAY is set, or
// QT_QPA_PLATFORM chooses a platform.
bool DisplayAvailable();
inline constexpr const char* NO_DISPLAY_MESSAGE =
    "Lumivex: no display available (DISPLAY and WAYLAND_DISPLAY are not set).\n"
    "Start it from a desktop session, set QT_QPA_PLATFORM, or use the command-line options (see --help).";

// The X display that DISPLAY names, tried before Qt is, which aborts the
// process when it cannot connect. Only a start that goes to X is tried (no
// WAYLAND_DISPLAY, QT_QPA_PLATFORM empty or "xcb...").
struct DisplayCheck
{
    // Empty when a window can be shown (or X is not used); else the text to print.
    std::string problem;
    // The connection attempt outlived its wait and is still running.
    bool        attempt_running = false;
};
DisplayCheck CheckDisplay(int wait_ms = X_DISPLAY_CONNECT_WAIT_MS);
inline constexpr const char* UNREACHABLE_DISPLAY_MESSAGE = "Lumivex: cannot connect to the X display";
// The text printed for an X display that cannot be used: the message above
// with the display's name, "(no answer)" for a silent one, then the hint of
// NO_DISPLAY_MESSAGE.
std::string UnreachableDisplayText(const std::string& display, bool silent);

// A later desktop copy: says on the terminal and in a message box (through the
// window library) that the program is already open, unless an argument holds
// "--startminimized"; then calls `hand_over` (the first copy is asked to show
// its window). Returns when the box is closed or a stop signal came. When X
// refuses the box, the refusal is printed, `hand_over` runs and the process
// ends with 0 there.
void TellSecondCopy(int argc, char* argv[], const std::function<void()>& hand_over);
inline constexpr const char* SECOND_COPY_MESSAGE = "软件已打开，不能再启动第二个相同的软件。";
inline constexpr const char* SECOND_COPY_CAPTION = "凯瓦 RGB 控制中心";

// A later desktop copy whose wait for the last copy to close ran out with
// that copy still closing: says so as TellSecondCopy does, asks nothing of
// the closing copy. A refused box ends the process with 1.
void TellClosingCopy(int argc, char* argv[]);
inline constexpr const char* STILL_CLOSING_MESSAGE = "上一个软件还没有完全关闭，请稍后再启动。";
