#pragma once

#include "DetectionManager.h"

#include <vector>

// Looks for the ASRock board controller at 0x6A on every ASRock motherboard
// SMBus and builds the generation its firmware major names.
DetectedControllers DetectASRockSMBusControllers(std::vector<i2c_smbus_interface*>& buses);
