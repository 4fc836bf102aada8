#pragma once

#include "DetectionManager.h"

#include <cstdint>
#include <string>

DetectedControllers DetectPowerColorRedDevilV1Controllers(i2c_smbus_interface* bus, uint8_t address,
                                                          const std::string& name);
DetectedControllers DetectPowerColorRedDevilV2Controllers(i2c_smbus_interface* bus, uint8_t address,
                                                          const std::string& name);
