#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectCoolerMasterRGBControllers(hid_device_info* info, const std::string& name);
