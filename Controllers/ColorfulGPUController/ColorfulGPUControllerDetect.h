/*
 * Detectors for two Colorful card families; both return an empty list when their checks on the
 * card fail.
 */
#pragma once

#include "DetectionManager.h"

#include <cstdint>
#include <string>

DetectedControllers DetectColorfulGPUControllers(i2c_smbus_interface* bus, uint8_t address, const std::string& name);
DetectedControllers DetectColorfulTuringGPUControllers(i2c_smbus_interface* bus, uint8_t address,
                                                       const std::string& name);
