#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectCorsairICueLinkControllers(hid_device_info* info, const std::string& name);
