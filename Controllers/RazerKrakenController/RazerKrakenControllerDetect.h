#pragma once

#include "DetectionManager.h"

#include <string>

// Zero or one adapter: none when the headset cannot be opened.
DetectedControllers DetectRazerKrakenControllers(hid_device_info* info, const std::string& name);
