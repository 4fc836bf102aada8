#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectGigabyteRGBFusion2USBControllers(hid_device_info* info, const std::string& name);
