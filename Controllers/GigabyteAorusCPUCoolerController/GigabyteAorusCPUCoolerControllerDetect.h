#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectGigabyteAorusCPUCoolerControllers(hid_device_info* info, const std::string& name);
