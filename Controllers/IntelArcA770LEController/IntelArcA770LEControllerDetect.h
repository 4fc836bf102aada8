#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectIntelArcA770LEControllers(hid_device_info* info, const std::string& name);
