#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectGaiZhongGaiKeyboardControllers(hid_device_info* info, const std::string& name);
