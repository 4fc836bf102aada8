#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "FakeClock.h"

// The window's timed steps, queued instead of run on timers: a test runs them
// in order, the fake clock moving to each step's time.
struct StepQueue
{
    struct Step
    {
        long long             due_ms;
        std::string           name;
        std::function<void()> run;
    };

    explicit StepQueue(FakeClock& clock) : clock(clock) {}

    void Add(int delay_ms, const char* name, std::function<void()> run)
    {
        steps.push_back({ clock.ElapsedMs() + delay_ms, name, std::move(run) });
    }

    // Delays from now of the pending steps of that name.
    std::vector<long long> Pending(const std::string& name) const
    {
        std::vector<long long> delays;
        for(const Step& step : steps)
        {
            if(step.name == name)
            {
                delays.push_back(step.due_ms - clock.ElapsedMs());
            }
        }
        return delays;
    }

    // Runs the earliest pending step (of that name, when given); false when none is pending.
    bool RunNext(const std::string& name = "")
    {
        auto next = steps.end();
        for(auto it = steps.begin(); it != steps.end(); ++it)
        {
            if((name.empty() || it->name == name) && (next == steps.end() || it->due_ms < next->due_ms))
            {
                next = it;
            }
        }
        if(next == steps.end())
        {
            return false;
        }
        Step step = std::move(*next);
        steps.erase(next);
        if(step.due_ms > clock.ElapsedMs())
        {
            clock.Advance(std::chrono::milliseconds(step.due_ms - clock.ElapsedMs()));
        }
        ran.push_back(step.name + "@" + std::to_string(step.due_ms - origin_ms));
        step.run();
        return true;
    }

    // Runs steps in time order until `name` ran (bounded); false when it never came.
    bool RunThrough(const std::string& name)
    {
        for(int i = 0; i < 50; i++)
        {
            if(steps.empty())
            {
                return false;
            }
            std::size_t before = ran.size();
            RunNext();
            if(ran.size() > before && ran.back().rfind(name + "@", 0) == 0)
            {
                return true;
            }
        }
        return false;
    }

    void Drop(const std::string& name)
    {
        std::erase_if(steps, [&](const Step& step) { return step.name == name; });
    }

    void StartLog()
    {
        ran.clear();
        origin_ms = clock.ElapsedMs();
    }

    FakeClock&               clock;
    std::vector<Step>        steps;
    std::vector<std::string> ran;
    long long                origin_ms = 0;
};
