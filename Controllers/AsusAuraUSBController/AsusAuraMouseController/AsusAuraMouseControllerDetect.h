#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectAsusAuraMouseControllers(hid_device_info* info, const std::string& name);
