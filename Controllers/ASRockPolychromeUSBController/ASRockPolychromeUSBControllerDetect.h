#pragma once

#include "DetectionManager.h"

#include <string>

class SettingsManagerInterface;

DetectedControllers DetectPolychromeUSBControllers(hid_device_info* info, const std::string& name);

// A settings store for new controllers to read their "RGSwap" section from in
// place of the resource manager's (tests install their own); null restores it.
void                SetPolychromeUSBSettingsManager(SettingsManagerInterface* settings);
