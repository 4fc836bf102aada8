#pragma once

#include "DetectionManager.h"

#include <string>

// The name becomes the device's name.
DetectedControllers DetectCryorigH7QuadLumiControllers(hid_device_info* info, const std::string& name);
