/*
 * Declares the detection function for the three-zone keyboard's HID device.
 */
#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectMSI3ZoneControllers(hid_device_info* info, const std::string& name);
