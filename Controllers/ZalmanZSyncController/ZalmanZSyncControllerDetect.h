#pragma once

#include "DetectionManager.h"

#include <string>

// The name becomes the device's name.
DetectedControllers DetectZalmanZSyncControllers(hid_device_info* info, const std::string& name);
