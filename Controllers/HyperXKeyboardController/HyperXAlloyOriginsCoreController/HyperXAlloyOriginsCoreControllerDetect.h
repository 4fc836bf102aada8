/*
 * Declares the detection function that turns a HID entry into controllers.
 */
#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectHyperXAlloyOriginsCoreControllers(hid_device_info* info, const std::string& name);
