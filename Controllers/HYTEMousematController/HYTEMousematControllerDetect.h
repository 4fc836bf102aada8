#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectHYTEMousematControllers(SerialDeviceInfo* info, const std::string& name);
