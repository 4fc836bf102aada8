#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectPatriotViperMouseControllers(hid_device_info* info, const std::string& name);
