#pragma once

#include <functional>
#include <memory>

// The two moments the lighting reacts to around a system sleep.
class SuspendResumeListenerBase
{
public:
    virtual ~SuspendResumeListenerBase() = default;
    // The system is about to suspend.
    virtual void OnSuspend() = 0;
    // The system has resumed from a suspend.
    virtual void OnResume() = 0;
};

// Where sleep notices come from. The Linux source is logind's PrepareForSleep
// signal with a delay inhibitor, which holds the sleep back until released.
class SleepNotifier
{
public:
    virtual ~SleepNotifier() = default;
    // Starts watching; `prepare` gets true before a sleep and false after the
    // resume, on the thread that created the notifier. False when there is
    // nothing to watch.
    virtual bool Start(std::function<void(bool sleeping)> prepare) = 0;
    virtual void HoldSleep()    = 0;
    virtual void ReleaseSleep() = 0;
};

// logind over the system D-Bus. Without a system bus it logs once and stays idle.
std::unique_ptr<SleepNotifier> MakeLogindSleepNotifier();

// Calls OnSuspend before the system sleeps and OnResume after it woke. The
// sleep is held back while OnSuspend runs. Both run on the thread that made
// the listener (the GUI thread) and should return promptly.
class SuspendResumeListener : public SuspendResumeListenerBase
{
public:
    SuspendResumeListener();
    explicit SuspendResumeListener(std::unique_ptr<SleepNotifier> notifier);
    ~SuspendResumeListener() override;

    SuspendResumeListener(const SuspendResumeListener&)            = delete;
    SuspendResumeListener& operator=(const SuspendResumeListener&) = delete;

    // False when no sleep notices can arrive.
    bool Watching() const { return watching; }

private:
    void OnPrepareForSleep(bool sleeping);

    std::unique_ptr<SleepNotifier> notifier;
    bool                           watching = false;
};
