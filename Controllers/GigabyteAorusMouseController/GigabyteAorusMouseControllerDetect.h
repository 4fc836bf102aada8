#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectGigabyteAorusMouseControllers(hid_device_info* info, const std::string& name);
