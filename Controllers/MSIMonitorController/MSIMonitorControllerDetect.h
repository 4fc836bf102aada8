/*
 * Declares the detection function for MSI monitors, taking the HID entry to open.
 */
#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectMSIMonitorControllers(hid_device_info* info, const std::string& name);
