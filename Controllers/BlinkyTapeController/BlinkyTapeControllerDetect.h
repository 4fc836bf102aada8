#pragma once

#include "DetectionManager.h"
#include "serial/serial_port.h"

#include <string>

// One strip on the port of `info`, also when the port does not open.
DetectedControllers DetectBlinkyTapeControllers(SerialDeviceInfo* info, const std::string& name);
