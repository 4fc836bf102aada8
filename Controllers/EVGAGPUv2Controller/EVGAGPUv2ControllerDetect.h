#pragma once

#include "DetectionManager.h"

#include <cstdint>
#include <string>

// Builds the card's adapter on an NVIDIA port-1 bus where the controller
// acknowledges a receive byte: the card's other lines get no write.
DetectedControllers DetectEVGATuringGPUControllers(i2c_smbus_interface* bus, uint8_t address, const std::string& name);
