#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectEdifierHaloPixelbar(hid_device_info* info, const std::string& name);
