#pragma once

#include "DetectionManager.h"

#include <cstdint>
#include <string>

// Tries every zone of the zone table; the address argument is not used.
DetectedControllers DetectEVGAGP102GPUControllers(i2c_smbus_interface* bus, uint8_t address,
                                                  const std::string& name);
