#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectHyperXPulsefireDartControllers(hid_device_info* info, const std::string& name);
