#pragma once

#include "DetectionManager.h"

#include <string>

// Builds the controller the product string names, whichever id matched.
DetectedControllers DetectSRGBmodsControllers(hid_device_info* info, const std::string& name);
