#pragma once

#include "DetectionManager.h"

#include <cstdint>
#include <string>

// Built only on a port-1 adapter where a receive byte at the address is
// acknowledged: a card's adapters all carry its ids, its monitors' lines too.
DetectedControllers DetectPNYARGBEpicXGPUControllers(i2c_smbus_interface* bus, uint8_t address, const std::string& name);
DetectedControllers DetectPNYARGBEpicXGPURearLogoControllers(i2c_smbus_interface* bus, uint8_t address,
                                                             const std::string& name);
DetectedControllers DetectPNYLovelaceGPUControllers(i2c_smbus_interface* bus, uint8_t address, const std::string& name);
