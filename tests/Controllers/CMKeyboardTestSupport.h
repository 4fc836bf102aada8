#pragma once

// A Cooler Master keyboard on the fake hidapi and its protocol objects.

#include "FakeHidapi.h"
#include "HexBytes.h"
#include "HidTraffic.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace CMKeyboardTest
{
inline const char* PATH = "/dev/hidraw40";

inline FakeHid::VirtualDevice Keyboard(uint16_t pid, const std::wstring& product = L"MasterKeys")
{
    FakeHid::VirtualDevice v{PATH, 0x2516, pid};
    v.manufacturer_string = L"Cooler Master";
    v.product_string      = product;
    v.interface_number    = 1;
    v.usage_page          = 0xFF00;
    v.usage               = 0x01;
    return v;
}

// A protocol object of generation C on a fresh fake keyboard; `prepare` runs
// before it is built (to queue replies, say).
template <class C>
std::unique_ptr<C> Open(const FakeHid::VirtualDevice& device, const std::function<void()>& prepare = nullptr)
{
    FakeHid::Reset();
    FakeHid::AddDevice(device);
    if(prepare)
    {
        prepare();
    }
    hid_device_info info = FakeHid::InfoOf(device);
    return std::make_unique<C>(hid_open_path(device.path.c_str()), info, "Cooler Master Test Keyboard");
}

inline std::vector<std::string> TrafficOf(const std::function<void()>& act)
{
    FakeHid::ClearReports();
    act();
    return HidTraffic(PATH);
}

// The reply a command's report (id and command bytes) gets.
inline void QueueReplyTo(std::vector<uint8_t> report_prefix, std::vector<uint8_t> reply)
{
    FakeHid::QueueReplyAfter(PATH, FakeHid::Report::Read, std::move(report_prefix), std::move(reply));
}
}
