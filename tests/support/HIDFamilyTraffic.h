#pragma once

// Golden-traffic tables for small HID families: each case runs on a fresh
// fake device and a fresh adapter built by the family's detect function.

#include "AdapterHelpers.h"
#include "DeviceIdle.h"
#include "FakeHidapi.h"
#include "HidTraffic.h"
#include "RGBController.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

using FamilyDetect = std::function<DetectedControllers(hid_device_info*, const std::string&)>;

// Puts `device` on a cleared fake bus and runs `detect` on its record; the
// adapter when exactly one was built, else null (and whatever was built freed).
// `prepare` runs just before `detect` (to queue the device's replies, say).
inline std::unique_ptr<RGBController> DetectOnFake(const FamilyDetect& detect, const FakeHid::VirtualDevice& device,
                                                   const std::string& name, bool open_fails = false,
                                                   const std::function<void()>& prepare = nullptr)
{
    FakeHid::Reset();
    FakeHid::AddDevice(device);
    FakeHid::FailOpen(device.path, open_fails);
    if(prepare)
    {
        prepare();
    }
    hid_device_info info = FakeHid::InfoOf(device);
    return TakeSingleAdapter(detect(&info, name));
}

// DetectOnFake with these input reports queued for the device's reads, in order.
inline std::unique_ptr<RGBController> DetectWithReads(const FamilyDetect& detect, const FakeHid::VirtualDevice& device,
                                                      const std::string& name,
                                                      const std::vector<std::vector<uint8_t>>& replies)
{
    return DetectOnFake(detect, device, name, false, [&] {
        for(const std::vector<uint8_t>& r : replies)
        {
            FakeHid::QueueReply(device.path, FakeHid::Report::Read, r);
        }
    });
}

// Selects a mode through the device model, as a user would.
inline void SelectMode(RGBController& device, int mode_idx)
{
    device.SetActiveMode(mode_idx);
}

// A traffic case's action: the mode named `mode_name`, changed by `set` first
// when given, selected as a user would.
inline std::function<void(RGBController&)> SelectNamedMode(const char* mode_name,
                                                           std::function<void(mode&)> set = nullptr)
{
    return [=](RGBController& device) {
        const int idx = ModeIndexOrFail(device, mode_name);
        if(set)
        {
            set(device.modes[idx]);
        }
        SelectMode(device, idx);
    };
}

struct TrafficCase
{
    const char*                         what;
    // Runs with the detection traffic cleared; null: the case is the traffic
    // of detection itself.
    std::function<void(RGBController&)> act;
    std::vector<std::string>            traffic;    // as HidTraffic gives it
};

// Runs every case on its own fresh device and adapter and compares the
// traffic, once the update thread has gone idle, with the case's.
inline void ExpectTrafficTable(const FamilyDetect& detect, const FakeHid::VirtualDevice& device,
                               const std::string& name, std::span<const TrafficCase> cases)
{
    for(const TrafficCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<RGBController> dev = DetectOnFake(detect, device, name);
        ASSERT_NE(dev, nullptr);
        if(c.act)
        {
            FakeHid::ClearReports();
            c.act(*dev);
            ASSERT_TRUE(WaitForDeviceIdle(*dev));
        }
        EXPECT_EQ(HidTraffic(device.path), c.traffic);
        dev.reset();
    }
    FakeHid::Reset();
}
