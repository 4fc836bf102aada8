/*
 * Declares the detection function that builds the mouse's RGB controller.
 */
#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectMSIClutchGM11Controllers(hid_device_info* info, const std::string& name);
