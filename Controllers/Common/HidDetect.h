#pragma once

// The detect step most small HID families share: open the record's path and
// build the adapter on the handle; a device that cannot be opened gives
// nothing and logs nothing.

#include "DetectionManager.h"

#include <hidapi/hidapi.h>

template <class Make>
DetectedControllers DetectOpened(hid_device_info* info, Make make)
{
    if(!info || !info->path)
    {
        return {};
    }
    hid_device* handle = hid_open_path(info->path);
    if(!handle)
    {
        return {};
    }
    return {make(handle)};
}
