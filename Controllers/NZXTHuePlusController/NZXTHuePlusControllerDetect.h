#pragma once

#include "DetectionManager.h"

#include <string>

// The Hue+ behind a serial port: always one device, with 0 LEDs when the port
// does not open or answer.
DetectedControllers DetectNZXTHuePlusControllers(SerialDeviceInfo* info, const std::string& name);
