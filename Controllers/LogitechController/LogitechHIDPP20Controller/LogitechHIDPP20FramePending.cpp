/*
 * Sets the next retry-paint deadline from retry_paint_count, which it reads but does not advance:
 * a count of 2 gives a deadline 200 ms ahead, while 5 or more stores 0 and returns false.
 */
#include "LogitechHIDPP20Controller.h"

#include "Clock.h"
#include "LogManager.h"

#include <chrono>

// Stands in for the frame writer's retry-paint schedule until it lands.
bool LogitechHIDPP20Controller::ScheduleRetryPaint()
{
    static constexpr int DELAYS_MS[] = {50, 100, 200, 400, 800};
    const uint8_t        n           = retry_paint_count;
    if(n < 5)
    {
        const Clock::time_point due = Clock::Now() + std::chrono::milliseconds(DELAYS_MS[n]);
        retry_paint_deadline =
            std::chrono::duration_cast<std::chrono::nanoseconds>(due.time_since_epoch()).count();
        return true;
    }
    retry_paint_deadline = 0;
    LOG_DEBUG("%s retry paint budget exhausted (%zu attempts)", log_prefix.c_str(), static_cast<size_t>(5));
    return false;
}
