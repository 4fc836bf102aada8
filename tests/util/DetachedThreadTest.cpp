#include "DetachedThread.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>

#include <pthread.h>

#include "Backstop.h"

// The thread is detached before its body runs, and what the body holds goes
// with it: the first thing the body sees of itself is a detached thread.
TEST(DetachedThread, IsDetachedFromItsFirstStepAndFreesWhatItHolds)
{
    struct Seen
    {
        std::mutex              mutex;
        std::condition_variable changed;
        int                     state = -1;
    };
    auto               seen  = std::make_shared<Seen>();
    std::weak_ptr<Seen> watch = seen;
    StartDetachedThread([seen] {
        int            state = -2;
        pthread_attr_t attributes;
        if(pthread_getattr_np(pthread_self(), &attributes) == 0)
        {
            pthread_attr_getdetachstate(&attributes, &state);
            pthread_attr_destroy(&attributes);
        }
        std::lock_guard<std::mutex> lock(seen->mutex);
        seen->state = state;
        seen->changed.notify_all();
    });
    {
        std::unique_lock<std::mutex> lock(seen->mutex);
        ASSERT_TRUE(seen->changed.wait_for(lock, BACKSTOP, [&] { return seen->state != -1; }));
        EXPECT_EQ(seen->state, PTHREAD_CREATE_DETACHED);
    }
    seen.reset();
    EXPECT_TRUE(WaitUntil([&] { return watch.expired(); }));
}
