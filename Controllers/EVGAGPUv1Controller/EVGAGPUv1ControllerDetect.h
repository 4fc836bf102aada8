#pragma once

#include "DetectionManager.h"

#include <cstdint>
#include <string>

// Builds the card where its chip acknowledges a receive byte at `address`.
DetectedControllers DetectEVGAPascalGPUControllers(i2c_smbus_interface* bus, uint8_t address,
                                                   const std::string& name);
