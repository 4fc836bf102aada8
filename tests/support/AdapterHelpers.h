#pragma once

// Small helpers on the adapters a detect call builds.

#include "DetectionManager.h"
#include "RGBController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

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
