#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectSkyloongGK104Pro(hid_device_info* info, const std::string& name);
