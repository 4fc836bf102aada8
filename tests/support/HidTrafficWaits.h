#pragma once

#include "Backstop.h"
#include "HidTraffic.h"

#include <algorithm>
#include <memory>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

// " b b b" repeated n times: the colour bytes of n LEDs in a golden line.
inline std::string RepeatBytes(unsigned n, const std::string& bytes)
{
    std::string out;
    for(unsigned i = 0; i < n; i++)
    {
        out += " " + bytes;
    }
    return out;
}

// " f f+1 f+2 ..." for n bytes in hex: the colour bytes of the LEDs that
// SetDistinctColors paints (first 1), in a golden line.
inline std::string CountingBytes(unsigned first, unsigned n)
{
    static const char DIGITS[] = "0123456789abcdef";
    std::string       out;
    for(unsigned b = first; b < first + n; b++)
    {
        out += {' ', DIGITS[(b >> 4) & 0xF], DIGITS[b & 0xF]};
    }
    return out;
}

// How often `line` (in HidTraffic form) was written to the node.
inline size_t CountTraffic(const std::string& path, const std::string& line)
{
    std::vector<std::string> t = HidTraffic(path);
    return static_cast<size_t>(std::count(t.begin(), t.end(), line));
}

// Waits in real time (bounded) until `line` was written `n` times; for
// reports that a device's own thread writes.
inline bool WaitForTraffic(const std::string& path, const std::string& line, size_t n)
{
    auto deadline = std::chrono::steady_clock::now() + BACKSTOP;
    while(CountTraffic(path, line) < n)
    {
        if(std::chrono::steady_clock::now() > deadline)
        {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// HidTraffic without every `line` (a keep-alive, say).
inline std::vector<std::string> HidTrafficWithout(const std::string& path, const std::string& line)
{
    std::vector<std::string> t = HidTraffic(path);
    t.erase(std::remove(t.begin(), t.end(), line), t.end());
    return t;
}

// Frees the adapter, then moves `clock` on by `step` a few times: true when
// nothing more reached the node (its keep-alive was joined before the close).
template <class Adapter, class ManualClockType>
bool SilentAfterDestruction(std::unique_ptr<Adapter>& dev, ManualClockType& clock, const std::string& path,
                            std::chrono::nanoseconds step)
{
    dev.reset();
    FakeHid::ClearReports();
    for(int i = 0; i < 3; i++)
    {
        clock.Advance(step);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return FakeHid::Reports(path).empty();
}
