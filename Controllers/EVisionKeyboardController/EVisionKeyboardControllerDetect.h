/*
 * Detection callbacks for the keyboards, each returning the adapters built for one HID device,
 * possibly none.
 */
#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectEVisionKeyboards(hid_device_info* info, const std::string& name);
DetectedControllers DetectEVisionV2Keyboards(hid_device_info* info, const std::string& name);
DetectedControllers DetectEndorfyKeyboards(hid_device_info* info, const std::string& name);
