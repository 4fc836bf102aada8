/*
 * Declares the detection function for the Balteus mouse mats.
 */
#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectAsusAuraMousematControllers(hid_device_info* info, const std::string& name);
