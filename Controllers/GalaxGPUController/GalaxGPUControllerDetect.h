#pragma once

#include "DetectionManager.h"

#include <cstdint>
#include <string>

// A first-generation card is registered here, at once, and the list comes back
// empty; a second-generation card comes back in the list.
DetectedControllers DetectGalaxGPUControllers(i2c_smbus_interface* bus, uint8_t address, const std::string& name);
