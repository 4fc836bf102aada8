#pragma once

// The detect step most small HID families share: open the record's path and
// build the adapter on the handle; a device that cannot be opened gives
// nothing and logs nothing. Also the registration of a family's model table.

#include "DetectionManager.h"

#include <hidapi/hidapi.h>

#include <cstdint>

// `make` takes the handle and returns the adapter.
template <class Make>
DetectedControllers DetectOpened(const hidapi_wrapper& wrapper, hid_device_info* info, Make make)
{
    if(!info || !info->path || !wrapper.hid_open_path)
    {
        return {};
    }
    hid_device* handle = wrapper.hid_open_path(info->path);
    if(!handle)
    {
        return {};
    }
    return {make(handle)};
}

template <class Make>
DetectedControllers DetectOpened(hid_device_info* info, Make make)
{
    return DetectOpened(default_hidapi_wrapper, info, make);
}

// One model of a family: the name it registers under and its product id.
struct HIDModelRow
{
    const char* name;
    uint16_t    pid;
};

// Registers `detect` under each row's `name` and `pid` with the family's
// vendor id, interface, usage page and usage (-1: any), enabled by default;
// true, so that a static can hold the result.
template <class Rows>
bool RegisterHIDRows(const Rows& rows, HIDDeviceDetectorFunction detect, int vid, int interface, int usage_page,
                     int usage)
{
    for(const auto& row : rows)
    {
        HIDDeviceDetectorRegistrar(row.name, detect, vid, row.pid, interface, usage_page, usage, true, -1);
    }
    return true;
}

// One registration of a family whose models differ in more than the product
// id (vendor id, interface, usage page and usage; -1: any).
struct HIDRegistrationRow
{
    const char* name;
    int         vid;
    int         pid;
    int         interface;
    int         usage_page;
    int         usage;
};

// Registers `detect` under every row, enabled by default; true, so that a
// static can hold the result.
template <class Rows>
bool RegisterHIDTable(const Rows& rows, HIDDeviceDetectorFunction detect)
{
    for(const HIDRegistrationRow& row : rows)
    {
        HIDDeviceDetectorRegistrar(row.name, detect, row.vid, row.pid, row.interface, row.usage_page, row.usage,
                                   true, -1);
    }
    return true;
}

// One registration of a family whose rows lead to different detect functions.
struct HIDDetectRow
{
    HIDRegistrationRow        row;
    HIDDeviceDetectorFunction detect;
};

// Registers every row with its own detect function, in table order, enabled
// by default; true, so that a static can hold the result.
template <class Rows>
bool RegisterHIDDetectRows(const Rows& rows)
{
    for(const HIDDetectRow& r : rows)
    {
        HIDDeviceDetectorRegistrar(r.row.name, r.detect, r.row.vid, r.row.pid, r.row.interface, r.row.usage_page,
                                   r.row.usage, true, -1);
    }
    return true;
}
