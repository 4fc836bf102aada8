/*
 * Declares the wrapper-based detector that builds the Holtek mousemat's RGB controllers.
 */
#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectHoltekA1FAControllers(hidapi_wrapper wrapper, hid_device_info* info, const std::string& name);
