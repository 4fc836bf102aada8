/*
 * Checks how a suspend listener brackets its handlers with a sleep hold. A fake notifier and a
 * recording listener write to one shared journal, so the order of events across both objects can
 * be compared as a single list. The test plays the system by calling the callback that the
 * listener passed to Start.
 */
#include "platform/SuspendResumeListener.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// Must outlive the listener, because the notifier still writes to it from its destructor.
struct Journal
{
    std::vector<std::string> events;
};

class FakeSleepNotifier : public SleepNotifier
{
public:
    explicit FakeSleepNotifier(Journal& journal, bool available = true) : journal(journal), available(available) {}
    ~FakeSleepNotifier() override { journal.events.push_back("notifier gone"); }

    // Keeps the callback in either case; the returned value decides whether the listener counts as
    // watching.
    bool Start(std::function<void(bool)> callback) override
    {
        prepare = std::move(callback);
        return available;
    }
    void HoldSleep() override { journal.events.push_back("hold"); }
    void ReleaseSleep() override { journal.events.push_back("release"); }

    // Valid only after Start has stored a callback: calling an empty std::function throws.
    void Signal(bool sleeping) { prepare(sleeping); }

private:
    Journal&                  journal;
    bool                      available;
    std::function<void(bool)> prepare;
};

class RecordingListener : public SuspendResumeListener
{
public:
    RecordingListener(Journal& journal, std::unique_ptr<SleepNotifier> notifier)
        : SuspendResumeListener(std::move(notifier)), journal(journal)
    {
    }
    void OnSuspend() override { journal.events.push_back("suspend"); }
    void OnResume() override { journal.events.push_back("resume"); }

private:
    Journal& journal;
};
}

TEST(SuspendResumeListener, SleepIsHeldUntilSuspendHandlingIsDone)
{
    Journal journal;
    auto    notifier = std::make_unique<FakeSleepNotifier>(journal);
    // Taken before the move empties the unique_ptr, and usable while the listener, now the owner,
    // is alive.
    auto*   source   = notifier.get();
    {
        RecordingListener listener(journal, std::move(notifier));
        EXPECT_TRUE(listener.Watching());
        source->Signal(true);
        source->Signal(false);
    }
    // The first hold precedes any signal. Going to sleep gives "suspend" and then "release", so
    // the handler finishes before sleep may go on; waking takes the hold again before "resume".
    EXPECT_EQ(journal.events,
              (std::vector<std::string>{"hold", "suspend", "release", "hold", "resume", "notifier gone"}));
}

TEST(SuspendResumeListener, WithoutASourceNothingIsHeld)
{
    Journal journal;
    {
        RecordingListener listener(journal, std::make_unique<FakeSleepNotifier>(journal, false));
        EXPECT_FALSE(listener.Watching());
    }
    // A failed Start leads to no hold, but the notifier is still owned and destroyed.
    EXPECT_EQ(journal.events, (std::vector<std::string>{"notifier gone"}));
}

TEST(SuspendResumeListener, NoSystemBusLeavesTheLogindSourceIdle)
{
    // A bus address that cannot exist, whatever the machine runs.
    setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/lumivex-test-bus", 1);
    Journal journal;
    // Made after the address is set, so that a connection attempt meets the unreachable bus.
    RecordingListener first(journal, MakeLogindSleepNotifier());
    RecordingListener second(journal, MakeLogindSleepNotifier());
    EXPECT_FALSE(first.Watching());
    EXPECT_FALSE(second.Watching());
    EXPECT_TRUE(journal.events.empty());
}
