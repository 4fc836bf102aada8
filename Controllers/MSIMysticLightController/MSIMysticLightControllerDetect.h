#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectMSIMysticLight64Controllers(hid_device_info* info, const std::string& name);
