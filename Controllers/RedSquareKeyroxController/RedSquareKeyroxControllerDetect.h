/*
 * Declares the detection function that the Keyrox model rows share.
 */
#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectRedSquareKeyroxControllers(hid_device_info* info, const std::string& name);
