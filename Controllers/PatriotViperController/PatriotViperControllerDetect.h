#pragma once

#include "DetectionManager.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Bytes 0-7 of a module's manufacturer-specific SPD data that mark it as one
// of the family's.
using PatriotModuleSignature = std::array<uint8_t, 8>;

// The Patriot memory lighting controllers answer a quick write at 0x77. The
// slot mask of the modules whose SPD data carry `signature`, or 0 when the
// controller does not answer or none does. `tag` names the family in the log.
uint8_t FindPatriotModules(i2c_smbus_interface* bus, const std::vector<SPDWrapper*>& slots, const char* tag,
                           const PatriotModuleSignature& signature);

// One device for all Viper modules of the bus.
DetectedControllers DetectPatriotViperControllers(i2c_smbus_interface* bus, std::vector<SPDWrapper*>& slots,
                                                  const std::string& name);
