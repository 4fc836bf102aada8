#pragma once

#include "DetectionFixture.h"

#include <string>
#include <vector>

typedef DetectedControllers (*HIDDetectFunctionPointer)(hid_device_info*, const std::string&);

// The HID records the static registrars put into the process-wide manager
// whose function is `detect`, in registration order. Call it while no test
// manager lives (a DetectionFixture's manager hides the process-wide one).
inline std::vector<HIDDetectorRecord> RegisteredHIDRecords(HIDDetectFunctionPointer detect)
{
    std::vector<HIDDetectorRecord> out;
    DetectionManager*              dm = DetectionManager::Get();
    for(const auto* list : {&dm->hid_device_detectors, &dm->hid_wildcard_device_detectors})
    {
        for(const HIDDetectorRecord& r : *list)
        {
            const HIDDetectFunctionPointer* target = r.function.target<HIDDetectFunctionPointer>();
            if(target && *target == detect)
            {
                out.push_back(r);
            }
        }
    }
    return out;
}

// A DetectionFixture whose manager holds copies of one family's registrations.
template <HIDDetectFunctionPointer Detect>
class HIDFamilyDetectionTest : public DetectionFixture
{
protected:
    void SetUp() override
    {
        records = RegisteredHIDRecords(Detect);
        DetectionFixture::SetUp();
        for(const HIDDetectorRecord& r : records)
        {
            dm->RegisterHIDDeviceDetector(r.name, r.function, r.vid, r.pid, r.interface, r.usage_page, r.usage,
                                          r.default_enabled, r.bus_type);
        }
    }

    std::vector<HIDDetectorRecord> records;
};
