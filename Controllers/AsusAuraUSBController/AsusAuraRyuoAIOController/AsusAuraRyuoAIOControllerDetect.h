#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectAsusAuraRyuoAIOControllers(hid_device_info* info, const std::string& name);
