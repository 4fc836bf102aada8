#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectAsusAuraMonitorControllers(hid_device_info* info, const std::string& name);
