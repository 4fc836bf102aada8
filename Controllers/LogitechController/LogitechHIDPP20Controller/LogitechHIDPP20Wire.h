#pragma once

#include "Clock.h"

#include <chrono>
#include <cstdint>

// Byte helpers of the HID++ 2.0 frame writers.
namespace HIDPP20Wire
{
constexpr uint8_t SOFTWARE_ID = 0x07;
constexpr uint8_t ERROR_INDEX = 0xFF;
constexpr uint8_t ERROR_BUSY  = 0x08;
// Stream limits shared by the per-key and the very long frames.
constexpr uint8_t CLEAN_FRAMES   = 16;
constexpr int     STALL_MS       = 60;
constexpr int     COLLECT_MS     = 250;
constexpr int     STATS_PERIOD_S = 60;

// A function byte carrying this program's software id.
inline bool Ours(uint8_t function)
{
    return (function & 0x0F) == SOFTWARE_ID;
}

inline uint8_t FunctionNumber(uint8_t function)
{
    return static_cast<uint8_t>(function >> 4);
}

inline long long RemainingMs(Clock::time_point deadline)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::Now()).count();
}

// A statistics period: starts on first use; true once it has run its length.
inline bool PeriodOver(Clock::time_point& start, Clock::time_point now)
{
    if(start == Clock::time_point{})
    {
        start = now;
        return false;
    }
    return now - start >= std::chrono::seconds(STATS_PERIOD_S);
}

// A monotonic time as the power thread compares it: ns since the clock's epoch.
inline int64_t DeadlineNs(Clock::time_point t)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}
}
