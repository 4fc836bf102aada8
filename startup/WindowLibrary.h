#pragma once

#include "cli.h"

#include <functional>

// The window code is a library of its own that the program opens only to
// show a window: the command line and the service never load the GUI
// libraries. The window library calls back into the program, as a plug-in does.
// It is found and checked as OpenProgramLibrary (platform/LazyLibrary.h) says.
inline constexpr const char* WINDOW_LIBRARY_FILE = "liblumivex_window.so";
inline constexpr const char* WINDOW_ENTRY_SYMBOL = "LumivexRunWindow";

// The entry the program looks up: the Qt application, the branded window and
// its event loop. Returns the exit code.
extern "C" int LumivexRunWindow(int argc, char* argv[], StartupFlags flags);
using WindowEntry = int (*)(int argc, char* argv[], StartupFlags flags);

// The entry a later desktop copy calls: the message box that says `message`
// (SECOND_COPY_MESSAGE or STILL_CLOSING_MESSAGE, startup.h), on an
// application object of its own. Returns when the box is closed, or at once
// on a stop signal.
inline constexpr const char* SECOND_COPY_ENTRY_SYMBOL = "LumivexShowSecondCopyBox";
extern "C" void LumivexShowSecondCopyBox(int argc, char* argv[], const char* message);
using SecondCopyEntry = void (*)(int argc, char* argv[], const char* message);

// The window sets this while it exists (empty when it goes). A show request
// calls it under the lock that setting it takes; the result says whether a
// request came before there was a handler.
bool SetWindowShowHandler(std::function<void()> handler);
// The same for a stop signal that came before the window took the signals over.
bool SetWindowStopHandler(std::function<void()> handler);
