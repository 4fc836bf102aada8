#pragma once

#include "DetectionManager.h"

#include <string>

// The name becomes the device's name.
DetectedControllers DetectGigabyteAorusPCCaseControllers(hid_device_info* info, const std::string& name);
