#pragma once

#include "cli.h"

class DetectionManager;

// The body that the desktop start and the service both run: fixes the flag
// word, keeps one desktop copy, hands the hardware over to a running lighting
// service, initialises the resource manager, runs the start-up routine, waits
// while a window-less server is online and cleans up. Returns the exit code.
int RunApplication(int argc, char* argv[]);

// What main returns: `code`, unless a detection pass that the clean-up gave
// up on still runs. Then no static object may be destroyed under it (the log,
// the clock): the log and the standard streams are flushed and the process
// ends here with `code`.
int EndProcess(int code, DetectionManager* detection);

// The lighting service's answers the hand-over acts on.
struct LightingServiceAnswers
{
    bool installed = false;
    bool running   = false;
};

// The flag word after the hand-over: with the service running the program
// becomes its client (auto-connect on, local detection off).
StartupFlags HandOverFlags(StartupFlags flags, const LightingServiceAnswers& service);

// How long a copy started with "--restart-after-settings" waits for the copy
// it replaces to let go of the instance lock.
inline constexpr int RESTART_LOCK_WAIT_MS = 5000;
inline constexpr int RESTART_LOCK_POLL_MS = 100;
// How long a start waits for a copy on its way out to end: past its exit
// watchdogs (6 s at most after its close), then it is told the copy runs.
inline constexpr int CLOSING_COPY_WAIT_MS = 10000;
// The lighting service gets this long to come up.
inline constexpr int LIGHTING_SERVICE_START_WAIT_MS = 6000;
