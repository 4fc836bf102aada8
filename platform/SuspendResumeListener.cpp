#include "platform/SuspendResumeListener.h"

SuspendResumeListener::SuspendResumeListener() : SuspendResumeListener(MakeLogindSleepNotifier())
{
}

SuspendResumeListener::SuspendResumeListener(std::unique_ptr<SleepNotifier> notifier) : notifier(std::move(notifier))
{
    if(!this->notifier)
    {
        return;
    }
    // The callback only fires from the event loop, after construction has ended.
    watching = this->notifier->Start([this](bool sleeping) { OnPrepareForSleep(sleeping); });
    if(watching)
    {
        this->notifier->HoldSleep();
    }
}

// Dropping the notifier disconnects it, so nothing reaches this object afterwards.
SuspendResumeListener::~SuspendResumeListener() = default;

void SuspendResumeListener::OnPrepareForSleep(bool sleeping)
{
    if(sleeping)
    {
        OnSuspend();
        notifier->ReleaseSleep();
        return;
    }
    // Held again before the lighting is restored, so a sleep that follows at once waits for us.
    notifier->HoldSleep();
    OnResume();
}
