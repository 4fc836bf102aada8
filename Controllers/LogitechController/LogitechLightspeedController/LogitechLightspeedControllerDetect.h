#pragma once

#include "Controllers/LogitechController/LogitechProtocolCommon.h"
#include "DetectionManager.h"

#include <hidapi/hidapi.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

// Builds one Lightspeed device on the endpoints (which it takes over): up to
// ten attempts at a device record that passes its validity test.
DetectedControllers AddLogitechLightspeedDevice(const char* path, LogitechUsageMap endpoints, uint8_t device_index,
                                                uint16_t pid, bool wireless, std::shared_ptr<std::mutex> mutex);

DetectedControllers DetectLogitechWiredLightspeedControllers(hid_device_info* info, const std::string& name);
DetectedControllers DetectLogitechLightspeedReceiverControllers(hid_device_info* info, const std::string& name);
