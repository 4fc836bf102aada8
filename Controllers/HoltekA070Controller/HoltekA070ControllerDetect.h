#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectHoltekA070Controllers(hid_device_info* info, const std::string& name);
