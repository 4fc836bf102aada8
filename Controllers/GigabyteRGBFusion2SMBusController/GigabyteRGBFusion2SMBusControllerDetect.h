#pragma once

#include "DetectionManager.h"

#include <vector>

// Settings section and key of the boards the detector accepts.
constexpr const char* RGB_FUSION_2_SMBUS_SECTION  = "Gigabyte RGB Fusion 2 SMBus";
constexpr const char* RGB_FUSION_2_SMBUS_BOARDS   = "SupportedDevices";

// One device per Gigabyte motherboard SMBus that acknowledges 0x68, on a
// Gigabyte board whose DMI name is listed in the settings (seeded with the
// built-in list when the key is missing).
DetectedControllers DetectGigabyteRGBFusion2SMBusControllers(std::vector<i2c_smbus_interface*>& buses);
