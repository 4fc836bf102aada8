#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectLianLiStrimerLConnectControllers(hid_device_info* info, const std::string& name);
