#pragma once

#include "DetectionManager.h"
#include "serial/serial_port.h"

#include <string>

// A device when the port of `info` answers as a Skydimo; nothing otherwise.
DetectedControllers DetectSkydimoSerialControllers(SerialDeviceInfo* info, const std::string& name);
