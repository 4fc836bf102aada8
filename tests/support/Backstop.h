#pragma once

#include <chrono>

// How long a test waits in real time for an event it expects: enough for a
// sanitizer build on a machine running other builds. A wait that succeeds
// returns at the event, so only a fault ever waits this long.
inline constexpr int                       BACKSTOP_MS = 20000;
inline constexpr std::chrono::milliseconds BACKSTOP{BACKSTOP_MS};
