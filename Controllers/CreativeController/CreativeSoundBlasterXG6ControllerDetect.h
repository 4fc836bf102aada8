#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectCreativeSoundBlasterXG6Controllers(hid_device_info* info, const std::string& name);
