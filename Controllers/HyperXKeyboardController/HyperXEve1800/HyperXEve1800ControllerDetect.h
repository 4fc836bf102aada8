/*
 * Declares the detection function that turns a HID entry into controllers.
 */
#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectHyperXEve1800Controllers(hid_device_info* info, const std::string& name);
