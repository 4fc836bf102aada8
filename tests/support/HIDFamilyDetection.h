#pragma once

#include "DetectionFixture.h"
#include "FakeHidapi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

typedef DetectedControllers (*HIDDetectFunctionPointer)(hid_device_info*, const std::string&);

// The HID records the static registrars put into the process-wide manager
// whose function is one of `detect`, in registration order. Call it while no
// test manager lives (a DetectionFixture's manager hides the process-wide one).
inline std::vector<HIDDetectorRecord> RegisteredHIDRecords(std::initializer_list<HIDDetectFunctionPointer> detect)
{
    std::vector<HIDDetectorRecord> out;
    DetectionManager*              dm = DetectionManager::Get();
    for(const auto* list : {&dm->hid_device_detectors, &dm->hid_wildcard_device_detectors})
    {
        for(const HIDDetectorRecord& r : *list)
        {
            const HIDDetectFunctionPointer* target = r.function.target<HIDDetectFunctionPointer>();
            if(target && std::find(detect.begin(), detect.end(), *target) != detect.end())
            {
                out.push_back(r);
            }
        }
    }
    return out;
}

inline std::vector<HIDDetectorRecord> RegisteredHIDRecords(HIDDetectFunctionPointer detect)
{
    return RegisteredHIDRecords({detect});
}

// A DetectionFixture whose manager holds copies of the registrations of one
// family's detect functions.
template <HIDDetectFunctionPointer... Detect>
class HIDFamilyDetectionTest : public DetectionFixture
{
protected:
    void SetUp() override
    {
        records = RegisteredHIDRecords({Detect...});
        DetectionFixture::SetUp();
        for(const HIDDetectorRecord& r : records)
        {
            dm->RegisterHIDDeviceDetector(r.name, r.function, r.vid, r.pid, r.interface, r.usage_page, r.usage,
                                          r.default_enabled, r.bus_type);
        }
    }

    std::vector<HIDDetectorRecord> records;
};

// One registration a family is expected to make; -1 is "any".
struct HIDRegistration
{
    const char* name;
    uint16_t    vid, pid;
    int         interface  = -1;
    int         usage_page = -1;
    int         usage      = -1;
};

// The records are exactly `expected`, in order, each enabled by default and
// on any bus. Call under ASSERT_NO_FATAL_FAILURE: a count that differs stops.
inline void ExpectHIDRegistrations(const std::vector<HIDDetectorRecord>& records,
                                   std::span<const HIDRegistration>      expected)
{
    ASSERT_EQ(records.size(), expected.size());
    for(size_t i = 0; i < expected.size(); i++)
    {
        const HIDRegistration& r = expected[i];
        SCOPED_TRACE(r.name);
        EXPECT_EQ(records[i].name, r.name);
        EXPECT_EQ(records[i].vid, r.vid);
        EXPECT_EQ(records[i].pid, r.pid);
        EXPECT_EQ(records[i].interface, r.interface);
        EXPECT_EQ(records[i].usage_page, r.usage_page);
        EXPECT_EQ(records[i].usage, r.usage);
        EXPECT_EQ(records[i].bus_type, -1);
        EXPECT_TRUE(records[i].default_enabled);
    }
}

// Adds a fake device for every registration at /dev/hidraw<first + i>, on
// the interface it names (`unnamed_interface` where it names none), and
// returns their names sorted: what a pass over them must find.
inline std::vector<std::string> AddHIDDevicesFor(std::span<const HIDRegistration> registrations, int first,
                                                 int unnamed_interface = -1)
{
    std::vector<std::string> names;
    for(size_t i = 0; i < registrations.size(); i++)
    {
        const HIDRegistration& r = registrations[i];
        FakeHid::VirtualDevice v{"/dev/hidraw" + std::to_string(first + static_cast<int>(i)), r.vid, r.pid};
        v.interface_number = r.interface < 0 ? unnamed_interface : r.interface;
        FakeHid::AddDevice(v);
        names.push_back(r.name);
    }
    std::sort(names.begin(), names.end());
    return names;
}
