#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectKlipschLuminaHIDControllers(hid_device_info* info, const std::string& name);
DetectedControllers DetectKlipschLuminaWrappedControllers(hidapi_wrapper wrapper, hid_device_info* info,
                                                          const std::string& name);
