#pragma once

#include "DetectionManager.h"

#include <string>

// Zero or one adapter: none when the keyboard cannot be opened.
DetectedControllers DetectCorsairK55RGBPROXTControllers(hid_device_info* info, const std::string& name);
