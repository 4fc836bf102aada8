#pragma once

#include "DetectionManager.h"
#include "RoyuanKeyboardController.h"

#include <string>

// The model records of the keyboards that read their state back.
RoyuanKeyboardInfo AkkoKeyboardInfo();
RoyuanKeyboardInfo SkyloongGK68HEProInfo();

DetectedControllers DetectAkkoKeyboardControllers(hid_device_info* info, const std::string& name);
DetectedControllers DetectSkyloongGK68HEProControllers(hid_device_info* info, const std::string& name);
