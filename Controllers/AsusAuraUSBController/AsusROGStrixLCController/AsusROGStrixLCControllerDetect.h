#pragma once

#include "DetectionManager.h"

#include <string>

// Defined and registered with the family's other Aura USB devices
// (AsusAuraUSBControllerDetect.cpp).
DetectedControllers DetectAsusROGStrixLCControllers(hid_device_info* info, const std::string& name);
