#pragma once

#include "DetectionManager.h"

#include <vector>

// One device per Gigabyte motherboard SMBus whose controller at 0x28
// acknowledges and reads 0xC4 in its identification register 0xF2.
DetectedControllers DetectGigabyteRGBFusionControllers(std::vector<i2c_smbus_interface*>& buses);
