#pragma once

#include <functional>

// Starts `body` on a thread that is detached from its birth, through its
// attributes: nobody touches the thread once it runs, so one that ends at once
// frees its own stack with no other thread still reading its descriptor (as a
// detach after the start would). For threads that nobody joins. Throws
// std::system_error when no thread can be had, as std::thread does.
void StartDetachedThread(std::function<void()> body);
