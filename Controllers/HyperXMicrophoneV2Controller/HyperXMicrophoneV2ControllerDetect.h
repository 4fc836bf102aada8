#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectHyperXMicrophoneV2Controllers(hid_device_info* info, const std::string& name);
