/*
 * Declares the detection function that the LightSalt registrar hands to detection.
 */
#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectLightSaltControllers(hid_device_info* info, const std::string& name);
