/*
 * Declares the detection function that the Kraken registrations call.
 */
#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectNZXTKrakenControllers(hid_device_info* info, const std::string& name);
