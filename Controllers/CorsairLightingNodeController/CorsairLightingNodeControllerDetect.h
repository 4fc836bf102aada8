#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectCorsairLightingNodeControllers(hid_device_info* info, const std::string& name);
