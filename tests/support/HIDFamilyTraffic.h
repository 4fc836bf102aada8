#pragma once

// Golden-traffic tables for small HID families: each case runs on a fresh
// fake device and a fresh adapter built by the family's detect function.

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
inline std::unique_ptr<RGBController> DetectOnFake(const FamilyDetect& detect, const FakeHid::VirtualDevice& device,
                                                   const std::string& name, bool open_fails = false)
{
    FakeHid::Reset();
    FakeHid::AddDevice(device);
    FakeHid::FailOpen(device.path, open_fails);
    hid_device_info info{};
    info.path                = const_cast<char*>(device.path.c_str());
    info.vendor_id           = device.vendor_id;
    info.product_id          = device.product_id;
    info.serial_number       = device.serial_number.empty() ? nullptr : const_cast<wchar_t*>(device.serial_number.c_str());
    info.manufacturer_string = device.manufacturer_string.empty() ? nullptr : const_cast<wchar_t*>(device.manufacturer_string.c_str());
    info.product_string      = device.product_string.empty() ? nullptr : const_cast<wchar_t*>(device.product_string.c_str());
    info.release_number      = device.release_number;
    info.usage_page          = device.usage_page;
    info.usage               = device.usage;
    info.interface_number    = device.interface_number;
    info.bus_type            = device.bus_type;
    DetectedControllers found = detect(&info, name);
    if(found.size() != 1)
    {
        for(RGBController* c : found)
        {
            delete c;
        }
        return nullptr;
    }
    return std::unique_ptr<RGBController>(found[0]);
}

// Selects a mode through the device model, as a user would.
inline void SelectMode(RGBController& device, int mode_idx)
{
    device.SetActiveMode(mode_idx);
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
