#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectMSIKeyboard1565Controllers(hid_device_info* info, const std::string& name);
