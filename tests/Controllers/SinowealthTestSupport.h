#pragma once

#include "AdapterHelpers.h"
#include "FakeHidapi.h"
#include "RGBController.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The feature reports sent to a fake node, whole, in order.
inline std::vector<std::vector<uint8_t>> FeatureWrites(const std::string& path)
{
    std::vector<std::vector<uint8_t>> out;
    for(const FakeHid::Report& r : FakeHid::Reports(path))
    {
        if(r.kind == FakeHid::Report::Feature)
        {
            out.push_back(r.bytes);
        }
    }
    return out;
}

// Selects the mode named `name` after `tune` has changed its fields (ranges unchecked).
inline void SelectTuned(RGBController& d, const char* name, const std::function<void(mode&)>& tune = nullptr)
{
    int idx = ModeIndex(d, name);
    ASSERT_GE(idx, 0) << name;
    if(tune)
    {
        tune(d.modes[idx]);
    }
    d.SetActiveMode(idx);
}
