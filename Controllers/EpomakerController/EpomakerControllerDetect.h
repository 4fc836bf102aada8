#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectEpomakerKeyboards(hid_device_info* info, const std::string& name);
