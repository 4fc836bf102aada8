#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectIonicoControllers(hid_device_info* info, const std::string& name);
