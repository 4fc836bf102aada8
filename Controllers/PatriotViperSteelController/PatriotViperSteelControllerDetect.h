#pragma once

#include "DetectionManager.h"

#include <string>
#include <vector>

// One device for all Viper Steel modules of the bus.
DetectedControllers DetectPatriotViperSteelControllers(i2c_smbus_interface* bus, std::vector<SPDWrapper*>& slots,
                                                       const std::string& name);
