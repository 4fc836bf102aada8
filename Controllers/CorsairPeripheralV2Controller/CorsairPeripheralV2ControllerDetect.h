#pragma once

#include "DetectionManager.h"

#include <string>

// Zero or one adapter: none when the device cannot be opened or its product
// id (behind a receiver, the paired device's) is not in the table.
DetectedControllers DetectCorsairV2HardwareControllers(hid_device_info* info, const std::string& name);
DetectedControllers DetectCorsairV2SoftwareControllers(hid_device_info* info, const std::string& name);
