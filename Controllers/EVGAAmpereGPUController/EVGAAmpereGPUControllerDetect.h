#pragma once

#include "Controllers/Common/I2CCardRows.h"
#include "DetectionManager.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The firmware read is the presence test: a card that answers it is built.
DetectedControllers DetectEVGAAmpereGPUControllers(i2c_smbus_interface* bus, uint8_t address,
                                                   const std::string& name);


extern const I2CCardRow   EVGA_AMPERE_GPU_ROWS[];
extern const size_t       EVGA_AMPERE_GPU_ROW_COUNT;
extern const char* const  EVGA_AMPERE_GPU_NAMES_WITHOUT_IDS[];
extern const size_t       EVGA_AMPERE_GPU_NAMES_WITHOUT_IDS_COUNT;
