#pragma once

// The numbers `first` to `last` (both included) without those in `gaps`, in
// order: the key positions of a device that numbers its keys with holes.

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <vector>

inline std::vector<uint32_t> RangeWithout(uint32_t first, uint32_t last, std::initializer_list<uint32_t> gaps)
{
    std::vector<uint32_t> out;
    for(uint32_t n = first; n <= last; n++)
    {
        if(std::find(gaps.begin(), gaps.end(), n) == gaps.end())
        {
            out.push_back(n);
        }
    }
    return out;
}
