#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectN5312AControllers(hid_device_info* info, const std::string& name);
