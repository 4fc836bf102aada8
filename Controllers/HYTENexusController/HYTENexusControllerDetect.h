#pragma once

#include "DetectionManager.h"

#include <string>

// The name becomes the device's name. The hub is built whether it answers or not.
DetectedControllers DetectHYTENexusControllers(SerialDeviceInfo* info, const std::string& name);
