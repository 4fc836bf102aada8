/*
 * Declares the detector that builds the Alloy Elite's RGB controllers.
 */
#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectHyperXAlloyEliteController(hid_device_info* info, const std::string& name);
