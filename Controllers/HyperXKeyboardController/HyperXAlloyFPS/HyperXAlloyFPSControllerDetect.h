#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectHyperXAlloyFPSController(hid_device_info* info, const std::string& name);
