#pragma once

#include "DetectionManager.h"

#include <cstdint>
#include <string>

// Asks the controller on a card's lighting bus for its channels and builds
// the card's adapter when at least one is active.
DetectedControllers DetectASRockGPUSMBusControllers(i2c_smbus_interface* bus, uint8_t address,
                                                    const std::string& name);
