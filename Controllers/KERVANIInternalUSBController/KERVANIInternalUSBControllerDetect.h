#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectKERVANIInternalUSBControllers(hid_device_info* info, const std::string& name);
