#pragma once

#include "DetectionManager.h"

#include <string>

// The device keeps its own name; the detector's is not passed on.
DetectedControllers DetectGigabyteCastor3Controllers(hid_device_info* info, const std::string& name);
