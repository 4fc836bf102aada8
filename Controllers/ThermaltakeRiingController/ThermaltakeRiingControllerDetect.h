#pragma once

#include "DetectionManager.h"

#include <string>

// The name is not used: each adapter names itself.
DetectedControllers DetectThermaltakeRiingControllers(hid_device_info* info, const std::string& name);
DetectedControllers DetectThermaltakeRiingTrioControllers(hid_device_info* info, const std::string& name);
DetectedControllers DetectThermaltakeRiingQuadControllers(hid_device_info* info, const std::string& name);
