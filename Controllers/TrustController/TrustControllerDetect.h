#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectTrustGXT114Controllers(hid_device_info* info, const std::string& name);
DetectedControllers DetectTrustGXT180Controllers(hid_device_info* info, const std::string& name);
