#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectGameSirControllers(hid_device_info* info, const std::string& name);
