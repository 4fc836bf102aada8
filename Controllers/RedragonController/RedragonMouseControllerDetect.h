/*
 * Declares the detection function that the Redragon mouse rows share.
 */
#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectRedragonMouseControllers(hid_device_info* info, const std::string& name);
