/*
 * Declares the detection function for the ROG Throne headset stands.
 */
#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectAsusAuraHeadsetStandControllers(hid_device_info* info, const std::string& name);
