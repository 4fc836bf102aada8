#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectLexipMouseControllers(hid_device_info* info, const std::string& name);
