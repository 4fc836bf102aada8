#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectMintakaKeyboardControllers(hid_device_info* info, const std::string& name);
