#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectCorsairHydroPlatinumControllers(hid_device_info* info, const std::string& name);
