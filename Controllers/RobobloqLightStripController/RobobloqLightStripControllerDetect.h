#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectRobobloqLightStripControllers(hid_device_info* info, const std::string& name);
