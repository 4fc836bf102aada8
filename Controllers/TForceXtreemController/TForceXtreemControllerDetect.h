#pragma once

#include "DetectionManager.h"

#include <cstdint>
#include <string>
#include <vector>

// True when a module answers at the address and its signature registers
// 0x90-0xA0 read 0x10-0x20.
bool TestForTForceXtreemController(i2c_smbus_interface* bus, uint8_t address);

// Moves the modules of the given slots away from the start-up address 0x77,
// then builds one device per module answering on the address list.
DetectedControllers DetectTForceXtreemControllers(i2c_smbus_interface* bus, std::vector<SPDWrapper*>& slots,
                                                  const std::string& name);
