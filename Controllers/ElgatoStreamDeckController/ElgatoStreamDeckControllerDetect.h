#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectElgatoStreamDeckControllers(hid_device_info* info, const std::string& name);
