#pragma once

#include "DetectionManager.h"

// A Uni Hub AL on firmware "v1.7" gets its HID adapter; one on "v1.0" is
// driven over raw USB instead, by a plain detector this registers once.
DetectedControllers DetectLianLiUniHubALControllers(hid_device_info* info, const std::string& name);
