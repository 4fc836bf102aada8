#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectSteelSeriesApex(hid_device_info* info, const std::string& name);
DetectedControllers DetectSteelSeriesApexM(hid_device_info* info, const std::string& name);
DetectedControllers DetectSteelSeriesApexTZone(hid_device_info* info, const std::string& name);
DetectedControllers DetectSteelSeriesApex8Zone(hid_device_info* info, const std::string& name);
DetectedControllers DetectSteelSeriesApexOld(hid_device_info* info, const std::string& name);
