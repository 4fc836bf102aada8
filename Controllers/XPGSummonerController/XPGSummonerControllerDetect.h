#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectXPGSummonerControllers(hid_device_info* info, const std::string& name);
