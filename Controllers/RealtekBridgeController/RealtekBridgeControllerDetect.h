/*
 * Declares the bridge detection function, which may return an empty list.
 */
#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectRealtekBridgeControllers(hid_device_info* info, const std::string& name);
