#pragma once

// A simulated bus's log with the program clock's time of each transfer, in ms
// from the last Restart: "68 W byte_data 22 08 @15". Run under a FakeClock,
// the protocol's pauses show as the gaps between lines.

#include "FakeClock.h"
#include "SimulatedSMBus.h"

#include <mutex>
#include <string>
#include <vector>

class TimedBusLog
{
public:
    TimedBusLog(SimulatedSMBus& bus, FakeClock& clock) : bus(bus), clock(clock)
    {
        Restart();
        bus.during_transfer = [this](uint8_t) {
            std::lock_guard<std::mutex> lock(mutex);
            times.push_back(this->clock.ElapsedMs() - start_ms);
        };
    }

    ~TimedBusLog()
    {
        bus.during_transfer = nullptr;
    }

    // Clears the log; times count from now.
    void Restart()
    {
        std::lock_guard<std::mutex> lock(mutex);
        bus.ClearLog();
        times.clear();
        start_ms = clock.ElapsedMs();
    }

    std::vector<std::string> Lines()
    {
        std::vector<std::string>    log = bus.Log();
        std::lock_guard<std::mutex> lock(mutex);
        for(size_t i = 0; i < log.size() && i < times.size(); i++)
        {
            log[i] += " @" + std::to_string(times[i]);
        }
        return log;
    }

private:
    SimulatedSMBus&        bus;
    FakeClock&             clock;
    std::mutex             mutex;
    std::vector<long long> times;
    long long              start_ms = 0;
};
