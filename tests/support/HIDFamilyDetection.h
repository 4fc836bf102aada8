#pragma once

#include "DetectionFixture.h"
#include "FamilyDetection.h"
#include "FakeHidapi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

typedef DetectedControllers (*HIDDetectFunctionPointer)(hid_device_info*, const std::string&);
typedef DetectedControllers (*HIDWrappedDetectFunctionPointer)(hidapi_wrapper, hid_device_info*, const std::string&);

// The HID records the static registrars put into the process-wide manager
// whose function is one of `detect`, in registration order. Call it while no
// test manager lives (a DetectionFixture's manager hides the process-wide one).
inline std::vector<HIDDetectorRecord> RegisteredHIDRecords(std::span<const HIDDetectFunctionPointer> detect)
{
    DetectionManager* dm = DetectionManager::Get();
    return RecordsOf<HIDDetectorRecord>({&dm->hid_device_detectors, &dm->hid_wildcard_device_detectors}, detect);
}

// The same for wrapped detect functions.
inline std::vector<HIDWrappedDetectorRecord>
RegisteredHIDWrappedRecords(std::span<const HIDWrappedDetectFunctionPointer> detect)
{
    DetectionManager* dm = DetectionManager::Get();
    return RecordsOf<HIDWrappedDetectorRecord>(
        {&dm->hid_wrapped_device_detectors, &dm->hid_wrapped_wildcard_device_detectors}, detect);
}

// A DetectionFixture whose manager holds copies of the registrations of one
// family's detect functions: plain ones in `records`, wrapped ones in
// `wrapped_records`.
template <auto... Detect>
class HIDFamilyDetectionTest : public DetectionFixture
{
protected:
    void SetUp() override
    {
        std::vector<HIDDetectFunctionPointer>        plain;
        std::vector<HIDWrappedDetectFunctionPointer> wrapped;
        (CollectByKind(Detect, plain, wrapped), ...);
        records         = RegisteredHIDRecords(plain);
        wrapped_records = RegisteredHIDWrappedRecords(wrapped);
        DetectionFixture::SetUp();
        for(const HIDDetectorRecord& r : records)
        {
            dm->RegisterHIDDeviceDetector(r.name, r.function, r.vid, r.pid, r.interface, r.usage_page, r.usage,
                                          r.default_enabled, r.bus_type);
        }
        for(const HIDWrappedDetectorRecord& r : wrapped_records)
        {
            dm->RegisterHIDWrappedDeviceDetector(r.name, r.function, r.vid, r.pid, r.interface, r.usage_page,
                                                 r.usage, r.default_enabled, r.bus_type);
        }
    }

    std::vector<HIDDetectorRecord>        records;
    std::vector<HIDWrappedDetectorRecord> wrapped_records;
};

// One registration a family is expected to make; -1 is "any".
struct HIDRegistration
{
    const char* name;
    int         vid;
    int         pid;
    int         interface       = -1;
    int         usage_page      = -1;
    int         usage           = -1;
    int         bus_type        = -1;
    bool        default_enabled = true;
};

// The records (plain or wrapped) are exactly `expected`, in order. Call under
// ASSERT_NO_FATAL_FAILURE: a count that differs stops.
template <class Function>
void ExpectHIDRegistrations(const std::vector<HIDDetectorRecordOf<Function>>& records,
                            std::span<const HIDRegistration>                  expected)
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
        EXPECT_EQ(records[i].bus_type, r.bus_type);
        EXPECT_EQ(records[i].default_enabled, r.default_enabled);
    }
}

// Adds a fake device for every registration at /dev/hidraw<first + i>, with
// the row's ids (0 where the row takes any), usage page and usage (0 where
// any), bus (USB where any) and interface (`unnamed_interface` where it names
// none), and returns the names of the rows enabled by default, sorted: what a
// pass over them must find.
inline std::vector<std::string> AddHIDDevicesFor(std::span<const HIDRegistration> registrations, int first,
                                                 int unnamed_interface = -1)
{
    auto field = [](int value) { return static_cast<uint16_t>(value < 0 ? 0 : value); };
    std::vector<std::string> names;
    for(size_t i = 0; i < registrations.size(); i++)
    {
        const HIDRegistration& r = registrations[i];
        FakeHid::VirtualDevice v{"/dev/hidraw" + std::to_string(first + static_cast<int>(i)), field(r.vid),
                                 field(r.pid)};
        v.usage_page       = field(r.usage_page);
        v.usage            = field(r.usage);
        v.interface_number = r.interface < 0 ? unnamed_interface : r.interface;
        if(r.bus_type >= 0)
        {
            v.bus_type = static_cast<hid_bus_type>(r.bus_type);
        }
        FakeHid::AddDevice(v);
        if(r.default_enabled)
        {
            names.push_back(r.name);
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}
