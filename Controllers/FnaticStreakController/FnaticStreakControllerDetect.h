#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectFnaticStreakKeyboard(hid_device_info* info, const std::string& name);
