#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectHIDLampArrayControllers(hid_device_info* info, const std::string& name);
