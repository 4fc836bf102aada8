#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectHyperXAlloyElite2Controller(hid_device_info* info, const std::string& name);
