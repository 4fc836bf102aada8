#pragma once

#include "DetectionManager.h"

#include <string>

// Zero or one adapter: none when the cooler cannot be opened.
DetectedControllers DetectRazerHanboControllers(hid_device_info* info, const std::string& name);
