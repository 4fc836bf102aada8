#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectLegoDimensionsToypadBaseControllers(hid_device_info* info, const std::string& name);
