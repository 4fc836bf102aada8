#pragma once

#include "DetectionManager.h"

#include <string>
#include <vector>

// Looks for a lighting controller beside each Corsair DDR4 module's SPD (at
// its address + 0x08 and - 0x38); both may answer.
DetectedControllers DetectCorsairVengeanceControllers(i2c_smbus_interface* bus, std::vector<SPDWrapper*>& slots,
                                                      const std::string& name);
