#pragma once

#include "Controllers/Common/I2CCardRows.h"
#include "DetectionManager.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Probes the chip at `address` and builds the card's adapter when it answers
// (at 0x48 whenever it takes the first probe byte).
DetectedControllers DetectGigabyteRGBFusionGPUControllers(i2c_smbus_interface* bus, uint8_t address,
                                                          const std::string& name);

extern const I2CCardRow   RGB_FUSION_GPU_ROWS[];
extern const size_t       RGB_FUSION_GPU_ROW_COUNT;
extern const char* const  RGB_FUSION_GPU_NAMES_WITHOUT_IDS[];
extern const size_t       RGB_FUSION_GPU_NAMES_WITHOUT_IDS_COUNT;
