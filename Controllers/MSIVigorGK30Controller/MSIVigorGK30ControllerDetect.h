#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectMSIVigorGK30Controllers(hid_device_info* info, const std::string& name);
