#pragma once

#include "DetectionManager.h"

#include <hidapi/hidapi.h>

#include <cstdint>
#include <string>

// Builders: open the usage 1 and usage 2 collections of info's interface
// (walking the enumeration list from `info` on) and build the mouse on them;
// nothing when either cannot be opened.
DetectedControllers AddLogitechGLightsync1zoneController(hid_device_info* info, const std::string& name,
                                                         uint8_t device_index, uint8_t feature_index,
                                                         uint8_t function_byte);
DetectedControllers AddLogitechGLightsyncController(hid_device_info* info, const std::string& name,
                                                    uint8_t device_index, uint8_t feature_index,
                                                    uint8_t function_byte);

DetectedControllers DetectLogitechG203ProdigyControllers(hid_device_info* info, const std::string& name);
DetectedControllers DetectLogitechGProControllers(hid_device_info* info, const std::string& name);
DetectedControllers DetectLogitechGLightsyncControllers(hid_device_info* info, const std::string& name);
