#pragma once

#include "DetectionManager.h"

#include <vector>

// One device per chipset bus whose controller at 0x67 reads the
// identification words 0x3282 (0xED) and 0x0800 (0xEB).
DetectedControllers DetectGigabyteRGBFusion2DRAMControllers(std::vector<i2c_smbus_interface*>& buses);
