#pragma once

// Helpers shared by the detection manager's source files.

#include "LogManager.h"

#include <exception>
#include <functional>
#include <string>
#include <utility>

class DetectionManager;

inline constexpr const char* DETECTIONMANAGER = "DetectionManager";

// Runs a callable when the scope ends, unless dismissed.
template <class F>
class ScopeExit
{
public:
    explicit ScopeExit(F f) : fn(std::move(f)) {}
    ~ScopeExit()
    {
        if(active)
        {
            fn();
        }
    }
    ScopeExit(const ScopeExit&)            = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;
    void Dismiss() { active = false; }

private:
    F    fn;
    bool active = true;
};

// One failing step is logged and the caller goes on with the next.
template <class F>
bool GuardedCall(const char* what, F&& fn)
{
    try
    {
        fn();
        return true;
    }
    catch(const std::exception& e)
    {
        LOG_ERROR("[%s] %s failed: %s", DETECTIONMANAGER, what, e.what());
    }
    catch(...)
    {
        LOG_ERROR("[%s] %s failed with an unknown exception", DETECTIONMANAGER, what);
    }
    return false;
}

// The three-line banner that opens every phase.
void DetectionBanner(const char* title);

// Pass bookkeeping kept beside the manager (see DetectionManager.cpp).
// True on the worker of a pass whose devices were released under it: what it
// still finds is dropped.
bool PassAbandoned(const DetectionManager* manager);
// The end of every pass: clears the running flag and wakes the waiters. An
// abandoned pass first runs `release_left` (its hot-plug callbacks) and frees
// its buses.
void EndPass(DetectionManager* manager, const std::function<void()>& release_left);
// The pass is about to signal detection complete: a rescan asked for from
// here to its end runs once it has ended.
void NoteDetectionComplete(DetectionManager* manager);
// Counts a removal of the path; called under rgb_controllers_mutex.
void NoteHIDRemoval(DetectionManager* manager, const std::string& path);
