#pragma once

#include "Controllers/Common/I2CCardRows.h"
#include "DetectionManager.h"

#include <cstddef>
#include <cstdint>
#include <string>

constexpr uint8_t MSI_GPU_ADDRESS = 0x68;

DetectedControllers DetectMSIGPUControllers(i2c_smbus_interface* bus, uint8_t address, const std::string& name);
DetectedControllers DetectMSIGPUv2Controllers(i2c_smbus_interface* bus, uint8_t address, const std::string& name);

// Registered cards of each register map, in registration order.
extern const I2CCardRow MSI_GPU_ROWS[];
extern const size_t     MSI_GPU_ROW_COUNT;
extern const I2CCardRow MSI_GPU_V2_ROWS[];
extern const size_t     MSI_GPU_V2_ROW_COUNT;
// Cards whose subsystem device is not known here: named, not registered.
extern const char* const MSI_GPU_NAMES_WITHOUT_IDS[];
extern const size_t      MSI_GPU_NAMES_WITHOUT_IDS_COUNT;
extern const char* const MSI_GPU_V2_NAMES_WITHOUT_IDS[];
extern const size_t      MSI_GPU_V2_NAMES_WITHOUT_IDS_COUNT;
