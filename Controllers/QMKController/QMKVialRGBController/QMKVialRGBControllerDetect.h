#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectQMKVialRGBControllers(hid_device_info* info, const std::string& name);
void                DetectQMKVialRGBDynamic();
