#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectAMDWraithPrismControllers(hid_device_info* info, const std::string& name);
