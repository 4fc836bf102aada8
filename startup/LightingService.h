#pragma once

#include "CommandRunner.h"

#include <cstdint>

// Questions to the service manager about the lighting service (systemd unit
// KervaniRGBServer.service), asked through systemctl with fixed arguments.
// Nothing here installs or removes the unit, and nothing logs: every failure
// (no systemctl, no unit, no right, a refused call) is the result false.

// Writes the current state (a ServiceState value) when `state` is given.
bool QueryLightingServiceState(uint32_t* state);
bool IsLightingServiceInstalled();
bool IsLightingServiceRunning();
// Start type: enabled (automatic) or disabled (started on demand; never masked).
bool IsLightingServiceAutoStart();
bool SetLightingServiceAutoStart(bool automatic);
// Queues the start without waiting for it; an already running unit counts.
bool StartLightingService();
// Polls every 200 ms until the unit is running or the time-out has passed,
// then asks once more.
bool WaitForLightingServiceRunning(int timeout_ms);

// Time-out of one systemctl call.
inline constexpr int SYSTEMCTL_TIMEOUT_MS = 5000;
inline constexpr int SERVICE_POLL_MS      = 200;

// The runner for systemctl; nullptr restores the real one. For tests.
void SetLightingServiceRunner(CommandRunner* runner);
// The systemctl found on this system ("/usr/bin/systemctl" or "/bin/systemctl").
const char* SystemctlPath();
