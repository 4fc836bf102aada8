#pragma once

#include "DetectionManager.h"

#include <cstdint>
#include <string>

// The common detect body: the registration's RGB channel count and ELITE flag.
DetectedControllers DetectNZXTHue2Controllers(hid_device_info* info, const std::string& name, uint32_t rgb_channels,
                                              bool elite);

// The entry points the registrations name.
DetectedControllers DetectNZXTHue2TwoChannels(hid_device_info* info, const std::string& name);
DetectedControllers DetectNZXTHue2ThreeChannels(hid_device_info* info, const std::string& name);
DetectedControllers DetectNZXTHue2FourChannels(hid_device_info* info, const std::string& name);
DetectedControllers DetectNZXTHue2SixChannels(hid_device_info* info, const std::string& name);
DetectedControllers DetectNZXTHue2Elite(hid_device_info* info, const std::string& name);
