#pragma once

// Qt's X platform plugin ends the process (a fatal message, then SIGABRT)
// when the X server refuses its connection, even right after CheckDisplay
// was let in (a server at its client limit, or one going down). Installed
// before the window library makes its application object, this message
// handler ends such a start as an unreachable display: the program's own
// message, the log flushed, exit code 1. Every other message goes on to the
// handler that was installed before. A second call changes nothing.
void InstallDisplayRefusalHandler();
