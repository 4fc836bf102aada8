#pragma once

#include "DetectionManager.h"

#include <string>
#include <vector>

// One device per bus for the HyperX modules of the given slots, when the
// controller at 0x27 answers.
DetectedControllers DetectHyperXDRAMControllers(i2c_smbus_interface* bus, std::vector<SPDWrapper*>& slots,
                                                const std::string& name);
