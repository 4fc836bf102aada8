/*
 * Registers three HID rows, runs a detection pass over the devices that AddHIDDevicesFor prepares
 * and compares the controllers found with the names it returns. The row without ids must land in
 * the wildcard list and the two with ids in the plain one. The switched-off row is registered like
 * the others, but must yield no controller.
 */
#include "HIDFamilyDetection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>

namespace
{
class HIDFamilyRowsTest : public DetectionFixture
{
};
}

// The table helpers take rows that match any id, one bus, or start switched off.
TEST_F(HIDFamilyRowsTest, RowsWithAnyIdsABusAndADefaultSwitch)
{
    const HIDRegistration rows[] = {
        {"Usage only", -1, -1, -1, 0x59, 0x01},
        {"Off by default", 0x1111, 0x2222, -1, -1, -1, -1, false},
        {"Bluetooth only", 0x1111, 0x3333, -1, 0xFF00, 0x01, HID_API_BUS_BLUETOOTH},
    };
    for(const HIDRegistration& r : rows)
    {
        // A row lists its bus before its switch, but this call takes the switch first.
        dm->RegisterHIDDeviceDetector(r.name, [](hid_device_info*, const std::string& name) { return One(name); }, r.vid,
                                      r.pid, r.interface, r.usage_page, r.usage, r.default_enabled, r.bus_type);
    }
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(dm->hid_wildcard_device_detectors, std::span(rows, 1)));
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(dm->hid_device_detectors, std::span(rows + 1, 2)));

    std::vector<std::string> expected = AddHIDDevicesFor(rows, 10);
    EXPECT_EQ(expected, (std::vector<std::string>{"Bluetooth only", "Usage only"}));
    RunPass();
    std::vector<std::string> found = ControllerNames();
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, expected);
}
