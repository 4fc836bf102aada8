#pragma once

#include "DetectionManager.h"

#include <string>

// Builds nothing for a hub whose firmware id is not the supported one.
DetectedControllers DetectCoolerMasterSmallARGBControllers(hid_device_info* info, const std::string& name);
