#pragma once

#include "DetectionManager.h"

#include <string>

// Keeps a hub only when it runs the firmware this protocol is known for.
DetectedControllers DetectLianLiUniHubSLControllers(hid_device_info* info, const std::string& name);
