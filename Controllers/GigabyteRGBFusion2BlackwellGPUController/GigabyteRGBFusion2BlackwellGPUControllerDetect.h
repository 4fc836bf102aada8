#pragma once

#include "Controllers/Common/I2CCardRows.h"
#include "DetectionManager.h"

#include <cstddef>

#include <cstdint>
#include <string>

// Sends the probe packet and reads the 4-byte answer; AMD buses only on their OEM lines.
bool TestForGigabyteRGBFusion2BlackwellGPUController(i2c_smbus_interface* bus, uint8_t address);

// The common body: where the probe answers, the controller and its adapter on `layout`.
DetectedControllers DetectGigabyteRGBFusion2BlackwellGPUControllers(i2c_smbus_interface* bus, uint8_t address,
                                                                    const std::string& name, uint8_t layout);

// One entry point per card layout, as the registrations name them.
DetectedControllers DetectGigabyteRGBFusion2BlackwellGPUControllersLayout0(i2c_smbus_interface* bus, uint8_t address,
                                                                           const std::string& name);
DetectedControllers DetectGigabyteRGBFusion2BlackwellGPUControllersLayout1(i2c_smbus_interface* bus, uint8_t address,
                                                                           const std::string& name);
DetectedControllers DetectGigabyteRGBFusion2BlackwellGPUControllersLayout2(i2c_smbus_interface* bus, uint8_t address,
                                                                           const std::string& name);
DetectedControllers DetectGigabyteRGBFusion2BlackwellGPUControllersLayout3(i2c_smbus_interface* bus, uint8_t address,
                                                                           const std::string& name);
DetectedControllers DetectGigabyteRGBFusion2BlackwellGPUControllersLayout4(i2c_smbus_interface* bus, uint8_t address,
                                                                           const std::string& name);
DetectedControllers DetectGigabyteRGBFusion2BlackwellGPUControllersLayout5(i2c_smbus_interface* bus, uint8_t address,
                                                                           const std::string& name);

// The 32 cards, in registration order, all at 0x75.
extern const I2CCardRow RGB_FUSION2_BLACKWELL_GPU_ROWS[];
extern const size_t     RGB_FUSION2_BLACKWELL_GPU_ROW_COUNT;
