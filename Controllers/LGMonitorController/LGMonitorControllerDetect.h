/*
 * Declares the detection function for LG monitors found as HID devices.
 */
#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectLGMonitorControllers(hid_device_info* info, const std::string& name);
