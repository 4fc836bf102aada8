#pragma once

// The seven detect functions of the Lenovo devices; the registrations that
// lead to them are in LenovoControllersDetect.cpp and, for the four-zone
// keyboards, Lenovo4ZoneUSBControllerDetect.cpp.

#include "DetectionManager.h"

#include <hidapi/hidapi.h>

#include <string>

DetectedControllers DetectLenovo4ZoneUSBControllers(hid_device_info* info, const std::string& name);
DetectedControllers DetectLenovoK500Controllers(hid_device_info* info, const std::string& name);
DetectedControllers DetectLenovoK510Controllers(hid_device_info* info, const std::string& name);
DetectedControllers DetectLenovoM300Controllers(hid_device_info* info, const std::string& name);
DetectedControllers DetectLenovoMotherboardControllers(hid_device_info* info, const std::string& name);
DetectedControllers DetectLenovoUSBControllers(hid_device_info* info, const std::string& name);
DetectedControllers DetectLenovoGen7_8Controllers(hid_device_info* info, const std::string& name);
