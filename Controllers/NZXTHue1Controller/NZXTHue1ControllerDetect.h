#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectNZXTHue1Controllers(hid_device_info* info, const std::string& name);
