#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectLianLiUniHubSLInfinityControllers(hid_device_info* info, const std::string& name);
// Also the AL V2 and SL V2 v0.5 hubs, driven alike.
DetectedControllers DetectLianLiUniHubSLV2Controllers(hid_device_info* info, const std::string& name);
