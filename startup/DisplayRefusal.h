#pragma once

#include <functional>

// Qt's X platform plugin ends the process (a fatal message, then SIGABRT)
// when the X server refuses its connection, even right after CheckDisplay
// was let in (a server at its client limit, or one going down). Installed
// before the window library makes its application object, this message
// handler ends such a start as an unreachable display: the program's own
// message, the log flushed, exit code 1. Every other message goes on to the
// handler that was installed before. A second call changes nothing.
void InstallDisplayRefusalHandler();

// A later desktop copy hands over to the first even when X refuses its
// message box: a refusal then calls `hand_over` after its message and ends
// the process with 0, the copy's work done. Empty: a refusal ends with 1.
void SetDisplayRefusalHandOver(std::function<void()> hand_over);

// The application object exists: Qt went on, on X or on the next platform
// that QT_QPA_PLATFORM lists. A refusal met on the way says nothing of the
// messages that follow, which go on as they are.
void ClearDisplayRefusal();
