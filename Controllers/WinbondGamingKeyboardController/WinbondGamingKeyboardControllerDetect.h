/*
 * Declares the detection function that the Winbond keyboard's registrar calls.
 */
#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectWinbondGamingKeyboardControllers(hid_device_info* info, const std::string& name);
