#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectHyperXMousematControllers(hidapi_wrapper wrapper, hid_device_info* info,
                                                    const std::string& name);
