#pragma once

#include "DetectionManager.h"

#include <string>

// Zero or one adapter: none when the device cannot be opened or never says
// what kind of device it is.
DetectedControllers DetectCorsairPeripheralControllers(hid_device_info* info, const std::string& name);
