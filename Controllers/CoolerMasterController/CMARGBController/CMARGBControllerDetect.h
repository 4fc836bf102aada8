#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectCoolerMasterARGBControllers(hid_device_info* info, const std::string& name);
