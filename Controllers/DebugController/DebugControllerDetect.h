#pragma once

#include "DetectionManager.h"

// The devices of the "DebugDevices" settings section: test devices first,
// then custom devices.
DetectedControllers DetectDebugControllers();
