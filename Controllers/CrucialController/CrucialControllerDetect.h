#pragma once

#include "DetectionManager.h"

#include <cstdint>
#include <vector>

// True when a module answers at the address, its registers 0xA0-0xAF read
// 0x00-0x0F and its maker text is "Micron".
bool TestForCrucialController(i2c_smbus_interface* bus, uint8_t address);

// Moves up to four modules off the start-up address 0x27, then builds one
// device per module found on the address list, on every chipset SMBus.
DetectedControllers DetectCrucialControllers(std::vector<i2c_smbus_interface*>& buses);
