#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectLianLiGAIITrinityControllers(hid_device_info* info, const std::string& name);
