#pragma once

#include "DeviceIdle.h"
#include "FakeHidapi.h"
#include "HidTraffic.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// The reports `act` sends to the node, once the device's update thread is idle.
inline std::vector<std::string> CMTrafficOf(const std::string& path, RGBController& dev,
                                            const std::function<void(RGBController&)>& act)
{
    FakeHid::ClearReports();
    act(dev);
    EXPECT_TRUE(WaitForDeviceIdle(dev));
    return HidTraffic(path);
}
