#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "KervaniDeviceGroups.h"

// LED groups against an LED total N: the LEDs are numbered 1..N and a group's
// edited range is start..end, both inclusive.

// What is wrong with a list; the numbers count groups from 1.
struct LedGroupCheck
{
    enum Fault
    {
        NONE,
        BAD_RANGE, // group `first` lies outside 1..N or ends before it starts
        OVERLAP,   // group `first` shares an LED with the later group `second`
    };
    Fault fault  = NONE;
    int   first  = 0;
    int   second = 0;
};

// The first fault in list order; an empty list is fine.
LedGroupCheck CheckLedGroupRanges(const LedGroupList& groups, int total);

// One flag per LED (index k - 1 for LED k): some group covers max(start, 1)
// .. min(end, N).
std::vector<bool> CoveredLeds(const LedGroupList& groups, int total);
int               UncoveredLedCount(const LedGroupList& groups, int total);

// Where a new group goes: the first three free LEDs in a row, else the first
// free LED alone; nothing when every LED is covered or N < 1.
std::optional<std::pair<int, int>> FreeLedRange(const LedGroupList& groups, int total);

// LEDs in start..end, 0 for an inverted range (no overflow for any ints).
int RangeLedCount(int start, int end);
