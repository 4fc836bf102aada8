/*
 * Declares the detection functions, one per report format rather than one per monitor.
 */
#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectViewSonicXG270QCControllers(hid_device_info* info, const std::string& name);
DetectedControllers DetectViewSonicXG270QGControllers(hid_device_info* info, const std::string& name);
