#pragma once

#include "DetectionManager.h"

#include <string>

// Builds a keyboard on the lighting collection of a matching interface
// (usage page 0x1337 or 0xFF55); any other collection gives nothing.
DetectedControllers DetectWootingKeyboard(hid_device_info* info, const std::string& name);
