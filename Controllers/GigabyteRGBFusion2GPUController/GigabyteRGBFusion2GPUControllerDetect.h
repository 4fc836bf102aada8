#pragma once

#include "Controllers/Common/I2CCardRows.h"
#include "DetectionManager.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The probe: on an AMD card only the display engine's OEM lines are tried;
// true when the chip echoes the probe command with a plausible answer.
bool TestForGigabyteRGBFusion2GPUController(i2c_smbus_interface* bus, uint8_t address);

DetectedControllers DetectGigabyteRGBFusion2GPUControllers(i2c_smbus_interface* bus, uint8_t address,
                                                           const std::string& name);

extern const I2CCardRow   RGB_FUSION2_GPU_ROWS[];
extern const size_t       RGB_FUSION2_GPU_ROW_COUNT;
extern const char* const  RGB_FUSION2_GPU_NAMES_WITHOUT_IDS[];
extern const size_t       RGB_FUSION2_GPU_NAMES_WITHOUT_IDS_COUNT;
