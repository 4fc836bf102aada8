#pragma once

// Small helpers on the adapters a detect call builds.

#include "Backstop.h"
#include "CountingColors.h"
#include "DetectionManager.h"
#include "ManualClock.h"
#include "RGBController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <vector>

// The adapter when `found` holds exactly one. With none, null. With several,
// null and all freed, or with `keep_first` the first and the rest freed.
inline std::unique_ptr<RGBController> TakeSingleAdapter(const DetectedControllers& found, bool keep_first = false)
{
    const bool keep = found.size() == 1 || (keep_first && !found.empty());
    for(size_t i = keep ? 1 : 0; i < found.size(); i++)
    {
        delete found[i];
    }
    return std::unique_ptr<RGBController>(keep ? found[0] : nullptr);
}

// The names of the device's LEDs, in LED order.
inline std::vector<std::string> LEDNames(const RGBController& device)
{
    std::vector<std::string> names;
    for(const led& l : device.leds)
    {
        names.push_back(l.name);
    }
    return names;
}

// The values of the device's LEDs, in LED order.
inline std::vector<uint32_t> LEDValues(const RGBController& device)
{
    std::vector<uint32_t> values;
    for(const led& l : device.leds)
    {
        values.push_back(l.value);
    }
    return values;
}

// LED names numbered within their zones: for each (zone name, count), the
// zone name, `separator` and n for n from `first`, zone by zone.
inline std::vector<std::string> NumberedLEDNames(const std::vector<std::pair<std::string, int>>& zones,
                                                 const std::string& separator, int first = 1)
{
    std::vector<std::string> names;
    for(const auto& [zone_name, count] : zones)
    {
        for(int n = first; n < first + count; n++)
        {
            names.push_back(zone_name + separator + std::to_string(n));
        }
    }
    return names;
}

// The index of the mode named `name`, -1 when there is none.
inline int ModeIndex(const RGBController& device, const std::string& name)
{
    for(size_t i = 0; i < device.modes.size(); i++)
    {
        if(device.modes[i].name == name)
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The index of the mode named `name`; a test failure and 0 when there is none,
// so a caller may index the mode table with it.
inline int ModeIndexOrFail(const RGBController& device, const std::string& name)
{
    const int index = ModeIndex(device, name);
    if(index < 0)
    {
        ADD_FAILURE() << "no mode " << name;
        return 0;
    }
    return index;
}

// Gives LED i the colour (3i+1, 3i+2, 3i+3): no two LEDs and no two channels
// of one LED alike, so a swapped channel or a shifted LED shows in the bytes.
inline void SetDistinctColors(RGBController& device)
{
    // In place: the zones point into the colour list.
    const std::vector<rgb_color> counting = CountingColors(device.colors.size());
    std::copy(counting.begin(), counting.end(), device.colors.begin());
}

// Deletes the adapters without moving the clock: true when that returned
// within the backstop, so no thread of theirs waits out a pause on the clock.
// When it does not, the clock is moved on by `step` now and then until they
// are gone (bounded), and the result is false.
inline bool DeleteWithoutClock(std::vector<std::unique_ptr<RGBController>>& devices, ManualClock& clock,
                               Clock::duration step)
{
    auto done = std::async(std::launch::async, [&] { devices.clear(); });
    if(done.wait_for(BACKSTOP) == std::future_status::ready)
    {
        return true;
    }
    for(int i = 0; i < 1000 && done.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready; i++)
    {
        clock.Advance(step);
    }
    return false;
}

// Deletes the adapter while moving `clock` on by `step` now and then, so a
// thread of its that waits out a pause on the clock wakes and the
// destructor's join returns. False when it has not returned within the backstop.
inline bool DeleteWhileAdvancing(std::unique_ptr<RGBController>& dev, ManualClock& clock, Clock::duration step)
{
    auto       done    = std::async(std::launch::async, [&] { dev.reset(); });
    const auto give_up = std::chrono::steady_clock::now() + BACKSTOP;
    while(done.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
    {
        if(std::chrono::steady_clock::now() >= give_up)
        {
            return false;
        }
        clock.Advance(step);
    }
    return true;
}
