#pragma once

#include <functional>

// Runs `body` in a forked child inside a network namespace of its own, with
// lo up, multicast on and 224.0.0.0/4 routed to lo, so multicast and
// broadcast stay inside the namespace. The child's test failures, a thrown
// exception, a crash or the time-out fail the calling test; when the kernel
// refuses the namespace the calling test is skipped. Call it last in a test.
// The body should start no threads (it runs in a child of a threaded process).
void RunInNetworkNamespace(const std::function<void()>& body, int timeout_ms = 20000);

// Whether this process may make a network namespace (a forked child tries).
bool NetworkNamespacesAvailable();
