#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectTurtleBeachKP7Controllers(hid_device_info* info, const std::string& name);
