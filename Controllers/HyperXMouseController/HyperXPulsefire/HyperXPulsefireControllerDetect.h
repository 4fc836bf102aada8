#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectHyperXPulsefireFPSProControllers(hid_device_info* info, const std::string& name);
DetectedControllers DetectHyperXPulsefireHasteControllers(hid_device_info* info, const std::string& name);
DetectedControllers DetectHyperXPulsefireRaidControllers(hid_device_info* info, const std::string& name);
DetectedControllers DetectHyperXPulsefireSurgeControllers(hid_device_info* info, const std::string& name);
