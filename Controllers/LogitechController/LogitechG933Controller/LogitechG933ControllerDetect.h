/*
 * Declares the detection entry point for the G933 headset.
 */
#pragma once

#include "DetectionManager.h"

#include <hidapi/hidapi.h>

#include <string>

DetectedControllers DetectLogitechG933Controllers(hid_device_info* info, const std::string& name);
