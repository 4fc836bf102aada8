#pragma once

#include "DetectionManager.h"

#include <cstddef>
#include <cstdint>
#include <string>

// A card whose chip answers as the generation expects comes back in the list.
DetectedControllers DetectPalitGPUv1Controllers(i2c_smbus_interface* bus, uint8_t address, const std::string& name);
DetectedControllers DetectPalitGPUv2Controllers(i2c_smbus_interface* bus, uint8_t address, const std::string& name);

// Second-generation cards whose subsystem device is not known here, in
// registration order: not registered, since a guessed id would probe another
// card's bus.
extern const char* const PALIT_GPU_V2_NAMES_WITHOUT_IDS[];
extern const size_t      PALIT_GPU_V2_NAMES_WITHOUT_IDS_COUNT;
