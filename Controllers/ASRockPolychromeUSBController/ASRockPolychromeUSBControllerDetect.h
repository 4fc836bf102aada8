#pragma once

#include "DetectionManager.h"

#include <string>

class SettingsManagerInterface;

DetectedControllers DetectPolychromeUSBControllers(hid_device_info* info, const std::string& name);

// The settings store new controllers read their "RGSwap" section from. The
// resource manager installs its store at start-up; with none installed the
// section is neither read nor written.
void                SetPolychromeUSBSettingsManager(SettingsManagerInterface* settings);
