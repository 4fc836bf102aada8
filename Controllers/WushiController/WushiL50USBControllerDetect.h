#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectWushiL50USBControllers(hidapi_wrapper wrapper, hid_device_info* info,
                                                 const std::string& name);
