#pragma once

#include "DetectionManager.h"

#include <hidapi/hidapi.h>

#include <string>

DetectedControllers DetectLogitechG815Controllers(hid_device_info* info, const std::string& name);
