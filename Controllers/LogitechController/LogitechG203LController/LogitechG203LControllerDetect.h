#pragma once

#include "DetectionManager.h"

#include <hidapi/hidapi.h>

#include <string>

DetectedControllers DetectLogitechG203LControllers(hid_device_info* info, const std::string& name);
