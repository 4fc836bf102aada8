/*
 * Declares the detection function that the mouse registration calls.
 */
#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectNZXTMouseControllers(hid_device_info* info, const std::string& name);
