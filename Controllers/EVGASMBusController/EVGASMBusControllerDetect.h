#pragma once

#include "DetectionManager.h"

#include <vector>

// Looks for the ACX 30 lighting chip at 0x28 on every EVGA motherboard SMBus.
DetectedControllers DetectEVGASMBusControllers(std::vector<i2c_smbus_interface*>& buses);
