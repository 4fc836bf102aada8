/*
 * Declares the detector that turns one HID entry into RGB controllers.
 */
#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectCoolerMasterARGBGen2A1Controllers(hid_device_info* info, const std::string& name);
