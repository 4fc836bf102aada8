/*
 * Declares the detector for the Thermaltake Poseidon Z RGB keyboard.
 */
#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectThermaltakePoseidonZRGBControllers(hid_device_info* info, const std::string& name);
