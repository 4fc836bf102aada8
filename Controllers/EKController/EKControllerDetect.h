#pragma once

#include "DetectionManager.h"

#include <string>

// The device is named from its USB strings; the detector's name is not used.
DetectedControllers DetectEKControllers(hid_device_info* info, const std::string& name);
