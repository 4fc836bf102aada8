#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectNvidiaESAControllers(hid_device_info* info, const std::string& name);
