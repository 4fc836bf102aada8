#pragma once

#include "DetectionManager.h"

#include <cstdint>
#include <string>

DetectedControllers DetectManliGPUControllers(i2c_smbus_interface* bus, uint8_t address, const std::string& name);
