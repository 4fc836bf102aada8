#pragma once

#include <hidapi/hidapi.h>

#include <string>
#include <vector>

// An owned copy of one hid_device_info (one HID collection of a device), kept
// by the hot-plug layer between the arrival of a node and its removal.
struct HidDeviceRecord
{
    std::string    path;
    unsigned short vendor_id  = 0;
    unsigned short product_id = 0;
    std::wstring   serial_number;
    unsigned short release_number = 0;
    std::wstring   manufacturer_string;
    std::wstring   product_string;
    unsigned short usage_page       = 0;
    unsigned short usage            = 0;
    int            interface_number = -1;
    hid_bus_type   bus_type         = HID_API_BUS_UNKNOWN;

    static HidDeviceRecord From(const hid_device_info& info);

    // A hid_device_info whose strings point into this record (next is null):
    // valid while the record lives and is not changed.
    hid_device_info View() const;
};

// Copies of every record of an enumeration list, in list order.
std::vector<HidDeviceRecord> HidRecordsFromList(const hid_device_info* list);

// The records of one device node (a node has one record per top-level collection).
std::vector<HidDeviceRecord> HidRecordsForPath(const hid_device_info* list, const std::string& path);
