/*
 * Checks and searches lists of LED ranges without keeping any state, so each result depends on the
 * list and total passed in. CheckLedGroupRanges tests the ranges and stops at the first fault. The
 * other list functions work on one flag per LED from CoveredLeds, which UncoveredLedCount counts
 * and FreeLedRange scans for a place for a new group.
 */
#include "KervaniLedGroupRanges.h"

#include <algorithm>
#include <cstdint>

LedGroupCheck CheckLedGroupRanges(const LedGroupList& groups, int total)
{
    for(qsizetype i = 0; i < groups.size(); i++)
    {
        const LedGroup& group = groups[i];
        if(group.start < 1 || group.end < group.start || group.end > total)
        {
            return { LedGroupCheck::BAD_RANGE, static_cast<int>(i + 1), 0 };
        }
        for(qsizetype j = i + 1; j < groups.size(); j++)
        {
            const LedGroup& later = groups[j];
            // Inclusive ranges share an LED when neither ends before the other starts: 1–3 and 3–5
            // overlap, 1–3 and 4–6 do not.
            if(later.end >= group.start && later.start <= group.end)
            {
                return { LedGroupCheck::OVERLAP, static_cast<int>(i + 1), static_cast<int>(j + 1) };
            }
        }
    }
    return {};
}

std::vector<bool> CoveredLeds(const LedGroupList& groups, int total)
{
    std::vector<bool> covered(static_cast<std::size_t>(std::max(total, 0)), false);
    for(const LedGroup& group : groups)
    {
        // Clamping keeps the index inside the vector even for ranges the check refuses: 0–99 on 10
        // LEDs marks 1 to 10.
        const int first = std::max(group.start, 1);
        const int last  = std::min(group.end, total);
        for(int k = first; k <= last; k++)
        {
            covered[static_cast<std::size_t>(k - 1)] = true;
        }
    }
    return covered;
}

int UncoveredLedCount(const LedGroupList& groups, int total)
{
    const std::vector<bool> covered = CoveredLeds(groups, total);
    return static_cast<int>(std::count(covered.begin(), covered.end(), false));
}

std::optional<std::pair<int, int>> FreeLedRange(const LedGroupList& groups, int total)
{
    constexpr int     RUN = 3;
    const auto        covered    = CoveredLeds(groups, total);
    int               first_free = 0;
    int               run_start  = 0;
    int               run_length = 0;
    for(int k = 1; k <= total; k++)
    {
        if(covered[static_cast<std::size_t>(k - 1)])
        {
            run_length = 0;
            continue;
        }
        if(run_length == 0)
        {
            run_start = k;
        }
        if(first_free == 0)
        {
            first_free = k;
        }
        // With 1–3 and 5 covered out of 10, LED 4 becomes first_free, the run starts again at 6
        // and the result is 6–8.
        if(++run_length == RUN)
        {
            return std::pair{ run_start, run_start + RUN - 1 };
        }
    }
    if(first_free == 0)
    {
        return std::nullopt;
    }
    return std::pair{ first_free, first_free };
}

int RangeLedCount(int start, int end)
{
    const std::int64_t count = static_cast<std::int64_t>(end) - start + 1;
    return count > 0 ? static_cast<int>(std::min<std::int64_t>(count, INT32_MAX)) : 0;
}
