#pragma once

// A detection manager of the test's own holding copies of one family's HID
// records, taken from the process-wide manager the static registrars filled.

#include "DetectionFixture.h"
#include "FakeClock.h"

#include <set>
#include <string>
#include <vector>

class FamilyDetectionFixture : public DetectionFixture
{
protected:
    explicit FamilyDetectionFixture(std::set<std::string> detector_names) : names(std::move(detector_names)) {}

    void SetUp() override
    {
        for(const HIDDetectorRecord& r : DetectionManager::Get()->hid_device_detectors)
        {
            if(names.count(r.name))
            {
                records.push_back(r);
            }
        }
        DetectionFixture::SetUp();
        for(const HIDDetectorRecord& r : records)
        {
            dm->RegisterHIDDeviceDetector(r.name, r.function, r.vid, r.pid, r.interface, r.usage_page, r.usage,
                                          r.default_enabled, r.bus_type);
        }
    }

    std::set<std::string>          names;
    std::vector<HIDDetectorRecord> records;
    FakeClock                      clock;
};
