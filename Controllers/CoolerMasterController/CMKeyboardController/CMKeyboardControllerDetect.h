#pragma once

#include "DetectionManager.h"

#include <string>

// Either generation, by product id.
DetectedControllers DetectCoolerMasterKeyboards(hid_device_info* info, const std::string& name);
// The first generation only.
DetectedControllers DetectCoolerMasterKeyboardsV1(hid_device_info* info, const std::string& name);
