#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectHyperXAlloyOriginsController(hid_device_info* info, const std::string& name);
DetectedControllers DetectHyperXAlloyOrigins60and65Controller(hid_device_info* info, const std::string& name);
