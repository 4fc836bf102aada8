#include "Controllers/Common/LampDevices.h"

#include "DetectionManagerWaits.h"

#include "FakeRGBController.h"
#include "LogRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
// Builds of a lamp that waits for its reply: the first `together` builds wait
// (10 s at most) until that many are under way at once. Built one at a time,
// the list never gets there.
class WaitingLamps
{
public:
    explicit WaitingLamps(std::size_t together) : together(together) {}

    std::unique_ptr<RGBController> Build(int item)
    {
        {
            std::unique_lock<std::mutex> lock(mutex);
            inside++;
            most = std::max(most, inside);
            met  = met || inside >= together;
            cv.notify_all();
            if(!met && !gave_up)
            {
                gave_up = !cv.wait_for(lock, std::chrono::seconds(10), [&] { return met; });
            }
            inside--;
        }
        if(item < 0)
        {
            throw std::runtime_error("socket refused");
        }
        auto lamp  = std::make_unique<FakeRGBController>();
        lamp->name = "Lamp " + std::to_string(item);
        return lamp;
    }

    std::mutex              mutex;
    std::condition_variable cv;
    std::size_t             together;
    std::size_t             inside  = 0;
    std::size_t             most    = 0;
    bool                    met     = false;
    bool                    gave_up = false;
};

std::vector<std::string> NamesAndFree(DetectedControllers devices)
{
    std::vector<std::string> names;
    for(RGBController* device : devices)
    {
        names.push_back(device->GetName());
        delete device;
    }
    return names;
}
}

TEST(BuildConcurrently, LongListsAreBuiltUpToTheBoundAtOnceInTheirOrder)
{
    struct Case
    {
        std::vector<int>         items;    // a negative item's build throws
        std::size_t              threads;
        std::size_t              together;
        std::vector<std::string> names;
        std::size_t              errors;
    };
    const Case cases[] = {
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 4, 4,
         {"Lamp 0", "Lamp 1", "Lamp 2", "Lamp 3", "Lamp 4", "Lamp 5", "Lamp 6", "Lamp 7", "Lamp 8", "Lamp 9",
          "Lamp 10", "Lamp 11"},
         0},
        // Fewer items than threads: one build each, all at once.
        {{0, 1, 2}, 32, 3, {"Lamp 0", "Lamp 1", "Lamp 2"}, 0},
        // One bad entry costs only itself.
        {{0, -1, 2, 3}, 2, 2, {"Lamp 0", "Lamp 2", "Lamp 3"}, 1},
        {{}, 32, 1, {}, 0},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.items.size() << " items on " << c.threads << " threads");
        WaitingLamps lamps(c.together);
        LogRecorder  log;
        DetectedControllers devices =
            BuildConcurrently("Test lamps", c.items, c.threads, [&](const int& item) { return lamps.Build(item); });
        EXPECT_EQ(NamesAndFree(devices), c.names);
        EXPECT_FALSE(lamps.gave_up) << "builds ran one after another";
        EXPECT_LE(lamps.most, c.threads);
        EXPECT_EQ(log.Count(LL_ERROR, "[Test lamps] Entry 1 could not be set up: socket refused"), c.errors);
    }
}

// A stop, or the family's deadline, ends a long list between entries: what
// was built stays, the rest is left with one Warning.
TEST(BuildConcurrently, EntriesLeftAtAStopOrTheDeadlineAreNotBuilt)
{
    enum class Cut
    {
        Stop,
        Deadline,
    };
    struct Case
    {
        Cut         cut;
        const char* warning;
    };
    const Case cases[] = {
        {Cut::Stop, "[Test lamps] 4 of 6 entries were not built: detection was stopped"},
        {Cut::Deadline, "[Test lamps] 4 of 6 entries were not built: the family's deadline passed"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.warning);
        DetectionManager  manager;    // the one the builds ask while it lives
        LogRecorder       log;
        std::atomic<bool> late{false};
        const std::vector<int> items = {0, 1, 2, 3, 4, 5};
        DetectedControllers    devices = BuildConcurrently(
            "Test lamps", items, 1,
            [&](const int& item) {
                if(item == 1 && c.cut == Cut::Stop)
                {
                    StopDetection(&manager);
                }
                // Lamp 1 answers just as the deadline passes.
                late = late || (item == 1 && c.cut == Cut::Deadline);
                auto lamp  = std::make_unique<FakeRGBController>();
                lamp->name = "Lamp " + std::to_string(item);
                return lamp;
            },
            [&] { return late.load(); });
        EXPECT_EQ(NamesAndFree(devices), (std::vector<std::string>{"Lamp 0", "Lamp 1"}));
        EXPECT_EQ(log.Count(LL_WARNING, c.warning), 1u);
    }
}
