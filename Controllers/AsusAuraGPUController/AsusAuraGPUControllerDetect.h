#pragma once

#include "Controllers/Common/I2CCardRows.h"
#include "DetectionManager.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Reads the chip's identification and builds the card's adapter when it is
// an Aura chip. AMD buses other than the lighting lines are not touched.
DetectedControllers DetectAsusAuraGPUControllers(i2c_smbus_interface* bus, uint8_t address, const std::string& name);


extern const I2CCardRow  ASUS_AURA_GPU_ROWS[];
extern const size_t      ASUS_AURA_GPU_ROW_COUNT;
extern const char* const ASUS_AURA_GPU_NAMES_WITHOUT_IDS[];
extern const size_t      ASUS_AURA_GPU_NAMES_WITHOUT_IDS_COUNT;
