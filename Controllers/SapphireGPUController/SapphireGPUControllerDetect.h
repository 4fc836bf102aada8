#pragma once

#include "DetectionManager.h"

#include <cstdint>
#include <string>

// An AMD card's lighting answers only on its OEM lines; then a receive byte
// at the address tells whether the chip is there.
bool TestForSapphireNitroGlowController(i2c_smbus_interface* bus, uint8_t address);

DetectedControllers DetectSapphireNitroGlowV1Controllers(i2c_smbus_interface* bus, uint8_t address,
                                                         const std::string& name);
DetectedControllers DetectSapphireNitroGlowV3Controllers(i2c_smbus_interface* bus, uint8_t address,
                                                         const std::string& name);
