#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectSayoDeviceControllers(hid_device_info* info, const std::string& name);
