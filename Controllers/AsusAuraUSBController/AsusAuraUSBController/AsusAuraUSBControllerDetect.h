/*
 * Declares the detect functions for Aura mainboards, addressable headers, the Strix LC III and the
 * Terminal, which share one signature so they can be registered alike.
 */
#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectAsusAuraUSBAddressableControllers(hid_device_info* info, const std::string& name);
DetectedControllers DetectAsusROGStrixLCIIIControllers(hid_device_info* info, const std::string& name);
DetectedControllers DetectAsusAuraUSBMotherboardControllers(hid_device_info* info, const std::string& name);
DetectedControllers DetectAsusAuraTerminalControllers(hid_device_info* info, const std::string& name);
