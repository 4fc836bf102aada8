/*
 * Declares the detection function for the HID mouse.
 */
#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectLaviewTechnologyControllers(hid_device_info* info, const std::string& name);
