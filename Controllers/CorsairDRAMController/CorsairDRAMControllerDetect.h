#pragma once

#include "DetectionManager.h"

#include <vector>

// Looks for Corsair lighting memory controllers at 0x58-0x5F and 0x18-0x1F
// on every chipset SMBus and builds one device per module.
DetectedControllers DetectCorsairDRAMControllers(std::vector<i2c_smbus_interface*>& buses);
