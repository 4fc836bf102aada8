/*
 * Declares the detect function for Commander Core and XT hubs.
 */
#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectCorsairCommanderCoreControllers(hid_device_info* info, const std::string& name);
